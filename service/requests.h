#pragma once
// The request routines: each one sets the request kind, records what its reply will need and sends a
// command word with positional values. None of them checks whether a request is already running; the
// callers that serve the user do that first.

#include <QString>
#include <QStringList>

struct AppContext;
class Form1;
class Transfer;

class ServiceRequests
{
public:
    ServiceRequests(AppContext& context, Form1& form, Transfer& transfer);

    // Builds the request URL (empty values dropped, every value encoded) and starts the transfer.
    void SendServiceRequest(const QString& commandWord, const QStringList& values);

    // The account fields of the account page, blanks trimmed at both ends.
    QString AccountUser() const;
    QString AccountPassword() const;

    void QueryAccountStatus();                    // 900 "auth"
    void RequestNewPassword();                    // 950 "reqpw", after the syntax check; empties the password field
    void RequestNewAddress();                     // 200 "add"
    void RequestChangeList();                     // 300 "list"
    void RequestExpiryChange(bool withDate);      // 310 "date" for the selected row of the change list
    void RequestDeleteList();                     // 400 "list"
    void RequestDeletion(const QString& address); // 410 "del"
    void RequestMenuList();                       // 500 "list"
    void RequestMainAddressChange();              // 700 "hearen"
    // Asks for the new main address until it is empty or well-formed, then sends the change.
    void ChangeMainAddress();
    // Opens the top-up page for the account in a maximised browser window; sends nothing.
    void OpenTopUpPage();

private:
    void SendListRequest(qint32 kind);

    AppContext& m_ctx;
    Form1& m_form;
    Transfer& m_transfer;
};
