#pragma once
// The running program: the Qt implementations of the desktop services, the settings file, the program-wide
// state, the main window and its controller, wired once. main() builds one and starts it.

#include "addresses/expiryremindertimer.h"
#include "addresses/menucache.h"
#include "app/appcontext.h"
#include "app/controller.h"
#include "app/globalkeys.h"
#include "app/mainwindow.h"
#include "platform/backgroundclipboard.h"
#include "platform/clock.h"
#include "platform/dbusnotifier.h"
#include "platform/globalshortcuts.h"
#include "platform/gui/qtclipboard.h"
#include "platform/gui/qtdesktop.h"
#include "platform/gui/qtdialogs.h"
#include "platform/gui/qtfilechooser.h"
#include "platform/gui/qttrayhost.h"
#include "platform/inisettingsbackend.h"
#include "platform/nmconnectionstate.h"
#include "platform/qtfilesystem.h"
#include "platform/qthttptransfer.h"
#include "platform/qtsecretstore.h"
#include "platform/randomsource.h"
#include "platform/resumewatch.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"
#include "settings/valuefiles.h"
#include "tray/addressmenuwidget.h"
#include "tray/addresspicker.h"

#include <QString>
#include <memory>
#include <optional>

// The connection state, set up at its first use: connecting to the system bus takes a few milliseconds that
// the start-up of the window need not wait for, and a run that never asks never connects.
class LazyConnectionState final : public ConnectionState
{
public:
    void QueryConnection(ReportAnswer answer) override { State().QueryConnection(std::move(answer)); }
    void Dial(const QString& handle, DialAnswer answer) override { State().Dial(handle, std::move(answer)); }
    // Only a state that has been asked has anything to give up or hang up; none is set up for it.
    void CancelDial() override;
    bool IsDialledConnectionUp() override { return m_state && m_state->IsDialledConnectionUp(); }
    void HangUp() override;

private:
    ConnectionState& State();
    std::unique_ptr<NmConnectionState> m_state;
};

class QApplication;

class Program
{
    Q_DISABLE_COPY_MOVE(Program)
public:
    // Names the application (the settings folder follows them), keeps it running with its window hidden or
    // minimised, and installs Qt's German texts. Before the Program is built.
    static void SetUpApplication(QApplication& app);

    // Needs the QApplication. The settings come from the user's settings file.
    Program();
    ~Program();

    // The load steps of the main window; commandLine is the program's arguments joined by one blank. What
    // the first frame does not need follows when it has been shown (or at once for a hidden start).
    void Start(const QString& commandLine);

    // What a later start asked for (InstanceRequest): the window at once; the picker and a new address once
    // the global keys' handler is there (after the first frame), the last such request kept until then.
    void Perform(const InstanceRequest& request);

    MainWindow& Window() { return m_window; }
    Controller& AppController() { return m_controller; }

private:
    // The tray icon (of a start with the window shown), the options page, notifications, reminders, the wake
    // from suspend and the global keys.
    void AfterFirstFrame();

    ClockRandomSource m_random;
    SystemClock m_clock;
    QtFileSystem m_files;
    IniSettingsBackend m_backend;
    // The cached lists and the purpose notes, in files of their own beside the settings file.
    ValueFiles m_valueFiles;
    SettingsStore m_settings;
    // The cached address list, parsed once for the menu and the picker.
    MenuCache m_menuCache{m_settings};
    QtSecretStore m_secrets{QtSecretStore::Loading::Later}; // loaded after the first frame
    PasswordStore m_passwords{m_settings, m_secrets};
    QtDialogs m_dialogs;
    QtClipboard m_clipboard;
    // The notification area and the address menu outlive the controller's tray icon that uses them.
    QtTrayHost m_trayHost;
    AddressMenuWidget m_addressMenu{m_settings, m_menuCache, m_clipboard};
    // Made at its first use: a window of its own that the first frame does not need.
    std::unique_ptr<AddressPicker> m_addressPicker;
    QtHttpTransfer m_transfer;
    LazyConnectionState m_connection;
    QtDesktop m_desktop;
    QtFileChooser m_fileChooser;
    WindowState m_state;
    AppContext m_context;
    MainWindow m_window;
    Controller m_controller;
    // Made once the first frame is on the screen (AfterFirstFrame): the window does not wait for the
    // desktop's services they talk to.
    // Desktop notifications of addresses about to expire, and the wake from suspend that brings their pass.
    std::unique_ptr<DBusNotifier> m_notifier;
    std::unique_ptr<ExpiryReminderTimer> m_reminders;
    std::unique_ptr<ResumeWatch> m_resume;
    // The global keys of the desktop and what their presses do.
    std::unique_ptr<GlobalShortcuts> m_globalKeys;
    std::unique_ptr<GlobalKeyHandler> m_globalKeyHandler;
    std::optional<InstanceRequest> m_pendingRequest;
    // The clipboard from the background where only a focused window may set it (Wayland). After the
    // handler, so that it goes first and none of its answers reaches a handler that is gone.
    std::unique_ptr<BackgroundClipboard> m_backgroundClipboard;
};
