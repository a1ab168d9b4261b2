#pragma once
// Deleting the ticked addresses of the delete list, one request after another.

class AddressListView;
class ServiceRequests;

// Sends the delete request for the first ticked row (removing the row), or the list request when no row
// is ticked any more.
void DeleteNextMarked(AddressListView* list, ServiceRequests& requests);
