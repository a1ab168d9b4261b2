#include "app/mainwindow.h"

#include "addresses/addresslistexport.h"
#include "addresses/expiryreminders.h"
#include "addresses/widgets/addressfilterbar.h"

#include "addresses/addresslist.h"
#include "addresses/newaddress.h"
#include "addresses/widgets/addressfilterbar.h"
#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
#include "app/accountpage.h"
#include "app/autostartoption.h"
#include "app/changepage.h"
#include "app/deletepage.h"
#include "app/infopage.h"
#include "app/newaddresspage.h"
#include "app/optionspage.h"
#include "app/startinfodialog.h"
#include "app/startpage.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/settingsbackend.h"
#include "platform/textutil.h"
#include "service/serviceconstants.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTime>
#include <QTimer>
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
constexpr int ProgressWidth = 30; // pixels

struct TabInfo
{
    const char* caption;
    const char* toolTip;
};

constexpr TabInfo Tabs[10] = {
    {"Start", "Willkommen bei Tarnpost"},
    {"Neu", "Neue Tarnpost-Adresse anlegen"},
    {"Ändern", "Verfallsdatum einer Tarnpost-Adresse ändern"},
    {"Löschen", "Eine oder mehrere Adressen löschen"},
    {"Konto", "Kontoeinstellungen und Message board"},
    {"Optionen", "Programmeinstellungen für Proxy, Autostart usw."},
    {"Info", "Infos über Tarnpost selbst"},
    {"Hilfe", "Die komplette Online-Anleitung zu Tarnpost"},
    {"Ende", "Programm komplett beenden"},
    {"Ausblenden", "Diesen Dialog ausblenden"},
};

QIcon SvgIcon(const QString& resource)
{
    QSvgRenderer renderer(resource);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The window icon, rendered from its SVG resource at its first use: the window needs no icon pixmaps
// to open, and rendering all sizes costs about a millisecond of the start-up. Rendered once, then shared.
class LazySvgIconEngine final : public QIconEngine
{
public:
    explicit LazySvgIconEngine(const QString& resource) : m_resource(resource) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("tarnpost-lazysvg"); }
    QIconEngine* clone() const override { return new LazySvgIconEngine(*this); }

private:
    const QIcon& Icon()
    {
        if (m_icon.isNull())
            m_icon = SvgIcon(m_resource);
        return m_icon;
    }

    QString m_resource;
    QIcon m_icon;
};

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
    m_programIcon = QIcon(new LazySvgIconEngine(QStringLiteral(":/tarnpost/icon.svg")));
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
    for (int i = 0; i < PageCount; ++i) {
        if (i == 0 || building == PageBuilding::AtOnce)
            BuildPage(Tab(i + 1));
    }

    CreateStatusBar();
    m_progressImage = QImage(ProgressWidth, 1, QImage::Format_RGB32);
    ShowProgress(-1);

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
    BasePage* page = m_pages[PanelIndex(tab)];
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
    BasePage* page = nullptr;
    switch (tab) {
    case Tab::Start:
        page = new StartPage(m_ctx, m_scale, this);
        break;
    case Tab::NewAddress:
        page = new NewAddressPage(m_ctx, m_scale, this);
        break;
    case Tab::ChangeExpiry: {
        auto* change = new ChangePage(m_ctx, m_scale, this);
        connect(change, &ChangePage::AddressPicked, this, &MainWindow::ShowPurpose);
        page = change;
        break;
    }
    case Tab::Delete: {
        auto* deletion = new DeletePage(m_ctx, m_scale, this);
        connect(deletion, &DeletePage::AddressPicked, this, &MainWindow::ShowPurpose);
        page = deletion;
        break;
    }
    case Tab::Account:
        page = new AccountPage(m_ctx, m_scale, this);
        break;
    case Tab::Options: {
        auto* options = new OptionsPage(m_ctx, m_scale, this);
        connect(options, &OptionsPage::ProxyOptionChanged, this, &MainWindow::RestartRequested);
        if (m_autostartFiles)
            options->SetAutostart(*m_autostartFiles, m_autostartPlaces);
        page = options;
        break;
    }
    case Tab::Info:
    case Tab::Help:
    case Tab::End:
    case Tab::Hide:
        page = new InfoPage(m_ctx, m_scale, this);
        break;
    }
    const int index = PanelIndex(tab);
    m_pages[index] = page;
    page->setObjectName(QStringLiteral("Layer(%1)").arg(index));
    page->setAccessibleName(QString::fromUtf8(Tabs[index].caption));
    page->setGeometry(m_scale.Rect(PanelPlace.x(), PanelPlace.y(), PanelPlace.width(), PanelPlace.height()));
    page->setVisible(tab == m_shownPage);
    if (tab == Tab::Start)
        Start().FitPicture();
    // Built after the window's startup, the page does its part of it now. Loading shows what is stored and
    // is no edit: nothing is written meanwhile.
    if (m_controlsInitialised || m_settingsLoaded) {
        const bool ready = std::exchange(m_ctx.state.WindowReady, false);
        if (m_controlsInitialised)
            InitPageControls(tab);
        if (m_settingsLoaded)
            LoadPageSettings(tab);
        m_ctx.state.WindowReady = ready;
    }
    emit PageBuilt(tab);
    return *page;
}

