// Desktop notifications over D-Bus, against a mocked notification service (python3-dbusmock's
// notification_daemon template) on a private bus that the test starts itself. Nothing of the user's own
// session bus is touched.
#include "platform/activationtoken.h"
#include "platform/dbusnotifier.h"
#include "privatebus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");

struct NotifyCall
{
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

// The Notify calls the mock received, oldest first.
QList<NotifyCall> NotifyCalls(const QDBusConnection& bus)
{
    QList<NotifyCall> calls;
    for (const QVariantList& args : MockMethodCalls(bus, kService, kPath, QStringLiteral("Notify"))) {
        if (args.size() == 8) {
            calls.append({args.at(0).toString(), args.at(1).toUInt(), args.at(2).toString(), args.at(3).toString(),
                          args.at(4).toString(), qdbus_cast<QStringList>(args.at(5)),
                          qdbus_cast<QVariantMap>(args.at(6)), args.at(7).toInt()});
        }
    }
    return calls;
}

// Lets the mock send a signal of the notification interface, as a desktop does when the user acts.
bool EmitFromService(const QDBusConnection& bus, const QString& name, const QString& signature,
                     const QVariantList& args)
{
    QDBusMessage emitCall = QDBusMessage::createMethodCall(kService, kPath, kMock, QStringLiteral("EmitSignal"));
    emitCall << kService << name << signature << QVariant::fromValue(args);
    return QDBusConnection(bus).call(emitCall).type() == QDBusMessage::ReplyMessage;
}

} // namespace

class TestDBusNotifier : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void nothingWithoutABus();
    void nothingWithoutAService();
    void showsWithTheDefaultActionAndReportsTheClick();
    void bodyEscapedOnlyForServicesThatReadMarkup();
    void nothingOnceTheServiceHasGone();
    void activationTokenOfAClickIsHandedOn();

private:
    bool StartMock(const QString& parameters = {});

    PrivateBus m_bus;
    DbusmockProcess m_mock;
};

void TestDBusNotifier::initTestCase()
{
    QVERIFY2(m_bus.Error().isEmpty(), qPrintable(m_bus.Error()));
}

void TestDBusNotifier::cleanupTestCase()
{
    m_mock.Stop();
}

void TestDBusNotifier::cleanup()
{
    m_mock.Stop();
    QTRY_VERIFY(!m_bus.HasOwner(kService));
}

bool TestDBusNotifier::StartMock(const QString& parameters)
{
    const QString problem = m_mock.Start(m_bus, QStringLiteral("notification_daemon"), kService, parameters);
    if (!problem.isEmpty())
        qWarning("%s", qPrintable(problem));
    return problem.isEmpty();
}

void TestDBusNotifier::nothingWithoutABus()
{
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tarnpost-bus"), QStringLiteral("none"));
    QVERIFY(!none.isConnected());
    DBusNotifier notifier(none);
    QVERIFY(!notifier.Available());
    QCOMPARE(notifier.Show(QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("k")), 0u);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

void TestDBusNotifier::nothingWithoutAService()
{
    DBusNotifier notifier(m_bus.Connection());
    QVERIFY(!notifier.Available());
    QCOMPARE(notifier.Show(QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("k")), 0u);

    // A service that starts later (at log-in, after the program) is announced.
    QSignalSpy started(&notifier, &Notifier::ServiceStarted);
    QVERIFY(StartMock());
    QTRY_COMPARE(started.size(), 1);
    QVERIFY(notifier.Available());
}

void TestDBusNotifier::showsWithTheDefaultActionAndReportsTheClick()
{
    QVERIFY(StartMock());
    DBusNotifier notifier(m_bus.Connection());
    QSignalSpy clicked(&notifier, &Notifier::Activated);
    QVERIFY(notifier.Available());
    const quint32 first = notifier.Show(QStringLiteral("Adresse verfällt bald"),
                                        QStringLiteral("Die Adresse müller@x.example verfällt morgen."),
                                        QStringLiteral("verfall:müller@x.example"));
    // The second names what its click does: the desktop shows it on the button of the default action.
    const quint32 second = notifier.Show(QStringLiteral("Adresse verfällt bald"), QStringLiteral("Zweite"),
                                         QStringLiteral("zwei"), QStringLiteral("Kopieren"));
    QVERIFY(first > 0);
    QVERIFY(second > first);

    QTRY_COMPARE(NotifyCalls(m_bus.Connection()).size(), 2);
    const NotifyCall call = NotifyCalls(m_bus.Connection()).at(0);
    QCOMPARE(call.appName, QStringLiteral("Tarnpost"));
    QCOMPARE(call.replacesId, 0u);
    QCOMPARE(call.icon, QStringLiteral("tarnpost"));
    QCOMPARE(call.summary, QStringLiteral("Adresse verfällt bald"));
    QCOMPARE(call.body, QStringLiteral("Die Adresse müller@x.example verfällt morgen."));
    QCOMPARE(call.actions, (QStringList{"default", "Öffnen"}));
    QCOMPARE(NotifyCalls(m_bus.Connection()).at(1).actions, (QStringList{"default", "Kopieren"}));
    QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("tarnpost"));
    QCOMPARE(call.timeout, -1);

    // The mock numbers its notifications from 1. Other actions and other ids are not a click on ours: were
    // they taken, the first key reported would not be "zwei".
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                            {QVariant::fromValue(1u), QStringLiteral("andere")}));
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                            {QVariant::fromValue(77u), QStringLiteral("default")}));
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                            {QVariant::fromValue(2u), QStringLiteral("default")}));
    QVERIFY(clicked.wait(10000));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("zwei"));

    // A closed notification is forgotten: the next key reported is "zwei" again, not the first one's.
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("NotificationClosed"), QStringLiteral("uu"),
                            {QVariant::fromValue(1u), QVariant::fromValue(2u)}));
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                            {QVariant::fromValue(1u), QStringLiteral("default")}));
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                            {QVariant::fromValue(2u), QStringLiteral("default")}));
    QVERIFY(clicked.wait(10000));
    QCOMPARE(clicked.size(), 2);
    QCOMPARE(clicked.at(1).at(0).toString(), QStringLiteral("zwei"));
}

