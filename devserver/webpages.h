#pragma once
// The German web pages of the web host: the top-up page with its button, the update check and a small
// start page. Every text taken from the request is HTML-escaped before it is shown.

#include "devserver/service.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct WebPage
{
    int status = 200;
    std::string html;
};

class WebPages
{
public:
    explicit WebPages(Service& service) : m_service(service) {}

    WebPage Home() const;
    // "/?upgrade=ADDRESS": the account's state and a button that posts a one-time token to TopUpPath.
    WebPage Upgrade(const std::string& mainAddress);
    // The button's target: tops the account up once per token.
    WebPage TopUp(const std::string& token);
    // "/?find_update&app=..&ver=..&win=..": params are the decoded "name=value" pieces after "find_update".
    WebPage FindUpdate(const std::vector<std::string>& params) const;

    static constexpr const char* TopUpPath = "/aufladen";

private:
    std::string IssueToken(std::int64_t accountId);
    std::optional<std::int64_t> TakeToken(const std::string& token);

    struct PendingTopUp
    {
        std::int64_t accountId;
        std::chrono::steady_clock::time_point issued;
    };
    static constexpr std::chrono::minutes TokenLifetime{30};
    static constexpr std::size_t TokenLimit = 1000;

    Service& m_service;
    std::mutex m_mutex;
    std::map<std::string, PendingTopUp> m_tokens;
};

// Compares two dotted version texts number by number (missing numbers count as 0): <0, 0 or >0.
int CompareVersions(const std::string& a, const std::string& b);
