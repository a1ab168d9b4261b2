#pragma once
// Small, side-effect-free text and number helpers used throughout the program:
// message templates, version texts, e-mail syntax, hex output, number reading, field lookup, paths.

#include "platform/version.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <limits>

class RandomSource;

// The program's own version, fixed at build time.
struct AppVersion
{
    int major = kVersionMajor;
    int minor = kVersionMinor;
    int revision = kVersionRevision;
};
constexpr AppVersion kAppVersion{};

// Fills %1..%10 (in that order, see ReplacePlaceholders) and then decodes backslash escapes.
QString FormatText(const QString& templ, const QStringList& args = {});
// Replaces "%n" for n = 1..10 in order with args[n-1] (empty when missing); escapes untouched.
QString ReplacePlaceholders(const QString& templ, const QStringList& args);
// Decodes \n (CR), \l (LF), \t (TAB), \h (") in either case; "\x" gives "x"; a trailing "\" is dropped.
QString DecodeEscapes(const QString& text);

// How VersionText frames the version, and how it writes the revision.
enum class VersionStyle : qint32
{
    InParentheses = 0,    // " (V3.3.500)"
    Plain = 1,            // "3.3.500"
    InBrackets = 2,       // " [V3.3.500]"
    LetterRevision = 256, // combined with a framing: the revision as a letter, 500 -> "e" ("3.3e")
};
constexpr VersionStyle operator|(VersionStyle a, VersionStyle b)
{
    return VersionStyle(qint32(a) | qint32(b));
}

QString VersionText(VersionStyle style);
QString VersionText(VersionStyle style, const AppVersion& version);

bool IsEmailSyntaxOk(const QString& address);
// Upper-case hex, zero-padded to at least width; negative values as 8-digit two's complement.
QString HexPadded(qint32 value, int width);
qint32 InRangeOr(qint32 value, qint32 min, qint32 max, qint32 fallback);

// Reads the number at the start of a text (blanks, tabs and LFs skipped; &H/&O prefixes; decimals with
// "." and an E/D exponent). Never undefined: huge values give a finite answer (clamped to +-DBL_MAX), and
// &H/&O numbers longer than 32 bits keep their low 32 bits.
double LeadingNumber(const QString& text);
// RoundToInt for NaN and for values at or beyond the ends of the qint32 range.
qint32 RoundToIntOutsideRange(double value);
// The one conversion of a real to an integer: rounds ties to even and clamps to the qint32 range; NaN gives 0.
// Inside the range, adding 1.5 * 2^52 leaves no bits below the unit, so the sum is rounded by the IEEE default
// (to nearest, ties to even; the program never changes it) and taking it away again is exact. Inline because
// scrambling converts two draws per character.
inline qint32 RoundToInt(double value)
{
    return value > -2147483648.0 && value < 2147483647.0 ? qint32((value + 0x1.8p52) - 0x1.8p52)
                                                         : RoundToIntOutsideRange(value);
}

enum class CompareMode
{
    Binary,
    Text
};
// Piece n (1-based) of the text split at the delimiter into at most n + 1 pieces; empty delimiter = " ".
QString GetField(const QString& text, int n, const QString& delimiter, CompareMode mode = CompareMode::Binary);

// Removes blanks (not tabs or line breaks) at both ends.
QString TrimBlanks(const QString& text);

inline QString IfText(bool condition, const QString& ifTrue, const QString& ifFalse)
{
    return condition ? ifTrue : ifFalse;
}

// Appends the separator unless the path already ends in it (the empty text becomes a lone separator).
QString WithTrailingBackslash(const QString& path, QChar separator = QDir::separator());
// The folder holding the running executable, with a trailing separator.
QString AppFolder();
// Full path of the file that, started with a command line, runs this program.
QString ExeFullPath();

// n random decimal digits, each round(9 * r) for r uniform in [0, 1).
QString RandomDigits(int n, RandomSource& random);

inline void Increment(qint32& value)
{
    if (value < std::numeric_limits<qint32>::max())
        ++value;
}
