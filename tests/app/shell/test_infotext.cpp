/*
 * Tests the text pieces the info dialog and its links are built from. BuildInfoText must give
 * exactly four non-empty paragraphs joined only by double carriage returns, a fixed title first,
 * and the year of the date passed in inside the second paragraph. The fourth paragraph must hold
 * exactly one phone number, taken from the reserved range. SupportMailLink must put the given OS
 * version into a mail link's subject. UpdateCheckLink must build a lower-case link, either to a
 * default host or to a service set through the override environment variable.
 */
#include "app/infotext.h"

#include "service/serviceconstants.h"

#include "serviceenvguard.h"

#include <QtTest>

class TestInfoText : public QObject
{
    Q_OBJECT
private slots:
    // The second and third rows are the last and first day of two years running, so a year fixed
    // at build time instead of taken from the date fails one of them.
    void infoText_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("2024") << QDate(2024, 3, 5);
        QTest::newRow("new year's eve 2031") << QDate(2031, 12, 31);
        QTest::newRow("new year's day 2032") << QDate(2032, 1, 1);
    }

    void infoText()
    {
        QFETCH(QDate, today);
        const QString text = BuildInfoText(today);

        // Paragraphs are split by carriage returns alone, so any line feed in the text fails here
        // before the split is checked.
        QVERIFY(!text.contains(u'\n'));
        const QStringList paragraphs = text.split(QStringLiteral("\r\r"));
        QCOMPARE(paragraphs.size(), 4);
        // An empty part means three or more carriage returns in a row, or a separator at either
        // end; a single stray carriage return inside a paragraph is caught by the second
        // condition.
        for (const QString& p : paragraphs)
            QVERIFY2(!p.isEmpty() && !p.contains(u'\r'), qPrintable(p));
        QCOMPARE(paragraphs[0], QStringLiteral("Tarnpost [V3.3e] – Die smarte Email-Adresse mit aktivem Spam-Schutz"));
        QVERIFY(paragraphs[1].contains(QString::number(today.year())));
        // A year range ending in the year before, such as one built from a fixed start and last
        // year's date, would contain the previous year and fail.
        QVERIFY(!paragraphs[1].contains(QString::number(today.year() - 1)));
        QVERIFY(paragraphs[1].contains(QStringLiteral("Orvikon Software")));
        QVERIFY(paragraphs[3].startsWith(
            QStringLiteral("Vorschläge zur Erweiterung von Tarnpost sind gerne willkommen – klicken Sie einfach den "
                           "untenstehenden Taster, um eine Email an den Tarnpost-Support zu schreiben. ")));
        // The telephone number comes from the range the regulator keeps free for film and fiction
        // (030 23125 000 to 999), so no real line, let alone a premium-rate one, is printed.
        static const QRegularExpression number(QStringLiteral("\\b0\\d[\\d ]{5,}\\d"));
        // The pattern wants a 0 and a digit, at least five digits or blanks, and a closing digit,
        // so short numbers such as years do not match.
        const QRegularExpressionMatch phone = number.match(paragraphs[3]);
        QVERIFY2(phone.hasMatch(), qPrintable(paragraphs[3]));
        QVERIFY2(QRegularExpression(QStringLiteral("^030 23125 \\d{3}$")).match(phone.captured()).hasMatch(),
                 qPrintable(phone.captured()));
        // Searching again from the end of the first match proves that only one number is printed.
        QVERIFY(!number.match(paragraphs[3], phone.capturedEnd()).hasMatch());
    }

    void supportMail()
    {
        QCOMPARE(SupportMailLink(QStringLiteral("6.1.42")),
                 QStringLiteral("mailto:support@tarnpost.example?subject=Ihre Software Tarnpost (V3.3e) unter Linux "
                                "6.1.42"));
    }

    void updateCheck_data()
    {
        QTest::addColumn<QString>("service"); // TARNPOST_SERVICE; empty: unset
        QTest::addColumn<QString>("osVersion");
        QTest::addColumn<QString>("expected");

        QTest::newRow("service web host")
            << ""
            << "6.1.42"
            << "https://www.tarnpost.example/?find_update&app=tarnpost&ver=3.3.500&win=6.1.42";
        // Only the OS part is lowercased here: the capitals from the version string come out in
        // lower case.
        QTest::newRow("capitals in the OS part")
            << ""
            << "6.1.0-FC"
            << "https://www.tarnpost.example/?find_update&app=tarnpost&ver=3.3.500&win=6.1.0-fc";
        QTest::newRow("local stand-in service")
            << "http://127.0.0.1:8080"
            << "6.1.42"
            << "http://127.0.0.1:8080/?find_update&app=tarnpost&ver=3.3.500&win=6.1.42";
        // Both the scheme and the host are lowercased, and the override's trailing slash is not
        // doubled before the query.
        QTest::newRow("stand-in with capitals and slash")
            << "HTTP://LocalHost:9/"
            << "5.10.7"
            << "http://localhost:9/?find_update&app=tarnpost&ver=3.3.500&win=5.10.7";
    }

    void updateCheck()
    {
        QFETCH(QString, service);
        QFETCH(QString, osVersion);
        QFETCH(QString, expected);
        ServiceEnvGuard guard;
        // An empty row means the variable is removed, not set to an empty value.
        if (service.isEmpty())
            qunsetenv(ServiceConstants::ServiceOverrideEnv);
        else
            qputenv(ServiceConstants::ServiceOverrideEnv, service.toUtf8());
        const QString link = UpdateCheckLink(osVersion);
        QCOMPARE(link, expected);
        // Checked apart from the exact text so that a row whose expected link held capitals would
        // still fail.
        QCOMPARE(link, link.toLower());
    }
};

QTEST_MAIN(TestInfoText)
#include "test_infotext.moc"
