#include "platform/gui/qttrayhost.h"

#include "platform/gui/trayareawatch.h"

#include <QCursor>
#include <QGuiApplication>

TrayEvent TrayEventForActivation(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayEvent::LeftPress;
    case QSystemTrayIcon::Context:
        return TrayEvent::RightPress;
    case QSystemTrayIcon::DoubleClick:
        return TrayEvent::LeftDoubleClick;
    case QSystemTrayIcon::MiddleClick:
        return TrayEvent::MiddlePress;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return TrayEvent::Other;
}

QtTrayHost::QtTrayHost(QObject* parent) : QObject(parent) {}

QtTrayHost::~QtTrayHost() = default;

bool QtTrayHost::IsAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayHost::Show(const QIcon& icon, const QString& tooltip)
{
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, &QtTrayHost::OnActivated);
    }
    // An icon without an image is not shown at all; the application's icon stands in.
    m_icon->setIcon(icon.isNull() ? QGuiApplication::windowIcon() : icon);
    m_icon->setToolTip(tooltip);
    // Once shown, Qt itself docks the icon into every area that appears later (XEmbed: a new tray manager;
    // StatusNotifierItem: a restarted watcher). Hiding and showing it again here would only race with that.
    if (!m_icon->isVisible())
        m_icon->show();
    m_wanted = true;
    m_available = IsAvailable();
    if (!m_watch) {
        m_watch = new TrayAreaWatch(this);
        connect(m_watch, &TrayAreaWatch::Changed, this, &QtTrayHost::WatchArea);
    }
}

void QtTrayHost::Hide()
{
    m_wanted = false;
    if (m_icon)
        m_icon->hide();
}

bool QtTrayHost::IsShown()
{
    return m_wanted && m_icon && m_icon->isVisible() && IsAvailable();
}

void QtTrayHost::WatchArea()
{
    const bool available = IsAvailable();
    if (available == m_available || !m_wanted)
        return;
    m_available = available;
    if (onAvailabilityChanged)
        onAvailabilityChanged(available);
}

void QtTrayHost::OnActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (onEvent)
        onEvent(TrayEventForActivation(reason), QCursor::pos());
}
