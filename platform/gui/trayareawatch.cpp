#include "platform/gui/trayareawatch.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// Long enough for Qt to have handled the same event (its tray tracker listens to the X server, its D-Bus
// tray asks the watcher), short enough that the icon follows a panel at once for the user.
constexpr int kSettleMs = 250;

} // namespace

TrayAreaWatch::TrayAreaWatch(QObject* parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &TrayAreaWatch::Changed);
    WatchStatusNotifierHost();
    WatchXEmbedManager();
}

TrayAreaWatch::~TrayAreaWatch()
{
    if (m_xfixesEvent && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TrayAreaWatch::WatchStatusNotifierHost()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_serviceWatch = new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_serviceWatch, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayAreaWatch::Announce);
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus.connect(QString(), kWatcherPath, kWatcherService, QString::fromLatin1(signal), this, SLOT(Announce()));
}

void TrayAreaWatch::WatchXEmbedManager()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return;
    // The extension answers only a client that said which version it speaks.
    free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 1, 0), nullptr));

    // The first screen, as the tray of every desktop that still uses XEmbed (one screen per display).
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    const QByteArray name = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return;
    xcb_xfixes_select_selection_input(connection, screen->root, atom->atom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    free(atom);
    xcb_flush(connection);
    m_xfixesEvent = extension->first_event;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool TrayAreaWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY)
        Announce();
    return false; // Qt's own tray tracker sees the same events
}

void TrayAreaWatch::Announce()
{
    m_settle.start();
}
