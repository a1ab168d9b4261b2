#include "app/controller.h"

#include "addresses/addresslist.h"
#include "addresses/expiryremindertimer.h"
#include "addresses/newaddress.h"
#include "app/accountpage.h"
#include "app/changepage.h"
#include "app/deletepage.h"
#include "app/infopage.h"
#include "app/infotext.h"
#include "app/mainwindow.h"
#include "app/newaddresspage.h"
#include "app/optionspage.h"
#include "app/shellintegration.h"
#include "app/startinfodialog.h"
#include "app/statusbar.h"
#include "app/windowplacement.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/modalsession.h"
#include "platform/randomsource.h"
#include "platform/textutil.h"
#include "app/servicedialogs.h"
#include "service/servicemessages.h"
#include "settings/passwordstore.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdlib>
#include <utility>

namespace {

const QString TrayTooltip = QStringLiteral(" Tarnpost: Klick links für Menü, rechts für Dialog ... ");
// How long the end of the program waits for the keyring to confirm a password.
constexpr int PasswordFlushMs = 5000;

} // namespace

Controller::Controller(AppContext& context, MainWindow& window, FileSystem& files, QObject* parent)
    : QObject(parent), m_ctx(context), m_window(window), m_files(files),
      m_service(context, window)
{
    trayIconShown = [this] { return m_tray.IsShown(); };
    endProcess = [] { std::_Exit(0); };
    quitApplication = [] { QCoreApplication::quit(); };

    // The commands of each page, connected when the page is built (with the window, or when first needed).
    for (const Tab tab : PageTabs) {
        if (m_window.BuiltPage(tab))
            ConnectCommands(tab);
    }
    connect(&m_window, &MainWindow::PageBuilt, this, &Controller::ConnectCommands);
    ConnectOutcomes();
    connect(&m_window, &MainWindow::TabClicked, this, &Controller::OnTabSelected);
    connect(&m_window, &MainWindow::CloseRequested, this, &Controller::OnCloseRequested);

    // Runs while the window is shown, and while it is hidden only as long as something counts seconds (a
    // request, a dial, a status text on its way back to "Bereit"): a program resting in the tray is not woken.
    m_ticker.setInterval(TickIntervalMs);
    connect(&m_ticker, &QTimer::timeout, this, &Controller::OnTick);
    connect(&m_window, &MainWindow::SecondsCounting, this, [this] {
        if (std::exchange(m_tickerResting, false))
            m_ticker.start();
    });
    m_ticker.start();
}

Controller::~Controller() = default;

void Controller::ConnectCommands(Tab tab)
{
    ServiceCommands& requests = m_service;
    const auto on = [this](auto* page, auto signal, std::function<void()> command) {
        connect(page, signal, this, [this, command] { WhenIdle(command); });
    };
    switch (tab) {
    case Tab::NewAddress:
        on(&m_window.NewAddress(), &NewAddressPage::SuggestionRequested, [this] {
            m_window.NewAddress().Suggest(m_window.Options().DefaultPrefix(), m_window.Options().DefaultSuffix());
        });
        on(&m_window.NewAddress(), &NewAddressPage::CreateRequested, [this, &requests] {
            if (m_window.NewAddress().DayMissing())
                ShowDayMissingHint(m_ctx.dialogs);
            else
                requests.RequestNewAddress();
        });
        break;
    case Tab::Delete:
        on(&m_window.Delete(), &DeletePage::DeleteRequested, [&requests] { requests.DeleteNextMarked(); });
        connect(&m_window.Delete(), &DeletePage::ExportRequested, this,
                [this] { m_window.ExportAddressList(AddressListPage::Delete, m_ctx.fileChooser, m_files); });
        break;
    case Tab::Account:
        on(&m_window.Account(), &AccountPage::NewPasswordRequested, [&requests] { requests.RequestNewPassword(); });
        on(&m_window.Account(), &AccountPage::StatusQueryRequested, [&requests] { requests.QueryAccountStatus(); });
        on(&m_window.Account(), &AccountPage::TopUpRequested, [&requests] { requests.OpenTopUpPage(); });
        on(&m_window.Account(), &AccountPage::MainAddressChangeRequested,
           [&requests] { requests.ChangeMainAddress(); });
        break;
    case Tab::ChangeExpiry:
        on(&m_window.Change(), &ChangePage::ExpiryChangeRequested, [this, &requests] {
            if (m_window.Change().DayChosen())
                requests.RequestExpiryChange(true);
            else
                ShowDayMissingHint(m_ctx.dialogs);
        });
        on(&m_window.Change(), &ChangePage::ExpiryRemovalRequested,
           [&requests] { requests.RequestExpiryChange(false); });
        connect(&m_window.Change(), &ChangePage::ExportRequested, this,
                [this] { m_window.ExportAddressList(AddressListPage::ChangeExpiry, m_ctx.fileChooser, m_files); });
        break;
    case Tab::Info:
        on(&m_window.Info(), &InfoPage::SupportMailRequested,
           [this] { ShellOpen(m_ctx.desktop, SupportMailLink(KernelVersionText(m_ctx.desktop))); });
        on(&m_window.Info(), &InfoPage::UpdateCheckRequested,
           [this] { ShellOpen(m_ctx.desktop, UpdateCheckLink(KernelVersionText(m_ctx.desktop))); });
        break;
    case Tab::Options:
        connect(&m_window.Options(), &OptionsPage::ProxyOptionChanged, this, &Controller::Restart);
        break;
    case Tab::Start:
    case Tab::Help:
    case Tab::End:
    case Tab::Hide:
        break;
    }
}