void TestDBusNotifier::bodyEscapedOnlyForServicesThatReadMarkup()
{
    const QString body = QStringLiteral("Die Adresse a&b<c>@x.example verfällt morgen.");
    {
        QVERIFY(StartMock()); // its capabilities include body-markup
        DBusNotifier notifier(m_bus.Connection());
        QVERIFY(notifier.Show(QStringLiteral("T"), body, QStringLiteral("k")) > 0);
        QTRY_COMPARE(NotifyCalls(m_bus.Connection()).size(), 1);
        QCOMPARE(NotifyCalls(m_bus.Connection()).at(0).body,
                 QStringLiteral("Die Adresse a&amp;b&lt;c&gt;@x.example verfällt morgen."));
    }
    cleanup();
    {
        QVERIFY(StartMock(QStringLiteral("{\"capabilities\": \"body actions\"}")));
        DBusNotifier notifier(m_bus.Connection());
        QVERIFY(notifier.Show(QStringLiteral("T"), body, QStringLiteral("k")) > 0);
        QTRY_COMPARE(NotifyCalls(m_bus.Connection()).size(), 1);
        QCOMPARE(NotifyCalls(m_bus.Connection()).at(0).body, body);
    }
}

void TestDBusNotifier::nothingOnceTheServiceHasGone()
{
    QVERIFY(StartMock());
    DBusNotifier notifier(m_bus.Connection());
    QVERIFY(notifier.Available());
    m_mock.Stop();
    QTRY_VERIFY(!notifier.Available());
    QCOMPARE(notifier.Show(QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("k")), 0u);
}

// The service sends the token for the window the click leads to just before the click: it is handed on to
// the next focus request, but only for notifications of ours and only when it is a token at all.
void TestDBusNotifier::activationTokenOfAClickIsHandedOn()
{
    qunsetenv(kActivationTokenVariable);
    QVERIFY(StartMock());
    DBusNotifier notifier(m_bus.Connection());
    QSignalSpy clicked(&notifier, &Notifier::Activated);
    QVERIFY(notifier.Show(QStringLiteral("Titel"), QStringLiteral("Text"), QStringLiteral("eins")) > 0);
    QTRY_COMPARE(NotifyCalls(m_bus.Connection()).size(), 1);
    // Our notification is number 1: tokens for number 9 and a token with a line break are not taken.
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("ActivationToken"), QStringLiteral("us"),
                            {QVariant::fromValue(9u), QStringLiteral("fremd")}));
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("ActivationToken"), QStringLiteral("us"),
                            {QVariant::fromValue(1u), QStringLiteral("zwei\nzeilen")}));
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                            {QVariant::fromValue(1u), QStringLiteral("default")}));
    QVERIFY(clicked.wait(10000));
    QCOMPARE(qEnvironmentVariable(kActivationTokenVariable), QString());
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("ActivationToken"), QStringLiteral("us"),
                            {QVariant::fromValue(1u), QStringLiteral("sway-4f2a9c")}));
    QVERIFY(EmitFromService(m_bus.Connection(), QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                            {QVariant::fromValue(1u), QStringLiteral("default")}));
    QVERIFY(clicked.wait(10000));
    QCOMPARE(qEnvironmentVariable(kActivationTokenVariable), QStringLiteral("sway-4f2a9c"));
    qunsetenv(kActivationTokenVariable);
}

QTEST_GUILESS_MAIN(TestDBusNotifier)
#include "test_dbusnotifier.moc"
