/*
 * Builds the page for deleting addresses: a frame with a hint, an address list whose rows carry
 * ticks, a filter bar above the list, a delete button, and an export button plus an export action
 * on the list. The delete button asks at most one question and then only emits DeleteRequested.
 * The deleting itself is left to the receiver, which can take NextTickedAddress and take that row
 * off with RemoveTickedAddress once its deletion has begun. Both look at the list's model rather
 * than the filtered view, so they also find ticked rows that the filter hides.
 */
#include "app/deletepage.h"

#include "addresses/addressfiltermodel.h"
#include "addresses/addresslistexport.h"
#include "addresses/widgets/addressfilterbar.h"
#include "addresses/widgets/addresslistview.h"
#include "app/appcontext.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

DeletePage::DeletePage(AppContext& context, const TwipsScale& scale, QWidget* parent) : BasePage(context, scale, parent)
{
    m_frame = AddFrame(this, QStringLiteral("Frame3"), QStringLiteral("E-Mail-Adresse löschen"), {0, 0, 9315, 4215});

    const QString hint = QStringLiteral("Markieren Sie alle zu löschenden Adressen mit einem Häkchen und drücken "
                                        "Sie dann die Taste rechts.");
    AddLabel(m_frame, QStringLiteral("Label5"), hint, {240, 300, 4635, 495});

    m_list = new AddressListView(true, m_frame);
    m_list->setObjectName(QStringLiteral("DelList"));
    m_list->setFont(UiFonts::Sans(8));
    m_list->setAccessibleName(QStringLiteral("E-Mail-Adresse löschen"));
    m_list->setAccessibleDescription(hint);
    Place(m_list, 180, 1230, 6525, 2865);
    // The first column gets two thirds of the list's width. That width is the one Place has just
    // given the list, so this line must come after Place.
    m_list->header()->resizeSection(0, m_list->width() * 2 / 3);
    // Both lists answer to the same "header clicked last".
    m_list->ShareLastSortColumn(&m_ctx.state.LastSortColumn);

    m_filter = new AddressFilterBar(m_list, context.settings, m_frame);
    m_filter->setObjectName(QStringLiteral("DelFilter"));
    // The filter bar sits in the strip above the list, which starts lower down in the frame.
    Place(m_filter, 180, 840, 6525, 330);
    // The search box comes before its list when moving with the Tab key.
    setTabOrder(m_filter->Box(), m_list);
    // The list's action and the button below both emit the same ExportRequested, so one receiver
    // handles both ways in.
    connect(AddExportAction(m_list), &QAction::triggered, this, &DeletePage::ExportRequested);

    connect(AddButton(m_frame, PageCommand::DeleteTicked, QStringLiteral("Markierte Adressen löschen"),
                      {6840, 900, 2235, 735}),
            &QPushButton::clicked, this, &DeletePage::OnDeleteClicked);
    m_exportButton = AddButton(m_frame, QStringLiteral("ExportButton"), ExportCommandText(), {6840, 3720, 2235, 375});
    connect(m_exportButton, &QPushButton::clicked, this, &DeletePage::ExportRequested);
    // RowClicked passes a row index, and it is turned into that row's address here before
    // AddressPicked goes out.
    connect(m_list, &AddressListView::RowClicked, this, [this](int row) { emit AddressPicked(m_list->Address(row)); });
}

void DeletePage::ShowList(const QList<AddressRow>& rows)
{
    m_list->SetSortingOn(true);
    m_list->Fill(rows);
}

void DeletePage::ClearList()
{
    m_list->ClearRows();
}

std::optional<QString> DeletePage::NextTickedAddress() const
{
    const AddressListModel& rows = m_list->ListModel();
    // This walks the model rows in model order, not the rows the view shows, so a ticked row
    // hidden by the filter is found too, and the first ticked row wins.
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (rows.IsChecked(row))
            return rows.Address(row);
    }
    return std::nullopt;
}

void DeletePage::RemoveTickedAddress(const QString& address)
{
    AddressListModel& rows = m_list->ListModel();
    // The tick and the address must both match, so an unticked row with the same address stays,
    // and of two ticked rows with one address only the first goes. When nothing matches, the list
    // is left unchanged.
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (rows.IsChecked(row) && rows.Address(row) == address) {
            rows.RemoveRow(row);
            return;
        }
    }
}

const AddressListModel& DeletePage::Rows() const
{
    return m_list->ListModel();
}

void DeletePage::OnDeleteClicked()
{
    // CountMarkedRows is given the filter so the question can speak of ticked rows it hides. An
    // empty question means there is nothing to ask, and the request goes out at once.
    const QString question = HiddenMarkedQuestion(CountMarkedRows(m_list->ListModel(), &m_filter->Filter()));
    // The default answer is No, and any answer other than Yes drops the request without emitting
    // anything.
    if (!question.isEmpty() &&
        m_ctx.dialogs.MessageBox(question, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        return;
    emit DeleteRequested();
}
