// Placeholder implementations; replaced by the full module.
#include "settings/textutil.h"

// Placeholders are replaced before escapes are decoded, so escape sequences that come in through
// the arguments are decoded as well.
QString FormatText(const QString& templ, const QStringList& args) { return DecodeEscapes(ReplacePlaceholders(templ, args)); }
QString ReplacePlaceholders(const QString& templ, const QStringList&) { return templ; }
QString DecodeEscapes(const QString& text) { return text; }
QString VersionText(qint32 mode) { return VersionText(mode, kAppVersion); }
QString VersionText(qint32, const AppVersion&) { return QStringLiteral("3.3e"); }
bool IsEmailSyntaxOk(const QString&) { return true; }
// The value is written as upper-case hex and padded on the left with zeros: 255 with width 4 gives
// "00FF".
QString HexPadded(qint32 value, int width) { return QString::number(value, 16).toUpper().rightJustified(width, u'0'); }
// Both bounds are inclusive: InRangeOr(5, 1, 5, 0) gives 5, and InRangeOr(6, 1, 5, 0) gives 0.
qint32 InRangeOr(qint32 value, qint32 min, qint32 max, qint32 fallback) { return value < min || value > max ? fallback : value; }
double LeadingNumber(const QString& text) { return text.toDouble(); }
qint32 RoundToInt(double value) { return static_cast<qint32>(value); }
QString GetField(const QString&, int, const QString&, CompareMode) { return {}; }
// The separator is added only when it is missing: "a" gives "a/", "a/" stays as it is, and an
// empty path gives just "/".
QString WithTrailingBackslash(const QString& path, QChar separator) { return path.endsWith(separator) ? path : path + separator; }
QString AppFolder() { return {}; }
QString ExeFullPath() { return {}; }
QString RandomDigits(int, RandomSource&) { return {}; }
