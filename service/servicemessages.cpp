/*
 * Turns the service's result codes into German texts and builds the fixed messages around their
 * variable parts. PlainErrorText holds the one table of code texts. ServiceErrorText can frame
 * those texts in guillemets, and LoginProblemReport gives the login codes longer account reports.
 * Line breaks differ by text: most messages use a bare CR, the syntax message uses CRLF, and texts
 * meant for FormatText carry literal backslash escapes.
 */
#include "service/servicemessages.h"

#include "service/serviceconstants.h"

namespace {

// A bare carriage return is the line break of most messages built here; two in a row give a blank
// line.
const QChar CR(13);
const QString CRLF = QStringLiteral("\r\n");

// Built with an explicit length, because a string_view is not bound to end in a NUL.
QString SupportMail()
{
    return QString::fromLatin1(ServiceConstants::SupportMail.data(), ServiceConstants::SupportMail.size());
}

// Each code with a case gets its fixed text. Codes without a case of their own, such as
// TooNewToDelete and UnknownCommand, reach the default and read as the number, so 998 gives
// "Fehler 998".
QString PlainErrorText(qint32 code)
{
    switch (code) {
    case ServiceResult::Ok:
        return QStringLiteral("OK");
    case ServiceResult::NoFreeAddresses:
        return QStringLiteral("Ihr Vorrat an freien E-Mail-Adressen ist aufgebraucht.");
    case ServiceResult::BadMainAddress:
        return QStringLiteral("Die Haupt-Email-Adresse ist offenbar nicht korrekt.");
    case ServiceResult::DomainNotAllowed:
        return QStringLiteral("Der Domain-Name in der neuen E-Mail-Adresse ist nicht erlaubt.");
    case ServiceResult::BadLocalPart:
        return QStringLiteral("Der Benutzer-Name in der neuen E-Mail-Adresse ist nicht korrekt.");
    case ServiceResult::AddressTaken:
        return QStringLiteral("Diese Adresse ist bereits belegt.");
    case ServiceResult::TargetNotAllowed:
        return QStringLiteral("Diese Ziel-Adresse ist nicht erlaubt.");
    case ServiceResult::TrialExhausted:
        return QStringLiteral("Keine freien Adressen mehr verfügbar, bitte Konto aufladen.");
    case ServiceResult::MainIsServiceAddress:
        return QStringLiteral("Ihre Haupt-Email-Adresse darf keine Tarnpost-Adresse sein.");
    case ServiceResult::MainHasNoMailer:
        return QStringLiteral("Die Domain in der angegebenen Haupt-Email-Adresse existiert nicht oder verfügt über "
                              "keinen Mailer. Tippfehler?");
    case ServiceResult::NoAccount:
        return QStringLiteral("Dieses Konto existiert nicht.");
    case ServiceResult::WrongPassword:
        return QStringLiteral("Passwort nicht korrekt.");
    case ServiceResult::NoSuchEntry:
        return QStringLiteral("Dieser Eintrag existiert nicht.");
    // The paragraphs are separated by two CRs, and the text ends in a yes-or-no question about
    // learning more.
    case ServiceResult::TrialAccount:
        return QStringLiteral("Diese Funktion steht Anwendern mit Probe-Account leider nicht zur Verfügung.") + CR +
               CR +
               QStringLiteral("Um Ihren Probe-Account in einen Einstieg-, Plus- oder Premium-Account umzuwandeln, ") +
               CR + QStringLiteral("müssen Sie zumindest einmal Ihr Adresskonto aufladen.") + CR + CR +
               QStringLiteral("Möchten Sie mehr darüber erfahren?");
    case ServiceResult::BadNewMain:
        return QStringLiteral("Die neue Haupt-Email-Adresse ist offenbar nicht korrekt.");
    case ServiceResult::NewMainIsServiceAddress:
        return QStringLiteral("Ihre neue Haupt-Email-Adresse darf keine Tarnpost-Adresse sein.");
    case ServiceResult::NewMainHasNoMailer:
        return QStringLiteral("Die Domain in der neuen Haupt-Email-Adresse existiert nicht oder verfügt über keinen "
                              "Mailer. Tippfehler?");
    // The support address is lowercased here, while LoginProblemReport shows it uppercased.
    case ServiceResult::NewMainTaken:
        return QStringLiteral("Ihre neue Haupt-Email-Adresse ist bereits belegt - bitte setzen Sie sich mit dem "
                              "Tarnpost-Support in Verbindung (") +
               SupportMail().toLower() + QStringLiteral(").");
    case ServiceResult::AccessDenied:
        return QStringLiteral("Authentifizierung fehlgeschlagen, Zugriff verboten.");
    default:
        return QStringLiteral("Fehler ") + QString::number(code);
    }
}

} // namespace

