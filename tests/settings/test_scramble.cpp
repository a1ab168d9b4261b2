/*
 * Tests the scrambled storage format, in which each character becomes a four-hex-digit group whose
 * middle byte is its Windows-1252 code XORed with a mask derived from a 16-bit seed, and the last
 * four digits hold the seed. ScriptedRandom fixes the seed and the outer nibbles so that exact
 * output can be checked. ReferenceUnscramble restates the decoding through LeadingNumber, so
 * malformed, cut or altered input is compared against it. Further cases cover all 256 code-page
 * characters under every mask, characters without a code, the round trip without scrambling, and
 * fresh seeding.
 */
#include "fakes.h"
#include "platform/codepage.h"
#include "platform/textutil.h"
#include "settings/scramble.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Decoding exactly as the stored format defines it, reading every group through LeadingNumber; the
// implementation reads groups directly, and must agree with this for any input.
QString ReferenceUnscramble(const QString& scrambled)
{
    const qsizetype length = scrambled.size();
    // The seed is read from the last four characters even when they overlap a group, as in the
    // length-11 decode case.
    const int seed = RoundToInt(LeadingNumber(QStringLiteral("&H") + scrambled.right(4)));
    QString out;
    // A group starts at every fourth position while its first character lies before the seed's
    // four, so a length of 4 gives no group, 5 to 8 give one and 9 gives two; a last group may run
    // into the seed digits.
    for (qsizetype g = 1; g <= length - 4; g += 4) {
        const int group = RoundToInt(LeadingNumber(QStringLiteral("&H") + scrambled.mid(g - 1, 4)));
        // k is the 1-based position of the character being decoded, modulo 8, so the masks repeat
        // every eight characters.
        const int k = int(out.size() + 1) & 7;
        // At k 0 the mask is the seed's low byte, otherwise the seed divided by 2^k; for seed 4660
        // the third character's 582.5 must round to 582, giving mask 0x46, so that group 0250
        // gives 'c' as encodesExactly expects.
        const int mask = k == 0 ? (seed & 255) : (RoundToInt(seed / double(1 << k)) & 255);
        // 4080 is 0xFF0: only the middle two hex digits carry the character, and the outer nibbles
        // come from the random draws.
        out.append(Windows1252ToChar(uchar(((group & 4080) / 16) ^ mask)));
    }
    return out;
}

// A position no text reaches, meaning that no character is replaced.
constexpr int kNowhere = 1 << 30;

// All 256 code-page characters in byte order, so each one is covered once.
QString AllCodePageCharacters()
{
    QString text;
    for (int code = 0; code < 256; ++code)
        text.append(Windows1252ToChar(uchar(code)));
    return text;
}

} // namespace

class TestScramble : public QObject
{
    Q_OBJECT
private slots:
    void encodesExactly_data();
    void encodesExactly();
    void decodesExactly_data();
    void decodesExactly();
    void malformedInputMatchesNumberReading_data();
    void malformedInputMatchesNumberReading();
    void longTextsMatchNumberReading_data();
    void longTextsMatchNumberReading();
    void everyCharacterRoundTripsAtEveryPosition_data();
    void everyCharacterRoundTripsAtEveryPosition();
    void charactersWithoutCodeBecomeQuestionMarks();
    void roundTripWithoutScrambling_data();
    void roundTripWithoutScrambling();
    void freshSeedEachTime();
};

