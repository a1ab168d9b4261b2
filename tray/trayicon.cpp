/*
 * Turns presses on a notification-area icon into either offering the addresses or toggling the
 * main window, and keeps the icon in place as hosts and areas come and go. SetHost installs
 * callbacks on the TrayHost, so its events reach OnTrayEvent, which goes through TrayActionFor to
 * the menu, the picker or the window. m_added records that an icon is wanted, so SetHost and
 * OnAreaChanged can show it again from the stored icon and tooltip. The picker can be set directly
 * or built on first need through a maker.
 */
#include "tray/trayicon.h"

#include "platform/textutil.h"
#include "tray/addressmenuwidget.h"
#include "tray/addresspicker.h"

#include <QWidget>
#include <utility>

TrayAction TrayActionFor(TrayEvent event)
{
    switch (event) {
    case TrayEvent::LeftPress:
        return TrayAction::PopUpMenu;
    case TrayEvent::RightPress:
    // The middle button as well: a notification area that keeps the right button for a menu of its own
    // (GNOME's AppIndicator extension) hands the program only the middle one, and the window must stay
    // within reach from the icon.
    case TrayEvent::MiddlePress:
        return TrayAction::ToggleMainWindow;
    case TrayEvent::LeftRelease:
    case TrayEvent::LeftDoubleClick:
    case TrayEvent::RightRelease:
    case TrayEvent::RightDoubleClick:
    case TrayEvent::Other:
        break;
    }
    // Releases, double clicks and other events fall through the switch to this.
    return TrayAction::None;
}

AddressChoice AddressChoiceFor(const QString& platformName, bool pickerOption)
{
    // Wayland overrides the option: with pickerOption false it still gives Picker.
    if (IsWaylandPlatform(platformName))
        return AddressChoice::Picker;
    return pickerOption ? AddressChoice::Picker : AddressChoice::Menu;
}

void HideOrMinimise(QWidget& window, bool iconShown)
{
    if (iconShown)
        window.hide();
    else
        window.showMinimized();
}

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

TrayIcon::~TrayIcon()
{
    // Unsetting the host clears its callbacks, which capture this, so the host cannot call into a
    // destroyed object.
    SetHost(nullptr);
}

void TrayIcon::SetHost(TrayHost* host)
{
    // The old host's callbacks are cleared so it stops calling into this object once replaced.
    if (m_host) {
        m_host->onEvent = nullptr;
        m_host->onAvailabilityChanged = nullptr;
    }
    m_host = host;
    if (!m_host)
        return;
    m_host->onEvent = [this](TrayEvent event, const QPoint& globalPos) { OnTrayEvent(event, globalPos); };
    m_host->onAvailabilityChanged = [this](bool available) { OnAreaChanged(available); };
    // An icon added before any host was set is shown as soon as one arrives.
    if (m_added)
        m_host->Show(m_icon, m_tooltip);
}

void TrayIcon::SetAddressMenu(AddressMenuWidget* menu)
{
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    if (m_menu)
        connect(m_menu, &AddressMenuWidget::OpenRequested, this, &TrayIcon::ShowWindow);
}

void TrayIcon::SetAddressPicker(AddressPicker* picker)
{
    if (m_picker)
        disconnect(m_picker, nullptr, this, nullptr);
    // A picker set directly replaces any pending maker.
    m_makePicker = nullptr;
    m_picker = picker;
    if (m_picker)
        connect(m_picker, &AddressPicker::OpenRequested, this, &TrayIcon::ShowWindow);
}

void TrayIcon::SetAddressPickerMaker(std::function<AddressPicker*()> make)
{
    // Disconnects and drops the current picker first, so the maker is what Picker() uses next.
    SetAddressPicker(nullptr);
    m_makePicker = std::move(make);
}

AddressPicker* TrayIcon::Picker()
{
    if (!m_picker && m_makePicker)
        SetAddressPicker(m_makePicker());
    return m_picker;
}

AddressChoice TrayIcon::CurrentAddressChoice() const
{
    // Without a picker or a maker, addressChoice is never asked and the answer is Menu.
    return (m_picker || m_makePicker) && addressChoice ? addressChoice() : AddressChoice::Menu;
}

void TrayIcon::AttachMainWindow(QWidget* window)
{
    m_window = window;
}

void TrayIcon::DetachMainWindow()
{
    m_window = nullptr;
}

void TrayIcon::AddTrayIcon(const QIcon& icon, const QString& tooltip)
{
    m_icon = icon;
    m_tooltip = tooltip;
    m_added = true;
    if (m_host)
        m_host->Show(m_icon, m_tooltip);
}

void TrayIcon::RemoveTrayIcon()
{
    m_added = false;
    if (m_host)
        m_host->Hide();
}

bool TrayIcon::IsShown() const
{
    // All three must hold: wanted, hosted, and actually visible in the host.
    return m_added && m_host && m_host->IsShown();
}

void TrayIcon::OnTrayEvent(TrayEvent event, const QPoint& globalPos)
{
    switch (TrayActionFor(event)) {
    case TrayAction::PopUpMenu:
        ShowAddressMenu(globalPos);
        break;
    case TrayAction::ToggleMainWindow:
        ToggleMainWindow();
        break;
    case TrayAction::None:
        break;
    }
}

void TrayIcon::ShowAddressMenu(const QPoint& globalPos)
{
    if (CurrentAddressChoice() == AddressChoice::Picker)
        Picker()->Open();
    else if (m_menu)
        m_menu->PopUp(globalPos);
}

void TrayIcon::ShowAddressPicker()
{
    if (AddressPicker* picker = Picker())
        picker->Open();
}

void TrayIcon::ShowAddressMenuOverWindow()
{
    // The window's centre is mapped to screen coordinates for the popup.
    if (m_window)
        ShowAddressMenu(m_window->mapToGlobal(m_window->rect().center()));
}

void TrayIcon::ToggleMainWindow()
{
    if (!m_window)
        return;
    // A minimised window counts as hidden: it is brought back, not hidden away further.
    if (!m_window->isVisible() || m_window->isMinimized()) {
        ShowWindow();
        return;
    }
    // Only hides when an icon can bring the window back; otherwise it minimises.
    HideOrMinimise(*m_window, IsShown());
}

void TrayIcon::OnAreaChanged(bool available)
{
    // Nothing to restore when no icon is wanted or no host is set.
    if (!m_added || !m_host)
        return;
    if (available) {
        // The area is new (a panel restarted, or came up after the program): the icon goes back in.
        m_host->Show(m_icon, m_tooltip);
    } else if (m_window && !m_window->isVisible()) {
        // Without the icon a hidden window could never come back.
        m_window->showMinimized();
    }
}

void TrayIcon::ShowWindow()
{
    // The hook, when set, takes over entirely; the window is then not raised or activated here.
    if (showMainWindow) {
        showMainWindow();
    } else if (m_window) {
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    }
}
