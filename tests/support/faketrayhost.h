#pragma once
// A notification area for tests: records what was shown, and lets a test press on the icon or make the
// area go away and come back.

#include "platform/trayhost.h"

#include <QIcon>
#include <QString>

class FakeTrayHost final : public TrayHost
{
public:
    bool available = true;
    bool visible = false; // show() called and hide() not since
    int shows = 0;
    int hides = 0;
    QIcon icon;
    QString tooltip;

    bool IsAvailable() override { return available; }
    void Show(const QIcon& newIcon, const QString& newTooltip) override
    {
        ++shows;
        visible = true;
        icon = newIcon;
        tooltip = newTooltip;
    }
    void Hide() override
    {
        ++hides;
        visible = false;
    }
    bool IsShown() override { return visible && available; }

    void Press(TrayEvent event, const QPoint& globalPos = QPoint(5, 5))
    {
        if (onEvent)
            onEvent(event, globalPos);
    }
    // The area goes away or comes back; reported only while the icon is to be shown, as the Qt host does.
    void SetAvailable(bool now)
    {
        const bool changed = now != available;
        available = now;
        if (changed && visible && onAvailabilityChanged)
            onAvailabilityChanged(now);
    }
};
