#pragma once
// The stand-in's notion of "now". A fixed offset can shift it, so tests can look days ahead (expiry,
// reminders) or a minute ahead (the delete guard) without waiting.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Clock
{
public:
    explicit Clock(std::int64_t offsetSeconds = 0) : m_offsetSeconds(offsetSeconds) {}

    // Seconds since the epoch, offset applied.
    std::int64_t NowSeconds() const;
    // Today's date in local time, offset applied.
    std::chrono::year_month_day Today() const;

private:
    std::int64_t m_offsetSeconds;
};

// "DD.MM.YY" with the year meaning 2000 + YY; nothing when the text is not exactly that or not a real day.
std::optional<std::chrono::year_month_day> ParseExpiryDateText(std::string_view text);
std::string FormatExpiryDateText(std::chrono::year_month_day date);

// "YYYY-MM-DD", the form kept in the database (sorts like the dates themselves).
std::string IsoDate(std::chrono::year_month_day date);
std::optional<std::chrono::year_month_day> ParseIsoDate(std::string_view text);

std::chrono::year_month_day AddDays(std::chrono::year_month_day date, int days);
