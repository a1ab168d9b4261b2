// GNOME's custom keyboard shortcuts as the program writes them: Qt key texts in GNOME's accelerator syntax,
// which desktops count as GNOME, and the entries themselves through a real dconf-service on a private bus
// (with a configuration and runtime folder of the test's own), read back with gsettings as GNOME would read
// them: set, changed, cleared, another program's entries kept, a key GNOME or another entry holds refused,
// ours removed once the portal binds the keys, and a command for a program whose path holds blanks, quotes,
// '$' and '%' that runs that program when launched the way gnome-settings-daemon does, and as a shell runs it.
#include "app/globalkeycommands.h"
#include "app/globalkeys.h"
#include "platform/gui/gnomecustomkeys.h"
#include "privatebus.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

// Drives GnomeCustomKeys against a dconf-service that initTestCase starts on the private bus,
// after pointing this process's environment at the fixture's own folders and before GLib first
// reads those variables. Every later test depends on that order. Values are read and written only
// through gsettings child processes that get the same four variables through Environment(), so
// each check sees the database as an outside reader would. Get parses gsettings' printed GVariant
// text into a QString or QStringList. EntryAt gathers the three keys of one relocatable entry into
// an Entry, so a whole entry can be compared at once. The database lives for the whole run, so the
// tests that bind clear their bindings again before they end.
const QString kListSchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
const QString kEntrySchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding");
const QString kListKey = QStringLiteral("custom-keybindings");
// Paths outside our own naming, standing for entries another program wrote; every Bind and
// RemoveEntries below must leave them and their place in the list alone.
const QString kForeign = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");
const QString kForeignLater =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom1/");

// The three string keys of one custom-keybinding entry; an entry that is gone reads back as three
// empty strings, so Entry{} stands for "not there".
struct Entry
{
    QString name;
    QString command;
    QString binding;
    // The defaulted comparison compares all three fields memberwise, which is what QCOMPARE uses.
    bool operator==(const Entry&) const = default;
};

// QTest finds this overload by argument-dependent lookup, so a failing QCOMPARE of two Entry
// values prints their fields; the char* comes from QTest::toString, which QTest deletes after
// printing.
char* toString(const Entry& e) // QCOMPARE's message
{
    return QTest::toString(QStringLiteral("{%1 | %2 | %3}").arg(e.name, e.command, e.binding));
}

} // namespace

class TestGnomeCustomKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void accelerators_data();
    void accelerators();
    void gnomeDesktops_data();
    void gnomeDesktops();
    void keysSetChangedAndCleared();
    void commandForAPathWithBlanksAndQuotesRunsThatProgram();
    void entriesOfAnOlderGnomeGoWhenThePortalBinds();
    void aKeyGnomeOrAnotherEntryHoldsIsRefused();

private:
    // A value as gsettings reads it (schema with ":path" for a relocatable one): a QString or a QStringList.
    QVariant Get(const QString& schema, const QString& key);
    // gvariantText must be in GVariant text syntax, so a string value carries its own single
    // quotes, e.g. 'gnome-terminal', and a list looks like ['a', 'b'].
    void Set(const QString& schema, const QString& key, const QString& gvariantText);
    // Three gsettings calls, one per key, on the schema addressed as schema:path.
    Entry EntryAt(const QString& path);
    // The list in its stored order; a gsettings failure gives an invalid QVariant, which converts
    // to an empty list.
    QStringList Listed() { return Get(kListSchema, kListKey).toStringList(); }
    // Built fresh for each child, so every gsettings run and the dconf-service reach the same bus
    // and folders.
    QProcessEnvironment Environment() const;

    // Holds config/, where dconf keeps its database, and run/; both are removed with the fixture.
    QTemporaryDir m_home;
    // Its Address() becomes the session bus of this process and of every child started here.
    PrivateBus m_bus;
    // Runs for the whole test case and is handed to StopProcess in cleanupTestCase.
    QProcess m_dconf;
};

