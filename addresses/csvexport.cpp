/*
 * Builds the CSV text of the address list and writes it as a file. AddressListCsv starts with a
 * byte-order mark and the header row, then passes each row's address, converted expiry and note
 * through CsvField, joining fields with ";" and rows with CRLF. WriteAddressListCsv hands the
 * whole text to the file system in one call and turns an empty path or a failed write into the
 * message to show.
 */
#include "addresses/csvexport.h"

#include "addresses/expiryreminders.h"
#include "platform/filesystem.h"

#include <QDir>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr QChar kSeparator = u';';

bool LooksLikeFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == QChar(9) || first == QChar(13);
}

} // namespace

QString CsvField(const QString& text)
{
    // The formula guard runs before quoting, so the added "'" ends up inside the quotes: "=a;b"
    // becomes "'=a;b", then "\"'=a;b\"".
    const QString value = LooksLikeFormula(text) ? u'\'' + text : text;
    const bool quote =
        value.contains(kSeparator) || value.contains(u'"') || value.contains(QChar(13)) || value.contains(QChar(10));
    if (!quote)
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString CsvExpiry(const QString& listText)
{
    const std::optional<QDate> date = ParseExpiryDate(listText);
    // A text that is neither a date nor "(kein)" passes through unchanged.
    if (!date)
        return listText == QStringLiteral("(kein)") ? QString() : listText;
    // For example "05.03.24" becomes "05.03.2024".
    return date->toString(QStringLiteral("dd.MM.yyyy"));
}

QString AddressListCsv(const QList<CsvAddressRow>& rows)
{
    QString text = QChar(0xFEFF) + QStringLiteral("Adresse;Verfallsdatum;Verwendungszweck") + kLineEnd;
    for (const CsvAddressRow& row : rows) {
        text += CsvField(row.address) + kSeparator + CsvField(CsvExpiry(row.expiry)) + kSeparator + CsvField(row.note) +
                kLineEnd;
    }
    return text;
}

QString WriteAddressListCsv(FileSystem& files, const QString& path, const QList<CsvAddressRow>& rows)
{
    // An empty path never reaches the file system and gives the failure message at once.
    if (!path.isEmpty() && files.WriteTextFile(path, AddressListCsv(rows)))
        return {};
    return CsvWriteFailedText(path);
}

QString CsvWriteFailedText(const QString& path)
{
    return QStringLiteral("Die Adressliste konnte nicht in der Datei \"%1\" gespeichert werden.\n"
                          "Bitte prüfen Sie, ob der Ordner existiert und Sie dort schreiben dürfen, oder wählen "
                          "Sie einen anderen Speicherort.")
        .arg(QDir::toNativeSeparators(path));
}
