#pragma once
// The two messages of the service protocol besides result codes: the syntax message for a mistyped e-mail
// address, and the communication error dialog for a failed transfer or an unusable reply.

#include <QString>

class Dialogs;
class ServiceView;

// True when the address is well-formed; otherwise shows the syntax message and answers false.
bool CheckAddressSyntax(Dialogs& dialogs, const QString& address);
// Shows the problem with OK (go to the options page) and Cancel (the program ends at once).
// Returns only when the user chose OK.
void ReportCommunicationError(Dialogs& dialogs, ServiceView& view, const QString& problem);
