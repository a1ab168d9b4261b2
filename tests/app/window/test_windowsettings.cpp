// The main window's settings: what LoadSettings shows from the store, and what the option handlers
// store, when, and with which side effects.
#include "fakefilesystem.h"
#include "windowfixture.h"

#include "app/accountpage.h"
#include "app/optionspage.h"
#include "service/serviceconstants.h"
#include "settings/scramble.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns entry i of the service's mail domain list into a QString. The view is converted with its
// explicit length, because a string_view need not end in a null character.
QString Domain(int i)
{
    const std::string_view d = ServiceConstants::MailDomains.at(size_t(i));
    return QString::fromLatin1(d.data(), qsizetype(d.size()));
}

// Sends a focus-out with the Tab reason straight to the box. This runs the box's leave handling
// without moving real focus, so the window need not be shown.
void Leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// The controls the tables below name, taken from their pages; the tables use the names the window design
// gives them.
QWidget* ControlOf(MainWindow& w, const QString& name)
{
    const QHash<QString, QWidget*> controls = {
        {QStringLiteral("CMUserTB"), &w.Account().UserBox()},
        {QStringLiteral("CMPassTB"), &w.Account().PasswordBox()},
        {QStringLiteral("HostList"), &w.NewAddress().DomainList()},
        {QStringLiteral("ProxyChk"), &w.Options().Proxy().ProxyCheck()},
        {QStringLiteral("ProxyNameTB"), &w.Options().Proxy().NameBox()},
        {QStringLiteral("ProxyPortTB"), &w.Options().Proxy().PortBox()},
        {QStringLiteral("LoginChk"), &w.Options().Proxy().LoginCheck()},
        {QStringLiteral("LoginNameTB"), &w.Options().Proxy().LoginNameBox()},
        {QStringLiteral("LoginPasswortTB"), &w.Options().Proxy().LoginPasswordBox()},
        {QStringLiteral("PUMModeChk"), &w.Options().StartOptions().CascadingMenuCheck()},
        {QStringLiteral("PickerChk"), &w.Options().StartOptions().PickerCheck()},
        {QStringLiteral("NeuAdrPrefixTB"), &w.Options().DefaultPrefixBox()},
        {QStringLiteral("NeuAdrSuffixTB"), &w.Options().DefaultSuffixBox()},
    };
    return controls.value(name);
}

// A settings backend for the open-problem test: it reads nothing, accepts every write, and hands
// out its problem text once, because std::exchange leaves an empty string behind.
class OneProblemBackend final : public SettingsBackend
{
public:
    QString problem;
    std::optional<QString> Read(const QString&) override { return std::nullopt; }
    bool Write(const QString&, const QString&) override { return true; }
    QString TakeOpenProblem() override { return std::exchange(problem, QString()); }
};

} // namespace

// Each test builds its own WindowFixture, whose fake backend keeps the stored values and the names
// of the keys written in order, so a test can check both what is stored and whether anything was
// written.
class TestWindowSettings : public QObject
{
    Q_OBJECT
private slots:
    void loadSettingsFromEmptyStoreShowsDefaultsAndWritesNothing();
    void loadSettingsSelectsStoredDomain_data();
    void loadSettingsSelectsStoredDomain();
    void loadSettingsShowsStoredTexts_data();
    void loadSettingsShowsStoredTexts();
    void loadSettingsLoginWithoutProxyIsShownOffButKept();
    void loadSettingsReportsOpenProblemOnce();
    void initAddressControlsFillsDomainsAndInfo();
    void pagesBuiltWhenNeededShowTheStoreAndWriteNothing();

    void handlersStoreOnlyWhenReady_data();
    void handlersStoreOnlyWhenReady();
    void passwordIsScrambledAnewOnEveryKeystroke();
    void portBoxFiltersKeys_data();
    void portBoxFiltersKeys();
    void portBoxIsNormalisedWhenLeft_data();
    void portBoxIsNormalisedWhenLeft();
    void proxyOptionsFollowTheirBoxes_data();
    void proxyOptionsFollowTheirBoxes();
    void connectionOptionsReadTheControls();
    void autostartBoxFollowsEntryAndMigratesOldScript();
};

