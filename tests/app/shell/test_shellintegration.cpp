/*
 * Tests the shell-facing helpers: where the help file is looked for, when a path counts as an
 * ordinary file, how the window place is stored in twips and restored, the kernel version text,
 * and the autostart option. The autostart tests build AutostartPlaces in a temporary config folder
 * and wire a check box with ConnectAutostartOption before InitAutostartOption. Init runs any
 * migration of the legacy script, sets the box from the disk, and then marks the box ready, after
 * which each change of the box writes or removes the desktop entry. Most tests use FakeFileSystem
 * to inject failures and to count writes and removals while the files still land in the temporary
 * folder.
 */
#include "app/shellintegration.h"

#include "app/autostartoption.h"
#include "app/windowplacement.h"
#include "platform/qtfilesystem.h"

#include "fakefilesystem.h"
#include "shellfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// A failed QVERIFY here returns only from this helper; the failure is still recorded for the
// running test.
void Touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

const QString kExe = QStringLiteral("/opt/tarnpost/tarnpost");

// The "Exec=" line of an entry text.
QString ExecLine(const QString& entryText)
{
    // Only a line that begins with "Exec=" counts, and the first one wins; without one the result
    // is an empty string.
    for (const QString& line : entryText.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Exec=")))
            return line;
    }
    return {};
}

} // namespace

class TestShellIntegration : public QObject
{
    Q_OBJECT
private slots:
    void helpFileOrder_data();
    void helpFileOrder();
    void ordinaryFileOnDisk_data();
    void ordinaryFileOnDisk();
    void windowPosition_data();
    void windowPosition();
    void savePositionRoundTrip();
    void versionText_data();
    void versionText();
    void autostartPlacesFollowXdgConfigHome();
    void autostartAtStartup_data();
    void autostartAtStartup();
    void migrationThenSecondStart();
    void autostartToggling();
    void execQuoting_data();
    void execQuoting();
};

// The rows fix the search order: the program folder first, then the data folder. In each of them
// top-level files come before the hilfe subfolder, index before hilfe, and .htm before .html.
// Hidden files and folders with a file's name are skipped.
void TestShellIntegration::helpFileOrder_data()
{
    // Paths below an installation root: the program folder P and the data folder D beside it.
    const QString P = QStringLiteral("lib/tarnpost/");
    const QString D = QStringLiteral("share/tarnpost/");
    QTest::addColumn<QStringList>("files"); // a trailing "/" makes a folder
    QTest::addColumn<QStringList>("hiddenFiles");
    QTest::addColumn<QString>("expected");

    QTest::newRow("top folder before subfolder")
        << QStringList{P + "index.htm", P + "hilfe/index.htm"} << QStringList{} << P + "index.htm";
    QTest::newRow("only hilfe/hilfe.html")
        << QStringList{P + "hilfe/hilfe.html"} << QStringList{} << P + "hilfe/hilfe.html";
    QTest::newRow("none") << QStringList{} << QStringList{} << "";
    QTest::newRow(".htm before .html") << QStringList{P + "index.html", P + "index.htm"} << QStringList{}
                                       << P + "index.htm";
    QTest::newRow("index before hilfe") << QStringList{P + "hilfe.htm", P + "index.html"} << QStringList{}
                                        << P + "index.html";
    QTest::newRow("any top file before subfolder")
        << QStringList{P + "hilfe/index.htm", P + "hilfe.html"} << QStringList{} << P + "hilfe.html";
    QTest::newRow("hidden index.htm does not count") << QStringList{P + "index.htm", P + "hilfe/index.html"}
                                                     << QStringList{P + "index.htm"} << P + "hilfe/index.html";
    QTest::newRow("folder named index.htm does not count")
        << QStringList{P + "index.htm/", P + "hilfe/hilfe.htm"} << QStringList{} << P + "hilfe/hilfe.htm";
    QTest::newRow("installed help in the data folder")
        << QStringList{D + "hilfe/index.html"} << QStringList{} << D + "hilfe/index.html";
    QTest::newRow("program folder before data folder")
        << QStringList{D + "index.htm", P + "hilfe/hilfe.html"} << QStringList{} << P + "hilfe/hilfe.html";
    QTest::newRow("same order in the data folder")
        << QStringList{D + "hilfe/index.htm", D + "hilfe.html"} << QStringList{} << D + "hilfe.html";
    QTest::newRow("hidden in the program folder, found in the data folder")
        << QStringList{P + "index.html", D + "hilfe/index.html"} << QStringList{P + "index.html"}
        << D + "hilfe/index.html";
    // The data folder is share/tarnpost under the root two levels above the program folder, so a
    // share folder inside lib, or a tarnpost folder at the root, is never searched.
    QTest::newRow("help beside the program's parent is not the data folder")
        << QStringList{"lib/share/tarnpost/index.html", "tarnpost/index.html"} << QStringList{} << "";
}

