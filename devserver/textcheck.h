#pragma once
// Text helpers of the stand-in: splitting and decoding the raw query, address checks, HTML escaping.

#include <string>
#include <string_view>
#include <vector>

// Splits at every '&'. Empty pieces are kept; a value that is missing and one that is empty mean the same.
std::vector<std::string_view> SplitQuery(std::string_view rawQuery);

// Decodes "%XX" (hex digits in either case); everything else, "+" included, stays as it is. A '%' that is
// not followed by two hex digits stays literal.
std::string PercentDecode(std::string_view text);

std::string AsciiLower(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The usual shape of a mailbox address: dot-atom local part (at most 64 bytes), "@", a domain of at least
// two labels made of letters, digits and inner hyphens, ending in a letter-only label. ASCII only.
bool IsMailAddressSyntaxOk(std::string_view address);

// Local part of a new forwarding address: 1..64 characters of a-z, 0-9, '.', '-', '_' (letter case ignored).
bool IsForwardingLocalPartOk(std::string_view localPart);

// Index of the domain among the service's mail domains (letter case ignored), or -1.
int MailDomainIndex(std::string_view domain);

// The part after the last '@' (the whole text when there is none).
std::string_view DomainOf(std::string_view address);

std::string HtmlEscape(std::string_view text);
