// The two global keys: the options page's key boxes (bound and stored, refused, cleared, what the desktop
// confirmed shown beside them and never stored over them, the desktop asked again only for a changed key, the
// notes on GNOME and where the desktop offers none), the picker on a press, and "Neue Adresse anlegen und
// kopieren" through the request path of the page "Neu" with its outcome told in a notification.
#include "addresses/purposestore.h"
#include "app/accountpage.h"
#include "app/controller.h"
#include "app/globalkeyrows.h"
#include "app/globalkeys.h"
#include "app/mainwindow.h"
#include "app/optionspage.h"
#include "fakefilesystem.h"
#include "fakeglobalshortcuts.h"
#include "fakenotifier.h"
#include "platform/activationtoken.h"
#include "platform/backgroundclipboard.h"
#include "platform/textutil.h"
#include "servicereplies.h"
#include "tray/addresspicker.h"
#include "tray/addresspickermodel.h"
#include "windowdoubles.h"

#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// wl-copy's double: sets the clipboard double, or answers that this desktop lets nothing copy this way.
class FakeBackgroundClipboard final : public BackgroundClipboard
{
public:
    explicit FakeBackgroundClipboard(Clipboard& target) : m_target(target) {}
    bool works = true;
    int calls = 0;
    void Copy(const QString& text, std::function<void(bool)> done) override
    {
        ++calls;
        QTimer::singleShot(0, this, [this, text, done] {
            if (works)
                m_target.SetText(text);
            done(works);
        });
    }

private:
    Clipboard& m_target;
};

struct KeysHarness : WindowDoubles<>
{
    FakeFileSystem files;
    FakeGlobalShortcuts keys;
    FakeNotifier notifier;
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<Controller> controller;
    std::unique_ptr<AddressPicker> picker;
    std::unique_ptr<GlobalKeyHandler> handler;

    // Stored values go in before the start, as the settings file would hold them.
    void Start(bool offered = true)
    {
        keys.desktopOffersKeys = offered;
        backend.values.insert(SettingKeyName(SettingKey::StartInfoSeenVersion), VersionText(VersionStyle::Plain));
        form = std::make_unique<MainWindow>(ctx);
        controller = std::make_unique<Controller>(ctx, *form, files);
        controller->Ticker().stop();
        controller->trayIconShown = [] { return false; };
        picker = std::make_unique<AddressPicker>(settings, menuCache, clipboard);
        controller->Tray().SetAddressPicker(picker.get());
        form->Options().SetGlobalShortcuts(&keys);
        handler = std::make_unique<GlobalKeyHandler>(ctx, *controller, keys, notifier);
        controller->Startup(QString());
        form->Account().SetMainAddress(User);
        form->Account().SetPassword(Password);
    }
    void Store(SettingKey key, const QString& value) { backend.values.insert(SettingKeyName(key), value); }
    QString Stored(SettingKey key) { return settings.GetSettingValue(key); }
    OptionsPage& Options() { return form->Options(); }
    // The user types a key into a box and the box finishes the edit.
    void TypeKey(QKeySequenceEdit* edit, const QString& portable)
    {
        edit->setKeySequence(QKeySequence::fromString(portable, QKeySequence::PortableText));
        emit edit->editingFinished();
    }
    void Reply(const QString& fields) { http.Finish(Marker + u':' + fields); }
};

} // namespace

class TestGlobalKeys : public QObject
{
    Q_OBJECT
private slots:
    void storedKeysAreBoundAtStart_data();
    void storedKeysAreBoundAtStart();
    void noGlobalKeysOnThisDesktop();
    void typedKeys_data();
    void typedKeys();
    void clearingAKeyUnbindsIt();
    void desktopConfirmsAKey_data();
    void desktopConfirmsAKey();
    void desktopAskedOnlyForChangedKeys_data();
    void desktopAskedOnlyForChangedKeys();
    void pickAddressKeyOpensThePicker();
    void newAddressKey_data();
    void newAddressKey();
    void newAddressKeyWhileBusy();
    void newAddressCopiedInTheBackground_data();
    void newAddressCopiedInTheBackground();
    void newAddressCopiedFromTheFocusedPicker();
    void newAddressOfferedWhereNoFocusComes();
    void verbsOfALaterStart();
    void pageNewStillShowsItsNotice();
    void notesSayWhereTheKeysLive_data();
    void notesSayWhereTheKeysLive();
};

