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
    deleteFrame =
        AddFrame(this, QStringLiteral("Frame3"), QStringLiteral("E-Mail-Adresse löschen"), {0, 0, 9315, 4215});

    const QString hint = QStringLiteral("Markieren Sie alle zu löschenden Adressen mit einem Häkchen und drücken "
                                        "Sie dann die Taste rechts.");
    AddLabel(deleteFrame, QStringLiteral("Label5"), hint, {240, 300, 4635, 495});

    deleteList = new AddressListView(true, deleteFrame);
    deleteList->setObjectName(QStringLiteral("DelList"));
    deleteList->setFont(UiFonts::sans(8));
    deleteList->setAccessibleName(QStringLiteral("E-Mail-Adresse löschen"));
    deleteList->setAccessibleDescription(hint);
    Place(deleteList, 180, 1230, 6525, 2865);
    deleteList->header()->resizeSection(0, deleteList->width() * 2 / 3);
    // Both lists answer to the same "header clicked last".
    deleteList->ShareLastSortColumn(&m_ctx.state.LastSortColumn);

    deleteFilter = new AddressFilterBar(deleteList, context.settings, deleteFrame);
    deleteFilter->setObjectName(QStringLiteral("DelFilter"));
    Place(deleteFilter, 180, 840, 6525, 330);
    // The search box comes before its list when moving with the Tab key.
    setTabOrder(deleteFilter->Box(), deleteList);
    connect(AddExportAction(deleteList), &QAction::triggered, this, &DeletePage::exportRequested);

    connect(AddButton(deleteFrame, 3, QStringLiteral("Markierte Adressen löschen"), {6840, 900, 2235, 735}),
            &QPushButton::clicked, this, &DeletePage::OnDeleteClicked);
    QPushButton* exportButton = AddButton(deleteFrame, 0, ExportCommandText(), {6840, 3720, 2235, 375});
    exportButton->setObjectName(QStringLiteral("ExportButton"));
    connect(exportButton, &QPushButton::clicked, this, &DeletePage::exportRequested);
    connect(deleteList, &AddressListView::rowClicked, this,
            [this](int row) { emit addressPicked(deleteList->Address(row)); });
}

void DeletePage::ShowList(const QList<AddressRow>& rows)
{
    deleteList->SetSortingOn(true);
    deleteList->Fill(rows);
}

void DeletePage::ClearList()
{
    deleteList->ClearRows();
}

std::optional<QString> DeletePage::NextTickedAddress() const
{
    const AddressListModel& rows = deleteList->ListModel();
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (rows.IsChecked(row))
            return rows.Address(row);
    }
    return std::nullopt;
}

void DeletePage::RemoveTickedAddress(const QString& address)
{
    AddressListModel& rows = deleteList->ListModel();
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (rows.IsChecked(row) && rows.Address(row) == address) {
            rows.RemoveRow(row);
            return;
        }
    }
}

const AddressListModel& DeletePage::Rows() const
{
    return deleteList->ListModel();
}

void DeletePage::OnDeleteClicked()
{
    const QString question = HiddenMarkedQuestion(CountMarkedRows(deleteList->ListModel(), &deleteFilter->Filter()));
    if (!question.isEmpty() &&
        m_ctx.dialogs.messageBox(question, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        return;
    emit deleteRequested();
}
