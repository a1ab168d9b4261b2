/*
 * Unit tests for the text helpers: placeholder filling with escape decoding, version strings,
 * e-mail syntax, hex padding, range fallback, reading a leading number, rounding ties to even,
 * field splitting, trailing separators, random digit strings and saturating increment. Each
 * data-driven check pairs a *_data slot, which declares columns and adds named rows, with the slot
 * of the same stem, which QtTest runs once per row to fetch it and compare a single call. The
 * random-digit checks use a scripted source from fakes.h for exact results and a clock-based
 * source for a statistical spread. programLocation depends on the test binary's own name and place
 * on disk.
 */
#include "fakes.h"
#include "platform/textutil.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {
const QString kTab = QStringLiteral("\t");
// Largest finite double: LeadingNumber must clamp readings that overflow to this value or its
// negation, never to infinity.
constexpr double kDblMax = std::numeric_limits<double>::max();
// 32-bit limits serve as saturation targets for RoundToInt and Increment and as extreme inputs for
// HexPadded, InRangeOr and GetField.
constexpr qint32 kIntMax = std::numeric_limits<qint32>::max();
constexpr qint32 kIntMin = std::numeric_limits<qint32>::min();
} // namespace

// Private slots run in declaration order; QtTest pairs each foo with foo_data by name and runs foo
// once per added row.
class TestTextUtil : public QObject
{
    Q_OBJECT
private slots:
    void formatText_data();
    void formatText();
    void decodeEscapes_data();
    void decodeEscapes();
    void versionText_data();
    void versionText();
    void emailSyntax_data();
    void emailSyntax();
    void hexPadded_data();
    void hexPadded();
    void inRangeOr_data();
    void inRangeOr();
    void leadingNumber_data();
    void leadingNumber();
    void roundToInt_data();
    void roundToInt();
    void getField_data();
    void getField();
    void trailingSeparator_data();
    void trailingSeparator();
    void programLocation();
    void randomDigits_data();
    void randomDigits();
    void randomDigitsFromClockSource();
    void incrementStopsAtMaximum();
};

// The rows show FormatText filling placeholders one argument at a time, %1 first, replacing every
// occurrence in the current text, then decoding backslash escapes.
void TestTextUtil::formatText_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    // The backslash-n in this template is an escape and decodes to a carriage return, not a line
    // feed.
    QTest::newRow("date notice")
        << QString::fromUtf8("Die neue Adresse wird zum %1 automatisch gelöscht.\\n\\n3 Tage zuvor erhalten Sie eine "
                             "Erinnerung.")
        << QStringList{"01.02.2005"}
        << QString::fromUtf8("Die neue Adresse wird zum 01.02.2005 automatisch gelöscht.\r\r3 Tage zuvor erhalten Sie "
                             "eine Erinnerung.");
    QTest::newRow("repeated placeholder") << "%1%1" << QStringList{"x"} << "xx";
    // A placeholder with no matching argument becomes empty rather than staying literal.
    QTest::newRow("missing argument") << "%2" << QStringList{"a"} << "";
    QTest::newRow("no arguments at all") << "<%1|%3>" << QStringList{} << "<|>";
    // Placeholders take one digit, so %10 is %1 followed by a literal 0.
    QTest::newRow("%10 is %1 and a zero") << "%10" << QStringList{"a"} << "a0";
    // Trace: the %1 pass turns "%10" into "10"; no placeholder is left for "ten".
    QTest::newRow("tenth argument unreachable")
        << "%10" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"} << "10";
    // Decoding runs after filling, so the argument's backslash-T becomes a tab: "C:", tab, "emp".
    QTest::newRow("escapes inside argument decoded") << "%1" << QStringList{"C:\\Temp"} << "C:\temp";
    // Pass 1 inserts "<%2>"; pass 2 then finds %2 there and gives "<b>".
    QTest::newRow("later pass fills placeholder brought in") << "%1" << QStringList{"<%2>", "b"} << "<b>";
    // Pass 1 finds no %1; pass 2 inserts "%1", and no later pass revisits it.
    QTest::newRow("earlier pass does not see later text") << "%2" << QStringList{"a", "%1"} << "%1";
    // Text inserted in a pass is not scanned again in that same pass.
    QTest::newRow("argument not rescanned in its pass") << "%1" << QStringList{"%1%1"} << "%1%1";
    QTest::newRow("lone percent stays") << "100% %x %" << QStringList{"a"} << "100% %x %";
    QTest::newRow("extra arguments ignored")
        << "%1" << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"} << "a";
}

