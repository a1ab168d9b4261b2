#pragma once
// The command lines that run a global key's action through the running copy ("tarnpost --pick",
// "tarnpost --new-address"): what the program enters into the desktop's own keyboard settings where it can,
// and what the options page tells the user to bind where it cannot.

#include <QMap>
#include <QString>

// One argument of a command line as a POSIX shell and GLib's g_shell_parse_argv read it: as it is when it
// holds no character either would read specially, else in double quotes with '"', '`', '$' and '\' escaped.
QString ShellArgument(const QString& argument);
// The command of a global key's id (see GlobalKeyActions) for the program at exePath; empty for an unknown id.
QString GlobalKeyCommand(const QString& exePath, const QString& id);
// id -> command for both global keys.
QMap<QString, QString> GlobalKeyCommands(const QString& exePath);
