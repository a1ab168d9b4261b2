#include "app/mainwindow.h"

#include "addresses/addresslist.h"
#include "addresses/addresslistexport.h"
#include "app/accountpage.h"
#include "app/changepage.h"
#include "app/deletepage.h"
#include "app/infopage.h"
#include "app/newaddresspage.h"
#include "app/optionspage.h"
#include "app/programicon.h"
#include "app/startpage.h"
#include "app/statusbar.h"
#include "platform/dialogs.h"
#include "platform/settingsbackend.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"

#include <QCloseEvent>
#include <QTabBar>
#include <QWheelEvent>

#include <cmath>
#include <utility>

static void InitTarnpostResources()
{
    Q_INIT_RESOURCE(tarnpost);
}

namespace {

// Design places (twips) of the window's fixed parts.
constexpr int TabStripTop = 840;
constexpr int TabStripWidth = 9435;
constexpr int TabStripHeight = 4755;
constexpr int TabRowBottom = 1185; // where the shadow bars run under the tabs
constexpr int BannerWidth = 9300;
constexpr int BannerHeight = 795;
constexpr int StatusBarHeight = 255;
constexpr QRect PanelPlace{60, 1320, 9315, 4215};

QFrame* ColouredBar(QWidget* parent, const QString& name, QPalette::ColorRole role)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(name);
    bar->setFrameShape(QFrame::NoFrame);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, pal.color(role));
    bar->setPalette(pal);
    return bar;
}

// The tab strip: pages change by a click, the keyboard or the program, never by a mouse wheel turned while
// the pointer passes over the strip (each step would open a page and send its request, or run a command
// tab such as "Hilfe"). The wheel event goes on to the window, which does nothing with it.
class TabStrip final : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

} // namespace