void TestTextUtil::formatText()
{
    QFETCH(QString, templ);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QCOMPARE(FormatText(templ, args), expected);
}

// Escapes are case-insensitive: n gives carriage return, l line feed, t tab, h a double quote, a
// doubled backslash one backslash; any other character stands for itself and a lone final
// backslash is dropped.
void TestTextUtil::decodeEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("double backslash") << "a\\\\b"
                                      << "a\\b";
    QTest::newRow("quote") << "\\h"
                           << "\"";
    QTest::newRow("trailing backslash dropped") << "abc\\"
                                                << "abc";
    QTest::newRow("unknown escape keeps letter") << "\\q"
                                                 << "q";
    QTest::newRow("all four, lower case") << "\\n\\l\\t\\h"
                                          << "\r\n\t\"";
    QTest::newRow("all four, upper case") << "\\N\\L\\T\\H"
                                          << "\r\n\t\"";
    QTest::newRow("escaped backslash then letter") << "\\\\n"
                                                   << "\\n";
    // Trace: the first two backslashes give one backslash, and the third with n gives a carriage
    // return.
    QTest::newRow("three backslashes and n") << "\\\\\\n"
                                             << "\\\r";
    // The unknown-escape rule covers non-ASCII characters as well.
    QTest::newRow("non-ascii after backslash") << QString::fromUtf8("\\ä") << QString::fromUtf8("ä");
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextUtil::decodeEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DecodeEscapes(text), expected);
    // Escapes are untouched by placeholder filling alone.
    QCOMPARE(ReplacePlaceholders(text, {}), text);
}

// The low byte of the mode picks the frame: 0 gives " (V…)", 1 bare, 2 " […]", and 3 to 255 an
// empty string. Bit 256 swaps ".revision" for a letter.
void TestTextUtil::versionText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mode 1") << 1 << 500 << "3.3.500";
    QTest::newRow("mode 0") << 0 << 500 << " (V3.3.500)";
    QTest::newRow("mode 2") << 2 << 500 << " [V3.3.500]";
    QTest::newRow("mode 3 empty") << 3 << 500 << "";
    QTest::newRow("mode 255 empty") << 255 << 500 << "";
    // Trace: 500 / 100 = 5, the fifth letter, so "3.3e".
    QTest::newRow("mode 256") << 256 << 500 << " (V3.3e)";
    QTest::newRow("mode 257") << 257 << 500 << "3.3e";
    QTest::newRow("mode 258") << 258 << 500 << " [V3.3e]";
    // Below 100 no letter is appended at all.
    QTest::newRow("letter, revision below 100") << 256 << 99 << " (V3.3)";
    QTest::newRow("letter, revision 100") << 257 << 100 << "3.3a";
    QTest::newRow("letter, revision 149") << 257 << 149 << "3.3a";
    // 150 / 100 = 1.5 ties to the even 2, giving b; 250 likewise gives 2, not 3.
    QTest::newRow("letter, revision 150 ties to even") << 257 << 150 << "3.3b";
    QTest::newRow("letter, revision 250 ties to even") << 257 << 250 << "3.3b";
    QTest::newRow("letter, revision 251") << 257 << 251 << "3.3c";
    // Only the low byte and bit 256 count; 1024 changes nothing.
    QTest::newRow("higher bits ignored") << (1024 | 256 | 1) << 500 << "3.3e";
    QTest::newRow("revision 7 no padding") << 1 << 7 << "3.3.7";
}

void TestTextUtil::versionText()
{
    QFETCH(int, mode);
    QFETCH(int, revision);
    QFETCH(QString, expected);
    QCOMPARE(VersionText(VersionStyle(mode), AppVersion{3, 3, revision}), expected);
    // The one-argument overload is compared only on rows whose revision equals
    // kAppVersion.revision, since the expected strings are written for that revision.
    if (revision == kAppVersion.revision)
        QCOMPARE(VersionText(VersionStyle(mode)), expected);
}

