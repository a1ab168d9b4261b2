#include "app/changepage.h"

#include "addresses/addresslistexport.h"
#include "addresses/newaddress.h"
#include "addresses/widgets/addressfilterbar.h"
#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
#include "app/appcontext.h"
#include "platform/clock.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

ChangePage::ChangePage(AppContext& context, const TwipsScale& scale, QWidget* parent) : BasePage(context, scale, parent)
{
    changeFrame = AddFrame(this, QStringLiteral("Frame8"), QStringLiteral("Verfallsdatum ändern"), {0, 0, 9315, 4215});

    const QString hint = QStringLiteral(
        "Wählen Sie die zu ändernde Adresse aus, dann stellen Sie im Kalender das neue Verfallsdatum ein. "
        "Klicken Sie abschließend auf \"Übernehmen\". Mit dem Taster \"Löschen\" entfernen Sie dagegen das "
        "Verfallsdatum.");
    AddLabel(changeFrame, QStringLiteral("Label8"), hint, {240, 300, 8355, 495});

    changeList = new AddressListView(false, changeFrame);
    changeList->setObjectName(QStringLiteral("ChgList"));
    changeList->setFont(UiFonts::Sans(8));
    changeList->setAccessibleName(QStringLiteral("Verfallsdatum ändern"));
    changeList->setAccessibleDescription(hint);
    Place(changeList, 180, 1230, 6105, 2805);
    // The address column is much wider than the date column.
    changeList->header()->resizeSection(0, changeList->width() * 2 / 3);

    changeFilter = new AddressFilterBar(changeList, context.settings, changeFrame);
    changeFilter->setObjectName(QStringLiteral("ChgFilter"));
    Place(changeFilter, 180, 840, 6105, 330);
    // The search box comes before its list when moving with the Tab key.
    setTabOrder(changeFilter->Box(), changeList);
    connect(AddExportAction(changeList), &QAction::triggered, this, &ChangePage::ExportRequested);

    changeCalendar = new MonthCalendar(m_ctx.clock.Today(), changeFrame);
    changeCalendar->setObjectName(QStringLiteral("MyChgCal"));
    changeCalendar->setAccessibleName(QStringLiteral("Verfallsdatum"));
    Place(changeCalendar, 6840, 870, 2310, 2175);

    m_applyDate = AddButton(changeFrame, 8, QStringLiteral("Übernehmen"), {6870, 3150, 2235, 375});
    connect(m_applyDate, &QPushButton::clicked, this, &ChangePage::ExpiryChangeRequested);
    m_removeDate = AddButton(changeFrame, 9, QStringLiteral("Datum löschen"), {6870, 3660, 2205, 375});
    connect(m_removeDate, &QPushButton::clicked, this, &ChangePage::ExpiryRemovalRequested);

    connect(changeList, &AddressListView::RowClicked, this, &ChangePage::OnRowClicked);
    connect(changeCalendar, &MonthCalendar::UserChanged, this, &ChangePage::OnCalendarChanged);

    // The view's selection and model as the filter bar left them. A refill or a search may take the selected
    // row away without a selection signal (a model reset clears the selection silently).
    connect(changeList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChangePage::UpdateDateCommands);
    QAbstractItemModel* shown = changeList->model();
    connect(shown, &QAbstractItemModel::modelReset, this, &ChangePage::UpdateDateCommands);
    connect(shown, &QAbstractItemModel::layoutChanged, this, &ChangePage::UpdateDateCommands);
    connect(shown, &QAbstractItemModel::rowsRemoved, this, &ChangePage::UpdateDateCommands);
    UpdateDateCommands();
}

void ChangePage::OnRowClicked(int row)
{
    const QString expiry = changeList->Expiry(row);
    if (expiry != QStringLiteral("(kein)"))
        SetCalendarFromDateText(*changeCalendar, expiry);
    else
        changeCalendar->SetSelectedDate(OneMonthFromToday(m_ctx.clock.Today()));
    const int selected = changeList->SelectedRow();
    m_ctx.state.ChgListSelectedRow = selected >= 0 ? std::optional<int>(selected) : std::nullopt;
    if (selected >= 0)
        emit AddressPicked(changeList->Address(selected));
}

void ChangePage::OnCalendarChanged()
{
    if (!changeCalendar->HasSelectedDay())
        return;
    const QDate picked = changeCalendar->SelectedDayDate();
    if (WithYearFloor(picked) != picked)
        changeCalendar->SetSelectedDate(WithYearFloor(picked));
}

void ChangePage::UpdateDateCommands()
{
    const bool picked = changeList->SelectedRow() >= 0;
    m_applyDate->setEnabled(picked);
    m_removeDate->setEnabled(picked);
}
