#pragma once
// The rows of the address picker: the cached menu list in the menu's order and captions (lower case,
// character-code order), each with its expiry date and purpose note. The cached texts are read at every
// opening but parsed again only when one of them changed, so opening with tens of thousands of addresses
// costs a few text comparisons. The address of a row is also given under AddressListModel::AddressRole, so
// the lists' filter (AddressFilterModel) sits over this model unchanged.
//
// Built for a first opening with 32,767 addresses within the time a bare list view takes to show as many
// texts: the unscrambled texts are kept whole and the rows, dates and notes are views into them; a row's
// caption, date and note are put together only when the view asks for them, which it does for the rows on
// screen.

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

class SettingsStore;

class AddressPickerModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressPickerModel)
public:
    enum Column
    {
        AddressColumn,
        ExpiryColumn,
        NoteColumn,
        ColumnCount,
    };

    explicit AddressPickerModel(const SettingsStore& settings, QObject* parent = nullptr);

    // Reads the cached list, the expiry dates and the notes; the rows are made again (one model reset) only
    // when one of them changed since the last call. True when they were.
    bool Refresh();

    int RowCount() const { return int(m_rows.size()); }
    QString Address(int row) const;
    QString Expiry(int row) const;
    QString Note(int row) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Texts found by a key (an address in lower case or case-folded): the keys are kept in one text of their
    // own, the texts found are views into a stored text.
    struct Lookup
    {
        QString keys;
        QHash<QStringView, QStringView> found;
    };

    void ReadDates(const QString& plain);
    void ReadNotes(const QString& plain);

    const SettingsStore& m_settings;
    bool m_read = false;
    QString m_storedList; // the stored (scrambled) texts the rows were made from
    QString m_storedDates;
    QString m_storedNotes;
    QString m_list; // the unscrambled texts the views below point into
    QString m_dates;
    QString m_notes;
    std::vector<QStringView> m_rows; // the address of each row as cached, before its caption is made
    Lookup m_expiryOf;               // address in lower case -> "DD.MM.YY"
    Lookup m_noteOf;                 // case-folded address -> note
};
