// Start-up to the first shown window: the program (its own wiring, settings file, window and controller) next
// to a bare Qt window with ten captioned tabs and a label, each a fresh process, timed from the start of the
// process to its "shown" line; the peak memory each reports with that line is compared as well.
//
// Judged on an X11 display, as on a desktop: the display given in DISPLAY, else a private Xvfb started here.
// The same pair is also measured on Qt's offscreen platform, which has no window system at all, and printed
// for information: there the display connection costs nothing, so the bare window is far quicker and the
// program's own work (fonts, controls) weighs more.

#include "ratioreporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

QTemporaryDir* g_home = nullptr;
// Peak resident memory at the first frame (kB) of every timed run, by benchmark name.
std::map<std::string, std::vector<long>> g_peakKiB;

struct Platform
{
    QString qpa;     // QT_QPA_PLATFORM, or empty for the X11 display
    QString display; // DISPLAY for X11
};

// Runs the program once and answers the seconds until it reported its shown window; negative on failure.
// The peak memory it reported goes to peakKiB when given.
double TimeToShown(const QString& program, const Platform& platform, long* peakKiB = nullptr)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!platform.qpa.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform.qpa);
    else
        env.insert(QStringLiteral("DISPLAY"), platform.display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), g_home->path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), g_home->filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), g_home->filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        if (process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (line.startsWith("shown")) {
                if (peakKiB)
                    *peakKiB = line.mid(5).trimmed().toLong();
                break;
            }
        }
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

void Run(benchmark::State& state, const char* name, const char* program, const Platform& platform)
{
    for (auto _ : state) {
        long peak = -1;
        const double seconds = TimeToShown(QString::fromLocal8Bit(program), platform, &peak);
        if (seconds < 0) {
            state.SkipWithError("the program did not report a shown window");
            break;
        }
        state.SetIterationTime(seconds);
        if (peak > 0)
            g_peakKiB[name].push_back(peak);
    }
}

// Prints the median peak memories of two benchmarks and their ratio; answers whether it is within the limit.
bool PrintMemoryRatio(const std::string& name, const std::string& base, double limit)
{
    const auto median = [](std::vector<long> values) {
        if (values.empty())
            return -1.0;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return double(values[values.size() / 2]);
    };
    const double a = median(g_peakKiB[name]);
    const double b = median(g_peakKiB[base]);
    if (a <= 0 || b <= 0) {
        std::printf("peak memory %s / %s: not measured\n", name.c_str(), base.c_str());
        return false;
    }
    const double ratio = a / b;
    std::printf("peak memory at the first frame %s / %s = %.1f MiB / %.1f MiB = %.2f (limit %.2f): %s\n", name.c_str(),
                base.c_str(), a / 1024, b / 1024, ratio, limit, ratio <= limit ? "ok" : "TOO BIG");
    return ratio <= limit;
}

// A private X server for the run when no display is given; ends with the run.
class PrivateXServer
{
public:
    QString Start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return {};
        // -displayfd 1: the server picks a free display and writes its number to standard output when ready.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_server.waitForStarted(5000))
            return {};
        QElapsedTimer clock;
        clock.start();
        while (!m_server.canReadLine() && clock.elapsed() < 10000 && m_server.state() == QProcess::Running)
            m_server.waitForReadyRead(200);
        const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
        return number.isEmpty() ? QString() : QStringLiteral(":") + number;
    }
    ~PrivateXServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
        }
    }

private:
    QProcess m_server;
};

void Register(const char* name, const char* program, const Platform& platform)
{
    benchmark::RegisterBenchmark(
        name, [name, program, platform](benchmark::State& state) { Run(state, name, program, platform); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    g_home = &home;

    PrivateXServer server;
    Platform x11;
    x11.display = qEnvironmentVariable("DISPLAY");
    if (x11.display.isEmpty())
        x11.display = server.Start();
    const Platform offscreen{QStringLiteral("offscreen"), QString()};

    if (!x11.display.isEmpty()) {
        Register("BM_BareWindowStartup_X11", STARTUP_BARE, x11);
        Register("BM_TarnpostStartup_X11", STARTUP_TARNPOST, x11);
    }
    Register("BM_BareWindowStartup_Offscreen", STARTUP_BARE, offscreen);
    Register("BM_TarnpostStartup_Offscreen", STARTUP_TARNPOST, offscreen);

    // One warm-up run of each, so that all start from a warm file cache.
    for (const Platform& platform : {x11, offscreen}) {
        if (platform.qpa.isEmpty() && platform.display.isEmpty())
            continue;
        TimeToShown(QStringLiteral(STARTUP_BARE), platform);
        TimeToShown(QStringLiteral(STARTUP_TARNPOST), platform);
    }

    std::vector<char*> args = WithRepetitions(argc, argv);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("on the offscreen platform (for information, no window system):\n");
    reporter.PrintRatio("BM_TarnpostStartup_Offscreen", "BM_BareWindowStartup_Offscreen", 1.5);
    PrintMemoryRatio("BM_TarnpostStartup_Offscreen", "BM_BareWindowStartup_Offscreen", 1.5);
    if (x11.display.isEmpty()) {
        std::printf("no X11 display and no Xvfb: the start-up on a desktop was not measured\n");
        return 1;
    }
    std::printf("on an X11 display (judged):\n");
    const bool quick = reporter.PrintRatio("BM_TarnpostStartup_X11", "BM_BareWindowStartup_X11", 1.10);
    const bool small = PrintMemoryRatio("BM_TarnpostStartup_X11", "BM_BareWindowStartup_X11", 1.20);
    return quick && small ? 0 : 1;
}
