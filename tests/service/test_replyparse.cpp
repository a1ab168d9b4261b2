/*
 * These tests drive the reply parser. SplitReply turns raw reply text into a ReplyRecord that
 * holds a problem value and the list of fields. ResultCode, ListPayload and StatusReportText each
 * read that record, so every check splits the reply first and then reads it. Replies are built
 * from the marker M and colon-separated fields. The status checks also pin how a version line
 * becomes a number and how that number is compared with OwnVersionNumber.
 */
#include "service/replyparse.h"
#include "service/serviceconstants.h"

#include <QtTest>

#include <limits>

namespace {

// The marker as a QString; each well-formed reply below starts with it and then a colon.
const QString M = QString::fromLatin1(ServiceConstants::ReplyMarker.data());

// Builds a status reply with field 0 = code "0", field 1 = "x", then tier, free count, active
// count and a tail made of the version line and any news lines; free comes before active here, but
// the report names active first.
QString Status(const QString& tier, const QString& free, const QString& active, const QString& tail)
{
    // Six fields in all; the report needs the tail field, as the "five fields" row of
    // statusReportIncomplete shows.
    return M + ":0:x:" + tier + ":" + free + ":" + active + ":" + tail;
}

} // namespace

class TestReplyParse : public QObject
{
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QStringList>("fields");
        // Only a null or empty text gives Empty; anything else that fails to parse gives
        // Incomplete.
        QTest::newRow("empty") << QString() << int(ReplyProblem::Empty) << QStringList{};
        QTest::newRow("no colon") << M << int(ReplyProblem::Incomplete) << QStringList{};
        // The marker must match exactly, in the same letter case and at the very start, or the
        // reply counts as Incomplete.
        QTest::newRow("head differs in letter case")
            << M.toUpper() + ":0" << int(ReplyProblem::Incomplete) << QStringList{};
        QTest::newRow("head with a prefix") << "x" + M + ":0" << int(ReplyProblem::Incomplete) << QStringList{};
        // At least one character must follow the marker's colon; "M:" alone is Incomplete.
        QTest::newRow("nothing after the marker") << M + ":" << int(ReplyProblem::Incomplete) << QStringList{};
        QTest::newRow("html error page") << "<html>502: Bad Gateway</html>" << int(ReplyProblem::Incomplete)
                                         << QStringList{};
        // The marker is not kept among the fields: "M:0" yields just {"0"}.
        QTest::newRow("code alone") << M + ":0" << int(ReplyProblem::None) << QStringList{"0"};
        // Fields are split at each colon with no trimming; blanks, an empty field and a trailing
        // LF all survive.
        QTest::newRow("fields kept as sent") << M + ": 0 OK:x::a;b\n"
                                             << int(ReplyProblem::None) << QStringList{" 0 OK", "x", "", "a;b\n"};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(int, problem);
        QFETCH(QStringList, fields);
        const ReplyRecord record = SplitReply(text);
        // Both the problem and the fields are compared, so a failed split must also leave the
        // fields empty.
        QCOMPARE(int(record.problem), problem);
        QCOMPARE(record.fields, fields);
    }

    void resultCode_data()
    {
        QTest::addColumn<QString>("f0");
        QTest::addColumn<int>("code");
        // Field 0 is read as a number from its leading part: a leading blank or trailing words are
        // ignored, and text that is not a number gives 0.
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("leading blank") << " 0" << 0;
        QTest::newRow("trailing words") << "0 OK" << 0;
        QTest::newRow("101") << "101" << 101;
        QTest::newRow("not a number") << "abc" << 0;
        // Fractions round half to even: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("tie rounds to even") << "2.5" << 2;
        QTest::newRow("tie rounds to even upwards") << "3.5" << 4;
    }
    void resultCode()
    {
        QFETCH(QString, f0);
        QFETCH(int, code);
        // The ":rest" suffix checks that only field 0 feeds the code.
        QCOMPARE(ResultCode(SplitReply(M + ":" + f0 + ":rest")), code);
    }

    void listPayload()
    {
        // The payload is everything from the third field on, taken verbatim with its semicolons
        // and LFs.
        QCOMPARE(ListPayload(SplitReply(M + ":0:x:a;01.02.05\nb;\n")), std::optional<QString>("a;01.02.05\nb;\n"));
        // A present but empty third field gives "", not nullopt, so an empty list is told apart
        // from a missing one.
        QCOMPARE(ListPayload(SplitReply(M + ":0:x:")), std::optional<QString>(""));
        QCOMPARE(ListPayload(SplitReply(M + ":0:x")), std::nullopt);
        QCOMPARE(ListPayload(SplitReply(M + ":0")), std::nullopt);
    }

    void tierWords_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("word");
        // Only the four values 0, 100, 250 and 1000 have words.
        QTest::newRow("0") << "0"
                           << "Probe";
        QTest::newRow("100") << "100"
                             << "Einstieg";
        QTest::newRow("250") << "250"
                             << "Plus";
        QTest::newRow("1000") << "1000"
                              << "Premium";
        // The field is read as a number, so surrounding blanks still match 250.
        QTest::newRow("read as a number") << " 250 "
                                          << "Plus";
        // Values without a word are shown as the field text itself.
        QTest::newRow("unknown value shows itself") << "500"
                                                    << "500";
        // 250.5 is not 250, so it falls back to showing the raw text instead of rounding to a
        // tier.
        QTest::newRow("near miss") << "250.5"
                                   << "250.5";
    }
    void tierWords()
    {
        QFETCH(QString, field);
        QFETCH(QString, word);
        QCOMPARE(TierWord(field), word);
    }

    void versionNumbers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("newer");
        // Pieces combine as major*1000000 + minor*1000 + revision, so 3.3.500 gives 3*1000000 +
        // 3*1000 + 500 = 3003500.
        QTest::newRow("same") << "3.3.500" << 3003500 << false;
        QTest::newRow("older revision") << "3.3.499" << 3003499 << false;
        QTest::newRow("newer revision") << "3.3.501" << 3003501 << true;
        // Missing pieces count as 0: "4" gives 4000000 and "3.4" gives 3004000.
        QTest::newRow("major alone") << "4" << 4000000 << true;
        QTest::newRow("two pieces") << "3.4" << 3004000 << true;
        QTest::newRow("fourth piece ignored") << "3.3.500.9" << 3003500 << false;
        // 99999*1000000 does not fit a qint32, so the number clamps to its maximum, which still
        // counts as newer.
        QTest::newRow("too large clamps") << "99999" << std::numeric_limits<qint32>::max() << true;
        QTest::newRow("empty line") << "" << 0 << false;
    }
    void versionNumbers()
    {
        QFETCH(QString, line);
        QFETCH(int, number);
        QFETCH(bool, newer);
        QCOMPARE(ServiceVersionNumber(line), number);
        // The program's own number is fixed at 3003500, so a line is newer only when its number is
        // strictly greater; "same" and "older revision" both give the up-to-date verdict.
        QCOMPARE(OwnVersionNumber(), 3003500);
        // The line under test becomes the first line of the tail, with a news line after it.
        const auto report = StatusReportText(SplitReply(Status("0", "1", "2", line + "\nnews")));
        QVERIFY(report.has_value());
        // Exactly one of the two verdict texts appears, depending on the comparison.
        QCOMPARE(report->contains(QStringLiteral("Es liegt bereits eine neuere Version")), newer);
        QCOMPARE(report->contains(QStringLiteral("Sie benutzen die aktuellste Version von Tarnpost")), !newer);
    }

    void statusReportOfTheExample()
    {
        const auto report = StatusReportText(SplitReply(Status("250", "17", "3", "3.3.500\nZeile 1\nZeile 2")));
        QVERIFY(report.has_value());
        // The report joins its lines with CRLF: a heading, the tier line with the tier word and
        // the active and free counts, a blank line, the version-check heading, the verdict, a
        // blank line, then the news lines.
        QCOMPARE(*report, QStringLiteral("Ihr aktueller Tarnpost-Status:\r\nPlus-Account mit 3 aktiven und 17 freien "
                                         "Adressen\r\n\r\nVersionsprüfung:\r\nSie benutzen die aktuellste Version von "
                                         "Tarnpost\r\n\r\nZeile 1\r\nZeile 2"));

        // 3.4 gives 3004000, which is above 3003500, so the two-line newer-version verdict is
        // used; "\n" with nothing after it adds no news, so the report ends with the verdict's
        // blank line.
        const auto newer = StatusReportText(SplitReply(Status("250", "17", "3", "3.4\n")));
        QVERIFY(newer.has_value());
        QCOMPARE(*newer, QStringLiteral("Ihr aktueller Tarnpost-Status:\r\nPlus-Account mit 3 aktiven und 17 freien "
                                        "Adressen\r\n\r\nVersionsprüfung:\r\nEs liegt bereits eine neuere Version von "
                                        "Tarnpost vor.\r\nWeitere Infos siehe ''Info''-Seite oder direkt unter "
                                        "WWW.TARNPOST.EXAMPLE\r\n\r\n"));
    }

    void statusReportNews_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("news");
        // News lines are rejoined with CRLF whether they arrived with LF or CRLF endings; a
        // trailing CRLF is kept.
        QTest::newRow("LF lines") << "3.3\na\nb"
                                  << "a\r\nb";
        QTest::newRow("CRLF lines") << "3.3\r\na\r\nb\r\n"
                                    << "a\r\nb\r\n";
        // Colons inside the tail stay in the news text.
        QTest::newRow("colons in the news") << "3.3\nWartung: 10:00 Uhr"
                                            << "Wartung: 10:00 Uhr";
        QTest::newRow("no news") << "3.3\n"
                                 << "";
        QTest::newRow("no line break after the version line") << "3.3.500"
                                                              << "";
        // CRs are dropped before the tail is split, so a lone CR breaks no line.
        QTest::newRow("only a CR after the version line") << "3.3.500\rnews"
                                                          << "";
    }
    void statusReportNews()
    {
        QFETCH(QString, tail);
        QFETCH(QString, news);
        const auto report = StatusReportText(SplitReply(Status("0", "5", "0", tail)));
        QVERIFY(report.has_value());
        QVERIFY(report->startsWith(QStringLiteral("Ihr aktueller Tarnpost-Status:\r\nProbe-Account mit 0 aktiven und "
                                                  "5 freien Adressen\r\n")));
        // Every row's version is at most 3.3.500, so each report carries the up-to-date verdict
        // and a blank line, followed by exactly the expected news.
        QVERIFY2(report->endsWith(QStringLiteral("Tarnpost\r\n\r\n") + news), qPrintable(*report));
    }

    // The version line of a reply without news is still read.
    void statusWithoutNewsReadsTheVersion()
    {
        // With no news, the report ends right after the verdict's blank line.
        const auto report = StatusReportText(SplitReply(Status("250", "17", "3", "3.4")));
        QVERIFY(report.has_value());
        QVERIFY2(report->endsWith(QStringLiteral("Es liegt bereits eine neuere Version von Tarnpost vor.\r\nWeitere "
                                                 "Infos siehe ''Info''-Seite oder direkt unter "
                                                 "WWW.TARNPOST.EXAMPLE\r\n\r\n")),
                 qPrintable(*report));
    }

    void statusReportIncomplete_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("code only") << M + ":0";
        // Without the tail field there is no report at all (nullopt), not a partial text.
        QTest::newRow("five fields") << M + ":0:x:250:17:3";
    }
    void statusReportIncomplete()
    {
        QFETCH(QString, reply);
        QCOMPARE(StatusReportText(SplitReply(reply)), std::nullopt);
    }

    void unknownTierShowsTheValue()
    {
        // Tail "3\n" gives version 3000000, which is older; the check here only concerns the tier
        // line.
        const auto report = StatusReportText(SplitReply(Status("500", "1", "2", "3\n")));
        QVERIFY(report.has_value());
        // An unknown tier is shown by its raw value, just as TierWord does.
        QVERIFY(report->contains(QStringLiteral("\r\n500-Account mit 2 aktiven und 1 freien Adressen\r\n")));
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestReplyParse)
#include "test_replyparse.moc"
