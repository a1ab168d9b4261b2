#pragma once
// The main window over test doubles and an in-memory settings store.

#include "app/accountpage.h"
#include "app/changepage.h"
#include "app/deletepage.h"
#include "app/infopage.h"
#include "app/mainwindow.h"
#include "app/newaddresspage.h"
#include "app/optionspage.h"
#include "app/startpage.h"
#include "windowdoubles.h"

#include <memory>

struct WindowFixture : WindowDoubles<>
{
    std::unique_ptr<MainWindow> form;

    WindowFixture()
    {
        // Distinct draws, so that every scrambling gets a seed of its own.
        for (int i = 0; i < 500; ++i)
            random.draws.append(double((i * 7919) % 1000) / 1000.0);
    }

    // Puts a value into the store as the program would have written it; not counted as a write.
    void Store(SettingKey key, const QString& value)
    {
        if (SettingKeyInfoOf(key).scrambled)
            settings.SavePlainSetting(key, value);
        else
            settings.SaveSettingValue(key, value);
        backend.writes.clear();
    }
    QString Stored(SettingKey key) const { return backend.values.value(SettingKeyName(key)); }

    // The startup steps that concern the window, up to and without WindowReady.
    MainWindow& Start(MainWindow::PageBuilding building = MainWindow::PageBuilding::AtOnce)
    {
        form = std::make_unique<MainWindow>(ctx, building);
        form->InitAddressControls();
        form->LayoutMainWindow();
        form->LoadSettings();
        return *form;
    }
};
