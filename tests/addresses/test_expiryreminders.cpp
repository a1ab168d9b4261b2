// Expiry reminders: the date texts of the list, the stored dates of the last list, the three-day rule at its
// edges, once per address and day, the option, and the click that asks for the page "Ändern".
#include "addresses/expiryreminders.h"
#include "addresses/expiryremindertimer.h"
#include "fakeclock.h"
#include "fakenotifier.h"
#include "fakes.h"
#include "settings/scramble.h"
#include "settings/settingsstore.h"

#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

namespace {

struct Fixture
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings{backend, random};
    FakeNotifier notifier;
    // The fixture's today is 14.03.2025 at 22:00, two hours before midnight.
    FakeClock clock{QDate(2025, 3, 14), QTime(22, 0)};
    ExpiryReminderTimer timer{settings, notifier, clock};

    explicit Fixture(const QString& payload = {})
    {
        // Only a non-empty payload is stored; without one the settings hold no dates.
        if (!payload.isEmpty())
            StoreExpiryDates(settings, payload);
    }
    // Takes everything after the first colon of each notification key, which the tests compare
    // with addresses, in the order shown.
    QStringList Keys() const
    {
        QStringList out;
        for (const ShownNotification& n : notifier.shown)
            out.append(n.key.section(u':', 1));
        return out;
    }
};

// 14.03.2025 is the fixture's today.
const QString kPayload = QStringLiteral("gestern@x.example;13.03.25\n"
                                        "heute@x.example;14.03.25\n"
                                        "morgen@x.example;15.03.25\n"
                                        "drei@x.example;17.03.25\n"
                                        "vier@x.example;18.03.25\n"
                                        "ohne@x.example;(kein)\n"
                                        "leer@x.example;\n");

} // namespace

class TestExpiryReminders : public QObject
{
    Q_OBJECT
private slots:
    void parseDate_data();
    void parseDate();
    void threeDayEdge_data();
    void threeDayEdge();
    void storedBesideTheMenuCacheScrambled();
    void dueOncePerAddressAndDay();
    void startUpAndOncePerDay();
    void optionOffShowsNothing();
    void noServiceShowsNothingAndTriesAgain();
    void untilNextDay_data();
    void untilNextDay();
    void notificationTextAndClick();
};

void TestExpiryReminders::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: no date
    QTest::newRow("date") << "05.03.04" << QDate(2004, 3, 5);
    // Two-digit years are read as 2000 to 2099, so 99 is 2099.
    QTest::newRow("year 2099") << "31.12.99" << QDate(2099, 12, 31);
    QTest::newRow("leap day of 2000") << "29.02.00" << QDate(2000, 2, 29);
    QTest::newRow("no leap day in 2025") << "29.02.25" << QDate();
    // Blanks and a carriage return around the date are ignored.
    QTest::newRow("blanks and CR around") << " 01.02.05\r" << QDate(2005, 2, 1);
    QTest::newRow("(kein)") << "(kein)" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("one character") << "x" << QDate();
    // Only two-digit years are accepted; a four-digit year gives no date.
    QTest::newRow("four-digit year") << "01.02.2005" << QDate();
    QTest::newRow("month 13") << "01.13.05" << QDate();
    QTest::newRow("letters") << "0a.02.05" << QDate();
    QTest::newRow("other separators") << "01-02-05" << QDate();
}

void TestExpiryReminders::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ParseExpiryDate(text).value_or(QDate()), date);
}

void TestExpiryReminders::threeDayEdge_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expiry");
    QTest::addColumn<bool>("soon");
    const QDate d(2025, 3, 14);
    // The window runs from today up to three days ahead, both ends included; a past date or no
    // date is never soon.
    QTest::newRow("yesterday: gone already") << d << d.addDays(-1) << false;
    QTest::newRow("today") << d << d << true;
    QTest::newRow("tomorrow") << d << d.addDays(1) << true;
    QTest::newRow("in three days") << d << d.addDays(3) << true;
    QTest::newRow("in four days") << d << d.addDays(4) << false;
    QTest::newRow("over the year's end") << QDate(2025, 12, 30) << QDate(2026, 1, 2) << true;
    QTest::newRow("over the year's end, four days") << QDate(2025, 12, 30) << QDate(2026, 1, 3) << false;
    // 27.02.2024 to 01.03.2024 spans the leap day, three days in all.
    QTest::newRow("over a leap day") << QDate(2024, 2, 27) << QDate(2024, 3, 1) << true;
    QTest::newRow("no date") << d << QDate() << false;
}

void TestExpiryReminders::threeDayEdge()
{
    QFETCH(QDate, today);
    QFETCH(QDate, expiry);
    QFETCH(bool, soon);
    QCOMPARE(ExpiresSoon(expiry, today), soon);
}

