#pragma once
// "Adressliste exportieren …" on the pages "Ändern" and "Löschen": every row of the list (hidden by a filter
// or not) with its expiry date and purpose note, in the list's current order, into a CSV file the user picks.

#include "addresses/csvexport.h"

#include <QHash>

class AddressListModel;
class Dialogs;
class FileChooser;
class FileSystem;

// Caption of the button and the context-menu entry.
QString ExportCommandText();
// Status text after the file was written.
QString ExportDoneText();

// The rows of the list with their notes (from PurposeNoteMap).
QList<CsvAddressRow> CsvRowsOfList(const AddressListModel& list, const QHash<QString, QString>& notes);

// Asks for the file, writes it and shows an error message when that failed. True when the file was written;
// false when the user cancelled or writing failed.
bool ExportAddressList(const AddressListModel& list, const QHash<QString, QString>& notes, FileChooser& chooser,
                       FileSystem& files, Dialogs& dialogs);
