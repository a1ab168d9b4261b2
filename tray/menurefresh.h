#pragma once
// The menu cache's refresh before the program hides or ends.

class ConnectionCheck;
class ServiceRequests;
class ServiceView;
struct RequestSession;

// Fetches the list once more when an address page was visited and the connection allows it without a dial
// (the reply then stores it and, with exitAfterwards, ends the program); otherwise ends the program when
// exitAfterwards is set. The connection is asked only when a refresh is due, and its answer comes later.
void RefreshMenuCacheThen(RequestSession& session, ConnectionCheck& connection, ServiceRequests& requests,
                          ServiceView& view, bool exitAfterwards);
