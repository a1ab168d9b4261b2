#pragma once
// The desktop services as test doubles: dialogs, clipboard, connection state, desktop and an in-memory
// settings store. Http is the transfer: the scripted double, or the real Qt transfer for tests that talk to
// a server. Fixtures derive from it and add what they test; window fixtures add the window's context
// (windowdoubles.h).

#include "fakeclock.h"
#include "fakehttptransfer.h"
#include "fakes.h"
#include "settings/settingsstore.h"

template <typename Http = FakeHttpTransfer>
struct ContextDoubles
{
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    Http http;
    FakeConnectionState connection;
    FakeDesktop desktop;
    MemorySettingsBackend backend;
    ScriptedRandom random;
    FakeClock clock;
    SettingsStore settings{backend, random};
};
