#pragma once
// A program context made of test doubles, for the shell integration tests.

#include "app/appcontext.h"
#include "settings/settingsstore.h"

#include "fakehttptransfer.h"
#include "fakes.h"

struct ShellFixture
{
    AppState state;
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    FakeHttpTransfer transfer;
    FakeConnectionState connection;
    FakeDesktop desktop;
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings{backend, random};
    AppContext ctx{state, dialogs, clipboard, transfer, connection, desktop, settings, random};
};
