#pragma once
// The rows of a list reply's payload: LF-separated lines of ";"-separated fields, the address first and its
// expiry date second.

#include <QList>
#include <QString>

struct AddressRow
{
    QString address;
    QString expiry; // the date text, or "(kein)" when the line has none
};

// One row per non-empty line, in payload order.
QList<AddressRow> ParseAddressList(const QString& payload);