void TestGnomeCustomKeys::initTestCase()
{
    // The expected entry names and paths in the tests below carry this name.
    QCoreApplication::setApplicationName(QStringLiteral("Tarnpost"));
    // The bus must be up before its address is exported.
    QVERIFY2(m_bus.Error().isEmpty(), qPrintable(m_bus.Error()));
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("config")) && QDir(m_home.path()).mkpath(QStringLiteral("run")));
    // The runtime folder is made private to its owner, as the XDG base directory rules require of
    // it.
    QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Before GLib reads any of them: this process's settings go to the private dconf only.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", m_home.filePath(QStringLiteral("run")).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.Address().toUtf8());
    qputenv("GSETTINGS_BACKEND", "dconf");
    // GLib caches these folders at their first lookup; matching them here shows that nothing read
    // them before the variables were set.
    QCOMPARE(QString::fromUtf8(g_get_user_runtime_dir()), m_home.filePath(QStringLiteral("run")));
    QCOMPARE(QString::fromUtf8(g_get_user_config_dir()), m_home.filePath(QStringLiteral("config")));

    m_dconf.setProcessEnvironment(Environment());
    // dconf-service's error output shows in the test log; its standard output stays in the pipe.
    m_dconf.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_dconf.start(QStringLiteral("/usr/libexec/dconf-service"), {});
    QVERIFY2(m_dconf.waitForStarted(5000), "dconf-service does not start (package dconf-service)");
    // Waits up to 20 s for the service to own its bus name; the loop also ends when the service
    // exits, so a crash fails at once instead of at the deadline.
    const QDeadlineTimer deadline(20000);
    while (!m_bus.HasOwner(QStringLiteral("ca.desrt.dconf")) && !deadline.hasExpired() &&
           m_dconf.state() == QProcess::Running)
        QTest::qWait(20);
    QVERIFY2(m_bus.HasOwner(QStringLiteral("ca.desrt.dconf")), "dconf-service did not come up");
}

void TestGnomeCustomKeys::cleanupTestCase()
{
    StopProcess(m_dconf);
}

QProcessEnvironment TestGnomeCustomKeys::Environment() const
{
    // Starts from this process's environment and inserts the four variables set in initTestCase
    // from their current values.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "GSETTINGS_BACKEND"})
        environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    return environment;
}

QVariant TestGnomeCustomKeys::Get(const QString& schema, const QString& key)
{
    QProcess gsettings;
    gsettings.setProcessEnvironment(Environment());
    // The schema may carry ":path" for a relocatable schema.
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    // A timeout or a nonzero exit gives an invalid QVariant, which callers then read as an empty
    // string or list.
    if (!gsettings.waitForFinished(20000) || gsettings.exitCode() != 0) {
        qWarning() << "gsettings get" << schema << key << gsettings.readAllStandardError();
        return {};
    }
    // gsettings prints GVariant text, e.g. '<Super>t' or ['/a/', '/b/'], plus a newline that
    // trimmed() removes.
    const QByteArray text = gsettings.readAllStandardOutput().trimmed();
    // No expected type is passed, so the type is taken from the text; gsettings prints an empty
    // list as @as [], which still parses as a string array.
    GVariant* value = g_variant_parse(nullptr, text.constData(), nullptr, nullptr, nullptr);
    if (!value)
        return {};
    QVariant result;
    // Any other type, e.g. a boolean, leaves result invalid.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        result = QString::fromUtf8(g_variant_get_string(value, nullptr));
    } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        QStringList list;
        // The returned array belongs to the caller, but its strings point into value; so only the
        // array is freed, and each string is copied before value is released.
        const gchar** strings = g_variant_get_strv(value, nullptr);
        for (const gchar** s = strings; *s; ++s)
            list << QString::fromUtf8(*s);
        g_free(strings);
        result = list;
    }
    g_variant_unref(value);
    return result;
}

void TestGnomeCustomKeys::Set(const QString& schema, const QString& key, const QString& gvariantText)
{
    QProcess gsettings;
    gsettings.setProcessEnvironment(Environment());
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, gvariantText});
    // A failed QVERIFY here returns only from Set; it marks the test failed, but the calling test
    // goes on to its next line.
    QVERIFY(gsettings.waitForFinished(20000));
    QVERIFY2(gsettings.exitCode() == 0, gsettings.readAllStandardError().constData());
}

Entry TestGnomeCustomKeys::EntryAt(const QString& path)
{
    // A relocatable schema is addressed as schema:path; the path must end in '/', as the paths
    // used here do.
    const QString schema = kEntrySchema + u':' + path;
    return {Get(schema, QStringLiteral("name")).toString(), Get(schema, QStringLiteral("command")).toString(),
            Get(schema, QStringLiteral("binding")).toString()};
}

