// The tray icon: which event does what, the right press on shown, hidden and minimised windows, the icon in
// and out of the notification area, and the Qt host's translation of Qt's activation reasons.
#include "addresses/menucache.h"
#include "fakes.h"
#include "faketrayhost.h"
#include "platform/gui/qttrayhost.h"
#include "settings/settingsstore.h"
#include "tray/addressmenuwidget.h"
#include "tray/addresspicker.h"
#include "tray/trayicon.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

// The test data columns and QFETCH can only carry types known to Qt's meta-type system, so each
// enum used as a column is declared here.
Q_DECLARE_METATYPE(TrayEvent)
Q_DECLARE_METATYPE(TrayAction)
Q_DECLARE_METATYPE(AddressChoice)

namespace {

// The blanks at both ends are kept on purpose: the tests compare the host's tooltip and Tooltip()
// with this exact text, so it must pass through unchanged.
const QString Tooltip = QStringLiteral(" Tarnpost: Klick links für Menü, rechts für Dialog ... ");

// StateOfWindow reports Minimized only for a window that is still visible; a hidden window counts
// as Hidden whatever its minimised flag.
enum class WindowState
{
    Shown,
    Hidden,
    Minimized,
};

// A tray icon wired as the program wires it, over doubles: host, settings with a cached list, clipboard.
struct TrayFixture
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    // The settings sit over an in-memory backend, so each fixture starts with empty settings and
    // writes nothing that outlives the test.
    SettingsStore settings{backend, random};
    FakeClipboard clipboard;
    FakeTrayHost host;
    // Members are built in declaration order, so the cache exists before the menu and the picker
    // that take it by reference.
    MenuCache cache{settings};
    AddressMenuWidget menu{settings, cache, clipboard};
    AddressPicker picker{settings, cache, clipboard};
    QWidget window;
    // Members are destroyed in reverse order, so the tray goes first, while the host, menu, picker
    // and window it was given still exist.
    TrayIcon tray;
    // Counts calls of the showMainWindow hook, so a test can check that the window comes up
    // through the controller and not by another route.
    int showMainWindowCalls = 0;
    // The addressChoice hook reads this at each call, so a test can switch between menu and picker
    // in the middle of a run.
    AddressChoice choice = AddressChoice::Menu;

    TrayFixture()
    {
        // menuOverTheWindow relies on this list, expecting the first item to put "gamma" on the
        // clipboard.
        settings.SavePlainSetting(SettingKey::MenuCache, QStringLiteral("beta alpha Gamma"));
        window.resize(200, 100);
        // The host is set before AddTrayIcon, so the icon is shown exactly once at construction,
        // which iconForTheWholeRun counts as shows == 1.
        tray.SetHost(&host);
        tray.SetAddressMenu(&menu);
        tray.SetAddressPicker(&picker);
        tray.addressChoice = [this] { return choice; };
        tray.showMainWindow = [this] {
            ++showMainWindowCalls;
            window.showNormal();
        };
        tray.AttachMainWindow(&window);
        tray.AddTrayIcon(QIcon(), Tooltip);
    }
    // The flat menu may not exist yet, hence the null check; a menu left popped up by a test is
    // hidden before the fixture goes.
    ~TrayFixture()
    {
        if (QMenu* shown = menu.Menu(AddressMenuMode::Flat))
            shown->hide();
    }

    void SetWindow(WindowState state)
    {
        if (state == WindowState::Shown)
            window.showNormal();
        else if (state == WindowState::Minimized)
            window.showMinimized();
        else
            window.hide();
    }
    // Visibility is checked first because a minimised window still counts as visible in Qt.
    WindowState StateOfWindow() const
    {
        if (!window.isVisible())
            return WindowState::Hidden;
        return window.isMinimized() ? WindowState::Minimized : WindowState::Shown;
    }
    bool MenuShown() const
    {
        const QMenu* flat = menu.Menu(AddressMenuMode::Flat);
        return flat && flat->isVisible();
    }
};

} // namespace

Q_DECLARE_METATYPE(WindowState)

