#include "app/changepage.h"

#include "addresses/addresslistview.h"
#include "addresses/monthcalendar.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>

ChangePage::ChangePage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons, QWidget* parent)
    : BasePage(context, scale, buttons, parent)
{
    Frame8 = addFrame(this, QStringLiteral("Frame8"), QStringLiteral("Verfallsdatum ändern"), {0, 0, 9315, 4215});

    const QString hint = QStringLiteral(
        "Wählen Sie die zu ändernde Adresse aus, dann stellen Sie im Kalender das neue Verfallsdatum ein. "
        "Klicken Sie abschließend auf \"Übernehmen\". Mit dem Taster \"Löschen\" entfernen Sie dagegen das "
        "Verfallsdatum.");
    addLabel(Frame8, QStringLiteral("Label8"), hint, {240, 300, 8355, 495});

    ChgList = new AddressListView(false, Frame8);
    ChgList->setObjectName(QStringLiteral("ChgList"));
    ChgList->setFont(UiFonts::sans(8));
    ChgList->setAccessibleName(QStringLiteral("Verfallsdatum ändern"));
    ChgList->setAccessibleDescription(hint);
    place(ChgList, 180, 900, 6105, 3135);
    // The address column is much wider than the date column.
    ChgList->header()->resizeSection(0, ChgList->width() * 2 / 3);

    MyChgCal = new MonthCalendar(Frame8);
    MyChgCal->setObjectName(QStringLiteral("MyChgCal"));
    MyChgCal->setAccessibleName(QStringLiteral("Verfallsdatum"));
    place(MyChgCal, 6840, 870, 2310, 2175);

    addButton(Frame8, 8, QStringLiteral("Übernehmen"), {6870, 3150, 2235, 375});
    addButton(Frame8, 9, QStringLiteral("Datum löschen"), {6870, 3660, 2205, 375});
}
