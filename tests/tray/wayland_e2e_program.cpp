// The tray icon, the address picker and the clipboard as the program wires them, on a Wayland compositor,
// for wayland_e2e.sh to drive through the notification area's D-Bus calls and the keyboard. The cache
// holds 'beta@b.example alpha@a.example Gamma@g.example' with an expiry date and a note.
// Prints one line per observation:
//   icon shown           the icon is in the notification area
//   picker shown|hidden  the window "Adresse wählen" appeared or went
//   window shown|hidden  the main window's visibility changed
//   chosen ADDRESS       an address was chosen in the picker (and put on the clipboard)
//   search TEXT          the picker's search box holds this text now
//   placement left alone after the main window was first shown: the program neither moved it to the place
//                        stored under X11 nor stored a place over it (Wayland has no place to restore or
//                        to store); "placement forced" otherwise
#include "addresses/menucache.h"
#include "addresses/purposestore.h"
#include "app/windowplacement.h"
#include "fakes.h"
#include "platform/gui/qtclipboard.h"
#include "platform/gui/qtdesktop.h"
#include "platform/gui/qttrayhost.h"
#include "settings/settingsstore.h"
#include "tray/addressmenuwidget.h"
#include "tray/addresspicker.h"
#include "tray/trayicon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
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

class Watcher final : public QObject
{
public:
    Watcher(const QString& name, QObject* parent = nullptr) : QObject(parent), m_name(name) {}
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            Say(m_name + QStringLiteral(" shown"));
        else if (event->type() == QEvent::Hide)
            Say(m_name + QStringLiteral(" hidden"));
        return QObject::eventFilter(object, event);
    }

private:
    QString m_name;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MemorySettingsBackend backend;
    ClockRandomSource random;
    SettingsStore settings(backend, random);
    StoreMenuCache(settings, QStringLiteral("beta@b.example;24.12.30\nalpha@a.example;(kein)\nGamma@g.example;\n"));
    StorePurpose(settings, QStringLiteral("beta@b.example"), QStringLiteral("Gärtnerei Straße"));
    QtClipboard clipboard;

    QtTrayHost host;
    MenuCache cache(settings);
    AddressMenuWidget menu(settings, cache, clipboard);
    AddressPicker picker(settings, cache, clipboard);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarnpost Test"));
    window.setFixedSize(400, 300);
    TrayIcon tray;
    tray.SetHost(&host);
    tray.SetAddressMenu(&menu);
    tray.SetAddressPicker(&picker);
    tray.addressChoice = [] { return AddressChoiceFor(QGuiApplication::platformName(), false); };
    tray.AttachMainWindow(&window);
    // The place of the main window as the program keeps it between runs.
    QtDesktop desktop;
    settings.SaveSettingValue(SettingKey::WindowTop, qint64(1500));
    settings.SaveSettingValue(SettingKey::WindowLeft, qint64(3000));
    const QPoint unplaced = window.pos();
    RestoreWindowPosition(desktop, settings, &window);
    const bool moved = window.pos() != unplaced;
    bool placeChecked = false;
    tray.showMainWindow = [&] {
        window.showNormal();
        window.raise();
        window.activateWindow();
        if (placeChecked)
            return;
        placeChecked = true;
        const qsizetype writes = backend.writes.size();
        SaveWindowPosition(desktop, settings, &window);
        const bool stored = backend.writes.size() != writes;
        Say(moved || stored ? QStringLiteral("placement forced") : QStringLiteral("placement left alone"));
    };

    Watcher windowWatcher(QStringLiteral("window"));
    window.installEventFilter(&windowWatcher);
    Watcher pickerWatcher(QStringLiteral("picker"));
    picker.installEventFilter(&pickerWatcher);
    QObject::connect(&picker, &AddressPicker::AddressChosen,
                     [](const QString& address) { Say(QStringLiteral("chosen ") + address); });

    QObject::connect(picker.SearchBox(), &QLineEdit::textChanged,
                     [](const QString& text) { Say(QStringLiteral("search ") + text); });

    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkCyan);
    tray.AddTrayIcon(QIcon(pixmap), QStringLiteral(" Tarnpost: Klick links für Menü, rechts für Dialog ... "));
    Say(QStringLiteral("platform ") + QGuiApplication::platformName());

    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!shown && tray.IsShown()) {
            shown = true;
            Say(QStringLiteral("icon shown"));
        }
    });
    poll.start(100);
    return QApplication::exec();
}
