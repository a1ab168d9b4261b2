#pragma once
// The two messages of the service protocol besides result codes: the syntax message for a mistyped e-mail
// address, and the communication error dialog for a failed transfer or an unusable reply.

#include <QString>

class Dialogs;
class ServiceOutcomes;

// True when the address is well-formed; otherwise shows the syntax message and answers false.
bool CheckAddressSyntax(Dialogs& dialogs, const QString& address);
// Shows the problem with OK (go to the connection settings) and Cancel (end the program at once) and reports
// the answer.
void ReportCommunicationError(Dialogs& dialogs, ServiceOutcomes& outcomes, const QString& problem);
// The message box of a reply the service refused: the error text and the request to check the input.
void ShowApplicationError(Dialogs& dialogs, const QString& errorText);
