#pragma once
// The rows of the address picker: the cached menu list in the menu's order and captions (lower case,
// character-code order), each with its expiry date and purpose note. The cached texts are read at every
// opening but parsed again only when one of them changed, so opening with tens of thousands of addresses
// costs a few text comparisons. The address of a row is also given under AddressListModel::AddressRole, so
// the lists' filter (AddressFilterModel) sits over this model unchanged.

#include <QAbstractTableModel>
#include <QString>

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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        QString address;
        QString expiry; // "DD.MM.YY", empty without a date
        QString note;
    };

    const SettingsStore& m_settings;
    bool m_read = false;
    QString m_storedList; // the stored (scrambled) texts the rows were made from
    QString m_storedDates;
    QString m_storedNotes;
    std::vector<Row> m_rows;
};
