/*
 * Ties the program to the desktop. It finds and opens the help page, and it centres, saves and
 * restores a window's position in twips through the settings store. It also keeps an autostart
 * desktop entry in the user's config folder in step with a check box. AutostartPlaces turns the
 * config folder into the entry's path and the old script's path. InitAutostartOption shows the
 * box's state and only then sets the ready mark; ApplyAutostartOption, hooked to the box by
 * ConnectAutostartOption, writes or removes the entry only while that mark is set. The Exec line
 * quotes the executable path by argument rules, then escapes the whole command as a string value.
 */
#include "settings/shellintegration.h"

#include "app/appcontext.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "settings/settingsstore.h"
#include "settings/textutil.h"

#include <QCheckBox>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

namespace {

const QString kEntryName = QStringLiteral("tarnpost.desktop");
const QString kLegacyScriptName = QStringLiteral("Tarnpost") + QStringLiteral(".sh");

// Characters that make an "Exec" argument need double quotes.
const QString kExecReserved = QStringLiteral(" \t\n\"'`\\$><~|&;*?#()");
// Characters that are escaped with a backslash inside the double quotes.
const QString kExecEscaped = QStringLiteral("\"`$\\");

// Screen factors as reported, with the usual 96 dpi value for a factor the platform could not give.
double usableFactor(double twipsPerPixel)
{
    // A factor of zero or below would divide by zero or flip signs in the pixel conversions; 15
    // twips per pixel is 1440 twips per inch at 96 dpi.
    return twipsPerPixel > 0.0 ? twipsPerPixel : 15.0;
}

void moveToTwips(Desktop& desktop, QWidget* form, qint32 leftTwips, qint32 topTwips)
{
    const ScreenMetrics m = desktop.screenMetrics();
    // Twips divided by twips per pixel give pixels: 1500 twips at 15 twips per pixel put the
    // corner at pixel 100.
    form->move(RoundToInt(leftTwips / usableFactor(m.twipsPerPixelX)),
               RoundToInt(topTwips / usableFactor(m.twipsPerPixelY)));
}

void showInformation(AppContext& ctx, const QString& text)
{
    ctx.dialogs.messageBox(text, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
}

bool autostartEntryExists(FileSystem& files, const AutostartPlaces& places)
{
    return FileExists(files, places.entryPath());
}

} // namespace

AutostartPlaces AutostartPlaces::forUser(const QString& configHome, const QString& exePath)
{
    AutostartPlaces places;
    places.exePath = exePath;
    // With no config folder both folders stay empty, so entryPath and legacyScriptPath give empty
    // paths, which FileExists and ApplyAutostartOption treat as nothing to do.
    if (!configHome.isEmpty()) {
        const QString base = WithTrailingBackslash(configHome, u'/');
        places.autostartFolder = base + QStringLiteral("autostart");
        places.legacyFolder = base + QStringLiteral("autostart-scripts");
    }
    return places;
}

AutostartPlaces AutostartPlaces::forCurrentUser()
{
    return forUser(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), ExeFullPath());
}

QString AutostartPlaces::entryPath() const
{
    return autostartFolder.isEmpty() ? QString() : WithTrailingBackslash(autostartFolder, u'/') + kEntryName;
}

QString AutostartPlaces::legacyScriptPath() const
{
    return legacyFolder.isEmpty() ? QString() : WithTrailingBackslash(legacyFolder, u'/') + kLegacyScriptName;
}

bool FileExists(FileSystem& files, const QString& path)
{
    // An empty path is never passed to the file system, so an unknown place reads as absent.
    return !path.isEmpty() && files.isOrdinaryFile(path);
}

QString FindHelpFile(FileSystem& files, const QString& appFolder)
{
    const QString folder = WithTrailingBackslash(appFolder, u'/');
    // The candidates are tried in a fixed order: the app folder before its hilfe subfolder, index
    // before hilfe, .htm before .html. The first of the eight that exists wins, so index.htm in
    // the app folder beats all the others.
    for (const QString& sub : {QString(), QStringLiteral("hilfe/")}) {
        for (const QString& name : {QStringLiteral("index"), QStringLiteral("hilfe")}) {
            for (const QString& ext : {QStringLiteral(".htm"), QStringLiteral(".html")}) {
                const QString path = folder + sub + name + ext;
                if (FileExists(files, path))
                    return path;
            }
        }
    }
    return {};
}

void ShowHelp(AppContext& ctx, FileSystem& files, const QString& appFolder)
{
    const QString help = FindHelpFile(files, appFolder);
    if (help.isEmpty()) {
        showInformation(ctx, QStringLiteral("Die Online-Hilfe konnte leider nicht gefunden werden ..."));
        return;
    }
    ShellOpen(ctx, help, 0);
}

void ShellOpen(AppContext& ctx, const QString& target, int showMode)
{
    ctx.desktop.openTarget(target, showMode);
}

QString WindowsVersionText(Desktop& desktop)
{
    const OsVersion v = desktop.osVersion();
    // Only the low 16 bits of the build number are shown: a build of 65541 (0x10005) reads as 5.
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.build & 0xFFFF);
}

void CenterForm(Desktop& desktop, QWidget* form)
{
    const ScreenMetrics m = desktop.screenMetrics();
    const QRect frame = form->frameGeometry();
    // The frame size in pixels is turned into twips so it can be subtracted from the screen size,
    // which the metrics give in twips.
    const double widthTwips = frame.width() * usableFactor(m.twipsPerPixelX);
    const double heightTwips = frame.height() * usableFactor(m.twipsPerPixelY);
    // Each difference rounded to whole twips first; the halving truncates toward zero, so a window
    // larger than the screen gets a negative edge.
    const qint32 left = RoundToInt(m.screenWidthTwips - widthTwips) / 2;
    const qint32 top = RoundToInt(m.screenHeightTwips - heightTwips) / 2;
    moveToTwips(desktop, form, left, top);
}

