#pragma once
// The real main window and controller over the desktop doubles, started as the program starts them.

#include "app/accountpage.h"
#include "app/changepage.h"
#include "app/controller.h"
#include "app/deletepage.h"
#include "app/globalkeyrows.h"
#include "app/infopage.h"
#include "app/mainwindow.h"
#include "app/newaddresspage.h"
#include "app/optionspage.h"
#include "app/proxyrows.h"
#include "app/startoptionrows.h"
#include "app/startpage.h"
#include "fakefilesystem.h"
#include "platform/textutil.h"
#include "service/serviceconstants.h"
#include "servicereplies.h"
#include "windowdoubles.h"
#include "windowparts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <memory>

struct Harness : WindowDoubles<>
{
    FakeFileSystem files;
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<Controller> controller;
    int processEnds = 0;
    int quits = 0;

    explicit Harness(const QString& commandLine = QString(), bool trayShown = false)
    {
        // The start-info notice stays away unless a test asks for it.
        backend.values.insert(SettingKeyName(SettingKey::StartInfoSeenVersion), VersionText(VersionStyle::Plain));
        form = std::make_unique<MainWindow>(ctx);
        controller = std::make_unique<Controller>(ctx, *form, files);
        // Tests tick by hand.
        controller->Ticker().stop();
        controller->endProcess = [this] { ++processEnds; };
        controller->quitApplication = [this] { ++quits; };
        controller->trayIconShown = [trayShown] { return trayShown; };
        controller->Startup(commandLine);
        form->Account().SetMainAddress(User);
        form->Account().SetPassword(Password);
    }

    // A click of the user on tab n.
    void ClickTab(int n) { ClickTabAt(*form, StripIndex(Tab(n))); }
    // A click of the user on a command button.
    void Click(PageCommand command) { Button(command).click(); }
    QPushButton& Button(PageCommand command) const { return CommandButtonOf(*form, command); }
    bool Busy() const { return controller->Service().IsBusy(); }
    bool DialedUp() const { return controller->Service().Connection().DialedUp(); }
    // The account page's report, as the user reads it.
    QString Report() const { return form->Account().Report(); }
    void Reply(const QString& fields) { http.Finish(Marker + u':' + fields); }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            controller->OnTick();
    }

    // The strip index of the page shown; -1 when none is.
    int VisiblePanel() const
    {
        for (const Tab tab : PageTabs) {
            if (!form->Page(tab).isHidden())
                return StripIndex(tab);
        }
        return -1;
    }

    // The command word and values of request i, decoded.
    QStringList Request(qsizetype i) const { return DecodedRequest(http.requests.at(i)); }
    QStringList LastRequest() const { return Request(http.requests.size() - 1); }
};

// Acts on the next modal dialog (the start-info notice) once it is shown; gives up after five seconds.
inline void CloseNextModalDialog(const std::function<void(QWidget*)>& act)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog || ++*tries > 500) {
            poll->stop();
            poll->deleteLater();
            if (dialog)
                act(dialog);
        }
    });
    poll->start(10);
}
