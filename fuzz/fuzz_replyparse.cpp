// Fuzz target for reply records as they arrive from the service: the response bytes decoded as the transfer
// decodes them, split into head and fields, the result code, the list payload and the account report of a
// status reply (also formatted, as the account page shows it).
#include "fuzzsupport.h"
#include "platform/qthttptransfer.h"
#include "platform/textutil.h"
#include "service/replyparse.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz::Check;
    const QString text = QtHttpTransfer::DecodeResponse(fuzz::Bytes(data, size));
    const ReplyRecord record = SplitReply(text);

    Check((record.problem == ReplyProblem::Empty) == text.isEmpty(), "only an empty text is empty");
    if (record.problem == ReplyProblem::None) {
        const qsizetype colon = text.indexOf(u':');
        Check(!record.fields.isEmpty(), "a record has fields");
        Check(record.fields.join(u':') == text.mid(colon + 1), "the fields are the rest after the head");
    } else {
        Check(record.fields.isEmpty(), "a bad record has no fields");
    }

    (void)ResultCode(record);
    const std::optional<QString> payload = ListPayload(record);
    Check(payload.has_value() == (record.fields.size() >= 3), "a list payload is the third field");
    for (const QString& field : record.fields) {
        (void)TierWord(field);
        (void)ServiceVersionNumber(field);
    }

    // The report for the running version and for versions at the edges of the number range.
    for (const AppVersion& version : {kAppVersion, AppVersion{0, 0, 0}, AppVersion{2147, 483, 647}}) {
        const std::optional<QString> report = StatusReportText(record, version);
        if (record.fields.size() < 6)
            Check(!report, "a status report needs six fields");
        if (report) {
            Check(report->startsWith(QStringLiteral("Ihr aktueller Tarnpost-Status:\r\n")), "report head");
            (void)FormatText(*report, {});
        }
    }
    return 0;
}
