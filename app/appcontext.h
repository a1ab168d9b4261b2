#pragma once
// What every module of the program works with: the program-wide state and the desktop services.
// Production wires the Qt implementations; tests wire doubles.

#include "app/appstate.h"

class Dialogs;
class Clipboard;
class HttpTransfer;
class ConnectionState;
class Desktop;
class SettingsStore;
class RandomSource;

struct AppContext
{
    AppState& state;
    Dialogs& dialogs;
    Clipboard& clipboard;
    HttpTransfer& transfer;
    ConnectionState& connection;
    Desktop& desktop;
    SettingsStore& settings;
    RandomSource& random;
};
