/*
 * Builds the fixed-size main window: a banner, a tab strip of ten tabs of which the first seven
 * each have a page panel (Layer), and a status bar with status text, a one-pixel-high progress
 * line, the time and the date. Places are given in twips and turned into pixels through m_scale,
 * whose factors come from the screen metrics. The pages own their widgets, and the window keeps
 * aliases to them so that settings are loaded into, and connection options read from, one place.
 * Tab choices leave as tabSelected with numbers counted from 1, page buttons as buttonClicked, and
 * close requests as closeRequested, whose handler decides whether the window really closes.
 */
#include "app/form1.h"

#include "addresses/addresslistview.h"
#include "addresses/monthcalendar.h"
#include "app/accountpage.h"
#include "app/changepage.h"
#include "app/deletepage.h"
#include "app/infopage.h"
#include "app/newaddresspage.h"
#include "app/optionspage.h"
#include "app/startpage.h"
#include "platform/dialogs.h"
#include "platform/settingsbackend.h"
#include "service/serviceconstants.h"
#include "settings/settingsstore.h"
#include "settings/textutil.h"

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

#include <cmath>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-level function. It
// registers the compiled-in resources that the banner and icon SVGs are loaded from.
static void initTarnpostResources()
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
// The place every page panel takes inside the tab body, in twips.
constexpr QRect PanelPlace{60, 1320, 9315, 4215};
constexpr int ProgressWidth = 30; // pixels

struct TabInfo
{
    const char* caption;
    const char* toolTip;
};

// Captions and tool tips in tab order. The first seven also name the page layer of the same index,
// so the pages must be put into Layer in this same order.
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

// Renders the SVG into transparent square pixmaps of six sizes, so the icon holds one pixmap for
// each size from 16 to 128 pixels.
QIcon svgIcon(const QString& resource)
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

    // Every query below goes through icon(), so whichever one is asked first triggers the
    // rendering.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // The engine reports not null before anything is rendered, so QIcon treats the icon as present
    // without having to render it first.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("tarnpost-lazysvg"); }
    // The copy takes m_icon as it stands: if it is already rendered, the copy shares those
    // pixmaps; if not, the copy renders its own on first use.
    QIconEngine* clone() const override { return new LazySvgIconEngine(*this); }

private:
    const QIcon& icon()
    {
        // A null QIcon here means the pixmaps have not been rendered yet.
        if (m_icon.isNull())
            m_icon = svgIcon(m_resource);
        return m_icon;
    }

    QString m_resource;
    QIcon m_icon;
};

// A borderless frame filled with the colour the widget's palette gives to role, used for the thin
// lines and the shadows of the layout.
QFrame* colouredBar(QWidget* parent, const QString& name, QPalette::ColorRole role)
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

// A stored check-box value: its number, anything but 0 ticks the box (text without a number gives 0).
bool storedFlag(const QString& text)
{
    return RoundToInt(LeadingNumber(text)) != 0;
}