class TestTrayIcon : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs the private slots in this order, and each _data slot fills the rows of the slot
    // of the same name.
    void eventTable_data();
    void eventTable();
    void eventsOnTheIcon_data();
    void eventsOnTheIcon();
    void openShowsTheWindow();
    void iconForTheWholeRun();
    void withoutHostNoIconIsShown();
    void areaGoesAwayAndComesBack();
    void menuOverTheWindow();
    void addressChoiceRule_data();
    void addressChoiceRule();
    void pickerInsteadOfMenu();
    void pickerMadeAtItsFirstUse();
    void qtActivationReasons_data();
    void qtActivationReasons();
    void qtHostWithoutNotificationArea();
};

// Only the left press pops up the menu; the right and middle presses toggle the main window;
// releases, double clicks and anything else do nothing.
void TestTrayIcon::eventTable_data()
{
    QTest::addColumn<TrayEvent>("event");
    QTest::addColumn<TrayAction>("action");
    QTest::newRow("left press") << TrayEvent::LeftPress << TrayAction::PopUpMenu;
    QTest::newRow("right press") << TrayEvent::RightPress << TrayAction::ToggleMainWindow;
    QTest::newRow("left release") << TrayEvent::LeftRelease << TrayAction::None;
    QTest::newRow("right release") << TrayEvent::RightRelease << TrayAction::None;
    QTest::newRow("left double click") << TrayEvent::LeftDoubleClick << TrayAction::None;
    QTest::newRow("right double click") << TrayEvent::RightDoubleClick << TrayAction::None;
    QTest::newRow("middle press: as the right one") << TrayEvent::MiddlePress << TrayAction::ToggleMainWindow;
    QTest::newRow("movement and the rest") << TrayEvent::Other << TrayAction::None;
}

void TestTrayIcon::eventTable()
{
    QFETCH(TrayEvent, event);
    QFETCH(TrayAction, action);
    QCOMPARE(TrayActionFor(event), action);
}

void TestTrayIcon::eventsOnTheIcon_data()
{
    QTest::addColumn<WindowState>("before");
    // iconShown becomes host.available, meaning whether the notification area is really there.
    QTest::addColumn<bool>("iconShown");
    QTest::addColumn<TrayEvent>("event");
    QTest::addColumn<WindowState>("after");
    QTest::addColumn<bool>("menu");

    using W = WindowState;
    // A left press shows the menu at the press point and leaves the window as it was.
    QTest::newRow("left press, window hidden") << W::Hidden << true << TrayEvent::LeftPress << W::Hidden << true;
    QTest::newRow("left press, window shown") << W::Shown << true << TrayEvent::LeftPress << W::Shown << true;
    QTest::newRow("right press hides a shown window")
        << W::Shown << true << TrayEvent::RightPress << W::Hidden << false;
    QTest::newRow("right press shows a hidden window")
        << W::Hidden << true << TrayEvent::RightPress << W::Shown << false;
    QTest::newRow("middle press shows a hidden window")
        << W::Hidden << true << TrayEvent::MiddlePress << W::Shown << false;
    QTest::newRow("right press brings a minimised window back")
        << W::Minimized << true << TrayEvent::RightPress << W::Shown << false;
    // Not really in a notification area: hidden, the window could not come back.
    QTest::newRow("right press, no icon: minimised, not hidden")
        << W::Shown << false << TrayEvent::RightPress << W::Minimized << false;
    // Adds ten rows, five events times two window states; the row names give the event as its int
    // value.
    for (const TrayEvent event : {TrayEvent::LeftRelease, TrayEvent::RightRelease, TrayEvent::LeftDoubleClick,
                                  TrayEvent::RightDoubleClick, TrayEvent::Other}) {
        for (const W state : {W::Shown, W::Hidden}) {
            QTest::addRow("event %d, window %s: nothing", int(event), state == W::Shown ? "shown" : "hidden")
                << state << true << event << state << false;
        }
    }
}