void TestShellIntegration::helpFileOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, hiddenFiles);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString base = root.path() + u'/';
    // The program folder is created even for rows without files, so the search always starts from
    // a folder that exists.
    QVERIFY(QDir().mkpath(base + QStringLiteral("lib/tarnpost")));
    const QString folder = base + QStringLiteral("lib/tarnpost/");
    for (const QString& f : files) {
        if (f.endsWith(u'/'))
            QVERIFY(QDir().mkpath(base + f));
        else
            Touch(base + f);
    }
    ShellFixture fx;
    FakeFileSystem fs;
    // Hidden marks are absolute paths, so each row's relative path is joined to the temporary
    // root.
    for (const QString& h : hiddenFiles)
        fs.hidden.insert(base + h);

    const QString expectedPath = expected.isEmpty() ? QString() : base + expected;
    QCOMPARE(FindHelpFile(fs, folder), expectedPath);
    // Without its trailing separator the folder must still give the same result, so the search
    // cannot rely on plain string concatenation.
    QCOMPARE(FindHelpFile(fs, folder.chopped(1)), expectedPath); // folder given without trailing separator

    ShowHelp(fx.dialogs, fx.desktop, fs, folder);
    // When no file is found, nothing is opened and exactly one information message is shown; when
    // one is found, it is opened once and no message appears.
    if (expected.isEmpty()) {
        QCOMPARE(fx.desktop.opened.size(), 0);
        QCOMPARE(fx.dialogs.messages.size(), 1);
        QCOMPARE(fx.dialogs.LastText(), QStringLiteral("Die Online-Hilfe konnte leider nicht gefunden werden ..."));
        QCOMPARE(fx.dialogs.messages.last().icon, MsgIcon::Information);
    } else {
        QCOMPARE(fx.dialogs.messages.size(), 0);
        QCOMPARE(fx.desktop.opened.size(), 1);
        QCOMPARE(fx.desktop.opened.first(), expectedPath);
    }
}

void TestShellIntegration::ordinaryFileOnDisk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("expected");

    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("empty regular file") << "empty" << true;
    QTest::newRow("hidden file") << "hidden" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("empty path") << "emptypath" << false;
    QTest::newRow("link to a file") << "link" << true;
    QTest::newRow("broken link") << "brokenlink" << false;
}