void TestGlobalKeys::storedKeysAreBoundAtStart_data()
{
    QTest::addColumn<QString>("storedPicker");
    QTest::addColumn<QString>("storedNew");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("boundPicker");
    QTest::addColumn<QString>("boundNew");
    QTest::newRow("none stored: both off") << ""
                                           << "" << QStringList{} << ""
                                           << "";
    QTest::newRow("both") << "Ctrl+Alt+A"
                          << "Meta+N" << QStringList{} << "Ctrl+Alt+A"
                          << "Meta+N";
    QTest::newRow("one taken by another program") << "Ctrl+Alt+A"
                                                  << "Meta+N" << QStringList{"Meta+N"} << "Ctrl+Alt+A"
                                                  << "";
}

void TestGlobalKeys::storedKeysAreBoundAtStart()
{
    QFETCH(QString, storedPicker);
    QFETCH(QString, storedNew);
    QFETCH(QStringList, taken);
    QFETCH(QString, boundPicker);
    QFETCH(QString, boundNew);
    KeysHarness h;
    h.Store(SettingKey::PickerKey, storedPicker);
    h.Store(SettingKey::NewAddressKey, storedNew);
    h.keys.takenKeys = QSet<QString>(taken.begin(), taken.end());
    h.Start();
    QCOMPARE(h.keys.bound.value(PickAddressKeyId), boundPicker);
    QCOMPARE(h.keys.bound.value(NewAddressKeyId), boundNew);
    QCOMPARE(h.keys.descriptions.value(PickAddressKeyId, "Adresse wählen"), QStringLiteral("Adresse wählen"));
    QCOMPARE(h.Options().GlobalKeys().PickerKeyEdit().keySequence().toString(QKeySequence::PortableText), boundPicker);
    QCOMPARE(h.Options().GlobalKeys().NewAddressKeyEdit().keySequence().toString(QKeySequence::PortableText), boundNew);
    if (!taken.isEmpty())
        QVERIFY(h.Options().GlobalKeys().NewAddressKeyEdit().toolTip().contains(
            QStringLiteral("von einem anderen Programm belegt")));
    QVERIFY(h.Options().GlobalKeys().Note().isHidden());
    // Starting changes no stored key, not even one that is taken now.
    QCOMPARE(h.Stored(SettingKey::NewAddressKey), storedNew);
}

void TestGlobalKeys::noGlobalKeysOnThisDesktop()
{
    KeysHarness h;
    h.Store(SettingKey::PickerKey, QStringLiteral("Ctrl+Alt+A"));
    h.Start(false);
    QVERIFY(h.Options().GlobalKeys().PickerKeyEdit().isHidden());
    QVERIFY(h.Options().GlobalKeys().NewAddressKeyEdit().isHidden());
    QVERIFY(!h.Options().GlobalKeys().Note().isHidden());
    QVERIFY(h.Options().GlobalKeys().Note().text().contains(QStringLiteral("keine globalen Tastenkürzel")));
    QCOMPARE(h.keys.bindCalls, 0);
}

void TestGlobalKeys::typedKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // bound, stored and shown
    QTest::addColumn<bool>("messageShown");
    QTest::newRow("Ctrl+Alt+letter") << "Ctrl+Alt+P"
                                     << "Ctrl+Alt+P" << false;
    QTest::newRow("Super+letter") << "Meta+P"
                                  << "Meta+P" << false;
    QTest::newRow("function key alone") << "F9"
                                        << "F9" << false;
    QTest::newRow("only the first key of a sequence") << "Ctrl+Alt+P, Ctrl+Alt+Q"
                                                      << "Ctrl+Alt+P" << false;
    QTest::newRow("a bare letter would take it from every program") << "P"
                                                                    << "" << true;
    QTest::newRow("Shift alone is no better") << "Shift+P"
                                              << "" << true;
    QTest::newRow("held by another program") << "Ctrl+Alt+T"
                                             << "" << true;
}