void TestTrayIcon::eventsOnTheIcon()
{
    QFETCH(WindowState, before);
    QFETCH(bool, iconShown);
    QFETCH(TrayEvent, event);
    QFETCH(WindowState, after);
    QFETCH(bool, menu);
    TrayFixture f;
    f.host.available = iconShown;
    f.SetWindow(before);
    f.host.Press(event, QPoint(33, 44));
    // Only a change into Shown may call showMainWindow once: for example, Minimized to Shown
    // counts 1, while Shown to Hidden counts 0.
    QCOMPARE(f.StateOfWindow(), after);
    QCOMPARE(f.MenuShown(), menu);
    if (menu)
        QCOMPARE(f.menu.Menu(AddressMenuMode::Flat)->pos(), QPoint(33, 44));
    // The window is shown through the controller's ShowMainWindow only.
    QCOMPARE(f.showMainWindowCalls, before != WindowState::Shown && after == WindowState::Shown ? 1 : 0);
    // No press copies anything by itself.
    QCOMPARE(f.clipboard.clears, 0);
}

void TestTrayIcon::openShowsTheWindow()
{
    TrayFixture f;
    // The left press builds and shows the flat menu, so Menu(Flat) is not null afterwards.
    f.host.Press(TrayEvent::LeftPress);
    QMenu* menu = f.menu.Menu(AddressMenuMode::Flat);
    QCOMPARE(menu->defaultAction()->text(), QStringLiteral("&Öffnen"));
    menu->defaultAction()->trigger();
    QCOMPARE(f.showMainWindowCalls, 1);
    QCOMPARE(f.StateOfWindow(), WindowState::Shown);
}

void TestTrayIcon::iconForTheWholeRun()
{
    TrayFixture f;
    // The one show comes from AddTrayIcon in the fixture's constructor.
    QCOMPARE(f.host.shows, 1);
    QCOMPARE(f.host.tooltip, Tooltip);
    QCOMPARE(f.tray.Tooltip(), Tooltip);
    QVERIFY(f.tray.IsShown());
    // Showing and hiding the window leaves the icon alone.
    f.host.Press(TrayEvent::RightPress);
    f.host.Press(TrayEvent::RightPress);
    QCOMPARE(f.host.shows, 1);
    QCOMPARE(f.host.hides, 0);
    // RemoveTrayIcon hides the icon once; DetachMainWindow unhooks the window, so HookedWindow
    // then returns nothing.
    f.tray.RemoveTrayIcon();
    f.tray.DetachMainWindow();
    QCOMPARE(f.host.hides, 1);
    QVERIFY(!f.tray.IsShown());
    QVERIFY(!f.tray.HookedWindow());
    // Unhooked, a right press has no window to act on.
    f.host.visible = true;
    f.SetWindow(WindowState::Shown);
    f.host.Press(TrayEvent::RightPress);
    QCOMPARE(f.StateOfWindow(), WindowState::Shown);
}

void TestTrayIcon::withoutHostNoIconIsShown()
{
    TrayIcon tray;
    QWidget window;
    tray.AttachMainWindow(&window);
    // Without a host the icon cannot be shown, but the tooltip is kept for a host set later.
    tray.AddTrayIcon(QIcon(), Tooltip);
    QVERIFY(!tray.IsShown());
    QCOMPARE(tray.Tooltip(), Tooltip);
    // A host set later gets the icon at once.
    FakeTrayHost host;
    tray.SetHost(&host);
    QCOMPARE(host.shows, 1);
    QCOMPARE(host.tooltip, Tooltip);
    QVERIFY(tray.IsShown());
    // Taking the host away clears the event callback the tray had put on it, so the old host no
    // longer reaches the tray.
    tray.SetHost(nullptr);
    QVERIFY(!host.onEvent);
    QVERIFY(!tray.IsShown());
}

void TestTrayIcon::areaGoesAwayAndComesBack()
{
    TrayFixture f;
    f.SetWindow(WindowState::Hidden);
    // The area goes away while the window is hidden, and the window is expected back minimised.
    f.host.SetAvailable(false);
    QVERIFY(!f.tray.IsShown());
    // The window was hidden behind the icon: it comes back minimised, so the program stays reachable.
    QCOMPARE(f.StateOfWindow(), WindowState::Minimized);
    f.host.SetAvailable(true);
    // Two shows: one from the constructor and one now that the area is back.
    QCOMPARE(f.host.shows, 2);
    QCOMPARE(f.host.tooltip, Tooltip);
    QVERIFY(f.tray.IsShown());
    // A shown window is left as it is.
    f.SetWindow(WindowState::Shown);
    f.host.SetAvailable(false);
    QCOMPARE(f.StateOfWindow(), WindowState::Shown);
    // After the icon was removed at the end, nothing is put back.
    f.host.SetAvailable(true);
    // The count of three is the constructor, the return at 483 and the return just before this
    // removal; after removal, the loss and return of the area add none.
    f.tray.RemoveTrayIcon();
    f.host.visible = true; // as if the area reported late
    f.host.SetAvailable(false);
    f.host.SetAvailable(true);
    QCOMPARE(f.host.shows, 3);
}

