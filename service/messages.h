#pragma once
// The two messages of the service protocol besides result codes: the syntax message for a mistyped e-mail
// address, and the communication error dialog for a failed transfer or an unusable reply.

#include <QString>

struct AppContext;
class AppShell;
class Dialogs;
class MainView;

// True when the address is well-formed; otherwise shows the syntax message and answers false.
bool CheckAddressSyntax(Dialogs& dialogs, const QString& address);

// Shows the problem with OK (go to the options page) and Cancel (clean up and end the process at once).
// Returns only when the user chose OK.
void ReportCommunicationError(AppContext& context, MainView& view, AppShell& shell, const QString& problem);
