// The main window: status bar, tab strip, page panels, command buttons, layout, and the names, captions
// and accessible names of its controls.
#include "addresses/addresslist.h"
#include "addresses/purposestore.h"
#include "addresses/widgets/addresslistview.h"
#include "app/accountpage.h"
#include "app/changepage.h"
#include "app/deletepage.h"
#include "app/infopage.h"
#include "app/newaddresspage.h"
#include "app/optionspage.h"
#include "app/startpage.h"
#include "app/statusbar.h"
#include "windowfixture.h"
#include "windowparts.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

namespace {

// Returns the text a user sees on the widget, chosen by its kind: the text of a label or a button
// (QAbstractButton also covers check boxes), the title of a group box, or the contents of a line
// edit. Any other kind, such as a combo box, a list or a picture, gives a null string, which is
// why the caption table gives such rows a null caption, and then the test skips the comparison.
QString CaptionOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(w))
        return frame->title();
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return box->text();
    return {};
}

// The window's frame parts, each the only one of its kind among the window's own children.
const QStatusBar& StatusBarOf(const MainWindow& w)
{
    // findChild returns the first direct child of that type, and the reference is taken from it
    // without a check, so the window must own its status bar as a direct child; a nested status
    // bar would not be found.
    return *w.findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
}

const SvgPicture& BannerOf(const MainWindow& w)
{
    // The same rule as for the status bar holds here: the banner picture must be a direct child of
    // the window.
    return *w.findChild<SvgPicture*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// Each private slot is a Qt Test function, and QTEST_MAIN runs them in the order they are
// declared. A slot ending in _data fills the row table that the test of the same name reads with
// QFETCH, so that test runs once per row, and each run builds a fresh WindowFixture.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void showProgressDrawsLine_data();
    void showProgressDrawsLine();
    void statusTextAgesToBereit_data();
    void statusTextAgesToBereit();
    void clockRunsWhileShown();
    void selectTabEmitsExactlyOnce_data();
    void selectTabEmitsExactlyOnce();
    void userTabChoiceIsReportedAndMayBePutBack();
    void wheelOverTabStripChangesNothing_data();
    void wheelOverTabStripChangesNothing();
    void showPagePanelShowsOnlyOne();
    void buttonsReportTheirIndex();
    void layoutSizeFollowsMetrics_data();
    void layoutSizeFollowsMetrics();
    void purposeBoxHoldsAtMost300Characters();
    void captionsAreFittedWhenAPageIsFirstShown();

    void controlsHaveCaptionsAndAccessibleNames_data();
    void controlsHaveCaptionsAndAccessibleNames();
    void tabsHaveCaptionsAndToolTips();
    void labelsShowPlainText();
    void artworkLoads();
    void programIconAfterTheFirstFrame();
};

// Each row gives a progress length and how many of the leftmost pixels must then be pure blue.
// Worked: a negative length clears the line (0 blue), 0, 1 and 2 all give 2 pixels, so a line that
// has started is always visible, 3 and 17 draw that many pixels, and 45 is clipped to the 30-pixel
// surface.
void TestMainWindow::showProgressDrawsLine_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("bluePixels");
    QTest::newRow("cleared") << -1.0 << 0;
    QTest::newRow("zero is a started line") << 0.0 << 2;
    QTest::newRow("one") << 1.0 << 2;
    QTest::newRow("two") << 2.0 << 2;
    QTest::newRow("three") << 3.0 << 3;
    QTest::newRow("seventeen") << 17.0 << 17;
    QTest::newRow("full") << 30.0 << 30;
    QTest::newRow("beyond the surface") << 45.0 << 30;
}

void TestMainWindow::showProgressDrawsLine()
{
    QFETCH(double, length);
    QFETCH(int, bluePixels);
    WindowFixture f;
    MainWindow& w = f.Start();
    w.Status().ShowProgress(12); // something drawn before
    // Because 12 pixels are already drawn, a length of 2 must turn pixels 2 to 11 back into the
    // face colour, and the cleared row must blank all 12. This shows that the earlier line is
    // erased and not only drawn over.
    w.Status().ShowProgress(length);
    const QImage image = w.Status().ProgressImage();
    QCOMPARE(image.size(), QSize(30, 1));
    // Undrawn pixels must have the palette's Button colour. Every column is compared, not just a
    // count, so a gap inside the line or a blue pixel past its end also fails.
    const QColor face = w.palette().color(QPalette::Button);
    for (int x = 0; x < 30; ++x)
        QCOMPARE(image.pixelColor(x, 0), x < bluePixels ? QColor(0, 0, 255) : face);
}