// The rows show that a name before the first @ and something after it are required, that only
// ASCII letters, digits, '-', '.', '_' and '@' are accepted, and that dots may appear anywhere.
void TestTextUtil::emailSyntax_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("ok");
    QTest::newRow("a@b") << "a@b" << true;
    QTest::newRow("@b") << "@b" << false;
    QTest::newRow("ab@") << "ab@" << false;
    // A second @ is accepted once the first has text on both sides.
    QTest::newRow("a@b@") << "a@b@" << true;
    QTest::newRow("a.b@c") << "a.b@c" << true;
    QTest::newRow("AB@CD") << "AB@CD" << true;
    QTest::newRow("a b@cd") << "a b@cd" << false;
    QTest::newRow("umlaut") << QString::fromUtf8("ä@bc") << false;
    QTest::newRow("a@") << "a@" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no at") << "abc" << false;
    QTest::newRow("all allowed characters") << "Az09-._@x.Y_-9" << true;
    QTest::newRow("dots anywhere") << ".a..@." << true;
    QTest::newRow("plus") << "a+b@c" << false;
    QTest::newRow("bad character after at") << "ab@c!" << false;
    // These characters fold to ASCII letters, yet they are rejected, so case folding must not let
    // them through.
    QTest::newRow("Kelvin sign lowers to k") << QString::fromUtf8("\u212A@b") << false;
    QTest::newRow("dotted capital I lowers to i") << QString::fromUtf8("\u0130x@b") << false;
}

void TestTextUtil::emailSyntax()
{
    QFETCH(QString, address);
    QFETCH(bool, ok);
    QCOMPARE(IsEmailSyntaxOk(address), ok);
}

// Upper-case hex digits, zero-padded on the left to width, never cut; negative values show as
// 32-bit two's complement.
void TestTextUtil::hexPadded_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("255 width 4") << 255 << 4 << "00FF";
    // 74565 is 0x12345, five digits, so width 4 is only a minimum.
    QTest::newRow("74565 width 4 not cut") << 74565 << 4 << "12345";
    QTest::newRow("zero width 0") << 0 << 0 << "0";
    QTest::newRow("zero width 4") << 0 << 4 << "0000";
    QTest::newRow("minus one") << -1 << 4 << "FFFFFFFF";
    QTest::newRow("int min") << kIntMin << 0 << "80000000";
    // A width of zero or below means no padding.
    QTest::newRow("negative width") << 10 << -3 << "A";
    QTest::newRow("wide") << 43981 << 10 << "000000ABCD";
}

void TestTextUtil::hexPadded()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(HexPadded(value, width), expected);
}

void TestTextUtil::inRangeOr_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("below") << 0 << 8080;
    QTest::newRow("lower bound") << 1 << 1;
    QTest::newRow("upper bound") << 32767 << 32767;
    QTest::newRow("above") << 32768 << 8080;
    QTest::newRow("far below") << kIntMin << 8080;
}

void TestTextUtil::inRangeOr()
{
    QFETCH(int, value);
    QFETCH(int, expected);
    // The bounds are inclusive: 1 and 32767 pass through, anything outside gives 8080.
    QCOMPARE(InRangeOr(value, 1, 32767, 8080), expected);
}

