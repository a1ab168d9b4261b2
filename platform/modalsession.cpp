#include "platform/modalsession.h"

#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

struct Waiting
{
    QPointer<QObject> context;
    std::function<void()> work;
};

int g_open = 0;
std::vector<Waiting> g_waiting;

void RunWaiting()
{
    // Another dialog may have opened meanwhile: its end brings the next try.
    if (g_open > 0)
        return;
    std::vector<Waiting> due = std::exchange(g_waiting, {});
    for (Waiting& waiting : due) {
        if (waiting.context)
            waiting.work();
    }
}

} // namespace

ModalSession::ModalSession()
{
    ++g_open;
}

ModalSession::~ModalSession()
{
    // Posted, not run here: the dialog's caller still has to take its answer and go on.
    if (--g_open == 0 && !g_waiting.empty())
        QTimer::singleShot(0, [] { RunWaiting(); });
}

bool ModalSession::AnyOpen()
{
    return g_open > 0;
}

void ModalSession::WhenNoneOpen(QObject* context, std::function<void()> work)
{
    if (g_open == 0) {
        work();
        return;
    }
    g_waiting.push_back({context, std::move(work)});
}
