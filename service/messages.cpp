#include "service/messages.h"

#include "platform/dialogs.h"
#include "service/servicemessages.h"
#include "service/serviceoutcomes.h"
#include "platform/textutil.h"

bool CheckAddressSyntax(Dialogs& dialogs, const QString& address)
{
    if (IsEmailSyntaxOk(address))
        return true;
    dialogs.messageBox(AddressSyntaxText(), MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    return false;
}

void ReportCommunicationError(Dialogs& dialogs, ServiceOutcomes& outcomes, const QString& problem)
{
    emit outcomes.statusText(ServiceTexts::CommunicationErrorStatus);
    const MsgAnswer answer =
        dialogs.messageBox(CommunicationErrorText(problem), MsgIcon::Error, MsgButtons::OkCancel, MsgAnswer::Ok);
    emit outcomes.communicationErrorAnswered(answer == MsgAnswer::Ok ? CommunicationErrorAnswer::CheckSettings
                                                                     : CommunicationErrorAnswer::EndProgram);
}

void ShowApplicationError(Dialogs& dialogs, const QString& errorText)
{
    const QChar CR(13);
    dialogs.messageBox(errorText + CR + CR + ServiceTexts::CheckYourInput, MsgIcon::Error, MsgButtons::Ok,
                       MsgAnswer::Ok);
}