namespace {

// Counts the pure blue pixels in row 0 wherever they are, not only a leading run. The progress
// image is one pixel high, so row 0 is the whole line.
int BluePixels(const QImage& line)
{
    int blue = 0;
    for (int x = 0; x < line.width(); ++x)
        blue += line.pixelColor(x, 0) == QColor(0, 0, 255) ? 1 : 0;
    return blue;
}

} // namespace

void TestMainWindow::statusTextAgesToBereit_data()
{
    // Steps: "text:T" a status text, "panel:T" panel text only, "ticks:n" timer ticks; a progress line of
    // 12 pixels is drawn first.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("transferRunning");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("counting");
    QTest::addColumn<int>("bluePixels");
    // One tick short of the limit: a text followed by StatusTextTicks − 1 ticks is still shown and
    // still counting, and tick number StatusTextTicks turns it into Bereit.
    const int last = StatusTextTicks - 1;
    QTest::newRow("a text stays until the last tick")
        << QStringList{"text:Neue Adresse angelegt.", QStringLiteral("ticks:%1").arg(last)} << false
        << "Neue Adresse angelegt." << true << 12;
    // When the text ages out, the progress line is cleared as well (0 blue pixels), unless a
    // transfer is running, as the next row shows.
    QTest::newRow("then Bereit, the line cleared")
        << QStringList{"text:Neue Adresse angelegt.", QStringLiteral("ticks:%1").arg(StatusTextTicks)} << false
        << "Bereit" << false << 0;
    QTest::newRow("a running transfer keeps its line")
        << QStringList{"text:Starte Anfrage ...", QStringLiteral("ticks:%1").arg(StatusTextTicks)} << true << "Bereit"
        << false << 12;
    QTest::newRow("a new text starts the count again")
        << QStringList{"text:Erste", "ticks:3", "text:Zweite", QStringLiteral("ticks:%1").arg(last)} << false
        << "Zweite" << true << 12;
    // Worked: 3 ticks after Erste plus StatusTextTicks − 3 ticks after the panel text make
    // StatusTextTicks ticks since Erste. A panel text therefore neither restarts the count nor
    // escapes the aging, and Bereit replaces it.
    QTest::newRow("a panel text does not")
        << QStringList{"text:Erste", "ticks:3", "panel:Zweite", QStringLiteral("ticks:%1").arg(StatusTextTicks - 3)}
        << false << "Bereit" << false << 0;
    // Once the text has aged to Bereit, counting has stopped, so a panel text set afterwards
    // outlives the ten later ticks.
    QTest::newRow("after Bereit a panel text stays")
        << QStringList{"text:Erste", QStringLiteral("ticks:%1").arg(StatusTextTicks), "panel:Verbinde ...", "ticks:10"}
        << false << "Verbinde ..." << false << 0;
}

// Replays the row's steps on the status bar of a started window, then checks the text shown,
// whether the aging count still runs, and the blue pixels of the progress line.
void TestMainWindow::statusTextAgesToBereit()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, transferRunning);
    QFETCH(QString, shown);
    QFETCH(bool, counting);
    QFETCH(int, bluePixels);
    WindowFixture f;
    StatusBar& bar = f.Start().Status();
    bar.ShowProgress(12);
    for (const QString& step : steps) {
        // section(u':', 1) takes the field after the first colon: "ticks:3" gives "3" and
        // "text:Erste" gives "Erste".
        const QString value = step.section(u':', 1);
        if (step.startsWith(QStringLiteral("text:")))
            bar.SetStatusText(value);
        else if (step.startsWith(QStringLiteral("panel:")))
            bar.SetStatusPanelText(value);
        else
            for (int i = value.toInt(); i > 0; --i)
                bar.Tick(transferRunning);
    }
    QCOMPARE(bar.StatusText(), shown);
    QCOMPARE(bar.StatusTextCounting(), counting);
    QCOMPARE(BluePixels(bar.ProgressImage()), bluePixels);
}

// The clock and date panels tick only while the window is shown: a program hidden in the tray stays asleep.
void TestMainWindow::clockRunsWhileShown()
{
    WindowFixture f;
    MainWindow& w = f.Start();
    // findChild searches the whole subtree of the status bar and takes the first QTimer it finds;
    // that timer is the clock checked here.
    const QTimer* clock = StatusBarOf(w).findChild<QTimer*>();
    QVERIFY(clock);
    // The window exists but has never been shown, so the clock must not run yet.
    QVERIFY(!clock->isActive());
    // Showing and hiding the window twice proves that the clock stops on hide and starts again on
    // every later show, not just the first one.
    for (const bool shown : {true, false, true, false}) {
        w.setVisible(shown);
        QCOMPARE(clock->isActive(), shown);
    }
}

