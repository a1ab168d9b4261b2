#pragma once
// What the main window and its controller keep for the whole run.

#include "app/tabs.h"

#include <QtGlobal>
#include <optional>

struct WindowState
{
    // Set once the start-up steps are done; option changes are stored from then on.
    bool WindowReady = false;
    bool StartedByAutostart = false;
    // Menu cache: an address page was visited since the last refresh; end the program after the refresh.
    bool MenuRefreshNeeded = false;
    bool ExitAfterMenuRefresh = false;
    // The row the user last picked in the change list; none again when the page changes.
    // A refill selects the picked address again, wherever it now stands (the list's filter bar keeps it).
    std::optional<int> ChgListSelectedRow;
    // The list column whose header was clicked last, shared by both lists; none before the first click.
    std::optional<int> LastSortColumn;
};
