/*
 * Runs a plain-socket front that accepts connections on its own thread and gives each one a
 * detached thread. Serve reads the request head, picks a fault and writes a reply shaped by it.
 * NextFault chooses under m_mutex: first from the queue filled by /fault-next, then from the
 * random share or the cycle set by Configure, with pass as the default. Most faults first fetch
 * the real reply from the inner server with httplib and then spoil it; the others answer without
 * it. Stop ends accepting and waits on m_serving, which each connection thread counts down.
 */
#include "devserver/faultfront.h"

#include "devserver/requestlog.h"

#include <httplib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The head is served once it reaches this size even without a blank line; HeadWaitMs bounds the
// time allowed for it to arrive.
constexpr std::size_t MaxHead = 64 * 1024;
constexpr int HeadWaitMs = 5000;
// The longest a held or trickled connection is kept: every connection ends, whatever the client does.
constexpr auto MaxHold = std::chrono::seconds(60);
// The number of bytes huge sends: 320 blocks of 64 KiB.
constexpr std::size_t HugeSize = 20 * 1024 * 1024;

// Order matters: NextFault's random pick skips index 0, so pass is never chosen as a random fault.
const std::vector<std::string> Names = {"pass",    "delay",   "reset",   "cut",     "longlength",
                                        "close",   "http500", "http502", "http503", "garbage",
                                        "huge",    "trickle", "tls",     "empty"};

bool Known(const std::string& name)
{
    return std::find(Names.begin(), Names.end(), name) != Names.end();
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Empty pieces are kept: "a,,b" gives a, an empty piece and b, and "" gives one empty
        // piece, which Known rejects. Trace of "a,b": the comma at 1 yields "a"; the next find
        // returns npos, clipped to 3, which yields "b"; start becomes 4 and the loop ends.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

// Writes everything; false when the client has gone.
bool SendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
        // which would kill the process; a result of zero or less ends the write.
        const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Whether the client closed its side within the time (or sent anything, which a GET client does not). Looks
// in short slices, so a stop of the front ends the wait soon.
bool ClientClosedWithin(int socket, std::chrono::milliseconds wait, const std::atomic<bool>& stopping)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!stopping && std::chrono::steady_clock::now() < until) {
        pollfd p{socket, POLLIN, 0};
        // Any poll result other than a timeout counts: readable data, end of stream and a poll
        // error all end the wait with true.
        if (::poll(&p, 1, 200) != 0)
            return true;
    }
    // At the deadline this is false, unless a stop arrived in the meantime.
    return stopping;
}

std::string ReadHead(int socket)
{
    std::string head;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(HeadWaitMs);
    char buffer[4096];
    // A TLS record (a client hello) has no head to wait for.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < MaxHead && !head.starts_with('\x16')) {
        // The remaining time is recomputed each round, so the whole head gets at most HeadWaitMs
        // however many reads it takes; a timeout, an error or end of stream returns what has
        // arrived, which may be empty.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{socket, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
            break;
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, std::size_t(n));
    }
    return head;
}

std::string Head(int status, const char* reason, const char* type, std::optional<std::size_t> length)
{
    // Connection: close is always sent because one request is served per connection; when no
    // length is given, closing the connection marks the end of the body.
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type + "\r\n";
    if (length)
        head += "Content-Length: " + std::to_string(*length) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

std::string ErrorPage(int status, const char* reason)
{
    return "<!DOCTYPE html>\n<html><head><title>" + std::to_string(status) + " " + reason +
           "</title></head>\n<body><h1>" + reason + "</h1><p>nginx</p></body></html>\n";
}

void Reset(int socket)
{
    // Linger on with a zero timeout makes the later close send a reset instead of an orderly end.
    const linger hard{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
}

} // namespace

FaultFront::~FaultFront()
{
    Stop();
}

const std::vector<std::string>& FaultFront::FaultNames()
{
    return Names;
}

bool FaultFront::Configure(const std::string& faults, std::string& error)
{
    if (faults.starts_with("random:")) {
        // 7 is the length of "random:". Example: "random:30:42" gives rest "30:42", percent "30"
        // and seed 42; without a seed part, random_device seeds the generator.
        const std::string rest = faults.substr(7);
        const std::size_t colon = rest.find(':');
        const std::string percent = rest.substr(0, colon);
        unsigned seed = std::random_device()();
        int value = -1;
        const auto parsed = std::from_chars(percent.data(), percent.data() + percent.size(), value);
        const bool seedOk = colon == std::string::npos ||
                            std::from_chars(rest.data() + colon + 1, rest.data() + rest.size(), seed).ec == std::errc();
        // The percentage must be the whole text before the colon, so "30x" or an empty text fails.
        if (parsed.ec != std::errc() || parsed.ptr != percent.data() + percent.size() || value < 0 || value > 100 ||
            !seedOk) {
            error = "--faults random:PERCENT[:SEED] expects a percentage from 0 to 100";
            return false;
        }
        m_randomPercent = value;
        m_random.seed(seed);
        return true;
    }
    // Names are appended to any earlier cycle; an unknown name fails the call, but the names
    // before it stay added.
    for (const std::string& name : SplitList(faults)) {
        if (!Known(name)) {
            error = "--faults: unknown fault \"" + name + "\"";
            return false;
        }
        m_cycle.push_back(name);
    }
    return true;
}

int FaultFront::Bind(const std::string& host, int port)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return -1;
    const int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    // inet_pton accepts only a numeric IPv4 address, so a name such as localhost fails here.
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, SOMAXCONN) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return -1;
    }
    socklen_t size = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    // With port 0 the system picks the port, and getsockname reads back the one actually bound.
    return ntohs(address.sin_port);
}