void TestGnomeCustomKeys::accelerators_data()
{
    // Judging by the rows: modifiers come out in the fixed order Shift, Control, Alt, Super
    // whatever Qt's order; letters become small; punctuation and umlauts become their key names; a
    // chord sequence or an empty text gives "".
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("accelerator");
    QTest::newRow("Ctrl+Alt+letter: the small letter") << "Ctrl+Alt+A"
                                                       << "<Control><Alt>a";
    QTest::newRow("Super and a function key") << "Meta+F5"
                                              << "<Super>F5";
    QTest::newRow("function key alone") << "F9"
                                        << "F9";
    QTest::newRow("the last function key") << "Ctrl+F35"
                                           << "<Control>F35";
    QTest::newRow("every modifier") << "Ctrl+Alt+Shift+Meta+Z"
                                    << "<Shift><Control><Alt><Super>z";
    QTest::newRow("digit") << "Alt+5"
                           << "<Alt>5";
    QTest::newRow("punctuation by its name") << "Ctrl+Alt+,"
                                             << "<Control><Alt>comma";
    QTest::newRow("plus") << "Ctrl++"
                          << "<Control>plus";
    QTest::newRow("German letter") << "Ctrl+Alt+Ä"
                                   << "<Control><Alt>adiaeresis";
    QTest::newRow("sharp s") << "Meta+ß"
                             << "<Super>ssharp";
    QTest::newRow("space") << "Ctrl+Alt+Space"
                           << "<Control><Alt>space";
    QTest::newRow("named keys") << "Ctrl+Alt+Del"
                                << "<Control><Alt>Delete";
    QTest::newRow("Escape") << "Meta+Esc"
                            << "<Super>Escape";
    QTest::newRow("a sequence of two") << "Ctrl+A, Ctrl+B"
                                       << "";
    QTest::newRow("nothing") << ""
                             << "";
}

void TestGnomeCustomKeys::accelerators()
{
    QFETCH(QString, key);
    QFETCH(QString, accelerator);
    QCOMPARE(GnomeCustomKeys::Accelerator(key), accelerator);
}

void TestGnomeCustomKeys::gnomeDesktops_data()
{
    // XDG_CURRENT_DESKTOP lists names separated by colons. An element equal to GNOME counts, while
    // a name that only begins with GNOME does not.
    QTest::addColumn<QString>("currentDesktop");
    QTest::addColumn<bool>("gnome");
    QTest::newRow("GNOME") << "GNOME" << true;
    QTest::newRow("Ubuntu's") << "ubuntu:GNOME" << true;
    QTest::newRow("GNOME Classic") << "GNOME-Classic:GNOME" << true;
    QTest::newRow("Plasma") << "KDE" << false;
    QTest::newRow("sway") << "sway" << false;
    QTest::newRow("Cinnamon") << "X-Cinnamon" << false;
    QTest::newRow("a name that only begins so") << "GNOME-Flashback" << false;
    QTest::newRow("unset") << "" << false;
}

void TestGnomeCustomKeys::gnomeDesktops()
{
    QFETCH(QString, currentDesktop);
    QFETCH(bool, gnome);
    // The schemas are installed here (gnome-settings-daemon-common), so the desktop decides.
    QCOMPARE(GnomeCustomKeys::Create(currentDesktop, {}) != nullptr, gnome);
}

