#pragma once
// The desktop's notification area: one icon with a tooltip, the mouse events on it, and word when the area
// itself appears or goes away (a panel that restarts does both).

#include <QPoint>
#include <QString>
#include <functional>

class QIcon;

// What happened on the icon. Not every desktop reports every event; presses are what the program acts on.
enum class TrayEvent
{
    LeftPress,
    LeftRelease,
    LeftDoubleClick,
    RightPress,
    RightRelease,
    RightDoubleClick,
    MiddlePress,
    Other, // pointer movement, the wheel, anything unknown
};

class TrayHost
{
public:
    virtual ~TrayHost() = default;

    // Whether the desktop has a notification area right now.
    virtual bool IsAvailable() = 0;
    // Puts the icon into the notification area; called again when the area came back, and then makes sure
    // the icon is back in it. Without an area the icon follows as soon as one appears.
    virtual void Show(const QIcon& icon, const QString& tooltip) = 0;
    virtual void Hide() = 0;
    // True only while the icon really sits in a notification area, so a hidden window can be brought back.
    virtual bool IsShown() = 0;

    // An event on the icon, with the pointer's position on the screen.
    std::function<void(TrayEvent, const QPoint&)> onEvent;
    // The notification area appeared (true) or went away (false) while the icon was to be shown.
    std::function<void(bool available)> onAvailabilityChanged;
};