void TestScramble::encodesExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QString>("expected");
    // 4660 is 0x1234, so every row using it ends in the seed digits 1234.
    const double seed4660 = 4660 / 65536.0;
    // First group 07B0: 0x7B XOR the mask round(4660/2) & 255, which is 0x1A, gives 0x61, 'a'.
    QTest::newRow("abc, zero nibbles") << "abc" << QList<double>{seed4660, 0.0} << "07B00EF002501234";
    QTest::newRow("empty text is the seed alone") << "" << QList<double>{seed4660} << "1234";
    QTest::newRow("draw order: seed, then high and low nibble per character")
        << "abc" << QList<double>{seed4660, 1 / 16.0, 2 / 16.0, 3 / 16.0, 4 / 16.0, 5 / 16.0, 6 / 16.0}
        << "17B23EF452561234";
    // The eighth character has k = 8 & 7 = 0, the one case that masks with seed & 255 directly.
    QTest::newRow("nine characters reach the seed's low byte at position 8")
        << "Passwort1" << QList<double>{seed4660, 0.0} << "04A3058FBD28D71BA7CD402677C0215EDDDE3F5E";
    QTest::newRow("largest seed and nibbles")
        << "Passwort1" << QList<double>{65535 / 65536.0, 0.99999} << "F58EF4025138E021826ADA81EFF7EBF98E2249C3";
    QTest::newRow("codes above 127, seed with the high bit")
        << QString::fromUtf8("äöüß€")
        << QList<double>{0x8001 / 65536.0, 0.2, 0.8, 0.2, 0.8, 0.2, 0.8, 0.2, 0.8, 0.2, 0.8}
        << "3E4C3F6C3FCC3DFC380C8001";
}

void TestScramble::encodesExactly()
{
    QFETCH(QString, text);
    QFETCH(QList<double>, draws);
    QFETCH(QString, expected);
    ScriptedRandom random;
    random.draws = draws;
    QCOMPARE(ScrambleText(text, true, random), expected);
    // One draw is taken for the seed and two per character, all after a single reseed; 'abc' uses
    // 7 draws.
    QCOMPARE(random.reseeds, 1);
    QCOMPARE(random.position, 1 + 2 * int(text.size()));
    QCOMPARE(UnscrambleText(expected), text);
    // With scrambling off, ScrambleText decodes, so both decoders must give back the original
    // text.
    QCOMPARE(ScrambleText(expected, false, random), text);
}

void TestScramble::decodesExactly_data()
{
    QTest::addColumn<QString>("scrambled");
    QTest::addColumn<QString>("expected");
    QTest::newRow("abc") << "07B00EF002501234"
                         << "abc";
    QTest::newRow("other nibbles, lower case") << "a7bf5ef902531234"
                                               << "abc";
    // The seed is read from 0025, overlapping the second group: 37 gives masks 18 and 9, so 0x7B
    // gives 'i' and 0xEF gives 0xE6.
    QTest::newRow("length 11 overlaps seed") << "07B00EF0025" << QStringLiteral("i") + QChar(0xE6);
    QTest::newRow("empty") << ""
                           << "";
    // Four characters or fewer leave no group before the seed, so the result is empty.
    QTest::newRow("one character") << "1"
                                   << "";
    QTest::newRow("four characters") << "1234"
                                     << "";
    QTest::newRow("seed alone, upper digits") << "FFFF"
                                              << "";
}

void TestScramble::decodesExactly()
{
    QFETCH(QString, scrambled);
    QFETCH(QString, expected);
    QCOMPARE(UnscrambleText(scrambled), expected);
}

void TestScramble::malformedInputMatchesNumberReading_data()
{
    QTest::addColumn<QString>("scrambled");
    // The number of groups follows from the length alone, one per four characters before the last
    // four, rounded up; the blanks row has 19 characters and so 4 groups.
    QTest::addColumn<int>("length");
    QTest::newRow("five characters") << "ABCDE" << 1;
    QTest::newRow("six characters") << "07B012" << 1;
    QTest::newRow("nine characters") << "07B00EF00" << 2;
    QTest::newRow("non-hex first character") << "Z7B00EF002501234" << 3;
    QTest::newRow("non-hex inside group") << "07X00EF002501234" << 3;
    QTest::newRow("non-hex seed") << "07B00EF00250XYZW" << 3;
    QTest::newRow("partly hex seed") << "07B00EF002501Z34" << 3;
    QTest::newRow("blanks are skipped in groups") << "0 7B0\tEF\n002501 234" << 4;
    QTest::newRow("negative 16-bit seed") << "07B00EF00250FEDC" << 3;
    QTest::newRow("seed 8000") << "07B00EF002508000" << 3;
    QTest::newRow("plain text") << QString::fromUtf8("mein geheimes Passwört") << 5;
    QTest::newRow("ampersand and sign") << "&H12-1.5E3+FFFF" << 3;
    // Lengths count UTF-16 units, and each emoji is two, so the 12 units give two groups.
    QTest::newRow("non-latin characters") << QString::fromUtf8("中文字符😀😀😀ab") << 2;
}