void MainWindow::InitPageControls(Tab tab)
{
    if (tab == Tab::Account)
        Account().InitControls();
    else if (tab == Tab::NewAddress)
        NewAddress().InitControls();
    else if (tab == Tab::ChangeExpiry)
        Change().InitControls();
}

void MainWindow::LoadPageSettings(Tab tab)
{
    if (tab == Tab::NewAddress)
        NewAddress().LoadSettings();
    else if (tab == Tab::Account)
        Account().LoadSettings();
    else if (tab == Tab::Options)
        Options().LoadSettings();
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
    for (int i = 0; i < 10; ++i) {
        m_tabStrip->addTab(QString::fromUtf8(Tabs[i].caption));
        m_tabStrip->setTabToolTip(i, QString::fromUtf8(Tabs[i].toolTip));
    }
    m_tabStrip->setCurrentIndex(0);
    connect(m_tabStrip, &QTabBar::currentChanged, this, &MainWindow::OnTabBarChanged);

    m_shadow[0] = ColouredBar(this, QStringLiteral("BtnBarShadowStaticPic(0)"), QPalette::Mid);
    m_shadow[1] = ColouredBar(this, QStringLiteral("BtnBarShadowStaticPic(1)"), QPalette::Dark);
}

void MainWindow::CreateStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("Sbar"));
    m_statusBar->setAccessibleName(QStringLiteral("Status"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setFont(UiFonts::Sans(8));
    m_statusBar->setContentsMargins(0, 0, 0, 0);
    const auto panel = [this](const QString& name, const QString& accessibleName) {
        auto* label = new QLabel(m_statusBar);
        label->setObjectName(name);
        label->setAccessibleName(accessibleName);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The status text shows addresses of the service and the user's notes: never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(2, 0, 2, 0);
        return label;
    };
    // The status text names itself.
    m_statusPanel = panel(QStringLiteral("SbarText"), QString());
    m_progressPanel = panel(QStringLiteral("SbarProgress"), QStringLiteral("Fortschritt"));
    m_progressPanel->setAlignment(Qt::AlignCenter);
    m_progressPanel->setFixedWidth(ProgressWidth + 12);
    m_timePanel = panel(QStringLiteral("SbarTime"), QStringLiteral("Uhrzeit"));
    m_timePanel->setAlignment(Qt::AlignCenter);
    m_datePanel = panel(QStringLiteral("SbarDate"), QStringLiteral("Datum"));
    m_datePanel->setAlignment(Qt::AlignCenter);
    m_statusBar->addWidget(m_statusPanel, 1);
    m_statusBar->addWidget(m_progressPanel);
    m_statusBar->addWidget(m_timePanel);
    m_statusBar->addWidget(m_datePanel);

    UpdateClock();
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &MainWindow::UpdateClock);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_clock && !m_clock->isActive()) {
        UpdateClock();
        m_clock->start();
    }
    emit SecondsCounting();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window still counts as shown: its clock keeps running, as before.
    if (m_clock && !isVisible())
        m_clock->stop();
}

void MainWindow::UpdateClock()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = m_ctx.clock.Now();
    m_timePanel->setText(locale.toString(now.time(), QLocale::ShortFormat));
    m_datePanel->setText(locale.toString(now.date(), QLocale::ShortFormat));
    // Wide enough for any time and date of this format.
    const QFontMetrics fm(m_timePanel->font());
    m_timePanel->setMinimumWidth(fm.horizontalAdvance(locale.toString(QTime(23, 58), QLocale::ShortFormat)) + 12);
    m_datePanel->setMinimumWidth(fm.horizontalAdvance(locale.toString(QDate(2028, 12, 28), QLocale::ShortFormat)) + 12);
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

    const QRect panel = m_scale.Rect(PanelPlace.x(), PanelPlace.y(), PanelPlace.width(), PanelPlace.height());
    for (QWidget* layer : m_pages) {
        if (layer)
            layer->setGeometry(panel);
    }
    if (m_pages[0])
        Start().FitPicture();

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
    Page(tab);
    for (int k = 0; k < PageCount; ++k) {
        if (m_pages[k])
            m_pages[k]->setVisible(k == PanelIndex(tab));
    }
}

void MainWindow::SelectTab(Tab tab)
{
    {
        // The strip's own change signal is the user's click; the program's choice is reported here, once,
        // also for the tab already selected (for which Qt reports no change).
        const QSignalBlocker programChoice(m_tabStrip);
        m_tabStrip->setCurrentIndex(TabNumber(tab) - 1);
    }
    emit TabSelected(tab);
}

void MainWindow::OnTabBarChanged(int index)
{
    if (index < 0 || index >= TabCount)
        return;
    emit TabSelected(Tab(index + 1));
    emit TabClicked(Tab(index + 1));
}