void TestShellIntegration::ordinaryFileOnDisk()
{
    QFETCH(QString, kind);
    QFETCH(bool, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = dir.path() + u'/';
    // The "missing" kind takes no branch below, so the path names a file that was never created.
    QString path = base + QStringLiteral("index.htm");
    if (kind == QLatin1String("file")) {
        Touch(path);
    } else if (kind == QLatin1String("empty")) {
        Touch(path, QByteArray());
    } else if (kind == QLatin1String("hidden")) {
        // A leading dot makes the file hidden, and FileExists rejects it even though it is a
        // regular file.
        path = base + QStringLiteral(".index.htm");
        Touch(path);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("emptypath")) {
        path.clear();
    } else if (kind == QLatin1String("link")) {
        Touch(base + QStringLiteral("target.html"));
        // Links are followed: a link to a regular file counts, while a link whose target was never
        // created counts as missing.
        QVERIFY(QFile::link(base + QStringLiteral("target.html"), path));
    } else if (kind == QLatin1String("brokenlink")) {
        QVERIFY(QFile::link(base + QStringLiteral("gone.html"), path));
    }
    QtFileSystem fs;
    QCOMPARE(FileExists(fs, path), expected);
}

void TestShellIntegration::windowPosition_data()
{
    // Twips per pixel are the same on both axes in every row; the round-trip test below uses two
    // different scales.
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<QSize>("windowPixels");
    QTest::addColumn<QString>("top");  // stored "_Top"; "-" for absent
    QTest::addColumn<QString>("left"); // stored "_Left"; "-" for absent
    QTest::addColumn<QPoint>("expected");

    // Screen 1920 x 1080 pixels. At 15 twips per pixel a 600 x 400 window centres at (660, 340).
    const QSize win(600, 400);
    const QPoint centred(660, 340);
    // (1920 - 600) / 2 = 660 and (1080 - 400) / 2 = 340 pixels.
    QTest::newRow("nothing stored") << 15.0 << win << "-"
                                    << "-" << centred;
    QTest::newRow("top-left corner") << 15.0 << win << "0"
                                     << "0" << QPoint(0, 0);
    // Top 1500 / 15 = 100 pixels for y and left 3000 / 15 = 200 pixels for x.
    QTest::newRow("stored place") << 15.0 << win << "1500"
                                  << "3000" << QPoint(200, 100);
    // A stored value equal to the screen size is already off screen, so a coordinate must stay
    // strictly below 28800 = 1920 * 15 or 16200 = 1080 * 15.
    QTest::newRow("left at screen width") << 15.0 << win << "200"
                                          << "28800" << centred;
    QTest::newRow("top at screen height") << 15.0 << win << "16200"
                                          << "0" << centred;
    // A single bad coordinate centres the window on both axes; the valid top of 0 is not kept.
    QTest::newRow("negative left") << 15.0 << win << "0"
                                   << "-15" << centred;
    QTest::newRow("negative top") << 15.0 << win << "-1"
                                  << "300" << centred;
    // 16185 / 15 = 1079 and 28785 / 15 = 1919: only the corner is checked, so a window sticking
    // out past the edge is still accepted.
    QTest::newRow("corner on screen, window reaches beyond") << 15.0 << win << "16185"
                                                             << "28785" << QPoint(1919, 1079);
    // Larger than the screen: (28800 - 30000) / 2 = -600 twips, (16200 - 18000) / 2 = -900 twips.
    QTest::newRow("window larger than the screen") << 15.0 << QSize(2000, 1200) << "-"
                                                   << "-" << QPoint(-40, -60);
    // One pixel wider and higher than the screen: -15 twips, halved and truncated toward zero to -7 twips,
    // which is less than half a pixel.
    QTest::newRow("odd negative difference truncates") << 15.0 << QSize(1921, 1081) << "-"
                                                       << "-" << QPoint(0, 0);
    // 120 dpi: screen 23040 x 12960 twips; window 599 x 399 pixels = 7188 x 4788 twips;
    // (23040 - 7188) / 2 = 7926 twips = 660.5 pixels, (12960 - 4788) / 2 = 4086 twips = 340.5 pixels.
    QTest::newRow("120 dpi, halves round to even") << 12.0 << QSize(599, 399) << "-"
                                                   << "-" << QPoint(660, 340);
    // 1200 / 12 = 100 pixels for y and 2400 / 12 = 200 pixels for x: the same place as at 15 twips
    // per pixel.
    QTest::newRow("120 dpi stored place") << 12.0 << win << "1200"
                                          << "2400" << QPoint(200, 100);
}

void TestShellIntegration::windowPosition()
{
    QFETCH(double, twipsPerPixel);
    QFETCH(QSize, windowPixels);
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(QPoint, expected);

    ShellFixture fx;
    fx.desktop.metrics.twipsPerPixelX = twipsPerPixel;
    fx.desktop.metrics.twipsPerPixelY = twipsPerPixel;
    // The screen always measures 1920 x 1080 pixels, given in twips at the row's scale.
    fx.desktop.metrics.screenWidthTwips = qRound(1920 * twipsPerPixel);
    fx.desktop.metrics.screenHeightTwips = qRound(1080 * twipsPerPixel);
    if (top != QLatin1String("-"))
        fx.backend.values.insert(QStringLiteral("_Top"), top);
    if (left != QLatin1String("-"))
        fx.backend.values.insert(QStringLiteral("_Left"), left);

    QWidget form;
    form.resize(windowPixels);
    // The starting place matches no expected result, so a restore that leaves the window where it
    // was fails.
    form.move(5, 7);
    RestoreWindowPosition(fx.desktop, fx.settings, &form);
    QCOMPARE(form.pos(), expected);
    QCOMPARE(form.size(), windowPixels);
    // Restoring only reads the settings and never writes them back.
    QVERIFY(fx.backend.writes.isEmpty());
}

void TestShellIntegration::savePositionRoundTrip()
{
    ShellFixture fx;
    fx.desktop.metrics.twipsPerPixelX = 15.0;
    // The two axes use different scales, so swapping them changes the stored values: top = 100 *
    // 12 = 1200 and left = 200 * 15 = 3000.
    fx.desktop.metrics.twipsPerPixelY = 12.0;
    QWidget form;
    form.resize(300, 200);
    form.move(200, 100);

    SaveWindowPosition(fx.desktop, fx.settings, &form);
    // Both keys are written once, top first.
    QCOMPARE(fx.backend.writes, (QStringList{"_Top", "_Left"}));
    QCOMPARE(fx.backend.values.value(QStringLiteral("_Top")), QStringLiteral("1200"));
    QCOMPARE(fx.backend.values.value(QStringLiteral("_Left")), QStringLiteral("3000"));

    QWidget next;
    next.resize(300, 200);
    // The fresh widget was never moved, so landing at (200, 100) comes only from the values just
    // saved.
    RestoreWindowPosition(fx.desktop, fx.settings, &next);
    QCOMPARE(next.pos(), QPoint(200, 100));
}

void TestShellIntegration::versionText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("expected");

    QTest::newRow("kernel release") << 6 << 1 << 42 << "6.1.42";
    QTest::newRow("zeros") << 5 << 0 << 0 << "5.0.0";
    // The build value is 0x10000 + 19041; the bit above the low 16 is dropped and 19041 is
    // printed.
    QTest::newRow("build keeps its low 16 bits") << 10 << 0 << (0x10000 + 19041) << "10.0.19041";
}

