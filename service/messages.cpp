#include "service/messages.h"

#include "platform/dialogs.h"
#include "service/servicemessages.h"
#include "service/serviceview.h"
#include "settings/textutil.h"

bool CheckAddressSyntax(Dialogs& dialogs, const QString& address)
{
    if (IsEmailSyntaxOk(address))
        return true;
    dialogs.messageBox(AddressSyntaxText(), MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    return false;
}

void ReportCommunicationError(Dialogs& dialogs, ServiceView& view, const QString& problem)
{
    view.SetStatusText(ServiceTexts::CommunicationErrorStatus);
    const MsgAnswer answer = dialogs.messageBox(CommunicationErrorText(problem), MsgIcon::Error,
                                                        MsgButtons::OkCancel, MsgAnswer::Ok);
    if (answer == MsgAnswer::Ok) {
        view.ShowPage(Tab::Options);
        return;
    }
    view.EndProgramNow();
}
