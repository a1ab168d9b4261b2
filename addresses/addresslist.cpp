/*
 * Splits a list reply's payload into address rows, one for each non-empty LF-separated line,
 * taking the first two ";"-separated fields.
 */
#include "addresses/addresslist.h"

#include "platform/textutil.h"

#include <QStringList>

QList<AddressRow> ParseAddressList(const QString& payload)
{
    QList<AddressRow> rows;
    for (const QString& line : payload.split(QChar(10))) {
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u';');
        const QString expiry = fields.size() > 1 ? fields.at(1) : QString();
        rows.append({fields.at(0), IfText(expiry.size() > 1, expiry, QStringLiteral("(kein)"))});
    }
    return rows;
}