void FaultFront::Start(int innerPort)
{
    // Set before the thread starts, so every Serve sees it without locking.
    m_innerPort = innerPort;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

void FaultFront::Stop()
{
    if (!m_acceptThread.joinable())
        return;
    m_stopping = true;
    // Joining the accept thread first means no new connection can raise m_serving once the wait
    // below has begun.
    m_acceptThread.join();
    ::close(m_listen);
    std::unique_lock lock(m_idleMutex);
    // Returns after 5 seconds even if some connections are still being served.
    m_idle.wait_for(lock, std::chrono::seconds(5), [this] { return m_serving == 0; });
}

std::string FaultFront::NextFault()
{
    std::lock_guard lock(m_mutex);
    // Faults queued by /fault-next come first, one per request, ahead of both the random and the
    // cycle mode.
    if (!m_queued.empty()) {
        std::string fault = m_queued.front();
        m_queued.pop_front();
        return fault;
    }
    if (m_randomPercent >= 0) {
        // Example with 30: m_random() % 100 lies in 0..99, so 70 of the 100 values give pass and
        // 30 pick one of the 13 other names.
        if (int(m_random() % 100) >= m_randomPercent)
            return "pass";
        return Names[1 + m_random() % (Names.size() - 1)];
    }
    if (m_cycle.empty())
        return "pass";
    // m_next counts the requests taken from the cycle; a cycle of cut,pass gives cut, pass, cut
    // and so on.
    return m_cycle[m_next++ % m_cycle.size()];
}

void FaultFront::AcceptLoop()
{
    while (!m_stopping) {
        pollfd p{m_listen, POLLIN, 0};
        // The 200 ms poll limits how long a stop waits before the loop sees m_stopping.
        if (::poll(&p, 1, 200) <= 0)
            continue;
        const int socket = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Counted before the thread starts, so Stop cannot see zero while this connection is still
        // about to be served.
        ++m_serving;
        std::thread([this, socket] {
            Serve(socket);
            ::close(socket);
            // Decrementing under m_idleMutex keeps the notify from falling between Stop's
            // predicate check and its wait.
            std::lock_guard lock(m_idleMutex);
            --m_serving;
            m_idle.notify_all();
        }).detach();
    }
}

void FaultFront::Serve(int socket)
{
    const std::string head = ReadHead(socket);
    // Checked before parsing, since a client hello has no request line. NextFault is still called
    // so the queue or cycle advances as for any request, and the log shows which fault it would
    // have got.
    if (head.starts_with('\x16')) {
        // A client speaking TLS to this plain front: a handshake failure is all it can get.
        LogLine("fault tls (asked for " + NextFault() + ")");
        SendAll(socket, std::string_view("\x15\x03\x03\x00\x02\x02\x28", 7));
        return;
    }
    // In "GET /x HTTP/1.1" the target is the text between the first two spaces; without both
    // spaces the connection is closed with no reply.
    const std::size_t space = head.find(' ');
    const std::size_t end = head.find(' ', space + 1);
    if (space == std::string::npos || end == std::string::npos)
        return;
    const std::string target = head.substr(space + 1, end - space - 1);

    // The control targets are matched before NextFault, so they use up no fault.
    if (target == "/fault-clear") {
        {
            std::lock_guard lock(m_mutex);
            m_queued.clear();
        }
        SendAll(socket, Head(200, "OK", "text/plain", 3) + "ok\n");
        return;
    }
    if (target.starts_with("/fault-next?")) {
        // 12 is the length of "/fault-next?"; "/fault-next?cut,pass" queues cut and then pass.
        std::vector<std::string> faults = SplitList(target.substr(12));
        // All or nothing: one unknown name means nothing is queued and the reply is 400.
        const bool known = std::all_of(faults.begin(), faults.end(), Known);
        if (known) {
            std::lock_guard lock(m_mutex);
            m_queued.insert(m_queued.end(), faults.begin(), faults.end());
        }
        const std::string body = known ? "ok\n" : "unknown fault\n";
        SendAll(socket, Head(known ? 200 : 400, known ? "OK" : "Bad Request", "text/plain", body.size()) + body);
        return;
    }

    const std::string fault = NextFault();
    LogLine("fault " + fault);
    if (fault == "tls") {
        SendAll(socket, std::string_view("\x15\x03\x03\x00\x02\x02\x28", 7));
        return;
    }
    if (fault == "delay") {
        // Nothing is sent either way; the connection is closed when Serve returns.
        ClientClosedWithin(socket, MaxHold, m_stopping);
        return;
    }
    if (fault == "http500" || fault == "http502" || fault == "http503") {
        const int status = fault == "http500" ? 500 : fault == "http502" ? 502 : 503;
        const char* reason = status == 500 ? "Internal Server Error" : status == 502 ? "Bad Gateway" : "Service Unavailable";
        const std::string page = ErrorPage(status, reason);
        SendAll(socket, Head(status, reason, "text/html", page.size()) + page);
        return;
    }
    constexpr const char* Text = "text/plain; charset=utf-8";
    if (fault == "garbage") {
        using namespace std::string_literals;
        const std::string body = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR garbage, not a reply\n"s;
        SendAll(socket, Head(200, "OK", "application/octet-stream", body.size()) + body);
        return;
    }
    if (fault == "empty") {
        SendAll(socket, Head(200, "OK", Text, 0));
        return;
    }
    if (fault == "huge") {
        if (!SendAll(socket, Head(200, "OK", Text, std::nullopt)))
            return;
        const std::string block(64 * 1024, 'x');
        // Ends early when the front is stopping or the client stops taking data.
        for (std::size_t sent = 0; sent < HugeSize && !m_stopping; sent += block.size()) {
            if (!SendAll(socket, block))
                return;
        }
        return;
    }

    // The rest spoil the real reply.
    httplib::Client inner("127.0.0.1", m_innerPort);
    // The inner request is always a GET of the same target, whatever method the client used. With
    // no result, from a connection failure or the 10-second read timeout, the client gets a closed
    // connection and no reply.
    inner.set_read_timeout(10);
    const httplib::Result result = inner.Get(target);
    if (!result)
        return;
    const std::string& body = result->body;
    const std::string type =
        result->has_header("Content-Type") ? result->get_header_value("Content-Type") : std::string(Text);
    // A status other than 200 keeps its number but carries the reason word Status.
    const char* reason = result->status == 200 ? "OK" : "Status";
    if (fault == "pass") {
        SendAll(socket, Head(result->status, reason, type.c_str(), body.size()) + body);
    } else if (fault == "close") {
        // With no Content-Length, the client can only take the close as the end of the body.
        SendAll(socket, Head(result->status, reason, type.c_str(), std::nullopt) + body);
    } else if (fault == "longlength") {
        // The declared length is 100 bytes too long, so the client waits for bytes that only the
        // close ends.
        SendAll(socket, Head(result->status, reason, type.c_str(), body.size() + 100) + body);
    } else if (fault == "cut" || fault == "reset") {
        // Example: a 101-byte body is announced as 101 bytes but only 50 are sent; for cut,
        // returning then closes the connection normally.
        SendAll(socket, Head(result->status, reason, type.c_str(), body.size()) + body.substr(0, body.size() / 2));
        if (fault == "reset") {
            // Give the client time to read the piece first, so the reset comes in the middle of the reply: a
            // reset throws away what the client's system has received and the client not yet read, and a
            // client that has read nothing of the reply may send the request again on a new connection, as
            // Qt does, which would hide the fault. A busy machine can take far longer than a frame for that.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // The reset goes out when the connection thread closes the socket after Serve returns.
            Reset(socket);
        }
    } else if (fault == "trickle") {
        // The head at once, so the client sees a reply begin, then the body one byte a second.
        if (!SendAll(socket, Head(result->status, reason, type.c_str(), body.size())))
            return;
        // The body ends after MaxHold, so at about one byte a second, only the first 60 or so
        // bytes of a longer body are sent.
        const auto until = std::chrono::steady_clock::now() + MaxHold;
        for (char byte : body) {
            // ClientClosedWithin doubles as the one-second pause: it returns false after a quiet
            // second, and true when the client closes or the front stops, which ends the trickle.
            if (m_stopping || std::chrono::steady_clock::now() > until || !SendAll(socket, std::string_view(&byte, 1)) ||
                ClientClosedWithin(socket, std::chrono::seconds(1), m_stopping))
                return;
        }
    }
}
