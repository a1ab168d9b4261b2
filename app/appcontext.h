#pragma once
// What the main window, its pages and the controller work with: the window's state and the desktop
// services. Production wires the Qt implementations; tests wire doubles.

#include "app/windowstate.h"

class Clipboard;
class Clock;
class ConnectionState;
class Desktop;
class Dialogs;
class FileChooser;
class HttpTransfer;
class MenuCache;
class PasswordStore;
class RandomSource;
class SettingsStore;

struct AppContext
{
    WindowState& state;
    Dialogs& dialogs;
    Clipboard& clipboard;
    HttpTransfer& transfer;
    ConnectionState& connection;
    Desktop& desktop;
    SettingsStore& settings;
    RandomSource& random;
    // Today's date for the date rules of the pages.
    Clock& clock;
    // The "save as" dialog of the list export.
    FileChooser& fileChooser;
    // The account and proxy login passwords: in the desktop's keyring or in the settings file.
    PasswordStore& passwords;
    // The cached address list, parsed once for the address menu, the picker and the list replies that renew it.
    MenuCache& menuCache;
};
