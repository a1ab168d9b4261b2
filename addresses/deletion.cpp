/*
 * Removes one ticked row per call and requests its deletion; only when no row is ticked does it
 * request the list.
 */
#include "addresses/deletion.h"

#include "addresses/addresslistview.h"
#include "service/requests.h"

void DeleteNextMarked(AddressListView* list, ServiceRequests& requests)
{
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->isChecked(row)) {
            const QString address = list->address(row);
            list->removeRow(row);
            requests.RequestDeletion(address);
            return;
        }
    }
    requests.RequestDeleteList();
}