// Rows name tabs by number: the tab selected beforehand and the tab selected under test. Selecting
// the tab that is already selected must still emit once, and tab 10, a command tab, is selected
// like a page tab.
void TestMainWindow::selectTabEmitsExactlyOnce_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("selected");
    QTest::newRow("another tab") << 1 << 6;
    QTest::newRow("the tab already selected") << 6 << 6;
    QTest::newRow("first tab again") << 1 << 1;
    QTest::newRow("a command tab") << 3 << 10;
}

void TestMainWindow::selectTabEmitsExactlyOnce()
{
    QFETCH(int, before);
    QFETCH(int, selected);
    WindowFixture f;
    MainWindow& w = f.Start();
    // The first selection happens before the spies exist, so only the selection under test is
    // counted.
    w.SelectTab(Tab(before));
    QSignalSpy spy(&w, &MainWindow::TabSelected);
    QSignalSpy clicks(&w, &MainWindow::TabClicked);
    w.SelectTab(Tab(selected));
    QCOMPARE(spy.count(), 1);
    // The first argument of the signal carries the tab, and TabNumber must turn it back into the
    // row's number.
    QCOMPARE(TabNumber(spy.first().first().value<Tab>()), selected);
    QCOMPARE(TabNumber(w.SelectedTab()), selected);
    QCOMPARE(clicks.count(), 0); // the program's choice is never taken for the user's
}

void TestMainWindow::userTabChoiceIsReportedAndMayBePutBack()
{
    WindowFixture f;
    MainWindow& w = f.Start();
    QList<int> events;
    QList<int> clicks;
    // The lambda uses the window as its context object, so it is disconnected when the window is
    // destroyed. Inside it, picking ChangeExpiry at once selects Start again, the way a caller
    // turns down a page.
    connect(&w, &MainWindow::TabSelected, &w, [&](Tab tab) {
        events.append(TabNumber(tab));
        if (tab == Tab::ChangeExpiry)
            w.SelectTab(Tab::Start); // refused: the strip is put back from inside the handler
    });
    connect(&w, &MainWindow::TabClicked, &w, [&](Tab tab) { clicks.append(TabNumber(tab)); });
    // Strip indexes count from 0 and tab numbers from 1, so index 4 is tab 5.
    TabStripOf(w).setCurrentIndex(4); // as a click on "Konto"
    QCOMPARE(events, QList<int>({5}));
    TabStripOf(w).setCurrentIndex(2);
    // Index 2 is tab 3, ChangeExpiry. It is reported (3), then the handler's SelectTab(Start) is
    // reported too (1), and the strip ends on tab 1.
    QCOMPARE(events, QList<int>({5, 3, 1}));
    QCOMPARE(TabNumber(w.SelectedTab()), 1);
    QCOMPARE(clicks, QList<int>({5, 3})); // the put-back is no click of the user's
}

void TestMainWindow::wheelOverTabStripChangesNothing_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QPoint>("angle");
    // Wheel angles are in eighths of a degree, 120 for each notch of a standard wheel. The rows
    // turn the wheel both ways, turn it sideways, and use a command tab.
    QTest::newRow("Info, four notches down") << 7 << QPoint(0, -4 * 120);
    QTest::newRow("Info, four notches up") << 7 << QPoint(0, 4 * 120);
    QTest::newRow("Start, sideways") << 1 << QPoint(-120, 0);
    QTest::newRow("Ausblenden, one notch up") << 10 << QPoint(0, 120);
}

// Pages change by click, keyboard and the program only: a wheel turned over the strip while the pointer
// passes it must neither switch pages nor send a request.
void TestMainWindow::wheelOverTabStripChangesNothing()
{
    QFETCH(int, tab);
    QFETCH(QPoint, angle);
    WindowFixture f;
    MainWindow& w = f.Start();
    w.show();
    // The window must be shown and exposed before tabRect can give a real position for the
    // pointer.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SelectTab(Tab(tab));
    QSignalSpy spy(&w, &MainWindow::TabSelected);
    const QPointF at = TabStripOf(w).tabRect(TabStripOf(w).currentIndex()).center();
    // Worked: QPoint(0, -480) gives 4 notches, sent as 4 events of (0, -120) like a wheel turned
    // one notch at a time, while a sideways (-120, 0) gives a single event.
    const int notches = qMax(qAbs(angle.x()), qAbs(angle.y())) / 120;
    for (int i = 0; i < notches; ++i) {
        // The pixel delta is empty, as it is for a notched mouse wheel, and no button, modifier or
        // scroll phase is set; the direction is not inverted.
        QWheelEvent wheel(at, TabStripOf(w).mapToGlobal(at), QPoint(), angle / notches, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&TabStripOf(w), &wheel);
    }
    // The wheel may cause neither a TabSelected signal nor a change of the selected tab.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(TabNumber(w.SelectedTab()), tab);
}

