/*
 * Turns the command line into Options by matching each argument in turn and taking its values from
 * the arguments that follow. Checks that involve several options run after the loop. Numbers go
 * through from_chars and must fill the whole text. The listen address is split at its last colon,
 * so bracketed IPv6 hosts work. The clock offset is read from the environment only when no
 * --clock-offset was given, and on any problem the error text is set and nothing is returned.
 */
#include "devserver/options.h"
#include "devserver/version.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {

template <typename Number> bool ParseNumber(std::string_view text, Number& value)
{
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Empty text, an overflow, a non-number or trailing characters all fail. For example, "80x"
    // fails because ptr stops before the end.
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool ParseListen(std::string_view text, Options& options)
{
    // The split is at the last colon, so "[::1]:8080" becomes "[::1]" and "8080".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    std::string_view host = text.substr(0, colon);
    // Brackets around the host are removed. "::1:8080" without brackets also parses, as host "::1"
    // and port 8080.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    int port = -1;
    // Port 0 passes this check and means any free port when binding.
    if (host.empty() || !ParseNumber(text.substr(colon + 1), port) || port < 0 || port > 65535)
        return false;
    options.host = std::string(host);
    options.port = port;
    return true;
}

} // namespace

const char* UsageText()
{
    return "Usage: tarnpost-devserver --data DIR [options]\n"
           "\n"
           "The local stand-in of the Tarnpost service.\n"
           "\n"
           "  --data DIR              database (tarnpost.sqlite) and outbox (outbox.mbox); created when missing\n"
           "  --listen HOST:PORT      address to listen on (default 127.0.0.1:8080; port 0 picks a free port)\n"
           "  --version-line TEXT     newest program version in the status reply (default " TARNPOST_VERSION_TEXT ")\n"
           "  --news FILE             news text of the status reply (UTF-8)\n"
           "  --no-mailer DOMAIN      treat DOMAIN and its subdomains as having no mail server (repeatable);\n"
           "                          domains under .invalid never have one\n"
           "  --clock-offset SECONDS  shift the stand-in's clock (or TARNPOST_DEVSERVER_CLOCK_OFFSET)\n"
           "  --threads N             worker threads, one per open connection (default 256)\n"
           "  --tls-cert FILE         serve HTTPS with this certificate (PEM; with --tls-key)\n"
           "  --tls-key FILE          private key of the certificate (PEM)\n"
           "  --faults LIST           misbehave on purpose (plain HTTP only): NAME[,NAME...] taken in turn, one\n"
           "                          per request, or random:PERCENT[:SEED]; NAME is one of pass delay reset\n"
           "                          cut longlength close http500 http502 http503 garbage huge trickle tls\n"
           "                          empty. GET /fault-next?NAME[,NAME...] queues faults for the next requests\n"
           "                          (GET /fault-clear drops them)\n"
           "\n"
           "Administration (run on the data folder and exit, in the order given):\n"
           "  --seed-demo                      create the demo account demo@beispiel.example if missing\n"
           "  --set-password ADDRESS PASSWORD  set an account's password (\"-\": read it from standard input);\n"
           "                                   creates a trial account when there is none\n"
           "  --fill ADDRESS COUNT             add COUNT generated addresses to an existing account\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error)
{
    Options options;
    bool offsetGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Checks that count values follow the current argument. It only sets error; the caller
        // does the return.
        const auto next = [&](int count) {
            if (i + count >= argc) {
                error = std::string(arg) + " needs " + std::to_string(count) + " value(s)";
                return false;
            }
            return true;
        };
        // --help does not end the loop, so later arguments are still checked.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--data") {
            if (!next(1))
                return std::nullopt;
            options.dataDir = argv[++i];
        } else if (arg == "--listen") {
            if (!next(1))
                return std::nullopt;
            if (!ParseListen(argv[++i], options)) {
                error = "--listen expects HOST:PORT";
                return std::nullopt;
            }
        } else if (arg == "--version-line") {
            if (!next(1))
                return std::nullopt;
            options.settings.versionLine = argv[++i];
            // A version line that contains ':', CR or LF is refused.
            if (options.settings.versionLine.find_first_of(":\r\n") != std::string::npos) {
                error = "--version-line must not contain ':' or line breaks";
                return std::nullopt;
            }
        } else if (arg == "--news") {
            if (!next(1))
                return std::nullopt;
            options.newsFile = argv[++i];
        } else if (arg == "--no-mailer") {
            if (!next(1))
                return std::nullopt;
            // The option can be repeated, and each occurrence adds one domain.
            options.settings.noMailerDomains.emplace_back(argv[++i]);
        } else if (arg == "--clock-offset") {
            // The value is read only when it exists, because || stops at a failed count check
            // before ++i runs.
            if (!next(1) || !ParseNumber(std::string_view(argv[++i]), options.clockOffset)) {
                error = "--clock-offset expects a number of seconds";
                return std::nullopt;
            }
            offsetGiven = true;
        } else if (arg == "--threads") {
            // from_chars stores the number first, and the range check then rejects 0, negatives
            // and anything above 1024.
            if (!next(1) || !ParseNumber(std::string_view(argv[++i]), options.threads) || options.threads < 1 ||
                options.threads > 1024) {
                error = "--threads expects a number from 1 to 1024";
                return std::nullopt;
            }
        } else if (arg == "--tls-cert" || arg == "--tls-key") {
            if (!next(1))
                return std::nullopt;
            (arg == "--tls-cert" ? options.tlsCertFile : options.tlsKeyFile) = argv[++i];
        } else if (arg == "--faults") {
            if (!next(1))
                return std::nullopt;
            // The list is only stored here; it is checked when the fault front is configured.
            options.faults = argv[++i];
        } else if (arg == "--seed-demo") {
            options.adminActions.push_back({AdminAction::SeedDemo, {}, {}});
        } else if (arg == "--set-password" || arg == "--fill") {
            if (!next(2))
                return std::nullopt;
            const auto kind = arg == "--fill" ? AdminAction::Fill : AdminAction::SetPassword;
            // Both values are taken as text. The count of --fill and the "-" of --set-password are
            // interpreted by the admin actions.
            options.adminActions.push_back({kind, argv[i + 1], argv[i + 2]});
            // Skips the two values consumed above.
            i += 2;
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    if (!offsetGiven) {
        // The environment is read only when --clock-offset was not given, and an empty variable
        // counts as unset.
        if (const char* env = std::getenv(ClockOffsetEnv); env && *env) {
            if (!ParseNumber(std::string_view(env), options.clockOffset)) {
                error = std::string(ClockOffsetEnv) + " must be a number of seconds";
                return std::nullopt;
            }
        }
    }
    // Giving exactly one of the two TLS paths is an error.
    if (options.tlsCertFile.empty() != options.tlsKeyFile.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    if (options.faults && !options.tlsCertFile.empty()) {
        error = "--faults works with plain HTTP only";
        return std::nullopt;
    }
    // --data may be left out only with --help, which exits before the directory is used.
    if (options.dataDir.empty() && !options.help) {
        error = "--data DIR is required";
        return std::nullopt;
    }
    return options;
}
