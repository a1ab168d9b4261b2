// The X11 key grab on a private Xvfb (its display found with -displayfd), driven with xdotool: a bound key
// reaches the program whichever window has the focus, also with Num Lock on; a key another client holds is
// refused; an unbound key and the bare letter do nothing.
#include "platform/gui/x11globalshortcuts.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

bool Xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

} // namespace

class TestX11GlobalKeys : public QObject
{
    Q_OBJECT
private slots:
    void keySymbols_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<uint>("modifiers");
        QTest::newRow("Ctrl+Alt+letter") << "Ctrl+Alt+A" << uint('a') << uint(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        QTest::newRow("Super+Shift+digit") << "Meta+Shift+5" << uint('5') << uint(XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT);
        QTest::newRow("function key") << "F12" << 0xffc9u << 0u;
        QTest::newRow("named key") << "Ctrl+Alt+PgDown" << 0xff56u << uint(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        QTest::newRow("a sequence of two") << "Ctrl+A, Ctrl+B" << 0u << 0u;
    }
    void keySymbols()
    {
        QFETCH(QString, key);
        QFETCH(uint, keysym);
        QFETCH(uint, modifiers);
        std::uint32_t sym = 0;
        std::uint16_t mods = 0;
        QCOMPARE(X11GlobalShortcuts::KeySymbolFor(key, sym, mods), keysym != 0);
        if (keysym != 0) {
            QCOMPARE(uint(sym), keysym);
            QCOMPARE(uint(mods), modifiers);
        }
    }

    void boundKeyArrives()
    {
        auto keys = X11GlobalShortcuts::Create();
        QVERIFY(keys);
        QVERIFY(keys->Available());
        QSignalSpy spy(keys.get(), &GlobalShortcuts::Activated);
        QVERIFY(
            keys->Bind(QStringLiteral("pick-address"), QStringLiteral("Adresse wählen"), QStringLiteral("Ctrl+Alt+K")));
        QVERIFY(keys->Bind(QStringLiteral("new-address"), QStringLiteral("Neu"), QStringLiteral("Meta+F9")));

        QVERIFY(Xdotool({"key", "ctrl+alt+k"}));
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("pick-address"));
        QVERIFY(Xdotool({"key", "super+F9"}));
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("new-address"));

        // With Num Lock on the same key still counts.
        QVERIFY(Xdotool({"key", "Num_Lock"}));
        QVERIFY(Xdotool({"key", "ctrl+alt+k"}));
        QTRY_COMPARE(spy.size(), 3);
        QVERIFY(Xdotool({"key", "Num_Lock"}));

        // The letter alone, another modifier, and a key no longer bound do nothing.
        QVERIFY(keys->Bind(QStringLiteral("new-address"), QString(), QString()));
        QVERIFY(Xdotool({"key", "k", "ctrl+k", "super+F9"}));
        QTest::qWait(300);
        QCOMPARE(spy.size(), 3);

        // A new key for the same action replaces the old one.
        QVERIFY(keys->Bind(QStringLiteral("pick-address"), QString(), QStringLiteral("Ctrl+Alt+L")));
        QVERIFY(Xdotool({"key", "ctrl+alt+k", "ctrl+alt+l"}));
        QTRY_COMPARE(spy.size(), 4);
        QTest::qWait(200);
        QCOMPARE(spy.size(), 4);
    }

    void keyHeldByAnotherClientIsRefused()
    {
        // Another program on the same display grabs Ctrl+Alt+J first.
        xcb_connection_t* other = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        QVERIFY(!xcb_connection_has_error(other));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 'j');
        QVERIFY(codes);
        QVERIFY(!xcb_request_check(other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                               codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        std::free(codes);
        xcb_key_symbols_free(symbols);

        auto keys = X11GlobalShortcuts::Create();
        QVERIFY(!keys->Bind(QStringLiteral("pick-address"), QString(), QStringLiteral("Ctrl+Alt+J")));
        // Nothing of the failed try stays grabbed: once the other program lets go, the key can be had.
        // The server drops the other client's grabs when it has handled the disconnect, a moment later.
        xcb_disconnect(other);
        QTRY_VERIFY(keys->Bind(QStringLiteral("pick-address"), QString(), QStringLiteral("Ctrl+Alt+J")));
        QSignalSpy spy(keys.get(), &GlobalShortcuts::Activated);
        QVERIFY(Xdotool({"key", "ctrl+alt+j"}));
        QTRY_COMPARE(spy.size(), 1);
    }
};

// A display of its own: Xvfb picks a free one and tells its number on standard output.
int main(int argc, char** argv)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        qWarning("SKIP: Xvfb or xdotool is not installed");
        // Where the run must prove it (scripts/test.sh), skipping fails.
        return qEnvironmentVariableIsSet("TARNPOST_REQUIRE_E2E") ? 1 : 77;
    }
    QProcess xvfb;
    xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb.setStandardErrorFile(QProcess::nullDevice());
    xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"});
    if (!xvfb.waitForStarted() || !xvfb.waitForReadyRead(15000)) {
        qWarning("Xvfb did not start");
        return 1;
    }
    const QByteArray display = ':' + xvfb.readAllStandardOutput().trimmed();
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        QApplication app(argc, argv);
        TestX11GlobalKeys test;
        status = QTest::qExec(&test, argc, argv);
    }
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return status;
}

#include "test_x11globalkeys.moc"
