#pragma once
// Shell integration: the local help, opening links and files with the desktop's default handlers, the
// operating system version, the main window's place between runs, and the start at logon.
//
// Start at logon on Linux: the entry "tarnpost.desktop" in $XDG_CONFIG_HOME/autostart/ (a Desktop Entry
// file the desktop runs at logon). Its presence is the option's state. Earlier setups started the program
// through a logon script "Tarnpost.sh" in $XDG_CONFIG_HOME/autostart-scripts/, the folder older Plasma
// desktops run at logon; the program never creates that script, it only moves such a start over to the
// autostart entry (see InitAutostartOption in the options page code).

#include "platform/singleinstance.h"

#include <QString>

class Desktop;
class Dialogs;
class FileSystem;

// Where the autostart entry and the old logon script live, and what the entry starts.
struct AutostartPlaces
{
    QString autostartFolder; // folder of the autostart entry; empty: no start at logon possible
    QString legacyFolder;    // folder of the old logon script; empty: there is none to migrate
    QString exePath;         // full path of the program the entry starts

    // $XDG_CONFIG_HOME/autostart and $XDG_CONFIG_HOME/autostart-scripts for the given program.
    static AutostartPlaces ForUser(const QString& configHome, const QString& exePath);
    // The same for the current user's config folder and this program (ExeFullPath()).
    static AutostartPlaces ForCurrentUser();

    // autostartFolder + "/tarnpost.desktop"; empty when the folder is unknown.
    QString EntryPath() const;
    // legacyFolder + "/Tarnpost.sh"; empty when the folder is unknown.
    QString LegacyScriptPath() const;
};

// True if the path names an existing ordinary file (see FileSystem::isOrdinaryFile); false for "".
bool FileExists(FileSystem& files, const QString& path);
// The first help file found, or "". In the program folder (with or without trailing separator): index.htm,
// index.html, hilfe.htm, hilfe.html, then the same four in the subfolder "hilfe"; then the same eight in the
// installation's data folder (HelpDataFolder), where the installed program keeps its help.
QString FindHelpFile(FileSystem& files, const QString& appFolder);
// The data folder of an installation whose program lives in <prefix>/lib/tarnpost/: <prefix>/share/tarnpost/.
QString HelpDataFolder(const QString& appFolder);
// Opens the help found by FindHelpFile, or tells the user that there is none.
void ShowHelp(Dialogs& dialogs, Desktop& desktop, FileSystem& files, const QString& appFolder);
// Opens a file, web link or mail link with its default handler. Silent.
void ShellOpen(Desktop& desktop, const QString& target);
// Major, minor and build number of the operating system joined by "." (on Linux the kernel release).
QString KernelVersionText(Desktop& desktop);

// The autostart entry's command: the program's path quoted for a Desktop Entry "Exec" key, " /AUTOSTART".
QString AutostartCommand(const QString& exePath);
// The whole text of the autostart entry.
QString AutostartEntryText(const QString& exePath);
// One argument of an "Exec" key: in double quotes with '"', '`', '$' and '\' escaped when it holds a
// reserved character (or is empty); "%" written "%%".
QString DesktopEntryExecArgument(const QString& argument);
// A value of type string in a Desktop Entry file: backslash doubled; newline, tab and carriage return
// written as escapes so the value stays on its line.
QString DesktopEntryStringValue(const QString& value);
