#include "service/connection.h"

#include "app/appcontext.h"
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

bool EnsureInternetConnection(AppContext& context)
{
    if (MayContactService(context.connection))
        return true;
    if (context.connection.autodial()) {
        context.state.DialedUp = true;
        return true;
    }
    context.dialogs.messageBox(ServiceTexts::NoInternet, MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
    context.state.DialedUp = false;
    return false;
}

void OfferHangUp(AppContext& context)
{
    // The connection the program dialled, still up: asked of that connection itself, since a modem link can be
    // up while the overall state reports less than internet access.
    if (!(context.state.DialedUp && context.connection.isDialledConnectionUp()))
        return;
    const MsgAnswer answer =
        context.dialogs.messageBox(ServiceTexts::HangUpQuestion, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
    if (answer == MsgAnswer::Yes) {
        context.connection.hangUp();
        context.state.DialedUp = false;
    }
}
