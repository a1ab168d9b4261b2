#pragma once
// The program's place in the notification area: the icon with its tooltip, and what a press on it does.
// A left press offers the addresses (the menu at the pointer, or the address picker where that is the
// choice), a right press shows or hides the main window; releases, double clicks and everything else do
// nothing. TrayActionFor is the one table for that, AddressChoiceFor the rule for menu or picker.
// The icon goes through a TrayHost (the Qt one in the program, a double in tests); without a host, or on a
// desktop without a notification area, no icon is shown and IsShown() is false, so the window is minimised
// instead of hidden.

#include "platform/displayserver.h"
#include "platform/trayhost.h"

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class AddressMenuWidget;
class AddressPicker;
class QWidget;

enum class TrayAction
{
    None,
    PopUpMenu,
    ToggleMainWindow,
};

TrayAction TrayActionFor(TrayEvent event);

// How the addresses are offered on a left press and on Ctrl+M.
enum class AddressChoice
{
    Menu,   // the popup menu at the pointer
    Picker, // the window "Adresse wählen"
};

// On Wayland always the picker: a menu without a parent surface has no place there, and only a focused
// window of ours may set the clipboard. Elsewhere the menu, unless the option "AddressPicker" asks for the
// picker.
AddressChoice AddressChoiceFor(const QString& platformName, bool pickerOption);

// Hides the window when an icon in the notification area can bring it back, otherwise minimises it: a
// hidden window without an icon could never come back. The one rule for every way of hiding the window.
void HideOrMinimise(QWidget& window, bool iconShown);

class TrayIcon final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // The notification area; it must outlive this object or be unset first. May be set before or after
    // AddTrayIcon.
    void SetHost(TrayHost* host);
    // The menu of the left press; its "&Öffnen" shows the main window.
    void SetAddressMenu(AddressMenuWidget* menu);
    // The picker offered instead of the menu when addressChoice says so; its "Öffnen" shows the main window.
    void SetAddressPicker(AddressPicker* picker);
    // The same with a picker made at its first use (a window of its own, which the program's start need not
    // build); make answers it.
    void SetAddressPickerMaker(std::function<AddressPicker*()> make);
    // Menu or picker, asked at every press. Unset, or without a picker, the menu.
    std::function<AddressChoice()> addressChoice;
    // Shows the main window (the controller's ShowMainWindow). Unset, the hooked window is simply shown.
    std::function<void()> showMainWindow;

    // The window whose visibility the right press toggles.
    void AttachMainWindow(QWidget* window);
    void DetachMainWindow();
    // The icon with its tooltip, for the whole run; put back whenever the notification area comes back.
    void AddTrayIcon(const QIcon& icon, const QString& tooltip);
    void RemoveTrayIcon();

    // True only while an icon is really visible in a notification area, so a hidden window can come back.
    bool IsShown() const;
    QString Tooltip() const { return m_tooltip; }
    QWidget* HookedWindow() const { return m_window; }

    // An event on the icon, with the pointer's position; the host's events arrive here, tests call it.
    void OnTrayEvent(TrayEvent event, const QPoint& globalPos);
    // The address menu at a point on the screen, or the picker when that is the choice.
    void ShowAddressMenu(const QPoint& globalPos);
    // The address menu over the middle of the main window, or the picker, for a keyboard shortcut of the
    // window (the way to the addresses on desktops without a notification area).
    void ShowAddressMenuOverWindow();
    // The picker whatever the choice (a global key): a window of its own that takes the focus, which a
    // menu popping up over another program's window cannot. Without a picker, nothing.
    void ShowAddressPicker();
    // The picker, made now if it is to be made at its first use; null without one.
    AddressPicker* Picker();
    // The current choice: the menu unless a picker is set and addressChoice asks for it.
    AddressChoice CurrentAddressChoice() const;
    // Hides the main window when it is shown (minimises it while no icon is shown), else shows it.
    void ToggleMainWindow();

private:
    void OnAreaChanged(bool available);
    void ShowWindow();

    TrayHost* m_host = nullptr;
    AddressMenuWidget* m_menu = nullptr;
    AddressPicker* m_picker = nullptr;
    std::function<AddressPicker*()> m_makePicker;
    QWidget* m_window = nullptr;
    QIcon m_icon;
    QString m_tooltip;
    bool m_added = false;
};
