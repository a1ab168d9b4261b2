#pragma once
// Desktop notifications (the small messages a desktop shows in a corner and keeps in its message list).
// Tests replace this with a double that records what was shown and can play a click.

#include <QObject>
#include <QString>

class Notifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Notifier() override = default;

    // True when a notification service is there to show one. Answers at once; it never waits for a
    // service to start.
    virtual bool Available() = 0;
    // Shows a notification. key comes back with activated() when the user clicks it; actionText names what
    // the click does where the desktop shows it (a button), "Öffnen" when empty. Returns a handle greater
    // than 0 for a notification handed to the service, 0 when nothing could be shown. Never blocks.
    virtual quint32 Show(const QString& title, const QString& body, const QString& key,
                         const QString& actionText = QString()) = 0;

signals:
    // The user clicked the notification shown with this key.
    void Activated(const QString& key);
    // A notification service appeared on the desktop (it may start after the program, at log-in).
    void ServiceStarted();
};
