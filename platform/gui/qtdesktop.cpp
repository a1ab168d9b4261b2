#include "platform/gui/qtdesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>

namespace {

// Used when there is no screen or no style to ask (for example without a display).
constexpr double DefaultDpi = 96.0;
constexpr int DefaultFramePixels = 3;
constexpr int DefaultCaptionPixels = 23;

double TwipsPerPixel(double dpi)
{
    return 1440.0 / (dpi > 0.0 ? dpi : DefaultDpi);
}

} // namespace

QUrl QtDesktop::TargetUrl(const QString& target)
{
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":". One-letter schemes are drive
    // letters of a path, not links.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // Links are read tolerantly: our own mail link carries its subject with blanks and parentheses, which a
    // strict reading refuses; it must still reach the mail program, never the file manager.
    if (scheme.match(target).hasMatch())
        return QUrl(target, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

void QtDesktop::OpenTarget(const QString& target)
{
    if (target.trimmed().isEmpty())
        return;
    QDesktopServices::openUrl(TargetUrl(target));
}

OsVersion QtDesktop::ParseKernelRelease(const QString& release)
{
    OsVersion version;
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = pattern.match(release);
    if (!match.hasMatch())
        return version;
    version.major = match.captured(1).toInt();
    version.minor = match.captured(2).toInt();
    version.build = match.captured(3).toInt();
    return version;
}

OsVersion QtDesktop::CurrentOsVersion()
{
    return ParseKernelRelease(QSysInfo::kernelVersion());
}

ScreenMetrics QtDesktop::CurrentScreenMetrics()
{
    ScreenMetrics metrics;
    metrics.twipsPerPixelX = TwipsPerPixel(DefaultDpi);
    metrics.twipsPerPixelY = TwipsPerPixel(DefaultDpi);
    metrics.frameWidthPixels = DefaultFramePixels;
    metrics.frameHeightPixels = DefaultFramePixels;
    metrics.captionHeightPixels = DefaultCaptionPixels;

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        metrics.twipsPerPixelX = TwipsPerPixel(screen->logicalDotsPerInchX());
        metrics.twipsPerPixelY = TwipsPerPixel(screen->logicalDotsPerInchY());
        const QSize size = screen->geometry().size();
        metrics.screenWidthTwips = qRound(size.width() * metrics.twipsPerPixelX);
        metrics.screenHeightTwips = qRound(size.height() * metrics.twipsPerPixelY);
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const QStyle* style = QApplication::style();
        const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight);
        if (frame > 0) {
            metrics.frameWidthPixels = frame;
            metrics.frameHeightPixels = frame;
        }
        if (caption > 0)
            metrics.captionHeightPixels = caption;
    }
    return metrics;
}

bool QtDesktop::StartProcess(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
