#pragma once
// The main window's place between runs, in twips: stored under "_Top" and "_Left" and restored when it
// still lies on the screen. Where the display server places every window itself (Wayland) nothing is moved,
// read or stored: the compositor decides, and the place stored under X11 is kept for the next X11 session.

#include <QString>

class Desktop;
class SettingsStore;
class QWidget;

// Whether the program may place its windows on a display server whose Qt platform plugin has this name.
bool CanPlaceWindows(const QString& platformName);

// Window placement, in twips: centres the window on the primary screen without changing its size.
void CenterForm(Desktop& desktop, QWidget* form);
// Stores the window's top and left edges under "_Top" and "_Left".
void SaveWindowPosition(Desktop& desktop, SettingsStore& settings, const QWidget* form);
// Moves the window to the stored place when its top-left corner lies on the screen, else centres it.
void RestoreWindowPosition(Desktop& desktop, SettingsStore& settings, QWidget* form);
