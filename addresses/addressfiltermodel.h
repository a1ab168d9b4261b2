#pragma once
// The filter between an address list model and its view: rows whose address or purpose note does not
// contain the typed text are left out of the view, never out of the model, so their ticks, the model's sort
// order and every other row stay as they are. The proxy never sorts; the model does.
//
// A keystroke costs one pass over the rows with a lookup and a search in a folded text per row: the folded
// "address LF note" of every address is kept, and made again only when the notes are read anew (each time
// the model is filled).

#include "addresses/addressfilter.h"

#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringMatcher>

class AddressListModel;
class SettingsStore;

class AddressFilterModel final : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressFilterModel)
public:
    // The notes are read from the settings whenever the list is filled.
    explicit AddressFilterModel(const SettingsStore& settings, QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    void SetText(const QString& typed);
    QString Text() const { return m_typed; }
    bool IsFiltering() const { return !m_needle.isEmpty(); }

    int VisibleCount() const { return rowCount(); }
    int TotalCount() const;
    QString CountText() const { return FilterCountText(VisibleCount(), TotalCount()); }
    // Whether the model's row passes the filter (is shown).
    bool IsShown(int modelRow) const;

signals:
    // The numbers behind CountText changed.
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void ReadNotes();
    const QString& FoldedRow(const QString& address) const;

    const SettingsStore& m_settings;
    QString m_typed;
    QString m_needle;
    QStringMatcher m_matcher;
    QHash<QString, QString> m_notes;          // case-folded address -> note
    mutable QHash<QString, QString> m_folded; // address -> folded "address LF note"
};

// The ticked rows of the model, and how many of them the filter hides (none without a filter).
MarkedRows CountMarkedRows(const AddressListModel& model, const AddressFilterModel* filter);
