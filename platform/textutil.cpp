/*
 * Implements the text and number helpers. Number reading goes through NumberCursor, which hides
 * blanks, tabs and line feeds, so the readers see one unbroken stream: "1 2" reads as 12. The
 * decimal reader collects significant digits and a power of ten and leaves the rounding to
 * std::from_chars. FormatText fills placeholders before decoding escapes, so backslash escapes
 * inside argument texts are decoded too.
 */
#include "platform/textutil.h"

#include "platform/randomsource.h"

#include <QCoreApplication>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr int kMaxPlaceholder = 10;

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    // 99 exceeds every base used, so a character that is no letter or digit maps to -1.
    int d = 99;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'a' && u <= u'z')
        d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'Z')
        d = u - u'A' + 10;
    return d < base ? d : -1;
}

// Walks a text while skipping blanks, tabs and line feeds as if they were absent.
class NumberCursor
{
public:
    // The cursor points into the text, which must outlive it; blanks at the start are skipped at
    // once.
    explicit NumberCursor(const QString& text) : m_pos(text.constData()), m_end(m_pos + text.size()) { Skip(); }
    bool AtEnd() const { return m_pos == m_end; }
    QChar Peek() const { return AtEnd() ? QChar() : *m_pos; }
    void Advance()
    {
        ++m_pos;
        Skip();
    }

private:
    void Skip()
    {
        while (m_pos != m_end && IsBlank(*m_pos))
            ++m_pos;
    }
    const QChar* m_pos;
    const QChar* m_end;
};

// &H and &O numbers. The value keeps the low 32 bits of all digits read, so any number of digits gives a
// defined answer. Short numbers are 16-bit: up to four hex digits, or up to six octal digits whose value
// fits in 16 bits (&O177777 is -1); longer ones are 32-bit.
double ReadBasedNumber(NumberCursor& cur, int base)
{
    std::uint32_t value = 0;
    int digits = 0;
    const int shift = base == 16 ? 4 : 3;
    for (int d; !cur.AtEnd() && (d = DigitValue(cur.Peek(), base)) >= 0; cur.Advance()) {
        value = (value << shift) | std::uint32_t(d);
        // Counting stops at 1000, because only whether it passed 4 or 6 matters.
        if (digits < 1000)
            ++digits;
    }
    // Examples: &HFFFF has four digits and gives -1, while &H0FFFF has five, is 32-bit and gives
    // 65535; &O177777 gives -1, and &O200000 exceeds 0xFFFF and gives 65536.
    const bool shortForm = base == 16 ? digits <= 4 : (digits <= 6 && value <= 0xFFFF);
    if (shortForm)
        return double(std::int16_t(std::uint16_t(value)));
    return double(std::int32_t(value));
}

double ReadDecimalNumber(NumberCursor& cur)
{
    bool negative = false;
    if (cur.Peek() == u'+' || cur.Peek() == u'-') {
        negative = cur.Peek() == u'-';
        cur.Advance();
    }

    // The mantissa as significant digits (leading zeros dropped) and the power of ten of the digit just in
    // front of them: value = 0.<digits> * 10^exponent10.
    constexpr std::size_t kKeptDigits = 800; // more cannot change the nearest double
    constexpr std::int64_t kExponentCap = 1'000'000'000'000LL;
    std::string digits;
    std::int64_t exponent10 = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    for (; !cur.AtEnd(); cur.Advance()) {
        const QChar c = cur.Peek();
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!IsAsciiDigit(c))
            break;
        anyDigit = true;
        // Leading zeros are not stored, and each one after the point lowers the exponent: "0.005"
        // stores "5" with exponent10 -2, which is 0.5e-2.
        if (digits.empty() && c == u'0') {
            if (seenPoint)
                --exponent10;
            continue;
        }
        // Each significant digit before the point raises the exponent: "123.4" stores "1234" with
        // exponent10 3, which is 0.1234e3.
        if (!seenPoint && exponent10 < kExponentCap)
            ++exponent10;
        if (digits.size() < kKeptDigits)
            digits.push_back(char(c.unicode()));
    }
    // A sign, a point or other text without any digit gives 0, and no exponent is looked for.
    if (!anyDigit)
        return 0.0;

    const QChar e = cur.Peek();
    // D counts as an exponent letter like E: "1D2" gives 0.1e3, which is 100.
    if (e == u'e' || e == u'E' || e == u'd' || e == u'D') {
        cur.Advance();
        bool expNegative = false;
        if (cur.Peek() == u'+' || cur.Peek() == u'-') {
            expNegative = cur.Peek() == u'-';
            cur.Advance();
        }
        std::int64_t exp = 0;
        for (; !cur.AtEnd() && IsAsciiDigit(cur.Peek()); cur.Advance()) {
            // Digits past the cap are skipped, so a huge exponent cannot overflow the int64.
            if (exp < kExponentCap)
                exp = exp * 10 + (cur.Peek().unicode() - u'0');
        }
        exponent10 += expNegative ? -exp : exp;
    }

    const double sign = negative ? -1.0 : 1.0;
    if (digits.empty())
        return sign * 0.0;
    // Beyond these bounds the result is certainly outside the range of a double, or rounds to zero.
    if (exponent10 > 400)
        return sign * std::numeric_limits<double>::max();
    if (exponent10 < -400)
        return sign * 0.0;

    const std::string literal = "0." + digits + "e" + std::to_string(exponent10);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    Q_UNUSED(ptr);
    if (ec == std::errc::result_out_of_range)
        value = exponent10 > 0 ? std::numeric_limits<double>::max() : 0.0;
    else if (ec != std::errc())
        value = 0.0;
    if (std::isinf(value))
        value = std::numeric_limits<double>::max();
    return sign * value;
}

} // namespace