void TestWindowSettings::loadSettingsFromEmptyStoreShowsDefaultsAndWritesNothing()
{
    WindowFixture f;
    MainWindow& w = f.Start();
    // An empty store selects the first domain and leaves the cascading menu and autostart off.
    QCOMPARE(w.NewAddress().DomainIndex(), 0);
    QVERIFY(!w.Options().StartOptions().CascadingMenu());
    QVERIFY(!w.Options().StartOptions().AutostartCheck().isChecked());
    QCOMPARE(w.Account().MainAddress(), QString::fromUtf8(SettingKeyInfoOf(SettingKey::MainAddress).defaultValue));
    QVERIFY(!w.Account().MainAddress().isEmpty());
    QCOMPARE(w.Account().Password(), QString());
    QCOMPARE(w.Options().DefaultPrefix(), QString());
    QCOMPARE(w.Options().DefaultSuffix(), QString());
    QVERIFY(!w.Options().Proxy().ProxyCheck().isChecked());
    // The proxy and login defaults fill their boxes even though the proxy is off.
    QCOMPARE(w.Options().Connection().proxyName, QStringLiteral("MeinProxy"));
    QCOMPARE(w.Options().Proxy().PortBox().text(), QStringLiteral("8080"));
    QVERIFY(!w.Options().Connection().useLogin);
    QCOMPARE(w.Options().Connection().loginName, QStringLiteral("IhrLoginName"));
    QCOMPARE(w.Options().Connection().loginPassword, QStringLiteral("807419"));
    // With the proxy off, its fields are hidden; isHidden is used because the window is never
    // shown.
    for (const QWidget* field : w.Options().Proxy().ProxyFields())
        QVERIFY(field->isHidden());
    // Showing the defaults does not store them, and no message comes up.
    QCOMPARE(f.backend.writes, QStringList());
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestWindowSettings::loadSettingsSelectsStoredDomain_data()
{
    // The stored DefaultDomain text is read as a number rounded half to even, and it is kept only
    // if it names one of the six domains, 0 to 5; otherwise the first domain is chosen. Worked:
    // 2.5 gives 2, 3.5 gives 4, 7 and −1 fall back to 0, and leading blanks are skipped.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("beyond the list") << "7" << 0;
    QTest::newRow("last entry") << "5" << 5;
    QTest::newRow("tie rounds to even") << "2.5" << 2;
    QTest::newRow("3.5 rounds up to even") << "3.5" << 4;
    QTest::newRow("negative") << "-1" << 0;
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("blanks before") << "  3" << 3;
}

void TestWindowSettings::loadSettingsSelectsStoredDomain()
{
    QFETCH(QString, stored);
    QFETCH(int, index);
    WindowFixture f;
    f.Store(SettingKey::DefaultDomain, stored);
    MainWindow& w = f.Start();
    QCOMPARE(w.NewAddress().DomainIndex(), index);
    // The selected text must be the domain list entry at that index, and loading writes nothing,
    // even when it falls back to 0.
    QCOMPARE(w.NewAddress().SelectedDomain(), Domain(index));
    QVERIFY(f.backend.writes.isEmpty());
}

void TestWindowSettings::loadSettingsShowsStoredTexts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char* name, SettingKey key, const QString& value, const char* control,
                        const QString& shown) {
        // The setting key is passed as an int and turned back with SettingKey(key); the control is
        // given by its design name for ControlOf.
        QTest::newRow(name) << int(key) << value << QString::fromLatin1(control) << shown;
    };
    // Worked port rows: text without a leading number shows 0, " 443x" shows its leading 443, and
    // 99999 stays as stored, because the port is only normalised when its box is left.
    row("port without number", SettingKey::ProxyPort, "abc", "ProxyPortTB", "0");
    row("port leading number", SettingKey::ProxyPort, " 443x", "ProxyPortTB", "443");
    row("port out of range kept until left", SettingKey::ProxyPort, "99999", "ProxyPortTB", "99999");
    // An empty stored login password shows empty instead of the default that an empty store shows,
    // and blanks inside or around it are kept.
    row("login password present but empty", SettingKey::ProxyLoginPassword, "", "LoginPasswortTB", "");
    row("login password with blanks", SettingKey::ProxyLoginPassword, " geheim ", "LoginPasswortTB", " geheim ");
    row("account password", SettingKey::AccountPassword, "Pa55wört", "CMPassTB", "Pa55wört");
    row("user", SettingKey::MainAddress, "erika@example.org", "CMUserTB", "erika@example.org");
    row("prefix", SettingKey::DefaultPrefix, "max", "NeuAdrPrefixTB", "max");
    row("suffix", SettingKey::DefaultSuffix, "shop", "NeuAdrSuffixTB", "shop");
    row("proxy name", SettingKey::ProxyName, "proxy.lan", "ProxyNameTB", "proxy.lan");
    row("login name", SettingKey::ProxyLoginName, "anna", "LoginNameTB", "anna");
}

