// The tray icon, the address menu and the clipboard as the program uses them, in a real notification area,
// for tray_e2e.sh to drive with the mouse. The cache holds 'beta alpha Gamma'; the menu is flat, or cascading
// when the program is started with the argument "cascading".
// Prints one line per observation:
//   icon X Y W H         the icon sits in the notification area at this place (again after "icon gone")
//   icon gone            the notification area went away
//   item TEXT X Y        a menu is shown; the middle of each of its visible items on the screen
//   chosen ADDRESS       an address was chosen (and put on the clipboard)
//   window shown|hidden  the main window's visibility changed
#include "addresses/menucache.h"
#include "fakes.h"
#include "platform/gui/qtclipboard.h"
#include "platform/gui/qttrayhost.h"
#include "settings/settingsstore.h"
#include "tray/addressmenuwidget.h"
#include "tray/trayicon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

// Reports the window's visibility changes and the menu's items once it is on the screen.
class Watcher final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            if (event->type() == QEvent::Show)
                QTimer::singleShot(0, menu, [menu] { ReportItems(menu); });
        } else if (event->type() == QEvent::Show) {
            Say(QStringLiteral("window shown"));
        } else if (event->type() == QEvent::Hide) {
            Say(QStringLiteral("window hidden"));
        }
        return false;
    }

private:
    static void ReportItems(QMenu* menu)
    {
        for (QAction* action : menu->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            const QPoint middle = menu->mapToGlobal(menu->actionGeometry(action).center());
            Say(QStringLiteral("item %1 %2 %3").arg(action->text()).arg(middle.x()).arg(middle.y()));
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MemorySettingsBackend backend;
    ClockRandomSource random;
    SettingsStore settings(backend, random);
    settings.SavePlainSetting(SettingKey::MenuCache, QStringLiteral("beta alpha Gamma"));
    const bool cascading = QCoreApplication::arguments().contains(QStringLiteral("cascading"));
    settings.SaveSettingValue(SettingKey::CascadingMenu, qint64(cascading ? 1 : 0));
    QtClipboard clipboard;

    QtTrayHost host;
    MenuCache cache(settings);
    AddressMenuWidget menu(settings, cache, clipboard);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarnpost Test"));
    // Away from the panel in the top left corner: without a window manager it would cover the icon.
    window.setGeometry(300, 300, 240, 120);
    TrayIcon tray;
    tray.SetHost(&host);
    tray.SetAddressMenu(&menu);
    tray.AttachMainWindow(&window);
    tray.showMainWindow = [&window] { window.showNormal(); };

    Watcher watcher;
    window.installEventFilter(&watcher);
    QObject::connect(&menu, &AddressMenuWidget::AddressChosen,
                     [](const QString& address) { Say(QStringLiteral("chosen ") + address); });
    // The menus exist from the first build on.
    QMenu* top = menu.Build();
    top->installEventFilter(&watcher);
    for (QAction* head : top->actions()) {
        if (head->menu())
            head->menu()->installEventFilter(&watcher);
    }

    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkCyan);
    window.show();
    tray.AddTrayIcon(QIcon(pixmap), QStringLiteral(" Tarnpost: Klick links für Menü, rechts für Dialog ... "));

    // Where the icon sits, whenever that changes.
    QRect last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QRect now;
        if (QSystemTrayIcon::isSystemTrayAvailable() && host.SystemTrayIcon())
            now = host.SystemTrayIcon()->geometry();
        if (now == last)
            return;
        if (now.isValid() && !now.isEmpty())
            Say(QStringLiteral("icon %1 %2 %3 %4").arg(now.x()).arg(now.y()).arg(now.width()).arg(now.height()));
        else
            Say(QStringLiteral("icon gone"));
        last = now;
    });
    poll.start(100);
    return QApplication::exec();
}
