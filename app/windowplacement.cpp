#include "app/windowplacement.h"

#include "platform/desktop.h"
#include "platform/displayserver.h"
#include "settings/settingsstore.h"
#include "platform/textutil.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

// Screen factors as reported, with the usual 96 dpi value for a factor the platform could not give.
double usableFactor(double twipsPerPixel)
{
    return twipsPerPixel > 0.0 ? twipsPerPixel : 15.0;
}

void moveToTwips(Desktop& desktop, QWidget* form, qint32 leftTwips, qint32 topTwips)
{
    const ScreenMetrics m = desktop.screenMetrics();
    form->move(RoundToInt(leftTwips / usableFactor(m.twipsPerPixelX)),
               RoundToInt(topTwips / usableFactor(m.twipsPerPixelY)));
}

bool placementAllowed()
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
    if (!placementAllowed())
        return;
    const ScreenMetrics m = desktop.screenMetrics();
    const QRect frame = form->frameGeometry();
    const double widthTwips = frame.width() * usableFactor(m.twipsPerPixelX);
    const double heightTwips = frame.height() * usableFactor(m.twipsPerPixelY);
    // Each difference rounded to whole twips first; the halving truncates toward zero, so a window
    // larger than the screen gets a negative edge.
    const qint32 left = RoundToInt(m.screenWidthTwips - widthTwips) / 2;
    const qint32 top = RoundToInt(m.screenHeightTwips - heightTwips) / 2;
    moveToTwips(desktop, form, left, top);
}

void SaveWindowPosition(Desktop& desktop, SettingsStore& settings, const QWidget* form)
{
    // A Wayland window does not know where it is; storing that would lose the place kept from X11.
    if (!placementAllowed())
        return;
    const ScreenMetrics m = desktop.screenMetrics();
    const QPoint corner = form->pos(); // the window's outer top-left corner, frame included
    settings.SaveSettingValue(SettingKey::WindowTop, RoundToInt(corner.y() * usableFactor(m.twipsPerPixelY)));
    settings.SaveSettingValue(SettingKey::WindowLeft, RoundToInt(corner.x() * usableFactor(m.twipsPerPixelX)));
}

void RestoreWindowPosition(Desktop& desktop, SettingsStore& settings, QWidget* form)
{
    if (!placementAllowed())
        return;
    const qint32 top = RoundToInt(LeadingNumber(settings.GetSettingValue(SettingKey::WindowTop, QStringLiteral("-1"))));
    const qint32 left = RoundToInt(LeadingNumber(settings.GetSettingValue(SettingKey::WindowLeft, QStringLiteral("-1"))));
    const ScreenMetrics m = desktop.screenMetrics();
    // Only the corner is checked: a window may still reach beyond the right or bottom edge.
    if (top < m.screenHeightTwips && left < m.screenWidthTwips && top >= 0 && left >= 0)
        moveToTwips(desktop, form, left, top);
    else
        CenterForm(desktop, form);
}
