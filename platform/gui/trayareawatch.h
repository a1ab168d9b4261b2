#pragma once
// Tells when a notification area may have appeared or gone, from the desktop's own announcements instead of
// a poll, so a program hidden in the tray is not woken while nothing happens:
//  - StatusNotifierItem: the watcher service ("org.kde.StatusNotifierWatcher") gaining or losing its owner,
//    and the watcher's own signals when a host registers or leaves;
//  - XEmbed (X11): changes of the owner of the tray manager selection "_NET_SYSTEM_TRAY_S<screen>", reported
//    by the XFixes extension (a new owner, the owner's window destroyed, its client gone).
// changed() comes shortly after such an event, once Qt has seen it too; the receiver asks Qt again.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <cstdint>

class QDBusServiceWatcher;

class TrayAreaWatch final : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayAreaWatch)
public:
    explicit TrayAreaWatch(QObject* parent = nullptr);
    ~TrayAreaWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void Changed();

private:
    void WatchStatusNotifierHost();
    void WatchXEmbedManager();
    void Announce();

    QDBusServiceWatcher* m_serviceWatch = nullptr;
    // Collects the announcements of one change (several D-Bus signals, or the X event before Qt's own
    // handling of it) into one changed().
    QTimer m_settle;
    std::uint8_t m_xfixesEvent = 0; // first event code of XFixes; 0 without X11 or without the extension
};