void TestWindowSettings::loadSettingsShowsStoredTexts()
{
    QFETCH(int, key);
    QFETCH(QString, value);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    WindowFixture f;
    f.Store(SettingKey(key), value);
    MainWindow& w = f.Start();
    // ControlOf must give a line edit here, because the row names one.
    QCOMPARE(qobject_cast<QLineEdit*>(ControlOf(w, control))->text(), shown);
    QVERIFY(f.backend.writes.isEmpty());
}

void TestWindowSettings::loadSettingsLoginWithoutProxyIsShownOffButKept()
{
    WindowFixture f;
    f.Store(SettingKey::UseProxy, QStringLiteral("0"));
    f.Store(SettingKey::UseProxyLogin, QStringLiteral("1"));
    f.Store(SettingKey::CascadingMenu, QStringLiteral("1"));
    MainWindow& w = f.Start();
    // A login stored as on while the proxy is off is shown off, whereas the cascading menu comes
    // through as stored.
    QVERIFY(!w.Options().Connection().useLogin);
    QVERIFY(w.Options().StartOptions().CascadingMenu());
    // The stored "1" stays in place and nothing is written, so turning the proxy back on can bring
    // the login back.
    QCOMPARE(f.Stored(SettingKey::UseProxyLogin), QStringLiteral("1"));
    QVERIFY(f.backend.writes.isEmpty());

    WindowFixture g;
    g.Store(SettingKey::UseProxy, QStringLiteral("1"));
    g.Store(SettingKey::UseProxyLogin, QStringLiteral("1"));
    MainWindow& v = g.Start();
    // With both stored on, both boxes are ticked and both groups of fields are shown.
    QVERIFY(v.Options().Proxy().ProxyCheck().isChecked() && v.Options().Connection().useLogin);
    for (const QWidget* field : v.Options().Proxy().ProxyFields() + v.Options().Proxy().LoginFields())
        QVERIFY(!field->isHidden());
}

void TestWindowSettings::loadSettingsReportsOpenProblemOnce()
{
    WindowFixture f;
    OneProblemBackend backend;
    backend.problem = QStringLiteral("Die Einstellungsdatei war unlesbar und wurde beiseitegelegt.");
    // The settings store, password store and menu cache are built on the one-problem backend;
    // every other context part comes from the fixture.
    SettingsStore settings(backend, f.random);
    PasswordStore passwords(settings, f.secrets);
    MenuCache menuCache(settings);
    AppContext context{f.state,  f.dialogs, f.clipboard, f.http,        f.connection, f.desktop,
                       settings, f.random,  f.clock,     f.fileChooser, passwords,    menuCache};
    MainWindow w(context);
    w.InitAddressControls();
    // Filling the address controls does not ask for the problem.
    QVERIFY(f.dialogs.messages.isEmpty());
    // The first load takes the problem and shows it as an information message.
    w.LoadSettings();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.LastText(), QStringLiteral("Die Einstellungsdatei war unlesbar und wurde beiseitegelegt."));
    QCOMPARE(f.dialogs.messages.first().icon, MsgIcon::Information);
    // A second load finds nothing left to report.
    w.LoadSettings();
    QCOMPARE(f.dialogs.messages.size(), 1);
}

