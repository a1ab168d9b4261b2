#pragma once
// The clipboard set from the background with wl-copy (wl-clipboard): it takes the text on standard input
// (never on its command line) and keeps offering it from a process of its own until something else is
// copied. wl-copy uses the compositor's data-control protocol, and where that is missing a surface of its own
// that takes the focus for a moment. Not there, failing, or not done within a few seconds: done(false).

#include "platform/backgroundclipboard.h"

class WlCopyClipboard final : public BackgroundClipboard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WlCopyClipboard)
public:
    // program: the wl-copy to run; by default the one found on PATH.
    explicit WlCopyClipboard(const QString& program = QString(), QObject* parent = nullptr);

    void Copy(const QString& text, std::function<void(bool)> done) override;

private:
    QString m_program;
};
