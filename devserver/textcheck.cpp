/*
 * Text helpers for the request path and the web pages: splitting a raw query at '&',
 * percent-decoding values, ASCII-only lower-casing and comparison, syntax checks for mail
 * addresses and forwarding local parts, lookup of a domain in the service's domain table, and HTML
 * escaping. The address check splits at the last '@', accepts the local part as a dot-atom of at
 * most 64 characters, and accepts the domain as dot-separated labels.
 */
#include "devserver/textcheck.h"

#include "service/serviceconstants.h"

namespace {

// Returns -1 for anything that is not a hex digit; PercentDecode uses this to keep bad escapes as
// they are.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAtomChar(char c)
{
    if (IsAsciiAlpha(c) || IsAsciiDigit(c))
        return true;
    constexpr std::string_view specials = "!#$%&'*+/=?^_`{|}~-";
    return specials.find(c) != std::string_view::npos;
}

// Dots may separate atoms but may not lead, trail or repeat: "a.b" passes, while ".a", "a." and
// "a..b" fail.
bool IsDotAtom(std::string_view text)
{
    if (text.empty() || text.front() == '.' || text.back() == '.')
        return false;
    char previous = 0;
    for (char c : text) {
        if (c == '.' ? previous == '.' : !IsAtomChar(c))
            return false;
        previous = c;
    }
    return true;
}

bool IsDomainLabel(std::string_view label)
{
    // A label has 1 to 63 characters of letters, digits and hyphens, and does not start or end
    // with a hyphen.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    for (char c : label) {
        if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '-')
            return false;
    }
    return true;
}

bool IsDomainSyntaxOk(std::string_view domain)
{
    if (domain.empty() || domain.size() > 253)
        return false;
    std::size_t labels = 0;
    std::string_view last;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = domain.find('.', start);
        // When no dot is left, substr with npos takes the rest of the text as the last label.
        const std::string_view label = domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!IsDomainLabel(label))
            return false;
        ++labels;
        last = label;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    // At least two labels are required, and the last one must be all letters, at least two of
    // them: "mail.de" passes, "localhost" and "host.c1" fail.
    if (labels < 2 || last.size() < 2)
        return false;
    for (char c : last) {
        if (!IsAsciiAlpha(c))
            return false;
    }
    return true;
}

} // namespace

// Every '&' starts a new piece, so "" gives one empty piece, "a&&b" gives three, and a trailing
// '&' adds an empty last piece.
std::vector<std::string_view> SplitQuery(std::string_view rawQuery)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t amp = rawQuery.find('&', start);
        if (amp == std::string_view::npos) {
            pieces.push_back(rawQuery.substr(start));
            return pieces;
        }
        pieces.push_back(rawQuery.substr(start, amp - start));
        start = amp + 1;
    }
}

std::string PercentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' needs two following characters. "%4" at the end, or "%zz", is copied literally,
        // and '+' is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Lengths are compared first, so strings of different lengths are rejected before any copies
    // are made.
    return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

bool IsMailAddressSyntaxOk(std::string_view address)
{
    // Splits at the last '@'. An earlier '@' then lands in the local part, which the dot-atom
    // check rejects.
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return false;
    const std::string_view local = address.substr(0, at);
    if (local.size() > 64 || !IsDotAtom(local))
        return false;
    return IsDomainSyntaxOk(address.substr(at + 1));
}

bool IsForwardingLocalPartOk(std::string_view localPart)
{
    if (localPart.empty() || localPart.size() > 64)
        return false;
    for (char c : localPart) {
        // Narrower than the dot-atom check: only letters, digits, '.', '-' and '_' are allowed,
        // and dots may lead or repeat.
        if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '.' && c != '-' && c != '_')
            return false;
    }
    return true;
}

int MailDomainIndex(std::string_view domain)
{
    for (std::size_t i = 0; i < ServiceConstants::MailDomains.size(); ++i) {
        if (EqualsIgnoringCase(domain, ServiceConstants::MailDomains[i]))
            return static_cast<int>(i);
    }
    // -1 when the domain is not one of the service's own; otherwise the table index, matched
    // without regard to case.
    return -1;
}

std::string_view DomainOf(std::string_view address)
{
    const std::size_t at = address.rfind('@');
    // Without an '@' the whole text counts as the domain.
    return at == std::string_view::npos ? address : address.substr(at + 1);
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Escapes the five characters that are special in HTML text and in quoted attributes;
        // everything else is copied unchanged.
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}