void TestMainWindow::showPagePanelShowsOnlyOne()
{
    WindowFixture f;
    MainWindow& w = f.Start();
    // Panels are shown one after another, so each panel shown before must be hidden again.
    // isHidden is used because the window itself is never shown, and isVisible would be false for
    // every panel.
    for (const Tab shown : {Tab::Options, Tab::Start, Tab::Info, Tab::Delete}) {
        w.ShowPagePanel(shown);
        for (const Tab tab : PageTabs)
            QCOMPARE(!w.Page(tab).isHidden(), tab == shown);
    }
}

void TestMainWindow::buttonsReportTheirIndex()
{
    WindowFixture f;
    MainWindow& w = f.Start();
    // Every command button of the design, taken from its page, reports its own command by name.
    const QList<QPair<PageCommand, QSignalSpy*>> commands = {
        {PageCommand::Suggest, new QSignalSpy(&w.NewAddress(), &NewAddressPage::SuggestionRequested)},
        {PageCommand::Create, new QSignalSpy(&w.NewAddress(), &NewAddressPage::CreateRequested)},
        {PageCommand::DeleteTicked, new QSignalSpy(&w.Delete(), &DeletePage::DeleteRequested)},
        {PageCommand::NewPassword, new QSignalSpy(&w.Account(), &AccountPage::NewPasswordRequested)},
        {PageCommand::StatusQuery, new QSignalSpy(&w.Account(), &AccountPage::StatusQueryRequested)},
        {PageCommand::TopUp, new QSignalSpy(&w.Account(), &AccountPage::TopUpRequested)},
        {PageCommand::ApplyDate, new QSignalSpy(&w.Change(), &ChangePage::ExpiryChangeRequested)},
        {PageCommand::RemoveDate, new QSignalSpy(&w.Change(), &ChangePage::ExpiryRemovalRequested)},
        {PageCommand::MainAddressChange, new QSignalSpy(&w.Account(), &AccountPage::MainAddressChangeRequested)},
        {PageCommand::SupportMail, new QSignalSpy(&w.Info(), &InfoPage::SupportMailRequested)},
        {PageCommand::UpdateCheck, new QSignalSpy(&w.Info(), &InfoPage::UpdateCheckRequested)},
    };
    // Collects, as design numbers, the commands that every page panel declares; sorting makes the
    // comparison independent of page order.
    QList<int> found;
    for (const Tab tab : PageTabs) {
        for (const PageCommand command : w.Page(tab).Commands())
            found.append(DesignNumber(command));
    }
    std::sort(found.begin(), found.end());
    // The expected list has eleven numbers and no repeats, so each command sits on exactly one
    // page, and no page uses 5 or 11 to 19.
    QCOMPARE(found, QList<int>({1, 2, 3, 4, 6, 7, 8, 9, 10, 20, 21}));
    // "Übernehmen" and "Datum löschen" act on the picked address: one is picked.
    w.Change().ShowList(ParseAddressList(QStringLiteral("a@tarnpost.example;\n")));
    w.Change().List().SelectRow(0);
    // Each click must fire its own signal exactly once and leave every other spy at zero, so a
    // button wired to the wrong request, or to two requests, fails.
    for (const auto& [command, spy] : commands) {
        CommandButtonOf(w, command).click();
        for (const auto& [other, otherSpy] : commands)
            QCOMPARE(otherSpy->count(), other == command ? 1 : 0);
        // Clearing after the check resets this command's count, because in the next rounds this
        // spy must read zero.
        spy->clear();
    }
    // The spies are kept by pointer because QSignalSpy is a QObject and cannot be copied into the
    // list, so they are freed here by hand.
    for (const auto& command : commands)
        delete command.second;
}