void TestShellIntegration::versionText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(QString, expected);
    FakeDesktop desktop;
    desktop.version = OsVersion{major, minor, build};
    QCOMPARE(KernelVersionText(desktop), expected);
}

void TestShellIntegration::autostartPlacesFollowXdgConfigHome()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // The variable is changed only around ForCurrentUser and set back right away, so the places
    // are fixed when the object is built.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const AutostartPlaces places = AutostartPlaces::ForCurrentUser();
    qputenv("XDG_CONFIG_HOME", old);

    QCOMPARE(places.EntryPath(), config.path() + QStringLiteral("/autostart/tarnpost.desktop"));
    // The entry goes under autostart, while the legacy script sits under autostart-scripts with a
    // capitalised name.
    QCOMPARE(places.LegacyScriptPath(), config.path() + QStringLiteral("/autostart-scripts/Tarnpost.sh"));
    QCOMPARE(places.exePath, QCoreApplication::applicationFilePath());
}

void TestShellIntegration::autostartAtStartup_data()
{
    QTest::addColumn<bool>("entryBefore");
    QTest::addColumn<bool>("legacyBefore");
    QTest::addColumn<bool>("failClear");
    QTest::addColumn<bool>("failRemove");
    QTest::addColumn<bool>("checked");
    // Each row gives the message texts in the order they appear: attributes before deletion.
    QTest::addColumn<QStringList>("messages"); // "%1" stands for the legacy script's path
    QTest::addColumn<bool>("entryAfter");
    QTest::addColumn<bool>("legacyAfter");
    QTest::addColumn<int>("entryWrites");

    const QString attr = QStringLiteral("Attribute nicht löschbar: %1");
    const QString del = QStringLiteral("Datei nicht löschbar: %1");
    QTest::newRow("no entry") << false << false << false << false << false << QStringList{} << false << false << 0;
    QTest::newRow("entry present") << true << false << false << false << true << QStringList{} << true << false << 0;
    // A legacy script turns the option on: the entry is written once and the script removed,
    // without any message.
    QTest::newRow("old script migrates") << false << true << false << false << true << QStringList{} << true << false
                                         << 1;
    // With the legacy script present, an existing entry is written again, replacing its old Exec
    // path.
    QTest::newRow("old script and entry")
        << true << true << false << false << true << QStringList{} << true << false << 1;
    // A failed attribute clear is reported, yet the script is still deleted and the entry still
    // written.
    QTest::newRow("attributes cannot be cleared")
        << false << true << true << false << true << QStringList{attr} << true << false << 1;
    // A failed removal leaves the script in place, but the entry is written and the box ticked all
    // the same.
    QTest::newRow("script cannot be deleted")
        << false << true << false << true << true << QStringList{del} << true << true << 1;
    QTest::newRow("both steps fail") << false << true << true << true << true << QStringList{attr, del} << true << true
                                     << 1;
}

