#include "platform/gui/firstframe.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// Watches the window's first expose and lets the work follow it once the expose has been painted.
class FirstExposeWatch final : public QObject
{
public:
    FirstExposeWatch(QWindow* window, std::function<void()> work) : QObject(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Queued: the expose is painted first.
            QTimer::singleShot(0, watched, std::move(m_work));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

// Runs the work at the widget's first show event.
class FirstShowWatch final : public QObject
{
public:
    FirstShowWatch(QWidget* widget, std::function<void()> work) : QObject(widget), m_work(std::move(work))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            std::exchange(m_work, {})();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void WhenFirstFrameShown(QWidget& window, std::function<void()> work)
{
    QWindow* handle = window.windowHandle();
    // A minimised window may never be exposed.
    if (!window.isVisible() || window.isMinimized() || !handle || handle->isExposed()) {
        QTimer::singleShot(0, &window, std::move(work));
        return;
    }
    new FirstExposeWatch(handle, std::move(work));
}

void WhenWidgetFirstShown(QWidget& widget, std::function<void()> work)
{
    if (widget.isVisible())
        work();
    else
        new FirstShowWatch(&widget, std::move(work));
}
