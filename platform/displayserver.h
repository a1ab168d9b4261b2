#pragma once
// Which kind of display server the program talks to, from the name of Qt's platform plugin.

#include <QString>

// "wayland", "wayland-egl", "wayland-brcm", ...: a Wayland compositor, where a program may not place its
// windows, a menu needs a parent surface, and only a focused window may set the clipboard.
inline bool IsWaylandPlatform(const QString& platformName)
{
    return platformName.startsWith(QLatin1String("wayland"));
}