void TestShellIntegration::autostartAtStartup()
{
    QFETCH(bool, entryBefore);
    QFETCH(bool, legacyBefore);
    QFETCH(bool, failClear);
    QFETCH(bool, failRemove);
    QFETCH(bool, checked);
    QFETCH(QStringList, messages);
    QFETCH(bool, entryAfter);
    QFETCH(bool, legacyAfter);
    QFETCH(int, entryWrites);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    const AutostartPlaces places = AutostartPlaces::ForUser(config.path(), kExe);
    const QByteArray oldEntry = "[Desktop Entry]\nExec=/old/path /AUTOSTART\n";
    if (entryBefore)
        Touch(places.EntryPath(), oldEntry);
    if (legacyBefore) {
        Touch(places.LegacyScriptPath(), "#!/bin/sh\n");
        // Owner read and execute only, so the script has no write permission when the migration
        // reaches it.
        QVERIFY(QFile::setPermissions(places.LegacyScriptPath(), QFile::ReadOwner | QFile::ExeOwner));
    }
    ShellFixture fx;
    FakeFileSystem fs;
    if (failClear)
        fs.failClearAttributes.insert(places.LegacyScriptPath());
    if (failRemove)
        fs.failRemove.insert(places.LegacyScriptPath());

    QCheckBox box;
    ConnectAutostartOption(fx.dialogs, fs, places, &box);
    InitAutostartOption(fx.dialogs, fs, places, &box);

    QCOMPARE(box.isChecked(), checked);
    // The ready mark is set after initialisation in every row, including the rows that failed and
    // showed messages.
    QCOMPARE(box.property(kAutostartReadyMark).toString(), QStringLiteral("OK"));
    QStringList shown;
    for (const ShownMessage& m : fx.dialogs.messages) {
        shown.append(m.text);
        // Migration problems are shown as information, not as errors.
        QCOMPARE(m.icon, MsgIcon::Information);
    }
    QStringList wanted;
    for (const QString& m : messages)
        wanted.append(m.arg(places.LegacyScriptPath()));
    QCOMPARE(shown, wanted);
    QCOMPARE(QFile::exists(places.EntryPath()), entryAfter);
    QCOMPARE(QFile::exists(places.LegacyScriptPath()), legacyAfter);
    QCOMPARE(fs.written.count(places.EntryPath()), entryWrites);
    // Initialisation never removes the entry, not even when it writes it again.
    QVERIFY(fs.removed.count(places.EntryPath()) == 0);
    // A rewritten entry must point to kExe; an untouched one must still hold the old bytes
    // exactly.
    if (entryWrites > 0)
        QCOMPARE(ExecLine(*fs.ReadTextFile(places.EntryPath())),
                 QStringLiteral("Exec=/opt/tarnpost/tarnpost /AUTOSTART"));
    else if (entryBefore)
        QCOMPARE(fs.ReadTextFile(places.EntryPath())->toUtf8(), oldEntry);
}

