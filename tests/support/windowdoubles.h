#pragma once
// The window's context over the desktop doubles, for fixtures that build the main window, a page or the
// controller.

#include "app/appcontext.h"
#include "contextdoubles.h"
#include "fakefilechooser.h"

template <typename Http = FakeHttpTransfer>
struct WindowDoubles : ContextDoubles<Http>
{
    WindowState state;
    FakeFileChooser fileChooser;
    AppContext ctx{state,
                   this->dialogs,
                   this->clipboard,
                   this->http,
                   this->connection,
                   this->desktop,
                   this->settings,
                   this->random,
                   this->clock,
                   fileChooser};
};
