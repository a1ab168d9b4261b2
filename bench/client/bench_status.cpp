// From the click on "Status und News abfragen" to the end of reply handling, against tarnpost-devserver on
// loopback, next to a bare QNetworkAccessManager GET of the same URL.

#include "app/accountpage.h"
#include "app/controller.h"
#include "app/mainwindow.h"
#include "app/statusbar.h"
#include "devserverprocess.h"
#include "fakefilesystem.h"
#include "platform/qthttptransfer.h"
#include "platform/textutil.h"
#include "ratioreporter.h"
#include "service/serviceconstants.h"
#include "service/serviceurl.h"
#include "windowdoubles.h"

#include <QApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace {

const QString Demo = QStringLiteral("demo@beispiel.example");
const QString DemoPassword = QStringLiteral("Bench-Pass-7");

// The program's window and controller with the Qt transfer; dialogs, desktop and settings are doubles.
struct Client : WindowDoubles<QtHttpTransfer>
{
    FakeFileSystem files;
    MainWindow form{ctx};
    Controller controller{ctx, form, files};

    Client()
    {
        controller.endProcess = [] {};
        controller.quitApplication = [] {};
        controller.Startup(QString());
        form.Account().SetMainAddress(Demo);
        form.Account().SetPassword(DemoPassword);
    }
};

void StatusClicks(benchmark::State& state, bool windowShown)
{
    Client client;
    if (!windowShown)
        client.form.hide();
    QPushButton* button = client.form.findChild<QPushButton*>(QStringLiteral("Btn(6)"));
    const QString statusReport = QStringLiteral("Ihr aktueller Tarnpost-Status:");
    for (auto _ : state) {
        // Each click has to bring the status anew.
        state.PauseTiming();
        client.form.Status().SetStatusText(QString());
        state.ResumeTiming();
        button->click();
        while (client.controller.Service().IsBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (client.form.Status().StatusText() != QStringLiteral("OK") ||
            !client.controller.Service().AccountReport().startsWith(statusReport) || !client.dialogs.messages.isEmpty()) {
            state.SkipWithError("the status query failed");
            break;
        }
    }
}

// The figure that counts: the window is shown, as when the user clicks.
void BM_StatusClickToHandledReply(benchmark::State& state)
{
    StatusClicks(state, true);
}

// For the diagnosis only: the same without painting the window.
void BM_StatusClickWindowHidden(benchmark::State& state)
{
    StatusClicks(state, false);
}

void BM_BareGet(benchmark::State& state)
{
    QNetworkAccessManager manager;
    const QUrl url = RequestUrl(QStringLiteral("auth"), {Demo, DemoPassword});
    for (auto _ : state) {
        QNetworkReply* reply = manager.get(QNetworkRequest(url));
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const QByteArray body = reply->readAll();
        delete reply;
        if (!body.startsWith(ServiceConstants::ReplyMarker.data())) {
            state.SkipWithError("the bare GET failed");
            break;
        }
    }
}

BENCHMARK(BM_BareGet)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_StatusClickToHandledReply)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_StatusClickWindowHidden)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    DevServerProcess server(dir.path());
    if (server.Admin({"--seed-demo"}) != 0 || server.Admin({"--set-password", Demo, DemoPassword}) != 0 ||
        !server.Start()) {
        std::fprintf(stderr, "tarnpost-devserver did not start: %s\n", server.Log().constData());
        return 1;
    }
    qputenv(ServiceConstants::ServiceOverrideEnv, server.BaseUrl().toString().toUtf8());

    // The first exchange pays for the connection and the stand-in's warm-up: not part of either figure.
    {
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(RequestUrl(QStringLiteral("auth"), {Demo, DemoPassword})));
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        delete reply;
    }

    std::vector<char*> args = WithRepetitions(argc, argv);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The hidden window is for the diagnosis only: how much of the click is painting.
    reporter.PrintRatioWithCpu("BM_StatusClickWindowHidden", "BM_BareGet", 1.15);
    const bool ok = reporter.PrintRatioWithCpu("BM_StatusClickToHandledReply", "BM_BareGet", 1.15);
    server.Stop();
    return ok ? 0 : 1;
}