// Whole values below 1e15 print as integers with no decimal part or exponent, so 8080.0 gives
// "8080". Other values get up to 15 significant digits, so 80.5 gives "80.5".
QString numberText(double value)
{
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

Form1::Form1(AppContext& context, QWidget* parent) : QWidget(parent), m_ctx(context)
{
    // The resources are registered first because the icon and the banner below are loaded from
    // them.
    initTarnpostResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tarnpost ") + VersionText(257));
    // The engine renders only when the icon is first painted or asked for a pixmap.
    setWindowIcon(QIcon(new LazySvgIconEngine(QStringLiteral(":/tarnpost/icon.svg"))));
    // A fixed dialog-style frame: no maximising, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(UiFonts::sans(8));

    m_metrics = m_ctx.desktop.screenMetrics();
    // Each factor is taken only when it is positive; otherwise m_scale keeps the value it was
    // created with.
    if (m_metrics.twipsPerPixelX > 0)
        m_scale.perPixelX = m_metrics.twipsPerPixelX;
    if (m_metrics.twipsPerPixelY > 0)
        m_scale.perPixelY = m_metrics.twipsPerPixelY;

    // The frame parts come first, so the pages created afterwards lie above the tab body in
    // stacking order.
    createFrameParts();

    // Every page gets the shared Btn map. The loop further down wires whatever buttons it holds
    // once all pages are built.
    m_startPage = new StartPage(m_ctx, m_scale, Btn, this);
    m_newPage = new NewAddressPage(m_ctx, m_scale, Btn, this);
    m_changePage = new ChangePage(m_ctx, m_scale, Btn, this);
    m_deletePage = new DeletePage(m_ctx, m_scale, Btn, this);
    m_accountPage = new AccountPage(m_ctx, m_scale, Btn, this);
    m_optionsPage = new OptionsPage(m_ctx, m_scale, Btn, this);
    m_infoPage = new InfoPage(m_ctx, m_scale, Btn, this);
    BasePage* pages[7] = {m_startPage, m_newPage, m_changePage, m_deletePage, m_accountPage, m_optionsPage, m_infoPage};
    // Layer index i is also tab index i, which is why the accessible name comes from Tabs[i].
    for (int i = 0; i < 7; ++i) {
        Layer[i] = pages[i];
        Layer[i]->setObjectName(QStringLiteral("Layer(%1)").arg(i));
        Layer[i]->setAccessibleName(QString::fromUtf8(Tabs[i].caption));
    }

    // Aliases to the pages' widgets, used by LoadSettings, connectionOptions, InitAddressControls
    // and the sort sharing below.
    WelcomeImg = m_startPage->WelcomeImg;
    PrefixTB = m_newPage->PrefixTB;
    HostList = m_newPage->HostList;
    ZielNeuLabel = m_newPage->ZielNeuLabel;
    ZweckTB = m_newPage->ZweckTB;
    VerfallChk = m_newPage->VerfallChk;
    VerfallFrame = m_newPage->VerfallFrame;
    VerfallLabel = m_newPage->VerfallLabel;
    MyCal = m_newPage->MyCal;
    ChgList = m_changePage->ChgList;
    MyChgCal = m_changePage->MyChgCal;
    DelList = m_deletePage->DelList;
    CMUserTB = m_accountPage->CMUserTB;
    CMPassTB = m_accountPage->CMPassTB;
    HeaInfoLable = m_accountPage->HeaInfoLable;
    AccountReport = m_accountPage->AccountReport;
    ProxyChk = m_optionsPage->ProxyChk;
    ProxyNameTB = m_optionsPage->ProxyNameTB;
    ProxyPortTB = m_optionsPage->ProxyPortTB;
    LoginFrame = m_optionsPage->LoginFrame;
    LoginChk = m_optionsPage->LoginChk;
    LoginNameTB = m_optionsPage->LoginNameTB;
    LoginPasswortTB = m_optionsPage->LoginPasswortTB;
    AutoStartChk = m_optionsPage->AutoStartChk;
    PUMModeChk = m_optionsPage->PUMModeChk;
    NeuAdrPrefixTB = m_optionsPage->NeuAdrPrefixTB;
    NeuAdrSuffixTB = m_optionsPage->NeuAdrSuffixTB;
    NeuAdrSampleTB = m_optionsPage->NeuAdrSampleTB;
    InfoLabel = m_infoPage->InfoLabel;

    // Both lists answer to the same "header clicked last".
    ChgList->shareLastSortColumn(&m_ctx.state.LastSortColumn);
    DelList->shareLastSortColumn(&m_ctx.state.LastSortColumn);

    // This runs after every page is built, so each button in Btn is connected exactly once. A
    // click is reported with that button's key, not its text.
    for (auto it = Btn.cbegin(); it != Btn.cend(); ++it) {
        const int index = it.key();
        connect(it.value(), &QPushButton::clicked, this, [this, index] { emit buttonClicked(index); });
    }
    // The options page's proxy change is passed on as restartRequested.
    connect(m_optionsPage, &OptionsPage::proxyOptionChanged, this, &Form1::restartRequested);

    createStatusBar();
    // The progress line is drawn into a 30 by 1 pixel image, which is then shown as the progress
    // panel's pixmap.
    m_uniPic = QImage(ProgressWidth, 1, QImage::Format_RGB32);
    ShowProgress(-1);

    // The layout places the status bar and every page, so it runs after both exist; panel 0, the
    // start page, is shown first.
    LayoutMainWindow();
    ShowPagePanel(0);
}

Form1::~Form1() = default;

void Form1::createFrameParts()
{
    TopImage = new SvgPicture(QStringLiteral(":/tarnpost/banner.svg"), this);
    TopImage->setObjectName(QStringLiteral("TopImage"));
    TopImage->setAccessibleName(QStringLiteral("Tarnpost"));
    TopImage->setGeometry(m_scale.rect(0, 0, BannerWidth, BannerHeight));

    m_line1 = colouredBar(this, QStringLiteral("Line1"), QPalette::Button);
    m_line2 = colouredBar(this, QStringLiteral("Line2"), QPalette::Light);

    // The tab strip: a row of tabs over a raised body in which the page panels lie.
    m_tabBody = new QFrame(this);
    m_tabBody->setObjectName(QStringLiteral("MyTabStripBody"));
    m_tabBody->setFrameStyle(QFrame::Panel | QFrame::Raised);

    MyTabStrip = new QTabBar(this);
    MyTabStrip->setObjectName(QStringLiteral("MyTabStrip"));
    MyTabStrip->setFont(UiFonts::sans(8));
    MyTabStrip->setExpanding(false);
    MyTabStrip->setUsesScrollButtons(false);
    MyTabStrip->setElideMode(Qt::ElideNone);
    MyTabStrip->setDrawBase(false);
    for (int i = 0; i < 10; ++i) {
        MyTabStrip->addTab(QString::fromUtf8(Tabs[i].caption));
        MyTabStrip->setTabToolTip(i, QString::fromUtf8(Tabs[i].toolTip));
    }
    // Index 0 is made current before currentChanged is connected, so building the strip emits no
    // tab choice.
    MyTabStrip->setCurrentIndex(0);
    connect(MyTabStrip, &QTabBar::currentChanged, this, &Form1::onTabBarChanged);

    m_shadow[0] = colouredBar(this, QStringLiteral("BtnBarShadowStaticPic(0)"), QPalette::Mid);
    m_shadow[1] = colouredBar(this, QStringLiteral("BtnBarShadowStaticPic(1)"), QPalette::Dark);
}

void Form1::createStatusBar()
{
    Sbar = new QStatusBar(this);
    Sbar->setObjectName(QStringLiteral("Sbar"));
    Sbar->setAccessibleName(QStringLiteral("Status"));
    Sbar->setSizeGripEnabled(false);
    Sbar->setFont(UiFonts::sans(8));
    Sbar->setContentsMargins(0, 0, 0, 0);
    const auto panel = [this](const QString& name, const QString& accessibleName) {
        auto* label = new QLabel(Sbar);
        label->setObjectName(name);
        label->setAccessibleName(accessibleName);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(2, 0, 2, 0);
        return label;
    };
    // The status text names itself.
    m_statusPanel = panel(QStringLiteral("SbarText"), QString());
    m_progressPanel = panel(QStringLiteral("SbarProgress"), QStringLiteral("Fortschritt"));
    m_progressPanel->setAlignment(Qt::AlignCenter);
    // The panel is the 30-pixel image plus 12 pixels for its sunken frame and margins.
    m_progressPanel->setFixedWidth(ProgressWidth + 12);
    m_timePanel = panel(QStringLiteral("SbarTime"), QStringLiteral("Uhrzeit"));
    m_timePanel->setAlignment(Qt::AlignCenter);
    m_datePanel = panel(QStringLiteral("SbarDate"), QStringLiteral("Datum"));
    m_datePanel->setAlignment(Qt::AlignCenter);
    Sbar->addWidget(m_statusPanel, 1);
    Sbar->addWidget(m_progressPanel);
    Sbar->addWidget(m_timePanel);
    Sbar->addWidget(m_datePanel);

    // The panels are filled once before the timer starts, so the time and date are there from the
    // first paint rather than a second later.
    updateClock();
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &Form1::updateClock);
    m_clock->start();
}