void Controller::ConnectOutcomes()
{
    connect(&m_service, &ServiceCommands::AccountChecked, this, &Controller::OnAccountChecked);
    connect(&m_service, &ServiceCommands::MenuListStored, this, [this] {
        if (m_ctx.state.ExitAfterMenuRefresh)
            CloseApplication();
    });
    connect(&m_service, &ServiceCommands::CommunicationErrorAnswered, this, [this](CommunicationErrorAnswer answer) {
        if (answer == CommunicationErrorAnswer::CheckSettings) {
            ShowPage(Tab::Options);
            return;
        }
        ShutdownCleanup();
        endProcess();
    });
}

void Controller::OnAccountChecked(bool loggedIn)
{
    // A status query of the account page's own button shows the page that is shown again.
    const Tab requested = m_pendingTab.value_or(m_shownTab);
    if (loggedIn) {
        ShowPage(requested);
        return;
    }
    // The account page explains the failed login; asked for another page, the user is told so as well.
    ShowPage(Tab::Account);
    if (requested != Tab::Account) {
        m_window.Status().SetStatusText(ServiceTexts::ApplicationErrorStatus);
        ShowApplicationError(m_ctx.dialogs, ServiceTexts::LoginFailed);
    }
}

void Controller::WhenIdle(const std::function<void()>& command)
{
    if (!m_service.RefuseWhileBusy())
        command();
}

void Controller::Startup(const QString& commandLine, TrayIconTiming trayIcon)
{
    WindowState& state = m_ctx.state;
    m_window.setWindowTitle(QStringLiteral("Tarnpost ") +
                            VersionText(VersionStyle::Plain | VersionStyle::LetterRevision));
    m_window.InitAddressControls();
    m_ctx.random.ReseedFromClock();
    m_window.Status().ShowProgress(-1);
    m_window.LayoutMainWindow();
    RestoreWindowPosition(m_ctx.desktop, m_ctx.settings, &m_window);
    ShowPage(Tab::Start);
    m_window.LoadSettings();
    const InstanceStart start = InstanceStartFor(commandLine);
    state.StartedByAutostart = start == InstanceStart::Autostart;
    m_tray.AttachMainWindow(&m_window);
    if (state.StartedByAutostart || trayIcon == TrayIconTiming::WithWindow)
        AddTrayIcon();
    if (state.StartedByAutostart) {
        // The window has not been shown: it stays hidden, or starts minimised without a tray icon.
        HideMainWindow();
    } else {
        if (start == InstanceStart::Phoenix)
            ShowPage(Tab::Options);
        m_window.show();
    }
    state.WindowReady = true;
}

void Controller::AddTrayIcon()
{
    if (m_shutDown || std::exchange(m_trayIconAdded, true))
        return;
    m_tray.AddTrayIcon(m_window.ProgramIcon(), TrayTooltip);
}

