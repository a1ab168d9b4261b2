#pragma once
// The code behind the main window: startup in its fixed order, the one-second timer, the command buttons,
// the tab strip, hiding, closing and the last steps of shutdown. Owns the request lifecycle, the request
// routines and reply handling.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "app/appcontext.h"
#include "service/appshell.h"
#include "service/replyhandler.h"
#include "service/requests.h"
#include "service/transfer.h"
#include "tray/trayicon.h"

class FileSystem;
class Form1;

class Controller final : public QObject, public AppShell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Controller)
public:
    // Starts the timer at once; the window is set up by Startup.
    Controller(AppContext& context, Form1& form, FileSystem& files, QObject* parent = nullptr);
    ~Controller() override;

    // The load steps of the main window; commandLine is the program's arguments joined by one blank.
    void Startup(const QString& commandLine);

    // One tick of Ticker: status text ageing, progress line and the 30-second time-out.
    void onTick();
    // A click on command button Btn(index).
    void OnButton(int index);
    // A selection event of the tab strip.
    void OnTabSelected(int tab);
    // The window is asked to close; byUser: close box or system menu. On an accepted close the unload
    // runs before this returns.
    void OnCloseRequested(bool byUser, bool& accept);
    // The proxy option changed: start a second process on the options page, then close this one.
    void Restart();

    void ShowMainWindow();
    // Hides the window when the tray icon can bring it back, otherwise minimises it.
    void HideMainWindow();

    // AppShell
    void ShowPage(int n) override;
    void CloseApplication() override;
    void ShutdownCleanup() override;
    void EndProcess() override;

    // Whether the tray icon is really shown; hiding the window is only safe then.
    std::function<bool()> trayIconShown;
    // Ends the process at once (communication error dialog, Cancel). Tests replace it.
    std::function<void()> endProcess;
    // Ends the event loop once the window has been unloaded. Tests replace it.
    std::function<void()> quitApplication;

    QTimer& ticker() { return m_ticker; }
    Transfer& transfer() { return m_transfer; }
    ServiceRequests& requests() { return m_requests; }
    ReplyHandler& replies() { return m_replies; }
    TrayIcon& tray() { return m_tray; }
    bool isUnloaded() const { return m_unloaded; }

private:
    void PutTabStripBack();
    void Unload();

    AppContext& m_ctx;
    Form1& m_form;
    FileSystem& m_files;
    QTimer m_ticker;
    Transfer m_transfer;
    ServiceRequests m_requests;
    ReplyHandler m_replies;
    TrayIcon m_tray;
    bool m_unloaded = false;
};
