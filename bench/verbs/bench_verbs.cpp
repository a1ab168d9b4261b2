// The command line's verbs, next to bare Qt doing the same work in the same run.
//   VerbRoundTrip: a later start telling the running program "pick" with its activation token: the
//                  single-instance claim (lock file tried, socket connected, the line written, "ok" read
//                  back), the running side reading and answering in a thread of its own. Base: a bare
//                  QLocalSocket that connects, writes the same line and reads "ok" from a bare QLocalServer
//                  in the same kind of thread.
//   VerbToPicker:  from the line as the socket gives it to the picker shown, focused and painted, with
//                  32,767 cached addresses (with dates and notes) and the main window hidden, the way the
//                  running program takes it: the line read, the request handed to the global keys' handler,
//                  the token handed over, the picker opened. Base: a bare QListView over the same texts
//                  shown, activated and painted; judged against that by CPU time, and by real time
//                  against one 60 Hz frame. Between two openings another window has the focus.
//   KeyToPicker:   the same from a global key's activation (GlobalShortcuts::Activated with a token).
#include "app/controller.h"
#include "app/globalkeys.h"
#include "app/mainwindow.h"
#include "fakefilesystem.h"
#include "fakeglobalshortcuts.h"
#include "fakenotifier.h"
#include "listpayload.h"
#include "platform/qtsingleinstance.h"
#include "ratioreporter.h"
#include "tray/addresspicker.h"
#include "windowdoubles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringListModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

constexpr int kCount = 32767;
constexpr double kFrameSeconds = 1.0 / 60.0;
const QByteArray kLine = QByteArrayLiteral("pick sway-0123abcd\n");

