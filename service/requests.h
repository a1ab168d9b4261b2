#pragma once
// The request routines: each one records the request kind and what its reply will need, and sends a
// command word with positional values. None of them checks whether a request is already running; the
// callers that serve the user do that first.

#include <QString>
#include <QStringList>
#include <functional>

struct NewAddressInput;
class Desktop;
class Dialogs;
class ServiceInputs;
class ServiceOutcomes;
class Transfer;
struct RequestSession;

class ServiceRequests
{
public:
    ServiceRequests(RequestSession& session, ServiceInputs& inputs, ServiceOutcomes& outcomes, Transfer& transfer,
                    Dialogs& dialogs, Desktop& desktop);

    // Builds the request URL (empty values dropped, every value encoded) and starts the transfer.
    void SendServiceRequest(const QString& commandWord, const QStringList& values);
    // The account fields of the account page, blanks trimmed at both ends.
    QString AccountUser() const;
    QString AccountPassword() const;

    void QueryAccountStatus(); // "auth"
    void RequestNewPassword(); // "reqpw", after the syntax check; the password field's text no longer counts
    void RequestNewAddress();  // "add" with what the new-address page holds
    // "add" with the given values instead of the page's; byKey: the reply is told in a notification.
    void RequestNewAddress(const NewAddressInput& input, bool byKey);
    void RequestChangeList();                     // "list" for the change page
    void RequestExpiryChange(bool withDate);      // "date" for the selected row of the change list
    void RequestDeleteList();                     // "list" for the delete page
    void RequestDeletion(const QString& address); // "del"
    void RequestMenuList();                       // "list" for the menu cache
    void RequestMainAddressChange();              // "hearen"
    // Asks for the new main address until it is empty or well-formed, then sends the change.
    void ChangeMainAddress();
    // Opens the top-up page for the account in the browser; sends nothing.
    void OpenTopUpPage();
    // The deletion run: deletes the first ticked address of the delete list, or fetches the list again when
    // none is ticked any more.
    void DeleteNextMarked();
    // The passwords have arrived in their fields: a request that waited for them starts now.
    void OnPasswordsKnown();

private:
    // True when the passwords are not known yet: then the request is held and sent once they are.
    bool WaitForPasswords(std::function<void()> request);

    RequestSession& m_session;
    ServiceInputs& m_inputs;
    ServiceOutcomes& m_outcomes;
    Transfer& m_transfer;
    Dialogs& m_dialogs;
    Desktop& m_desktop;
};
