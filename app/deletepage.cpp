#include "app/deletepage.h"

#include "addresses/widgets/addresslistview.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>

DeletePage::DeletePage(AppContext& context, const TwipsScale& scale, QWidget* parent)
    : BasePage(context, scale, parent)
{
    deleteFrame = AddFrame(this, QStringLiteral("Frame3"), QStringLiteral("E-Mail-Adresse löschen"), {0, 0, 9315, 4215});

    const QString hint = QStringLiteral("Markieren Sie alle zu löschenden Adressen mit einem Häkchen und drücken "
                                        "Sie dann die Taste rechts.");
    AddLabel(deleteFrame, QStringLiteral("Label5"), hint, {240, 300, 4635, 495});

    deleteList = new AddressListView(true, deleteFrame);
    deleteList->setObjectName(QStringLiteral("DelList"));
    deleteList->setFont(UiFonts::sans(8));
    deleteList->setAccessibleName(QStringLiteral("E-Mail-Adresse löschen"));
    deleteList->setAccessibleDescription(hint);
    Place(deleteList, 180, 900, 6525, 3195);
    deleteList->header()->resizeSection(0, deleteList->width() * 2 / 3);

    connect(AddButton(deleteFrame, 3, QStringLiteral("Markierte Adressen löschen"), {6840, 900, 2235, 735}),
            &QPushButton::clicked, this, &DeletePage::deleteRequested);
    connect(deleteList, &AddressListView::rowClicked, this,
            [this](int row) { emit addressPicked(deleteList->Address(row)); });
}