void TestWindowSettings::initAddressControlsFillsDomainsAndInfo()
{
    WindowFixture f;
    // The window is built directly instead of through Start, so no settings are loaded and only
    // InitAddressControls runs.
    f.form = std::make_unique<MainWindow>(f.ctx);
    MainWindow& w = *f.form;
    w.InitAddressControls();
    w.InitAddressControls(); // a second run does not add the domains twice
    // Exactly six domains, in the order of the service list, and the first one is selected.
    QCOMPARE(w.NewAddress().Domains().size(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w.NewAddress().Domains().at(i), Domain(i));
    QCOMPARE(w.NewAddress().SelectedDomain(), Domain(0));
    const QString info = w.Account().InfoText();
    // The info text is checked at its start, at a passage in the middle with CR LF line breaks,
    // and at its end; filling it writes nothing.
    QVERIFY(info.startsWith(QStringLiteral("INFO: Ihre Haupt-Email-Adresse ist die Adresse, wohin")));
    QVERIFY(info.contains(QStringLiteral("Das ist z.B. max.mustermann@web.de oder erika.musterfrau@gmx.de usw.\r\n"
                                         "\r\nÜberprüfen Sie Ihre Adresse genau")));
    QVERIFY(info.endsWith(QStringLiteral("Ihrer aktiven Tarnpost-Adressen empfangen!")));
    QVERIFY(f.backend.writes.isEmpty());
}

// The program's window builds a page when it is first needed, after the window is ready: the page shows what
// it would have shown from the start, nothing is stored meanwhile, and until then the request code reads the
// account values from the store.
void TestWindowSettings::pagesBuiltWhenNeededShowTheStoreAndWriteNothing()
{
    WindowFixture f;
    f.Store(SettingKey::MainAddress, QStringLiteral("anna@example.org"));
    f.Store(SettingKey::AccountPassword, QStringLiteral("geheim"));
    f.Store(SettingKey::DefaultDomain, QStringLiteral("3"));
    // WindowReady is set only after Start, as the program does once its window is up.
    MainWindow& w = f.Start(MainWindow::PageBuilding::WhenNeeded);
    f.state.WindowReady = true;
    for (const Tab tab : {Tab::NewAddress, Tab::ChangeExpiry, Tab::Delete, Tab::Account, Tab::Options, Tab::Info})
        QVERIFY(!w.BuiltPage(tab));
    QVERIFY(w.BuiltPage(Tab::Start));
    // Without an account page the main address comes straight from the settings, while the stored
    // password reads empty because the password store has not been loaded yet.
    QCOMPARE(AccountPage::StoredMainAddress(f.settings), QStringLiteral("anna@example.org"));
    QCOMPARE(AccountPage::StoredPassword(f.passwords), QString());
    // Built after the first frame, the options page starts reading the passwords.
    QVERIFY(!f.passwords.IsLoaded());
    // Calling the accessor alone builds the options page; after that the stored password reads as
    // saved.
    w.Options();
    QVERIFY(f.passwords.IsLoaded());
    QCOMPARE(AccountPage::StoredPassword(f.passwords), QStringLiteral("geheim"));
    // Building the options page builds no other page.
    QVERIFY(!w.BuiltPage(Tab::Account) && !w.BuiltPage(Tab::ChangeExpiry) && !w.BuiltPage(Tab::Delete));

    QSignalSpy built(&w, &MainWindow::PageBuilt);
    // Showing a page that has not been built builds it exactly once and places it in the start
    // panel's rectangle.
    w.ShowPagePanel(Tab::NewAddress);
    QCOMPARE(built.size(), 1);
    QVERIFY(!w.NewAddress().isHidden() && w.Start().isHidden());
    QCOMPARE(w.NewAddress().geometry(), w.Start().geometry());
    QCOMPARE(w.NewAddress().Domains().size(), 6);
    // The new page shows domain 3 from the store, just as a page built at start would.
    QCOMPARE(w.NewAddress().SelectedDomain(), Domain(3));
    // Calling Account() builds the account page, which is the second PageBuilt, but leaves it
    // hidden, since it was only asked for and not shown.
    QCOMPARE(w.Account().MainAddress(), QStringLiteral("anna@example.org"));
    QCOMPARE(w.Account().Password(), QStringLiteral("geheim"));
    QVERIFY(w.Account().InfoText().startsWith(QStringLiteral("INFO: Ihre Haupt-Email-Adresse")));
    QVERIFY(w.Account().isHidden());
    QCOMPARE(built.size(), 2);
    // Nothing was written, even though WindowReady was already true while the pages were built and
    // filled.
    QCOMPARE(f.backend.writes, QStringList());

    // Built and ready, the page stores the user's edits as ever.
    w.Account().SetMainAddress(QStringLiteral("berta@example.org"));
    QCOMPARE(f.Stored(SettingKey::MainAddress), QStringLiteral("berta@example.org"));
}

// One edit of a control, before and after the window is ready. storedAt: "change" stores while typing,
// "leave" stores when the box is left.
void TestWindowSettings::handlersStoreOnlyWhenReady_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("storedOnChange");
    const auto row = [](const char* name, const char* control, const QString& input, SettingKey key,
                        const QString& expected, bool onChange) {
        QTest::newRow(name) << QString::fromLatin1(control) << input << int(key) << expected << onChange;
    };
    // Worked trims: only blanks are removed at either end, so "a b " stores "a b" and "\tx " keeps
    // its tab, while the login password is stored exactly as typed. The check boxes and the domain
    // list store at once and count as storing on change.
    row("user trimmed", "CMUserTB", "a b ", SettingKey::MainAddress, "a b", true);
    row("account password trimmed", "CMPassTB", " pw 1 ", SettingKey::AccountPassword, "pw 1", true);
    row("domain index", "HostList", "3", SettingKey::DefaultDomain, "3", true);
    row("cascading menu on", "PUMModeChk", "", SettingKey::CascadingMenu, "1", true);
    row("picker instead of the menu on", "PickerChk", "", SettingKey::AddressPicker, "1", true);
    row("prefix trimmed", "NeuAdrPrefixTB", "  max ", SettingKey::DefaultPrefix, "max", false);
    row("suffix trimmed", "NeuAdrSuffixTB", "shop ", SettingKey::DefaultSuffix, "shop", false);
    row("proxy name trimmed", "ProxyNameTB", " proxy.lan ", SettingKey::ProxyName, "proxy.lan", false);
    row("login name trimmed", "LoginNameTB", " anna ", SettingKey::ProxyLoginName, "anna", false);
    row("login password as typed", "LoginPasswortTB", " geh eim ", SettingKey::ProxyLoginPassword, " geh eim ", false);
    row("tabs are not blanks", "NeuAdrPrefixTB", "\tx ", SettingKey::DefaultPrefix, "\tx", false);
}