void SaveFormPosition(AppContext& ctx, const QWidget* form)
{
    const ScreenMetrics m = ctx.desktop.screenMetrics();
    const QPoint corner = form->pos(); // the window's outer top-left corner, frame included
    // The corner is stored in twips, not pixels, so RestoreFormPosition converts it back with
    // whatever factor the screen has then: pixel 100 at 15 twips per pixel is stored as 1500.
    ctx.settings.SaveSettingValue(SettingKey::Top, RoundToInt(corner.y() * usableFactor(m.twipsPerPixelY)));
    ctx.settings.SaveSettingValue(SettingKey::Left, RoundToInt(corner.x() * usableFactor(m.twipsPerPixelX)));
}

void RestoreFormPosition(AppContext& ctx, QWidget* form)
{
    // An absent key reads as "-1", which fails the non-negative test below and leads to centring.
    const qint32 top = RoundToInt(LeadingNumber(ctx.settings.GetSettingValue(SettingKey::Top, QStringLiteral("-1"))));
    const qint32 left = RoundToInt(LeadingNumber(ctx.settings.GetSettingValue(SettingKey::Left, QStringLiteral("-1"))));
    const ScreenMetrics m = ctx.desktop.screenMetrics();
    // Only the corner is checked: a window may still reach beyond the right or bottom edge.
    if (top < m.screenHeightTwips && left < m.screenWidthTwips && top >= 0 && left >= 0)
        moveToTwips(ctx.desktop, form, left, top);
    else
        CenterForm(ctx.desktop, form);
}

void InitAutostartOption(AppContext& ctx, FileSystem& files, const AutostartPlaces& places, QCheckBox* box)
{
    const QString legacyScript = places.legacyScriptPath();
    // The folder test comes first, so an unknown config folder never reaches the file checks.
    if (!places.legacyFolder.isEmpty() && FileExists(files, legacyScript)) {
        // An old logon script starts the program: remove it and let the box's change handler write the
        // autostart entry instead. Each message reports the failure of its own step only.
        if (!files.clearAttributes(legacyScript))
            showInformation(ctx, QStringLiteral("Attribute nicht löschbar: ") + legacyScript);
        if (!files.removeFile(legacyScript))
            showInformation(ctx, QStringLiteral("Datei nicht löschbar: ") + legacyScript);
        // The mark is set before the tick, so the stateChanged handler, once connected, writes the
        // autostart entry in place of the removed script. If the box is already ticked, setChecked
        // emits no change and writes nothing here.
        box->setProperty(kAutostartReadyMark, QStringLiteral("OK"));
        box->setChecked(true);
        return;
    }
    // Only show the state; the mark is set afterwards so this change writes nothing.
    box->setChecked(autostartEntryExists(files, places));
    box->setProperty(kAutostartReadyMark, QStringLiteral("OK"));
}

void ApplyAutostartOption(FileSystem& files, const AutostartPlaces& places, QCheckBox* box)
{
    // Until InitAutostartOption sets the mark the property is empty, so ticks made while the box
    // is being set up touch no file.
    if (box->property(kAutostartReadyMark).toString().isEmpty())
        return;
    const QString entry = places.entryPath();
    if (entry.isEmpty())
        return;
    // Any state other than Unchecked counts as wanted, a partial tick included.
    if (box->checkState() != Qt::Unchecked) {
        // The folder is made first because the entry cannot be written into an autostart folder
        // that does not exist yet.
        files.makeFolder(places.autostartFolder);
        files.writeTextFile(entry, AutostartEntryText(places.exePath));
    } else {
        files.removeFile(entry);
    }
}

void ConnectAutostartOption(FileSystem& files, const AutostartPlaces& places, QCheckBox* box)
{
    // files is captured by reference, so the FileSystem must outlive the connection; places is
    // copied into the lambda. The box is the context object, so the connection ends when the box
    // is destroyed.
    QObject::connect(box, &QCheckBox::stateChanged, box,
                     [&files, places, box](int) { ApplyAutostartOption(files, places, box); });
}

QString DesktopEntryExecArgument(const QString& argument)
{
    // An empty argument needs quotes so it still counts as one argument: it becomes two double
    // quotes.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || kExecReserved.contains(c);
    QString out;
    if (needsQuotes) {
        out += u'"';
        // "/opt/my app/x" becomes "\"/opt/my app/x\"". In "/a$b" the $ needs quotes and is
        // escaped, giving "\"/a\\$b\"".
        for (const QChar c : argument) {
            if (kExecEscaped.contains(c))
                out += u'\\';
            out += c;
        }
        out += u'"';
    } else {
        out = argument;
    }
    // Percent signs are doubled last, inside or outside the quotes, because a single one would
    // start a field code: "50%" gives "50%%".
    out.replace(u'%', QStringLiteral("%%"));
    return out;
}

QString DesktopEntryStringValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        // Backslashes are doubled for the string value, so those added by DesktopEntryExecArgument
        // survive unescaping: a backslash before $ is written to the file as two.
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
    // /AUTOSTART follows as a separate unquoted argument after the path.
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
    // The lines are joined with LF, and the text ends with one too.
    return lines.join(u'\n') + u'\n';
}
