// Fuzz target for the payload of a list reply as the change and delete lists take it: one row per non-empty
// line, with the address and the expiry text shown.
#include "addresses/addresslist.h"
#include "fuzzsupport.h"
#include "platform/qthttptransfer.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz::Check;
    const QString payload = QtHttpTransfer::DecodeResponse(fuzz::Bytes(data, size));
    const QList<AddressRow> rows = ParseAddressList(payload);

    QStringList lines = payload.split(QChar(10));
    lines.removeAll(QString());
    Check(rows.size() == lines.size(), "one row per non-empty line");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AddressRow& row = rows.at(i);
        const QString& line = lines.at(i);
        Check(row.address == line.section(u';', 0, 0), "the address is the first field");
        Check(!row.address.contains(QChar(10)) && !row.address.contains(u';'), "the address is one field");
        const QString second = line.section(u';', 1, 1);
        Check(row.expiry == (second.size() > 1 ? second : QStringLiteral("(kein)")), "the expiry text");
    }
    return 0;
}
