#include "settings/scramble.h"

#include "platform/codepage.h"
#include "platform/randomsource.h"
#include "platform/textutil.h"

#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr int kQuestionMarkCode = 0x3F;

// Masks of the positions 8m + k for k = 0..7: the seed divided by 2^k, rounded ties to even, low byte.
// Only the seed modulo 65536 matters, so a seed read as a negative 16-bit number gives the same masks.
std::array<int, 8> MasksForSeed(int seed)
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
inline int DrawBelow(RandomSource& random, int range)
{
    const double scaled = random.Next() * range;
    int value = RoundToInt(scaled);
    value -= int(value > scaled); // no branch: the draws are random
    return qBound(0, value, range - 1);
}

// Latin-1 and ASCII are the same in the code page; only the rest needs the table.
int CodeOf(QChar c)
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

void WriteGroup(QChar* out, int value)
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

uchar HexClass(QChar c)
{
    return c.unicode() < 128 ? kHexClass[c.unicode()] : kStop;
}

// Reads four characters the way "&H" followed by them reads as a number: blanks, tabs and line feeds are
// skipped, reading stops at the first other non-hex character. Gives the unsigned 16-bit value, which has
// the same bits as the signed reading.
int ReadGroup(const QChar* group)
{
    const uchar d0 = HexClass(group[0]);
    const uchar d1 = HexClass(group[1]);
    const uchar d2 = HexClass(group[2]);
    const uchar d3 = HexClass(group[3]);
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
const std::array<QChar, 256>& CodePageChars()
{
    static const std::array<QChar, 256> chars = [] {
        std::array<QChar, 256> table{};
        for (int code = 0; code < 256; ++code)
            table[code] = Windows1252ToChar(uchar(code));
        return table;
    }();
    return chars;
}

// Whether every code but 0x80..0x9F stands for the same code point, as in Latin-1: then a decoded code
// outside that range is the character itself.
bool Latin1AgreesWithCodePage()
{
    static const bool agrees = [] {
        const std::array<QChar, 256>& chars = CodePageChars();
        for (int code = 0; code < 256; ++code) {
            if ((code < 0x80 || code > 0x9F) && chars[code].unicode() != code)
                return false;
        }
        return true;
    }();
    return agrees;
}

#if defined(__SSE2__)
// The masks of eight groups in a row starting at a multiple of eight: group g uses masks[(g + 1) % 8].
struct EightMasks
{
    explicit EightMasks(const std::array<int, 8>& masks)
        : lanes(_mm_set_epi16(short(masks[0]), short(masks[7]), short(masks[6]), short(masks[5]), short(masks[4]),
                              short(masks[3]), short(masks[2]), short(masks[1])))
    {
    }
    __m128i lanes;
};

// Decodes eight groups (32 code units) at once. False, with nothing written, when one of them is not four
// hex digits or a code needs the code page's table: those groups take the one-at-a-time way.
bool DecodeEight(const char16_t* in, const EightMasks& masks, char16_t* out)
{
    const __m128i belowZero = _mm_set1_epi16('0' - 1);
    const __m128i aboveNine = _mm_set1_epi16('9' + 1);
    const __m128i belowA = _mm_set1_epi16('a' - 1);
    const __m128i aboveF = _mm_set1_epi16('f' + 1);
    const __m128i caseBit = _mm_set1_epi16(0x20);
    const __m128i lowFour = _mm_set1_epi16(0xF);
    const __m128i one = _mm_set1_epi16(1);
    __m128i valid = _mm_set1_epi16(-1);
    __m128i pairs[4];
    for (int i = 0; i < 4; ++i) {
        // Two groups; anything at or above 0x8000 compares as negative and so is no digit.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * i));
        const __m128i lower = _mm_or_si128(v, caseBit);
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi16(v, belowZero), _mm_cmplt_epi16(v, aboveNine));
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(lower, belowA), _mm_cmplt_epi16(lower, aboveF));
        valid = _mm_and_si128(valid, _mm_or_si128(digit, letter));
        // A digit's value is its low four bits, plus 9 for a letter (the letters have bit 6 set).
        const __m128i letterBit = _mm_and_si128(_mm_srli_epi16(v, 6), one);
        const __m128i value =
            _mm_add_epi16(_mm_and_si128(v, lowFour), _mm_add_epi16(_mm_slli_epi16(letterBit, 3), letterBit));
        // Lanes 1 and 5: the second digit of each group shifted up, joined by the third from the next lane.
        const __m128i middle = _mm_or_si128(_mm_slli_epi16(value, 4), _mm_srli_si128(value, 2));
        // Those two lanes moved to the low halves of the first two 32-bit lanes.
        pairs[i] = _mm_shuffle_epi32(_mm_srli_epi32(middle, 16), _MM_SHUFFLE(2, 0, 2, 0));
    }
    if (_mm_movemask_epi8(valid) != 0xFFFF)
        return false;
    const __m128i codes32a = _mm_unpacklo_epi64(pairs[0], pairs[1]);
    const __m128i codes32b = _mm_unpacklo_epi64(pairs[2], pairs[3]);
    const __m128i codes =
        _mm_and_si128(_mm_xor_si128(_mm_packs_epi32(codes32a, codes32b), masks.lanes), _mm_set1_epi16(0xFF));
    const __m128i own =
        _mm_and_si128(_mm_cmpgt_epi16(codes, _mm_set1_epi16(0x7F)), _mm_cmplt_epi16(codes, _mm_set1_epi16(0xA0)));
    if (_mm_movemask_epi8(own) != 0)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), codes);
    return true;
}
#endif

