#pragma once
// Tells when the computer wakes from suspend or hibernation, so that work planned for a time of day (the
// daily reminder pass) is not left until the next planned time: timers do not run while the computer sleeps.
// Tests replace this with a double that plays a resume.

#include <QDBusConnection>
#include <QObject>

class ResumeWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ResumeWatch() override = default;

signals:
    void Resumed();
};

// systemd-logind's announcement on the system bus ("PrepareForSleep" with false after waking). Without a
// system bus or without logind nothing is ever reported, which costs nothing.
class LogindResumeWatch final : public ResumeWatch
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogindResumeWatch)
public:
    // The bus is injected so that tests can use a private one; the program passes the system bus.
    explicit LogindResumeWatch(const QDBusConnection& bus, QObject* parent = nullptr);

private slots:
    void OnPrepareForSleep(bool sleeping);
};
