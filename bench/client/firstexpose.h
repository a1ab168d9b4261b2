#pragma once
// Watches a window and, when it is first shown (exposed), reports "shown" on standard output and ends the
// process at once. For the start-up benchmark's two programs.

#include <QEvent>
#include <QObject>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

class FirstExpose : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            std::puts("shown");
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }
};