Tab MainWindow::SelectedTab() const
{
    return Tab(m_tabStrip->currentIndex() + 1);
}

void MainWindow::SetStatusText(const QString& text)
{
    m_statusPanel->setText(text);
    m_ctx.state.StatusTextAge = 0;
    emit SecondsCounting();
}

void MainWindow::SetStatusPanelText(const QString& text)
{
    m_statusPanel->setText(text);
}

QString MainWindow::StatusText() const
{
    return m_statusPanel->text();
}

void MainWindow::ShowProgress(double pixels)
{
    // A started line is at least 2 pixels long; a negative length paints the whole surface in button face.
    if (pixels >= 0 && pixels <= 2)
        pixels = 2;
    const int width = m_progressImage.width();
    const int blue = pixels < 0 ? 0 : int(std::min<double>(width, std::lround(std::min<double>(pixels, width))));
    m_progressImage.fill(palette().color(QPalette::Button));
    for (int x = 0; x < blue; ++x)
        m_progressImage.setPixelColor(x, 0, QColor(0, 0, 255));
    // Only the progress panel needs painting; it is painted with the next pass of the event loop, which the
    // read loop and the timer both reach.
    m_progressPanel->setPixmap(QPixmap::fromImage(m_progressImage));
    if (pixels >= 0)
        emit SecondsCounting();
}

void MainWindow::LoadSettings()
{
    m_settingsLoaded = true;
    for (const Tab tab : {Tab::NewAddress, Tab::Account, Tab::Options}) {
        if (BuiltPage(tab))
            LoadPageSettings(tab);
    }

    // A settings file that could not be used when it was opened is reported once.
    const QString problem = m_ctx.settings.Backend().TakeOpenProblem();
    if (!problem.isEmpty())
        m_ctx.dialogs.MessageBox(problem, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
}

void MainWindow::SetAutostart(FileSystem& files, const AutostartPlaces& places)
{
    m_autostartFiles = &files;
    m_autostartPlaces = places;
    if (auto* options = static_cast<OptionsPage*>(BuiltPage(Tab::Options)))
        options->SetAutostart(files, places);
}

void MainWindow::InitAddressControls()
{
    m_controlsInitialised = true;
    for (const Tab tab : {Tab::Account, Tab::NewAddress, Tab::ChangeExpiry}) {
        if (BuiltPage(tab))
            InitPageControls(tab);
    }
}

QString MainWindow::SelectedDomain() const
{
    return Self().NewAddress().SelectedDomain();
}

void MainWindow::RemoveTickedAddress(const QString& address)
{
    Delete().RemoveTickedAddress(address);
}

void MainWindow::ShowAddressList(AddressListPage page, const QString& payload)
{
    if (page == AddressListPage::ChangeExpiry)
        Change().ShowList(ParseAddressList(payload));
    else
        Delete().ShowList(ParseAddressList(payload));
}

void MainWindow::SelectAfterChangeListFill(const QString& address)
{
    Change().SelectAfterNextFill(address);
}

void MainWindow::ExportAddressList(AddressListPage page, FileChooser& chooser, FileSystem& files)
{
    const AddressListModel& rows = page == AddressListPage::ChangeExpiry ? Change().Rows() : Delete().Rows();
    if (::ExportAddressList(rows, PurposeNoteMap(m_purposes.Entries()), chooser, files, m_ctx.dialogs))
        SetStatusText(ExportDoneText());
}

void MainWindow::SetAccountReport(const QString& text)
{
    Account().SetReport(text);
}

void MainWindow::SetMainAddress(const QString& address)
{
    Account().SetMainAddress(address);
}

void MainWindow::ClearPassword()
{
    Account().ClearPassword();
}

void MainWindow::ShowStartInfo(const QString& text)
{
    ::ShowStartInfo(m_ctx, text, m_programIcon);
}

void MainWindow::SuggestNewAddress()
{
    NewAddressPage& page = NewAddress();
    page.Suggest(Options().DefaultPrefix(), Options().DefaultSuffix());
}

bool MainWindow::NewAddressDayMissing() const
{
    return Self().NewAddress().DayMissing();
}

bool MainWindow::ChangeDayChosen() const
{
    const auto* page = static_cast<const ChangePage*>(BuiltPage(Tab::ChangeExpiry));
    return page && page->DayChosen();
}

void MainWindow::PrepareNewAddressPage(const QString& mainAddress)
{
    NewAddress().Prepare(mainAddress);
}

void MainWindow::ClearAddressList(AddressListPage page)
{
    if (page == AddressListPage::ChangeExpiry)
        Change().ClearList();
    else
        Delete().ClearList();
}

void MainWindow::ShowPurpose(const QString& address)
{
    SetStatusText(m_purposes.PurposeText(address));
}

void MainWindow::ShowInfoText(const QString& text)
{
    Info().ShowText(text);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool accept = false;
    emit CloseRequested(event->spontaneous(), accept);
    accept ? event->accept() : event->ignore();
}