void VerbRoundTrip(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("tarnpost"));
    QThread thread;
    thread.start();
    QObject context;
    context.moveToThread(&thread);
    std::unique_ptr<QtSingleInstance> running;
    int requests = 0;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            running = std::make_unique<QtSingleInstance>(folder);
            running->onRequested = [&requests](const InstanceRequest&) { ++requests; };
            running->Claim(InstanceStart::Normal);
        },
        Qt::BlockingQueuedConnection);
    qputenv("XDG_ACTIVATION_TOKEN", "sway-0123abcd");
    for (auto _ : state) {
        QtSingleInstance later(folder);
        if (later.Claim(InstanceStart::Pick) != InstanceRole::Secondary)
            state.SkipWithError("the later start did not reach the running one");
    }
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QMetaObject::invokeMethod(&context, [&] { running.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    if (requests < int(state.iterations()))
        state.SkipWithError("requests were lost");
}

// The bare exchange: a server that answers "ok" to a line, a client that connects, writes and reads.
void BareRoundTrip(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bare.socket"));
    QThread thread;
    thread.start();
    QObject context;
    context.moveToThread(&thread);
    std::unique_ptr<QLocalServer> server;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = std::make_unique<QLocalServer>();
            QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [&] {
                while (QLocalSocket* socket = server->nextPendingConnection()) {
                    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                        if (!socket->canReadLine())
                            return;
                        socket->readLine(400);
                        socket->write("ok\n");
                        socket->flush();
                        socket->disconnectFromServer();
                    });
                    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                }
            });
            server->listen(path);
        },
        Qt::BlockingQueuedConnection);
    for (auto _ : state) {
        QLocalSocket socket;
        socket.connectToServer(path);
        socket.waitForConnected(3000);
        socket.write(kLine);
        socket.waitForBytesWritten(3000);
        while (!socket.canReadLine() && socket.waitForReadyRead(3000)) {
        }
        if (socket.readLine().trimmed() != "ok")
            state.SkipWithError("no answer");
    }
    QMetaObject::invokeMethod(&context, [&] { server.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

// Another window that has the focus between two openings, as the foreign program has when the user's key
// runs the verb.
// Made and destroyed within main(), while the application object lives.
std::unique_ptr<QWidget> g_elsewhere;

QWidget& Elsewhere()
{
    if (!g_elsewhere)
        g_elsewhere = std::make_unique<QWidget>();
    return *g_elsewhere;
}

void FocusElsewhere()
{
    QWidget& other = Elsewhere();
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QElapsedTimer timer;
    timer.start();
    while (!other.isActiveWindow() && timer.elapsed() < 2000)
        QCoreApplication::processEvents();
}

// The running program's parts that a verb or a key reaches: the controller with its tray icon and picker,
// the global keys' handler, 32,767 cached addresses, the main window hidden.
struct RunningParts : WindowDoubles<>
{
    FakeFileSystem files;
    FakeGlobalShortcuts keys;
    FakeNotifier notifier;
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<Controller> controller;
    std::unique_ptr<AddressPicker> picker;
    std::unique_ptr<GlobalKeyHandler> handler;
    QStringList texts; // the rows as the picker shows them

    RunningParts()
    {
        QStringList notes;
        menuCache.Store(ListReplyPayload(kCount, 1, &notes, [](int i) { return i % 4 == 0; }));
        settings.SavePlainSetting(SettingKey::PurposeNotes, notes.join(QChar(13)));
        form = std::make_unique<MainWindow>(ctx);
        controller = std::make_unique<Controller>(ctx, *form, files);
        controller->Ticker().stop();
        controller->trayIconShown = [] { return false; };
        picker = std::make_unique<AddressPicker>(settings, menuCache, clipboard);
        controller->Tray().SetAddressPicker(picker.get());
        handler = std::make_unique<GlobalKeyHandler>(ctx, *controller, keys, notifier);
        controller->Startup(QStringLiteral("/AUTOSTART"));
        form->hide();
        // The picker as the program has it after its first use: made, opened once, closed.
        Open([this] { handler->PickAddress(QString()); });
        const QAbstractItemModel* rows = picker->List()->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            texts.append(rows->index(row, 0).data().toString() + u' ' + rows->index(row, 1).data().toString() + u' ' +
                         rows->index(row, 2).data().toString());
        }
        picker->hide();
        FocusElsewhere();
    }
    // Opens the picker the given way and waits until it has the focus and is painted.
    bool Open(const std::function<void()>& how)
    {
        how();
        QElapsedTimer timer;
        timer.start();
        while (!picker->isActiveWindow() && timer.elapsed() < 2000)
            QCoreApplication::processEvents();
        picker->repaint();
        return picker->isActiveWindow();
    }
};

std::unique_ptr<RunningParts> g_parts;

RunningParts& SharedProgram()
{
    if (!g_parts)
        g_parts = std::make_unique<RunningParts>();
    return *g_parts;
}

void ToPicker(benchmark::State& state, bool byKey)
{
    RunningParts& p = SharedProgram();
    for (auto _ : state) {
        state.PauseTiming();
        p.picker->hide();
        FocusElsewhere();
        state.ResumeTiming();
        const bool focused = p.Open([&p, byKey] {
            if (byKey) {
                p.keys.Press(PickAddressKeyId, QStringLiteral("kwin-42"));
            } else if (const std::optional<InstanceRequest> request = ReadReceivedInstanceRequest(kLine)) {
                p.handler->Perform(*request);
            }
        });
        if (!focused)
            state.SkipWithError("the picker did not get the focus");
    }
}

void BarePicker(benchmark::State& state)
{
    RunningParts& p = SharedProgram();
    QListView view;
    auto* model = new QStringListModel(p.texts, &view);
    view.setUniformItemSizes(true);
    view.setModel(model);
    view.resize(560, 380);
    for (auto _ : state) {
        state.PauseTiming();
        view.hide();
        FocusElsewhere();
        state.ResumeTiming();
        view.setCurrentIndex(model->index(0, 0));
        view.show();
        view.activateWindow();
        QElapsedTimer timer;
        timer.start();
        while (!view.isActiveWindow() && timer.elapsed() < 2000)
            QCoreApplication::processEvents();
        view.repaint();
        if (!view.isActiveWindow())
            state.SkipWithError("the list did not get the focus");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform cannot raise a window and says so at every opening.
    static const QtMessageHandler standard = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.startsWith(QLatin1String("This plugin does not support raise()")))
            standard(type, context, message);
    });
    QApplication app(argc, argv);
    SharedProgram();

    benchmark::RegisterBenchmark("BM_VerbRoundTrip", VerbRoundTrip)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareSocketRoundTrip", BareRoundTrip)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_VerbToFocusedPicker_32767", ToPicker, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_KeyToFocusedPicker_32767", ToPicker, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareListShown_32767", BarePicker)->Unit(benchmark::kMillisecond);

    std::vector<char*> args = WithRepetitions(argc, argv);
    int argCount = int(args.size());
    benchmark::Initialize(&argCount, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool ok = true;
    std::printf("\nMedians of the repetitions, against bare Qt in the same run:\n");
    // The claim adds the check of the folder and the lock file's try (a few file system calls, as much again
    // as the bare exchange) to it; the whole stays far below a frame.
    ok = reporter.PrintRatio("BM_VerbRoundTrip", "BM_BareSocketRoundTrip", 3.0) && ok;
    ok = reporter.PrintTime("BM_VerbRoundTrip", kFrameSeconds) && ok;
    // By CPU time: the way to the focused window is the program's work; the rest is the event loop's turns,
    // which a shared machine stretches unevenly. The picker's window holds a search box, the count and a table
    // of three columns where the bare one holds a list: it may cost a quarter more.
    ok = reporter.PrintRatio("BM_VerbToFocusedPicker_32767", "BM_BareListShown_32767", 1.25,
                             RatioReporter::Clock::Cpu) &&
         ok;
    ok = reporter.PrintRatio("BM_KeyToFocusedPicker_32767", "BM_BareListShown_32767", 1.25,
                             RatioReporter::Clock::Cpu) &&
         ok;
    // Real time, what the user waits for.
    ok = reporter.PrintTime("BM_VerbToFocusedPicker_32767", kFrameSeconds) && ok;
    ok = reporter.PrintTime("BM_KeyToFocusedPicker_32767", kFrameSeconds) && ok;
    g_parts.reset();
    g_elsewhere.reset();
    return ok ? 0 : 1;
}
