#include "app/statusbar.h"

#include "app/basepage.h"
#include "platform/clock.h"

#include <QColor>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int ProgressWidth = 30; // pixels

} // namespace

StatusBar::StatusBar(const Clock& clock, QWidget* parent) : QStatusBar(parent), m_clock(clock)
{
    setObjectName(QStringLiteral("Sbar"));
    setAccessibleName(QStringLiteral("Status"));
    setSizeGripEnabled(false);
    setFont(UiFonts::Sans(8));
    setContentsMargins(0, 0, 0, 0);
    const auto panel = [this](const QString& name, const QString& accessibleName) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setAccessibleName(accessibleName);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The status text shows addresses of the service and the user's notes: never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(2, 0, 2, 0);
        return label;
    };
    // The status text names itself.
    m_statusPanel = panel(QStringLiteral("SbarText"), QString());
    m_progressPanel = panel(QStringLiteral("SbarProgress"), QStringLiteral("Fortschritt"));
    m_progressPanel->setAlignment(Qt::AlignCenter);
    m_progressPanel->setFixedWidth(ProgressWidth + 12);
    m_timePanel = panel(QStringLiteral("SbarTime"), QStringLiteral("Uhrzeit"));
    m_timePanel->setAlignment(Qt::AlignCenter);
    m_datePanel = panel(QStringLiteral("SbarDate"), QStringLiteral("Datum"));
    m_datePanel->setAlignment(Qt::AlignCenter);
    addWidget(m_statusPanel, 1);
    addWidget(m_progressPanel);
    addWidget(m_timePanel);
    addWidget(m_datePanel);

    UpdateClock();
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(TickIntervalMs);
    connect(m_clockTimer, &QTimer::timeout, this, &StatusBar::UpdateClock);

    m_progressImage = QImage(ProgressWidth, 1, QImage::Format_RGB32);
    ShowProgress(-1);
}

void StatusBar::SetStatusText(const QString& text)
{
    m_statusPanel->setText(text);
    m_statusTextAge = 0;
    emit SecondsCounting();
}

void StatusBar::SetStatusPanelText(const QString& text)
{
    m_statusPanel->setText(text);
}

QString StatusBar::StatusText() const
{
    return m_statusPanel->text();
}

void StatusBar::ShowProgress(double pixels)
{
    // A started line is at least 2 pixels long; a negative length paints the whole surface in button face.
    if (pixels >= 0 && pixels <= 2)
        pixels = 2;
    const int width = m_progressImage.width();
    const int blue = pixels < 0 ? 0 : int(std::min<double>(width, std::lround(std::min<double>(pixels, width))));
    m_progressImage.fill(palette().color(QPalette::Button));
    for (int x = 0; x < blue; ++x)
        m_progressImage.setPixelColor(x, 0, QColor(0, 0, 255));
    // Only the progress panel needs painting; it is painted with the next pass of the event loop, which the
    // read loop and the timer both reach.
    m_progressPanel->setPixmap(QPixmap::fromImage(m_progressImage));
    if (pixels >= 0)
        emit SecondsCounting();
}

void StatusBar::Tick(bool transferRunning)
{
    if (m_statusTextAge < 0 || ++m_statusTextAge < StatusTextTicks)
        return;
    m_statusTextAge = -1;
    SetStatusPanelText(QStringLiteral("Bereit"));
    if (!transferRunning)
        ShowProgress(-1);
}

void StatusBar::showEvent(QShowEvent* event)
{
    QStatusBar::showEvent(event);
    if (!m_clockTimer->isActive()) {
        UpdateClock();
        m_clockTimer->start();
    }
}

void StatusBar::hideEvent(QHideEvent* event)
{
    QStatusBar::hideEvent(event);
    // A minimised window still counts as shown: its clock keeps running.
    if (!isVisible())
        m_clockTimer->stop();
}

void StatusBar::UpdateClock()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = m_clock.Now();
    m_timePanel->setText(locale.toString(now.time(), QLocale::ShortFormat));
    m_datePanel->setText(locale.toString(now.date(), QLocale::ShortFormat));
    // Wide enough for any time and date of this format.
    const QFontMetrics fm(m_timePanel->font());
    m_timePanel->setMinimumWidth(fm.horizontalAdvance(locale.toString(QTime(23, 58), QLocale::ShortFormat)) + 12);
    m_datePanel->setMinimumWidth(fm.horizontalAdvance(locale.toString(QDate(2028, 12, 28), QLocale::ShortFormat)) + 12);
}
