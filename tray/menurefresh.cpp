#include "tray/menurefresh.h"

#include "service/connection.h"
#include "service/requests.h"
#include "service/requestsession.h"
#include "service/serviceview.h"

void RefreshMenuCacheThen(RequestSession& session, ConnectionState& connection, ServiceRequests& requests,
                          ServiceView& view, bool exitAfterwards)
{
    session.ExitAfterMenuRefresh = exitAfterwards;
    if (session.MenuRefreshNeeded && MayContactService(connection)) {
        session.MenuRefreshNeeded = false;
        requests.RequestMenuList();
        return;
    }
    if (session.ExitAfterMenuRefresh)
        view.CloseApplication();
}
