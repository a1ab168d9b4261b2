#pragma once
// The window and controller of one run of the program in the test's process, started as the program starts
// them. The one-second ticker stands still (tests tick by hand), and the end of the process is the test's:
// onEnd is called where the program would end.

#include "app/controller.h"
#include "app/mainwindow.h"

#include <functional>
#include <memory>

struct WindowRun
{
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<Controller> controller;

    void StartWindow(AppContext& ctx, FileSystem& files,
                     MainWindow::PageBuilding building = MainWindow::PageBuilding::AtOnce,
                     std::function<void()> onEnd = [] {})
    {
        form = std::make_unique<MainWindow>(ctx, building);
        controller = std::make_unique<Controller>(ctx, *form, files);
        controller->Ticker().stop();
        controller->endProcess = std::move(onEnd);
        controller->quitApplication = [] {};
        controller->Startup(QString());
    }
};
