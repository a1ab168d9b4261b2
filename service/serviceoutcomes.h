#pragma once
// What the request and reply code reports upward, one signal per kind of outcome. It decides nothing about
// the window: the controller hears these and decides which page shows, what the status bar says and when
// the program ends. Every signal is delivered at once (direct connections), so a reply's outcomes arrive in
// the order the reply brings them, and a modal step (the start-info notice) has ended when emit returns.

#include "service/serviceinputs.h"

#include <QObject>
#include <QString>

// The answer to the communication error dialog.
enum class CommunicationErrorAnswer
{
    CheckSettings, // "OK": the user goes to the connection settings
    EndProgram,    // "Abbrechen": the program ends at once
};

class ServiceOutcomes final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A text for the status bar: what the request in flight is doing, or what a reply brought.
    void StatusText(const QString& text);
    // The progress line of the request in flight, in pixels; negative clears it.
    void Progress(double pixels);
    // A list reply for a list page: the payload as the service sent it (LF-separated lines, fields
    // separated by ";").
    void AddressListReceived(AddressListPage page, const QString& payload);
    // The deletion of the address begins: its row leaves the delete list.
    void DeletionStarted(const QString& address);
    // The account report for the account page, ready to show as it is.
    void AccountReport(const QString& text);
    // The answer to a status query: the login succeeded (the report is the account's status) or failed
    // (the report explains why). Sent for every status reply that could be read.
    void AccountChecked(bool loggedIn);
    // The service created the address; notice is the start-info text. Not sent for an address asked for by a
    // global key, whose reply is told in a desktop notification.
    void AddressCreated(const QString& address, const QString& notice);
    // The service created the address asked for by a global key (or the command line); notice is the
    // start-info text with LF line breaks, for a desktop notification. The address is not on the clipboard
    // yet.
    void AddressCreatedByKey(const QString& address, const QString& notice);
    // The service took the new main address.
    void MainAddressChanged(const QString& address);
    // A new password was asked for: the one in the account page's field no longer counts.
    void PasswordDiscarded();
    // The menu list has been stored (the refresh before the program hides or ends).
    void MenuListStored();
    // The user answered the communication error dialog.
    void CommunicationErrorAnswered(CommunicationErrorAnswer answer);
};
