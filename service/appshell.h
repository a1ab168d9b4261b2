#pragma once
// What reply handling and the service messages need of the application controller: switching pages and
// ending the program.

class AppShell
{
public:
    virtual ~AppShell() = default;
    // Selects tab n (1..7), prepares its page and shows its panel.
    virtual void ShowPage(int n) = 0;
    // Closes the main window as the program (not the user) and ends the program once it is closed.
    virtual void CloseApplication() = 0;
    // Hang-up offer, tray icon removal, window unhook and position save.
    virtual void ShutdownCleanup() = 0;
    // Ends the process at once, without closing the window first.
    virtual void EndProcess() = 0;
};
