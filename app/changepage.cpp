/*
 * Builds the page for changing an expiry date: a framed hint, an address list with a filter bar
 * above it, a month calendar and two command buttons, all placed from twips on one frame. A row
 * click moves the calendar to that row's expiry date, records the selected row in the shared state
 * and reports the address. A day picked in the calendar is pulled up to the year floor. The two
 * buttons and the export action only raise signals for the page's owner to act on. The buttons'
 * enabled state follows the selection and every reset, relayout or row removal of the shown model.
 */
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
    // At the default 15 twips per pixel this frame is 9315 / 15 = 621 by 4215 / 15 = 281 pixels;
    // the real size follows the screen's factors.
    m_frame = AddFrame(this, QStringLiteral("Frame8"), QStringLiteral("Verfallsdatum ändern"), {0, 0, 9315, 4215});

    const QString hint = QStringLiteral(
        "Wählen Sie die zu ändernde Adresse aus, dann stellen Sie im Kalender das neue Verfallsdatum ein. "
        "Klicken Sie abschließend auf \"Übernehmen\". Mit dem Taster \"Löschen\" entfernen Sie dagegen das "
        "Verfallsdatum.");
    AddLabel(m_frame, QStringLiteral("Label8"), hint, {240, 300, 8355, 495});

    m_list = new AddressListView(false, m_frame);
    m_list->setObjectName(QStringLiteral("ChgList"));
    m_list->setFont(UiFonts::Sans(8));
    m_list->setAccessibleName(QStringLiteral("Verfallsdatum ändern"));
    // The instructions also serve as the list's accessible description, so a screen reader gives
    // them along with the list.
    m_list->setAccessibleDescription(hint);
    Place(m_list, 180, 1230, 6105, 2805);
    // The address column is much wider than the date column.
    m_list->header()->resizeSection(0, m_list->width() * 2 / 3);
    // Both lists answer to the same "header clicked last".
    m_list->ShareLastSortColumn(&m_ctx.state.LastSortColumn);

    m_filter = new AddressFilterBar(m_list, context.settings, m_frame);
    m_filter->setObjectName(QStringLiteral("ChgFilter"));
    Place(m_filter, 180, 840, 6105, 330);
    // The search box comes before its list when moving with the Tab key.
    setTabOrder(m_filter->Box(), m_list);
    // AddExportAction puts the action into the list's context menu; its trigger is passed on
    // unchanged as ExportRequested.
    connect(AddExportAction(m_list), &QAction::triggered, this, &ChangePage::ExportRequested);

    // The calendar starts at today's date as the context's clock gives it.
    m_calendar = new MonthCalendar(m_ctx.clock.Today(), m_frame);
    m_calendar->setObjectName(QStringLiteral("MyChgCal"));
    m_calendar->setAccessibleName(QStringLiteral("Verfallsdatum"));
    Place(m_calendar, 6840, 870, 2310, 2175);

    m_applyDate = AddButton(m_frame, PageCommand::ApplyDate, QStringLiteral("Übernehmen"), {6870, 3150, 2235, 375});
    connect(m_applyDate, &QPushButton::clicked, this, &ChangePage::ExpiryChangeRequested);
    m_removeDate =
        AddButton(m_frame, PageCommand::RemoveDate, QStringLiteral("Datum löschen"), {6870, 3660, 2205, 375});
    connect(m_removeDate, &QPushButton::clicked, this, &ChangePage::ExpiryRemovalRequested);

    connect(m_list, &AddressListView::RowClicked, this, &ChangePage::OnRowClicked);
    connect(m_calendar, &MonthCalendar::UserChanged, this, &ChangePage::OnCalendarChanged);

    // The view's selection and model as the filter bar left them. A refill or a search may take the selected
    // row away without a selection signal (a model reset clears the selection silently).
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ChangePage::UpdateDateCommands);
    QAbstractItemModel* shown = m_list->model();
    connect(shown, &QAbstractItemModel::modelReset, this, &ChangePage::UpdateDateCommands);
    connect(shown, &QAbstractItemModel::layoutChanged, this, &ChangePage::UpdateDateCommands);
    connect(shown, &QAbstractItemModel::rowsRemoved, this, &ChangePage::UpdateDateCommands);
    // Sets the buttons once for the list as it is now, since none of the connected signals has
    // fired yet.
    UpdateDateCommands();
}

void ChangePage::InitControls()
{
    m_calendar->SetFontSizes(7.5, 8, 7.5);
}

void ChangePage::ShowList(const QList<AddressRow>& rows)
{
    // Sorting is switched on before the fill, so the rows are sorted once as they arrive.
    m_list->SetSortingOn(true);
    m_list->Fill(rows);
    // std::exchange empties the stored address before it is picked, so the request serves one fill
    // only and a later fill selects nothing on its own.
    if (!m_selectAfterFill.isEmpty())
        PickAddress(std::exchange(m_selectAfterFill, QString()));
}

void ChangePage::ClearList()
{
    m_list->ClearRows();
}

void ChangePage::PickAddress(const QString& address)
{
    m_filter->Clear();
    // Scans the rows after the filter was cleared, comparing without regard to case; the first
    // match wins. With no match nothing is selected here and no signal is sent.
    for (int row = 0; row < m_list->RowCount(); ++row) {
        if (m_list->Address(row).compare(address, Qt::CaseInsensitive) == 0) {
            m_list->SelectRow(row);
            // Called directly so that picking behaves as a click: the calendar moves, the row is
            // recorded and AddressPicked is emitted.
            OnRowClicked(row);
            return;
        }
    }
}

QString ChangePage::SelectedAddress() const
{
    const int row = m_list->SelectedRow();
    // No selection (a negative row) gives an empty string.
    return row < 0 ? QString() : m_list->Address(row);
}

QString ChangePage::ChosenDateText() const
{
    return CalendarDateText(*m_calendar);
}

bool ChangePage::DayChosen() const
{
    return m_calendar->HasSelectedDay();
}

const AddressListModel& ChangePage::Rows() const
{
    return m_list->ListModel();
}

void ChangePage::OnRowClicked(int row)
{
    const QString expiry = m_list->Expiry(row);
    // Rows without a date show "(kein)"; for those the calendar is set one month ahead of today
    // instead of parsing the text.
    if (expiry != QStringLiteral("(kein)"))
        SetCalendarFromDateText(*m_calendar, expiry);
    else
        m_calendar->SetSelectedDate(OneMonthFromToday(m_ctx.clock.Today()));
    // Reads the selection again instead of trusting the row argument. The shared state gets
    // nullopt when nothing is selected, and then no address is reported.
    const int selected = m_list->SelectedRow();
    m_ctx.state.ChgListSelectedRow = selected >= 0 ? std::optional<int>(selected) : std::nullopt;
    if (selected >= 0)
        emit AddressPicked(m_list->Address(selected));
}

void ChangePage::OnCalendarChanged()
{
    if (!m_calendar->HasSelectedDay())
        return;
    const QDate picked = m_calendar->SelectedDayDate();
    // A date that the floor leaves as it is stays untouched. Only a changed date is written back,
    // so the calendar is not set again when nothing changes.
    if (WithYearFloor(picked) != picked)
        m_calendar->SetSelectedDate(WithYearFloor(picked));
}

void ChangePage::UpdateDateCommands()
{
    // Both commands act on the picked row, so both follow the same condition.
    const bool picked = m_list->SelectedRow() >= 0;
    m_applyDate->setEnabled(picked);
    m_removeDate->setEnabled(picked);
}