QString FormatText(const QString& templ, const QStringList& args)
{
    return DecodeEscapes(ReplacePlaceholders(templ, args));
}

QString ReplacePlaceholders(const QString& templ, const QStringList& args)
{
    QString result = templ;
    // Filling in order 1..10 reads "%10" as "%1" followed by 0, so with args {"a"} it becomes
    // "a0". An argument that contains "%2" is itself filled in later.
    for (int n = 1; n <= kMaxPlaceholder; ++n) {
        const QString placeholder = u'%' + QString::number(n);
        result.replace(placeholder, n <= args.size() ? args.at(n - 1) : QString());
    }
    return result;
}

QString DecodeEscapes(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // pending marks a backslash that waits for its next character; a backslash at the very end is
    // never appended.
    bool pending = false;
    for (const QChar c : text) {
        if (!pending) {
            if (c == u'\\')
                pending = true;
            else
                result.append(c);
            continue;
        }
        pending = false;
        switch (c.unicode()) {
        case u't':
        case u'T':
            result.append(u'\t');
            break;
        case u'n':
        case u'N':
            result.append(u'\r');
            break;
        case u'l':
        case u'L':
            result.append(u'\n');
            break;
        case u'h':
        case u'H':
            result.append(u'"');
            break;
        default:
            result.append(c);
        }
    }
    return result;
}

QString VersionText(VersionStyle style)
{
    return VersionText(style, kAppVersion);
}

QString VersionText(VersionStyle style, const AppVersion& version)
{
    // The low byte picks the framing and bit 256 the letter revision; an unknown framing gives the
    // empty text.
    const qint32 mode = qint32(style);
    QString revision;
    if ((mode & 256) == 0)
        revision = u'.' + QString::number(version.revision);
    else if (version.revision >= 100)
        revision = QChar(char16_t(96 + RoundToInt(version.revision / 100.0)));
    const QString core = QString::number(version.major) + u'.' + QString::number(version.minor) + revision;
    switch (mode & 255) {
    case 0:
        return QStringLiteral(" (V") + core + u')';
    case 1:
        return core;
    case 2:
        return QStringLiteral(" [V") + core + u']';
    default:
        return {};
    }
}

bool IsEmailSyntaxOk(const QString& address)
{
    // at is the position just after the first @, or 0 when there is none. At least one character
    // must come before it and one after it.
    const qsizetype at = address.indexOf(u'@') + 1;
    if (at == address.size() || at <= 1)
        return false;
    // Only ASCII counts as a letter: lowering "K" (Kelvin sign) or "İ" must not let them pass as k or i.
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' ||
                        u == u'.' || u == u'_' || u == u'@';
        if (!ok)
            return false;
    }
    return true;
}

QString HexPadded(qint32 value, int width)
{
    return QString::number(quint32(value), 16).toUpper().rightJustified(width, u'0');
}

qint32 InRangeOr(qint32 value, qint32 min, qint32 max, qint32 fallback)
{
    return value < min || value > max ? fallback : value;
}

double LeadingNumber(const QString& text)
{
    NumberCursor cur(text);
    // An & followed by anything but H or O gives 0.
    if (cur.Peek() == u'&') {
        NumberCursor based = cur;
        based.Advance();
        const QChar kind = based.Peek();
        if (kind == u'h' || kind == u'H') {
            based.Advance();
            return ReadBasedNumber(based, 16);
        }
        if (kind == u'o' || kind == u'O') {
            based.Advance();
            return ReadBasedNumber(based, 8);
        }
        return 0.0;
    }
    return ReadDecimalNumber(cur);
}

// The inline RoundToInt relies on plain double arithmetic (no wider intermediate precision).
static_assert(FLT_EVAL_METHOD == 0, "RoundToInt rounds by adding 1.5 * 2^52 and needs plain double arithmetic");

qint32 RoundToIntOutsideRange(double value)
{
    // Every value that reaches here, other than NaN, lies at or beyond one end of the range and
    // takes that end.
    if (std::isnan(value))
        return 0;
    return value > 0 ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint32>::min();
}

QString GetField(const QString& text, int n, const QString& delimiter, CompareMode mode)
{
    if (n < 1 || text.isEmpty())
        return {};
    // Example: GetField("a,b,c", 2, ",") skips one delimiter, starts at 2 and ends before the
    // next: "b". Text mode compares without regard to letter case.
    const QString delim = delimiter.isEmpty() ? QStringLiteral(" ") : delimiter;
    const Qt::CaseSensitivity cs = mode == CompareMode::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
    qsizetype start = 0;
    for (int piece = 1; piece < n; ++piece) {
        const qsizetype found = text.indexOf(delim, start, cs);
        // A text with fewer than n pieces gives the empty text.
        if (found < 0)
            return {};
        start = found + delim.size();
    }
    const qsizetype end = text.indexOf(delim, start, cs);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString WithTrailingBackslash(const QString& path, QChar separator)
{
    return path.endsWith(separator) ? path : path + separator;
}

QString AppFolder()
{
    return WithTrailingBackslash(QCoreApplication::applicationDirPath(), u'/');
}

QString ExeFullPath()
{
    return QCoreApplication::applicationFilePath();
}

QString RandomDigits(int n, RandomSource& random)
{
    QString digits;
    if (n <= 0)
        return digits;
    digits.reserve(n);
    // round(9r) makes 0 and 9 half as likely as the other digits: 0 needs 9r <= 0.5, and 9 needs
    // 9r > 8.5.
    for (int i = 0; i < n; ++i)
        digits.append(QChar(u'0' + qBound(0, RoundToInt(9.0 * random.Next()), 9)));
    return digits;
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}
