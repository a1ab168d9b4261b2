#pragma once
// The program context made of test doubles: dialogs, clipboard, connection state, desktop and an in-memory
// settings store. Http is the transfer: the scripted double, or the real Qt transfer for tests that talk to
// a server. Fixtures derive from it and add what they test.

#include "app/appcontext.h"
#include "app/appstate.h"
#include "fakehttptransfer.h"
#include "fakes.h"
#include "settings/settingsstore.h"

template <typename Http = FakeHttpTransfer>
struct ContextDoubles
{
    AppState state;
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    Http http;
    FakeConnectionState connection;
    FakeDesktop desktop;
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings{backend, random};
    AppContext ctx{state, dialogs, clipboard, http, connection, desktop, settings, random};
};
