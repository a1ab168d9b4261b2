/*
 * Builds the two German mails that are sent to an account's main address: a new password, and a
 * reminder that an address will be deleted on its expiry date. Each is returned as a Mail ready
 * for the outbox.
 */
#include "devserver/mails.h"

#include <cstdio>

Mail PasswordMail(const std::string& mainAddress, const std::string& password)
{
    Mail mail;
    mail.to = mainAddress;
    mail.subject = "Ihr neues Tarnpost-Passwort";
    // The password goes into the body in clear text, next to the account address.
    mail.body = "Hallo,\n"
                "\n"
                "für Ihr Tarnpost-Konto " +
                mainAddress +
                " wurde ein neues Passwort angefordert.\n"
                "\n"
                "Passwort: " +
                password +
                "\n"
                "\n"
                "Tragen Sie das Passwort im Programm Tarnpost auf der Seite \"Konto\" ein und fragen Sie\n"
                "anschließend Ihren Status ab.\n"
                "\n"
                "Falls Sie kein neues Passwort angefordert haben, können Sie diese Mail ignorieren.\n"
                "\n"
                "Ihr Tarnpost-Team\n";
    return mail;
}

Mail ExpiryReminderMail(const std::string& mainAddress, const std::string& address, std::chrono::year_month_day expiry)
{
    char date[16];
    // The date is written day.month.year with zero padding, so day 5 of month 3 prints as "05.03."
    // followed by the four-digit year. The 16 bytes hold those ten characters and the terminator.
    std::snprintf(date, sizeof date, "%02u.%02u.%04d", static_cast<unsigned>(expiry.day()),
                  static_cast<unsigned>(expiry.month()), static_cast<int>(expiry.year()));
    Mail mail;
    mail.to = mainAddress;
    // The subject contains non-ASCII letters, so the outbox encodes it for the header.
    mail.subject = "Erinnerung: Ihre Tarnpost-Adresse " + address + " wird bald gelöscht";
    mail.body = "Hallo,\n"
                "\n"
                "Ihre Tarnpost-Adresse " +
                address + " wird am " + date +
                " automatisch gelöscht.\n"
                "\n"
                "Wenn Sie die Adresse länger behalten möchten, ändern oder löschen Sie ihr Verfallsdatum\n"
                "im Programm Tarnpost auf der Seite \"Ändern\".\n"
                "\n"
                "Ihr Tarnpost-Team\n";
    return mail;
}
