/*
 * Builds the command lines that the global keys run. ShellArgument quotes the program path only
 * when it holds a reserved character, GlobalKeyCommand appends the verb for a known key id, and
 * GlobalKeyCommands maps each id from GlobalKeyActions to its command.
 */
#include "app/globalkeycommands.h"

#include "app/globalkeys.h"

namespace {

// Characters that make an argument need double quotes.
const QString kShellReserved = QStringLiteral(" \t\n\"'`\\$><~|&;*?#()[]{}!=");
// Characters that keep a backslash before them inside the double quotes.
const QString kShellEscaped = QStringLiteral("\"`$\\");

} // namespace

QString ShellArgument(const QString& argument)
{
    // An empty argument is quoted as well, giving "", so it still counts as one argument.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || kShellReserved.contains(c);
    if (!needsQuotes)
        return argument;
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (kShellEscaped.contains(c))
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

QString GlobalKeyCommand(const QString& exePath, const QString& id)
{
    QString verb;
    if (id == PickAddressKeyId)
        verb = QStringLiteral("--pick");
    else if (id == NewAddressKeyId)
        verb = QStringLiteral("--new-address");
    else
        return QString();
    // Example: exePath /opt/a b with the pick id gives "/opt/a b" --pick.
    return ShellArgument(exePath) + u' ' + verb;
}

QMap<QString, QString> GlobalKeyCommands(const QString& exePath)
{
    QMap<QString, QString> commands;
    for (const GlobalKeyAction& action : GlobalKeyActions())
        commands.insert(action.id, GlobalKeyCommand(exePath, action.id));
    return commands;
}