void Form1::updateClock()
{
    const QLocale locale = QLocale::system();
    m_timePanel->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    m_datePanel->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    // Wide enough for any time and date of this format.
    const QFontMetrics fm(m_timePanel->font());
    // The minimum widths come from fixed sample values, not the current ones, so the panels keep
    // one width while the time and date change.
    m_timePanel->setMinimumWidth(fm.horizontalAdvance(locale.toString(QTime(23, 58), QLocale::ShortFormat)) + 12);
    m_datePanel->setMinimumWidth(fm.horizontalAdvance(locale.toString(QDate(2028, 12, 28), QLocale::ShortFormat)) + 12);
}

void Form1::LayoutMainWindow()
{
    const double px = m_scale.perPixelX;
    const double py = m_scale.perPixelY;
    const ScreenMetrics& m = m_metrics;

    // The outer size in twips is the strip's width plus two frame borders. The height adds the
    // banner, the status bar, two frame borders, the caption and 2 pixels. With 15 twips per pixel
    // and 4-pixel frames, the width is 9435 + 15 × 2 × 4 = 9555 twips.
    const double widthTwips = TabStripWidth + px * 2 * m.frameWidthPixels;
    const double heightTwips =
        TabStripHeight + BannerHeight + StatusBarHeight + py * (2 * m.frameHeightPixels + 2 + m.captionHeightPixels);
    m_windowTwips = QSize(int(std::lround(widthTwips)), int(std::lround(heightTwips)));

    // The window system adds frame and caption: the client area is what remains of the outer size.
    const int clientWidth = m_scale.x(TabStripWidth);
    // The 2 pixels added here are the same 2 pixels counted into the outer height above.
    const int clientHeight = m_scale.y(TabStripHeight + BannerHeight + StatusBarHeight) + 2;
    setFixedSize(clientWidth, clientHeight);

    const QRect panel = m_scale.rect(PanelPlace.x(), PanelPlace.y(), PanelPlace.width(), PanelPlace.height());
    // Every layer gets the same place, and ShowPagePanel makes only one of them visible at a time.
    for (QWidget* layer : Layer)
        layer->setGeometry(panel);
    WelcomeImg->setGeometry(0, 0, panel.width(), panel.height());

    const int tabTop = m_scale.y(TabStripTop);
    // Two lines run above the tab row: line1 fills the 2 pixels directly above it, and line2 the
    // one pixel above those.
    m_line1->setGeometry(0, tabTop - 2, clientWidth, 2);
    m_line2->setGeometry(0, tabTop - 3, clientWidth, 1);

    const int rowBottom = m_scale.y(TabRowBottom);
    const int stripBottom = m_scale.y(TabStripTop + TabStripHeight);
    // The tabs fill the row from tabTop down to rowBottom, and the raised body goes on from there
    // to the strip's bottom edge.
    MyTabStrip->setGeometry(0, tabTop, clientWidth, rowBottom - tabTop);
    m_tabBody->setGeometry(0, rowBottom, clientWidth, stripBottom - rowBottom);
    // At 11895 twips the shadow is wider than the 9435-twip client area; Qt clips it at the
    // window's edge. The second shadow lies one pixel below the first.
    m_shadow[0]->setGeometry(0, rowBottom, m_scale.x(11895), 1);
    m_shadow[1]->setGeometry(m_shadow[0]->geometry().translated(0, 1));

    const int statusHeight = m_scale.y(StatusBarHeight);
    // The status bar is pinned to the bottom of the fixed client height.
    Sbar->setGeometry(0, clientHeight - statusHeight, clientWidth, statusHeight);
}

