// Start-up to the first shown window: the program (its own wiring, settings file, window and controller) next
// to a bare Qt window, each a fresh process, timed from the start of the process to its "shown" line.

#include "ratioreporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QTemporaryDir* g_home = nullptr;

// Runs the program once and answers the seconds until it reported its shown window; negative on failure.
double TimeToShown(const QString& program)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), g_home->path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        if (process.canReadLine() && process.readLine().startsWith("shown"))
            break;
        if (clock.elapsed() > 30000) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
        process.waitForReadyRead(100);
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    process.waitForFinished(10000);
    return process.exitCode() == 0 ? seconds : -1;
}

void Run(benchmark::State& state, const char* program)
{
    for (auto _ : state) {
        const double seconds = TimeToShown(QString::fromLocal8Bit(program));
        if (seconds < 0) {
            state.SkipWithError("the program did not report a shown window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_BareWindowStartup(benchmark::State& state)
{
    Run(state, STARTUP_BARE);
}

void BM_TarnpostStartup(benchmark::State& state)
{
    Run(state, STARTUP_TARNPOST);
}

BENCHMARK(BM_BareWindowStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TarnpostStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    g_home = &home;
    // One warm-up run of each, so that both start from a warm file cache.
    TimeToShown(QStringLiteral(STARTUP_BARE));
    TimeToShown(QStringLiteral(STARTUP_TARNPOST));

    std::vector<char*> args = WithRepetitions(argc, argv);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.printRatio("BM_TarnpostStartup", "BM_BareWindowStartup", 1.5) ? 0 : 1;
}