void TestWindowSettings::handlersStoreOnlyWhenReady()
{
    QFETCH(QString, control);
    QFETCH(QString, input);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QFETCH(bool, storedOnChange);
    const SettingKey settingKey = SettingKey(key);

    // Each pass uses a fresh fixture: the first before the window is ready, the second after.
    for (bool ready : {false, true}) {
        WindowFixture f;
        // The proxy and login are stored as on, so that their boxes are in use.
        f.Store(SettingKey::UseProxy, QStringLiteral("1"));
        f.Store(SettingKey::UseProxyLogin, QStringLiteral("1"));
        MainWindow& w = f.Start();
        f.state.WindowReady = ready;
        QWidget* widget = ControlOf(w, control);
        QVERIFY(widget);
        if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            box->setText(input);
            // Straight after typing, the key may exist only when the window is ready and the box
            // stores on change; boxes that store on leaving are written by the Leave that follows.
            QCOMPARE(f.backend.values.contains(SettingKeyName(settingKey)), ready && storedOnChange);
            Leave(box);
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            // The domain list takes the row's input as its index, and a click ticks a check box
            // from its default off, which stores "1".
            list->setCurrentIndex(input.toInt());
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            check->click();
        }
        if (!ready) {
            // Before the window is ready nothing may be written at all, and the written keys are
            // printed on failure.
            QVERIFY2(f.backend.writes.isEmpty(), qPrintable(f.backend.writes.join(u',')));
            continue;
        }
        // The last key written must be the one for this control.
        QCOMPARE(f.backend.writes.last(), SettingKeyName(settingKey));
        const QString stored = f.Stored(settingKey);
        // A scrambled key is stored in a form that differs from the plain text but unscrambles to
        // it.
        if (SettingKeyInfoOf(settingKey).scrambled) {
            QVERIFY(stored != expected);
            QCOMPARE(UnscrambleText(stored), expected);
        } else {
            QCOMPARE(stored, expected);
        }
    }
}

