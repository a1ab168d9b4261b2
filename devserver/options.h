#pragma once
// Command line of tarnpost-devserver.

#include "devserver/service.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AdminAction
{
    enum Kind
    {
        SeedDemo,
        SetPassword,
        Fill
    };
    Kind kind;
    std::string address;
    std::string argument; // the password ("-": read a line from standard input) or the count
};

struct Options
{
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string dataDir;
    std::optional<std::string> newsFile;
    ServiceSettings settings;
    std::int64_t clockOffset = 0;
    int threads = 256;
    // Both set: serve HTTPS with this certificate (chain) and private key, PEM files.
    std::string tlsCertFile;
    std::string tlsKeyFile;
    // Set: a misbehaving front takes the connections (see faultfront.h).
    std::optional<std::string> faults;
    std::vector<AdminAction> adminActions;
    bool help = false;
};

// Nothing, with error set, when the command line is not usable. The clock offset falls back to the
// environment variable ClockOffsetEnv.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

const char* UsageText();

inline constexpr const char* ClockOffsetEnv = "TARNPOST_DEVSERVER_CLOCK_OFFSET";
