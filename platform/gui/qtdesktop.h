#pragma once
// Desktop services on Qt: the default handler for links and files, the kernel release as the system
// version, screen metrics of the primary screen, and detached processes started from an argument list.

#include "platform/desktop.h"

#include <QUrl>

class QtDesktop final : public Desktop
{
public:
    void OpenTarget(const QString& target) override;
    OsVersion CurrentOsVersion() override;
    ScreenMetrics CurrentScreenMetrics() override;
    bool StartProcess(const QString& program, const QStringList& arguments) override;

    // A text with a scheme ("http:", "mailto:", ...) is a link, read tolerantly (blanks and the like are
    // encoded); anything else is a local path.
    static QUrl TargetUrl(const QString& target);
    // "6.1.0-18-amd64" gives 6, 1, 0; missing or unreadable parts are 0.
    static OsVersion ParseKernelRelease(const QString& release);
};
