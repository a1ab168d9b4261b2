#include "settings/scramble.h"

#include "platform/randomsource.h"
#include "platform/codepage.h"
#include "settings/textutil.h"

#include <array>
#include <cmath>

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr int kQuestionMarkCode = 0x3F;

// Masks of the positions 8m + k for k = 0..7: the seed divided by 2^k, rounded ties to even, low byte.
// Only the seed modulo 65536 matters, so a seed read as a negative 16-bit number gives the same masks.
std::array<int, 8> masksForSeed(int seed)
{
    const int unsignedSeed = seed & 0xFFFF;
    std::array<int, 8> masks{};
    masks[0] = unsignedSeed & 0xFF;
    for (int k = 1; k < 8; ++k)
        masks[k] = RoundToInt(std::ldexp(double(unsignedSeed), -k)) & 0xFF;
    return masks;
}

// The integer part of r * range for a draw 0 <= r < 1, kept inside 0..range-1 even for a faulty source.
// Rounding to nearest and stepping down when that went up gives the floor without a libm call.
inline int drawBelow(RandomSource& random, int range)
{
    const double scaled = random.next() * range;
    int value = RoundToInt(scaled);
    value -= int(value > scaled); // no branch: the draws are random
    return qBound(0, value, range - 1);
}

// Latin-1 and ASCII are the same in the code page; only the rest needs the table.
int codeOf(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 || (u >= 0xA0 && u <= 0xFF) ? int(u) : CharToWindows1252(c);
}

// The two hex digits of every byte, so a group is written with two lookups.
constexpr std::array<std::array<char16_t, 2>, 256> kHexPairs = [] {
    std::array<std::array<char16_t, 2>, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = {kHexDigits[b >> 4], kHexDigits[b & 0xF]};
    return table;
}();

void writeGroup(QChar* out, int value)
{
    const auto& high = kHexPairs[(value >> 8) & 0xFF];
    const auto& low = kHexPairs[value & 0xFF];
    out[0] = QChar(high[0]);
    out[1] = QChar(high[1]);
    out[2] = QChar(low[0]);
    out[3] = QChar(low[1]);
}

// Classes of the ASCII characters for reading groups: 0..15 a hex digit's value, kSkip for the blanks, tabs and
// line feeds that number reading passes over, kStop for everything else.
constexpr uchar kSkip = 0xFE;
constexpr uchar kStop = 0xFF;
constexpr std::array<uchar, 128> kHexClass = [] {
    std::array<uchar, 128> table{};
    for (auto& entry : table)
        entry = kStop;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = uchar(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        table[c] = uchar(c - 'A' + 10);
        table[c + 32] = uchar(c - 'A' + 10);
    }
    table[' '] = table['\t'] = table['\n'] = kSkip;
    return table;
}();

uchar hexClass(QChar c)
{
    return c.unicode() < 128 ? kHexClass[c.unicode()] : kStop;
}

// Reads four characters the way "&H" followed by them reads as a number: blanks, tabs and line feeds are
// skipped, reading stops at the first other non-hex character. Gives the unsigned 16-bit value, which has
// the same bits as the signed reading.
int readGroup(const QChar* group)
{
    const uchar d0 = hexClass(group[0]);
    const uchar d1 = hexClass(group[1]);
    const uchar d2 = hexClass(group[2]);
    const uchar d3 = hexClass(group[3]);
    if ((d0 | d1 | d2 | d3) < 16) // four hex digits, the stored form
        return (d0 << 12) | (d1 << 8) | (d2 << 4) | d3;
    int value = 0;
    for (const uchar d : {d0, d1, d2, d3}) {
        if (d == kSkip)
            continue;
        if (d == kStop)
            break;
        value = (value << 4) | d;
    }
    return value;
}

// The code page as a table local to this module, so the decoding loop needs no call per character.
const std::array<QChar, 256>& codePageChars()
{
    static const std::array<QChar, 256> chars = [] {
        std::array<QChar, 256> table{};
        for (int code = 0; code < 256; ++code)
            table[code] = Windows1252ToChar(uchar(code));
        return table;
    }();
    return chars;
}

QString encode(const QString& text, RandomSource& random)
{
    random.reseedFromClock();
    const int seed = drawBelow(random, 65536);
    const std::array<int, 8> masks = masksForSeed(seed);

    // Sized for one group per code unit plus the seed; a surrogate pair is one character and one group, so
    // the text is cut to the groups written at the end.
    const qsizetype length = text.size();
    const QChar* src = text.constData();
    QString out(4 * (length + 1), Qt::Uninitialized);
    QChar* const begin = out.data();
    QChar* dst = begin;
    qsizetype position = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = src[i];
        int code = codeOf(c);
        if (code < 0) {
            code = kQuestionMarkCode;
            if (c.isHighSurrogate() && i + 1 < length && src[i + 1].isLowSurrogate())
                ++i;
        }
        ++position;
        const int mixed = (code ^ masks[position & 7]) & 0xFF;
        const int high = drawBelow(random, 16);
        const int low = drawBelow(random, 16);
        writeGroup(dst, (high << 12) | (mixed << 4) | low);
        dst += 4;
    }
    writeGroup(dst, seed);
    dst += 4;
    out.truncate(dst - begin);
    return out;
}

} // namespace

QString ScrambleText(const QString& text, bool encodeText, RandomSource& random)
{
    return encodeText ? encode(text, random) : UnscrambleText(text);
}

QString UnscrambleText(const QString& scrambled)
{
    const qsizetype length = scrambled.size();
    if (length <= 4)
        return {};
    const QChar* data = scrambled.constData();
    const std::array<int, 8> masks = masksForSeed(readGroup(data + length - 4));
    const std::array<QChar, 256>& chars = codePageChars();

    // Groups start at 0, 4, 8, ... while start <= length - 5; the last may overlap the seed group.
    const qsizetype groups = (length - 4 + 3) / 4;
    QString out(groups, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype g = 0; g < groups; ++g) {
        const int bits = (readGroup(data + 4 * g) >> 4) & 0xFF;
        dst[g] = chars[(bits ^ masks[(g + 1) & 7]) & 0xFF];
    }
    return out;
}