// LeadingNumber reads as much of a number as it can and ignores the rest; spaces, tabs and line
// feeds are skipped anywhere inside it, and text that starts no number gives 0.
void TestTextUtil::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("trailing letters") << "8080abc" << 8080.0;
    QTest::newRow("blank inside") << " 80 80" << 8080.0;
    QTest::newRow("comma stops") << "80,5" << 80.0;
    QTest::newRow("point") << "80.5" << 80.5;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // 0x1F90 is 8080.
    QTest::newRow("hex") << "&H1F90" << 8080.0;
    QTest::newRow("hex lower case") << "&hff" << 255.0;
    // Hex with up to four digits wraps as a signed 16-bit value; five or more digits, leading
    // zeros included, are read as 32 bits, so 0FFFF stays 65535.
    QTest::newRow("hex 16-bit minus one") << "&HFFFF" << -1.0;
    QTest::newRow("hex 16-bit minimum") << "&H8000" << -32768.0;
    QTest::newRow("hex five digits 32-bit") << "&H0FFFF" << 65535.0;
    QTest::newRow("hex 32-bit minus one") << "&HFFFFFFFF" << -1.0;
    QTest::newRow("hex 32-bit minimum") << "&H80000000" << -2147483648.0;
    // Beyond 32 bits only the low 32 bits are kept, still signed.
    QTest::newRow("hex beyond 32 bits keeps low bits") << "&HFFFFFFFFFF" << -1.0;
    QTest::newRow("hex beyond 32 bits, leading zeros") << "&H0000000000001234" << 4660.0;
    QTest::newRow("hex stops at non-digit") << "&H1G2" << 1.0;
    QTest::newRow("hex with blanks") << "& H 1 F\t9\n0" << 8080.0;
    QTest::newRow("hex without digits") << "&H" << 0.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("octal stops at 8") << "&o178" << 15.0;
    // Octal 177777 is 65535 and wraps to -1 as 16 bits; 200000 is 65536, too big for 16 bits, so
    // it stays positive.
    QTest::newRow("octal 16-bit minus one") << "&O177777" << -1.0;
    QTest::newRow("octal beyond 16 bits") << "&O200000" << 65536.0;
    QTest::newRow("octal 32-bit minus one") << "&O37777777777" << -1.0;
    QTest::newRow("ampersand other") << "&X12" << 0.0;
    QTest::newRow("negative") << "-12.5x" << -12.5;
    QTest::newRow("plus") << "+7" << 7.0;
    QTest::newRow("sign only") << "-" << 0.0;
    // Only one sign is allowed; a second sign ends the reading before any digit.
    QTest::newRow("two signs") << "--5" << 0.0;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("leading point") << ".25" << 0.25;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("exponent E") << "1.5E3" << 1500.0;
    QTest::newRow("exponent D") << "2d-2" << 0.02;
    QTest::newRow("exponent with sign") << "1e+2" << 100.0;
    // An exponent marker without digits, with or without a sign, is ignored rather than spoiling
    // the mantissa.
    QTest::newRow("exponent without digits") << "7E" << 7.0;
    QTest::newRow("exponent sign without digits") << "7E-" << 7.0;
    QTest::newRow("no mantissa digit before exponent") << "E5" << 0.0;
    // Trace with blanks skipped: "-1.5e2" gives -150.
    QTest::newRow("everything spaced out") << " - 1 . 5 e 2" << -150.0;
    QTest::newRow("carriage return not skipped") << "\r5" << 0.0;
    QTest::newRow("non-ascii digit not a digit") << QString::fromUtf8("\u0665") << 0.0;
    QTest::newRow("correctly rounded") << "0.1" << 0.1;
    QTest::newRow("long mantissa") << "123456789012345678901234567890" << 1.2345678901234568e29;
    // Overflow clamps to the largest finite double and underflow goes to 0.
    QTest::newRow("huge exponent") << "1E999" << kDblMax;
    QTest::newRow("huge negative") << "-1E999" << -kDblMax;
    QTest::newRow("tiny") << "1E-999" << 0.0;
    QTest::newRow("smallest subnormal") << "5e-324" << 5e-324;
    QTest::newRow("largest double") << "1.7976931348623157e308" << kDblMax;
    QTest::newRow("just above largest") << "1.8e308" << kDblMax;
    QTest::newRow("thousand digits") << QString(1000, u'9') << kDblMax;
    // 1000 digits and an exponent of 1000 must cancel exactly, so digits and exponent are combined
    // before rounding.
    QTest::newRow("thousand zeros then one, exponent cancels")
        << QStringLiteral("0.") + QString(999, u'0') + QStringLiteral("1e1000") << 1.0;
    QTest::newRow("thousand digits, exponent cancels") << QStringLiteral("1") + QString(999, u'0') + "e-999" << 1.0;
    // The exponent is wider than any int but still has to give the right limit.
    QTest::newRow("exponent digits overflow an int") << "1e-99999999999999999999999" << 0.0;
    QTest::newRow("exponent overflow upwards") << "1e99999999999999999999999" << kDblMax;
    QTest::newRow("zero with huge exponent") << "0e999999" << 0.0;
}

