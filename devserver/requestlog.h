#pragma once
// One line per request on standard error. Password values never reach it.

#include <string>
#include <string_view>
#include <vector>

void LogLine(const std::string& text);

// The request's query as it may be logged: the raw pieces (still percent-encoded), with every value that
// is or may be a password replaced by "***". pieces are the query split at '&'.
std::string MaskedQuery(const std::vector<std::string_view>& pieces);
