/*
 * Wraps the three message boxes of the service protocol around the shared Dialogs object. Each one
 * builds its text and shows it. Where the box asks something, the button pressed is mapped to an
 * answer.
 */
#include "app/servicedialogs.h"

#include "platform/dialogs.h"
#include "platform/textutil.h"
#include "service/servicemessages.h"

bool CheckAddressSyntax(Dialogs& dialogs, const QString& address)
{
    if (IsEmailSyntaxOk(address))
        return true;
    dialogs.MessageBox(AddressSyntaxText(), MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    return false;
}

CommunicationErrorAnswer AskAfterCommunicationError(Dialogs& dialogs, const QString& problem)
{
    const MsgAnswer answer =
        dialogs.MessageBox(CommunicationErrorText(problem), MsgIcon::Error, MsgButtons::OkCancel, MsgAnswer::Ok);
    // Any answer other than Ok maps to EndProgram.
    return answer == MsgAnswer::Ok ? CommunicationErrorAnswer::CheckSettings : CommunicationErrorAnswer::EndProgram;
}

void ShowApplicationError(Dialogs& dialogs, const QString& errorText)
{
    // Two carriage returns leave an empty line between the service's text and the request to check
    // the input.
    const QChar CR(13);
    dialogs.MessageBox(errorText + CR + CR + ServiceTexts::CheckYourInput, MsgIcon::Error, MsgButtons::Ok,
                       MsgAnswer::Ok);
}