void TestWindowSettings::passwordIsScrambledAnewOnEveryKeystroke()
{
    WindowFixture f;
    MainWindow& w = f.Start();
    f.state.WindowReady = true;
    QStringList stored;
    // The third text ends in a blank, which is trimmed away, and the fourth repeats the second.
    for (const QString& text :
         {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("ab "), QStringLiteral("ab")}) {
        w.Account().SetPassword(text);
        stored.append(f.Stored(SettingKey::AccountPassword));
    }
    // There is one write for each call, even when the trimmed password is the same as before.
    QCOMPARE(f.backend.writes.count(SettingKeyName(SettingKey::AccountPassword)), 4);
    QCOMPARE(UnscrambleText(stored.at(2)), QStringLiteral("ab"));
    // The same password, written twice, is stored in two different forms.
    QVERIFY(stored.at(1) != stored.at(3));
    QCOMPARE(UnscrambleText(stored.at(3)), QStringLiteral("ab"));
}

void TestWindowSettings::portBoxFiltersKeys_data()
{
    // Each row presses one key on a box holding "80", with the cursor at the end, and gives the
    // resulting text and whether a beep is expected.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("beeps");
    const auto row = [](const char* name, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text, bool beep) {
        QTest::newRow(name) << int(key) << int(mods) << text << beep;
    };
    // Worked: a digit is appended ("805") and Backspace leaves "8". Any other character, Enter,
    // and the clipboard and select-all shortcuts beep and change nothing; cursor keys and Delete
    // are not characters, so they pass without a beep, and Delete at the end removes nothing.
    row("digit", Qt::Key_5, Qt::NoModifier, "805", false);
    row("keypad digit", Qt::Key_7, Qt::KeypadModifier, "807", false);
    row("backspace", Qt::Key_Backspace, Qt::NoModifier, "8", false);
    row("letter", Qt::Key_A, Qt::NoModifier, "80", true);
    row("blank", Qt::Key_Space, Qt::NoModifier, "80", true);
    row("minus", Qt::Key_Minus, Qt::NoModifier, "80", true);
    row("enter", Qt::Key_Return, Qt::NoModifier, "80", true);
    row("paste", Qt::Key_V, Qt::ControlModifier, "80", true);
    row("cut", Qt::Key_X, Qt::ControlModifier, "80", true);
    row("copy", Qt::Key_C, Qt::ControlModifier, "80", true);
    row("select all", Qt::Key_A, Qt::ControlModifier, "80", true);
    row("paste with shift+insert", Qt::Key_Insert, Qt::ShiftModifier, "80", true);
    row("cursor left is no character", Qt::Key_Left, Qt::NoModifier, "80", false);
    row("delete is no character", Qt::Key_Delete, Qt::NoModifier, "80", false);
}

void TestWindowSettings::portBoxFiltersKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, beeps);
    // The filter works from the start, before the window is ready.
    WindowFixture f;
    MainWindow& w = f.Start();
    // The window is not ready here, so the key filter alone is tested.
    w.Options().Proxy().PortBox().setText(QStringLiteral("80"));
    // The clipboard holds digits, so the paste rows show that the shortcut itself is refused,
    // whatever the clipboard holds.
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    QTest::keyClick(&w.Options().Proxy().PortBox(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.Options().Proxy().PortBox().text(), text);
    // Beeps are counted by the fake dialogs.
    QCOMPARE(f.dialogs.beeps, beeps ? 1 : 0);
}

void TestWindowSettings::portBoxIsNormalisedWhenLeft_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalised");
    // The port kept is the leading number, rounded half to even, when it lies between 1 and 32767;
    // anything else, empty text included, becomes 8080. Worked: "  80abc" gives 80, "007" gives 7,
    // "2.5" gives 2, and 32768 or a number beyond 32 bits gives 8080.
    QTest::newRow("zero") << "0"
                          << "8080";
    QTest::newRow("too large") << "99999"
                               << "8080";
    QTest::newRow("in range") << "443"
                              << "443";
    QTest::newRow("leading zeros") << "007"
                                   << "7";
    QTest::newRow("blanks and letters") << "  80abc"
                                        << "80";
    QTest::newRow("empty") << ""
                           << "8080";
    QTest::newRow("lowest") << "1"
                            << "1";
    QTest::newRow("highest") << "32767"
                             << "32767";
    QTest::newRow("one above") << "32768"
                               << "8080";
    QTest::newRow("tie to even") << "2.5"
                                 << "2";
    QTest::newRow("negative") << "-5"
                              << "8080";
    QTest::newRow("beyond 32 bits") << "12345678901"
                                    << "8080";
}

