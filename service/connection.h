#pragma once
// The connection check before the service pages, with dial-up where the desktop offers it, and the offer
// to hang up a connection the program dialled itself.

class ConnectionState;
class Dialogs;

bool IsInternetConnected(ConnectionState& connection);
bool IsModemConnection(ConnectionState& connection);
// Connected, or not a modem connection (then a missing connection shows as a transfer error later).
bool MayContactService(ConnectionState& connection);
// True when the program may go on to the service; dials a modem connection that is down and records in
// dialedUp whether it did. False after the message "Abbruch, da keine Verbindung ins Internet!".
bool EnsureInternetConnection(ConnectionState& connection, Dialogs& dialogs, bool& dialedUp);
// Asks whether to hang up when the program dialled the connection that is still up.
void OfferHangUp(ConnectionState& connection, Dialogs& dialogs, bool& dialedUp);
