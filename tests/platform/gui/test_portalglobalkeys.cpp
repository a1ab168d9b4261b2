// Global keys through the desktop portal, against a small python3-dbusmock template of its GlobalShortcuts
// interface (tests/support/globalshortcuts_portal.py) on a private bus: the keys sent with the session (which
// is all Plasma 5.27 takes), the desktop asked (BindShortcuts) only for keys it lacks and never for keys taken
// up again, what the desktop holds reported as confirmed, and presses of our keys only, with their token.
#include "platform/gui/portalglobalshortcuts.h"
#include "privatebus.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Both the portal interfaces and dbusmock's own control interface (org.freedesktop.DBus.Mock) are
// reached at this one service name and object path.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
// The two shortcut ids the tests bind, restore and press; the row maps below use them as keys.
const QString Pick = QStringLiteral("pick-address");
const QString New = QStringLiteral("new-address");

// Lets the mock send the portal's Activated signal for a session and a shortcut id.
bool Press(const QDBusConnection& bus, const QString& session, const QString& id, const QVariantMap& options = {})
{
    // dbusmock's EmitSignal makes the mock broadcast a signal as if the portal had sent it; its
    // arguments are the interface, the signal name, the D-Bus signature and the argument list.
    QDBusMessage emitCall = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                           QStringLiteral("EmitSignal"));
    // Signature osta{sv} is the Activated signal's session handle, shortcut id, timestamp and
    // options; the timestamp is fixed at 1 because these tests never look at it.
    emitCall << QStringLiteral("org.freedesktop.portal.GlobalShortcuts") << QStringLiteral("Activated")
             << QStringLiteral("osta{sv}")
             << QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusObjectPath(session)), id,
                                                 QVariant::fromValue(qulonglong(1)), options});
    // True only for a normal reply; a D-Bus error reply from the mock, such as a bad signature,
    // makes it false.
    return QDBusConnection(bus).call(emitCall).type() == QDBusMessage::ReplyMessage;
}

// The last report of each id in a spy of (id, key) signals.
QMap<QString, QString> Last(const QSignalSpy& spy)
{
    // insert overwrites, so a later report wins: (pick-address, "Ctrl+Alt+A") followed by
    // (pick-address, "") leaves pick-address mapped to "".
    QMap<QString, QString> last;
    for (const QVariantList& args : spy)
        last.insert(args.at(0).toString(), args.at(1).toString());
    return last;
}

using KeyMap = QMap<QString, QString>;

} // namespace

class TestPortalGlobalKeys : public QObject
{
    Q_OBJECT
private slots:
    // If the private bus could not be brought up, every test fails here with the bus's own
    // message.
    void initTestCase() { QVERIFY2(m_bus.Error().isEmpty(), qPrintable(m_bus.Error())); }
    void cleanup()
    {
        m_mock.Stop();
        // Waits until the mock has really released the portal name, so the next test's mock can
        // own it and noPortalNoKeys finds no portal at all.
        QTRY_VERIFY(!m_bus.HasOwner(kService));
    }

    void triggers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("trigger");
        // Shown cases: modifiers come out upper case, Meta becomes LOGO and goes after SHIFT, and
        // a letter is lowered; a sequence of two keys has no trigger and gives an empty string.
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

