#pragma once
// Fixed values of the Tarnpost service, shared by the client and the local stand-in service.
// Plain C++ so the stand-in needs nothing else to include it.

#include <array>
#include <string_view>

namespace ServiceConstants {

inline constexpr std::string_view ApiHost = "api.tarnpost.example";
inline constexpr std::string_view WebHost = "www.tarnpost.example";
inline constexpr std::string_view SupportMail = "support@tarnpost.example";

// Carried as the first element of every request's query.
inline constexpr std::string_view ClientToken = "tpc-7k2m9x4q";
// Head of every reply record.
inline constexpr std::string_view ReplyMarker = "tps-3w8r5n1v";

// The service's mail domains, in their fixed order; entry 0 is the main domain.
inline constexpr std::array<std::string_view, 6> MailDomains = {
    "tarnpost.example", "tarnmail.example",    "spamfrei.example",
    "decknamen.example", "wegwerfpost.example", "postschutz.example",
};

// When set (for example "http://127.0.0.1:8080" or "https://127.0.0.1:8443"), this replaces both the API host
// and the web host, scheme and port included, so the client talks to a local stand-in service. Without it
// both hosts are reached over HTTPS.
inline constexpr const char* ServiceOverrideEnv = "TARNPOST_SERVICE";

} // namespace ServiceConstants
