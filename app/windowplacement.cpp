#include "app/windowplacement.h"

#include "platform/desktop.h"
#include "platform/displayserver.h"
#include "platform/textutil.h"
#include "settings/settingsstore.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

// Screen factors as reported, with the usual 96 dpi value for a factor the platform could not give.
double UsableFactor(double twipsPerPixel)
{
    return twipsPerPixel > 0.0 ? twipsPerPixel : 15.0;
}

void MoveToTwips(Desktop& desktop, QWidget* form, qint32 leftTwips, qint32 topTwips)
{
    const ScreenMetrics m = desktop.CurrentScreenMetrics();
    form->move(RoundToInt(leftTwips / UsableFactor(m.twipsPerPixelX)),
               RoundToInt(topTwips / UsableFactor(m.twipsPerPixelY)));
}

bool PlacementAllowed()
{
    return CanPlaceWindows(QGuiApplication::platformName());
}

} // namespace

bool CanPlaceWindows(const QString& platformName)
{
    return !IsWaylandPlatform(platformName);
}

void CenterForm(Desktop& desktop, QWidget* form)
{
    if (!PlacementAllowed())
        return;
    const ScreenMetrics m = desktop.CurrentScreenMetrics();
    const QRect frame = form->frameGeometry();
    const double widthTwips = frame.width() * UsableFactor(m.twipsPerPixelX);
    const double heightTwips = frame.height() * UsableFactor(m.twipsPerPixelY);
    // Each difference rounded to whole twips first; the halving truncates toward zero, so a window
    // larger than the screen gets a negative edge.
    const qint32 left = RoundToInt(m.screenWidthTwips - widthTwips) / 2;
    const qint32 top = RoundToInt(m.screenHeightTwips - heightTwips) / 2;
    MoveToTwips(desktop, form, left, top);
}

void SaveWindowPosition(Desktop& desktop, SettingsStore& settings, const QWidget* form)
{
    // A Wayland window does not know where it is; storing that would lose the place kept from X11.
    if (!PlacementAllowed())
        return;
    const ScreenMetrics m = desktop.CurrentScreenMetrics();
    const QPoint corner = form->pos(); // the window's outer top-left corner, frame included
    settings.SaveNumber(SettingKey::WindowTop, RoundToInt(corner.y() * UsableFactor(m.twipsPerPixelY)));
    settings.SaveNumber(SettingKey::WindowLeft, RoundToInt(corner.x() * UsableFactor(m.twipsPerPixelX)));
}

void RestoreWindowPosition(Desktop& desktop, SettingsStore& settings, QWidget* form)
{
    if (!PlacementAllowed())
        return;
    const qint32 top = settings.Number(SettingKey::WindowTop);
    const qint32 left = settings.Number(SettingKey::WindowLeft);
    const ScreenMetrics m = desktop.CurrentScreenMetrics();
    // Only the corner is checked: a window may still reach beyond the right or bottom edge.
    if (top < m.screenHeightTwips && left < m.screenWidthTwips && top >= 0 && left >= 0)
        MoveToTwips(desktop, form, left, top);
    else
        CenterForm(desktop, form);
}
