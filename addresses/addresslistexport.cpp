/*
 * Exports an address list to a CSV file. It asks for a path, pairs each row with its purpose note,
 * and hands the rows to WriteAddressListCsv, showing any error text in a message box.
 */
#include "addresses/addresslistexport.h"

#include "addresses/addresslistmodel.h"
#include "platform/dialogs.h"
#include "platform/filechooser.h"

#include <QDir>
#include <QStandardPaths>

QString ExportCommandText()
{
    return QStringLiteral("Adressliste e&xportieren …");
}

QString ExportDoneText()
{
    return QStringLiteral("Adressliste gespeichert.");
}

QList<CsvAddressRow> CsvRowsOfList(const AddressListModel& list, const QHash<QString, QString>& notes)
{
    QList<CsvAddressRow> rows;
    rows.reserve(list.RowCount());
    for (int row = 0; row < list.RowCount(); ++row) {
        const QString address = list.Address(row);
        // Notes are looked up by the case-folded address, as in the filter, and a row without a
        // note gets an empty one.
        rows.append({address, list.Expiry(row), notes.value(address.toCaseFolded())});
    }
    return rows;
}

bool ExportAddressList(const AddressListModel& list, const QHash<QString, QString>& notes, FileChooser& chooser,
                       FileSystem& files, Dialogs& dialogs)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is used when the platform names no documents folder.
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path = chooser.SaveFileName(
        QStringLiteral("Adressliste exportieren"), QDir(folder).filePath(QStringLiteral("Tarnpost-Adressen.csv")),
        QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"), QStringLiteral("csv"));
    // An empty path means the dialog was cancelled, so nothing is written and no message is shown.
    if (path.isEmpty())
        return false;
    const QString error = WriteAddressListCsv(files, path, CsvRowsOfList(list, notes));
    // WriteAddressListCsv answers an empty text on success, and otherwise the message to show.
    if (error.isEmpty())
        return true;
    dialogs.MessageBox(error, MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
    return false;
}
