/*
 * Checks the two-way mapping between Windows-1252 bytes and QChar, and the decoding of whole byte
 * arrays. It covers single codes in both directions, code points without a byte, which map to -1,
 * a round trip over all 256 bytes, and a string holding a NUL.
 */
#include "platform/codepage.h"

#include <QtTest>

class TestCodePage : public QObject
{
    Q_OBJECT
private slots:
    void mapsBothWays_data();
    void mapsBothWays();
    void charactersWithoutCode_data();
    void charactersWithoutCode();
    void everyByteRoundTrips();
    void decodesByteArrays();
};

void TestCodePage::mapsBothWays_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("unicode");
    QTest::newRow("ascii") << 0x41 << 0x41;
    QTest::newRow("nul") << 0x00 << 0x00;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("S caron") << 0x8A << 0x0160;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("left quote") << 0x91 << 0x2018;
    // Bytes the code page leaves unassigned map to the code point of the same value, and that code
    // point maps back to them.
    QTest::newRow("unassigned 0x81") << 0x81 << 0x0081;
    QTest::newRow("unassigned 0x9D") << 0x9D << 0x009D;
    QTest::newRow("nbsp") << 0xA0 << 0x00A0;
    QTest::newRow("a umlaut") << 0xE4 << 0x00E4;
    QTest::newRow("sharp s") << 0xDF << 0x00DF;
    QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
}

void TestCodePage::mapsBothWays()
{
    QFETCH(int, code);
    QFETCH(int, unicode);
    QCOMPARE(int(Windows1252ToChar(uchar(code)).unicode()), unicode);
    QCOMPARE(CharToWindows1252(QChar(char16_t(unicode))), code);
}

void TestCodePage::charactersWithoutCode_data()
{
    QTest::addColumn<int>("unicode");
    // 0x80 and 0x9F are C1 code points whose bytes already carry the euro and Y diaeresis, so they
    // get -1.
    QTest::newRow("C1 0x80 (the euro sits there)") << 0x80;
    QTest::newRow("C1 0x9F") << 0x9F;
    QTest::newRow("cyrillic") << 0x0416;
    QTest::newRow("cjk") << 0x4E2D;
    QTest::newRow("high surrogate") << 0xD83D;
    QTest::newRow("last code unit") << 0xFFFF;
}

void TestCodePage::charactersWithoutCode()
{
    QFETCH(int, unicode);
    QCOMPARE(CharToWindows1252(QChar(char16_t(unicode))), -1);
}

void TestCodePage::everyByteRoundTrips()
{
    QSet<char16_t> seen;
    for (int code = 0; code < 256; ++code) {
        const QChar c = Windows1252ToChar(uchar(code));
        QCOMPARE(CharToWindows1252(c), code);
        seen.insert(c.unicode());
    }
    // 256 distinct code points show that no two bytes share a character, so the mapping back is
    // unambiguous.
    QCOMPARE(seen.size(), 256);
}

void TestCodePage::decodesByteArrays()
{
    QCOMPARE(DecodeWindows1252(QByteArray()), QString());
    // The literal is split after \xDF because a hex escape would otherwise swallow the following
    // e; the explicit length of 15 keeps the NUL and the end.
    const QByteArray bytes("Gr\xFC\xDF"
                           "e \x80\x84\x93x\x94\0end",
                           15);
    QCOMPARE(DecodeWindows1252(bytes), QString::fromUtf8("Grüße €„“x”") + QChar(0) + QStringLiteral("end"));
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "test_codepage.moc"
