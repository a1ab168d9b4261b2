#pragma once
// The filter between an address list model and its view: rows whose address or purpose note does not
// contain the typed text are left out of the view, never out of the model, so their ticks, the model's sort
// order and every other row stay as they are. The view shows the rows in the model's order.
//
// Built for 32,767 rows and a keystroke within one frame: the folded "address LF note" of every row is
// kept in one text in the model's order, so a keystroke is one search over that text; the view hears of
// it as one layout change, which keeps its selection (when still shown) and its scroll position, rather
// than thousands of row removals. The notes are read again after each fill of the model, once a search
// needs them.

#include "addresses/addressfilter.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <vector>

class AddressListModel;
class SettingsStore;

class AddressFilterModel final : public QAbstractProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressFilterModel)
public:
    explicit AddressFilterModel(const SettingsStore& settings, QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    // Where the source model can make the folded texts of all its rows at once, cheaper than the filter
    // asking row by row: it appends, for each row in its order, FoldForFilter(address) LF FoldForFilter(note)
    // LF to text, and the offset just past each row's last LF to rowEnds. The notes are then the source's.
    using RowTexts = std::function<void(QString& text, std::vector<qsizetype>& rowEnds)>;
    void SetRowTexts(RowTexts rowTexts);

    void SetText(const QString& typed);
    QString Text() const { return m_typed; }
    bool IsFiltering() const { return !m_needle.isEmpty(); }

    int VisibleCount() const { return int(m_shown.size()); }
    int TotalCount() const { return int(m_proxyRow.size()); }
    QString CountText() const { return FilterCountText(VisibleCount(), TotalCount()); }
    // Whether the model's row passes the filter (is shown).
    bool IsShown(int modelRow) const;

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The numbers behind CountText changed.
    void CountChanged();

private:
    // Source signals.
    void OnAboutToBeReset();
    void OnReset();
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void OnRowsInserted(const QModelIndex& parent, int first, int last);
    void OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void OnRowsRemoved(const QModelIndex& parent, int first, int last);
    void OnLayoutAboutToBeChanged();
    void OnLayoutChanged();

    // The notes as stored now, when a fill has come since they were read.
    void ReadNotesIfStale();
    // Whether one row matches, folding it if needed.
    bool Matches(const QString& address) const;
    const QString& FoldedRow(const QString& address) const;
    QString SourceAddress(int sourceRow) const;
    // The visible rows from scratch: the folded text made again when rows changed, then one search.
    void EvaluateAll();
    void RebuildProxyRows();
    // A layout change around a change of the visible rows, keeping persistent indexes (the selection).
    void BeginLayoutChange();
    void EndLayoutChange();

    const SettingsStore& m_settings;
    // The source, kept here because the base class's accessor costs more than the work of a row.
    QPointer<QAbstractItemModel> m_source;
    QString m_typed;
    QString m_needle;
    std::vector<int> m_shown;                 // source rows shown, ascending
    std::vector<int> m_proxyRow;              // per source row: its row here, or -1 when hidden
    QHash<QString, QString> m_notes;          // case-folded address -> note
    mutable QHash<QString, QString> m_folded; // address -> folded "address LF note"
    QString m_text;                           // folded rows in source order, each ended by LF
    std::vector<qsizetype> m_rowEnds;         // per source row: offset just past its LF in m_text
    RowTexts m_rowTexts;
    bool m_notesStale = true;
    bool m_textStale = true;
    int m_removeFirst = -1; // rows here being removed, between the source's two removal signals
    int m_removeLast = -1;
    QModelIndexList m_layoutProxy;
    QList<QPersistentModelIndex> m_layoutSource;
};

// The ticked rows of the model, and how many of them the filter hides (none without a filter).
MarkedRows CountMarkedRows(const AddressListModel& model, const AddressFilterModel* filter);
