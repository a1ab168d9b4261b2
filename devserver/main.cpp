// tarnpost-devserver: the local stand-in of the Tarnpost service.

#include "devserver/admin.h"
#include "devserver/clock.h"
#include "devserver/database.h"
#include "devserver/faultfront.h"
#include "devserver/httpfront.h"
#include "devserver/options.h"
#include "devserver/outbox.h"
#include "devserver/passwords.h"
#include "devserver/requestlog.h"
#include "devserver/service.h"
#include "devserver/webpages.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

// This is the time between Sweeper's background sweeps, which come on top of the one sweep run at
// startup.
constexpr std::chrono::seconds SweepInterval{30};

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes unchanged, and the whole file goes into one string.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Stops the server on SIGTERM or SIGINT. The signals are blocked in every thread and taken here with
// sigtimedwait, so no work happens inside a signal handler.
class SignalWatcher
{
public:
    explicit SignalWatcher(HttpFront& front) : m_front(front)
    {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGTERM);
        sigaddset(&m_signals, SIGINT);
        // Blocks the signals in the calling thread. Threads started afterwards inherit this mask.
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    }
    ~SignalWatcher()
    {
        // The loop checks m_done at least every 200 ms, because that is the sigtimedwait timeout,
        // so this join waits about that long at most.
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void Start()
    {
        m_thread = std::thread([this] {
            bool stopping = false;
            const timespec wait{0, 200 * 1000 * 1000};
            while (!m_done) {
                siginfo_t info;
                // A positive return is the number of the signal taken; a timeout returns -1. Only
                // the first signal is logged.
                if (sigtimedwait(&m_signals, &info, &wait) > 0 && !stopping) {
                    LogLine("signal " + std::to_string(info.si_signo) + ": finishing open requests");
                    stopping = true;
                }
                // Repeated because a stop before the server loop started would be lost.
                if (stopping)
                    m_front.Stop();
            }
        });
    }

private:
    HttpFront& m_front;
    sigset_t m_signals;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Sweeps expired addresses and due reminders now and then, also when no request comes in.
class Sweeper
{
public:
    explicit Sweeper(Service& service) : m_service(service)
    {
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            // wait_for with a predicate returns false when it times out while m_done is unset, so
            // each 30 seconds without a stop runs one sweep. It returns true once m_done is set,
            // which ends the loop.
            while (!m_cv.wait_for(lock, SweepInterval, [this] { return m_done; })) {
                // The mutex is released during the sweep, so the destructor can set m_done without
                // waiting for the sweep to end.
                lock.unlock();
                try {
                    // A failed sweep is logged and the thread goes on to the next interval.
                    m_service.Sweep();
                } catch (const std::exception& e) {
                    LogLine(std::string("sweep failed: ") + e.what());
                }
                lock.lock();
            }
        });
    }
    ~Sweeper()
    {
        {
            std::lock_guard lock(m_mutex);
            // m_done is set under the mutex so the waiting thread cannot miss it between its check
            // and its wait.
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

private:
    Service& m_service;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};

int Serve(const Options& options, Database& db, Passwords& passwords, const Clock& clock)
{
    std::string error;
    // A copy, so filling in the news text leaves the parsed options unchanged.
    ServiceSettings settings = options.settings;
    if (options.newsFile)
        settings.news = ReadFile(*options.newsFile);
    Outbox outbox(options.dataDir + "/outbox.mbox");
    Service service(db, passwords, outbox, clock, settings);
    // One sweep runs before serving, so expired data is handled before the first request arrives.
    service.Sweep();
    WebPages pages(service);
    HttpFront front(service, pages, options.threads, options.tlsCertFile, options.tlsKeyFile);
    // Only an HTTPS front can be invalid here, which is why the message names the certificate and
    // the key.
    if (!front.IsValid()) {
        std::fprintf(stderr, "tarnpost-devserver: cannot use the certificate %s with the key %s\n",
                     options.tlsCertFile.c_str(), options.tlsKeyFile.c_str());
        return 1;
    }
    FaultFront faults;
    // A bad fault list exits with 2, the same code as a bad command line.
    if (options.faults && !faults.Configure(*options.faults, error)) {
        std::fprintf(stderr, "tarnpost-devserver: %s\n", error.c_str());
        return 2;
    }
    // Before any server thread exists, so they all inherit the blocked signals.
    SignalWatcher signals(front);

    // With faults the stand-in itself listens on a loopback port of its own behind the misbehaving front.
    int port = options.faults ? front.Bind("127.0.0.1", 0) : front.Bind(options.host, options.port);
    // The inner server has a free loopback port at this point. The fault front then binds the
    // requested host and port and is started with that inner port.
    if (port > 0 && options.faults) {
        const int inner = port;
        port = faults.Bind(options.host, options.port);
        if (port > 0)
            faults.Start(inner);
    }
    // This check covers a failure of either bind.
    if (port < 0) {
        std::fprintf(stderr, "tarnpost-devserver: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    // A colon in the host marks an IPv6 address, which the printed URL puts in brackets.
    const bool v6 = options.host.find(':') != std::string::npos;
    std::printf("tarnpost-devserver: listening on %s://%s%s%s:%d\n", front.IsTls() ? "https" : "http", v6 ? "[" : "",
                options.host.c_str(), v6 ? "]" : "", port);
    // stdout is flushed so a process reading it sees the port at once.
    std::fflush(stdout);

    signals.Start();
    // Started after binding. On return its destructor stops and joins its thread before the signal
    // watcher's destructor runs.
    Sweeper sweeper(service);
    // Blocks until a signal makes the watcher call Stop.
    front.Run();
    faults.Stop();
    LogLine("stopped");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Files created later, including the database and the outbox, get no group or other
    // permissions.
    umask(077);
    // Writing to a closed connection returns an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    const auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "tarnpost-devserver: %s\n\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    try {
        std::filesystem::create_directories(options->dataDir);
        Clock clock(options->clockOffset);
        Database db(options->dataDir + "/tarnpost.sqlite");
        Passwords passwords;
        // Admin actions run in the given order and the program exits without serving. The first
        // failing action stops the rest.
        if (!options->adminActions.empty()) {
            for (const AdminAction& action : options->adminActions) {
                if (!RunAdminAction(action, db, passwords, clock, error)) {
                    std::fprintf(stderr, "tarnpost-devserver: %s\n", error.c_str());
                    return 1;
                }
            }
            return 0;
        }
        return Serve(*options, db, passwords, clock);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarnpost-devserver: %s\n", e.what());
        return 1;
    }
}