void Controller::OnTick()
{
    m_window.Status().Tick(m_service.IsBusy());
    m_service.Tick();
    if (m_ticker.isActive() && !m_window.isVisible() && !m_window.Status().StatusTextCounting() && !m_service.IsBusy()) {
        m_ticker.stop();
        m_tickerResting = true;
    }
}

void Controller::PutTabStripBack()
{
    // While a status query is out for a page, the strip names that page: its reply shows it (or the account
    // page).
    m_window.SelectTab(m_pendingTab.value_or(m_shownTab));
}

void Controller::RefreshMenuCacheThen(bool exitAfterwards)
{
    WindowState& state = m_ctx.state;
    state.ExitAfterMenuRefresh = exitAfterwards;
    if (!state.MenuRefreshNeeded) {
        if (state.ExitAfterMenuRefresh)
            CloseApplication();
        return;
    }
    // Never dials; the menu list's reply ends the program when it is Stored (menuListStored).
    m_service.Connection().WhenServiceReachable([this](bool reachable) {
        WindowState& state = m_ctx.state;
        if (reachable) {
            state.MenuRefreshNeeded = false;
            m_service.RequestMenuList();
        } else if (state.ExitAfterMenuRefresh) {
            CloseApplication();
        }
    });
}

void Controller::OnTabSelected(Tab tab)
{
    if (!HasPage(tab)) {
        if (tab == Tab::End) {
            // A request that has given up waiting ("Keine Verbindung ...") or only waits for the keyring no
            // longer holds the end back: it is cancelled without its failure being reported, and the page it
            // was for is no longer to come.
            m_service.DropWaiting();
            if (!m_service.IsBusy())
                m_pendingTab.reset();
        }
        PutTabStripBack();
        if (tab == Tab::Help) {
            ShowHelp(m_ctx.dialogs, m_ctx.desktop, m_files, AppFolder());
        } else if (tab == Tab::End) {
            if (!m_service.RefuseWhileBusy())
                RefreshMenuCacheThen(true);
        } else if (tab == Tab::Hide) {
            if (!m_service.RefuseWhileBusy()) {
                HideMainWindow();
                RefreshMenuCacheThen(false);
            }
        }
        return;
    }
    if (m_service.RefuseWhileBusy()) {
        PutTabStripBack();
        return;
    }
    if (!IsServicePage(tab)) {
        EnterPage(tab);
        return;
    }
    // The answer comes later (after a dial, up to a minute); the busy check keeps other commands out meanwhile.
    m_service.Connection().EnsureInternetConnection([this, tab](bool mayGoOn) {
        if (mayGoOn)
            EnterPage(tab);
        else
            PutTabStripBack();
    });
}

void Controller::EnterPage(Tab tab)
{
    WindowState& state = m_ctx.state;
    state.ChgListSelectedRow.reset();
    if (IsServicePage(tab)) {
        // The page follows the status reply: the account page when the login fails. Until then the strip
        // names the page asked for (also after a click refused while the connection was checked).
        m_pendingTab = tab;
        m_window.SelectTab(tab);
        state.MenuRefreshNeeded = true;
        m_service.QueryAccountStatus();
    } else {
        ShowPage(tab);
    }
}

void Controller::ShowPage(Tab tab)
{
    m_shownTab = tab;
    m_pendingTab.reset();
    m_window.SelectTab(tab);
    switch (tab) {
    case Tab::NewAddress:
        m_window.NewAddress().Prepare(m_service.CurrentLogin().user);
        break;
    case Tab::ChangeExpiry:
        m_window.Change().ClearList();
        m_service.RequestChangeList();
        break;
    case Tab::Delete:
        m_window.Delete().ClearList();
        m_service.RequestDeleteList();
        break;
    case Tab::Account:
        m_window.Account().SetReport(m_service.AccountReport());
        break;
    case Tab::Info:
        m_window.Info().ShowText(BuildInfoText(m_ctx.clock.Today()));
        break;
    default:
        break;
    }
    m_window.ShowPagePanel(tab);
}

void Controller::ShowMainWindow()
{
    m_ctx.state.StartedByAutostart = false;
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
}