void TestGnomeCustomKeys::keysSetChangedAndCleared()
{
    // Our entries live at fixed paths named after the application and the action, so a later start
    // finds and rewrites the same entries.
    const QString pick = GnomeCustomKeys::EntryPath(PickAddressKeyId);
    const QString make = GnomeCustomKeys::EntryPath(NewAddressKeyId);
    QCOMPARE(pick, QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/"
                                  "tarnpost-pick-address/"));
    // Another program's entry, there before ours.
    const Entry terminal{QStringLiteral("Terminal"), QStringLiteral("gnome-terminal"), QStringLiteral("<Super>t")};
    // The list is written before the entry's keys, as GNOME's own settings would hold it.
    Set(kListSchema, kListKey, QStringLiteral("['%1']").arg(kForeign));
    for (const auto& [key, value] : {std::pair{"name", terminal.name}, std::pair{"command", terminal.command},
                                     std::pair{"binding", terminal.binding}})
        Set(kEntrySchema + u':' + kForeign, QString::fromLatin1(key), u'\'' + value + u'\'');

    // Maps each action id to the command line for that program, e.g. "/usr/bin/tarnpost --pick"
    // for the pick action.
    const QMap<QString, QString> commands = GlobalKeyCommands(QStringLiteral("/usr/bin/tarnpost"));
    auto keys = GnomeCustomKeys::Create(QStringLiteral("GNOME"), commands);
    QVERIFY(keys);
    QVERIFY(keys->Available());
    QVERIFY(keys->Bind(PickAddressKeyId, QStringLiteral("Adresse wählen"), QStringLiteral("Ctrl+Alt+A")));
    QVERIFY(
        keys->Bind(NewAddressKeyId, QStringLiteral("Neue Adresse anlegen und kopieren"), QStringLiteral("Meta+F5")));
    // New entries are appended after the ones already listed, in the order Bind was called.
    QCOMPARE(Listed(), (QStringList{kForeign, pick, make}));
    // The stored name is the given title behind "Tarnpost: ", and Ctrl+Alt+A becomes
    // <Control><Alt>a.
    QCOMPARE(EntryAt(pick), (Entry{QStringLiteral("Tarnpost: Adresse wählen"),
                                   QStringLiteral("/usr/bin/tarnpost --pick"), QStringLiteral("<Control><Alt>a")}));
    QCOMPARE(EntryAt(make), (Entry{QStringLiteral("Tarnpost: Neue Adresse anlegen und kopieren"),
                                   QStringLiteral("/usr/bin/tarnpost --new-address"), QStringLiteral("<Super>F5")}));

    // The user adds one of his own in GNOME's settings; then our first key changes, as at the next start.
    Set(kListSchema, kListKey, QStringLiteral("['%1', '%2', '%3', '%4']").arg(kForeign, pick, make, kForeignLater));
    QVERIFY(keys->Bind(PickAddressKeyId, QStringLiteral("Adresse wählen"), QStringLiteral("Ctrl+Alt+P")));
    QVERIFY(
        keys->Bind(NewAddressKeyId, QStringLiteral("Neue Adresse anlegen und kopieren"), QStringLiteral("Meta+F5")));
    // Rebinding changes the entry in place: neither our paths nor the user's later entry move.
    QCOMPARE(Listed(), (QStringList{kForeign, pick, make, kForeignLater}));
    QCOMPARE(EntryAt(pick).binding, QStringLiteral("<Control><Alt>p"));

    // Cleared: the entry and its place in the list go, the others stay where they are.
    QVERIFY(keys->Bind(PickAddressKeyId, QStringLiteral("Adresse wählen"), QString()));
    // Only our path leaves the list; the remaining paths keep their order.
    QCOMPARE(Listed(), (QStringList{kForeign, make, kForeignLater}));
    QCOMPARE(EntryAt(pick), Entry{});
    QCOMPARE(EntryAt(make).binding, QStringLiteral("<Super>F5"));
    QVERIFY(keys->Bind(PickAddressKeyId, QStringLiteral("Adresse wählen"), QString())); // once more: nothing to do
    QVERIFY(keys->Bind(NewAddressKeyId, QStringLiteral("Neue Adresse anlegen und kopieren"), QString()));
    QCOMPARE(Listed(), (QStringList{kForeign, kForeignLater}));
    QCOMPARE(EntryAt(make), Entry{});
    // The other program's entry still holds its three original values.
    QCOMPARE(EntryAt(kForeign), terminal);

    // Nothing is written for a key GNOME cannot name, nor for an action without a command.
    QVERIFY(!keys->Bind(PickAddressKeyId, QStringLiteral("Adresse wählen"), QStringLiteral("Ctrl+A, Ctrl+B")));
    QVERIFY(!keys->Bind(QStringLiteral("other"), QStringLiteral("Anderes"), QStringLiteral("Ctrl+Alt+O")));
    QCOMPARE(Listed(), (QStringList{kForeign, kForeignLater}));
    QCOMPARE(EntryAt(pick), Entry{});
}