void TestScramble::malformedInputMatchesNumberReading()
{
    QFETCH(QString, scrambled);
    QFETCH(int, length);
    const QString decoded = UnscrambleText(scrambled);
    QCOMPARE(decoded.size(), length);
    QCOMPARE(decoded, ReferenceUnscramble(scrambled));
}

// Long texts are read many groups at a time; a defect anywhere, and every kind of character near the hex
// digits, must still read as the number reading does.
void TestScramble::longTextsMatchNumberReading_data()
{
    // Where the character goes in the scrambled text, counted from the end when negative.
    QTest::addColumn<int>("position");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<int>("cut"); // characters taken from the end

    QTest::newRow("well formed") << kNowhere << QChar() << 0;
    // Cutting characters from the end shifts which digits are read as the seed and can leave a
    // last group shorter than four.
    for (const int cut : {1, 2, 3, 6})
        QTest::addRow("cut by %d", cut) << kNowhere << QChar() << cut;
    const QList<QPair<const char*, QChar>> characters = {
        {"slash", u'/'},
        {"colon", u':'},
        {"at sign", u'@'},
        {"G", u'G'},
        {"backquote", u'`'},
        {"g", u'g'},
        {"lower-case a", u'a'},
        {"blank", u' '},
        {"tab", u'\t'},
        {"line feed", u'\n'},
        {"U+0130", QChar(0x0130)},
        {"U+0161", QChar(0x0161)},
        {"U+8031", QChar(0x8031)},
        {"U+FF41", QChar(0xFF41)},
    };
    // In the first, second, third and fourth digit of a group, in the first and in a later block of groups,
    // in the last group before the seed, and in the seed.
    for (const auto& [name, character] : characters) {
        // 0, 5, 10 and 15 fall on the first to fourth digit of the first four groups; -8, -6 and
        // -5 fall in the last group before the seed, and -3 in the seed.
        for (const int position : {0, 5, 10, 15, 37, 126, 131, -8, -6, -5, -3})
            QTest::addRow("%s at %d", name, position) << position << character << 0;
    }
}

void TestScramble::longTextsMatchNumberReading()
{
    QFETCH(int, position);
    QFETCH(QChar, character);
    QFETCH(int, cut);
    ScriptedRandom random;
    random.draws = {4660 / 65536.0, 0.3, 0.7, 0.9, 0.1};
    // Characters with and without a code of their own in the code page, under every mask.
    const QString text = QString::fromUtf8("adresse.42@tarn.example äöü €‚ƒ„ Grüße ") + AllCodePageCharacters();
    QString scrambled = ScrambleText(text, true, random);
    QCOMPARE(UnscrambleText(scrambled), text);
    if (position != kNowhere)
        scrambled[position >= 0 ? position : scrambled.size() + position] = character;
    scrambled.chop(cut);
    // After damage only agreement with the reference is required, not any particular text.
    QCOMPARE(UnscrambleText(scrambled), ReferenceUnscramble(scrambled));
}

void TestScramble::everyCharacterRoundTripsAtEveryPosition_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::newRow("seed 0, nibbles 0") << QList<double>{0.0};
    QTest::newRow("seed 4660, nibbles 15") << QList<double>{4660 / 65536.0, 15 / 16.0};
    QTest::newRow("seed 65535, nibbles 7") << QList<double>{65535 / 65536.0, 7 / 16.0};
    QTest::newRow("seed 0x8000, nibbles 0") << QList<double>{0x8000 / 65536.0, 0.0};
    QTest::newRow("seed 0x00FF, nibbles 0") << QList<double>{0x00FF / 65536.0, 0.0};
    QTest::newRow("clock-seeded generator") << QList<double>{};
}

