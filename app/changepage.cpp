#include "app/changepage.h"

#include "addresses/addresslist.h"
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

#include <utility>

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
    changeList->setFont(UiFonts::sans(8));
    changeList->setAccessibleName(QStringLiteral("Verfallsdatum ändern"));
    changeList->setAccessibleDescription(hint);
    Place(changeList, 180, 1230, 6105, 2805);
    // The address column is much wider than the date column.
    changeList->header()->resizeSection(0, changeList->width() * 2 / 3);
    // Both lists answer to the same "header clicked last".
    changeList->ShareLastSortColumn(&m_ctx.state.LastSortColumn);

    changeFilter = new AddressFilterBar(changeList, context.settings, changeFrame);
    changeFilter->setObjectName(QStringLiteral("ChgFilter"));
    Place(changeFilter, 180, 840, 6105, 330);
    // The search box comes before its list when moving with the Tab key.
    setTabOrder(changeFilter->Box(), changeList);
    connect(AddExportAction(changeList), &QAction::triggered, this, &ChangePage::exportRequested);

    changeCalendar = new MonthCalendar(m_ctx.clock.Today(), changeFrame);
    changeCalendar->setObjectName(QStringLiteral("MyChgCal"));
    changeCalendar->setAccessibleName(QStringLiteral("Verfallsdatum"));
    Place(changeCalendar, 6840, 870, 2310, 2175);

    m_applyDate = AddButton(changeFrame, 8, QStringLiteral("Übernehmen"), {6870, 3150, 2235, 375});
    connect(m_applyDate, &QPushButton::clicked, this, &ChangePage::expiryChangeRequested);
    m_removeDate = AddButton(changeFrame, 9, QStringLiteral("Datum löschen"), {6870, 3660, 2205, 375});
    connect(m_removeDate, &QPushButton::clicked, this, &ChangePage::expiryRemovalRequested);

    connect(changeList, &AddressListView::rowClicked, this, &ChangePage::OnRowClicked);
    connect(changeCalendar, &MonthCalendar::userChanged, this, &ChangePage::OnCalendarChanged);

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

void ChangePage::InitControls()
{
    changeCalendar->setFontSizes(7.5, 8, 7.5);
}

void ChangePage::ShowList(const QList<AddressRow>& rows)
{
    changeList->SetSortingOn(true);
    changeList->Fill(rows);
    if (!m_selectAfterFill.isEmpty())
        PickAddress(std::exchange(m_selectAfterFill, QString()));
}

void ChangePage::ClearList()
{
    changeList->ClearRows();
}

void ChangePage::PickAddress(const QString& address)
{
    changeFilter->Clear();
    for (int row = 0; row < changeList->RowCount(); ++row) {
        if (changeList->Address(row).compare(address, Qt::CaseInsensitive) == 0) {
            changeList->SelectRow(row);
            OnRowClicked(row);
            return;
        }
    }
}

QString ChangePage::SelectedAddress() const
{
    const int row = changeList->SelectedRow();
    return row < 0 ? QString() : changeList->Address(row);
}

QString ChangePage::ChosenDateText() const
{
    return CalendarDateText(*changeCalendar);
}

bool ChangePage::DayChosen() const
{
    return changeCalendar->hasSelectedDay();
}

const AddressListModel& ChangePage::Rows() const
{
    return changeList->ListModel();
}

void ChangePage::OnRowClicked(int row)
{
    const QString expiry = changeList->Expiry(row);
    if (expiry != QStringLiteral("(kein)"))
        SetCalendarFromDateText(*changeCalendar, expiry);
    else
        changeCalendar->setSelectedDate(OneMonthFromToday(m_ctx.clock.Today()));
    const int selected = changeList->SelectedRow();
    m_ctx.state.ChgListSelectedRow = selected >= 0 ? std::optional<int>(selected) : std::nullopt;
    if (selected >= 0)
        emit addressPicked(changeList->Address(selected));
}

void ChangePage::OnCalendarChanged()
{
    if (!changeCalendar->hasSelectedDay())
        return;
    const QDate picked = changeCalendar->selectedDayDate();
    if (WithYearFloor(picked) != picked)
        changeCalendar->setSelectedDate(WithYearFloor(picked));
}

void ChangePage::UpdateDateCommands()
{
    const bool picked = changeList->SelectedRow() >= 0;
    m_applyDate->setEnabled(picked);
    m_removeDate->setEnabled(picked);
}