void TestTrayIcon::menuOverTheWindow()
{
    TrayFixture f;
    // With no notification area, the shortcut path is the only way to reach the menu.
    f.host.available = false;
    f.SetWindow(WindowState::Shown);
    f.window.move(100, 50);
    f.tray.ShowAddressMenuOverWindow();
    QVERIFY(f.MenuShown());
    // The menu opens at the window's centre, given in screen coordinates.
    QCOMPARE(f.menu.Menu(AddressMenuMode::Flat)->pos(), f.window.mapToGlobal(f.window.rect().center()));
    QAction* first = f.menu.Menu(AddressMenuMode::Flat)->actions().first();
    first->trigger();
    QCOMPARE(f.clipboard.content, QStringLiteral("gamma"));
}

// Under xcb the stored flag decides, and "1 " still counts as on; wayland and wayland-egl always
// use the picker; offscreen always uses the menu.
void TestTrayIcon::addressChoiceRule_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<AddressChoice>("choice");
    using C = AddressChoice;
    QTest::newRow("X11, option absent: menu") << "xcb"
                                              << "" << C::Menu;
    QTest::newRow("X11, option off: menu") << "xcb"
                                           << "0" << C::Menu;
    QTest::newRow("X11, option on: picker") << "xcb"
                                            << "1" << C::Picker;
    QTest::newRow("X11, option as a number with text") << "xcb"
                                                       << "1 " << C::Picker;
    QTest::newRow("Wayland, option off: picker") << "wayland"
                                                 << "0" << C::Picker;
    QTest::newRow("Wayland over EGL: picker") << "wayland-egl"
                                              << "" << C::Picker;
    QTest::newRow("no desktop: menu") << "offscreen"
                                      << "0" << C::Menu;
}

void TestTrayIcon::addressChoiceRule()
{
    QFETCH(QString, platform);
    QFETCH(QString, stored);
    QFETCH(AddressChoice, choice);
    // The option as the program reads it from the settings file ("" is a file without it).
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings(backend, random);
    // Nothing is saved for the empty row, so that row tests a settings file without the key.
    if (!stored.isEmpty())
        settings.SaveSettingValue(SettingKey::AddressPicker, stored);
    QCOMPARE(AddressChoiceFor(platform, settings.Flag(SettingKey::AddressPicker)), choice);
}

// The program's picker is made when it is first to be shown, once, and then works as one set from the start.
void TestTrayIcon::pickerMadeAtItsFirstUse()
{
    TrayFixture f;
    int made = 0;
    f.tray.SetAddressPickerMaker([&f, &made] {
        ++made;
        return &f.picker;
    });
    f.SetWindow(WindowState::Hidden);
    // While the choice is Menu, a left press must not call the maker.
    f.host.Press(TrayEvent::LeftPress);
    QVERIFY(f.MenuShown());
    f.menu.Menu(AddressMenuMode::Flat)->hide();
    f.choice = AddressChoice::Picker;
    // Asking for the current choice does not make the picker either; made stays 0.
    QCOMPARE(f.tray.CurrentAddressChoice(), AddressChoice::Picker);
    QCOMPARE(made, 0);
    // The first left press with the picker chosen makes it, and later showings reuse it, so made
    // stays 1.
    f.host.Press(TrayEvent::LeftPress);
    QCOMPARE(made, 1);
    QVERIFY(f.picker.isVisible());
    f.picker.hide();
    f.tray.ShowAddressPicker();
    QVERIFY(f.picker.isVisible());
    QCOMPARE(made, 1);
    f.picker.OpenButton()->click();
    QCOMPARE(f.showMainWindowCalls, 1);
}