void TestGlobalKeys::typedKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, messageShown);
    KeysHarness h;
    h.keys.takenKeys = {QStringLiteral("Ctrl+Alt+T")};
    h.Store(SettingKey::PickerKey, QStringLiteral("Ctrl+Alt+A"));
    h.Start();
    h.TypeKey(&h.Options().GlobalKeys().PickerKeyEdit(), typed);
    QCOMPARE(h.keys.bound.value(PickAddressKeyId), expected);
    QCOMPARE(h.Stored(SettingKey::PickerKey), expected);
    QCOMPARE(h.Options().GlobalKeys().PickerKeyEdit().keySequence().toString(QKeySequence::PortableText), expected);
    QCOMPARE(h.dialogs.messages.size(), messageShown ? 1 : 0);
    // The other action keeps its (absent) key.
    QVERIFY(!h.keys.bound.contains(NewAddressKeyId));
}

void TestGlobalKeys::clearingAKeyUnbindsIt()
{
    KeysHarness h;
    h.Store(SettingKey::NewAddressKey, QStringLiteral("Ctrl+Alt+N"));
    h.Start();
    QCOMPARE(h.keys.bound.value(NewAddressKeyId), QStringLiteral("Ctrl+Alt+N"));
    h.Options().GlobalKeys().NewAddressKeyEdit().clear(); // what the box's clear button does
    QVERIFY(!h.keys.bound.contains(NewAddressKeyId));
    QCOMPARE(h.Stored(SettingKey::NewAddressKey), QString());
}

void TestGlobalKeys::desktopConfirmsAKey_data()
{
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the key set") << "Ctrl+Alt+N"
                                 << "bestätigt";
    QTest::newRow("nothing: the stored key stays") << ""
                                                   << "unbestätigt";
    QTest::newRow("another key: shown beside, not stored")
        << "Ctrl+Shift+N" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N).toString(QKeySequence::NativeText);
    QTest::newRow("a key in the desktop's own words") << "Strg und N"
                                                      << "Strg und N";
}

void TestGlobalKeys::desktopConfirmsAKey()
{
    QFETCH(QString, confirmed);
    QFETCH(QString, shown);
    KeysHarness h;
    h.Store(SettingKey::NewAddressKey, QStringLiteral("Ctrl+Alt+N"));
    h.Start();
    const QLabel& beside = h.Options().GlobalKeys().NewAddressKeyConfirmation();
    QVERIFY(beside.text().isEmpty());
    h.keys.Confirm(NewAddressKeyId, confirmed);
    QCOMPARE(beside.text(), shown);
    QVERIFY(!beside.toolTip().isEmpty());
    // What the desktop answered never replaces the user's key.
    QCOMPARE(h.Options().GlobalKeys().NewAddressKeyEdit().keySequence().toString(QKeySequence::PortableText),
             QStringLiteral("Ctrl+Alt+N"));
    QCOMPARE(h.Stored(SettingKey::NewAddressKey), QStringLiteral("Ctrl+Alt+N"));
    QVERIFY(h.Options().GlobalKeys().PickerKeyConfirmation().text().isEmpty());
    // A new key waits for its own confirmation.
    h.TypeKey(&h.Options().GlobalKeys().NewAddressKeyEdit(), QStringLiteral("Ctrl+Alt+M"));
    QVERIFY(beside.text().isEmpty());
}

void TestGlobalKeys::desktopAskedOnlyForChangedKeys_data()
{
    QTest::addColumn<QString>("answered"); // stored before the start
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("answeredAfter");
    const QString both = QStringLiteral("new-address=Meta+N\npick-address=Ctrl+Alt+A");
    QTest::newRow("never answered: both asked") << "" << QStringList{PickAddressKeyId, NewAddressKeyId} << both;
    QTest::newRow("both answered before: none asked") << both << QStringList{} << both;
    QTest::newRow("one changed since") << "new-address=Meta+N\npick-address=Ctrl+Alt+B"
                                       << QStringList{PickAddressKeyId} << both;
    QTest::newRow("an unreadable line") << "pick-address\n=x\nnew-address=Meta+N"
                                        << QStringList{PickAddressKeyId} << both;
}

