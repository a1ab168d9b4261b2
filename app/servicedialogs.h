#pragma once
// The message boxes of the service protocol: the syntax message for a mistyped e-mail address, the
// communication error dialog for a failed transfer or an unusable reply, and the error box of a reply the
// service refused.

#include <QString>

class Dialogs;

// The answer to the communication error dialog.
enum class CommunicationErrorAnswer
{
    CheckSettings, // "OK": the user goes to the connection settings
    EndProgram,    // "Abbrechen": the program ends at once
};

// True when the address is well-formed; otherwise shows the syntax message and answers false.
bool CheckAddressSyntax(Dialogs& dialogs, const QString& address);
// Shows the problem with OK (go to the connection settings) and Cancel (end the program at once).
CommunicationErrorAnswer AskAfterCommunicationError(Dialogs& dialogs, const QString& problem);
// The message box of a reply the service refused: the error text and the request to check the input.
void ShowApplicationError(Dialogs& dialogs, const QString& errorText);
