#pragma once
// The rows of the address picker: the cached menu list in the menu's order and captions (lower case,
// character-code order), each with its expiry date and purpose note, all found in the program's MenuCache,
// which the menu shares and which parses the stored texts once: an opening takes the cache's current copy
// and makes the rows again only when it is another one. The address of a row is also given under
// AddressListModel::AddressRole, so the lists' filter (AddressFilterModel) sits over this model unchanged.
//
// Built for a first opening with 32,767 addresses within the time a bare list view takes to show as many
// texts: the rows, dates and notes are views into the cached texts; a row's caption, date and note are put
// together only when the view asks for them, which it does for the rows on screen. The filter's search
// texts are made here too, from the same views (AppendSearchTexts).

#include "addresses/menucache.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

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

    explicit AddressPickerModel(MenuCache& cache, QObject* parent = nullptr);

    // Takes the cache's current copy; the rows are made again (one model reset) only when it is another one
    // than at the last call. True when they were.
    bool Refresh();

    // An address the cached list does not hold yet (one just made), shown as the first row until the next
    // Refresh; empty for none. One model reset.
    void SetFreshAddress(const QString& address);
    QString FreshAddress() const { return m_fresh; }

    // The filter's search texts of all rows (AddressFilterModel::RowTexts): each row's folded address and
    // note, as the filter folds them one by one, made here from the rows' views.
    void AppendSearchTexts(QString& text, std::vector<qsizetype>& rowEnds) const;

    int RowCount() const { return int(m_rows->size()) + FreshRows(); }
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
    int FreshRows() const { return m_fresh.isEmpty() ? 0 : 1; }
    void AppendSearchText(QString& text, QStringView entry, QString& key) const;

    MenuCache& m_cache;
    QString m_fresh;
    std::shared_ptr<const MenuCacheCopy> m_copy; // the copy the rows, dates and notes are views into
    // The address of each row as cached, before its caption is made: the copy's sorted entries.
    const std::vector<QStringView>* m_rows = &kNoRows;

    static inline const std::vector<QStringView> kNoRows;
};