void TestTextUtil::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double value = LeadingNumber(text);
    // Checked first, so an infinity or NaN fails here with a clear reason before the exact
    // comparison.
    QVERIFY(std::isfinite(value));
    // Exact: the reading must be the correctly rounded double, not merely close to it.
    QVERIFY2(value == expected, qPrintable(QString::number(value, 'g', 17)));
}

// Rounding is to nearest with ties to even; NaN gives 0 and values outside 32-bit range saturate.
void TestTextUtil::roundToInt_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("2.5001") << 2.5001 << 3;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("-2.6") << -2.6 << -3;
    QTest::newRow("582.5") << 582.5 << 582;
    // Not a tie: 145.625 is above 145.5, so it goes up.
    QTest::newRow("145.625") << 145.625 << 146;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << kIntMax;
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << kIntMin;
    QTest::newRow("3e9") << 3e9 << kIntMax;
    QTest::newRow("-3e9") << -3e9 << kIntMin;
    QTest::newRow("DBL_MAX") << kDblMax << kIntMax;
    QTest::newRow("just below max, tie to even") << 2147483646.5 << 2147483646;
    // The tie goes to even 2147483648, which does not fit, so the result saturates at the maximum.
    QTest::newRow("max plus a half") << 2147483647.5 << kIntMax;
    QTest::newRow("min minus a half") << -2147483648.5 << kIntMin;
    // The tie goes to even -2147483648, which is exactly the minimum.
    QTest::newRow("min plus a half") << -2147483647.5 << kIntMin;
}

void TestTextUtil::roundToInt()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(RoundToInt(value), expected);
}

// Fields are numbered from 1; a field past the end, zero, negative or on empty text gives "", and
// empty pieces between delimiters still count.
void TestTextUtil::getField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<bool>("textCompare");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tab field 2") << "a\tb\tc" << 2 << kTab << false << "b";
    QTest::newRow("tab field 3 is the last") << "a\tb\tc" << 3 << kTab << false << "c";
    QTest::newRow("fewer pieces") << "a" << 2 << kTab << false << "";
    // An empty delimiter is treated as a single blank.
    QTest::newRow("empty delimiter means blank") << "x y" << 2 << "" << false << "y";
    QTest::newRow("field 1 without delimiter") << "abc" << 1 << kTab << false << "abc";
    QTest::newRow("empty text has no pieces") << "" << 1 << kTab << false << "";
    QTest::newRow("empty pieces count") << "\t\tc" << 2 << kTab << false << "";
    QTest::newRow("trailing delimiter gives empty last piece") << "a\t" << 2 << kTab << false << "";
    QTest::newRow("multi-character delimiter") << "a::b::c" << 3 << "::" << false << "c";
    // With binary compare only the lower-case x splits: pieces "aXb" and "c".
    QTest::newRow("binary is case-sensitive") << "aXbxc" << 2 << "x" << false << "c";
    // Text compare splits at X and x alike: "a", "b", "c".
    QTest::newRow("text compare ignores case") << "aXbxc" << 2 << "x" << true << "b";
    QTest::newRow("field 0") << "a\tb" << 0 << kTab << false << "";
    QTest::newRow("negative field") << "a\tb" << -5 << kTab << false << "";
    QTest::newRow("huge field number") << "a\tb" << kIntMax << kTab << false << "";
}

void TestTextUtil::getField()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, delimiter);
    QFETCH(bool, textCompare);
    QFETCH(QString, expected);
    QCOMPARE(GetField(text, n, delimiter, textCompare ? CompareMode::Text : CompareMode::Binary), expected);
}

// The separator is appended only when the path does not already end with it; an empty path becomes
// the separator alone.
void TestTextUtil::trailingSeparator_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("already there") << "C:\\"
                                   << "\\"
                                   << "C:\\";
    QTest::newRow("appended") << "C:\\Prog"
                              << "\\"
                              << "C:\\Prog\\";
    QTest::newRow("empty becomes separator") << ""
                                             << "\\"
                                             << "\\";
    // Only the separator passed counts, so a path ending in '/' still gets a backslash.
    QTest::newRow("other separator does not count") << "/usr/"
                                                    << "\\"
                                                    << "/usr/\\";
    QTest::newRow("slash") << "/opt/tarnpost"
                           << "/"
                           << "/opt/tarnpost/";
}

