// The wake from suspend as logind announces it, against python3-dbusmock's logind template on a private bus
// that the test starts itself.
#include "platform/resumewatch.h"
#include "privatebus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");

// Lets the mock send PrepareForSleep(sleeping) as logind does around a suspend.
bool AnnounceSleep(const QDBusConnection& bus, bool sleeping)
{
    QDBusMessage emitSignal = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    emitSignal << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
               << QStringLiteral("b") << QVariantList{QVariant::fromValue(QDBusVariant(sleeping))};
    return QDBusConnection(bus).call(emitSignal).type() == QDBusMessage::ReplyMessage;
}

} // namespace

class TestResumeWatch : public QObject
{
    Q_OBJECT
private slots:
    void wakeIsReportedOnceAndSleepIsNot();
};

void TestResumeWatch::wakeIsReportedOnceAndSleepIsNot()
{
    PrivateBus bus;
    QVERIFY2(bus.Error().isEmpty(), qPrintable(bus.Error()));
    DbusmockProcess logind;
    const QString problem = logind.Start(bus, QStringLiteral("logind"), kService);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    LogindResumeWatch watch(bus.Connection());
    QSignalSpy resumed(&watch, &ResumeWatch::Resumed);
    QVERIFY(AnnounceSleep(bus.Connection(), true));
    QVERIFY(AnnounceSleep(bus.Connection(), false));
    QTRY_COMPARE(resumed.size(), 1);
    QTest::qWait(100);
    QCOMPARE(resumed.size(), 1);
}

QTEST_GUILESS_MAIN(TestResumeWatch)
#include "test_resumewatch.moc"
