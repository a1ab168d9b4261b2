#pragma once
// One run of the program in the test's process, from its start to its end, over a real settings file and the
// desktop's keyring (the Secret Service on the test's private bus); the rest of the desktop is doubles. The
// account page, where the buttons the tests click are, is shown.

#include "addresses/menucache.h"
#include "app/accountpage.h"
#include "app/controller.h"
#include "app/mainwindow.h"
#include "fakeclock.h"
#include "fakefilechooser.h"
#include "fakefilesystem.h"
#include "fakes.h"
#include "platform/inisettingsbackend.h"
#include "platform/qthttptransfer.h"
#include "platform/qtsecretstore.h"
#include "platform/randomsource.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"
#include "windowrun.h"

#include <QPushButton>
#include <functional>
#include <memory>

struct KeyringRun : WindowRun
{
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    QtHttpTransfer http;
    FakeConnectionState connection;
    FakeDesktop desktop;
    ClockRandomSource random;
    FakeClock clock;
    FakeFileChooser fileChooser;
    FakeFileSystem files;
    IniSettingsBackend backend;
    SettingsStore settings{backend, random};
    QtSecretStore secrets;
    PasswordStore passwords{settings, secrets};
    MenuCache menuCache{settings};
    WindowState state;
    AppContext ctx{state,    dialogs, clipboard, http,        connection, desktop,
                   settings, random,  clock,     fileChooser, passwords,  menuCache};
    // presets: what the settings hold before the window is built.
    explicit KeyringRun(const QString& settingsPath, const std::function<void(SettingsStore&)>& presets = {})
        : backend(settingsPath)
    {
        if (presets)
            presets(settings);
        StartWindow(ctx, files);
        controller->ShowPage(Tab::Account);
    }
    bool Idle() const { return !controller->Service().IsBusy(); }
    void StatusQuery() const { form->findChild<QPushButton*>(QStringLiteral("Btn(6)"))->click(); }
};