void TestScramble::everyCharacterRoundTripsAtEveryPosition()
{
    QFETCH(QList<double>, draws);
    ScriptedRandom scripted;
    scripted.draws = draws;
    ClockRandomSource clock;
    // With no draws the clock-seeded generator is used, so its seeds get the same checks as the
    // scripted ones.
    RandomSource& random = draws.isEmpty() ? static_cast<RandomSource&>(clock) : scripted;

    static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
    const QString all = AllCodePageCharacters();
    // Shifting the 256 characters by 0..7 places puts each of them under every one of the eight masks.
    for (int shift = 0; shift < 8; ++shift) {
        // Rewinding the script makes every shift use the same seed and nibbles.
        scripted.position = 0;
        const QString text = QString(shift, u'x') + all;
        const QString scrambled = ScrambleText(text, true, random);
        // Four digits per character plus four for the seed.
        QCOMPARE(scrambled.size(), 4 * (text.size() + 1));
        // The output is upper-case hex only, although the decoder also reads lower case.
        QVERIFY(upperHex.match(scrambled).hasMatch());
        QCOMPARE(ScrambleText(scrambled, false, random), text);
    }
}

void TestScramble::charactersWithoutCodeBecomeQuestionMarks()
{
    ClockRandomSource random;
    // One "?" per character: the emoji is a surrogate pair but one character; a lone surrogate is one too.
    const QString text = QString::fromUtf8("a中😀€b") + QChar(0x0080) + QChar(0xDC00) + QChar(0x0081);
    const QString scrambled = ScrambleText(text, true, random);
    // Eight characters give eight groups, plus the seed.
    QCOMPARE(scrambled.size(), 4 * (8 + 1));
    // 0x80 has no byte because CharToWindows1252 maps it to -1, while 0x81 maps to its own byte,
    // so only the first becomes '?'.
    QCOMPARE(UnscrambleText(scrambled), QString::fromUtf8("a??€b??") + QChar(0x0081));
}

void TestScramble::roundTripWithoutScrambling_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shared"); // handed back as it is, without a copy
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("addresses") << QStringLiteral("Beta@b.example alpha@a.example") << true;
    QTest::newRow("latin-1") << QString::fromUtf8("müller@ä.example Straße 5") << true;
    QTest::newRow("code page") << AllCodePageCharacters() << false;
    QTest::newRow("no code") << QString::fromUtf8("a中😀€b") + QChar(0x0080) + QChar(0xDC00) + QChar(0x0081) << false;
    QTest::newRow("high surrogate at the end") << QStringLiteral("x") + QChar(0xD83D) << false;
}

void TestScramble::roundTripWithoutScrambling()
{
    QFETCH(QString, text);
    QFETCH(bool, shared);
    ClockRandomSource random;
    const QString roundTrip = ScrambledRoundTrip(text);
    // The round trip without scrambling must equal a real scramble followed by an unscramble.
    QCOMPARE(roundTrip, UnscrambleText(ScrambleText(text, true, random)));
    // Comparing data pointers tells whether the input was handed back as is; the code-page,
    // no-code and surrogate rows expect a new string.
    QCOMPARE(roundTrip.constData() == text.constData(), shared);
}

void TestScramble::freshSeedEachTime()
{
    ClockRandomSource random;
    const QString text = QString::fromUtf8("Grüße, 807419!");
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString scrambled = ScrambleText(text, true, random);
        // The set keeps only distinct outputs, so its size counts different scramblings.
        seen.insert(scrambled);
        QCOMPARE(UnscrambleText(scrambled), text);
    }
    // Twenty draws of a 16-bit seed and 56 nibbles all colliding would mean the generator is not reseeded.
    QVERIFY(seen.size() > 1);
}

QTEST_MAIN(TestScramble)
#include "test_scramble.moc"
