#pragma once
// The menu cache's refresh before the program hides or ends.

class ConnectionState;
class ServiceRequests;
class ServiceView;
struct RequestSession;

// Fetches the list once more when an address page was visited and the connection allows it (the reply then
// stores it and, with exitAfterwards, ends the program); otherwise ends the program at once when
// exitAfterwards is set.
void RefreshMenuCacheThen(RequestSession& session, ConnectionState& connection, ServiceRequests& requests,
                          ServiceView& view, bool exitAfterwards);
