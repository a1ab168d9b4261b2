#pragma once
// Filling the change and delete lists from the payload of a list reply.

#include <QString>

struct AppContext;
class AddressListView;
class Form1;

// Rewrites the menu cache from the payload, then fills the list (one row per non-empty line: the address
// and its expiry text, "(kein)" when there is none), enables "Übernehmen" and "Datum löschen" when rows
// came, selects the remembered row again and reports the addresses that could not be deleted.
void FillAddressList(AppContext& context, Form1& form, AddressListView* list, const QString& payload);
