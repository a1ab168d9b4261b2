#include "tray/trayicon.h"

#include "tray/addressmenuwidget.h"

#include <QWidget>

TrayAction TrayActionFor(TrayEvent event)
{
    switch (event) {
    case TrayEvent::LeftPress:
        return TrayAction::PopUpMenu;
    case TrayEvent::RightPress:
        return TrayAction::ToggleMainWindow;
    case TrayEvent::LeftRelease:
    case TrayEvent::LeftDoubleClick:
    case TrayEvent::RightRelease:
    case TrayEvent::RightDoubleClick:
    case TrayEvent::MiddlePress:
    case TrayEvent::Other:
        break;
    }
    return TrayAction::None;
}

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

TrayIcon::~TrayIcon()
{
    setHost(nullptr);
}

void TrayIcon::setHost(TrayHost* host)
{
    if (m_host) {
        m_host->onEvent = nullptr;
        m_host->onAvailabilityChanged = nullptr;
    }
    m_host = host;
    if (!m_host)
        return;
    m_host->onEvent = [this](TrayEvent event, const QPoint& globalPos) { onTrayEvent(event, globalPos); };
    m_host->onAvailabilityChanged = [this](bool available) { onAreaChanged(available); };
    if (m_added)
        m_host->show(m_icon, m_tooltip);
}

void TrayIcon::setAddressMenu(AddressMenuWidget* menu)
{
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    if (m_menu)
        connect(m_menu, &AddressMenuWidget::openRequested, this, &TrayIcon::showWindow);
}

void TrayIcon::HookMainWindow(QWidget* window)
{
    m_window = window;
}

void TrayIcon::UnhookMainWindow()
{
    m_window = nullptr;
}

void TrayIcon::AddTrayIcon(int, const QIcon& icon, const QString& tooltip)
{
    m_icon = icon;
    m_tooltip = tooltip;
    m_added = true;
    if (m_host)
        m_host->show(m_icon, m_tooltip);
}

void TrayIcon::RemoveTrayIcon(int)
{
    m_added = false;
    if (m_host)
        m_host->hide();
}

bool TrayIcon::isShown() const
{
    return m_added && m_host && m_host->isShown();
}

void TrayIcon::onTrayEvent(TrayEvent event, const QPoint& globalPos)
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
    if (m_menu)
        m_menu->popUp(globalPos);
}

void TrayIcon::ShowAddressMenuOverWindow()
{
    if (m_window)
        ShowAddressMenu(m_window->mapToGlobal(m_window->rect().center()));
}

void TrayIcon::ToggleMainWindow()
{
    if (!m_window)
        return;
    // A minimised window counts as hidden: it is brought back, not hidden away further.
    if (!m_window->isVisible() || m_window->isMinimized()) {
        showWindow();
        return;
    }
    // Hidden, the window could only come back through an icon that is really there.
    if (isShown())
        m_window->hide();
    else
        m_window->showMinimized();
}

void TrayIcon::onAreaChanged(bool available)
{
    if (!m_added || !m_host)
        return;
    if (available) {
        // The area is new (a panel restarted, or came up after the program): the icon goes back in.
        m_host->show(m_icon, m_tooltip);
    } else if (m_window && !m_window->isVisible()) {
        // Without the icon a hidden window could never come back.
        m_window->showMinimized();
    }
}

void TrayIcon::showWindow()
{
    if (showMainWindow) {
        showMainWindow();
    } else if (m_window) {
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    }
}