void TestTrayIcon::pickerInsteadOfMenu()
{
    TrayFixture f;
    f.choice = AddressChoice::Picker;
    f.SetWindow(WindowState::Hidden);
    // The left press and the window's shortcut both open the picker, never the menu.
    f.host.Press(TrayEvent::LeftPress);
    QVERIFY(f.picker.isVisible());
    QVERIFY(!f.MenuShown());
    // Opening the picker leaves the hidden main window hidden.
    QCOMPARE(f.StateOfWindow(), WindowState::Hidden);
    f.picker.hide();
    f.tray.ShowAddressMenuOverWindow();
    QVERIFY(f.picker.isVisible());
    QVERIFY(!f.MenuShown());
    // Its "Öffnen" goes through the controller's ShowMainWindow.
    f.picker.OpenButton()->click();
    QCOMPARE(f.showMainWindowCalls, 1);
    QCOMPARE(f.StateOfWindow(), WindowState::Shown);
    // The right press still toggles the window.
    f.host.Press(TrayEvent::RightPress);
    // After the right press the window is hidden, and the picker is expected not to be visible.
    QCOMPARE(f.StateOfWindow(), WindowState::Hidden);
    QVERIFY(!f.picker.isVisible());
    // Without a picker the choice falls back to the menu.
    f.tray.SetAddressPicker(nullptr);
    f.host.Press(TrayEvent::LeftPress);
    QVERIFY(f.MenuShown());
}

void TestTrayIcon::qtActivationReasons_data()
{
    // Reasons are carried as int and cast back to QSystemTrayIcon::ActivationReason in the test.
    QTest::addColumn<int>("reason");
    QTest::addColumn<TrayEvent>("event");
    QTest::newRow("Trigger: left press") << int(QSystemTrayIcon::Trigger) << TrayEvent::LeftPress;
    QTest::newRow("Context: right press") << int(QSystemTrayIcon::Context) << TrayEvent::RightPress;
    QTest::newRow("DoubleClick") << int(QSystemTrayIcon::DoubleClick) << TrayEvent::LeftDoubleClick;
    QTest::newRow("MiddleClick") << int(QSystemTrayIcon::MiddleClick) << TrayEvent::MiddlePress;
    QTest::newRow("Unknown") << int(QSystemTrayIcon::Unknown) << TrayEvent::Other;
}

void TestTrayIcon::qtActivationReasons()
{
    QFETCH(int, reason);
    QFETCH(TrayEvent, event);
    // The mapping is checked twice: once as a free function, then through QtTrayHost's own icon.
    QCOMPARE(TrayEventForActivation(QSystemTrayIcon::ActivationReason(reason)), event);

    // Through the host's Qt icon to the tray icon's table.
    QtTrayHost host;
    host.Show(QIcon(), Tooltip);
    QList<TrayEvent> seen;
    host.onEvent = [&seen](TrayEvent e, const QPoint&) { seen.append(e); };
    // Emitting activated directly runs the host's handler without a real click on the screen.
    emit host.SystemTrayIcon()->activated(QSystemTrayIcon::ActivationReason(reason));
    QCOMPARE(seen, QList<TrayEvent>{event});
}

// The offscreen platform has no notification area, like desktops without one.
void TestTrayIcon::qtHostWithoutNotificationArea()
{
    QtTrayHost host;
    // Under offscreen the host reports no area, so Show leaves it hidden but still sets the
    // tooltip on the Qt icon.
    QVERIFY(!host.IsAvailable());
    host.Show(QIcon(), Tooltip);
    QVERIFY(!host.IsShown());
    QCOMPARE(host.SystemTrayIcon()->toolTip(), Tooltip);
    TrayIcon tray;
    tray.SetHost(&host);
    // A tray over such a host does not count as shown after AddTrayIcon, and RemoveTrayIcon leaves
    // the Qt icon invisible.
    tray.AddTrayIcon(QIcon(), Tooltip);
    QVERIFY(!tray.IsShown());
    tray.RemoveTrayIcon();
    QVERIFY(!host.SystemTrayIcon()->isVisible());
}

// Creates the application object and runs the slots; the included .moc file supplies the
// meta-object code for the class declared in this file.
QTEST_MAIN(TestTrayIcon)
#include "test_trayicon.moc"
