#pragma once
// Export of the address list as a CSV file for spreadsheet programs: RFC 4180 quoting, ";" between fields as
// German spreadsheet programs expect, CRLF line ends, UTF-8 with a byte-order mark (so the umlauts of the
// purpose notes arrive), and the header row "Adresse;Verfallsdatum;Verwendungszweck".

#include <QList>
#include <QString>

class FileSystem;

struct CsvAddressRow
{
    QString address;
    QString expiry; // the list's date text (DD.MM.YY) or "(kein)"
    QString note;
};

// One field: quoted when it holds ";", a double quote, CR or LF (double quotes doubled inside). A field that
// a spreadsheet program would take for a formula (it starts with "=", "+", "-", "@", TAB or CR) gets a "'"
// in front, so that opening the file runs nothing.
QString CsvField(const QString& text);
// The expiry column: the date with a four-digit year (DD.MM.YYYY); empty for "(kein)".
QString CsvExpiry(const QString& listText);
// The whole file as text, starting with the byte-order mark.
QString AddressListCsv(const QList<CsvAddressRow>& rows);

// Writes the file in one step: a reader sees the old file or the complete new one, never a part. Returns
// the empty text on success, otherwise the message to show.
QString WriteAddressListCsv(FileSystem& files, const QString& path, const QList<CsvAddressRow>& rows);
// The message WriteAddressListCsv gives when the file could not be written.
QString CsvWriteFailedText(const QString& path);
