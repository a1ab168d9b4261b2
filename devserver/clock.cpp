/*
 * Computes the offset-shifted current time and date, and converts dates between the two-digit-year
 * "DD.MM.YY" text, the "YYYY-MM-DD" text and std::chrono dates. Today is derived from NowSeconds,
 * so one offset moves both. Both parsers share TwoDigits and reject any text whose calendar date
 * fails ok().
 */
#include "devserver/clock.h"

#include <cstdio>
#include <ctime>

using namespace std::chrono;

std::int64_t Clock::NowSeconds() const
{
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + m_offsetSeconds;
}

year_month_day Clock::Today() const
{
    // Converts the shifted seconds rather than the real time, so an offset of 86400 makes Today
    // one day later; localtime_r fills a local tm, so no shared static state is involved.
    const std::time_t t = static_cast<std::time_t>(NowSeconds());
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0, hence the +1900 and +1.
    return year_month_day{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                          day{static_cast<unsigned>(local.tm_mday)}};
}

namespace {

// Two ASCII digits at text[pos], or -1.
int TwoDigits(std::string_view text, std::size_t pos)
{
    // The caller must guarantee that pos + 1 is in range; both callers check the text length
    // first.
    const char a = text[pos];
    const char b = text[pos + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

} // namespace

std::optional<year_month_day> ParseExpiryDateText(std::string_view text)
{
    if (text.size() != 8 || text[2] != '.' || text[5] != '.')
        return std::nullopt;
    const int d = TwoDigits(text, 0);
    const int m = TwoDigits(text, 3);
    const int y = TwoDigits(text, 6);
    if (d < 0 || m < 0 || y < 0)
        return std::nullopt;
    // Example: "31.12.25" gives 2025-12-31, while "30.02.25" builds 2025-02-30, which ok()
    // rejects.
    const year_month_day date{year{2000 + y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!date.ok())
        return std::nullopt;
    return date;
}

std::string FormatExpiryDateText(year_month_day date)
{
    const auto d = static_cast<unsigned>(date.day());
    const auto m = static_cast<unsigned>(date.month());
    // Only the last two year digits are written, so 2031 becomes "31", and a year outside 2000 to
    // 2099 does not parse back to itself.
    const auto y = static_cast<unsigned>(static_cast<int>(date.year()) % 100);
    const char text[8] = {static_cast<char>('0' + d / 10), static_cast<char>('0' + d % 10), '.',
                          static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), '.',
                          static_cast<char>('0' + y / 10), static_cast<char>('0' + y % 10)};
    return std::string(text, sizeof text);
}

std::string IsoDate(year_month_day date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<year_month_day> ParseIsoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int hi = TwoDigits(text, 0);
    const int lo = TwoDigits(text, 2);
    const int m = TwoDigits(text, 5);
    const int d = TwoDigits(text, 8);
    if (hi < 0 || lo < 0 || m < 0 || d < 0)
        return std::nullopt;
    // Example: "2025-03-07" reads hi 20 and lo 25, so the year is 20 * 100 + 25 = 2025.
    const year_month_day date{year{hi * 100 + lo}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!date.ok())
        return std::nullopt;
    return date;
}

year_month_day AddDays(year_month_day date, int days)
{
    // Going through sys_days lets the count cross month and year ends: 2025-01-30 plus 3 gives
    // 2025-02-02, and negative days go back.
    return year_month_day{sys_days{date} + std::chrono::days{days}};
}
