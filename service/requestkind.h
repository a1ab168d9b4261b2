#pragma once
// What the request in flight is for; reply handling acts on it. The numbers are the codes of the old
// client, kept so that logs and tests read the same.

enum class RequestKind
{
    None = 0,
    NewAddress = 200,        // "add"
    ChangeList = 300,        // "list" for the change page
    ExpiryChange = 310,      // "date"
    DeleteList = 400,        // "list" for the delete page
    Deletion = 410,          // "del"
    MenuList = 500,          // "list" for the menu cache
    MainAddressChange = 700, // "hearen"
    AccountStatus = 900,     // "auth"
    NewPassword = 950,       // "reqpw"
};