MainWindow::MainWindow(AppContext& context, PageBuilding building, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_purposes(context.settings)
{
    InitTarnpostResources();
    setObjectName(QStringLiteral("Form1"));
    m_programIcon = LazyProgramIcon(QStringLiteral(":/tarnpost/icon.svg"));
    if (building == PageBuilding::AtOnce)
        ShowProgramIcon();
    // A fixed dialog-style frame: no maximising, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(UiFonts::Sans(8));

    m_metrics = m_ctx.desktop.CurrentScreenMetrics();
    if (m_metrics.twipsPerPixelX > 0)
        m_scale.perPixelX = m_metrics.twipsPerPixelX;
    if (m_metrics.twipsPerPixelY > 0)
        m_scale.perPixelY = m_metrics.twipsPerPixelY;

    CreateFrameParts();
    // The first frame shows the start page only; the others cost a few milliseconds and a few hundred
    // kilobytes each, which a start into the tray never needs.
    for (const Tab tab : PageTabs) {
        if (tab == Tab::Start || building == PageBuilding::AtOnce)
            BuildPage(tab);
    }

    m_statusBar = new StatusBar(m_ctx.clock, this);
    connect(m_statusBar, &StatusBar::SecondsCounting, this, &MainWindow::SecondsCounting);

    LayoutMainWindow();
    ShowPagePanel(Tab::Start);
}

MainWindow::~MainWindow() = default;

namespace {

template <typename PageType> PageType& As(BasePage& page)
{
    return static_cast<PageType&>(page);
}

} // namespace

BasePage& MainWindow::Page(Tab tab)
{
    BasePage* page = BuiltPage(tab);
    return page ? *page : BuildPage(tab);
}

StartPage& MainWindow::Start()
{
    return As<StartPage>(Page(Tab::Start));
}

NewAddressPage& MainWindow::NewAddress()
{
    return As<NewAddressPage>(Page(Tab::NewAddress));
}

ChangePage& MainWindow::Change()
{
    return As<ChangePage>(Page(Tab::ChangeExpiry));
}

DeletePage& MainWindow::Delete()
{
    return As<DeletePage>(Page(Tab::Delete));
}

AccountPage& MainWindow::Account()
{
    return As<AccountPage>(Page(Tab::Account));
}

OptionsPage& MainWindow::Options()
{
    return As<OptionsPage>(Page(Tab::Options));
}

InfoPage& MainWindow::Info()
{
    return As<InfoPage>(Page(Tab::Info));
}

BasePage& MainWindow::BuildPage(Tab tab)
{
    BasePage* page = BuildTabPage(tab, m_ctx, m_scale, m_autostart, this);
    const int index = StripIndex(tab);
    m_pages[index] = page;
    page->setObjectName(QStringLiteral("Layer(%1)").arg(index));
    page->setAccessibleName(QString::fromUtf8(TabTextsInStrip[index].caption));
    PlacePage(*page);
    connect(page, &BasePage::AddressPicked, this, &MainWindow::ShowPurpose);
    page->setVisible(tab == m_shownPage);
    // Built after the window's startup, the page does its part of it now. Loading shows what is stored and
    // is no edit: nothing is written meanwhile.
    if (m_controlsInitialised || m_settingsLoaded) {
        const bool ready = std::exchange(m_ctx.state.WindowReady, false);
        if (m_controlsInitialised)
            page->InitControls();
        if (m_settingsLoaded)
            page->LoadSettings();
        m_ctx.state.WindowReady = ready;
    }
    emit PageBuilt(tab);
    return *page;
}

void MainWindow::PlacePage(BasePage& page) const
{
    page.setGeometry(m_scale.Rect(PanelPlace.x(), PanelPlace.y(), PanelPlace.width(), PanelPlace.height()));
    page.PanelPlaced();
}

void MainWindow::CreateFrameParts()
{
    m_banner = new SvgPicture(QStringLiteral(":/tarnpost/banner.svg"), this);
    m_banner->setObjectName(QStringLiteral("TopImage"));
    m_banner->setAccessibleName(QStringLiteral("Tarnpost"));
    m_banner->setGeometry(m_scale.Rect(0, 0, BannerWidth, BannerHeight));

    m_line1 = ColouredBar(this, QStringLiteral("Line1"), QPalette::Button);
    m_line2 = ColouredBar(this, QStringLiteral("Line2"), QPalette::Light);

    // The tab strip: a row of tabs over a raised body in which the page panels lie.
    m_tabBody = new QFrame(this);
    m_tabBody->setObjectName(QStringLiteral("MyTabStripBody"));
    m_tabBody->setFrameStyle(QFrame::Panel | QFrame::Raised);

    m_tabStrip = new TabStrip(this);
    m_tabStrip->setObjectName(QStringLiteral("MyTabStrip"));
    m_tabStrip->setFont(UiFonts::Sans(8));
    m_tabStrip->setExpanding(false);
    m_tabStrip->setUsesScrollButtons(false);
    m_tabStrip->setElideMode(Qt::ElideNone);
    m_tabStrip->setDrawBase(false);
    for (const TabTexts& info : TabTextsInStrip)
        m_tabStrip->setTabToolTip(m_tabStrip->addTab(QString::fromUtf8(info.caption)), QString::fromUtf8(info.toolTip));
    m_tabStrip->setCurrentIndex(0);
    connect(m_tabStrip, &QTabBar::currentChanged, this, &MainWindow::OnTabBarChanged);

    m_shadow[0] = ColouredBar(this, QStringLiteral("BtnBarShadowStaticPic(0)"), QPalette::Mid);
    m_shadow[1] = ColouredBar(this, QStringLiteral("BtnBarShadowStaticPic(1)"), QPalette::Dark);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit SecondsCounting();
}

void MainWindow::LayoutMainWindow()
{
    const double px = m_scale.perPixelX;
    const double py = m_scale.perPixelY;
    const ScreenMetrics& m = m_metrics;

    const double widthTwips = TabStripWidth + px * 2 * m.frameWidthPixels;
    const double heightTwips =
        TabStripHeight + BannerHeight + StatusBarHeight + py * (2 * m.frameHeightPixels + 2 + m.captionHeightPixels);
    m_windowTwips = QSize(int(std::lround(widthTwips)), int(std::lround(heightTwips)));

    // The window system adds frame and caption: the client area is what remains of the outer size.
    const int clientWidth = m_scale.X(TabStripWidth);
    const int clientHeight = m_scale.Y(TabStripHeight + BannerHeight + StatusBarHeight) + 2;
    setFixedSize(clientWidth, clientHeight);

    for (BasePage* page : m_pages) {
        if (page)
            PlacePage(*page);
    }

    const int tabTop = m_scale.Y(TabStripTop);
    m_line1->setGeometry(0, tabTop - 2, clientWidth, 2);
    m_line2->setGeometry(0, tabTop - 3, clientWidth, 1);

    const int rowBottom = m_scale.Y(TabRowBottom);
    const int stripBottom = m_scale.Y(TabStripTop + TabStripHeight);
    m_tabStrip->setGeometry(0, tabTop, clientWidth, rowBottom - tabTop);
    m_tabBody->setGeometry(0, rowBottom, clientWidth, stripBottom - rowBottom);
    m_shadow[0]->setGeometry(0, rowBottom, m_scale.X(11895), 1);
    m_shadow[1]->setGeometry(m_shadow[0]->geometry().translated(0, 1));

    const int statusHeight = m_scale.Y(StatusBarHeight);
    m_statusBar->setGeometry(0, clientHeight - statusHeight, clientWidth, statusHeight);
}

void MainWindow::ShowProgramIcon()
{
    setWindowIcon(m_programIcon);
}

void MainWindow::ShowPagePanel(Tab tab)
{
    m_shownPage = tab;
    const BasePage* shown = &Page(tab);
    for (BasePage* page : m_pages) {
        if (page)
            page->setVisible(page == shown);
    }
}

void MainWindow::SelectTab(Tab tab)
{
    {
        // The strip's own change signal is the user's click; the program's choice is reported here, once,
        // also for the tab already selected (for which Qt reports no change).
        const QSignalBlocker programChoice(m_tabStrip);
        m_tabStrip->setCurrentIndex(StripIndex(tab));
    }
    emit TabSelected(tab);
}

void MainWindow::OnTabBarChanged(int index)
{
    if (index < 0 || index >= TabCount)
        return;
    emit TabSelected(TabAtStripIndex(index));
    emit TabClicked(TabAtStripIndex(index));
}

Tab MainWindow::SelectedTab() const
{
    return TabAtStripIndex(m_tabStrip->currentIndex());
}

void MainWindow::LoadSettings()
{
    m_settingsLoaded = true;
    for (BasePage* page : m_pages) {
        if (page)
            page->LoadSettings();
    }

    // A settings file that could not be used when it was opened is reported once.
    const QString problem = m_ctx.settings.Backend().TakeOpenProblem();
    if (!problem.isEmpty())
        m_ctx.dialogs.MessageBox(problem, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
}

void MainWindow::SetAutostart(FileSystem& files, const AutostartPlaces& places)
{
    m_autostart = {&files, places};
    if (auto* options = static_cast<OptionsPage*>(BuiltPage(Tab::Options)))
        options->SetAutostart(files, places);
}

void MainWindow::InitAddressControls()
{
    m_controlsInitialised = true;
    for (BasePage* page : m_pages) {
        if (page)
            page->InitControls();
    }
}

void MainWindow::ExportAddressList(AddressListPage page, FileChooser& chooser, FileSystem& files)
{
    const AddressListModel& rows = page == AddressListPage::ChangeExpiry ? Change().Rows() : Delete().Rows();
    if (::ExportAddressList(rows, PurposeNoteMap(m_purposes.Entries()), chooser, files, m_ctx.dialogs))
        m_statusBar->SetStatusText(ExportDoneText());
}

void MainWindow::ShowPurpose(const QString& address)
{
    m_statusBar->SetStatusText(m_purposes.PurposeText(address));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool accept = false;
    emit CloseRequested(event->spontaneous(), accept);
    accept ? event->accept() : event->ignore();
}
