#pragma once
// What the stand-in's log says about the requests it answered, and what the account page's report says about
// the last status query: what went over the wire and what the user sees, read the same way by every
// end-to-end test. The stand-in logs one line per request, "GET /?<token>&<command>&<values> -> <result code>
// (<time>)", with the password values masked.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct LoggedRequest
{
    // The values after the command word, percent-decoded (passwords read "***").
    QList<QByteArray> values;
    // The reply's result code ("0" for success, "191" for a wrong password, ...).
    QByteArray result;
};

// The last request with the command word in the log, or nullopt when there is none.
inline std::optional<LoggedRequest> LastLogged(const QByteArray& log, const QByteArray& command)
{
    const QList<QByteArray> lines = log.split('\n');
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QByteArray& line = lines.at(i);
        const qsizetype at = line.indexOf(" GET /?");
        const qsizetype arrow = line.indexOf(" -> ", at);
        if (at < 0 || arrow < 0)
            continue;
        const QList<QByteArray> pieces = line.mid(at + 7, arrow - at - 7).split('&');
        if (pieces.size() < 2 || pieces.at(1) != command)
            continue;
        LoggedRequest request;
        for (qsizetype p = 2; p < pieces.size(); ++p)
            request.values.append(QByteArray::fromPercentEncoding(pieces.at(p)));
        request.result = line.mid(arrow + 4).split(' ').first();
        return request;
    }
    return std::nullopt;
}

// The result code of the last request with the command word; "" when there is none.
inline QByteArray LastResult(const QByteArray& log, const QByteArray& command)
{
    const std::optional<LoggedRequest> request = LastLogged(log, command);
    return request ? request->result : QByteArray();
}

// The account page's report shows the account's status, as a successful status query leaves it.
inline bool ReportShowsStatus(const QString& report)
{
    return report.startsWith(QStringLiteral("Ihr aktueller Tarnpost-Status:\n"));
}

// The account page's report explains a refused login (wrong password, no account, another code).
inline bool ReportShowsLoginProblem(const QString& report)
{
    return report.startsWith(QStringLiteral("Problem bei der Anmeldung:\n")) ||
           (report.startsWith(QStringLiteral("Fehler ")) && report.contains(QStringLiteral(" bei der Anmeldung.")));
}
