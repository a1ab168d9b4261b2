#pragma once
// The main window's status bar: the status text, the progress line of a request, and the clock and date
// panels. A status text stays for a few ticks of the program's one-second timer, then gives way to "Bereit".

#include <QImage>
#include <QStatusBar>

class Clock;
class QLabel;
class QTimer;

// The program's timer ticks once a second (and so does the clock panel).
inline constexpr int TickIntervalMs = 1000;
// Ticks of the one-second timer a status text stays before "Bereit" takes its place.
inline constexpr int StatusTextTicks = 5;

class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    StatusBar(const Clock& clock, QWidget* parent);

    // Status panel 1 text; restarts the status age.
    void SetStatusText(const QString& text);
    // Status panel 1 text without touching the status age.
    void SetStatusPanelText(const QString& text);
    QString StatusText() const;
    // Status panel 1 itself, for tests that measure it.
    const QLabel& StatusPanel() const { return *m_statusPanel; }
    // Progress line in status panel 2, length in pixels; negative clears it.
    void ShowProgress(double pixels);
    QImage ProgressImage() const { return m_progressImage; }

    // One tick of the program's timer: a status text shown for StatusTextTicks ticks gives way to "Bereit",
    // and the progress line is cleared with it unless a transfer still runs.
    void Tick(bool transferRunning);
    // The status text is still on its way back to "Bereit".
    bool StatusTextCounting() const { return m_statusTextAge >= 0; }

signals:
    // A status text was set or a progress line started: the ticks that age them are needed again.
    void SecondsCounting();

protected:
    // The clock runs only while the window is shown: a program hidden in the tray stays asleep.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateClock();

    const Clock& m_clock;
    QLabel* m_statusPanel = nullptr;
    QLabel* m_progressPanel = nullptr;
    QLabel* m_timePanel = nullptr;
    QLabel* m_datePanel = nullptr;
    QTimer* m_clockTimer = nullptr;
    QImage m_progressImage;
    // Ticks since the status text was set; -1 once "Bereit" is shown.
    int m_statusTextAge = 0;
};
