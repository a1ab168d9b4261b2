/*
 * Subscribes to logind's PrepareForSleep signal on the given bus and turns the form sent after
 * waking into Resumed.
 */
#include "platform/resumewatch.h"

LogindResumeWatch::LogindResumeWatch(const QDBusConnection& bus, QObject* parent) : ResumeWatch(parent)
{
    QDBusConnection connection = bus;
    if (connection.isConnected())
        connection.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                           SLOT(OnPrepareForSleep(bool)));
}

void LogindResumeWatch::OnPrepareForSleep(bool sleeping)
{
    // True is sent before sleeping, so only false counts.
    if (!sleeping)
        emit Resumed();
}
