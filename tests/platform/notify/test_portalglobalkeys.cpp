// Global keys through the desktop portal, against a small python3-dbusmock template of its GlobalShortcuts
// interface (tests/support/globalshortcuts_portal.py) on a private bus: the session, the keys asked for and
// confirmed, a key the desktop refuses, and presses of our keys only.
#include "platform/gui/portalglobalshortcuts.h"
#include "privatebus.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Well-known bus name and object path of the desktop portal; the mock claims this name on the
// private bus, so every call here, including the mock's own EmitSignal, goes to this one object.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Lets the mock send the portal's Activated signal for a session and a shortcut id.
bool Press(const QDBusConnection& bus, const QString& session, const QString& id)
{
    // EmitSignal belongs to python3-dbusmock's org.freedesktop.DBus.Mock interface and takes the
    // interface, the signal name, its signature and the argument list, in that order.
    QDBusMessage emitCall = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                           QStringLiteral("EmitSignal"));
    // The signature "osta{sv}" must match the list element by element: the session as an object
    // path, the shortcut id, a timestamp made a qulonglong so it goes out as type t, and an empty
    // options map.
    emitCall << QStringLiteral("org.freedesktop.portal.GlobalShortcuts") << QStringLiteral("Activated")
             << QStringLiteral("osta{sv}")
             << QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusObjectPath(session)), id,
                                                 QVariant::fromValue(qulonglong(1)), QVariantMap()});
    // Blocking call that is true only when the mock replied; an error reply, such as when no mock
    // owns the name, gives false.
    return QDBusConnection(bus).call(emitCall).type() == QDBusMessage::ReplyMessage;
}

} // namespace

// Every slot shares one private bus. A slot that starts the mock leaves it running, and cleanup
// stops it before the next slot runs.
class TestPortalGlobalKeys : public QObject
{
    Q_OBJECT
private slots:
    // Fails the whole run early, showing the bus's own error text, when the private bus could not
    // be set up.
    void initTestCase() { QVERIFY2(m_bus.Error().isEmpty(), qPrintable(m_bus.Error())); }
    void cleanup()
    {
        // Stopping the mock and then waiting until the name has no owner keeps one slot's mock
        // from being seen by the next; noPortalNoKeys relies on that name being free.
        m_mock.Stop();
        QTRY_VERIFY(!m_bus.HasOwner(kService));
    }

    // Qt key text against the trigger text sent to the portal: modifiers in capitals, a letter in
    // lower case, Meta as LOGO with SHIFT before it, and a sequence of several chords giving an
    // empty trigger.
    void triggers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("letter") << "Ctrl+Alt+A"
                                << "CTRL+ALT+a";
        QTest::newRow("Super and a function key") << "Meta+Shift+F9"
                                                  << "SHIFT+LOGO+F9";
        QTest::newRow("digit") << "Ctrl+5"
                               << "CTRL+5";
        QTest::newRow("sequence") << "Ctrl+A, Ctrl+B"
                                  << "";
    }
    void triggers()
    {
        QFETCH(QString, key);
        QFETCH(QString, trigger);
        QCOMPARE(PortalGlobalShortcuts::PreferredTrigger(key), trigger);
    }

    // With no mock owning the portal name, Create gives an empty result instead of an object whose
    // keys never work.
    void noPortalNoKeys() { QVERIFY(!PortalGlobalShortcuts::Create(m_bus.Connection())); }

    void keysAskedConfirmedAndPressed()
    {
        // The mock's "taken" list names triggers it refuses; "CTRL+ALT+t" is what PreferredTrigger
        // makes of the "Ctrl+Alt+T" bound further down.
        QVERIFY(StartMock(QStringLiteral("{\"taken\": [\"CTRL+ALT+t\"]}")));
        auto keys = PortalGlobalShortcuts::Create(m_bus.Connection());
        QVERIFY(keys);
        QVERIFY(keys->Available());
        // The spies are attached before any Bind so that no emission of either signal is missed.
        QSignalSpy confirmed(keys.get(), &GlobalShortcuts::KeyConfirmed);
        QSignalSpy pressed(keys.get(), &GlobalShortcuts::Activated);

        // Bind only reports that the request went out; the confirmation comes back asynchronously,
        // hence the QTRY wait.
        QVERIFY(
            keys->Bind(QStringLiteral("pick-address"), QStringLiteral("Adresse wählen"), QStringLiteral("Ctrl+Alt+A")));
        QTRY_COMPARE(confirmed.size(), 1);
        // KeyConfirmed carries the id and the key as the desktop confirmed it.
        QCOMPARE(confirmed.at(0), (QVariantList{QStringLiteral("pick-address"), QStringLiteral("Ctrl+Alt+A")}));

        // The second key is asked for with the first; the desktop refuses it and keeps the first.
        confirmed.clear();
        QVERIFY(keys->Bind(QStringLiteral("new-address"), QStringLiteral("Neue Adresse anlegen und kopieren"),
                           QStringLiteral("Ctrl+Alt+T")));
        // Both keys are confirmed again, the refused one first with an empty key.
        QTRY_COMPARE(confirmed.size(), 2);
        QCOMPARE(confirmed.at(0), (QVariantList{QStringLiteral("new-address"), QString()}));
        QCOMPARE(confirmed.at(1), (QVariantList{QStringLiteral("pick-address"), QStringLiteral("Ctrl+Alt+A")}));

        // The mock names the session after our unique bus name without its colon and with dots
        // made underscores, followed by the token "tarnpost". For example ":1.23" becomes
        // ".../session/1_23/tarnpost".
        QString sender = m_bus.Connection().baseService().mid(1);
        sender.replace(u'.', u'_');
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/tarnpost").arg(sender);
        QVERIFY(Press(m_bus.Connection(), session, QStringLiteral("pick-address")));
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(pressed.at(0).at(0).toString(), QStringLiteral("pick-address"));
        // Another program's session, and an id never asked for, are not ours.
        QVERIFY(Press(m_bus.Connection(), session + QStringLiteral("x"), QStringLiteral("pick-address")));
        QVERIFY(Press(m_bus.Connection(), session, QStringLiteral("something-else")));
        // An absence cannot be polled for, so the test waits a fixed time for any wrongly
        // delivered Activated before checking that the count stayed at 1.
        QTest::qWait(300);
        QCOMPARE(pressed.size(), 1);
    }

private:
    // Starts the portal template whose path is given at build time by TARNPOST_PORTAL_MOCK. An
    // empty problem text means success; any other text is logged and gives false.
    bool StartMock(const QString& parameters)
    {
        const QString problem = m_mock.Start(m_bus, QStringLiteral(TARNPOST_PORTAL_MOCK), kService, parameters);
        if (!problem.isEmpty())
            qWarning("%s", qPrintable(problem));
        return problem.isEmpty();
    }

    PrivateBus m_bus;
    DbusmockProcess m_mock;
};

QTEST_MAIN(TestPortalGlobalKeys)
#include "test_portalglobalkeys.moc"
