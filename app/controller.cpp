#include "app/controller.h"

#include "addresses/addresslistview.h"
#include "addresses/deletion.h"
#include "addresses/monthcalendar.h"
#include "addresses/newaddress.h"
#include "app/basepage.h"
#include "app/form1.h"
#include "app/infotext.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/randomsource.h"
#include "service/connection.h"
#include "settings/shellintegration.h"
#include "settings/textutil.h"
#include "tray/menucache.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include <cstdlib>

namespace {

const QString TrayTooltip = QStringLiteral(" Tarnpost: Klick links für Menü, rechts für Dialog ... ");

bool IsServicePage(int tab)
{
    return tab >= 2 && tab <= 5;
}

} // namespace

Controller::Controller(AppContext& context, Form1& form, FileSystem& files, QObject* parent)
    : QObject(parent), m_ctx(context), m_form(form), m_files(files), m_transfer(context, form),
      m_requests(context, form, m_transfer), m_replies(context, form, m_requests, *this)
{
    trayIconShown = [this] { return m_tray.isShown(); };
    endProcess = [] { std::_Exit(0); };
    quitApplication = [] { QCoreApplication::quit(); };

    m_transfer.setReplyHandler([this](const QString& text, bool success) {
        if (!m_unloaded)
            m_replies.HandleReply(text, success);
    });
    connect(&m_form, &Form1::buttonClicked, this, &Controller::OnButton);
    connect(&m_form, &Form1::tabSelected, this, &Controller::OnTabSelected);
    connect(&m_form, &Form1::closeRequested, this, &Controller::OnCloseRequested);
    connect(&m_form, &Form1::restartRequested, this, &Controller::Restart);

    // Runs from the creation of the window to the end of the program, also while the window is hidden.
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &Controller::onTick);
    m_ticker.start();
}

Controller::~Controller() = default;

void Controller::Startup(const QString& commandLine)
{
    AppState& state = m_ctx.state;
    m_form.setWindowTitle(QStringLiteral("Tarnpost ") + VersionText(257));
    m_form.InitAddressControls();
    m_ctx.random.reseedFromClock();
    m_form.ShowProgress(-1);
    m_form.LayoutMainWindow();
    RestoreFormPosition(m_ctx, &m_form);
    state.CurrentTab = 1;
    ShowPage(1);
    m_form.LoadSettings();
    state.StartedByAutostart = TrimBlanks(commandLine).compare(QStringLiteral("/AUTOSTART"), Qt::CaseInsensitive) == 0;
    m_tray.HookMainWindow(&m_form);
    m_tray.AddTrayIcon(0, m_form.windowIcon(), TrayTooltip);
    if (state.StartedByAutostart) {
        // Without a tray icon a hidden window could never come back: start minimised instead.
        if (!trayIconShown())
            m_form.showMinimized();
    } else {
        if (commandLine == QStringLiteral("/phoenix"))
            ShowPage(6);
        m_form.show();
    }
    state.FormReady = true;
}

void Controller::onTick()
{
    AppState& state = m_ctx.state;
    if (state.StatusTextAge >= 0) {
        Increment(state.StatusTextAge);
        if (state.StatusTextAge >= 5) {
            state.StatusTextAge = -1;
            m_form.setStatusPanelText(QStringLiteral("Bereit"));
            if (!m_ctx.transfer.stillExecuting())
                m_form.ShowProgress(-1);
        }
    }
    if (state.RequestRunning) {
        Increment(state.RequestSeconds);
        m_form.ShowProgress(state.RequestSeconds);
        if (state.RequestSeconds >= 30) {
            m_form.SetStatusText(QStringLiteral("Keine Verbindung ..."));
            m_form.ShowProgress(-1);
            state.RequestRunning = false;
        }
    }
}

void Controller::OnButton(int index)
{
    if (m_transfer.CheckBusy())
        return;
    switch (index) {
    case 1:
        SuggestNewAddress(m_ctx, m_form);
        break;
    case 2:
        if (m_form.VerfallChk->isChecked() && !m_form.MyCal->hasSelectedDay())
            ShowDayMissingHint(m_ctx.dialogs);
        else
            m_requests.RequestNewAddress();
        break;
    case 3:
        DeleteNextMarked(m_form.DelList, m_requests);
        break;
    case 4:
        m_requests.RequestNewPassword();
        break;
    case 6:
        m_requests.QueryAccountStatus();
        break;
    case 7:
        m_requests.OpenTopUpPage();
        break;
    case 8:
        if (m_form.MyChgCal->hasSelectedDay())
            m_requests.RequestExpiryChange(true);
        else
            ShowDayMissingHint(m_ctx.dialogs);
        break;
    case 9:
        m_requests.RequestExpiryChange(false);
        break;
    case 10:
        m_requests.ChangeMainAddress();
        break;
    case 20:
        ShellOpen(m_ctx, SupportMailLink(WindowsVersionText(m_ctx.desktop)), 0);
        break;
    case 21:
        ShellOpen(m_ctx, UpdateCheckLink(WindowsVersionText(m_ctx.desktop)), 0);
        break;
    default:
        break;
    }
}