void TestGlobalKeys::desktopAskedOnlyForChangedKeys()
{
    QFETCH(QString, answered);
    QFETCH(QStringList, asked);
    QFETCH(QString, answeredAfter);
    KeysHarness h;
    h.Store(SettingKey::PickerKey, QStringLiteral("Ctrl+Alt+A"));
    h.Store(SettingKey::NewAddressKey, QStringLiteral("Meta+N"));
    h.Store(SettingKey::AnsweredGlobalKeys, answered);
    h.Start();
    QCOMPARE(h.keys.asked, asked);
    // Every key is bound all the same.
    QCOMPARE(h.keys.bound.value(PickAddressKeyId), QStringLiteral("Ctrl+Alt+A"));
    QCOMPARE(h.keys.bound.value(NewAddressKeyId), QStringLiteral("Meta+N"));
    for (const QString& id : asked)
        h.keys.Answer(id, h.keys.bound.value(id));
    QCOMPARE(h.Stored(SettingKey::AnsweredGlobalKeys), answeredAfter);

    // A key cleared since the desktop answered it is taken away there, and then off the record.
    h.keys.asked.clear();
    h.Options().GlobalKeys().PickerKeyEdit().clear();
    QCOMPARE(h.keys.asked, QStringList{PickAddressKeyId});
    h.keys.Answer(PickAddressKeyId, QString());
    QCOMPARE(h.Stored(SettingKey::AnsweredGlobalKeys), QStringLiteral("new-address=Meta+N"));
}

void TestGlobalKeys::pickAddressKeyOpensThePicker()
{
    KeysHarness h;
    h.Start();
    // Even where the menu is the choice for the icon: the picker is a window that can take the focus.
    QVERIFY(!h.picker->isVisible());
    h.keys.Press(PickAddressKeyId);
    QTRY_VERIFY(h.picker->isVisible());
    QVERIFY(h.http.requests.isEmpty());
}

void TestGlobalKeys::newAddressKey_data()
{
    QTest::addColumn<QString>("replyFields");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("bodyStart");
    QTest::addColumn<bool>("copied");
    QTest::newRow("created") << "0"
                             << "Neue Adresse angelegt."
                             << "Die Adresse " << true;
    QTest::newRow("no free address left")
        << "101"
        << "Tarnpost"
        << "Fehler beim Anlegen der gewünschten E-Mail-Adresse:\n\n»Ihr Vorrat an freien E-Mail-Adressen ist "
           "aufgebraucht.«"
        << false;
}

void TestGlobalKeys::newAddressKey()
{
    QFETCH(QString, replyFields);
    QFETCH(QString, title);
    QFETCH(QString, bodyStart);
    QFETCH(bool, copied);
    KeysHarness h;
    h.Store(SettingKey::DefaultPrefix, QStringLiteral("shop"));
    h.Store(SettingKey::DefaultSuffix, QStringLiteral("x"));
    h.Store(SettingKey::DefaultDomain, QStringLiteral("2"));
    h.Start();
    h.form->hide(); // the usual case: the program waits in the notification area
    h.keys.Press(NewAddressKeyId);
    QCOMPARE(h.http.requests.size(), 1);
    const QStringList sent = DecodedRequest(h.http.requests.at(0));
    const QString domain = QString::fromLatin1(ServiceConstants::MailDomains[2].data());
    QCOMPARE(sent.size(), 6); // "add", user, password, local part, domain, user: no expiry date
    QCOMPARE(sent.at(0), QStringLiteral("add"));
    QCOMPARE(sent.at(1), User);
    QCOMPARE(sent.at(2), Password);
    QVERIFY2(sent.at(3).startsWith(QStringLiteral("shop")) && sent.at(3).endsWith(u'x'), qPrintable(sent.at(3)));
    QCOMPARE(sent.at(4), domain);
    QCOMPARE(sent.at(5), User);
    const QString address = sent.at(3) + u'@' + domain;

    h.Reply(replyFields);
    QCOMPARE(h.notifier.shown.size(), 1);
    QCOMPARE(h.notifier.shown.at(0).title, title);
    QVERIFY2(h.notifier.shown.at(0).body.startsWith(bodyStart), qPrintable(h.notifier.shown.at(0).body));
    // No box, no start-info notice: nothing waits for a click in a hidden window.
    QVERIFY(h.dialogs.messages.isEmpty());
    QVERIFY(!h.form->isVisible());
    QCOMPARE(h.clipboard.Text(), copied ? address : QString());
    if (copied) {
        QVERIFY(h.notifier.shown.at(0).body.contains(address));
        QVERIFY(!h.notifier.shown.at(0).body.contains(QChar(13)));
        // The suggested purpose note is kept as the page's would be.
        QVERIFY(PurposeNotes(h.settings).PurposeText(address).startsWith(QStringLiteral("Angelegt am")));
    }
}

