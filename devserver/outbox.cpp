/*
 * Turns a Mail into an mbox entry and appends it to the outbox file. Format writes the "From "
 * separator line, the headers and the body, and Append writes that text under a mutex and syncs it
 * to disk. A subject that is not plain ASCII is base64-encoded as an RFC 2047 word, and each
 * message gets a random Message-ID.
 */
#include "devserver/outbox.h"

#include "service/serviceconstants.h"

#include <sodium.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <unistd.h>

namespace {

std::string FormatTime(std::int64_t seconds, const char* pattern)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Local time is used, so %z in the Date header shows this machine's zone.
    localtime_r(&t, &local);
    char text[64];
    const std::size_t size = std::strftime(text, sizeof text, pattern, &local);
    // strftime returns 0 when the text does not fit in 64 bytes, and that gives an empty string.
    return std::string(text, size);
}

// RFC 2047 "B" encoding for a header text that is not plain ASCII.
std::string EncodeHeaderText(const std::string& text)
{
    bool ascii = true;
    for (unsigned char c : text)
        ascii = ascii && c >= 0x20 && c < 0x7f;
    if (ascii)
        return text;
    std::string encoded(sodium_base64_encoded_len(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // sodium_base64_encoded_len counts the terminator; cutting at the first zero byte removes it.
    encoded.resize(encoded.find('\0'));
    return "=?UTF-8?B?" + encoded + "?=";
}

std::string MessageId()
{
    // 12 random bytes give 24 hex digits.
    unsigned char random[12];
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    return "<" + std::string(hex) + "@" + std::string(ServiceConstants::ApiHost) + ">";
}

} // namespace

std::string Outbox::Format(const Mail& mail, std::int64_t sentAt)
{
    const std::string sender(ServiceConstants::SupportMail);
    std::string text;
    text += "From " + sender + " " + FormatTime(sentAt, "%a %b %e %H:%M:%S %Y") + "\n";
    text += "From: Tarnpost <" + sender + ">\n";
    text += "To: <" + mail.to + ">\n";
    text += "Date: " + FormatTime(sentAt, "%a, %d %b %Y %H:%M:%S %z") + "\n";
    text += "Subject: " + EncodeHeaderText(mail.subject) + "\n";
    text += "Message-ID: " + MessageId() + "\n";
    text += "MIME-Version: 1.0\n";
    text += "Content-Type: text/plain; charset=utf-8\n";
    text += "Content-Transfer-Encoding: 8bit\n";
    text += "\n";

    // Body lines that begin with "From " would read as the start of the next message.
    std::size_t start = 0;
    while (start < mail.body.size()) {
        std::size_t end = mail.body.find('\n', start);
        if (end == std::string::npos)
            end = mail.body.size();
        const std::string_view line(mail.body.data() + start, end - start);
        // A body line "From here" is written as ">From here".
        if (line.substr(0, 5) == "From ")
            text += ">";
        text += line;
        text += "\n";
        // When the body ends in LF the loop stops there and adds no extra empty line.
        start = end + 1;
    }
    // This blank line separates the message from the next one.
    text += "\n";
    return text;
}

void Outbox::Append(const Mail& mail, std::int64_t sentAt)
{
    // The text is formatted before locking, so only the file write is serialised.
    const std::string text = Format(mail, sentAt);
    std::lock_guard lock(m_mutex);
    std::FILE* file = std::fopen(m_path.c_str(), "ab");
    if (!file)
        throw std::runtime_error("cannot open the outbox " + m_path);
    // The write counts only when all bytes were written, flushed and synced. The file is closed in
    // every case before any exception is thrown.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
                         fsync(fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw std::runtime_error("cannot write the outbox " + m_path);
}
