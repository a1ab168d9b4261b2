#pragma once
// A misbehaving front for trying the client against a service that fails: it takes the connections on the
// public port, fetches the real reply from the stand-in behind it and hands it on spoilt as the fault of the
// request says (or unspoilt). Plain HTTP only; one request per connection.
//
// Faults (names of --faults):
//   pass        the real reply, unchanged
//   delay       no answer at all, until the client gives up (or a minute has passed)
//   reset       headers and half the body, then the connection is reset
//   cut         a Content-Length for the whole body, half of it, then the connection is closed
//   longlength  a Content-Length larger than the body, the whole body, then closed
//   close       no Content-Length: the whole body, ended by closing the connection (a valid reply)
//   http500, http502, http503   that status with an HTML error page
//   garbage     status 200 with bytes that are not a reply record
//   huge        status 200 with 20 MiB of text, ended by closing the connection
//   trickle     the real reply one byte a second
//   tls         a TLS alert (handshake failure) to whatever comes: for a client that speaks HTTPS to it
//   empty       status 200 with an empty body
//
// Which faults come, as --faults gives them: a comma-separated list of names taken in turn, one per request
// and round again; or "random:PERCENT[:SEED]", a random fault (never "pass") for that share of the requests.
// "GET /fault-next?NAME[,NAME...]" queues faults for the next requests, one each, before the list goes on;
// it is answered "ok" and not forwarded. "GET /fault-clear" drops what is queued and not yet used.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

class FaultFront
{
public:
    FaultFront() = default;
    ~FaultFront();
    FaultFront(const FaultFront&) = delete;
    FaultFront& operator=(const FaultFront&) = delete;

    // Takes the --faults text. False with error set when it names an unknown fault or is malformed.
    bool Configure(const std::string& faults, std::string& error);
    // Listens on host:port (port 0: a free one); returns the port or -1.
    int Bind(const std::string& host, int port);
    // Serves in a thread of its own, forwarding to the stand-in on 127.0.0.1:innerPort.
    void Start(int innerPort);
    // Stops accepting and waits (at most a few seconds) for the connections still served.
    void Stop();

    static const std::vector<std::string>& FaultNames();

private:
    void AcceptLoop();
    void Serve(int socket);
    std::string NextFault();

    std::vector<std::string> m_cycle;
    std::size_t m_next = 0;
    int m_randomPercent = -1;
    std::mt19937 m_random;
    std::deque<std::string> m_queued;
    std::mutex m_mutex;

    int m_listen = -1;
    int m_innerPort = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_serving{0};
    std::condition_variable m_idle;
    std::mutex m_idleMutex;
    std::thread m_acceptThread;
};
