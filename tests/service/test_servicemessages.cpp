/*
 * These tests pin the user-facing texts. ServiceErrorText maps a result code and a framing to a
 * message and falls back to the code number for unknown codes. The remaining functions build fixed
 * notices around a given value. LoginProblemReport and the change-of-address prompt are templates
 * that only become the final text after FormatText expands them. Some texts break lines with lone
 * CRs and others with CRLF, and the checks fix which one each uses.
 */
#include "platform/textutil.h"
#include "service/servicemessages.h"

#include <QtTest>

class TestServiceMessages : public QObject
{
    Q_OBJECT
private slots:
    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<ErrorTextFraming>("framing");
        QTest::addColumn<QString>("text");
        // Plain framing gives the bare message, with no surrounding marks.
        QTest::newRow("105 plain") << 105 << ErrorTextFraming::Plain
                                   << QStringLiteral("Diese Adresse ist bereits belegt.");
        // InGuillemets wraps exactly the plain text in » and «.
        QTest::newRow("105 in guillemets")
            << 105 << ErrorTextFraming::InGuillemets << QStringLiteral("»Diese Adresse ist bereits belegt.«");
        // Code 0 has its own short text as well.
        QTest::newRow("0 in guillemets") << 0 << ErrorTextFraming::InGuillemets << QStringLiteral("»OK«");
        // Codes without a text fall back to "Fehler" followed by the number.
        QTest::newRow("unknown code") << 123 << ErrorTextFraming::Plain << QStringLiteral("Fehler 123");
        QTest::newRow("unknown code in guillemets")
            << 123 << ErrorTextFraming::InGuillemets << QStringLiteral("»Fehler 123«");
        // The fallback prints negative codes with their minus sign.
        QTest::newRow("negative code") << -5 << ErrorTextFraming::Plain << QStringLiteral("Fehler -5");
        QTest::newRow("101") << 101 << ErrorTextFraming::Plain
                             << QStringLiteral("Ihr Vorrat an freien E-Mail-Adressen ist aufgebraucht.");
        QTest::newRow("107") << 107 << ErrorTextFraming::Plain
                             << QStringLiteral("Keine freien Adressen mehr verfügbar, bitte Konto aufladen.");
        QTest::newRow("114") << 114 << ErrorTextFraming::Plain
                             << QStringLiteral("Die Domain in der angegebenen Haupt-Email-Adresse existiert nicht "
                                               "oder verfügt über keinen Mailer. Tippfehler?");
        QTest::newRow("191") << 191 << ErrorTextFraming::Plain << QStringLiteral("Passwort nicht korrekt.");
        QTest::newRow("702") << 702 << ErrorTextFraming::Plain
                             << QStringLiteral("Die neue Haupt-Email-Adresse ist offenbar nicht korrekt.");
        // This message spells the support address in lower case, while the login fallback for
        // other codes writes it in upper case; each spelling is fixed by its own test.
        QTest::newRow("777 names the support address in lower case")
            << 777 << ErrorTextFraming::Plain
            << QStringLiteral("Ihre neue Haupt-Email-Adresse ist bereits belegt - bitte setzen Sie sich mit dem "
                              "Tarnpost-Support in Verbindung (support@tarnpost.example).");
        QTest::newRow("999") << 999 << ErrorTextFraming::InGuillemets
                             << QStringLiteral("»Authentifizierung fehlgeschlagen, Zugriff verboten.«");
    }
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(ErrorTextFraming, framing);
        QFETCH(QString, text);
        // The whole text is compared, so any change to wording or line breaks fails here.
        QCOMPARE(ServiceErrorText(code, framing), text);
    }

    // The trial-tier text is composed with lone CRs and is wrapped as a whole, question included.
    void trialTierTextIsOneQuestion()
    {
        const QString plain =
            QStringLiteral("Diese Funktion steht Anwendern mit Probe-Account leider nicht zur Verfügung.\r\rUm Ihren "
                           "Probe-Account in einen Einstieg-, Plus- oder Premium-Account umzuwandeln, \rmüssen Sie "
                           "zumindest einmal Ihr Adresskonto aufladen.\r\rMöchten Sie mehr darüber erfahren?");
        // ServiceResult::TrialAccount is used as the code, and the same framing rule applies to it
        // as to the numeric codes.
        QCOMPARE(ServiceErrorText(ServiceResult::TrialAccount, ErrorTextFraming::Plain), plain);
        QCOMPARE(ServiceErrorText(ServiceResult::TrialAccount, ErrorTextFraming::InGuillemets),
                 QStringLiteral("»") + plain + QStringLiteral("«"));
        QVERIFY(!plain.contains(QChar(10)));
    }

    void fixedMessages()
    {
        // The given problem text is placed unchanged between two lone-CR pairs.
        QCOMPARE(CommunicationErrorText(QStringLiteral("404: Not Found")),
                 QStringLiteral("Beim Zugriff auf den Server gab es folgendes Problem:\r\r404: Not Found\r\rBitte "
                                "überprüfen Sie Ihre Verbindung und deren Einstellungen."));
        // Unlike the CR-only notices, this text uses CRLF pairs.
        QCOMPARE(AddressSyntaxText(),
                 QStringLiteral("Problem: Die angegebene Email-Adresse weißt Fehler auf!\r\n\r\nEin Beispiel für "
                                "korrekte Syntax: max.mustermann@ihr-anbieter.example\r\n\r\nBitte korrigieren."));
        // The address is inserted verbatim into the notice.
        QCOMPARE(AddressCreatedNotice(QStringLiteral("neu@tarnpost.example")),
                 QStringLiteral("Die Adresse neu@tarnpost.example wurde erfolgreich beantragt.\r\rIn etwa 60 Sekunden "
                                "können Sie über die neue Adresse verfügen."));
        QCOMPARE(MainAddressTakenText(QStringLiteral("b@x.example")),
                 QStringLiteral("Ihre neue Haupt-Email-Adresse b@x.example wurde übernommen."));
        // The example address constant must itself pass the address syntax check.
        QVERIFY(IsEmailSyntaxOk(ServiceTexts::ExampleAddress));
    }

    // The login reports are templates: FormatText turns each "\n\l" into CR LF, the blanks after it indent.
    void loginProblemReports_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("report");
        // Codes 190 and 191 each have their own two-part report, a problem section and a solution
        // section.
        QTest::newRow("190 no account")
            << 190
            << QStringLiteral(
                   "Problem bei der Anmeldung:\r\n  Für die genannte Email-Adresse wurde noch kein \r\n  Konto "
                   "eingerichtet.\r\n\r\nLösung:\r\n  Tragen Sie Ihre Haupt-Email-Adresse in das betref-\r\n  fende "
                   "Feld ein und fordern Sie ein Passwort über \r\n  den gleichnamigen Taster an. Das Passwort wird "
                   "\r\n  Ihnen per E-Mail an die oben angegebene Adresse \r\n  zugeschickt. Tragen Sie das neue "
                   "Passwort in das \r\n  betreffende Feld ein. Anschließend können Sie Ihr \r\n  Konto erneut über "
                   "den Taster 'Status ... abfragen' \r\n  verifizieren.");
        QTest::newRow("191 wrong password")
            << 191
            << QStringLiteral(
                   "Problem bei der Anmeldung:\r\n  Ihr Mail-Konto ist bereits eingerichtet, aber das\r\n  Passwort "
                   "ist nicht korrekt.\r\n\r\nLösung:\r\n  Bitte korrigieren Sie Ihr Passwort oder fordern Sie \r\n  "
                   "ein neues über den gleichnamigen Taster an.\r\n  Bei Neuanforderung wird Ihnen das Passwort per "
                   "\r\n  E-Mail an die oben angegebene Adresse zugeschickt. \r\n  Tragen Sie das neue Passwort in "
                   "das betreffende \r\n  Feld ein. Anschließend können Sie Ihr Konto \r\n  erneut über den Taster "
                   "'Status ... abfragen' verifizieren.");
        // Any other code gets a single sentence with the code number and no sections.
        QTest::newRow("other code") << 999
                                    << QStringLiteral(
                                           "Fehler 999 bei der Anmeldung. Bitte setzen Sie sich per E-Mail mit "
                                           "SUPPORT@TARNPOST.EXAMPLE in Verbindung.");
    }
    void loginProblemReports()
    {
        QFETCH(int, code);
        QFETCH(QString, report);
        // The template goes through FormatText before the compare, so the expected text is the
        // expanded result, with CRLF and two-blank indents.
        QCOMPARE(FormatText(LoginProblemReport(code)), report);
    }

    void changeMainAddressPrompt()
    {
        // The prompt is also a template, so it is checked only after expansion.
        const QString prompt = FormatText(ServiceTexts::ChangeMainAddressPrompt);
        QVERIFY(prompt.startsWith(QStringLiteral("Ihre Haupt-Email-Adresse hat sich geändert?\r\rÜber diesen")));
        // Doubled apostrophes are kept as they are; FormatText does not collapse them.
        QVERIFY(prompt.contains(QStringLiteral("drücken Sie ''OK'' oder klicken Sie ''Abbrechen'', um")));
        // No backslash may remain, so every escape in the template must be expanded.
        QVERIFY(!prompt.contains(u'\\'));
    }
};

QTEST_GUILESS_MAIN(TestServiceMessages)
#include "test_servicemessages.moc"
