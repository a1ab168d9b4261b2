#pragma once
// Desktop services: opening links and files, the OS version, screen metrics, starting our own process.

#include <QString>
#include <QStringList>

struct OsVersion
{
    int major = 0;
    int minor = 0;
    int build = 0;
};

struct ScreenMetrics
{
    double twipsPerPixelX = 15.0; // 96 dpi
    double twipsPerPixelY = 15.0;
    int screenWidthTwips = 0;
    int screenHeightTwips = 0;
    int frameWidthPixels = 0;  // width of a dialog frame border
    int frameHeightPixels = 0; // height of a dialog frame border
    int captionHeightPixels = 0;
};

class Desktop
{
public:
    virtual ~Desktop() = default;
    // Opens a file, web link or mail link with its default handler, which decides how its window opens.
    // Failures are silent.
    virtual void OpenTarget(const QString& target) = 0;
    virtual OsVersion CurrentOsVersion() = 0;
    virtual ScreenMetrics CurrentScreenMetrics() = 0;
    // Starts a new process of a program with an argument list (never through a shell). True when started.
    virtual bool StartProcess(const QString& program, const QStringList& arguments) = 0;
};
