#pragma once
// The window's context over the desktop doubles, for fixtures that build the main window, a page or the
// controller.

#include "addresses/menucache.h"
#include "app/appcontext.h"
#include "contextdoubles.h"
#include "fakefilechooser.h"
#include "fakesecretstore.h"
#include "settings/passwordstore.h"

template <typename Http = FakeHttpTransfer> struct WindowDoubles : ContextDoubles<Http>
{
    WindowState state;
    FakeFileChooser fileChooser;
    // No keyring unless a test makes one available: the passwords stay in the settings file.
    FakeSecretStore secrets = [] {
        FakeSecretStore none;
        none.available = false;
        return none;
    }();
    PasswordStore passwords{this->settings, secrets};
    MenuCache menuCache{this->settings};
    AppContext ctx{state,          this->dialogs, this->clipboard, this->http,  this->connection, this->desktop,
                   this->settings, this->random,  this->clock,     fileChooser, passwords,        menuCache};
};
