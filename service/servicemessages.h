#pragma once
// The texts of the service protocol: result codes in the service's words and the fixed messages that reply
// handling, the request routines and the connection check show.

#include "service/resultcodes.h"

#include <QString>
#include <QtGlobal>

// How a result code's text is framed: on its own, or in "»" and "«" inside a longer message.
enum class ErrorTextFraming
{
    Plain,
    InGuillemets,
};

// The text for a result code.
QString ServiceErrorText(qint32 code, ErrorTextFraming framing);

namespace ServiceTexts {

inline const QString NoData = QStringLiteral("Keine Daten auf Anfrage an den Tarnpost-Server erhalten.");
inline const QString IncompleteData =
    QStringLiteral("Unvollständige Daten auf Anfrage an den Tarnpost-Server erhalten.");
inline const QString CommunicationErrorStatus = QStringLiteral("Kommunikationsfehler");
inline const QString ApplicationErrorStatus = QStringLiteral("Anwendungsfehler");
inline const QString CheckYourInput = QStringLiteral("Bitte überprüfen Sie Ihre Eingaben ...");
// While a request waits for the desktop's keyring (which may be asking the user to unlock it).
inline const QString WaitingForKeyring = QStringLiteral("Warte auf den Schlüsselbund …");

inline const QString AddressCreated = QStringLiteral("Neue Adresse angelegt.");
inline const QString AddFailed = QStringLiteral("Fehler beim Anlegen der gewünschten E-Mail-Adresse:");
inline const QString ListRenewed = QStringLiteral("Liste erneuert.");
inline const QString DateChangeFailed = QStringLiteral("Fehler beim Ändern des Verfallsdatums:");
inline const QString AddressDeleted = QStringLiteral("Adresse gelöscht.");
inline const QString MenuRefreshFailed = QStringLiteral("Problem beim Auffrischen der Adressliste im Popup-Menü.");
inline const QString MainAddressChangeFailed = QStringLiteral("Fehler beim Umbenennen der Haupt-Email-Adresse:");
inline const QString StatusOk = QStringLiteral("OK");
inline const QString LoginFailed = QStringLiteral("Sie konnten nicht angemeldet werden.");
inline const QString PasswordRequestedReport = QStringLiteral(
    "Das neue Passwort wurde angefordert: Bitte prüfen Sie Ihren Posteingang und tragen Sie das Passwort an der "
    "betreffenden Stelle auf dieser Seite ein.");
inline const QString PasswordRequested = QStringLiteral("Passwort wurde angefordert.");
inline const QString AccountSetupFailed = QStringLiteral("Fehler beim Anlegen Ihres Kontos:");

inline const QString NoInternet = QStringLiteral("Abbruch, da keine Verbindung ins Internet!");
inline const QString HangUpQuestion = QStringLiteral("Soll die Internetverbindung jetzt wieder unterbrochen werden?");
// Before a dial, with the name of the dial-up connection.
inline const QString DialQuestion = QStringLiteral("Es besteht keine Internetverbindung. Jetzt über „%1“ verbinden?");
// The status text while the dial-up connection of that name is being made, and after it failed.
inline const QString DiallingStatus = QStringLiteral("Internetverbindung über „%1“ wird hergestellt ...");
inline const QString NoConnectionStatus = QStringLiteral("Keine Verbindung ...");
// The busy check's texts while a request runs, while the connection is checked and while it is dialled.
inline const QString BusyRequest = QStringLiteral("Bitte warten, die letzte Anforderung wird noch bearbeitet...");
inline const QString BusyChecking = QStringLiteral("Bitte warten, die Internetverbindung wird geprüft...");
inline const QString BusyDialling = QStringLiteral("Bitte warten, die Internetverbindung wird hergestellt...");

// The prompt of the change of the main address, before FormatText.
extern const QString ChangeMainAddressPrompt;
// The example of a well-formed address in the syntax message.
inline const QString ExampleAddress = QStringLiteral("max.mustermann@ihr-anbieter.example");

} // namespace ServiceTexts

// "Beim Zugriff auf den Server gab es folgendes Problem:", the problem and the hint to check the connection.
QString CommunicationErrorText(const QString& problem);
// The message for a mistyped e-mail address.
QString AddressSyntaxText();
// The notice after a new address was created.
QString AddressCreatedNotice(const QString& newAddress);
// The status text after the main address was changed.
QString MainAddressTakenText(const QString& newMainAddress);
// The account report for a failed login, before FormatText (it holds "\n\l" escapes).
QString LoginProblemReport(qint32 code);
