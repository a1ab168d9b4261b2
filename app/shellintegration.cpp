/*
 * Helpers for the program's place in the desktop shell: where the per-user autostart entry and the
 * script in autostart-scripts live, how a freedesktop autostart file is written, finding and
 * opening the local help file, and the kernel version as text. AutostartPlaces derives its paths
 * from the config home and the executable path. AutostartEntryText builds the Exec line through
 * AutostartCommand, then DesktopEntryExecArgument, then DesktopEntryStringValue, so the argument
 * quoting is applied before the file-level escaping.
 */
#include "app/shellintegration.h"

#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/textutil.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace {

const QString kEntryName = QStringLiteral("tarnpost.desktop");
const QString kLegacyScriptName = QStringLiteral("Tarnpost") + QStringLiteral(".sh");

// Characters that make an "Exec" argument need double quotes.
const QString kExecReserved = QStringLiteral(" \t\n\"'`\\$><~|&;*?#()");
// Characters that are escaped with a backslash inside the double quotes.
const QString kExecEscaped = QStringLiteral("\"`$\\");

} // namespace

AutostartPlaces AutostartPlaces::ForUser(const QString& configHome, const QString& exePath)
{
    AutostartPlaces places;
    places.exePath = exePath;
    // With no config home both folders stay empty. EntryPath and LegacyScriptPath then answer
    // empty strings, which FileExists treats as absent.
    if (!configHome.isEmpty()) {
        const QString base = WithTrailingBackslash(configHome, u'/');
        places.autostartFolder = base + QStringLiteral("autostart");
        places.legacyFolder = base + QStringLiteral("autostart-scripts");
    }
    return places;
}

AutostartPlaces AutostartPlaces::ForCurrentUser()
{
    return ForUser(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), ExeFullPath());
}

QString AutostartPlaces::EntryPath() const
{
    return autostartFolder.isEmpty() ? QString() : WithTrailingBackslash(autostartFolder, u'/') + kEntryName;
}

QString AutostartPlaces::LegacyScriptPath() const
{
    return legacyFolder.isEmpty() ? QString() : WithTrailingBackslash(legacyFolder, u'/') + kLegacyScriptName;
}

bool FileExists(FileSystem& files, const QString& path)
{
    return !path.isEmpty() && files.IsOrdinaryFile(path);
}

QString FindHelpFile(FileSystem& files, const QString& appFolder)
{
    const QString programFolder = WithTrailingBackslash(appFolder, u'/');
    const QString dataFolder = HelpDataFolder(appFolder);
    // Sixteen candidates are tried in this order: program folder before data folder, top level
    // before hilfe/, index before hilfe, .htm before .html. The first ordinary file wins; for
    // appFolder /opt/bin the first path tried is /opt/bin/index.htm.
    for (const QString& folder : {programFolder, dataFolder}) {
        for (const QString& sub : {QString(), QStringLiteral("hilfe/")}) {
            for (const QString& name : {QStringLiteral("index"), QStringLiteral("hilfe")}) {
                for (const QString& ext : {QStringLiteral(".htm"), QStringLiteral(".html")}) {
                    const QString path = folder + sub + name + ext;
                    if (FileExists(files, path))
                        return path;
                }
            }
        }
    }
    return {};
}

QString HelpDataFolder(const QString& appFolder)
{
    // cleanPath resolves both "..", so appFolder /usr/lib/tarnpost gives /usr/share/tarnpost/.
    return QDir::cleanPath(WithTrailingBackslash(appFolder, u'/') + QStringLiteral("../../share/tarnpost")) + u'/';
}

void ShowHelp(Dialogs& dialogs, Desktop& desktop, FileSystem& files, const QString& appFolder)
{
    const QString help = FindHelpFile(files, appFolder);
    if (help.isEmpty()) {
        dialogs.MessageBox(QStringLiteral("Die Online-Hilfe konnte leider nicht gefunden werden ..."),
                           MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
        return;
    }
    ShellOpen(desktop, help);
}

void ShellOpen(Desktop& desktop, const QString& target)
{
    desktop.OpenTarget(target);
}

QString KernelVersionText(Desktop& desktop)
{
    const OsVersion v = desktop.CurrentOsVersion();
    // Only the low 16 bits of the build number are shown.
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.build & 0xFFFF);
}

QString DesktopEntryExecArgument(const QString& argument)
{
    // An empty argument is quoted, giving "", so it still counts as one argument.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || kExecReserved.contains(c);
    QString out;
    if (needsQuotes) {
        out += u'"';
        for (const QChar c : argument) {
            if (kExecEscaped.contains(c))
                out += u'\\';
            out += c;
        }
        out += u'"';
    } else {
        out = argument;
    }
    // The doubling runs after the quoting and applies whether or not the argument was quoted, so a
    // literal % is never read as a field code. /a%b stays unquoted and becomes /a%%b, because %
    // alone needs no quotes.
    out.replace(u'%', QStringLiteral("%%"));
    return out;
}

QString DesktopEntryStringValue(const QString& value)
{
    QString out;
    // Eight extra characters leave room for a few escapes without regrowing.
    out.reserve(value.size() + 8);
    // These are the escapes for a string value in the entry file. A backslash added by the Exec
    // quoting is doubled again here, so \$ from DesktopEntryExecArgument is written as \\$ in the
    // file.
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString AutostartCommand(const QString& exePath)
{
    // /AUTOSTART follows, unquoted, as a separate argument after the quoted or plain path.
    return DesktopEntryExecArgument(exePath) + QStringLiteral(" /AUTOSTART");
}

QString AutostartEntryText(const QString& exePath)
{
    const QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Tarnpost"),
        QStringLiteral("Comment=Startet Tarnpost im Infobereich"),
        QStringLiteral("Exec=") + DesktopEntryStringValue(AutostartCommand(exePath)),
        QStringLiteral("Icon=tarnpost"),
        QStringLiteral("Terminal=false"),
        QStringLiteral("X-GNOME-Autostart-enabled=true"),
    };
    // The lines are joined with '\n' and a final '\n' is added, so the file ends with a line
    // break.
    return lines.join(u'\n') + u'\n';
}