void Form1::ShowPagePanel(int i)
{
    // Any i outside 0 to 6 hides every layer; the tabs from index 7 on have no layer.
    for (int k = 0; k < 7; ++k)
        Layer[k]->setVisible(k == i);
}

void Form1::SelectTab(int n)
{
    // n counts from 1, as tabSelected does. A value of 0, or one above the tab count, is ignored
    // without any signal.
    if (n < 1 || n > MyTabStrip->count())
        return;
    // Qt reports no change for the tab already selected, and the change itself is reported here once.
    if (MyTabStrip->currentIndex() != n - 1) {
        // The flag keeps onTabBarChanged silent during this change made by the program, so the
        // emit below is the only report.
        m_programSelectsTab = true;
        MyTabStrip->setCurrentIndex(n - 1);
        m_programSelectsTab = false;
    }
    emit tabSelected(n);
}

void Form1::onTabBarChanged(int index)
{
    // Only changes made by the user pass here, turned into a number counted from 1: index 2 is
    // reported as tab 3. The -1 that QTabBar reports when no tab is current is dropped.
    if (!m_programSelectsTab && index >= 0)
        emit tabSelected(index + 1);
}

int Form1::selectedTab() const
{
    return MyTabStrip->currentIndex() + 1;
}

void Form1::SetStatusText(const QString& text)
{
    m_statusPanel->setText(text);
    // Setting the text restarts its ageing. setStatusPanelText below writes to the same panel but
    // leaves StatusTextAge as it is.
    m_ctx.state.StatusTextAge = 0;
}

