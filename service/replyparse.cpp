/*
 * Parses reply text of the form marker:F0:F1:… into fields and converts what reply handling reads
 * from them. That covers the result code, the list payload, the tier word, version numbers and the
 * account report of a status reply. Nothing here shows anything or keeps state.
 */
#include "service/replyparse.h"

#include "service/serviceconstants.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString Marker()
{
    return QString::fromLatin1(ServiceConstants::ReplyMarker.data(), ServiceConstants::ReplyMarker.size());
}

QString VersionCheckText(const QString& versionLine, const AppVersion& version)
{
    // A service version equal to or lower than the program's own counts as current. For example
    // "2.5.1" gives 2005001, compared with major*1000000+minor*1000+revision.
    if (ServiceVersionNumber(versionLine) <= OwnVersionNumber(version))
        return QStringLiteral("Sie benutzen die aktuellste Version von Tarnpost");
    const QString webHost = QString::fromLatin1(ServiceConstants::WebHost.data(), ServiceConstants::WebHost.size());
    return QStringLiteral("Es liegt bereits eine neuere Version von Tarnpost vor.") + CRLF +
           QStringLiteral("Weitere Infos siehe ''Info''-Seite oder direkt unter ") + webHost.toUpper();
}

} // namespace

ReplyRecord SplitReply(const QString& text)
{
    ReplyRecord record;
    if (text.isEmpty()) {
        record.problem = ReplyProblem::Empty;
        return record;
    }
    const qsizetype colon = text.indexOf(u':');
    // The head must equal the marker exactly and something must follow its colon, so "<marker>:"
    // is incomplete while "<marker>:0" gives the single field "0".
    if (colon < 0 || text.left(colon) != Marker() || colon + 1 == text.size()) {
        record.problem = ReplyProblem::Incomplete;
        return record;
    }
    // Empty pieces are kept, so "<marker>:0::x" gives the fields "0", "" and "x", and positions
    // always match the colons.
    record.fields = text.mid(colon + 1).split(u':');
    return record;
}

qint32 ResultCode(const ReplyRecord& record)
{
    // An empty field list gives code 0.
    return record.fields.isEmpty() ? 0 : RoundToInt(LeadingNumber(record.fields.at(0)));
}

std::optional<QString> ListPayload(const ReplyRecord& record)
{
    if (record.fields.size() < 3)
        return std::nullopt;
    return record.fields.at(2);
}

QString TierWord(const QString& tierField)
{
    const double value = LeadingNumber(tierField);
    // Values are compared as numbers, so "100.0" also gives "Einstieg", while "150" returns the
    // field as written.
    if (value == 0)
        return QStringLiteral("Probe");
    if (value == 100)
        return QStringLiteral("Einstieg");
    if (value == 250)
        return QStringLiteral("Plus");
    if (value == 1000)
        return QStringLiteral("Premium");
    return tierField;
}

qint32 ServiceVersionNumber(const QString& versionLine)
{
    const QStringList pieces = versionLine.split(u'.');
    // split always returns at least one piece, so at(0) exists. "3.12.7" gives 3000000, then
    // 3012000, then 3012007.
    qint32 v = RoundToInt(LeadingNumber(pieces.at(0)) * 1000000.0);
    if (pieces.size() > 1)
        v = RoundToInt(LeadingNumber(pieces.at(1)) * 1000.0 + v);
    if (pieces.size() > 2)
        v = RoundToInt(double(v) + LeadingNumber(pieces.at(2)));
    return v;
}

qint32 OwnVersionNumber(const AppVersion& version)
{
    // The same scale as ServiceVersionNumber, without rounding, so both can be compared directly.
    return version.major * 1000000 + version.minor * 1000 + version.revision;
}

std::optional<QString> StatusReportText(const ReplyRecord& record, const AppVersion& version)
{
    // The report reads F2 to F5 and the text after them, so at least six fields are needed.
    if (record.fields.size() < 6)
        return std::nullopt;
    // Everything from F5 on is joined again with ":", since the version line and news may contain
    // colons. CRs are removed so only LF separates the lines.
    QString tail = record.fields.mid(5).join(u':');
    tail.remove(QChar(13));
    // A tail without a line break is a version line without news.
    const qsizetype lf = tail.indexOf(QChar(10));
    const QString versionLine = lf < 0 ? tail : tail.left(lf);
    QString news = lf < 0 ? QString() : tail.mid(lf + 1);
    // Line breaks in the news go back to CRLF for display.
    news.replace(QChar(10), CRLF);

    const QStringList& f = record.fields;
    // F2 is the tier, F4 the count of active addresses and F3 the count of free ones.
    return QStringLiteral("Ihr aktueller Tarnpost-Status:") + CRLF + TierWord(f.at(2)) +
           QStringLiteral("-Account mit ") + f.at(4) + QStringLiteral(" aktiven und ") + f.at(3) +
           QStringLiteral(" freien Adressen") + CRLF + CRLF + QStringLiteral("Versionsprüfung:") + CRLF +
           VersionCheckText(versionLine, version) + CRLF + CRLF + news;
}
