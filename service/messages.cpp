#include "service/messages.h"

#include "app/appcontext.h"
#include "app/mainview.h"
#include "platform/dialogs.h"
#include "service/appshell.h"
#include "service/servicemessages.h"
#include "settings/textutil.h"

bool CheckAddressSyntax(Dialogs& dialogs, const QString& address)
{
    if (IsEmailSyntaxOk(address))
        return true;
    dialogs.messageBox(AddressSyntaxText(), MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    return false;
}

void ReportCommunicationError(AppContext& context, MainView& view, AppShell& shell, const QString& problem)
{
    view.SetStatusText(ServiceTexts::CommunicationErrorStatus);
    const MsgAnswer answer = context.dialogs.messageBox(CommunicationErrorText(problem), MsgIcon::Error,
                                                        MsgButtons::OkCancel, MsgAnswer::Ok);
    if (answer == MsgAnswer::Ok) {
        shell.ShowPage(6);
        return;
    }
    shell.ShutdownCleanup();
    shell.EndProcess();
}
