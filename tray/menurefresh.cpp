/*
 * Decides whether to fetch the menu list again before hiding or ending. When a refresh is due, the
 * request or the exit happens only in the connection check's later answer.
 */
#include "tray/menurefresh.h"

#include "service/connection.h"
#include "service/requests.h"
#include "service/requestsession.h"
#include "service/serviceview.h"

void RefreshMenuCacheThen(RequestSession& session, ConnectionCheck& connection, ServiceRequests& requests,
                          ServiceView& view, bool exitAfterwards)
{
    session.ExitAfterMenuRefresh = exitAfterwards;
    if (!session.MenuRefreshNeeded) {
        if (session.ExitAfterMenuRefresh)
            view.CloseApplication();
        return;
    }
    // The callback captures references, so the session, requests and view must outlive its answer.
    connection.WhenServiceReachable([&session, &requests, &view](bool reachable) {
        if (reachable) {
            session.MenuRefreshNeeded = false;
            requests.RequestMenuList();
        } else if (session.ExitAfterMenuRefresh) {
            view.CloseApplication();
        }
    });
}