    void confirmedKeys_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("confirmed");
        // ConfirmedKey(description, asked) reads the desktop's description of a held key: the
        // asked key if it appears among the comma-separated entries, otherwise the first entry,
        // and the whole text unchanged when it does not parse as keys.
        QTest::newRow("the key asked for") << "Ctrl+Alt+A"
                                           << "Ctrl+Alt+A"
                                           << "Ctrl+Alt+A";
        QTest::newRow("another key") << "Ctrl+Alt+B"
                                     << "Ctrl+Alt+A"
                                     << "Ctrl+Alt+B";
        QTest::newRow("the asked one among several") << "Meta+X, Ctrl+Alt+A"
                                                     << "Ctrl+Alt+A"
                                                     << "Ctrl+Alt+A";
        QTest::newRow("the first of several others") << "Meta+X, Meta+Y"
                                                     << "Ctrl+Alt+A"
                                                     << "Meta+X";
        // "Ctrl+," must be read as one key even though the entries are separated by commas.
        QTest::newRow("a comma key") << "Ctrl+,, Meta+Y"
                                     << "Ctrl+,"
                                     << "Ctrl+,";
        QTest::newRow("words of the desktop's own") << "Drücken Sie Strg und A"
                                                    << "Ctrl+A"
                                                    << "Drücken Sie Strg und A";
        // An empty description means the desktop holds no key, and nothing is confirmed.
        QTest::newRow("none") << ""
                              << "Ctrl+Alt+A"
                              << "";
    }
    void confirmedKeys()
    {
        QFETCH(QString, description);
        QFETCH(QString, asked);
        QFETCH(QString, confirmed);
        QCOMPARE(PortalGlobalShortcuts::ConfirmedKey(description, asked), confirmed);
    }

    // Create gives null when nothing owns the portal name on the bus.
    void noPortalNoKeys() { QVERIFY(!PortalGlobalShortcuts::Create(m_bus.Connection())); }

    // The start of a run: keys asked for (Bind) or taken up again (Restore), against what the desktop holds.
    void startOfARun_data()
    {
        // parameters is the JSON passed to the mock template; "taken" lists triggers another
        // program holds, and "held" gives keys the desktop already has for our ids.
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<KeyMap>("asked");
        QTest::addColumn<KeyMap>("restored");
        // bindCalls is how many BindShortcuts calls are expected; confirmed and answered are the
        // last KeyConfirmed and KeyAnswered report for each id.
        QTest::addColumn<int>("bindCalls");
        QTest::addColumn<KeyMap>("confirmed");
        QTest::addColumn<KeyMap>("answered");
        const KeyMap both{{Pick, "Ctrl+Alt+A"}, {New, "Ctrl+Alt+T"}};
        QTest::newRow("Plasma 5.27: the keys go with the session, nothing opens")
            << R"({"plasma527": true})" << both << KeyMap{} << 0 << both << both;
        QTest::newRow("Plasma 5.27 and a key another program holds: System Settings once")
            << R"({"plasma527": true, "taken": ["CTRL+ALT+t"]})" << both << KeyMap{} << 1
            << KeyMap{{Pick, "Ctrl+Alt+A"}, {New, ""}} << both;
        QTest::newRow("Plasma 5.27 keeps the key the user set in System Settings")
            << R"({"plasma527": true, "held": {"pick-address": "Meta+P"}})" << KeyMap{{Pick, "Ctrl+Alt+A"}}
            << KeyMap{} << 1 << KeyMap{{Pick, "Meta+P"}} << KeyMap{{Pick, "Ctrl+Alt+A"}};
        QTest::newRow("a portal that binds: asked once, one key refused")
            << R"({"taken": ["CTRL+ALT+t"]})" << both << KeyMap{} << 1 << KeyMap{{Pick, "Ctrl+Alt+A"}, {New, ""}}
            << both;
        QTest::newRow("a portal that binds and holds the keys already")
            << R"({"held": {"pick-address": "Ctrl+Alt+A", "new-address": "Ctrl+Alt+T"}})" << both << KeyMap{} << 0
            << both << both;
        // Restored keys that the desktop does not hold are confirmed as empty, yet they cause no
        // BindShortcuts call and no KeyAnswered report.
        QTest::newRow("keys answered before are never asked for again")
            << R"({"taken": ["CTRL+ALT+t"]})" << KeyMap{} << both << 0 << KeyMap{{Pick, ""}, {New, ""}} << KeyMap{};
        QTest::newRow("only the changed key makes an asking")
            << R"({"held": {"pick-address": "Ctrl+Alt+A"}})" << KeyMap{{New, "Ctrl+Alt+T"}}
            << KeyMap{{Pick, "Ctrl+Alt+A"}} << 1 << both << KeyMap{{New, "Ctrl+Alt+T"}};
    }
    void startOfARun()
    {
        QFETCH(QString, parameters);
        QFETCH(KeyMap, asked);
        QFETCH(KeyMap, restored);
        QFETCH(int, bindCalls);
        QFETCH(KeyMap, confirmed);
        QFETCH(KeyMap, answered);
        QVERIFY(StartMock(parameters));
        auto keys = PortalGlobalShortcuts::Create(m_bus.Connection());
        QVERIFY(keys);
        QVERIFY(keys->Available());
        QSignalSpy confirmedSpy(keys.get(), &GlobalShortcuts::KeyConfirmed);
        QSignalSpy answeredSpy(keys.get(), &GlobalShortcuts::KeyAnswered);
        for (auto it = asked.cbegin(); it != asked.cend(); ++it)
            QVERIFY(keys->Bind(it.key(), QStringLiteral("Aktion ") + it.key(), it.value()));
        for (auto it = restored.cbegin(); it != restored.cend(); ++it)
            QVERIFY(keys->Restore(it.key(), QStringLiteral("Aktion ") + it.key(), it.value()));

        // The desktop's held keys are listed exactly once per run, whatever mix of Bind and
        // Restore came before.
        QTRY_VERIFY(MockCalls(QStringLiteral("ListShortcuts")).size() == 1);
        QTRY_COMPARE(Last(confirmedSpy), confirmed);
        QTRY_COMPARE(Last(answeredSpy), answered);
        // Gives any late BindShortcuts call time to arrive, so the count below cannot pass just
        // because a call was still on its way.
        QTest::qWait(200);
        QCOMPARE(MockCalls(QStringLiteral("BindShortcuts")).size(), bindCalls);
        // One session for all keys.
        QCOMPARE(MockCalls(QStringLiteral("CreateSession")).size(), 1);
    }

    // While running: an edited key is asked for on the same session; a key taken away is let go.
    void keysEditedWhileRunning()
    {
        QVERIFY(StartMock(QStringLiteral("{}")));
        auto keys = PortalGlobalShortcuts::Create(m_bus.Connection());
        QSignalSpy confirmed(keys.get(), &GlobalShortcuts::KeyConfirmed);
        QSignalSpy answered(keys.get(), &GlobalShortcuts::KeyAnswered);
        keys->Bind(Pick, QStringLiteral("Adresse wählen"), QStringLiteral("Ctrl+Alt+A"));
        // Each Bind waits for its answer before the next one, so the later key is asked on the
        // session the first one created.
        QTRY_COMPARE(answered.size(), 1);
        keys->Bind(New, QStringLiteral("Neue Adresse anlegen und kopieren"), QStringLiteral("Meta+N"));
        QTRY_COMPARE(answered.size(), 2);
        QCOMPARE(Last(confirmed), (KeyMap{{Pick, "Ctrl+Alt+A"}, {New, "Meta+N"}}));
        // An empty key lets go of the action: it is still sent with BindShortcuts, the third call
        // counted below, and answered with an empty key.
        keys->Bind(Pick, QStringLiteral("Adresse wählen"), QString());
        QTRY_COMPARE(answered.size(), 3);
        QCOMPARE(answered.last(), (QVariantList{Pick, QString()}));
        QCOMPARE(Last(confirmed), (KeyMap{{Pick, ""}, {New, "Meta+N"}}));
        QCOMPARE(MockCalls(QStringLiteral("CreateSession")).size(), 1);
        QCOMPARE(MockCalls(QStringLiteral("BindShortcuts")).size(), 3);
    }

    void pressesOfOurKeysWithTheirToken()
    {
        QVERIFY(StartMock(QStringLiteral("{}")));
        auto keys = PortalGlobalShortcuts::Create(m_bus.Connection());
        QSignalSpy answered(keys.get(), &GlobalShortcuts::KeyAnswered);
        QSignalSpy pressed(keys.get(), &GlobalShortcuts::Activated);
        keys->Bind(Pick, QStringLiteral("Adresse wählen"), QStringLiteral("Ctrl+Alt+A"));
        QTRY_COMPARE(answered.size(), 1);

        // The unique name, for example ":1.42", becomes "1_42": the colon is dropped and the dots
        // become underscores, matching the sender part of a portal session handle.
        QString sender = m_bus.Connection().baseService().mid(1);
        sender.replace(u'.', u'_');
        // The session token "tarnpost" is the one the shortcuts code is expected to use when it
        // creates its session.
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/tarnpost").arg(sender);
        // The token reaches Activated from the activation_token option; the second press has none
        // and gives an empty token.
        QVERIFY(Press(m_bus.Connection(), session, Pick, {{QStringLiteral("activation_token"), QStringLiteral("tok-1")}}));
        QVERIFY(Press(m_bus.Connection(), session, Pick));
        QTRY_COMPARE(pressed.size(), 2);
        QCOMPARE(pressed.at(0), (QVariantList{Pick, QStringLiteral("tok-1")}));
        QCOMPARE(pressed.at(1), (QVariantList{Pick, QString()}));
        // Another program's session, and an id never asked for, are not ours.
        QVERIFY(Press(m_bus.Connection(), session + QStringLiteral("x"), Pick));
        QVERIFY(Press(m_bus.Connection(), session, QStringLiteral("something-else")));
        // Long enough for the two foreign presses to have been delivered, so that an unchanged
        // count means they were dropped and not merely late.
        QTest::qWait(300);
        QCOMPARE(pressed.size(), 2);
    }

private:
    bool StartMock(const QString& parameters)
    {
        // TARNPOST_PORTAL_MOCK is a compile-time definition naming the mock template; Start
        // returns an empty string on success, and any other text is the problem.
        const QString problem = m_mock.Start(m_bus, QStringLiteral(TARNPOST_PORTAL_MOCK), kService, parameters);
        if (!problem.isEmpty())
            qWarning("%s", qPrintable(problem));
        return problem.isEmpty();
    }
    QList<QVariantList> MockCalls(const QString& method)
    {
        // The argument lists of each call the mock has recorded for the method, oldest first.
        return MockMethodCalls(m_bus.Connection(), kService, kPath, method);
    }

    // One private bus serves all tests; the mock process is started per test and stopped in
    // cleanup.
    PrivateBus m_bus;
    DbusmockProcess m_mock;
};

QTEST_MAIN(TestPortalGlobalKeys)
#include "test_portalglobalkeys.moc"