void TestWindowSettings::portBoxIsNormalisedWhenLeft()
{
    QFETCH(QString, typed);
    QFETCH(QString, normalised);
    WindowFixture f;
    // The proxy is stored as on, so the port box is in use.
    f.Store(SettingKey::UseProxy, QStringLiteral("1"));
    MainWindow& w = f.Start();

    w.Options().Proxy().PortBox().setText(typed);
    Leave(&w.Options().Proxy().PortBox());
    QCOMPARE(w.Options().Proxy().PortBox().text(), typed); // before the window is ready nothing happens
    QVERIFY(f.backend.writes.isEmpty());

    f.state.WindowReady = true;
    w.Options().Proxy().PortBox().setText(typed);
    QVERIFY(f.backend.writes.isEmpty()); // typing stores nothing
    // After the window is ready, leaving the box rewrites it and stores the same normalised text.
    Leave(&w.Options().Proxy().PortBox());
    QCOMPARE(w.Options().Proxy().PortBox().text(), normalised);
    QCOMPARE(f.Stored(SettingKey::ProxyPort), normalised);

    // Leaving for a context menu is no leaving.
    w.Options().Proxy().PortBox().setText(QStringLiteral("0"));
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&w.Options().Proxy().PortBox(), &popup);
    // "0" would otherwise become 8080, so the unchanged text shows that a focus-out toward a popup
    // is ignored.
    QCOMPARE(w.Options().Proxy().PortBox().text(), QStringLiteral("0"));
}

void TestWindowSettings::proxyOptionsFollowTheirBoxes_data()
{
    // Each row gives the starting proxy and login states, the box clicked, which fields are then
    // shown, the stored values, and how many restarts are asked for.
    QTest::addColumn<bool>("proxyBefore");
    QTest::addColumn<bool>("loginBefore");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("proxyFieldsShown");
    QTest::addColumn<bool>("loginFieldsShown");
    QTest::addColumn<QString>("useProxy"); // stored afterwards, "-" not written
    QTest::addColumn<QString>("useLogin");
    QTest::addColumn<int>("restarts");
    // Worked: turning the proxy off also turns the login off, stores "0" for both and asks once
    // for a restart; a login click stores only its own key and needs no restart.
    QTest::newRow("proxy off clears login") << true << true << "ProxyChk" << false << false << "0"
                                            << "0" << 1;
    QTest::newRow("proxy on") << false << false << "ProxyChk" << true << false << "1"
                              << "-" << 1;
    QTest::newRow("login on") << true << false << "LoginChk" << true << true << "-"
                              << "1" << 0;
    QTest::newRow("login off") << true << true << "LoginChk" << true << false << "-"
                               << "0" << 0;
}

void TestWindowSettings::proxyOptionsFollowTheirBoxes()
{
    QFETCH(bool, proxyBefore);
    QFETCH(bool, loginBefore);
    QFETCH(QString, clicked);
    QFETCH(bool, proxyFieldsShown);
    QFETCH(bool, loginFieldsShown);
    QFETCH(QString, useProxy);
    QFETCH(QString, useLogin);
    QFETCH(int, restarts);

    WindowFixture f;
    // The starting states go straight into the backend's values before Start loads them.
    f.backend.values.insert(SettingKeyName(SettingKey::UseProxy), proxyBefore ? "1" : "0");
    f.backend.values.insert(SettingKeyName(SettingKey::UseProxyLogin), loginBefore ? "1" : "0");
    MainWindow& w = f.Start();
    f.state.WindowReady = true;
    // The spy exists only after Start, so loading is not counted as a restart.
    QSignalSpy restart(&w.Options(), &OptionsPage::ProxyOptionChanged);
    // Clearing the values after loading leaves only what the click writes, so a key that is not
    // written reads as "-".
    f.backend.values.clear();

    qobject_cast<QCheckBox*>(ControlOf(w, clicked))->click();

    for (const QWidget* field : w.Options().Proxy().ProxyFields())
        QCOMPARE(!field->isHidden(), proxyFieldsShown);
    for (const QWidget* field : w.Options().Proxy().LoginFields())
        QCOMPARE(!field->isHidden(), loginFieldsShown);
    // Connection().useLogin follows whether the login fields are shown.
    QCOMPARE(w.Options().Connection().useLogin, loginFieldsShown);
    QCOMPARE(f.backend.values.value(SettingKeyName(SettingKey::UseProxy), QStringLiteral("-")), useProxy);
    QCOMPARE(f.backend.values.value(SettingKeyName(SettingKey::UseProxyLogin), QStringLiteral("-")), useLogin);
    QCOMPARE(restart.count(), restarts);
    // The proxy option is stored before the restart is asked for.
    if (restarts)
        QCOMPARE(f.backend.writes.first(), SettingKeyName(SettingKey::UseProxy));
}

