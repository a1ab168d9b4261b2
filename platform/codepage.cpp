#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Bytes 0x80..0x9F, the only range in which Windows-1252 differs from Latin-1. The table is our own, not
// asked of a converter at run time: scrambled texts must read the same on every installation, whether or
// not its Qt was built with ICU. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the C1 controls of the same number, so every byte has a character and round-trips.
constexpr std::array<char16_t, 32> kHighBytes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80..0x87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88..0x8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90..0x97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98..0x9F
};

using Reverse = std::array<std::pair<char16_t, uchar>, 32>;

// The same 32 characters sorted by character, for the way back.
constexpr Reverse BuildReverse()
{
    Reverse reverse{};
    for (std::size_t i = 0; i < kHighBytes.size(); ++i)
        reverse[i] = {kHighBytes[i], uchar(0x80 + i)};
    std::sort(reverse.begin(), reverse.end());
    return reverse;
}

constexpr Reverse kReverse = BuildReverse();

constexpr char16_t ToUnicode(uchar code)
{
    return code >= 0x80 && code < 0xA0 ? kHighBytes[code - 0x80] : char16_t(code);
}

} // namespace

int CharToWindows1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), std::pair<char16_t, uchar>{u, 0});
    if (it != kReverse.end() && it->first == u)
        return it->second;
    return -1;
}

QChar Windows1252ToChar(uchar code)
{
    return QChar(ToUnicode(code));
}

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(ToUnicode(uchar(bytes[i])));
    return out;
}
