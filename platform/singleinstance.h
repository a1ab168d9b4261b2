#pragma once
// One running program per user. A start decides first whether it runs the program or whether one runs
// already; in that case it tells the running one what it was started for (a normal start asks it to show
// its window, an autostart asks nothing visible, the verbs --pick and --new-address ask for the address
// picker or a new address on the clipboard) and ends. The restart after a change of the proxy option
// ("/phoenix") waits for the ending process to be gone before it takes over.
//
// What travels between the two is one line, "show", "autostart", "pick" or "new-address", the first,
// third and fourth with the later start's activation token after a blank. The running program reads it as
// input from outside: ReadInstanceRequest takes only these forms and nothing else.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

enum class InstanceStart
{
    Normal,
    Autostart,  // "/AUTOSTART": nothing visible happens when the program runs already
    Phoenix,    // "/phoenix": the restart, started by the process that is about to end
    Pick,       // --pick: the running program opens the address picker
    NewAddress, // --new-address: the running program makes an address and puts it on the clipboard
};

// How the plain arguments start the program: "/AUTOSTART" (the autostart entry's argument, also written
// --autostart) with blanks around it and in any letter case, "/phoenix" (a restart) exactly, anything else a
// normal start. commandLine: the plain arguments joined by one blank, with "/AUTOSTART" for --autostart.
InstanceStart InstanceStartFor(const QString& commandLine);

// What a later start asks of the running program.
enum class InstanceVerb
{
    Show,       // the main window
    Pick,       // the address picker, focused
    NewAddress, // a new address on the clipboard, as the global key makes it
};

struct InstanceRequest
{
    InstanceVerb verb = InstanceVerb::Show;
    // The later start's XDG activation token, which lets the window it asks for take the focus; empty when
    // it brought none (or one that is not a token).
    QString activationToken;

    bool operator==(const InstanceRequest&) const = default;
};

// The longest line a later start sends: the longest verb, a blank and the longest token.
inline constexpr qsizetype kMaxInstanceRequestLength = 320;

// The line a start of this kind sends to the running program, with its line end. A Phoenix start that
// finds its predecessor still running asks for the window as a normal start does. A token that is none is
// left out.
QByteArray InstanceRequestLine(InstanceStart start, const QString& activationToken);
// Reads one line as a later start sent it, without its line end: the request, or nothing to do ("autostart",
// or anything that is not one of the lines above; a token that is not one is dropped and the verb kept).
std::optional<InstanceRequest> ReadInstanceRequest(QByteArrayView line);
// The same for a line as the socket gives it (QIODevice::readLine with kMaxInstanceRequestLength + 1), line
// end included: one that was cut off there (no line end) is none, blanks around it are left out.
std::optional<InstanceRequest> ReadReceivedInstanceRequest(const QByteArray& received);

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

    // In the primary process: a later start asked for something (not for an autostart, which asks nothing).
    std::function<void(const InstanceRequest&)> onRequested;
};