void Form1::setStatusPanelText(const QString& text)
{
    m_statusPanel->setText(text);
}

QString Form1::statusText() const
{
    return m_statusPanel->text();
}

void Form1::ShowProgress(double pixels)
{
    // A started line is at least 2 pixels long; a negative length paints the whole surface in button face.
    if (pixels >= 0 && pixels <= 2)
        pixels = 2;
    const int width = m_uniPic.width();
    // The length is rounded and clamped to the image width. With the 30-pixel image, 0.5 becomes 2
    // blue pixels, 12.6 becomes 13, 45 becomes 30, and any negative value becomes 0.
    const int blue = pixels < 0 ? 0 : int(std::min<double>(width, std::lround(std::min<double>(pixels, width))));
    // The whole image is repainted on each call, so a line shorter than last time leaves no old
    // blue behind.
    m_uniPic.fill(palette().color(QPalette::Button));
    for (int x = 0; x < blue; ++x)
        m_uniPic.setPixelColor(x, 0, QColor(0, 0, 255));
    // Only the progress panel needs painting; it is painted with the next pass of the event loop, which the
    // read loop and the timer both reach.
    m_progressPanel->setPixmap(QPixmap::fromImage(m_uniPic));
}

ConnectionOptions Form1::connectionOptions() const
{
    ConnectionOptions options;
    // Anything other than unchecked counts as on, so a partly checked box also turns the proxy and
    // the login on.
    options.useProxy = ProxyChk->checkState() != Qt::Unchecked;
    options.proxyName = ProxyNameTB->text();
    options.proxyPort = ProxyPortTB->text();
    options.useLogin = LoginChk->checkState() != Qt::Unchecked;
    options.loginName = LoginNameTB->text();
    options.loginPassword = LoginPasswortTB->text();
    return options;
}