void Controller::OpenAddressFromReminder(const QString& address)
{
    // A click handled inside a modal dialog's event loop would switch pages and start a request in the middle
    // of the code that opened the dialog (reply handling, the shutdown questions).
    const bool waiting = !m_reminderAddress.isEmpty();
    m_reminderAddress = address;
    if (waiting)
        return;
    ModalSession::WhenNoneOpen(this, [this] { OpenAddressNow(std::exchange(m_reminderAddress, QString())); });
}

void Controller::AttachReminders(ExpiryReminderTimer& reminders)
{
    connect(&reminders, &ExpiryReminderTimer::OpenAddressRequested, this, &Controller::OpenAddressFromReminder);
    // Switched on during the day: today's reminders come at once.
    connect(&m_window.Options(), &OptionsPage::ReminderOptionChanged, &reminders, &ExpiryReminderTimer::Check);
    connect(&m_service, &ServiceCommands::ListStored, &reminders, &ExpiryReminderTimer::RemindNow);
}

void Controller::OpenAddressNow(const QString& address)
{
    if (address.isEmpty() || m_shutDown)
        return;
    ShowMainWindow();
    m_window.Change().SelectAfterNextFill(address);
    // As a click on the tab: the list is asked for, unless a request is still running.
    OnTabSelected(Tab::ChangeExpiry);
}

void Controller::HideMainWindow()
{
    HideOrMinimise(m_window, trayIconShown());
}

bool Controller::UserAgreesToAbort()
{
    return m_ctx.dialogs.MessageBox(
               QStringLiteral("Die Anwendung ist noch aktiv! Wollen Sie wirklich jetzt abbrechen?"), MsgIcon::Question,
               MsgButtons::YesNo, MsgAnswer::No) == MsgAnswer::Yes;
}

void Controller::OnCloseRequested(bool byUser, bool& accept)
{
    if (m_shutDown) {
        accept = true;
        return;
    }
    if (byUser) {
        // The close box only hides the window (or minimises it while no tray icon can bring it back).
        accept = false;
        if (!m_service.RefuseWhileBusy()) {
            HideMainWindow();
            RefreshMenuCacheThen(false);
        }
        return;
    }
    if (m_service.IsBusy()) {
        if (!UserAgreesToAbort()) {
            accept = false;
            return;
        }
        m_window.Status().SetStatusText(QStringLiteral("Anwendung wird beendet - bitte warten ..."));
        m_service.CancelAll();
    }
    accept = true;
    ShutDown();
}

void Controller::ShutDown()
{
    m_shutDown = true;
    m_service.CancelAll();
    ShutdownCleanup();
    m_ticker.stop();
    quitApplication();
}

void Controller::CloseApplication()
{
    if (!m_shutDown)
        m_window.close();
}

void Controller::StorePendingEdits()
{
    if (auto* options = static_cast<OptionsPage*>(m_window.BuiltPage(Tab::Options)))
        options->StorePendingEdit();
    // A password on its way to the keyring arrives there before the program ends, or goes to the settings file.
    m_ctx.passwords.Flush(PasswordFlushMs);
}

void Controller::ShutdownCleanup()
{
    StorePendingEdits();
    m_service.Connection().OfferHangUp();
    m_tray.RemoveTrayIcon();
    m_tray.DetachMainWindow();
    SaveWindowPosition(m_ctx.desktop, m_ctx.settings, &m_window);
}

void Controller::Restart()
{
    // A request still running is given up only when the user agrees, before the new process starts.
    if (m_service.IsBusy()) {
        if (!UserAgreesToAbort())
            return;
        m_service.CancelAll();
    }
    // An argument list, never a command line through a shell. The new process waits until this one has ended.
    if (!m_ctx.desktop.StartProcess(ExeFullPath(), {QStringLiteral("/phoenix")})) {
        m_ctx.dialogs.MessageBox(
            QStringLiteral("Tarnpost konnte nicht neu gestartet werden. Die geänderte Proxy-Einstellung ist "
                           "gespeichert und gilt, sobald Sie Tarnpost das nächste Mal starten."),
            MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
        return;
    }
    CloseApplication();
}
