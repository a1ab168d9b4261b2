#include "devserver/requestlog.h"

#include "service/serviceconstants.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

struct PasswordCommand
{
    std::string_view word;
    // How many values the command carries when the main address is filled in. The password is always the
    // second value; with fewer values the main address may have been left out, moving the password to the
    // first place, so then every value is masked.
    std::size_t fullCount;
};

constexpr std::array<PasswordCommand, 6> PasswordCommands = {{
    {"auth", 2},
    {"list", 3},
    {"add", 5},
    {"date", 5},
    {"del", 5},
    {"hearen", 4},
}};

constexpr std::size_t MaxLoggedPiece = 120;

// Keeps the log one line per request and readable: control characters and bytes above ASCII become '?'.
std::string Printable(std::string_view text)
{
    std::string out;
    for (char c : text.substr(0, MaxLoggedPiece)) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(u < 0x20 || u >= 0x7f ? '?' : c);
    }
    if (text.size() > MaxLoggedPiece)
        out += "...";
    return out;
}

} // namespace

void LogLine(const std::string& text)
{
    static std::mutex mutex;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s %s\n", stamp, text.c_str());
    std::fflush(stderr);
}

std::string MaskedQuery(const std::vector<std::string_view>& pieces)
{
    // Values start at index 2 (after the token and the command word).
    const bool tokenOk = !pieces.empty() && pieces[0] == ServiceConstants::ClientToken;
    const std::string_view command = pieces.size() > 1 ? pieces[1] : std::string_view();
    const std::size_t valueCount = pieces.size() > 2 ? pieces.size() - 2 : 0;

    bool maskAll = true;
    bool maskSecond = false;
    if (tokenOk && command == "reqpw") {
        maskAll = false;
    } else if (tokenOk) {
        for (const PasswordCommand& known : PasswordCommands) {
            if (known.word == command) {
                maskAll = valueCount < known.fullCount;
                maskSecond = true;
            }
        }
    }

    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += '&';
        const bool isValue = i >= 2;
        if (isValue && (maskAll || (maskSecond && i == 3)))
            out += "***";
        else
            out += Printable(pieces[i]);
    }
    return out;
}