void TestShellIntegration::migrationThenSecondStart()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const AutostartPlaces places = AutostartPlaces::ForUser(config.path(), kExe);
    Touch(places.LegacyScriptPath(), "#!/bin/sh\n");

    ShellFixture fx;
    FakeFileSystem fs;
    {
        QCheckBox first;
        ConnectAutostartOption(fx.dialogs, fs, places, &first);
        InitAutostartOption(fx.dialogs, fs, places, &first);
        QVERIFY(first.isChecked());
    }
    QVERIFY(!QFile::exists(places.LegacyScriptPath()));
    QVERIFY(QFile::exists(places.EntryPath()));

    // The counts are cleared so the checks below see only what the second start does.
    fs.written.clear();
    fs.removed.clear();
    QCheckBox second;
    ConnectAutostartOption(fx.dialogs, fs, places, &second);
    InitAutostartOption(fx.dialogs, fs, places, &second);
    QVERIFY(second.isChecked());
    QVERIFY(fs.written.isEmpty());
    QVERIFY(fs.removed.isEmpty());
    // The dialogs are shared by both starts, so this also proves that the migration itself showed
    // no message.
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestShellIntegration::autostartToggling()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const AutostartPlaces places = AutostartPlaces::ForUser(config.path(), kExe);
    ShellFixture fx;
    FakeFileSystem fs;
    QCheckBox box;
    ConnectAutostartOption(fx.dialogs, fs, places, &box);

    // Before the ready mark is set, changes of the box write nothing.
    box.setChecked(true);
    box.setChecked(false);
    QVERIFY(fs.written.isEmpty());
    QVERIFY(fs.removed.isEmpty());

    InitAutostartOption(fx.dialogs, fs, places, &box);
    // No entry and no legacy script exist, so the box starts unticked and nothing is written.
    QVERIFY(!box.isChecked());
    QVERIFY(fs.written.isEmpty());

    box.click(); // user checks the option: the autostart folder is created and the entry written
    QVERIFY(box.isChecked());
    const std::optional<QString> text = fs.ReadTextFile(places.EntryPath());
    QVERIFY(text.has_value());
    QCOMPARE(*text, AutostartEntryText(kExe));
    QVERIFY(text->startsWith(QStringLiteral("[Desktop Entry]\n")));
    QVERIFY(text->contains(QStringLiteral("\nType=Application\n")));
    QVERIFY(text->contains(QStringLiteral("\nName=Tarnpost\n")));
    QCOMPARE(ExecLine(*text), QStringLiteral("Exec=/opt/tarnpost/tarnpost /AUTOSTART"));

    // Unchecking removes the entry file itself; an emptied file would still exist and fail here.
    box.setCheckState(Qt::Unchecked); // off: the entry is gone
    QVERIFY(!QFile::exists(places.EntryPath()));

    box.setTristate(true);
    // Only Qt::Unchecked removes the entry; the partial state writes it like a tick.
    box.setCheckState(Qt::PartiallyChecked); // any state but unchecked counts as on
    QVERIFY(QFile::exists(places.EntryPath()));
    box.setCheckState(Qt::Unchecked);
    QVERIFY(!QFile::exists(places.EntryPath()));
    box.setCheckState(Qt::Checked);
    // The entry written again is the same text as the first one.
    QCOMPARE(fs.ReadTextFile(places.EntryPath()), std::optional<QString>(AutostartEntryText(kExe)));
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestShellIntegration::execQuoting_data()
{
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<QString>("execLine"); // as written in the file

    // The rows are C++ text: a backslash shown doubled in a raw string is two characters in the
    // file. A path is quoted when it holds a blank or one of the other special characters below.
    // Inside quotes a double quote, a backslash, a dollar sign or a backtick gets a backslash, and
    // every backslash is then doubled once more, so a single backslash in the path becomes four.
    QTest::newRow("plain path") << "/usr/lib/tarnpost/tarnpost"
                                << "Exec=/usr/lib/tarnpost/tarnpost /AUTOSTART";
    QTest::newRow("blank") << "/opt/Mein Programm/tarnpost"
                           << R"(Exec="/opt/Mein Programm/tarnpost" /AUTOSTART)";
    QTest::newRow("double quote") << R"(/opt/a"b/tarnpost)"
                                  << R"(Exec="/opt/a\\"b/tarnpost" /AUTOSTART)";
    QTest::newRow("backslash") << R"(/opt/a\b/tarnpost)"
                               << R"(Exec="/opt/a\\\\b/tarnpost" /AUTOSTART)";
    QTest::newRow("dollar") << "/opt/$HOME/tarnpost"
                            << R"(Exec="/opt/\\$HOME/tarnpost" /AUTOSTART)";
    QTest::newRow("backtick") << "/opt/a`b/tarnpost"
                              << R"(Exec="/opt/a\\`b/tarnpost" /AUTOSTART)";
    QTest::newRow("single quote") << "/opt/it's/tarnpost"
                                  << R"(Exec="/opt/it's/tarnpost" /AUTOSTART)";
    // A percent sign is always doubled, whether or not the path is quoted.
    QTest::newRow("percent alone") << "/opt/100%/tarnpost"
                                   << "Exec=/opt/100%%/tarnpost /AUTOSTART";
    QTest::newRow("percent in quotes") << "/opt/100 %/tarnpost"
                                       << R"(Exec="/opt/100 %%/tarnpost" /AUTOSTART)";
    QTest::newRow("semicolon and hash") << "/opt/a;b#c/tarnpost"
                                        << R"(Exec="/opt/a;b#c/tarnpost" /AUTOSTART)";
    // A real line feed in the path is written as backslash and n, so the Exec value stays on one
    // line.
    QTest::newRow("newline stays on the line") << "/opt/a\nb/tarnpost"
                                               << R"(Exec="/opt/a\nb/tarnpost" /AUTOSTART)";
}

void TestShellIntegration::execQuoting()
{
    QFETCH(QString, exePath);
    QFETCH(QString, execLine);

    const QString text = AutostartEntryText(exePath);
    QCOMPARE(::ExecLine(text), execLine);
    // Every line is the group header or one key=value pair: the path cannot add lines or keys.
    const QStringList lines = text.trimmed().split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QStringList keys;
    for (const QString& line : lines.mid(1)) {
        QVERIFY2(line.contains(u'='), qPrintable(line));
        keys.append(line.section(u'=', 0, 0));
    }
    QCOMPARE(keys.count(QStringLiteral("Exec")), 1);
    // Seven keys in all, with Exec only once: a path that broke out of its line would add a line
    // without "=" or another key.
    QCOMPARE(keys.size(), 7);
}

QTEST_MAIN(TestShellIntegration)
#include "test_shellintegration.moc"