void TestTextUtil::trailingSeparator()
{
    QFETCH(QString, path);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    // Only the first character of the separator column is passed on.
    QCOMPARE(WithTrailingBackslash(path, separator.at(0)), expected);
}

void TestTextUtil::programLocation()
{
    // With no separator given, '/' is appended.
    QCOMPARE(WithTrailingBackslash("/opt"), QStringLiteral("/opt/"));
    const QString folder = AppFolder();
    const QString exe = ExeFullPath();
    QVERIFY(folder.endsWith(u'/'));
    QVERIFY(!folder.endsWith(QStringLiteral("//")));
    QVERIFY(exe.startsWith(folder));
    const QFileInfo info(exe);
    QVERIFY(info.isFile());
    QVERIFY(info.isExecutable());
    // Ties this check to the test binary's file name; renaming the target breaks it.
    QCOMPARE(info.fileName(), QStringLiteral("test_textutil"));
}

// Each digit is 9 × draw rounded to nearest, ties to even. Trace: 0→0, 0.5→4.5→4, 0.25→2.25→2,
// 0.75→6.75→7, 0.999→8.991→9, just over 1/18→just over 0.5→1.
void TestTextUtil::randomDigits_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rounding ties to even")
        << QList<double>{0.0, 0.5, 0.25, 0.75, 0.999, 1.0 / 18.0 + 1e-9} << 6 << "042791";
    QTest::newRow("zero count") << QList<double>{0.5} << 0 << "";
    QTest::newRow("negative count") << QList<double>{0.5} << -3 << "";
    // 1.5 gives 13.5 and -0.7 gives -6.3; the results are clamped to 9 and 0.
    QTest::newRow("faulty source stays a digit") << QList<double>{1.5, -0.7} << 2 << "90";
}

void TestTextUtil::randomDigits()
{
    QFETCH(QList<double>, draws);
    QFETCH(int, n);
    QFETCH(QString, expected);
    ScriptedRandom random;
    random.draws = draws;
    QCOMPARE(RandomDigits(n, random), expected);
    // Exactly one draw per digit, and none for a count of zero or below.
    QCOMPARE(random.position, qMax(n, 0));
}

void TestTextUtil::randomDigitsFromClockSource()
{
    // 9 * r rounded: 0 and 9 come up half as often as the other digits. Bounds are wide (over six standard
    // deviations) but catch a generator stuck in part of [0, 1) or a rounding that is not to nearest.
    ClockRandomSource random;
    // The 9 middle steps of 9 × r each cover 1/9 of [0, 1), so 18000 draws give 2000 per middle
    // digit and 1000 each for 0 and 9.
    const int n = 18000;
    const QString digits = RandomDigits(n, random);
    QCOMPARE(digits.size(), n);
    QList<int> counts(10, 0);
    for (const QChar c : digits) {
        QVERIFY(c >= u'0' && c <= u'9');
        // QVERIFY returns on failure, so the index here always lies in 0 to 9.
        ++counts[c.unicode() - u'0'];
    }
    for (int d = 0; d <= 9; ++d) {
        const int expected = (d == 0 || d == 9) ? 1000 : 2000;
        // The tolerance is a fifth of the expected count: ±200 for 0 and 9, ±400 for the others.
        QVERIFY2(qAbs(counts[d] - expected) < expected / 5,
                 qPrintable(QStringLiteral("digit %1: %2").arg(d).arg(counts[d])));
    }
}

// Increment adds one but saturates at the 32-bit maximum instead of wrapping.
void TestTextUtil::incrementStopsAtMaximum()
{
    qint32 value = -1;
    Increment(value);
    QCOMPARE(value, 0);
    value = kIntMax;
    Increment(value);
    QCOMPARE(value, kIntMax);
}

// Supplies main(), which runs every private slot of TestTextUtil.
QTEST_MAIN(TestTextUtil)
#include "test_textutil.moc"
