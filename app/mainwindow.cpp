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

// A stored check-box value: its number, anything but 0 ticks the box (text without a number gives 0).
bool StoredFlag(const QString& text)
{
    return RoundToInt(LeadingNumber(text)) != 0;
}

QString NumberText(double value)
{
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

MainWindow::MainWindow(AppContext& context, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_purposes(context.settings)
{
    InitTarnpostResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(QIcon(new LazySvgIconEngine(QStringLiteral(":/tarnpost/icon.svg"))));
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

    m_startPage = new StartPage(m_ctx, m_scale, this);
    m_newPage = new NewAddressPage(m_ctx, m_scale, this);
    m_changePage = new ChangePage(m_ctx, m_scale, this);
    m_deletePage = new DeletePage(m_ctx, m_scale, this);
    m_accountPage = new AccountPage(m_ctx, m_scale, this);
    m_optionsPage = new OptionsPage(m_ctx, m_scale, this);
    m_infoPage = new InfoPage(m_ctx, m_scale, this);
    BasePage* pages[7] = {m_startPage, m_newPage, m_changePage, m_deletePage, m_accountPage, m_optionsPage, m_infoPage};
    for (int i = 0; i < 7; ++i) {
        pagePanels[i] = pages[i];
        pagePanels[i]->setObjectName(QStringLiteral("Layer(%1)").arg(i));
        pagePanels[i]->setAccessibleName(QString::fromUtf8(Tabs[i].caption));
    }

    welcomePicture = m_startPage->welcomePicture;
    localPartBox = m_newPage->localPartBox;
    domainList = m_newPage->domainList;
    targetLabel = m_newPage->targetLabel;
    purposeBox = m_newPage->purposeBox;
    expiryCheck = m_newPage->expiryCheck;
    expiryFrame = m_newPage->expiryFrame;
    expiryLabel = m_newPage->expiryLabel;
    expiryCalendar = m_newPage->expiryCalendar;
    changeList = m_changePage->changeList;
    changeCalendar = m_changePage->changeCalendar;
    deleteList = m_deletePage->deleteList;
    userBox = m_accountPage->userBox;
    passwordBox = m_accountPage->passwordBox;
    accountInfoLabel = m_accountPage->accountInfoLabel;
    accountReport = m_accountPage->accountReport;
    proxyCheck = m_optionsPage->proxyCheck;
    proxyNameBox = m_optionsPage->proxyNameBox;
    proxyPortBox = m_optionsPage->proxyPortBox;
    loginFrame = m_optionsPage->loginFrame;
    loginCheck = m_optionsPage->loginCheck;
    loginNameBox = m_optionsPage->loginNameBox;
    loginPasswordBox = m_optionsPage->loginPasswordBox;
    autostartCheck = m_optionsPage->autostartCheck;
    cascadingMenuCheck = m_optionsPage->cascadingMenuCheck;
    defaultPrefixBox = m_optionsPage->defaultPrefixBox;
    defaultSuffixBox = m_optionsPage->defaultSuffixBox;
    sampleAddressBox = m_optionsPage->sampleAddressBox;
    infoLabel = m_infoPage->infoLabel;

    // Both lists answer to the same "header clicked last".
    changeList->ShareLastSortColumn(&m_ctx.state.LastSortColumn);
    deleteList->ShareLastSortColumn(&m_ctx.state.LastSortColumn);
    connect(m_changePage, &ChangePage::AddressPicked, this, &MainWindow::ShowPurpose);
    connect(m_deletePage, &DeletePage::AddressPicked, this, &MainWindow::ShowPurpose);
    connect(&m_ctx.passwords, &PasswordStore::Loaded, this, &MainWindow::ShowStoredPasswords);

    connect(m_optionsPage, &OptionsPage::ProxyOptionChanged, this, &MainWindow::RestartRequested);

    CreateStatusBar();
    m_progressImage = QImage(ProgressWidth, 1, QImage::Format_RGB32);
    ShowProgress(-1);

    LayoutMainWindow();
    ShowPagePanel(Tab::Start);
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateFrameParts()
{
    banner = new SvgPicture(QStringLiteral(":/tarnpost/banner.svg"), this);
    banner->setObjectName(QStringLiteral("TopImage"));
    banner->setAccessibleName(QStringLiteral("Tarnpost"));
    banner->setGeometry(m_scale.Rect(0, 0, BannerWidth, BannerHeight));

    m_line1 = ColouredBar(this, QStringLiteral("Line1"), QPalette::Button);
    m_line2 = ColouredBar(this, QStringLiteral("Line2"), QPalette::Light);

    // The tab strip: a row of tabs over a raised body in which the page panels lie.
    m_tabBody = new QFrame(this);
    m_tabBody->setObjectName(QStringLiteral("MyTabStripBody"));
    m_tabBody->setFrameStyle(QFrame::Panel | QFrame::Raised);

    tabStrip = new TabStrip(this);
    tabStrip->setObjectName(QStringLiteral("MyTabStrip"));
    tabStrip->setFont(UiFonts::Sans(8));
    tabStrip->setExpanding(false);
    tabStrip->setUsesScrollButtons(false);
    tabStrip->setElideMode(Qt::ElideNone);
    tabStrip->setDrawBase(false);
    for (int i = 0; i < 10; ++i) {
        tabStrip->addTab(QString::fromUtf8(Tabs[i].caption));
        tabStrip->setTabToolTip(i, QString::fromUtf8(Tabs[i].toolTip));
    }
    tabStrip->setCurrentIndex(0);
    connect(tabStrip, &QTabBar::currentChanged, this, &MainWindow::OnTabBarChanged);

    m_shadow[0] = ColouredBar(this, QStringLiteral("BtnBarShadowStaticPic(0)"), QPalette::Mid);
    m_shadow[1] = ColouredBar(this, QStringLiteral("BtnBarShadowStaticPic(1)"), QPalette::Dark);
}

void MainWindow::CreateStatusBar()
{
    statusPanels = new QStatusBar(this);
    statusPanels->setObjectName(QStringLiteral("Sbar"));
    statusPanels->setAccessibleName(QStringLiteral("Status"));
    statusPanels->setSizeGripEnabled(false);
    statusPanels->setFont(UiFonts::Sans(8));
    statusPanels->setContentsMargins(0, 0, 0, 0);
    const auto panel = [this](const QString& name, const QString& accessibleName) {
        auto* label = new QLabel(statusPanels);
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
    statusPanels->addWidget(m_statusPanel, 1);
    statusPanels->addWidget(m_progressPanel);
    statusPanels->addWidget(m_timePanel);
    statusPanels->addWidget(m_datePanel);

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
    for (QWidget* layer : pagePanels)
        layer->setGeometry(panel);
    welcomePicture->setGeometry(0, 0, panel.width(), panel.height());

    const int tabTop = m_scale.Y(TabStripTop);
    m_line1->setGeometry(0, tabTop - 2, clientWidth, 2);
    m_line2->setGeometry(0, tabTop - 3, clientWidth, 1);

    const int rowBottom = m_scale.Y(TabRowBottom);
    const int stripBottom = m_scale.Y(TabStripTop + TabStripHeight);
    tabStrip->setGeometry(0, tabTop, clientWidth, rowBottom - tabTop);
    m_tabBody->setGeometry(0, rowBottom, clientWidth, stripBottom - rowBottom);
    m_shadow[0]->setGeometry(0, rowBottom, m_scale.X(11895), 1);
    m_shadow[1]->setGeometry(m_shadow[0]->geometry().translated(0, 1));

    const int statusHeight = m_scale.Y(StatusBarHeight);
    statusPanels->setGeometry(0, clientHeight - statusHeight, clientWidth, statusHeight);
}

void MainWindow::ShowPagePanel(Tab tab)
{
    for (int k = 0; k < PageCount; ++k)
        pagePanels[k]->setVisible(k == PanelIndex(tab));
}

void MainWindow::SelectTab(Tab tab)
{
    {
        // The strip's own change signal is the user's click; the program's choice is reported here, once,
        // also for the tab already selected (for which Qt reports no change).
        const QSignalBlocker programChoice(tabStrip);
        tabStrip->setCurrentIndex(TabNumber(tab) - 1);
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
    return Tab(tabStrip->currentIndex() + 1);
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

ConnectionOptions MainWindow::CurrentConnectionOptions() const
{
    ConnectionOptions options;
    options.useProxy = proxyCheck->checkState() != Qt::Unchecked;
    options.proxyName = proxyNameBox->text();
    options.proxyPort = proxyPortBox->text();
    options.useLogin = loginCheck->checkState() != Qt::Unchecked;
    options.loginName = loginNameBox->text();
    options.loginPassword = loginPasswordBox->text();
    return options;
}

void MainWindow::LoadSettings()
{
    SettingsStore& settings = m_ctx.settings;

    const qint32 host = RoundToInt(LeadingNumber(settings.GetSettingValue(SettingKey::DefaultDomain)));
    domainList->setCurrentIndex(InRangeOr(host, 0, domainList->count() - 1, 0));
    cascadingMenuCheck->setChecked(StoredFlag(settings.GetSettingValue(SettingKey::CascadingMenu)));
    m_optionsPage->reminderCheck->setChecked(ExpiryRemindersEnabled(settings));
    m_optionsPage->LoadPickerOption();
    m_optionsPage->LoadGlobalKeys();
    InitAutostartOption();
    userBox->setText(settings.GetSettingValue(SettingKey::MainAddress));
    defaultPrefixBox->setText(settings.GetSettingValue(SettingKey::DefaultPrefix));
    defaultSuffixBox->setText(settings.GetSettingValue(SettingKey::DefaultSuffix));
    // Changing either box draws a new sample; with both empty nothing changed, so draw one here.
    if (sampleAddressBox->text().isEmpty())
        m_optionsPage->UpdateSampleAddress();
    proxyCheck->setChecked(StoredFlag(settings.GetSettingValue(SettingKey::UseProxy)));
    proxyNameBox->setText(settings.GetSettingValue(SettingKey::ProxyName));
    // The port's leading number as it is; the range is checked when the box is left.
    proxyPortBox->setText(NumberText(LeadingNumber(settings.GetSettingValue(SettingKey::ProxyPort))));
    loginCheck->setChecked(StoredFlag(settings.GetSettingValue(SettingKey::UseProxyLogin)));
    loginNameBox->setText(settings.GetSettingValue(SettingKey::ProxyLoginName));
    UpdateProxyControls();
    // The passwords come from the desktop's keyring, which may answer after the window is shown; the boxes are
    // filled when they are there (at once when they are kept in the settings file).
    m_optionsPage->keyringCheck->setChecked(m_ctx.passwords.KeyringWanted());
    m_ctx.passwords.Load();
    m_optionsPage->ShowPasswordPlace();

    // A settings file that could not be used when it was opened is reported once.
    const QString problem = settings.Backend().TakeOpenProblem();
    if (!problem.isEmpty())
        m_ctx.dialogs.MessageBox(problem, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
}

void MainWindow::ShowStoredPasswords()
{
    const PasswordStore& passwords = m_ctx.passwords;
    if (!passwords.IsEdited(PasswordStore::Kind::Account) && !passwordBox->isModified())
        m_accountPage->ShowStoredPassword(passwords.Password(PasswordStore::Kind::Account));
    // Absent: the default shown as it is; present, even empty: the stored text. The box stores when it is left,
    // not when its text is set.
    if (!passwords.IsEdited(PasswordStore::Kind::ProxyLogin) && !loginPasswordBox->isModified())
        loginPasswordBox->setText(passwords.Password(PasswordStore::Kind::ProxyLogin));
}

bool MainWindow::PasswordsKnown() const
{
    return m_ctx.passwords.IsLoaded();
}

void MainWindow::SetAutostart(FileSystem& files, const AutostartPlaces& places)
{
    m_autostartFiles = &files;
    m_autostartPlaces = places;
    // Every change of the box, also the one the migration of an old logon script makes, writes the entry.
    ConnectAutostartOption(m_ctx.dialogs, files, m_autostartPlaces, autostartCheck);
}

void MainWindow::InitAutostartOption()
{
    if (m_autostartFiles)
        ::InitAutostartOption(m_ctx.dialogs, *m_autostartFiles, m_autostartPlaces, autostartCheck);
}

void MainWindow::UpdateProxyControls()
{
    m_optionsPage->UpdateProxyControls();
}

void MainWindow::InitAddressControls()
{
    accountInfoLabel->setText(
        QStringLiteral("INFO: Ihre Haupt-Email-Adresse ist die Adresse, wohin die von Tarnpost empfangenen Mails "
                       "weitergeleitet werden sollen. Das ist z.B. max.mustermann@web.de oder "
                       "erika.musterfrau@gmx.de usw.") +
        QStringLiteral("\r\n\r\n") +
        QStringLiteral("Überprüfen Sie Ihre Adresse genau, denn sonst kann Ihnen a) das Passwort nicht zugestellt "
                       "werden und b) können Sie keine Weiterleitungen Ihrer aktiven Tarnpost-Adressen "
                       "empfangen!"));

    domainList->clear();
    for (std::string_view domain : ServiceConstants::MailDomains)
        domainList->addItem(QString::fromLatin1(domain.data(), qsizetype(domain.size())));
    domainList->setCurrentIndex(0);
    m_newPage->FitDomainList();

    for (MonthCalendar* calendar : {expiryCalendar, changeCalendar})
        calendar->SetFontSizes(7.5, 8, 7.5);
}

QString MainWindow::SelectedDomain() const
{
    return domainList->currentText();
}

QString MainWindow::AccountUserText() const
{
    return userBox->text();
}

QString MainWindow::AccountPasswordText() const
{
    return passwordBox->text();
}

NewAddressInput MainWindow::CurrentNewAddressInput() const
{
    NewAddressInput input;
    input.localPart = localPartBox->text();
    input.domain = SelectedDomain();
    input.purpose = purposeBox->toPlainText();
    input.expiryText = expiryCheck->isChecked() ? ExpiryDateText(expiryCalendar->SelectedDayDate()) : QString();
    return input;
}

QString MainWindow::SelectedChangeAddress() const
{
    const int row = changeList->SelectedRow();
    return row < 0 ? QString() : changeList->Address(row);
}

QString MainWindow::ChosenChangeDateText() const
{
    return CalendarDateText(*changeCalendar);
}

// Every row of the model, also those the filter hides: the user was asked about those before.
std::optional<QString> MainWindow::NextTickedAddress() const
{
    const AddressListModel& rows = deleteList->ListModel();
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (rows.IsChecked(row))
            return rows.Address(row);
    }
    return std::nullopt;
}

void MainWindow::RemoveTickedAddress(const QString& address)
{
    AddressListModel& rows = deleteList->ListModel();
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (rows.IsChecked(row) && rows.Address(row) == address) {
            rows.RemoveRow(row);
            return;
        }
    }
}

void MainWindow::ShowAddressList(AddressListPage page, const QString& payload)
{
    AddressListView* list = page == AddressListPage::ChangeExpiry ? changeList : deleteList;
    // One fill, sorted once by the list's sort state; every box clear.
    // The address picked before stays picked wherever the sort puts it (the filter bar keeps it), not as a
    // click: calendar and status bar stay. "Übernehmen" and "Datum löschen" follow the pick.
    list->SetSortingOn(true);
    list->Fill(ParseAddressList(payload));

    if (page == AddressListPage::ChangeExpiry && !m_selectAfterFill.isEmpty())
        SelectChangeAddress(std::exchange(m_selectAfterFill, QString()));
}

void MainWindow::SelectChangeAddress(const QString& address)
{
    m_changePage->changeFilter->Clear();
    for (int row = 0; row < changeList->RowCount(); ++row) {
        if (changeList->Address(row).compare(address, Qt::CaseInsensitive) == 0) {
            changeList->SelectRow(row);
            m_changePage->OnRowClicked(row);
            return;
        }
    }
}

AddressFilterBar& MainWindow::ChangeFilter()
{
    return *m_changePage->changeFilter;
}

AddressFilterBar& MainWindow::DeleteFilter()
{
    return *m_deletePage->deleteFilter;
}

void MainWindow::ExportAddressList(AddressListPage page, FileChooser& chooser, FileSystem& files)
{
    const AddressListView* list = page == AddressListPage::ChangeExpiry ? changeList : deleteList;
    if (::ExportAddressList(list->ListModel(), PurposeNoteMap(m_purposes.Entries()), chooser, files, m_ctx.dialogs))
        SetStatusText(ExportDoneText());
}

void MainWindow::SetAccountReport(const QString& text)
{
    accountReport->setPlainText(text);
}

void MainWindow::SetMainAddress(const QString& address)
{
    userBox->setText(address);
}

void MainWindow::ClearPassword()
{
    passwordBox->clear();
}

void MainWindow::ShowStartInfo(const QString& text)
{
    ::ShowStartInfo(m_ctx, text, windowIcon());
}

void MainWindow::SuggestNewAddress()
{
    localPartBox->setText(SuggestLocalPart(defaultPrefixBox->text(), defaultSuffixBox->text(), m_ctx.random));
    const int count = domainList->count();
    if (count > 0)
        domainList->setCurrentIndex((domainList->currentIndex() + 1) % count);
    purposeBox->setPlainText(SuggestedPurpose(m_ctx.clock.Today()));
}

bool MainWindow::NewAddressDayMissing() const
{
    return expiryCheck->isChecked() && !expiryCalendar->HasSelectedDay();
}

bool MainWindow::ChangeDayChosen() const
{
    return changeCalendar->HasSelectedDay();
}

void MainWindow::PrepareNewAddressPage(const QString& mainAddress)
{
    targetLabel->setText(QStringLiteral("an und leite alle Mails zu meiner Hauptadresse ") + mainAddress);
    expiryCheck->setChecked(true);
}

void MainWindow::ClearAddressList(AddressListPage page)
{
    (page == AddressListPage::ChangeExpiry ? changeList : deleteList)->ClearRows();
}

void MainWindow::ShowPurpose(const QString& address)
{
    SetStatusText(m_purposes.PurposeText(address));
}

void MainWindow::ShowInfoText(const QString& text)
{
    infoLabel->setText(text);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool accept = false;
    emit CloseRequested(event->spontaneous(), accept);
    accept ? event->accept() : event->ignore();
}
