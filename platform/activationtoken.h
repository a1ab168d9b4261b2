#pragma once
// XDG activation tokens: the desktop's permission for a window of this program to take the focus, handed to
// the program by whoever the user acted on (a launcher starting it again, the notification area, a
// notification). Qt's Wayland windows take the token from XDG_ACTIVATION_TOKEN when they next ask for the
// focus, and clear it; without one a compositor may only mark the window as demanding attention.

#include <QString>

// The name of the variable that carries a token to a started program and to Qt.
inline constexpr char kActivationTokenVariable[] = "XDG_ACTIVATION_TOKEN";

// Whether a text can be a token: 1 to 255 visible ASCII characters (no blanks, no line breaks), so it can
// travel as one word of a line and never carries anything else with it.
bool IsActivationToken(const QString& text);
// Hands the token to the next focus request of a window; false, and nothing changed, when it is none.
bool HandOverActivationToken(const QString& token);
// The token this process was started with (XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID), or empty.
QString StartupActivationToken();
