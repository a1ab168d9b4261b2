#pragma once
// Reading the service's reply records: the head check, the fields, the result code, the list payload and the
// account report built from a status reply. Pure functions; reply handling acts on what they return.

#include "platform/textutil.h"

#include <QString>
#include <QStringList>
#include <optional>

enum class ReplyProblem
{
    None,
    Empty,      // no text at all
    Incomplete, // no ":", a head other than the reply marker, or nothing after the marker's ":"
};

struct ReplyRecord
{
    ReplyProblem problem = ReplyProblem::None;
    QStringList fields; // F0, F1, ... (the rest after the head, split at every ":")
};

// Splits a reply at its first ":" into head and rest and the rest at every ":" into fields.
ReplyRecord SplitReply(const QString& text);

// F0 read as a number and rounded: the result code.
qint32 ResultCode(const ReplyRecord& record);

// F2 of a list reply, or nothing when the reply has no F2.
std::optional<QString> ListPayload(const ReplyRecord& record);

// The word for a tier value ("Probe", "Einstieg", "Plus", "Premium"); a value without a word gives the field
// itself.
QString TierWord(const QString& tierField);

// The version of a version line as major * 1 000 000 + minor * 1 000 + revision, each step rounded.
qint32 ServiceVersionNumber(const QString& versionLine);
qint32 OwnVersionNumber(const AppVersion& version = kAppVersion);

// The account report of a successful status reply (before FormatText), or nothing when the reply lacks a field
// the report reads (fewer than six fields). A version line without a LF after it means that there is no news.
std::optional<QString> StatusReportText(const ReplyRecord& record, const AppVersion& version = kAppVersion);
