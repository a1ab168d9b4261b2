#pragma once
// One running program per user. A start decides first whether it runs the program or whether one runs
// already; in that case it tells the running one (a normal start asks it to show its window, an autostart
// asks nothing visible) and ends. The restart after a change of the proxy option ("/phoenix") waits for the
// ending process to be gone before it takes over.

#include <QString>
#include <functional>

enum class InstanceStart
{
    Normal,
    Autostart, // "/AUTOSTART": nothing visible happens when the program runs already
    Phoenix,   // "/phoenix": the restart, started by the process that is about to end
};

// How the command line starts the program: "/AUTOSTART" (the autostart entry's argument, also written
// --autostart) with blanks around it and in any letter case, "/phoenix" (a restart) exactly, anything else a
// normal start. commandLine: the plain arguments joined by one blank, with "/AUTOSTART" for --autostart.
InstanceStart InstanceStartFor(const QString& commandLine);

enum class InstanceRole
{
    Primary,   // this process runs the program
    Secondary, // another process runs it and has been told; this one ends
};

class SingleInstance
{
public:
    virtual ~SingleInstance() = default;

    // Called once at start, before the window is created. Blocks: a Phoenix start for as long as the previous
    // process takes to end (bounded), any start for the short exchange with a running program.
    virtual InstanceRole Claim(InstanceStart start) = 0;

    // In the primary process: a later normal start asked for the window.
    std::function<void()> onShowRequested;
};