void TestMainWindow::captionsAreFittedWhenAPageIsFirstShown()
{
    WindowFixture f;
    MainWindow& w = f.Start();
    // A caption far wider than its box, on a page not shown yet: measured only once the page is shown.
    auto* proxy = &w.Options().Proxy().ProxyCheck();
    proxy->setText(QStringLiteral("Internet-Verbindung über einen HTTP-Proxy mit einem sehr langen Namen"));
    // The width before the window is shown. Showing the window on its start page must leave this
    // check box, on a page not yet shown, unchanged, as the next compare checks.
    const int designWidth = proxy->width();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(proxy->width(), designWidth);

    // Shows every page panel in turn so that each one gets its first-show fitting, then checks its
    // one-line captions.
    for (const Tab page : PageTabs) {
        w.ShowPagePanel(page);
        // True if the widget, or one of its parent widgets, is the page being checked.
        const auto owner = [&](const QWidget* widget) {
            for (const QWidget* p = widget; p; p = p->parentWidget())
                if (p == &w.Page(page))
                    return true;
            return false;
        };
        const QList<QWidget*> all = w.Page(page).findChildren<QWidget*>();
        for (QWidget* widget : all) {
            auto* label = qobject_cast<QLabel*>(widget);
            // Only one-line captions are checked: a label that does not wrap and holds non-empty
            // text without a line break, or any check box. Wrapped or multi-line text has no
            // single width to meet.
            const bool oneLine =
                (label && !label->wordWrap() && !label->text().isEmpty() && !label->text().contains(u'\n')) ||
                qobject_cast<QCheckBox*>(widget);
            if (!oneLine || !owner(widget))
                continue;
            // As wide as its caption needs, or as far as its parent leaves room.
            const int room = widget->parentWidget()->width() - widget->x() - 2;
            QVERIFY2(widget->width() >= qMin(widget->sizeHint().width(), room), qPrintable(widget->objectName()));
        }
    }
    // Once its page has been shown, the long proxy caption must have widened the box past its
    // design width.
    QVERIFY(proxy->width() > designWidth);
    // The domain list is widened to its longest domain once its page has been shown.
    QVERIFY(w.NewAddress().DomainList().width() >=
            qMin(w.NewAddress().DomainList().sizeHint().width(),
                 w.NewAddress().ExpiryFrame().x() - w.NewAddress().DomainList().x() - 4));
}

// Each row gives the twips per pixel for x and y, the frame and caption heights in pixels, and the
// expected window size in twips, client size in pixels and page panel rectangle.
void TestMainWindow::layoutSizeFollowsMetrics_data()
{
    QTest::addColumn<double>("px");
    QTest::addColumn<double>("py");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("caption");
    QTest::addColumn<QSize>("twips");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("panel");
    // Width: 9435 + px * 2 * frame. Height: 4755 + 795 + 255 + py * (2 * frame + 2 + caption).
    QTest::newRow("96 dpi") << 15.0 << 15.0 << 3 << 23 << QSize(9525, 6270) << QSize(629, 389)
                            << QRect(4, 88, 621, 281);
    QTest::newRow("120 dpi") << 12.0 << 12.0 << 4 << 30 << QSize(9531, 6285) << QSize(786, 486)
                             << QRect(5, 110, 776, 351);
    // Unequal factors show that x and y are scaled separately: 9475 / 10 = 947.5 comes to 948,
    // less 4 gives 944; 6325 / 20 = 316.25 comes to 316, less 4 and 20 gives 292.
    QTest::newRow("unequal factors") << 10.0 << 20.0 << 2 << 20 << QSize(9475, 6325) << QSize(944, 292)
                                     << QRect(6, 66, 932, 211);
}

void TestMainWindow::layoutSizeFollowsMetrics()
{
    QFETCH(double, px);
    QFETCH(double, py);
    QFETCH(int, frame);
    QFETCH(int, caption);
    QFETCH(QSize, twips);
    QFETCH(QSize, client);
    QFETCH(QRect, panel);
    WindowFixture f;
    // The desktop metrics are set before Start, so the window lays itself out from them.
    f.desktop.metrics.twipsPerPixelX = px;
    f.desktop.metrics.twipsPerPixelY = py;
    f.desktop.metrics.frameWidthPixels = frame;
    f.desktop.metrics.frameHeightPixels = frame;
    f.desktop.metrics.captionHeightPixels = caption;
    MainWindow& w = f.Start();
    QCOMPARE(w.WindowSizeTwips(), twips);
    // Equal minimum and maximum sizes fix the client size, so the window cannot be resized.
    QCOMPARE(w.size(), client);
    QCOMPARE(w.minimumSize(), client);
    QCOMPARE(w.maximumSize(), client);
    // Every page panel takes the same rectangle, so switching pages does not move the content.
    for (const Tab tab : PageTabs)
        QCOMPARE(w.Page(tab).geometry(), panel);
    // The start picture fills its panel, starting at the panel's own origin.
    QCOMPARE(w.Start().Picture().geometry(), QRect(QPoint(0, 0), panel.size()));
    // The status bar closes the client area at the bottom, the banner opens it.
    QCOMPARE(StatusBarOf(w).geometry().bottom(), client.height() - 1);
    QCOMPARE(StatusBarOf(w).width(), client.width());
    QCOMPARE(BannerOf(w).geometry().topLeft(), QPoint(0, 0));
}

