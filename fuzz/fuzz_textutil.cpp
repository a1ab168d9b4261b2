// Fuzz target for number reading, message formatting and the decoding of scrambled texts.
// The first input byte picks the operation and how the remaining bytes become a text.
#include "platform/codepage.h"
#include "platform/randomsource.h"
#include "platform/textutil.h"
#include "settings/scramble.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Even selector: every byte is one character (Latin-1), so digits, "&H" and escapes are easy to reach.
// Odd selector: byte pairs are UTF-16 code units, so surrogates and characters outside the code page occur.
QString TextFrom(const uint8_t* data, size_t size, bool utf16)
{
    if (!utf16)
        return QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return text;
}

// Draws taken from the input, so scrambling is reproducible for a crash input.
class BytesRandom final : public RandomSource
{
public:
    explicit BytesRandom(const QString& text) : m_text(text) {}
    void ReseedFromClock() override {}
    double Next() override
    {
        if (m_text.isEmpty())
            return 0.0;
        const char16_t u = m_text.at(m_pos++ % m_text.size()).unicode();
        return u / 65536.0;
    }

private:
    QString m_text;
    qsizetype m_pos = 0;
};

// The stored format's definition of decoding, reading each group through LeadingNumber.
QString ReferenceUnscramble(const QString& scrambled)
{
    const int seed = RoundToInt(LeadingNumber(QStringLiteral("&H") + scrambled.right(4)));
    QString out;
    for (qsizetype g = 1; g <= scrambled.size() - 4; g += 4) {
        const int group = RoundToInt(LeadingNumber(QStringLiteral("&H") + scrambled.mid(g - 1, 4)));
        const int k = int(out.size() + 1) & 7;
        const int mask = k == 0 ? (seed & 255) : (RoundToInt(seed / double(1 << k)) & 255);
        out.append(Windows1252ToChar(uchar(((group & 4080) / 16) ^ mask)));
    }
    return out;
}

void FuzzLeadingNumber(const QString& text)
{
    const double value = LeadingNumber(text);
    Check(std::isfinite(value), "LeadingNumber is finite");
    (void)RoundToInt(value);
    (void)RoundToInt(value * 1e300);
}

void FuzzFormatText(const QString& input)
{
    // U+0001 separates the template from the arguments.
    const QStringList parts = input.split(QChar(1));
    const QString templ = parts.first();
    const QStringList args = parts.mid(1);
    const QString formatted = FormatText(templ, args);
    if (!templ.contains(u'%') && !templ.contains(u'\\'))
        Check(formatted == templ, "a template without placeholders or escapes is unchanged");
    Check(DecodeEscapes(templ).size() <= templ.size(), "decoding escapes never lengthens");
    (void)GetField(templ, args.size() + 1, args.value(0), args.size() % 2 ? CompareMode::Text : CompareMode::Binary);
    (void)IsEmailSyntaxOk(templ);
}

void FuzzScramble(const QString& text)
{
    const QString decoded = UnscrambleText(text);
    Check(decoded.size() == (text.size() > 4 ? (text.size() - 1) / 4 : 0), "one character per group");
    Check(decoded == ReferenceUnscramble(text), "decoding agrees with the number reading");

    BytesRandom random(text);
    const QString scrambled = ScrambleText(text, true, random);
    QString expected;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (CharToWindows1252(c) >= 0) {
            expected.append(c);
            continue;
        }
        expected.append(u'?');
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    Check(scrambled.size() == 4 * (expected.size() + 1), "scrambled length");
    Check(UnscrambleText(scrambled) == expected, "round trip");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Build the code page tables before the first input so their one-time allocations are not leaks.
    (void)Windows1252ToChar(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t selector = data[0];
    const QString text = TextFrom(data + 1, size - 1, selector & 1);
    switch ((selector >> 1) % 3) {
    case 0:
        FuzzLeadingNumber(text);
        break;
    case 1:
        FuzzFormatText(text);
        break;
    default:
        FuzzScramble(text);
        break;
    }
    return 0;
}
