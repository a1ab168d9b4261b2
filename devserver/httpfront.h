#pragma once
// The HTTP side of the stand-in (cpp-httplib): token requests go to the service, other queries to the
// web pages, everything logged with passwords masked. Plain HTTP, or HTTPS with a given certificate.

#include <memory>
#include <string>

class Service;
class WebPages;

namespace httplib {
class Server;
}

class HttpFront
{
public:
    // threads: size of the worker pool; each open connection holds one worker while it is served.
    // With certificate and key files (PEM) it serves HTTPS; check isValid() then.
    HttpFront(Service& service, WebPages& pages, int threads, const std::string& tlsCertFile = {},
              const std::string& tlsKeyFile = {});
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // False when the certificate or key could not be loaded.
    bool IsValid() const;
    bool IsTls() const { return m_tls; }
    // Binds the listening socket; port 0 picks a free port. Returns the port, or -1 on failure.
    int Bind(const std::string& host, int port);
    // Serves until stop(); in-flight requests are finished before it returns.
    bool Run();
    // Stops accepting; safe from another thread, also before run() has started.
    void Stop();

private:
    void SetUpRoutes();

    Service& m_service;
    WebPages& m_pages;
    std::unique_ptr<httplib::Server> m_server;
    int m_listenSocket = -1;
    bool m_tls = false;
};
