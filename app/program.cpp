#include "app/program.h"
#include "app/globalkeycommands.h"
#include "app/globalkeyrows.h"
#include "app/optionspage.h"
#include "app/settingsproblemnotice.h"
#include "platform/displayserver.h"
#include "platform/gui/firstframe.h"
#include "platform/gui/gnomecustomkeys.h"
#include "platform/gui/portalglobalshortcuts.h"
#include "platform/gui/x11globalshortcuts.h"
#include "platform/qttranslations.h"
#include "platform/textutil.h"
#include "platform/wlcopyclipboard.h"

#include <utility>

#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>

namespace {

// GNOME's custom shortcuts where the program runs on GNOME's Wayland session; null elsewhere.
std::unique_ptr<GlobalShortcuts> GnomeKeysOnWayland()
{
    if (!IsWaylandPlatform(QGuiApplication::platformName()))
        return nullptr;
    return GnomeCustomKeys::Create(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), GlobalKeyCommands(ExeFullPath()));
}

} // namespace

void Program::SetUpApplication(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Tarnpost"));
    QApplication::setOrganizationName(QStringLiteral("Orvikon Software"));
    // Hiding or minimising the window never ends the program; the controller ends it after its shut-down.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallQtTranslations(app);
}

ConnectionState& LazyConnectionState::State()
{
    if (!m_state)
        m_state = std::make_unique<NmConnectionState>(QDBusConnection::systemBus());
    return *m_state;
}

void LazyConnectionState::CancelDial()
{
    if (m_state)
        m_state->CancelDial();
}

void LazyConnectionState::HangUp()
{
    if (m_state)
        m_state->HangUp();
}

Program::Program()
    : m_backend(IniSettingsBackend::DefaultFilePath(), &m_clock),
      m_valueFiles(m_files, FileValueBackend::CacheFolder(), FileValueBackend::DataFolder()),
      m_settings(m_backend, m_random, m_valueFiles.Routes()), m_context{m_state,       m_dialogs,    m_clipboard,
                                                                        m_transfer,    m_connection, m_desktop,
                                                                        m_settings,    m_random,     m_clock,
                                                                        m_fileChooser, m_passwords,  m_menuCache},
      m_window(m_context, MainWindow::PageBuilding::WhenNeeded), m_controller(m_context, m_window, m_files)
{
    m_window.SetAutostart(m_files, AutostartPlaces::ForCurrentUser());
    TrayIcon& tray = m_controller.Tray();
    tray.SetHost(&m_trayHost);
    tray.SetAddressMenu(&m_addressMenu);
    tray.SetAddressPickerMaker([this] {
        m_addressPicker = std::make_unique<AddressPicker>(m_settings, m_menuCache, m_clipboard);
        return m_addressPicker.get();
    });
    tray.addressChoice = [this] {
        return AddressChoiceFor(QGuiApplication::platformName(), m_settings.Flag(SettingKey::AddressPicker));
    };
    tray.showMainWindow = [this] { m_controller.ShowMainWindow(); };
    // The address menu (or the picker) from the keyboard, also where there is no notification area to click.
    auto* menuKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), &m_window);
    menuKey->setContext(Qt::WindowShortcut);
    QObject::connect(menuKey, &QShortcut::activated, &m_window,
                     [this] { m_controller.Tray().ShowAddressMenuOverWindow(); });
    // A settings file that cannot be read or written is told once in a message box of its own.
    ConnectSettingsProblemNotice(m_settings, m_dialogs, &m_window);
}

Program::~Program() = default;

void Program::Start(const QString& commandLine)
{
    m_controller.Startup(commandLine, Controller::TrayIconTiming::AfterFirstFrame);
    WhenFirstFrameShown(m_window, [this] { AfterFirstFrame(); });
}

void Program::AfterFirstFrame()
{
    m_window.ShowProgramIcon();
    m_controller.AddTrayIcon();
    // Only the keyring library, on a thread of its own; the keyring itself is asked by the first request that
    // needs a password.
    m_secrets.LoadLibrary();
    // The options page, unless the user has opened it already: loading its settings takes what the settings
    // file knows of the passwords and brings the autostart entry up to date.
    m_window.Options();
    m_notifier = std::make_unique<DBusNotifier>(QDBusConnection::sessionBus());
    m_reminders = std::make_unique<ExpiryReminderTimer>(m_settings, *m_notifier, m_clock);
    m_controller.AttachReminders(*m_reminders);
    m_resume = std::make_unique<LogindResumeWatch>(QDBusConnection::systemBus());
    QObject::connect(m_resume.get(), &ResumeWatch::Resumed, m_reminders.get(), &ExpiryReminderTimer::Check);
    m_reminders->Start();

    // On X11 the key grab, which needs no one's consent and works whatever else is on the bus (a Plasma X11
    // session has the portal too); on Wayland the desktop portal where the desktop offers global keys
    // through it, else on GNOME's Wayland session GNOME's own custom shortcuts, which run the program's
    // command line; elsewhere none, which the options page says.
    bool keysInGnomeSettings = false;
    if (auto x11 = X11GlobalShortcuts::Create())
        m_globalKeys = std::move(x11);
    else if (auto portal = PortalGlobalShortcuts::Create(QDBusConnection::sessionBus())) {
        m_globalKeys = std::move(portal);
        // GNOME 48 and later bind through the portal; entries this program wrote under an older GNOME go.
        GnomeCustomKeys::RemoveEntries(qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                                       GlobalKeyCommands(ExeFullPath()).keys());
    }
    else if (auto gnome = GnomeKeysOnWayland()) {
        m_globalKeys = std::move(gnome);
        keysInGnomeSettings = true;
    } else
        m_globalKeys = std::make_unique<NoGlobalShortcuts>();
    m_window.Options().GlobalKeys().SetKeysLiveInGnomeSettings(keysInGnomeSettings);
    m_window.Options().SetGlobalShortcuts(m_globalKeys.get());
    m_window.Options().LoadGlobalKeys();
    m_globalKeyHandler = std::make_unique<GlobalKeyHandler>(m_context, m_controller, *m_globalKeys, *m_notifier);

    // The cached list is read and parsed now, once, rather than at the first click on the tray icon, which
    // then shows the menu or the picker without reading a file.
    m_menuCache.Current();

    if (IsWaylandPlatform(QGuiApplication::platformName())) {
        m_backgroundClipboard = std::make_unique<WlCopyClipboard>();
        m_globalKeyHandler->SetBackgroundClipboard(m_backgroundClipboard.get());
    }
    // A verb that came before the handler was there (also the one this process was started with).
    if (m_pendingRequest)
        m_globalKeyHandler->Perform(*std::exchange(m_pendingRequest, std::nullopt));
}

void Program::Perform(const InstanceRequest& request)
{
    if (m_globalKeyHandler)
        m_globalKeyHandler->Perform(request);
    else if (request.verb == InstanceVerb::Show)
        GlobalKeyHandler::ShowWindow(m_controller, request.activationToken);
    else
        m_pendingRequest = request;
}