void TestExpiryReminders::storedBesideTheMenuCacheScrambled()
{
    Fixture f;
    // Stored first, to show that storing the dates leaves this value alone.
    f.settings.SaveSettingValue(SettingKey::MenuCache, QStringLiteral("unberührt"));
    QVERIFY(StoreExpiryDates(f.settings, kPayload));
    // The dates sit under their own key, scrambled, so the addresses are not stored in plain text.
    const QString stored = f.backend.values.value(QStringLiteral("Local4Exp"));
    QVERIFY(!stored.contains(QStringLiteral("x.example")));
    // Only entries with a valid date are kept, joined by line feeds without one at the end: ohne
    // and leer are gone.
    QCOMPARE(UnscrambleText(stored), QStringLiteral("gestern@x.example;13.03.25\nheute@x.example;14.03.25\n"
                                                    "morgen@x.example;15.03.25\ndrei@x.example;17.03.25\n"
                                                    "vier@x.example;18.03.25"));
    QCOMPARE(f.backend.values.value(QStringLiteral("Local4PUM")), QStringLiteral("unberührt"));
    QCOMPARE(StoredExpiryDates(f.settings).size(), 5);
    // The entries keep the order of the payload.
    QCOMPARE(StoredExpiryDates(f.settings).at(1), (ExpiryEntry{"heute@x.example", QDate(2025, 3, 14)}));

    // The next list replaces the dates as a whole, and an empty list leaves none.
    StoreExpiryDates(f.settings, QStringLiteral("neu@x.example;01.04.25\n"));
    QCOMPARE(StoredExpiryDates(f.settings), (QList<ExpiryEntry>{{"neu@x.example", QDate(2025, 4, 1)}}));
    // An empty list still writes the key, with no dates in it.
    StoreExpiryDates(f.settings, QString());
    QVERIFY(StoredExpiryDates(f.settings).isEmpty());
    QVERIFY(f.backend.values.contains(QStringLiteral("Local4Exp")));
}

void TestExpiryReminders::dueOncePerAddressAndDay()
{
    const QDate today(2025, 3, 14);
    // HEUTE differs from heute only in letter case.
    const QList<ExpiryEntry> entries = ExpiryEntriesFromPayload(kPayload + "HEUTE@x.example;14.03.25\n");
    ReminderRecord record;
    // A new record holds nothing shown yet, so all three dated entries in the window are due.
    QList<ExpiryEntry> due = DueReminders(entries, today, record);
    QStringList addresses;
    for (const ExpiryEntry& e : due)
        addresses.append(e.address);
    // The same address twice in a list (letter case aside) is one reminder.
    QCOMPARE(addresses, (QStringList{"heute@x.example", "morgen@x.example", "drei@x.example"}));

    // Marking heute for today leaves morgen and drei due.
    record.MarkShown(due.at(0), today);
    QCOMPARE(DueReminders(entries, today, record).size(), 2);
    // A new expiry date for the same address is worth a reminder of its own.
    QCOMPARE(DueReminders({{"heute@x.example", QDate(2025, 3, 15)}}, today, record).size(), 1);
    // The next day everything due counts again.
    QCOMPARE(DueReminders(entries, today.addDays(1), record).size(), 3);
}

void TestExpiryReminders::startUpAndOncePerDay()
{
    Fixture f(kPayload);
    // Start runs a check at once, before any timer fires.
    f.timer.Start();
    QCOMPARE(f.Keys(), (QStringList{"heute@x.example", "morgen@x.example", "drei@x.example"}));
    // Nothing runs until just after midnight (22:00 in the fixture): two hours and a second.
    QVERIFY(f.timer.Timer().isActive());
    QVERIFY(f.timer.Timer().isSingleShot());
    // Two hours to midnight plus one second: 7,201,000 ms.
    QCOMPARE(f.timer.Timer().interval(), 2 * 3600 * 1000 + 1000);

    // Later checks of the same day show nothing more, even when a new list brings a date in the window.
    StoreExpiryDates(f.settings, kPayload + "neu@x.example;16.03.25\n");
    // The day's pass is used up, so these checks show nothing more although neu is in the window.
    f.timer.Check();
    f.timer.Check();
    QCOMPARE(f.notifier.shown.size(), 3);

    // The next day: once more for what is still due.
    f.clock.today = f.clock.today.addDays(1);
    f.timer.Check();
    QCOMPARE(f.Keys().mid(3), (QStringList{"morgen@x.example", "drei@x.example", "vier@x.example", "neu@x.example"}));
    f.timer.Check();
    QCOMPARE(f.notifier.shown.size(), 7);
}

