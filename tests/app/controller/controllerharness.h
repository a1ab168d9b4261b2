#pragma once
// The real main window and controller over the desktop doubles, started as the program starts them.

#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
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
#include <QDate>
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

// Starts a request the way the user does: "add" (a new address without expiry), "date" (the row of
// a@tarnpost.example dated 24.12.30), "undate" (its date removed), "del" (it deleted), "hearen" (the main address
// changed to neu@mail.example), "reqpw" (a new password).
inline void StartAction(Harness& h, const QString& action)
{
    const QString a = QStringLiteral("a@tarnpost.example");
    if (action == QLatin1String("add")) {
        h.form->NewAddress().SetExpiryWanted(false);
        h.form->NewAddress().SetLocalPart(QStringLiteral("neu"));
        h.form->NewAddress().SetPurpose(QStringLiteral("Forum"));
        h.Click(PageCommand::Create);
    } else if (action == QLatin1String("date") || action == QLatin1String("undate")) {
        h.form->Change().List().AddRow(a, QStringLiteral("(kein)"));
        h.form->Change().List().SelectRow(0);
        const bool dated = action == QLatin1String("date");
        if (dated)
            h.form->Change().Calendar().SetSelectedDate(QDate(2030, 12, 24));
        const PageCommand command = dated ? PageCommand::ApplyDate : PageCommand::RemoveDate;
        h.Button(command).setEnabled(true);
        h.Click(command);
    } else if (action == QLatin1String("del")) {
        h.form->Delete().List().AddRow(a, QStringLiteral("(kein)"));
        h.form->Delete().List().SetChecked(0, true);
        h.Click(PageCommand::DeleteTicked);
    } else if (action == QLatin1String("hearen")) {
        h.dialogs.inputs.enqueue(QStringLiteral("neu@mail.example"));
        h.Click(PageCommand::MainAddressChange);
    } else if (action == QLatin1String("reqpw")) {
        h.Click(PageCommand::NewPassword);
    } else {
        qFatal("unknown action %s", qPrintable(action));
    }
}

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