void TestGnomeCustomKeys::commandForAPathWithBlanksAndQuotesRunsThatProgram()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder name holds a blank, a single quote, double quotes, $HOME, backticks and '%', each
    // of which a shell or GLib's command-line parsing would treat specially if left as it is.
    const QString folder = dir.filePath(QStringLiteral("Meine Programme/it's \"$HOME\" `x` 100%"));
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/tarnpost");
    const QString argsFile = dir.filePath(QStringLiteral("args"));
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes $0 and each argument on its own line to a .new file and then renames it,
    // so the args file appears only when complete; the QTRY below waits for its existence alone.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$TARNPOST_TEST_ARGS.new\"\n"
                 "mv \"$TARNPOST_TEST_ARGS.new\" \"$TARNPOST_TEST_ARGS\"\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
    // Launched programs inherit this process's environment, so the script learns where to write.
    qputenv("TARNPOST_TEST_ARGS", argsFile.toUtf8());

    auto keys = GnomeCustomKeys::Create(QStringLiteral("ubuntu:GNOME"), GlobalKeyCommands(program));
    QVERIFY(keys);
    QVERIFY(
        keys->Bind(NewAddressKeyId, QStringLiteral("Neue Adresse anlegen und kopieren"), QStringLiteral("Ctrl+Alt+N")));
    const QString command = EntryAt(GnomeCustomKeys::EntryPath(NewAddressKeyId)).command;
    // The stored command is exactly what GlobalKeyCommand makes for that program and action.
    QCOMPARE(command, GlobalKeyCommand(program, NewAddressKeyId));

    // As gnome-settings-daemon runs it: '%' doubled, then a GLib application of that command line.
    const QByteArray escaped = command.toUtf8().replace("%", "%%");
    GError* error = nullptr;
    // A null error pointer is checked first, so a failure without a GError still gives a message.
    GAppInfo* app = g_app_info_create_from_commandline(escaped.constData(), nullptr, G_APP_INFO_CREATE_NONE, &error);
    QVERIFY2(app, error ? error->message : "no application");
    // Launching returns once the child is spawned, not when it finishes, hence the wait for the
    // file.
    const bool launched = g_app_info_launch(app, nullptr, nullptr, &error);
    g_object_unref(app);
    QVERIFY2(launched, error ? error->message : "not launched");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(argsFile), 10000);
    QFile args(argsFile);
    QVERIFY(args.open(QIODevice::ReadOnly));
    // The program path must arrive whole as $0, with --new-address as the only argument, e.g. no
    // split at the blank and no $HOME expanded.
    QCOMPARE(QString::fromUtf8(args.readAll()), program + QStringLiteral("\n--new-address\n"));
    args.close();
    // The same command as a shell runs it (sway's "exec", other desktops' own keyboard settings).
    QVERIFY(QFile::remove(argsFile));
    // execute() waits for sh to finish, so the file is complete when read; the status is the
    // script's last command, the mv.
    QCOMPARE(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}), 0);
    // The same QFile object is opened again on the newly written file.
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(args.readAll()), program + QStringLiteral("\n--new-address\n"));
    // Clears the entry so the later tests start without it.
    QVERIFY(keys->Bind(NewAddressKeyId, QStringLiteral("Neue Adresse anlegen und kopieren"), QString()));
}

void TestGnomeCustomKeys::entriesOfAnOlderGnomeGoWhenThePortalBinds()
{
    const QString pick = GnomeCustomKeys::EntryPath(PickAddressKeyId);
    const QString make = GnomeCustomKeys::EntryPath(NewAddressKeyId);
    const QMap<QString, QString> commands = GlobalKeyCommands(QStringLiteral("/usr/bin/tarnpost"));
    auto keys = GnomeCustomKeys::Create(QStringLiteral("GNOME"), commands);
    QVERIFY(keys);
    // The list is written after Create and before the binds, so our two entries follow the foreign
    // one.
    Set(kListSchema, kListKey, QStringLiteral("['%1']").arg(kForeign));
    QVERIFY(keys->Bind(PickAddressKeyId, QStringLiteral("Adresse wählen"), QStringLiteral("Ctrl+Alt+A")));
    QVERIFY(
        keys->Bind(NewAddressKeyId, QStringLiteral("Neue Adresse anlegen und kopieren"), QStringLiteral("Meta+F5")));
    // Our paths are placed first and between foreign ones, so removal must go by path and not by
    // position.
    Set(kListSchema, kListKey, QStringLiteral("['%1', '%2', '%3', '%4']").arg(pick, kForeign, make, kForeignLater));

    // Outside GNOME nothing is touched.
    QVERIFY(GnomeCustomKeys::RemoveEntries(QStringLiteral("KDE"), commands.keys()));
    QCOMPARE(Listed(), (QStringList{pick, kForeign, make, kForeignLater}));

    // Both our entries go, and the foreign paths keep their order.
    QVERIFY(GnomeCustomKeys::RemoveEntries(QStringLiteral("GNOME"), commands.keys()));
    QCOMPARE(Listed(), (QStringList{kForeign, kForeignLater}));
    QCOMPARE(EntryAt(pick), Entry{});
    QCOMPARE(EntryAt(make), Entry{});
    // The next start finds nothing of its own and leaves the others as they are.
    QVERIFY(GnomeCustomKeys::RemoveEntries(QStringLiteral("GNOME"), commands.keys()));
    QCOMPARE(Listed(), (QStringList{kForeign, kForeignLater}));
}

