#pragma once
// The pages' commands to the service and what the window shows of their outcomes. A command builds its
// request from what the pages hold (account, password, connection options and what the command needs) and
// hands it down once; the outcome comes back as one value, which this shows (status text, list, report,
// message boxes) and answers where a chain goes on (the deletion run, the list after an expiry change, the
// status after a new main address) or the reply asks the user something. Which page follows and when the
// program ends is the controller's part: it hears of that through the signals.
//
// The one busy check lives here too: while a request, its wait for the keyring or the connection check before
// it runs, the user's commands are refused with a text that says which.

#include "app/appcontext.h"
#include "app/connectioncheck.h"
#include "app/servicedialogs.h"
#include "service/serviceclient.h"

#include <QObject>
#include <QString>
#include <functional>

class MainWindow;

class ServiceCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceCommands)
public:
    ServiceCommands(AppContext& context, MainWindow& window, QObject* parent = nullptr);
    ~ServiceCommands() override;

    // True, after a beep and the busy text in the status bar, while a request is in progress; then the
    // command is not to run.
    bool RefuseWhileBusy();
    // A request is in progress: sent, waiting for the keyring, or its connection check runs.
    bool IsBusy() const;
    // The connection check before the service pages and the hang-up offer at the end.
    ConnectionCheck& Connection() { return m_connection; }
    // Cancels, without reporting it, what only waits: a request that has given up waiting for its answer, a
    // command waiting for the keyring.
    void DropWaiting();
    // Cancels, without reporting it, all that is in progress: the connection check, the wait for the keyring,
    // the request.
    void CancelAll();
    // One tick of the program's timer: the request's progress line and time-out, the dial's status text and
    // the keyring wait's.
    void Tick();

    // The account values as the account page holds them (the stored ones before it is built), trimmed.
    AccountLogin CurrentLogin();
    // The report of the last status reply (the account's status, or why the login failed), for the account page
    // when it is shown.
    const QString& AccountReport() const { return m_accountReport; }

    // The pages' commands. Each waits for the passwords when the keyring has not answered yet.
    void QueryAccountStatus();
    // After the syntax check; the password in the account page's box no longer counts.
    void RequestNewPassword();
    // "add" with what the new-address page holds.
    void RequestNewAddress();
    // "add" with the given values; byKey: the outcome goes to NewAddressByKeyFinished, for a notification.
    void RequestNewAddress(const NewAddressInput& input, bool byKey);
    void RequestChangeList();
    void RequestDeleteList();
    // The menu list, fetched before the program hides or ends.
    void RequestMenuList();
    // "date" for the selected row of the change list, with the chosen day or without a date.
    void RequestExpiryChange(bool withDate);
    // The deletion run: deletes the first ticked address of the delete list, or fetches the list again when
    // none is ticked any more.
    void DeleteNextMarked();
    // Asks for the new main address until it is empty or well-formed, then sends the change.
    void ChangeMainAddress();
    // Opens the top-up page for the account in the browser; sends nothing.
    void OpenTopUpPage();

signals:
    // The answer to a status query: the login succeeded or failed (the account page explains why).
    void AccountChecked(bool loggedIn);
    // A list reply has stored its addresses and expiry dates (all three list kinds).
    void ListStored();
    // The menu list has been stored (the refresh before the program hides or ends).
    void MenuListStored();
    // The user answered the communication error dialog.
    void CommunicationErrorAnswered(CommunicationErrorAnswer answer);
    // The reply to a new address asked for by a global key or the command line. The address is not on the
    // clipboard yet: whoever asked puts it there and tells so.
    void NewAddressByKeyFinished(const ServiceOutcome& outcome);

private:
    void OnFinished(const ServiceOutcome& outcome);
    void ShowAddressList(const ServiceOutcome& outcome);
    void NewAddressCreated(const ServiceOutcome& outcome);
    void MainAddressAnswered(const ServiceOutcome& outcome);
    // The reply's status text, and the error box when the service refused.
    void ShowStatus(const ServiceOutcome& outcome);
    void ShowError(const ServiceOutcome& outcome);
    // A request of the kind with the current account and connection values.
    ServiceRequest Request(RequestKind kind);
    void Send(const ServiceRequest& request);
    // True when the passwords are not known yet: then the command is held, counts as in progress, and runs
    // once they are.
    bool HoldUntilPasswordsKnown(std::function<void()> command);
    void OnPasswordsKnown();

    AppContext& m_ctx;
    MainWindow& m_window;
    ServiceClient m_client;
    ConnectionCheck m_connection;
    std::function<void()> m_held;
    int m_heldTicks = 0;
    // The last new main address typed: the input box offers it again.
    QString m_newMainAddress;
    QString m_accountReport;
    // Addresses the service refused to delete in the running deletion run, each followed by CR.
    QString m_undeletable;
};
