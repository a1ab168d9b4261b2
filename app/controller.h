#pragma once
// The code behind the main window: startup in its fixed order, the one-second timer, the pages' commands,
// which page is shown, hiding, closing and the last steps of shutdown. Owns the link to the service.
// The window only shows the page the controller chose: the controller alone knows which page is shown and
// which one a status query was sent for.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "app/appcontext.h"
#include "app/tabs.h"
#include "app/servicecommands.h"
#include "tray/trayicon.h"

class ExpiryReminderTimer;
class FileSystem;
class MainWindow;

class Controller final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Controller)
public:
    // Starts the timer at once; the window is set up by Startup.
    Controller(AppContext& context, MainWindow& window, FileSystem& files, QObject* parent = nullptr);
    ~Controller() override;

    // When a start with the window shown puts its icon into the notification area.
    enum class TrayIconTiming
    {
        WithWindow,
        // AddTrayIcon, after the first frame: talking to the notification area (a D-Bus call on most desktops)
        // need not hold the window back. A start into the notification area adds it at once all the same:
        // whether the window may hide depends on it.
        AfterFirstFrame,
    };
    // The load steps of the main window; commandLine is the program's arguments joined by one blank.
    void Startup(const QString& commandLine, TrayIconTiming trayIcon = TrayIconTiming::WithWindow);
    // The icon in the notification area, for the whole run; once.
    void AddTrayIcon();
    // One tick of the timer: status text ageing, progress line and the 30-second time-out.
    void OnTick();
    // The user chose a tab of the tab strip (the program's own selections are not reported).
    void OnTabSelected(Tab tab);
    // The window is asked to close; byUser: close box or system menu. On an accepted close the shut-down
    // runs before this returns.
    void OnCloseRequested(bool byUser, bool& accept);
    // The proxy option changed: start a second process on the options page, then close this one.
    void Restart();
    void ShowMainWindow();
    // Hides the window when the tray icon can bring it back, otherwise minimises it.
    void HideMainWindow();

    // A click on an expiry reminder: the window comes up on the page "Ändern", the address selected in
    // the list once it has come. While a message box or another modal dialog is open, this waits until it
    // has closed and the code that opened it has gone on; of several clicks meanwhile the last one counts.
    void OpenAddressFromReminder(const QString& address);
    // Wires the expiry reminders: every list reply reminds at once of what it brought, and a click on a
    // reminder opens its address. Once, before Startup.
    void AttachReminders(ExpiryReminderTimer& reminders);

    // Selects a tab with a page, prepares the page and shows its panel.
    void ShowPage(Tab tab);
    // Closes the main window as the program (not the user) and ends the program once it is closed.
    void CloseApplication();
    // Hang-up offer, tray icon removal, window unhook and position save; an edit still in its box is stored
    // first, whichever way the program ends.
    void ShutdownCleanup();
    // Stores an edit still in its box (the box stores when it is left, which may never happen now).
    void StorePendingEdits();

    // Whether the tray icon is really shown; hiding the window is only safe then.
    std::function<bool()> trayIconShown;
    // Ends the process at once (communication error dialog, Cancel). Tests replace it.
    std::function<void()> endProcess;
    // Ends the event loop once the program has shut down. Tests replace it.
    std::function<void()> quitApplication;

    QTimer& Ticker() { return m_ticker; }
    ServiceCommands& Service() { return m_service; }
    // The page the window shows, and the one a status query was sent for, whose reply shows it.
    Tab ShownTab() const { return m_shownTab; }
    std::optional<Tab> PendingTab() const { return m_pendingTab; }
    TrayIcon& Tray() { return m_tray; }
    bool IsShutDown() const { return m_shutDown; }

private:
    // The commands of a page that has just been built.
    void ConnectCommands(Tab tab);
    // What follows the service's outcomes: which page, and when the program ends.
    void ConnectOutcomes();
    // The status reply: the page asked for, or the account page when the login failed.
    void OnAccountChecked(bool loggedIn);
    // Runs a command of a page unless a request is still in progress.
    void WhenIdle(const std::function<void()>& command);
    // After a refused click: the strip highlights the page that is shown again, or the one a status query is
    // out for.
    void PutTabStripBack();
    // A tab selection that passed its checks: a page without the service is shown; a service page follows
    // the status query.
    void EnterPage(Tab tab);
    // Fetches the menu list once more when an address page was visited and the connection allows it without a
    // dial; then, or at once when no refresh is due, ends the program when exitAfterwards is set.
    void RefreshMenuCacheThen(bool exitAfterwards);
    // The end of the program once the window may close: cancels what runs, stores what waits, ends the loop.
    void ShutDown();
    void OpenAddressNow(const QString& address);
    // The question before the program ends or restarts while a request is in progress; true for "Ja".
    bool UserAgreesToAbort();

    AppContext& m_ctx;
    MainWindow& m_window;
    FileSystem& m_files;
    QTimer m_ticker;
    // The ticker was stopped because nothing counts while the window is hidden; it starts again when
    // something does. (Stopped from outside, it stays stopped.)
    bool m_tickerResting = false;
    ServiceCommands m_service;
    Tab m_shownTab = Tab::Start;
    std::optional<Tab> m_pendingTab;
    TrayIcon m_tray;
    bool m_shutDown = false;
    bool m_trayIconAdded = false;
    QString m_reminderAddress; // a reminder click waiting for a modal dialog to close
};