void TestMainWindow::purposeBoxHoldsAtMost300Characters()
{
    WindowFixture f;
    MainWindow& w = f.Start();
    // 290 characters leave room for exactly ten more under the 300 limit.
    w.NewAddress().PurposeBox().setPlainText(QString(290, u'a'));
    QTextCursor cursor = w.NewAddress().PurposeBox().textCursor();
    cursor.setPosition(10);
    cursor.insertText(QString(20, u'b')); // only ten of them fit, at the place typed
    // Worked: 10 a, then the ten b that fit, then the other 280 a, 300 characters in all. The ten
    // b that do not fit are dropped, and the end of the text is kept.
    QCOMPARE(w.NewAddress().PurposeBox().toPlainText(), QString(10, u'a') + QString(10, u'b') + QString(280, u'a'));
    // Text set by the program is cut to the limit as well, not only typed text.
    w.NewAddress().PurposeBox().setPlainText(QString(350, u'c'));
    QCOMPARE(w.NewAddress().PurposeBox().toPlainText().size(), 300);
}

void TestMainWindow::controlsHaveCaptionsAndAccessibleNames_data()
{
    // Each row names a control by its design object name and gives its expected caption and
    // accessible name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("accessibleName");
    // If a row gives no accessible name, the caption is expected as the accessible name too.
    const auto row = [](const char* name, const QString& caption, const QString& accessible = QString()) {
        QTest::newRow(name) << QString::fromLatin1(name) << caption << (accessible.isNull() ? caption : accessible);
    };
    // A null caption skips the caption check, while "" demands an empty one: PrefixTB, for
    // example, must start empty and take its accessible name from the label next to it.
    const QString noCaption;
    // New address
    row("Frame1", "Neue E-Mail-Adresse einrichten");
    row("Label3", "Lege die Adresse");
    row("PrefixTB", "", "Lege die Adresse");
    row("Label1", "@");
    row("HostList", noCaption, "@");
    row("Btn(1)", "Vorschlag ändern");
    row("Label4", "Verwendungszweck:");
    row("ZweckTB", noCaption, "Verwendungszweck:");
    row("Btn(2)", "OK, Adresse jetzt anlegen");
    row("VerfallChk", "Mit Verfallsdatum");
    row("VerfallFrame", noCaption, "Mit Verfallsdatum");
    row("MyCal", noCaption, "Verfallsdatum");
    // Change
    row("Frame8", "Verfallsdatum ändern");
    row("Label8",
        "Wählen Sie die zu ändernde Adresse aus, dann stellen Sie im Kalender das neue Verfallsdatum ein. Klicken "
        "Sie abschließend auf \"Übernehmen\". Mit dem Taster \"Löschen\" entfernen Sie dagegen das Verfallsdatum.");
    row("ChgList", noCaption, "Verfallsdatum ändern");
    row("MyChgCal", noCaption, "Verfallsdatum");
    row("Btn(8)", "Übernehmen");
    row("Btn(9)", "Datum löschen");
    // Delete
    row("Frame3", "E-Mail-Adresse löschen");
    row("Label5", "Markieren Sie alle zu löschenden Adressen mit einem Häkchen und drücken Sie dann die Taste rechts.");
    row("DelList", noCaption, "E-Mail-Adresse löschen");
    row("Btn(3)", "Markierte Adressen löschen");
    // Account
    row("Frame6", "Einstellungen");
    row("Label9", "Haupt-Email-Adresse");
    // With an empty store, the main-address box shows the default value of that setting.
    row("CMUserTB", QString::fromUtf8(SettingKeyInfoOf(SettingKey::MainAddress).defaultValue), "Haupt-Email-Adresse");
    row("Label10", "Passwort");
    row("CMPassTB", "", "Passwort");
    row("Btn(4)", "Neues Passwort anfordern");
    row("Btn(10)", "Meine Haupt-Email-Adresse hat sich geändert");
    row("Frame7", "Status und Tarnpost-News");
    row("AccountReport", noCaption, "Status und Tarnpost-News");
    row("Btn(6)", "Status und News abfragen");
    row("Btn(7)", "Konto aufladen");
    // Options
    row("ProxyFrame", noCaption, "Internet-Verbindung über HTTP-Proxy");
    // The & in a caption marks the keyboard mnemonic, and the accessible name is the caption
    // without it.
    row("ProxyChk", "Internet-Verbindung über HTTP-&Proxy", "Internet-Verbindung über HTTP-Proxy");
    row("Text2", "Name oder IP");
    row("ProxyNameTB", "MeinProxy", "Name oder IP");
    row("Text4", "HTTP-Port");
    row("ProxyPortTB", "8080", "HTTP-Port");
    row("LoginFrame", noCaption, "Mit Anmeldung");
    row("LoginChk", "Mit Anmeldung");
    row("Text7", "Name");
    row("LoginNameTB", "IhrLoginName", "Name");
    row("Text5", "Passwort");
    row("LoginPasswortTB", "807419", "Passwort");
    row("Frame4", "Startvorgaben");
    row("AutoStartChk", "&Programm gleich beim Anmelden laden", "Programm gleich beim Anmelden laden");
    row("PUMModeChk", "&Adressen-Menü kaskadierend darstellen", "Adressen-Menü kaskadierend darstellen");
    row("PickerChk", "Adressen-Auswahl statt Menü");
    row("Frame5", "Vorgaben für neue Adressen");
    row("Label6", "Prefix");
    row("NeuAdrPrefixTB", "", "Prefix");
    row("Label2", "Suffix");
    row("NeuAdrSuffixTB", "", "Suffix");
    row("Label7", "Beispiel");
    row("NeuAdrSampleTB", noCaption, "Beispiel");
    row("KeyringChk", "Passwörter im Schlüsselbund speichern", "Passwörter im Schlüsselbund speichern");
    // Said once, under the option; the keyring is asked only by a request.
    row("PasswordPlaceNotice", "Die Passwörter liegen im Schlüsselbund; gefragt wird er erst bei einer Anfrage.");
    // Info
    row("Frame11", "Über Tarnpost");
    row("Btn(20)", "&Email an support@tarnpost.example schreiben", "Email an support@tarnpost.example schreiben");
    // The trailing blank of this caption is kept in both the caption and the accessible name.
    row("Btn(21)", "&Auf neuere Programmversion prüfen ", "Auf neuere Programmversion prüfen ");
    // Window
    row("TopImage", noCaption, "Tarnpost");
    row("WelcomeImg", noCaption, "Willkommen bei Tarnpost");
    row("MyTabStrip", noCaption, "Start"); // a tab strip is named by its selected tab
    row("Sbar", noCaption, "Status");
    // The seven page panels, Layer(0) to Layer(6), have no caption and take the first seven tab
    // captions as their accessible names; qPrintable gives each row a readable name.
    const char* const layers[] = {"Start", "Neu", "Ändern", "Löschen", "Konto", "Optionen", "Info"};
    for (int i = 0; i < 7; ++i)
        QTest::newRow(qPrintable(QStringLiteral("Layer(%1)").arg(i)))
            << QStringLiteral("Layer(%1)").arg(i) << QString() << QString::fromUtf8(layers[i]);
}