void TestWindowSettings::connectionOptionsReadTheControls()
{
    WindowFixture f;
    f.Store(SettingKey::UseProxy, QStringLiteral("1"));
    f.Store(SettingKey::UseProxyLogin, QStringLiteral("1"));
    f.Store(SettingKey::ProxyName, QStringLiteral("proxy.lan"));
    f.Store(SettingKey::ProxyPort, QStringLiteral("3128"));
    f.Store(SettingKey::ProxyLoginName, QStringLiteral("anna"));
    // The leading blank of the login password must come through in the connection options.
    f.Store(SettingKey::ProxyLoginPassword, QStringLiteral(" s3cret"));
    MainWindow& w = f.Start();
    // The options are read from the controls into a value, so this copy does not follow later
    // edits.
    ConnectionOptions o = w.Options().Connection();
    QVERIFY(o.useProxy && o.useLogin);
    QCOMPARE(o.proxyName, QStringLiteral("proxy.lan"));
    QCOMPARE(o.proxyPort, QStringLiteral("3128"));
    QCOMPARE(o.loginName, QStringLiteral("anna"));
    QCOMPARE(o.loginPassword, QStringLiteral(" s3cret"));
    w.Options().Proxy().SetName(QStringLiteral("other")); // the controls are the truth, stored or not
    QCOMPARE(w.Options().Connection().proxyName, QStringLiteral("other"));
}

void TestWindowSettings::autostartBoxFollowsEntryAndMigratesOldScript()
{
    QTemporaryDir home;
    // The home directory comes from a temporary folder and the program path contains a blank; the
    // files themselves live in the fake file system.
    const AutostartPlaces places = AutostartPlaces::ForUser(home.path(), QStringLiteral("/opt/tarn post/tarnpost"));
    FakeFileSystem files;
    QVERIFY(files.MakeFolder(places.legacyFolder));
    QVERIFY(files.WriteTextFile(places.LegacyScriptPath(), QStringLiteral("#!/bin/sh\n")));

    // First start: the old logon script goes, the box shows on and the desktop entry is written.
    {
        WindowFixture f;
        f.form = std::make_unique<MainWindow>(f.ctx);
        f.form->InitAddressControls();
        // The autostart places and files are set before LoadSettings, so the load reads and
        // migrates them.
        f.form->Options().SetAutostart(files, places);
        f.form->LoadSettings();
        QVERIFY(f.form->Options().StartOptions().AutostartCheck().isChecked());
        QVERIFY(!files.IsOrdinaryFile(places.LegacyScriptPath()));
        // The new desktop entry carries the /AUTOSTART argument.
        QVERIFY(files.ReadTextFile(places.EntryPath()).value_or(QString()).contains(QStringLiteral("/AUTOSTART")));
        QVERIFY(f.backend.writes.isEmpty()); // the option has no settings key
    }
    // Second start: the box comes from the entry; a click removes it, the next click writes it again.
    WindowFixture f;
    f.form = std::make_unique<MainWindow>(f.ctx);
    f.form->InitAddressControls();
    f.form->Options().SetAutostart(files, places);
    f.form->LoadSettings();
    QVERIFY(f.form->Options().StartOptions().AutostartCheck().isChecked());
    // The window is made ready before the clicks, so the box acts on the entry.
    f.state.WindowReady = true;
    f.form->Options().StartOptions().AutostartCheck().click();
    // The first click removes the entry, and the second writes it again.
    QVERIFY(!files.IsOrdinaryFile(places.EntryPath()));
    f.form->Options().StartOptions().AutostartCheck().click();
    QVERIFY(files.IsOrdinaryFile(places.EntryPath()));
}

QTEST_MAIN(TestWindowSettings)
#include "test_windowsettings.moc"
