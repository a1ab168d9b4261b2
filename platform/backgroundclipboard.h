#pragma once
// Setting the clipboard from a program whose windows do not have the focus. On Wayland a client may set the
// selection only with the serial of an input event it received and that no later selection has superseded,
// so a program that a global key or a command-line verb woke cannot copy through its toolkit; compositors
// that offer the data-control protocol (sway and the other wlroots ones, KWin) let a helper set it instead.
// Tests replace this with a double that answers as told.

#include <QObject>
#include <QString>
#include <functional>

class BackgroundClipboard : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BackgroundClipboard() override = default;

    // Puts text on the clipboard; done(true) once it is there, done(false) when this desktop lets nothing
    // set it this way. done comes later, never from within the call.
    virtual void Copy(const QString& text, std::function<void(bool)> done) = 0;
};
