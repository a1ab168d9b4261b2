/*
 * Checks the Windows-1252 conversions both ways: single bytes against their characters, characters
 * with no byte giving -1, all 256 bytes round-tripping to distinct characters, and whole byte
 * arrays decoded. When TARNPOST_EXPECT_NO_ICU is set, initTestCase first proves that Qt's own
 * decoder lacks the code page, so in that run these results come from the functions alone.
 */
#include "platform/codepage.h"

#include <QStringDecoder>
#include <QtTest>

class TestCodePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mapsBothWays_data();
    void mapsBothWays();
    void charactersWithoutCode_data();
    void charactersWithoutCode();
    void everyByteRoundTrips();
    void decodesByteArrays();
};

void TestCodePage::initTestCase()
{
    // The run that stands for a Qt without ICU checks that it really has no converter for the code page.
    if (qEnvironmentVariableIsSet("TARNPOST_EXPECT_NO_ICU"))
        QVERIFY(!QStringDecoder("windows-1252").isValid());
}

void TestCodePage::mapsBothWays_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("unicode");
    QTest::newRow("ascii") << 0x41 << 0x41;
    QTest::newRow("nul") << 0x00 << 0x00;
    // All of 0x80..0x9F: the 27 characters of the code page and its five unassigned bytes.
    const int high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        // Row names must be unique. Each is the byte in upper-case hex; for example i = 10 gives
        // 0x8A, shown as "0x8A".
        const QByteArray name = "0x" + QByteArray::number(0x80 + i, 16).toUpper();
        QTest::newRow(name.constData()) << 0x80 + i << high[i];
    }
    // Above 0x9F the code page matches Latin-1, so byte and character value are equal.
    QTest::newRow("nbsp") << 0xA0 << 0x00A0;
    QTest::newRow("a umlaut") << 0xE4 << 0x00E4;
    QTest::newRow("sharp s") << 0xDF << 0x00DF;
    QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
}

void TestCodePage::mapsBothWays()
{
    QFETCH(int, code);
    QFETCH(int, unicode);
    // Checking both directions in one row ties each listed byte to exactly one character.
    QCOMPARE(int(Windows1252ToChar(uchar(code)).unicode()), unicode);
    QCOMPARE(CharToWindows1252(QChar(char16_t(unicode))), code);
}

// U+0080 and U+009F have no byte, because bytes 0x80 and 0x9F stand for other characters.
void TestCodePage::charactersWithoutCode_data()
{
    QTest::addColumn<int>("unicode");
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
    // -1 is the result for a character the code page cannot hold.
    QCOMPARE(CharToWindows1252(QChar(char16_t(unicode))), -1);
}

void TestCodePage::everyByteRoundTrips()
{
    // The set counts distinct characters. Reaching 256 together with the round trip shows no two
    // bytes decode to the same character.
    QSet<char16_t> seen;
    for (int code = 0; code < 256; ++code) {
        const QChar c = Windows1252ToChar(uchar(code));
        QCOMPARE(CharToWindows1252(c), code);
        seen.insert(c.unicode());
    }
    QCOMPARE(seen.size(), 256);
}

void TestCodePage::decodesByteArrays()
{
    // An empty array decodes to an empty string.
    QCOMPARE(DecodeWindows1252(QByteArray()), QString());
    // The explicit length of 15 keeps the embedded NUL and the "end" after it in the array.
    const QByteArray bytes("Gr\xFC\xDF"
                           "e \x80\x84\x93x\x94\0end",
                           15);
    // The NUL is appended on its own because fromUtf8 on a literal would stop there; the check
    // shows that decoding does not stop at a NUL.
    QCOMPARE(DecodeWindows1252(bytes), QString::fromUtf8("Grüße €„“x”") + QChar(0) + QStringLiteral("end"));
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "test_codepage.moc"