// For example, WrongPassword framed InGuillemets gives "»Passwort nicht korrekt.«", ready to sit
// inside a longer message.
QString ServiceErrorText(qint32 code, ErrorTextFraming framing)
{
    const QString text = PlainErrorText(code);
    return framing == ErrorTextFraming::InGuillemets ? QStringLiteral("»") + text + QStringLiteral("«") : text;
}

// The doubled backslashes keep "\n" as two literal characters rather than a line break, so the
// text needs FormatText before it is shown. The same holds for the "\n\l" escapes in
// LoginProblemReport.
const QString ServiceTexts::ChangeMainAddressPrompt = QStringLiteral(
    "Ihre Haupt-Email-Adresse hat sich geändert?\\n\\nÜber diesen Dialog können Sie einen bestehenden "
    "Tarnpost-Account (der Mails auf Ihre alte Haupt-Email-Adresse leitet) auf eine neue Adresse übertragen. Alle "
    "bestehenden Überleitungen bleiben dabei erhalten und natürlich auch Ihr aktueller Kontostand.\\n\\nBitte "
    "beachten Sie, dass diese Funktion Anwendern mit Probe-Account nicht zur Verfügung steht.\\n\\nBitte geben Sie "
    "hier Ihre neue Haupt-Email-Adresse an und drücken Sie ''OK'' oder klicken Sie ''Abbrechen'', um diese Aktion "
    "sofort abzubrechen.");

// The problem text stands in its own paragraph, with a blank line of two CRs before and after it.
QString CommunicationErrorText(const QString& problem)
{
    return QStringLiteral("Beim Zugriff auf den Server gab es folgendes Problem:") + CR + CR + problem + CR + CR +
           QStringLiteral("Bitte überprüfen Sie Ihre Verbindung und deren Einstellungen.");
}

// Unlike the other messages here, this one breaks its lines with CRLF.
QString AddressSyntaxText()
{
    return QStringLiteral("Problem: Die angegebene Email-Adresse weißt Fehler auf!") + CRLF + CRLF +
           QStringLiteral("Ein Beispiel für korrekte Syntax: ") + ServiceTexts::ExampleAddress + CRLF + CRLF +
           QStringLiteral("Bitte korrigieren.");
}

QString AddressCreatedNotice(const QString& newAddress)
{
    return QStringLiteral("Die Adresse ") + newAddress + QStringLiteral(" wurde erfolgreich beantragt.") + CR + CR +
           QStringLiteral("In etwa 60 Sekunden können Sie über die neue Adresse verfügen.");
}

QString MainAddressTakenText(const QString& newMainAddress)
{
    return QStringLiteral("Ihre neue Haupt-Email-Adresse ") + newMainAddress + QStringLiteral(" wurde übernommen.");
}

// Only NoAccount and WrongPassword get a worded report with a solution. Any other code, such as
// AccessDenied, reads "Fehler 999 bei der Anmeldung", followed by the request to write to the
// support address in capitals.
QString LoginProblemReport(qint32 code)
{
    switch (code) {
    case ServiceResult::NoAccount:
        return QStringLiteral(
            "Problem bei der Anmeldung:\\n\\l  Für die genannte Email-Adresse wurde noch kein \\n\\l  Konto "
            "eingerichtet.\\n\\l\\n\\lLösung:\\n\\l  Tragen Sie Ihre Haupt-Email-Adresse in das betref-\\n\\l  fende "
            "Feld ein und fordern Sie ein Passwort über \\n\\l  den gleichnamigen Taster an. Das Passwort wird "
            "\\n\\l  Ihnen per E-Mail an die oben angegebene Adresse \\n\\l  zugeschickt. Tragen Sie das neue "
            "Passwort in das \\n\\l  betreffende Feld ein. Anschließend können Sie Ihr \\n\\l  Konto erneut über "
            "den Taster 'Status ... abfragen' \\n\\l  verifizieren.");
    case ServiceResult::WrongPassword:
        return QStringLiteral(
            "Problem bei der Anmeldung:\\n\\l  Ihr Mail-Konto ist bereits eingerichtet, aber das\\n\\l  Passwort "
            "ist nicht korrekt.\\n\\l\\n\\lLösung:\\n\\l  Bitte korrigieren Sie Ihr Passwort oder fordern Sie "
            "\\n\\l  ein neues über den gleichnamigen Taster an.\\n\\l  Bei Neuanforderung wird Ihnen das Passwort "
            "per \\n\\l  E-Mail an die oben angegebene Adresse zugeschickt. \\n\\l  Tragen Sie das neue Passwort in "
            "das betreffende \\n\\l  Feld ein. Anschließend können Sie Ihr Konto \\n\\l  erneut über den Taster "
            "'Status ... abfragen' verifizieren.");
    default:
        return QStringLiteral("Fehler ") + QString::number(code) +
               QStringLiteral(" bei der Anmeldung. Bitte setzen Sie sich per E-Mail mit ") + SupportMail().toUpper() +
               QStringLiteral(" in Verbindung.");
    }
}
