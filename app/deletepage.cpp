#include "app/deletepage.h"

#include "addresses/addresslistview.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>

DeletePage::DeletePage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons, QWidget* parent)
    : BasePage(context, scale, buttons, parent)
{
    Frame3 = addFrame(this, QStringLiteral("Frame3"), QStringLiteral("E-Mail-Adresse löschen"), {0, 0, 9315, 4215});

    const QString hint = QStringLiteral("Markieren Sie alle zu löschenden Adressen mit einem Häkchen und drücken "
                                        "Sie dann die Taste rechts.");
    addLabel(Frame3, QStringLiteral("Label5"), hint, {240, 300, 4635, 495});

    DelList = new AddressListView(true, Frame3);
    DelList->setObjectName(QStringLiteral("DelList"));
    DelList->setFont(UiFonts::sans(8));
    DelList->setAccessibleName(QStringLiteral("E-Mail-Adresse löschen"));
    DelList->setAccessibleDescription(hint);
    place(DelList, 180, 900, 6525, 3195);
    DelList->header()->resizeSection(0, DelList->width() * 2 / 3);

    addButton(Frame3, 3, QStringLiteral("Markierte Adressen löschen"), {6840, 900, 2235, 735});
}
