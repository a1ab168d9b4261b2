#pragma once
// Watches a window and, when it is first shown (exposed), reports "shown" and the process's peak memory so
// far (resident, kB: VmHWM of /proc/self/status) on standard output and ends the process at once. For the
// start-up benchmark's two programs.

#include <QEvent>
#include <QObject>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

class FirstExpose : public QObject
{
public:
    static long PeakResidentKiB()
    {
        long kib = -1;
        if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, status)) {
                if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
                    break;
            }
            std::fclose(status);
        }
        return kib;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            std::printf("shown %ld\n", PeakResidentKiB());
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }
};