// GNOME grabs a key for one entry only: a key its own lists or another custom shortcut hold (in any of
// GNOME's spellings) is refused like a key another program holds, and an entry of ours written before goes.
void TestGnomeCustomKeys::aKeyGnomeOrAnotherEntryHoldsIsRefused()
{
    const QString pick = GnomeCustomKeys::EntryPath(PickAddressKeyId);
    const QString make = GnomeCustomKeys::EntryPath(NewAddressKeyId);
    auto keys = GnomeCustomKeys::Create(QStringLiteral("GNOME"), GlobalKeyCommands(QStringLiteral("/usr/bin/tarnpost")));
    QVERIFY(keys);
    Set(kListSchema, kListKey, QStringLiteral("['%1']").arg(kForeign));
    // Stored with a capital T, whereas Meta+T is written as <Super>t, so the check must match keys
    // whatever the letter case.
    Set(kEntrySchema + u':' + kForeign, QStringLiteral("binding"), QStringLiteral("'<Super>T'"));
    const QString wm = QStringLiteral("org.gnome.desktop.wm.keybindings");
    // <Primary> is another spelling of <Control>, so Ctrl+Alt+Q clashes with the second close key.
    Set(wm, QStringLiteral("close"), QStringLiteral("['<Alt>F4', '<Primary><Alt>q']"));
    const QString pickName = QStringLiteral("Adresse wählen");
    const QString makeName = QStringLiteral("Neue Adresse anlegen und kopieren");

    QVERIFY(keys->Bind(PickAddressKeyId, pickName, QStringLiteral("Ctrl+Alt+A")));
    QVERIFY(keys->Bind(NewAddressKeyId, makeName, QStringLiteral("Ctrl+Alt+N")));
    QCOMPARE(Listed(), (QStringList{kForeign, pick, make}));

    // A refused key also removes the pick entry written before.
    QVERIFY(!keys->Bind(PickAddressKeyId, pickName, QStringLiteral("Meta+T")));   // another entry's
    QCOMPARE(Listed(), (QStringList{kForeign, make}));
    QCOMPARE(EntryAt(pick), Entry{});
    QVERIFY(!keys->Bind(PickAddressKeyId, pickName, QStringLiteral("Ctrl+Alt+Q"))); // GNOME's own
    QVERIFY(!keys->Bind(PickAddressKeyId, pickName, QStringLiteral("Alt+F4")));
    // Our own other entry counts as another entry too.
    QVERIFY(!keys->Bind(PickAddressKeyId, pickName, QStringLiteral("Ctrl+Alt+N"))); // our other key's
    QCOMPARE(Listed(), (QStringList{kForeign, make}));
    // The refusals leave the other entry and its key untouched.
    QCOMPARE(EntryAt(make).binding, QStringLiteral("<Control><Alt>n"));

    // Keys that differ in a modifier are free; an entry keeps its own key when written again.
    QVERIFY(keys->Bind(PickAddressKeyId, pickName, QStringLiteral("Ctrl+Alt+Shift+Q")));
    // Writing an entry with the key it already holds is no clash with itself.
    QVERIFY(keys->Bind(NewAddressKeyId, makeName, QStringLiteral("Ctrl+Alt+N")));
    QCOMPARE(Listed(), (QStringList{kForeign, make, pick}));

    QVERIFY(keys->Bind(PickAddressKeyId, pickName, QString()));
    QVERIFY(keys->Bind(NewAddressKeyId, makeName, QString()));
    // Leaves the window manager's close list with Alt+F4 alone again.
    Set(wm, QStringLiteral("close"), QStringLiteral("['<Alt>F4']"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestGnomeCustomKeys test;
    // qExec runs initTestCase first, then the test slots in declaration order, then
    // cleanupTestCase.
    const int status = QTest::qExec(&test, argc, argv);
    // dconf's session connection raises SIGTERM when its bus goes away, which the private bus does with the
    // test object, after the tests.
    std::signal(SIGTERM, SIG_IGN);
    // The test object, and with it the private bus, is destroyed after this return, when SIGTERM
    // is already ignored.
    return status;
}
#include "test_gnomecustomkeys.moc"
