#include "addresses/widgets/addressfilterbar.h"

#include "addresses/addressfiltermodel.h"
#include "addresses/widgets/addresslistview.h"
#include "platform/gui/firstframe.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

#include <utility>

AddressFilterBar::AddressFilterBar(AddressListView* list, const SettingsStore& settings, QWidget* parent)
    : QWidget(parent), m_list(list), m_box(new QLineEdit(this)), m_count(new QLabel(this)),
      m_filter(new AddressFilterModel(settings, this))
{
    m_box->setObjectName(QStringLiteral("FilterBox"));
    m_box->setPlaceholderText(QStringLiteral("Suchen …"));
    WhenWidgetFirstShown(*m_box, [box = m_box] { box->setClearButtonEnabled(true); });
    m_box->setAccessibleName(QStringLiteral("Suchen"));
    m_box->setAccessibleDescription(
        QStringLiteral("Zeigt nur die Adressen, deren Adresse oder Verwendungszweck den Suchtext enthält."));
    m_box->installEventFilter(this);
    m_count->setObjectName(QStringLiteral("FilterCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box, 1);
    layout->addWidget(m_count);

    list->SetFilterModel(m_filter);
    m_count->setText(m_filter->CountText());
    connect(m_filter, &AddressFilterModel::CountChanged, this, [this] { m_count->setText(m_filter->CountText()); });
    connect(m_box, &QLineEdit::textChanged, this, &AddressFilterBar::ApplyText);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AddressFilterBar::RememberSelection);
    // After the filter's own handling of the refill (connected first, when the filter was put in).
    connect(&list->ListModel(), &QAbstractItemModel::modelAboutToBeReset, this, &AddressFilterBar::KeepPickedAddress);
    connect(&list->ListModel(), &QAbstractItemModel::modelReset, this, &AddressFilterBar::PickAgain);

    // Only the bar of the page shown is visible, so each page's shortcut answers on its own page.
    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, &AddressFilterBar::FocusBox);
}

void AddressFilterBar::FocusBox()
{
    m_box->setFocus(Qt::ShortcutFocusReason);
    m_box->selectAll();
}

void AddressFilterBar::Clear()
{
    m_box->clear();
}

void AddressFilterBar::ApplyText(const QString& text)
{
    m_applying = true;
    m_filter->SetText(text);
    m_applying = false;
    ShowRememberedSelection();
}

void AddressFilterBar::ShowRememberedSelection()
{
    // The row picked before is selected again once the filter lets it through, and no other row is ever
    // selected in its place (the view moves the selection to a neighbour when rows go): a date change
    // acts on the selected row. No pick is reported.
    m_applying = true;
    const QModelIndex shown = m_selected.isValid() ? m_filter->mapFromSource(m_selected) : QModelIndex();
    const int wanted = shown.isValid() ? shown.row() : -1;
    if (m_list->SelectedRow() != wanted)
        m_list->SelectRow(wanted);
    m_applying = false;
}

void AddressFilterBar::KeepPickedAddress()
{
    m_pickedBeforeRefill = m_selected.isValid() ? m_selected.data(AddressListModel::AddressRole).toString() : QString();
}

void AddressFilterBar::PickAgain()
{
    // By address, not by position: after a date change the sort may have moved the address to another row,
    // and the row now at the old position belongs to a different address.
    m_selected = QPersistentModelIndex();
    const QString address = std::exchange(m_pickedBeforeRefill, QString());
    const AddressListModel& rows = m_list->ListModel();
    for (int row = 0; !address.isEmpty() && row < rows.RowCount(); ++row) {
        if (rows.Address(row) == address) {
            m_selected = QPersistentModelIndex(rows.index(row, 0));
            break;
        }
    }
    ShowRememberedSelection();
}

void AddressFilterBar::RememberSelection()
{
    if (m_applying)
        return;
    const int row = m_list->SelectedRow();
    m_selected =
        row < 0 ? QPersistentModelIndex() : QPersistentModelIndex(m_filter->mapToSource(m_filter->index(row, 0)));
}

bool AddressFilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_box->text().isEmpty()) {
        m_box->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
