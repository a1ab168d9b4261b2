#pragma once
// While a modal dialog runs its own event loop, events meant for the rest of the program (a click on a
// desktop notification, for one) are handled inside it, in the middle of whatever opened the dialog: reply
// handling waiting for its message box, say. Every modal dialog of the program is a ModalSession for as long
// as it is open; work that must not run inside one waits with WhenNoneOpen until the last has closed.
// Window thread only.

#include <QObject>
#include <functional>

class ModalSession
{
    Q_DISABLE_COPY_MOVE(ModalSession)
public:
    ModalSession();
    ~ModalSession();

    static bool AnyOpen();
    // Runs work now when no modal dialog is open. Otherwise once the last one has closed and the code that
    // opened it has gone on, from the event loop; not at all when context is gone by then.
    static void WhenNoneOpen(QObject* context, std::function<void()> work);
};
