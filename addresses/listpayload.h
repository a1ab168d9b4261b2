#pragma once
// The rows of a list reply's payload, as the change and delete lists show them.

#include <QList>
#include <QString>

struct AddressRow
{
    QString address; // the line's first ";"-separated field
    QString expiry;  // its second field when that has more than one character, otherwise "(kein)"
};

// One row per non-empty LF-separated line, in payload order.
QList<AddressRow> SplitListPayload(const QString& payload);
