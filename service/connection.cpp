#include "service/connection.h"

#include "platform/connectionstate.h"
#include "platform/dialogs.h"
#include "service/servicemessages.h"

bool IsInternetConnected(ConnectionState& connection)
{
    return connection.isInternetConnected();
}

bool IsModemConnection(ConnectionState& connection)
{
    return connection.isModemConnection();
}

bool MayContactService(ConnectionState& connection)
{
    return IsInternetConnected(connection) || !IsModemConnection(connection);
}

bool EnsureInternetConnection(ConnectionState& connection, Dialogs& dialogs, bool& dialedUp)
{
    if (MayContactService(connection))
        return true;
    if (connection.autodial()) {
        dialedUp = true;
        return true;
    }
    dialogs.messageBox(ServiceTexts::NoInternet, MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
    dialedUp = false;
    return false;
}

void OfferHangUp(ConnectionState& connection, Dialogs& dialogs, bool& dialedUp)
{
    // The connection the program dialled, still up: asked of that connection itself, since a modem link can be
    // up while the overall state reports less than internet access.
    if (!(dialedUp && connection.isDialledConnectionUp()))
        return;
    const MsgAnswer answer =
        dialogs.messageBox(ServiceTexts::HangUpQuestion, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
    if (answer == MsgAnswer::Yes) {
        connection.hangUp();
        dialedUp = false;
    }
}