void TestGlobalKeys::newAddressKeyWhileBusy()
{
    KeysHarness h;
    h.Start();
    h.keys.Press(NewAddressKeyId);
    h.keys.Press(NewAddressKeyId);
    QCOMPARE(h.http.requests.size(), 1);
    QCOMPARE(h.notifier.shown.size(), 1);
    QCOMPARE(h.notifier.shown.at(0).body,
             QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet..."));
}

// Wayland, where only a focused window may set the clipboard: the helper that needs no focus copies, and
// the picker is not even shown; where the helper cannot, the picker copies (below).
void TestGlobalKeys::newAddressCopiedInTheBackground_data()
{
    QTest::addColumn<bool>("helperWorks");
    QTest::newRow("wl-copy sets it") << true;
    QTest::newRow("wl-copy cannot: the picker") << false;
}

void TestGlobalKeys::newAddressCopiedInTheBackground()
{
    QFETCH(bool, helperWorks);
    KeysHarness h;
    h.Start();
    FakeBackgroundClipboard helper(h.clipboard);
    helper.works = helperWorks;
    h.handler->copyNeedsFocus = true;
    h.handler->SetBackgroundClipboard(&helper);
    h.form->hide();
    QSignalSpy copied(h.handler.get(), &GlobalKeyHandler::NewAddressCopied);
    h.keys.Press(NewAddressKeyId, QStringLiteral("t-1"));
    const QStringList sent = DecodedRequest(h.http.requests.at(0));
    const QString address = sent.at(3) + u'@' + sent.at(4);
    h.Reply(QStringLiteral("0"));
    QTRY_COMPARE(copied.size(), 1);
    QCOMPARE(helper.calls, 1);
    QCOMPARE(h.clipboard.Text(), address);
    // The picker came only where the helper could not.
    QCOMPARE(h.picker->isVisible(), !helperWorks);
    QCOMPARE(h.notifier.shown.size(), 1);
    QCOMPARE(h.notifier.shown.at(0).title, QStringLiteral("Neue Adresse angelegt."));
    QCOMPARE(h.notifier.shown.at(0).actionText, QString());
    qunsetenv(kActivationTokenVariable);
}

// Wayland without the helper: only a focused window may set the clipboard. The picker opens with the new address first and
// chosen, takes the focus with the key's activation token, copies and closes.
void TestGlobalKeys::newAddressCopiedFromTheFocusedPicker()
{
    KeysHarness h;
    h.Start();
    h.handler->copyNeedsFocus = true;
    h.form->hide();
    qunsetenv(kActivationTokenVariable);
    QSignalSpy copied(h.handler.get(), &GlobalKeyHandler::NewAddressCopied);
    h.keys.Press(NewAddressKeyId, QStringLiteral("portal-token-7"));
    const QStringList sent = DecodedRequest(h.http.requests.at(0));
    const QString address = sent.at(3) + u'@' + sent.at(4);
    h.Reply(QStringLiteral("0"));
    // Nothing is set without the focus; the token went to the picker's focus request.
    QCOMPARE(qEnvironmentVariable(kActivationTokenVariable), QStringLiteral("portal-token-7"));
    QTRY_COMPARE(copied.size(), 1);
    QCOMPARE(copied.at(0).at(0).toString(), address);
    QCOMPARE(h.clipboard.Text(), address);
    // The picker stays with the address chosen: Enter copies it for certain and closes.
    QVERIFY(h.picker->isVisible());
    QCOMPARE(h.picker->CurrentAddress(), address);
    h.clipboard.Clear();
    QTest::keyClick(h.picker->SearchBox(), Qt::Key_Return);
    QCOMPARE(h.clipboard.Text(), address);
    QVERIFY(!h.picker->isVisible());
    QCOMPARE(h.notifier.shown.size(), 1);
    QCOMPARE(h.notifier.shown.at(0).title, QStringLiteral("Neue Adresse angelegt."));
    QVERIFY(h.notifier.shown.at(0).body.startsWith(QStringLiteral("Die Adresse ") + address));
    QVERIFY(h.notifier.shown.at(0).body.endsWith(
        QStringLiteral("\n\nDie Eingabetaste in „Adresse wählen“ legt sie in die Zwischenablage.")));
    QCOMPARE(h.notifier.shown.at(0).actionText, QString());
    // The next opening shows the cached list only.
    h.picker->Open();
    QVERIFY(h.picker->Rows().FreshAddress().isEmpty());
    h.picker->hide();
    qunsetenv(kActivationTokenVariable);
}

// Where the desktop gives no focus, nothing pretends to be copied: the notification offers "Kopieren", and
// its click (which brings a token of its own) copies from the picker.
void TestGlobalKeys::newAddressOfferedWhereNoFocusComes()
{
    KeysHarness h;
    h.Start();
    h.handler->copyNeedsFocus = true;
    h.handler->focusWaitMs = 50;
    bool focusGiven = false;
    h.handler->pickerFocused = [&focusGiven] { return focusGiven; };
    h.form->hide();
    h.clipboard.SetText(QStringLiteral("vorher"));
    QSignalSpy copied(h.handler.get(), &GlobalKeyHandler::NewAddressCopied);
    h.keys.Press(NewAddressKeyId);
    h.Reply(QStringLiteral("0"));
    QTRY_COMPARE(h.notifier.shown.size(), 1);
    const ShownNotification offer = h.notifier.shown.at(0);
    QCOMPARE(offer.title, QStringLiteral("Neue Adresse angelegt."));
    QCOMPARE(offer.actionText, QStringLiteral("Kopieren"));
    QVERIFY2(offer.body.endsWith(QStringLiteral("\n\n„Kopieren“ legt sie in die Zwischenablage.")),
             qPrintable(offer.body));
    QVERIFY(!h.picker->isVisible());
    QCOMPARE(h.clipboard.Text(), QStringLiteral("vorher"));
    QCOMPARE(copied.size(), 0);

    // The click brings the focus this time.
    focusGiven = true;
    h.notifier.Click(0);
    QTRY_COMPARE(copied.size(), 1);
    QVERIFY2(offer.body.contains(copied.at(0).at(0).toString()), qPrintable(offer.body));
    QCOMPARE(h.clipboard.Text(), copied.at(0).at(0).toString());
    // The user knew of the address already: no second notice.
    QCOMPARE(h.notifier.shown.size(), 1);
    // Other notifications' clicks are not ours.
    h.notifier.Show(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("erinnerung:a@b"));
    h.notifier.Click(1);
    QTest::qWait(20);
    QCOMPARE(copied.size(), 1);
}

// A later start's verbs: the window and the picker take the focus with the start's token; a new address
// goes the way of the key.
void TestGlobalKeys::verbsOfALaterStart()
{
    KeysHarness h;
    h.Start();
    h.form->hide();
    qunsetenv(kActivationTokenVariable);
    h.handler->Perform({InstanceVerb::Pick, QStringLiteral("sway-1")});
    QCOMPARE(qEnvironmentVariable(kActivationTokenVariable), QStringLiteral("sway-1"));
    QTRY_VERIFY(h.picker->isVisible());
    h.picker->hide();
    h.handler->Perform({InstanceVerb::Show, QStringLiteral("sway-2")});
    QCOMPARE(qEnvironmentVariable(kActivationTokenVariable), QStringLiteral("sway-2"));
    QVERIFY(h.form->isVisible());
    QVERIFY(h.http.requests.isEmpty());
    h.handler->Perform({InstanceVerb::NewAddress, {}});
    QCOMPARE(h.http.requests.size(), 1);
    QCOMPARE(DecodedRequest(h.http.requests.at(0)).at(0), QStringLiteral("add"));
    qunsetenv(kActivationTokenVariable);
}

void TestGlobalKeys::pageNewStillShowsItsNotice()
{
    // An address made by key first does not turn the page's own reply into a notification.
    KeysHarness h;
    h.Start();
    h.keys.Press(NewAddressKeyId);
    h.Reply(QStringLiteral("0"));
    h.notifier.shown.clear();
    h.controller->Service().RequestNewAddress();
    h.Reply(QStringLiteral("1"));
    QVERIFY(h.notifier.shown.isEmpty());
    QCOMPARE(h.dialogs.messages.size(), 1);
    QVERIFY(h.dialogs.LastText().startsWith(QStringLiteral("Fehler beim Anlegen der gewünschten E-Mail-Adresse:")));
}

void TestGlobalKeys::notesSayWhereTheKeysLive_data()
{
    const QString exe = QCoreApplication::applicationFilePath();
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("gnome");
    QTest::addColumn<QString>("note");     // the note shown: "commands", "gnome" or "" for none
    QTest::addColumn<QStringList>("told"); // in the message box of its button
    QTest::newRow("portal or X11: no note") << true << false << "" << QStringList{};
    QTest::newRow("GNOME: entered in its own settings")
        << true << true << "gnome"
        << QStringList{"Einstellungen → Tastatur → Tastenkürzel", exe + " --pick\n", exe + " --new-address\n"};
    const QStringList commands{exe + " --pick\n", exe + " --new-address\n",
                               "bindsym $mod+Shift+a exec " + exe + " --pick\n"};
    QTest::newRow("neither: the commands to bind") << false << false << "commands" << commands;
    QTest::newRow("neither, whatever GNOME would do") << false << true << "commands" << commands;
}

void TestGlobalKeys::notesSayWhereTheKeysLive()
{
    QFETCH(bool, offered);
    QFETCH(bool, gnome);
    QFETCH(QString, note);
    QFETCH(QStringList, told);
    KeysHarness h;
    h.Store(SettingKey::PickerKey, QStringLiteral("Ctrl+Alt+A"));
    h.Start(offered);
    GlobalKeyRows& rows = h.Options().GlobalKeys();
    rows.SetKeysLiveInGnomeSettings(gnome);
    rows.Load();
    QCOMPARE(!rows.PickerKeyEdit().isHidden(), offered);
    QCOMPARE(h.keys.bound.value(PickAddressKeyId), offered ? QStringLiteral("Ctrl+Alt+A") : QString());
    QCOMPARE(!rows.Note().isHidden(), note == QStringLiteral("commands"));
    QCOMPARE(!rows.CommandsButton().isHidden(), note == QStringLiteral("commands"));
    QCOMPARE(!rows.GnomeButton().isHidden(), note == QStringLiteral("gnome"));
    if (note.isEmpty())
        return;
    const qsizetype before = h.dialogs.messages.size();
    (note == QStringLiteral("gnome") ? rows.GnomeButton() : rows.CommandsButton()).click();
    QCOMPARE(h.dialogs.messages.size(), before + 1);
    for (const QString& text : told)
        QVERIFY2((h.dialogs.LastText() + u'\n').contains(text), qPrintable(h.dialogs.LastText()));
}

QTEST_MAIN(TestGlobalKeys)
#include "test_globalkeys.moc"
