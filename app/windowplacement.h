#pragma once
// The main window's place between runs, in twips: stored under "_Top" and "_Left" and restored when it
// still lies on the screen.

class Desktop;
class SettingsStore;
class QWidget;

// Window placement, in twips: centres the window on the primary screen without changing its size.
void CenterForm(Desktop& desktop, QWidget* form);
// Stores the window's top and left edges under "_Top" and "_Left".
void SaveFormPosition(Desktop& desktop, SettingsStore& settings, const QWidget* form);
// Moves the window to the stored place when its top-left corner lies on the screen, else centres it.
void RestoreFormPosition(Desktop& desktop, SettingsStore& settings, QWidget* form);