void Controller::PutTabStripBack()
{
    m_ctx.state.SuppressTabClick = true;
    m_form.SelectTab(m_ctx.state.CurrentTab);
}

void Controller::OnTabSelected(int tab)
{
    AppState& state = m_ctx.state;
    if (state.SuppressTabClick) {
        state.SuppressTabClick = false;
        return;
    }
    if (tab >= 8) {
        PutTabStripBack();
        if (tab == 8) {
            ShowHelp(m_ctx, m_files, AppFolder());
        } else if (tab == 9) {
            if (!m_transfer.CheckBusy())
                RefreshMenuCacheThen(m_ctx, m_requests, *this, 1);
        } else if (tab == 10) {
            if (!m_transfer.CheckBusy()) {
                HideMainWindow();
                RefreshMenuCacheThen(m_ctx, m_requests, *this, 0);
            }
        }
        return;
    }
    if (m_transfer.CheckBusy()) {
        PutTabStripBack();
        return;
    }
    state.RequestedTab = tab;
    if (IsServicePage(tab) && !EnsureInternetConnection(m_ctx)) {
        PutTabStripBack();
        return;
    }
    state.CurrentTab = tab;
    state.ChgListSelectedIndex = 0;
    if (IsServicePage(tab)) {
        // The page follows the status reply: the account page when the login fails.
        state.MenuRefreshNeeded = true;
        m_requests.QueryAccountStatus();
    } else {
        ShowPage(tab);
    }
}

void Controller::ShowPage(int n)
{
    m_ctx.state.SuppressTabClick = true;
    m_form.SelectTab(n);
    switch (n) {
    case 2:
        m_form.ZielNeuLabel->setText(QStringLiteral("an und leite alle Mails zu meiner Hauptadresse ") +
                                     m_requests.AccountUser());
        m_form.VerfallChk->setChecked(true);
        break;
    case 3:
        m_form.ChgList->clearRows();
        m_requests.RequestChangeList();
        break;
    case 4:
        m_form.DelList->clearRows();
        m_requests.RequestDeleteList();
        break;
    case 5:
        m_replies.ShowAccountReport();
        break;
    case 7:
        m_form.InfoLabel->setText(BuildInfoText(QDate::currentDate()));
        break;
    default:
        break;
    }
    m_form.ShowPagePanel(n - 1);
}

void Controller::ShowMainWindow()
{
    m_ctx.state.StartedByAutostart = false;
    m_form.showNormal();
    m_form.raise();
    m_form.activateWindow();
}

void Controller::HideMainWindow()
{
    if (trayIconShown())
        m_form.hide();
    else
        m_form.showMinimized();
}

void Controller::OnCloseRequested(bool byUser, bool& accept)
{
    if (m_unloaded) {
        accept = true;
        return;
    }
    if (byUser) {
        // The close box only hides the window (or minimises it while no tray icon can bring it back).
        accept = false;
        if (!m_transfer.CheckBusy()) {
            HideMainWindow();
            RefreshMenuCacheThen(m_ctx, m_requests, *this, 0);
        }
        return;
    }
    if (m_transfer.isExecuting()) {
        const MsgAnswer answer = m_ctx.dialogs.messageBox(
            QStringLiteral("Die Anwendung ist noch aktiv! Wollen Sie wirklich jetzt abbrechen?"), MsgIcon::Question,
            MsgButtons::YesNo, MsgAnswer::No);
        if (answer != MsgAnswer::Yes) {
            accept = false;
            return;
        }
        m_form.SetStatusText(QStringLiteral("Anwendung wird beendet - bitte warten ..."));
        m_transfer.CancelTransferAndWait();
    }
    accept = true;
    Unload();
}

void Controller::Unload()
{
    m_unloaded = true;
    m_transfer.CancelTransferAndWait();
    ShutdownCleanup();
    m_ticker.stop();
    quitApplication();
}

void Controller::CloseApplication()
{
    if (!m_unloaded)
        m_form.close();
}

void Controller::ShutdownCleanup()
{
    OfferHangUp(m_ctx);
    m_tray.RemoveTrayIcon(0);
    m_tray.UnhookMainWindow();
    SaveFormPosition(m_ctx, &m_form);
}

void Controller::EndProcess()
{
    endProcess();
}

void Controller::Restart()
{
    // An argument list, never a command line through a shell.
    m_ctx.desktop.startProcess(ExeFullPath(), {QStringLiteral("/phoenix")});
    CloseApplication();
}