void TestExpiryReminders::optionOffShowsNothing()
{
    Fixture f(kPayload);
    QVERIFY(ExpiryRemindersEnabled(f.settings)); // on by default
    // The value 0 switches the reminders off.
    f.settings.SaveSettingValue(SettingKey::ExpiryReminder, qint64(0));
    QVERIFY(!ExpiryRemindersEnabled(f.settings));
    f.timer.Start();
    // RunPass gives -1 when the reminders are off, and nothing is shown.
    QCOMPARE(f.timer.RunPass(), -1);
    QVERIFY(f.notifier.shown.isEmpty());

    // Switched on during the day: the next check brings today's reminders.
    f.settings.SaveSettingValue(SettingKey::ExpiryReminder, qint64(1));
    // Nothing was shown earlier that day, so the check after switching on shows the three due
    // reminders.
    f.timer.Check();
    QCOMPARE(f.notifier.shown.size(), 3);
}

void TestExpiryReminders::noServiceShowsNothingAndTriesAgain()
{
    Fixture f(kPayload);
    // With the service down nothing is shown, and the day is not counted as done.
    f.notifier.serviceRunning = false;
    f.timer.Start();
    QVERIFY(f.notifier.shown.isEmpty());
    // The notification service started after the program (log-in): its arrival shows today's reminders.
    f.notifier.serviceRunning = true;
    // The arrival of the service runs the pass that was missed.
    emit f.notifier.ServiceStarted();
    QCOMPARE(f.notifier.shown.size(), 3);
}

void TestExpiryReminders::untilNextDay_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("ms");
    const QTimeZone berlin("Europe/Berlin");
    // 22:00 to midnight is 7,200,000 ms, plus one second.
    QTest::newRow("evening") << QDateTime(QDate(2025, 3, 14), QTime(22, 0)) << qint64(7201000);
    // Half a second to midnight plus one second: 1500 ms.
    QTest::newRow("just before midnight") << QDateTime(QDate(2025, 3, 14), QTime(23, 59, 59, 500)) << qint64(1500);
    // At midnight exactly it waits a whole day and a second, not zero.
    QTest::newRow("at midnight: the whole day") << QDateTime(QDate(2025, 3, 14), QTime(0, 0)) << qint64(86401000);
    // 86,400,000 − 500 + 1000 = 86,400,500 ms.
    QTest::newRow("half a second past midnight")
        << QDateTime(QDate(2025, 3, 14), QTime(0, 0, 0, 500)) << qint64(86400500);
    // Summer time starts: that day has 23 hours.
    QTest::newRow("short day") << QDateTime(QDate(2025, 3, 30), QTime(0, 0), berlin) << qint64(23 * 3600 * 1000 + 1000);
}

void TestExpiryReminders::untilNextDay()
{
    QFETCH(QDateTime, now);
    QFETCH(qint64, ms);
    QCOMPARE(ExpiryReminderTimer::MsUntilNextDay(now), ms);
}

void TestExpiryReminders::notificationTextAndClick()
{
    Fixture f(QStringLiteral("max@x.example;15.03.25\nanna@x.example;17.03.25\n"));
    // The spy records the address each click asks to open.
    QSignalSpy open(&f.timer, &ExpiryReminderTimer::OpenAddressRequested);
    f.timer.Start();
    QCOMPARE(f.notifier.shown.size(), 2);
    QCOMPARE(f.notifier.shown.at(0).title, QStringLiteral("Adresse verfällt bald"));
    // The day in brackets names how far ahead the date is: heute, morgen, übermorgen, or "in n
    // Tagen" from three days on.
    QCOMPARE(f.notifier.shown.at(0).body, QStringLiteral("Die Adresse max@x.example verfällt am 15.03.2025 (morgen).\n"
                                                         "Zum Ändern des Verfallsdatums hier klicken."));
    QVERIFY(f.notifier.shown.at(1).body.contains(QStringLiteral("am 17.03.2025 (in 3 Tagen)")));
    QCOMPARE(ReminderBody({"a", f.clock.today}, f.clock.today),
             QStringLiteral("Die Adresse a verfällt am 14.03.2025 (heute).\n"
                            "Zum Ändern des Verfallsdatums hier klicken."));
    QVERIFY(ReminderBody({"a", f.clock.today.addDays(2)}, f.clock.today).contains(QStringLiteral("(übermorgen)")));

    // The second notification belongs to anna, so the click asks for her address.
    f.notifier.Click(1);
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.at(0).at(0).toString(), QStringLiteral("anna@x.example"));
    // A click on a notification of something else is not ours.
    emit f.notifier.Activated(QStringLiteral("anders"));
    QCOMPARE(open.size(), 1);
}

// Runs the tests with a core application only, no window system.
QTEST_GUILESS_MAIN(TestExpiryReminders)
#include "test_expiryreminders.moc"
