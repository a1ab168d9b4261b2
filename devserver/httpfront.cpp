/*
 * Connects a cpp-httplib server, plain or TLS, to the service and the web pages, and writes one
 * log line per request. The constructor builds the server, sizes its worker pool, sets timeouts
 * and socket options, and registers the routes. Callers then use Bind, which also raises the
 * listen backlog through the socket recorded during binding, and Run, which blocks until Stop. A
 * GET / with no query serves the home page, and upgrade= and find_update queries go to the web
 * pages. Any other query is read as token, command and values for the service, whose reply text
 * comes back as plain text.
 */
#include "devserver/httpfront.h"

#include "devserver/requestlog.h"
#include "devserver/service.h"
#include "devserver/textcheck.h"
#include "devserver/webpages.h"
#include "service/resultcodes.h"
#include "service/serviceconstants.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <sys/socket.h>

namespace {

constexpr const char* TextType = "text/plain; charset=utf-8";
constexpr const char* HtmlType = "text/html; charset=utf-8";

// The result code of a reply record, for the log.
std::string ReplyCode(const std::string& reply)
{
    // The code starts one character past the reply marker and runs to the next colon or to the
    // end; with a two-character marker "XY", the reply "XY:12:detail" yields "12".
    const std::size_t start = ServiceConstants::ReplyMarker.size() + 1;
    const std::size_t end = reply.find(':', start);
    return reply.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Elapsed(std::chrono::steady_clock::time_point since)
{
    // A double in milliseconds keeps one decimal for short requests, so 1234 microseconds print as
    // "1.2 ms".
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

} // namespace

namespace {

std::unique_ptr<httplib::Server> MakeServer(const std::string& certFile, const std::string& keyFile)
{
    // An empty certificate path means plain HTTP. Otherwise an SSLServer loads the PEM files, and
    // a load failure shows only later, through IsValid.
    if (certFile.empty())
        return std::make_unique<httplib::Server>();
    return std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
}

} // namespace

HttpFront::HttpFront(Service& service, WebPages& pages, int threads, const std::string& tlsCertFile,
                     const std::string& tlsKeyFile)
    : m_service(service), m_pages(pages), m_server(MakeServer(tlsCertFile, tlsKeyFile)), m_tls(!tlsCertFile.empty())
{
    // A thread count of zero or below still yields one worker, so the pool is never empty.
    const std::size_t poolSize = threads > 0 ? static_cast<std::size_t>(threads) : 1;
    // The server calls this factory to build its task queue, so each open connection is served by
    // one of poolSize threads.
    m_server->new_task_queue = [poolSize] { return new httplib::ThreadPool(poolSize); };
    // Idle keep-alive connections give their worker back soon; busy ones may send many requests.
    m_server->set_keep_alive_timeout(2);
    m_server->set_keep_alive_max_count(10000);
    // A read or write that stalls for 5 seconds ends the connection, and request bodies above 64
    // KiB are refused.
    m_server->set_read_timeout(5);
    m_server->set_write_timeout(5);
    m_server->set_payload_max_length(64 * 1024);
    // Headers and body go out in separate writes; with Nagle's algorithm the body would wait for the
    // client's delayed ACK (about 40 ms) on every reply.
    m_server->set_tcp_nodelay(true);
    // Only SO_REUSEADDR (a quick restart on the same port); the library's default would add SO_REUSEPORT,
    // which lets a second server share the port unnoticed. The socket is remembered for the backlog below.
    m_server->set_socket_options([this](int socket) {
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Bind calls listen() a second time on the socket kept here. This callback runs while the
        // socket is being bound, before Bind checks m_listenSocket.
        m_listenSocket = socket;
    });
    SetUpRoutes();
}

HttpFront::~HttpFront() = default;

bool HttpFront::IsValid() const
{
    return m_server->is_valid();
}

int HttpFront::Bind(const std::string& host, int port)
{
    // Port 0 asks the library for any free port and returns the one it chose. An explicit port
    // returns itself on success and -1 on failure, so 0 never comes back as a success.
    const int bound = port == 0 ? m_server->bind_to_any_port(host) : (m_server->bind_to_port(host, port) ? port : -1);
    // The library listens with a backlog of 5: a burst of connections would overflow it and wait for the
    // clients' SYN retries (seconds each). A second listen() on the socket raises the backlog.
    if (bound > 0 && m_listenSocket >= 0)
        ::listen(m_listenSocket, SOMAXCONN);
    return bound;
}

bool HttpFront::Run()
{
    // This call blocks in the accept loop until Stop and returns the library's result.
    return m_server->listen_after_bind();
}

void HttpFront::Stop()
{
    m_server->stop();
}

void HttpFront::SetUpRoutes()
{
    m_server->Get("/", [this](const httplib::Request& request, httplib::Response& response) {
        const auto started = std::chrono::steady_clock::now();
        // The raw target is split instead of the parsed parameters, so the order of the pieces and
        // their encoding stay as sent. The query is everything after the first '?'.
        const std::size_t mark = request.target.find('?');
        const std::string_view rawQuery =
            mark == std::string::npos ? std::string_view() : std::string_view(request.target).substr(mark + 1);
        const std::vector<std::string_view> pieces = SplitQuery(rawQuery);
        const std::string_view first = pieces.front();

        // A bare GET / serves the home page.
        if (rawQuery.empty()) {
            const WebPage page = m_pages.Home();
            response.status = page.status;
            response.set_content(page.html, HtmlType);
            LogLine(request.remote_addr + " GET / -> " + std::to_string(page.status));
            return;
        }
        // For page queries, "upgrade=VALUE" hands over the decoded VALUE and "find_update" hands
        // over every following piece decoded. Their log lines mask only the first piece.
        if (first.starts_with("upgrade=") || first == "find_update") {
            WebPage page;
            if (first == "find_update") {
                std::vector<std::string> params;
                for (std::size_t i = 1; i < pieces.size(); ++i)
                    params.push_back(PercentDecode(pieces[i]));
                page = m_pages.FindUpdate(params);
            } else {
                // 8 is the length of "upgrade=", so substr keeps just the value.
                page = m_pages.Upgrade(PercentDecode(first.substr(8)));
            }
            response.status = page.status;
            response.set_content(page.html, HtmlType);
            LogLine(request.remote_addr + " GET /?" + MaskedQuery({first}) + " -> " + std::to_string(page.status));
            return;
        }

        std::string reply;
        // Anything else is an API call whose first piece must equal the client token. A mismatch
        // gets an access-denied reply without reaching the service.
        if (first != ServiceConstants::ClientToken) {
            reply = Service::Reply(ServiceResult::AccessDenied);
        } else {
            // The second piece is the command and the rest are its values, each percent-decoded.
            // For example, pieces [token, cmd, v1, v2] give the command cmd and the values [v1,
            // v2].
            const std::string command = pieces.size() > 1 ? PercentDecode(pieces[1]) : std::string();
            std::vector<std::string> values;
            for (std::size_t i = 2; i < pieces.size(); ++i)
                values.push_back(PercentDecode(pieces[i]));
            reply = m_service.Handle(command, values);
        }
        // API replies keep status 200 and carry their outcome in the reply text. The log shows
        // that text's result code and the time taken.
        response.set_content(reply, TextType);
        LogLine(request.remote_addr + " GET /?" + MaskedQuery(pieces) + " -> " + ReplyCode(reply) + " (" +
                Elapsed(started) + ")");
    });

    m_server->Post(WebPages::TopUpPath, [this](const httplib::Request& request, httplib::Response& response) {
        // A missing token parameter yields an empty string from get_param_value.
        const WebPage page = m_pages.TopUp(request.get_param_value("token"));
        response.status = page.status;
        response.set_content(page.html, HtmlType);
        LogLine(request.remote_addr + " POST " + WebPages::TopUpPath + " -> " + std::to_string(page.status));
    });

    m_server->set_exception_handler(
        [](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
            // Exceptions not derived from std::exception keep this text.
            std::string what = "unknown error";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            // The reply gets only a generic text; the exception message goes to the log.
            response.status = 500;
            response.set_content("Interner Fehler des Tarnpost-Ersatzdienstes.\n", TextType);
            LogLine(request.remote_addr + " " + request.method + " " + request.path + " -> 500: " + what);
        });

    m_server->set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        // The body is filled only when a handler left it empty, so replies with their own body,
        // such as the 500 above, keep it.
        if (response.body.empty())
            response.set_content("Fehler " + std::to_string(response.status) + "\n", TextType);
        // Status 500 is skipped because the exception handler has already logged it.
        if (response.status != 500) {
            // Requests that the library could not parse arrive with no method.
            const std::string method = request.method.empty() ? std::string("(unreadable request)") : request.method;
            LogLine(request.remote_addr + " " + method + " -> " + std::to_string(response.status));
        }
    });
}