void TestMainWindow::controlsHaveCaptionsAndAccessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, accessibleName);
    WindowFixture f;
    // Start's return value is not needed, because controls are looked up from the fixture's form,
    // which holds the started window.
    f.Start();
    // The object names the window design gives the controls, which the end-to-end tests rely on: this test
    // checks that each of them is there with its caption, so it finds controls by name.
    QWidget* w = f.form->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    if (!caption.isNull())
        QCOMPARE(CaptionOf(w), caption);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    QVERIFY(accessible);
    // A drop-down list on Linux is named by its entry and labelled through the relation to its label.
    const auto labels = accessible->relations(QAccessible::Label);
    const QString label = labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    // For a combo box the label relation is compared instead of the box's own name; every other
    // control compares its own accessible name.
    if (qobject_cast<QComboBox*>(w))
        QCOMPARE(label, accessibleName);
    else
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
}

// Labels show addresses of the service and the user's notes: text is shown as written, never read as
// markup. Every label of the window, so that a new one cannot slip back into Qt's automatic rich text.
void TestMainWindow::labelsShowPlainText()
{
    WindowFixture f;
    // The note mixes bold markup with a link, so reading it as rich text would change what the
    // label shows.
    const QString note = QStringLiteral("<b>Forum</b> <a href=\"https://x.example\">hier</a>");
    // The note is stored before Start, so the window loads it together with the settings.
    StorePurpose(f.settings, QStringLiteral("a@tarnpost.example"), note);
    MainWindow& w = f.Start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QList<QLabel*> labels = w.findChildren<QLabel*>();
    // Requiring more than 20 labels keeps the loop from passing because the search found almost
    // nothing.
    QVERIFY(labels.size() > 20);
    for (const QLabel* label : labels)
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));

    // The note in the status bar reads as the user wrote it, tags and all.
    w.ShowPurpose(QStringLiteral("a@tarnpost.example"));
    const QLabel* status = &w.Status().StatusPanel();
    QCOMPARE(status->text(), note);
    // The hint must be wider than the raw characters of the bold tag and word, measured as plain
    // text, so the label's size is taken from the text as written.
    QVERIFY(status->sizeHint().width() > status->fontMetrics().horizontalAdvance(QStringLiteral("<b>Forum</b>")));
    // Markup inside the target address reaches a label of the new-address page, which must keep
    // plain text as well.
    w.NewAddress().Prepare(QStringLiteral("<i>ich</i>@example.org"));
    QCOMPARE(w.NewAddress().TargetLabel().textFormat(), Qt::PlainText);
}

