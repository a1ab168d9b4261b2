/*
 * Builds the German HTML pages of the web host and keeps the one-time top-up tokens. Upgrade
 * issues a token into the page's form, and TopUp consumes it before asking the service to top the
 * account up. Tokens live in a mutex-guarded map keyed by 32 hex characters and expire after
 * TokenLifetime. CompareVersions compares the service's version line with the caller's version for
 * the update page.
 */
#include "devserver/webpages.h"

#include "devserver/accountrules.h"
#include "devserver/textcheck.h"

#include <sodium.h>

namespace {

// Any tier value outside the four known ones falls through to "Unbekannt".
const char* TierWord(int tier)
{
    switch (tier) {
    case Tier::Trial:
        return "Probe";
    case Tier::Entry:
        return "Einstieg";
    case Tier::Plus:
        return "Plus";
    case Tier::Premium:
        return "Premium";
    default:
        return "Unbekannt";
    }
}

// The title is escaped, but the body is inserted as it stands, so callers must escape request text
// themselves.
std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscape(title) +
           "</title>\n</head>\n<body>\n<h1>" + HtmlEscape(title) + "</h1>\n" + body + "</body>\n</html>\n";
}

std::string AccountSentence(const AccountView& account)
{
    return "<p>Konto: <b>" + HtmlEscape(account.mainAddress) + "</b><br>\n" + TierWord(account.tier) + "-Account mit " +
           std::to_string(account.active) + " aktiven und " + std::to_string(account.free) + " freien Adressen.</p>\n";
}

// The leading decimal digits of a text as a number (0 when there are none); large values saturate.
long long LeadingNumber(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Once the value passes 10^11 it stops growing, so it stays below about 10^12 and cannot
        // overflow.
        value = value > 100000000000LL ? value : value * 10 + (c - '0');
    }
    return value;
}

std::vector<long long> VersionNumbers(const std::string& text)
{
    std::vector<long long> numbers;
    std::size_t start = 0;
    // Using "<=" gives every text at least one number: "" yields {0}, "1.2." yields {1,2,0} and
    // "1.x" yields {1,0}.
    while (start <= text.size()) {
        std::size_t dot = text.find('.', start);
        if (dot == std::string::npos)
            dot = text.size();
        numbers.push_back(LeadingNumber(text.substr(start, dot - start)));
        start = dot + 1;
    }
    return numbers;
}

} // namespace

int CompareVersions(const std::string& a, const std::string& b)
{
    const auto left = VersionNumbers(a);
    const auto right = VersionNumbers(b);
    // Padding with zeros makes "1.2" equal "1.2.0", and numeric comparison ranks "1.10" above
    // "1.9" because 10 > 9.
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const long long l = i < left.size() ? left[i] : 0;
        const long long r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

WebPage WebPages::Home() const
{
    return {200, Page("Tarnpost", "<p>Dies ist der lokale Ersatzdienst für Tarnpost. Mails werden hier nicht "
                                  "zugestellt, sondern in einer Postausgangsdatei gesammelt.</p>\n")};
}

WebPage WebPages::Upgrade(const std::string& mainAddress)
{
    // The main address is looked up as given; a missing account yields 404 with the escaped
    // address.
    const auto account = m_service.AccountViewFor(mainAddress);
    if (!account) {
        return {404, Page("Konto aufladen", "<p>Für die Adresse <b>" + HtmlEscape(mainAddress) +
                                                "</b> gibt es noch kein Tarnpost-Konto.</p>\n")};
    }
    // Every visit issues a new token, so several open pages can each hold a valid button.
    const std::string body = AccountSentence(*account) +
                             "<p>Eine Aufladung macht aus einem Probe-Account einen Einstieg-Account und "
                             "bringt " +
                             std::to_string(Tier::TopUpFreeAddresses) +
                             " weitere freie Adressen.</p>\n<form method=\"post\" action=\"" + TopUpPath +
                             "\">\n<input type=\"hidden\" name=\"token\" value=\"" + IssueToken(account->id) +
                             "\">\n<button type=\"submit\">Jetzt aufladen</button>\n</form>\n";
    return {200, Page("Konto aufladen", body)};
}

WebPage WebPages::TopUp(const std::string& token)
{
    const auto accountId = TakeToken(token);
    // Both an unknown or expired token and a refused top-up end on the same 400 page.
    const auto account = accountId ? m_service.TopUp(*accountId) : std::nullopt;
    if (!account) {
        return {400, Page("Konto aufladen", "<p>Dieser Aufladen-Knopf ist ungültig oder wurde bereits benutzt. "
                                            "Bitte öffnen Sie die Seite zum Aufladen erneut.</p>\n")};
    }
    return {200,
            Page("Konto aufgeladen", "<p>Vielen Dank! Ihr Konto wurde aufgeladen.</p>\n" + AccountSentence(*account))};
}

WebPage WebPages::FindUpdate(const std::vector<std::string>& params) const
{
    std::string app;
    std::string version;
    for (const std::string& param : params) {
        // Prefixes are matched case-sensitively, and a later "ver=" overrides an earlier one.
        if (param.starts_with("app="))
            app = param.substr(4);
        else if (param.starts_with("ver="))
            version = param.substr(4);
    }
    const std::string& newest = m_service.VersionLine();
    std::string body = "<p>Programm: " + HtmlEscape(app.empty() ? "Tarnpost" : app) +
                       "<br>\nIhre Version: " + HtmlEscape(version.empty() ? "unbekannt" : version) + "</p>\n";
    // An empty or missing version reads as {0}, so any newest version with a nonzero number is
    // reported as newer.
    if (CompareVersions(newest, version) > 0)
        body += "<p>Es gibt eine neuere Version: <b>" + HtmlEscape(newest) + "</b>.</p>\n";
    else
        body += "<p>Sie benutzen die aktuellste Version von Tarnpost.</p>\n";
    return {200, Page("Tarnpost-Aktualisierung", body)};
}

std::string WebPages::IssueToken(std::int64_t accountId)
{
    unsigned char random[16];
    // The 16 random bytes become 32 hex characters; the extra byte in hex holds the terminating
    // NUL.
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);

    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    // Expired entries are purged on every issue, so the map only grows with live tokens.
    std::erase_if(m_tokens, [now](const auto& entry) { return now - entry.second.issued > TokenLifetime; });
    // If 1000 live tokens remain, all of them are dropped, which invalidates every pending button.
    if (m_tokens.size() >= TokenLimit)
        m_tokens.clear();
    m_tokens[hex] = PendingTopUp{accountId, now};
    return hex;
}

std::optional<std::int64_t> WebPages::TakeToken(const std::string& token)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_tokens.find(token);
    if (it == m_tokens.end())
        return std::nullopt;
    const PendingTopUp pending = it->second;
    // The token is erased before the expiry check, so an expired token is consumed too and can
    // never succeed later.
    m_tokens.erase(it);
    if (std::chrono::steady_clock::now() - pending.issued > TokenLifetime)
        return std::nullopt;
    return pending.accountId;
}
