#include "tray/addresspicker.h"

#include "addresses/addressfiltermodel.h"
#include "platform/clipboard.h"
#include "platform/displayserver.h"
#include "platform/gui/firstframe.h"
#include "tray/addresspickermodel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Fixed, so that tiling compositors float the window instead of stretching it over the screen.
constexpr QSize kPickerSize(560, 380);

bool IsListKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

} // namespace

AddressPicker::AddressPicker(const SettingsStore& settings, MenuCache& cache, Clipboard& clipboard, QWidget* parent)
    : QWidget(parent, Qt::Window), m_clipboard(clipboard), m_rows(new AddressPickerModel(cache, this)),
      m_filter(new AddressFilterModel(settings, this)), m_box(new QLineEdit(this)), m_count(new QLabel(this)),
      m_list(new QTableView(this)), m_open(new QPushButton(QStringLiteral("&Öffnen"), this))
{
    setObjectName(QStringLiteral("AddressPicker"));
    setWindowTitle(QStringLiteral("Adresse wählen"));
    setFixedSize(kPickerSize);

    m_box->setObjectName(QStringLiteral("PickerSearchBox"));
    m_box->setPlaceholderText(QStringLiteral("Suchen …"));
    WhenWidgetFirstShown(*m_box, [box = m_box] { box->setClearButtonEnabled(true); });
    m_box->setAccessibleName(QStringLiteral("Suchen"));
    m_box->installEventFilter(this);
    m_count->setObjectName(QStringLiteral("PickerCount"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_filter->setSourceModel(m_rows);
    // The search texts from the rows' own views, for a first letter after new rows within one frame.
    m_filter->SetRowTexts(
        [rows = m_rows](QString& text, std::vector<qsizetype>& rowEnds) { rows->AppendSearchTexts(text, rowEnds); });
    m_list->setObjectName(QStringLiteral("PickerList"));
    m_list->setModel(m_filter);
    // A table rather than a tree: a tree lays out every row when its rows change, a table of rows of one
    // fixed height lays out none, so new rows cost nothing until they are painted.
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setCornerButtonEnabled(false);
    m_list->setTabKeyNavigation(false);
    QHeaderView* rowHeads = m_list->verticalHeader();
    rowHeads->hide();
    rowHeads->setSectionResizeMode(QHeaderView::Fixed);
    rowHeads->setDefaultSectionSize(fontMetrics().height() + 6);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setTextElideMode(Qt::ElideRight);
    // The keys reach the list from the box, which keeps the focus for typing.
    m_list->setFocusPolicy(Qt::NoFocus);
    QHeaderView* header = m_list->horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(true);
    header->resizeSection(AddressPickerModel::AddressColumn, 250);
    header->resizeSection(AddressPickerModel::ExpiryColumn, 80);

    auto* top = new QHBoxLayout;
    top->addWidget(m_box, 1);
    top->addWidget(m_count);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_open);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    setTabOrder(m_box, m_open);

    connect(m_box, &QLineEdit::textChanged, this, &AddressPicker::ApplyText);
    connect(m_filter, &AddressFilterModel::CountChanged, this, [this] { m_count->setText(m_filter->CountText()); });
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        m_list->setCurrentIndex(index);
        CopyCurrent();
    });
    connect(m_open, &QPushButton::clicked, this, [this] {
        hide();
        emit OpenRequested();
    });
}

AddressPicker::~AddressPicker() = default;

void AddressPicker::Open()
{
    m_rows->Refresh();
    Present();
}

void AddressPicker::OpenWithNewAddress(const QString& address)
{
    m_rows->SetFreshAddress(address);
    Present();
}

void AddressPicker::Present()
{
    if (m_box->text().isEmpty())
        ChooseFirstRow();
    else
        m_box->clear(); // the filter goes, and with it the row chosen among the found ones
    m_count->setText(m_filter->CountText());
    const bool wayland = IsWaylandPlatform(QGuiApplication::platformName());
    // A compositor gives the focus to a window as it appears, but may refuse it to one that is open already
    // and merely asks for it: there the picker appears anew.
    if (wayland && isVisible() && !isActiveWindow())
        hide();
    if (!isVisible() && !wayland)
        PlaceOnScreen();
    show();
    raise();
    activateWindow();
    m_box->setFocus(Qt::ActiveWindowFocusReason);
}

QString AddressPicker::CurrentAddress() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? m_rows->Address(m_filter->mapToSource(current).row()) : QString();
}

void AddressPicker::CopyCurrent()
{
    const QString address = CurrentAddress();
    if (address.isEmpty())
        return;
    m_clipboard.Clear();
    m_clipboard.SetText(address);
    hide();
    emit AddressChosen(address);
}

void AddressPicker::ApplyText(const QString& text)
{
    m_filter->SetText(text);
    // Typing narrows the list; Enter then takes the best (first) match.
    ChooseFirstRow();
}

void AddressPicker::ChooseFirstRow()
{
    const QModelIndex first = m_filter->index(0, 0);
    m_list->setCurrentIndex(first);
    if (first.isValid())
        m_list->scrollTo(first);
}

void AddressPicker::PlaceOnScreen()
{
    // In the middle of the screen the pointer is on. (Wayland leaves the place of a window to the compositor.)
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

bool AddressPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsListKey(key->key()) && key->modifiers() == Qt::NoModifier) {
            // The view moves its current row as if it had the focus itself.
            QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers());
            QCoreApplication::sendEvent(m_list, &forwarded);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddressPicker::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_open->hasFocus())
            m_open->click();
        else
            CopyCurrent();
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