void Form1::LoadSettings()
{
    SettingsStore& settings = m_ctx.settings;

    // The stored domain index is checked against HostList's entries, so InitAddressControls must
    // have filled the list first. Run afterwards, it would also reset the index to 0.
    const qint32 host = RoundToInt(LeadingNumber(settings.GetSettingValue(SettingKey::HostList)));
    HostList->setCurrentIndex(InRangeOr(host, 0, HostList->count() - 1, 0));
    PUMModeChk->setChecked(storedFlag(settings.GetSettingValue(SettingKey::PUMMode)));
    // Autostart is set up only once setAutostart has supplied files and places; before that, this
    // call does nothing.
    InitAutostartOption();
    CMUserTB->setText(settings.GetSettingValue(SettingKey::User));
    CMPassTB->setText(settings.GetPlainSetting(SettingKey::Password));
    NeuAdrPrefixTB->setText(settings.GetSettingValue(SettingKey::Prefix));
    NeuAdrSuffixTB->setText(settings.GetSettingValue(SettingKey::Suffix));
    ProxyChk->setChecked(storedFlag(settings.GetSettingValue(SettingKey::UseProxy)));
    ProxyNameTB->setText(settings.GetSettingValue(SettingKey::ProxyName));
    // The port's leading number as it is; the range is checked when the box is left.
    ProxyPortTB->setText(numberText(LeadingNumber(settings.GetSettingValue(SettingKey::ProxyPort))));
    LoginChk->setChecked(storedFlag(settings.GetSettingValue(SettingKey::UseLogin)));
    LoginNameTB->setText(settings.GetSettingValue(SettingKey::LoginName));
    // Absent: the default shown as it is; present, even empty: the stored text.
    LoginPasswortTB->setText(settings.GetPlainSetting(
        SettingKey::LoginPW, QString::fromUtf8(settingKeyInfo(SettingKey::LoginPW).defaultValue)));
    UpdateProxyControls();
    LoadPurposeNotes();

    // A settings file that could not be used when it was opened is reported once.
    const QString problem = settings.backend().takeOpenProblem();
    // An empty text means there was no problem, and no box is shown.
    if (!problem.isEmpty())
        m_ctx.dialogs.messageBox(problem, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
}

void Form1::setAutostart(FileSystem& files, const AutostartPlaces& places)
{
    // Kept as a pointer for InitAutostartOption, which LoadSettings calls, so files must outlive
    // this window.
    m_autostartFiles = &files;
    m_autostartPlaces = places;
    // Every change of the box, also the one the migration of an old logon script makes, writes the entry.
    ConnectAutostartOption(files, m_autostartPlaces, AutoStartChk);
}

void Form1::InitAutostartOption()
{
    if (m_autostartFiles)
        ::InitAutostartOption(m_ctx, *m_autostartFiles, m_autostartPlaces, AutoStartChk);
}

void Form1::LoadPurposeNotes()
{
    // The purpose notes are kept by their own store; loading them at startup belongs here when that store
    // keeps them in memory.
}

void Form1::UpdateProxyControls()
{
    m_optionsPage->UpdateProxyControls();
}

void Form1::InitAddressControls()
{
    HeaInfoLable->setText(
        QStringLiteral("INFO: Ihre Haupt-Email-Adresse ist die Adresse, wohin die von Tarnpost empfangenen Mails "
                       "weitergeleitet werden sollen. Das ist z.B. max.mustermann@web.de oder "
                       "erika.musterfrau@gmx.de usw.") +
        QStringLiteral("\r\n\r\n") +
        QStringLiteral("Überprüfen Sie Ihre Adresse genau, denn sonst kann Ihnen a) das Passwort nicht zugestellt "
                       "werden und b) können Sie keine Weiterleitungen Ihrer aktiven Tarnpost-Adressen "
                       "empfangen!"));

    // The list is cleared first, so a second call does not add the domains twice; the index goes
    // back to 0.
    HostList->clear();
    for (std::string_view domain : ServiceConstants::MailDomains)
        HostList->addItem(QString::fromLatin1(domain.data(), qsizetype(domain.size())));
    HostList->setCurrentIndex(0);
    // The list is fitted only after its entries are in.
    m_newPage->fitDomainList();

    for (MonthCalendar* calendar : {MyCal, MyChgCal})
        calendar->setFontSizes(7.5, 8, 7.5);
}

QString Form1::SelectedDomain() const
{
    return HostList->currentText();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The close is refused unless the closeRequested handler sets accept. spontaneous() is true
    // for a close from the window system, such as the close box or the system menu, and false for
    // close() called by the program.
    bool accept = false;
    emit closeRequested(event->spontaneous(), accept);
    accept ? event->accept() : event->ignore();
}