void TestMainWindow::tabsHaveCaptionsAndToolTips()
{
    WindowFixture f;
    MainWindow& w = f.Start();
    const QStringList captions = {"Start",    "Neu",  "Ändern", "Löschen", "Konto",
                                  "Optionen", "Info", "Hilfe",  "Ende",    "Ausblenden"};
    const QStringList tips = {"Willkommen bei Tarnpost",
                              "Neue Tarnpost-Adresse anlegen",
                              "Verfallsdatum einer Tarnpost-Adresse ändern",
                              "Eine oder mehrere Adressen löschen",
                              "Kontoeinstellungen und Message board",
                              "Programmeinstellungen für Proxy, Autostart usw.",
                              "Infos über Tarnpost selbst",
                              "Die komplette Online-Anleitung zu Tarnpost",
                              "Programm komplett beenden",
                              "Diesen Dialog ausblenden"};
    // Ten tabs in this order: the first seven match the page panels of the layer rows, and the
    // last three are the command tabs.
    QCOMPARE(TabStripOf(w).count(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(TabStripOf(w).tabText(i), captions.at(i));
        QCOMPARE(TabStripOf(w).tabToolTip(i), tips.at(i));
        // Each tab is a child of the strip's accessible interface, in strip order.
        QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(&TabStripOf(w))->child(i);
        QVERIFY(tab);
        QCOMPARE(tab->text(QAccessible::Name), captions.at(i));
    }
    // All ten fit into the strip without scrolling.
    QVERIFY(TabStripOf(w).tabRect(9).right() < w.width());
}

void TestMainWindow::artworkLoads()
{
    WindowFixture f;
    MainWindow& w = f.Start();
    // IsValid on the two pictures checks that their artwork loaded.
    QVERIFY(BannerOf(w).IsValid());
    QVERIFY(w.Start().Picture().IsValid());
    QVERIFY(!w.windowIcon().isNull());
    QVERIFY(!w.windowIcon().pixmap(32, 32).isNull());
    // Equal cache keys show that the window icon is the program icon itself, not just any
    // non-empty icon.
    QCOMPARE(w.windowIcon().cacheKey(), w.ProgramIcon().cacheKey());
}

// The window built for the program's start has the icon at hand for the tray from the start, and hands it to
// the window system once its first frame is shown.
void TestMainWindow::programIconAfterTheFirstFrame()
{
    WindowFixture f;
    // Built with pages made when needed, the window does not yet carry the program icon, although
    // the icon is already loaded.
    MainWindow& w = f.Start(MainWindow::PageBuilding::WhenNeeded);
    QVERIFY(!w.ProgramIcon().pixmap(32, 32).isNull());
    QVERIFY(w.windowIcon().cacheKey() != w.ProgramIcon().cacheKey());
    // Only this call sets the program icon as the window icon.
    w.ShowProgramIcon();
    QCOMPARE(w.windowIcon().cacheKey(), w.ProgramIcon().cacheKey());
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