QString Encode(const QString& text, RandomSource& random)
{
    random.ReseedFromClock();
    const int seed = DrawBelow(random, 65536);
    const std::array<int, 8> masks = MasksForSeed(seed);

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
        int code = CodeOf(c);
        if (code < 0) {
            code = kQuestionMarkCode;
            if (c.isHighSurrogate() && i + 1 < length && src[i + 1].isLowSurrogate())
                ++i;
        }
        ++position;
        const int mixed = (code ^ masks[position & 7]) & 0xFF;
        const int high = DrawBelow(random, 16);
        const int low = DrawBelow(random, 16);
        WriteGroup(dst, (high << 12) | (mixed << 4) | low);
        dst += 4;
    }
    WriteGroup(dst, seed);
    dst += 4;
    out.truncate(dst - begin);
    return out;
}

} // namespace

QString ScrambleText(const QString& text, bool encodeText, RandomSource& random)
{
    return encodeText ? Encode(text, random) : UnscrambleText(text);
}

QString UnscrambleText(const QString& scrambled)
{
    const qsizetype length = scrambled.size();
    if (length <= 4)
        return {};
    const QChar* data = scrambled.constData();
    const std::array<int, 8> masks = MasksForSeed(ReadGroup(data + length - 4));
    const std::array<QChar, 256>& chars = CodePageChars();

    // Groups start at 0, 4, 8, ... while start <= length - 5; the last may overlap the seed group.
    const qsizetype groups = (length - 4 + 3) / 4;
    QString out(groups, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const char16_t* units = reinterpret_cast<const char16_t*>(data);
    const auto decodeGroup = [&](qsizetype g) {
        // The stored form, four ASCII hex digits, is read here without a call; only the middle two carry the
        // character. Anything else is read the slow way, with the same result.
        const char16_t* group = units + 4 * g;
        int bits;
        if ((group[0] | group[1] | group[2] | group[3]) < 128) {
            const uchar d0 = kHexClass[group[0]];
            const uchar d1 = kHexClass[group[1]];
            const uchar d2 = kHexClass[group[2]];
            const uchar d3 = kHexClass[group[3]];
            bits = (d0 | d1 | d2 | d3) < 16 ? (d1 << 4) | d2 : (ReadGroup(data + 4 * g) >> 4) & 0xFF;
        } else {
            bits = (ReadGroup(data + 4 * g) >> 4) & 0xFF;
        }
        dst[g] = chars[(bits ^ masks[(g + 1) & 7]) & 0xFF].unicode();
    };
    qsizetype g = 0;
#if defined(__SSE2__)
    if (Latin1AgreesWithCodePage()) {
        const EightMasks eight(masks);
        // Eight groups at a time while all 32 code units are inside the text.
        for (; g + 8 <= groups && 4 * g + 32 <= length; g += 8) {
            if (!DecodeEight(units + 4 * g, eight, dst + g)) {
                for (qsizetype k = g; k < g + 8; ++k)
                    decodeGroup(k);
            }
        }
    }
#endif
    for (; g < groups; ++g)
        decodeGroup(g);
    return out;
}

QString ScrambledRoundTrip(const QString& text)
{
    const QChar* src = text.constData();
    const qsizetype length = text.size();
    const bool latin1 = Latin1AgreesWithCodePage();
    qsizetype i = 0;
    while (i < length && (src[i].unicode() < 0x80 || (latin1 && src[i].unicode() >= 0xA0 && src[i].unicode() <= 0xFF)))
        ++i;
    if (i == length)
        return text;
    const std::array<QChar, 256>& chars = CodePageChars();
    QString out = text.first(i);
    out.reserve(length);
    for (; i < length; ++i) {
        const QChar c = src[i];
        const int code = CodeOf(c);
        if (code < 0) {
            out += QChar(kQuestionMarkCode);
            // A surrogate pair is one character and so one "?", as in encode().
            if (c.isHighSurrogate() && i + 1 < length && src[i + 1].isLowSurrogate())
                ++i;
        } else {
            out += chars[code];
        }
    }
    return out;
}
