/*
 * Shows the service protocol's message boxes through Dialogs, and for a communication error also
 * passes the status text and the user's choice on through ServiceOutcomes signals.
 */
#include "service/messages.h"

#include "platform/dialogs.h"
#include "platform/textutil.h"
#include "service/servicemessages.h"
#include "service/serviceoutcomes.h"

bool CheckAddressSyntax(Dialogs& dialogs, const QString& address)
{
    if (IsEmailSyntaxOk(address))
        return true;
    dialogs.MessageBox(AddressSyntaxText(), MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    return false;
}

void ReportCommunicationError(Dialogs& dialogs, ServiceOutcomes& outcomes, const QString& problem)
{
    // The status text is emitted before the box, which returns only once the user has answered.
    emit outcomes.StatusText(ServiceTexts::CommunicationErrorStatus);
    const MsgAnswer answer =
        dialogs.MessageBox(CommunicationErrorText(problem), MsgIcon::Error, MsgButtons::OkCancel, MsgAnswer::Ok);
    // OK leads to the connection settings; Cancel, or any answer other than OK, ends the program.
    emit outcomes.CommunicationErrorAnswered(answer == MsgAnswer::Ok ? CommunicationErrorAnswer::CheckSettings
                                                                     : CommunicationErrorAnswer::EndProgram);
}

void ShowApplicationError(Dialogs& dialogs, const QString& errorText)
{
    // Two carriage returns put a blank line between the service's error text and the request to
    // check the input.
    const QChar CR(13);
    dialogs.MessageBox(errorText + CR + CR + ServiceTexts::CheckYourInput, MsgIcon::Error, MsgButtons::Ok,
                       MsgAnswer::Ok);
}
