#pragma once
// The stand-in's outgoing mail: messages are appended to one mbox file instead of being sent.

#include <cstdint>
#include <mutex>
#include <string>

struct Mail
{
    std::string to;
    std::string subject; // UTF-8; encoded for the header when it is not plain ASCII
    std::string body;    // UTF-8, lines separated by LF
};

class Outbox
{
public:
    explicit Outbox(std::string path) : m_path(std::move(path)) {}

    // Appends one message (separator line, headers, body) and syncs the file. Throws std::runtime_error when
    // the file cannot be written. sentAt is seconds since the epoch.
    void Append(const Mail& mail, std::int64_t sentAt);

    // The mbox text of one message, as append writes it.
    static std::string Format(const Mail& mail, std::int64_t sentAt);

private:
    std::string m_path;
    std::mutex m_mutex;
};
