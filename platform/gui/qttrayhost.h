#pragma once
// The notification area through QSystemTrayIcon: StatusNotifierItem over D-Bus where the desktop offers it,
// the XEmbed tray protocol otherwise. Qt docks a shown icon into every notification area that appears, also
// after a panel restart; while the icon is to be shown this also reports when the area appears or goes away
// (following the desktop's announcements, see TrayAreaWatch), so TrayIcon can keep a hidden window reachable.

#include "platform/trayhost.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

class TrayAreaWatch;

// The event of a QSystemTrayIcon activation. Qt reports the left press as Trigger and the right press as
// Context (XEmbed reports presses; StatusNotifierItem hosts send their activation on a click).
TrayEvent TrayEventForActivation(QSystemTrayIcon::ActivationReason reason);

class QtTrayHost final : public QObject, public TrayHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtTrayHost)
public:
    explicit QtTrayHost(QObject* parent = nullptr);
    ~QtTrayHost() override;

    bool IsAvailable() override;
    void Show(const QIcon& icon, const QString& tooltip) override;
    void Hide() override;
    bool IsShown() override;

    // The Qt icon, once shown (for its place on the screen); null before.
    QSystemTrayIcon* SystemTrayIcon() const { return m_icon.get(); }

private:
    void WatchArea();
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QSystemTrayIcon> m_icon;
    TrayAreaWatch* m_watch = nullptr; // made with the first show
    bool m_wanted = false;
    bool m_available = false;
};
