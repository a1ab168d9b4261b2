#include "tray/trayicon.h"

void TrayIcon::HookMainWindow(QWidget* window)
{
    m_window = window;
}

void TrayIcon::UnhookMainWindow()
{
    m_window = nullptr;
}

void TrayIcon::AddTrayIcon(int, const QIcon&, const QString& tooltip)
{
    m_tooltip = tooltip;
    m_added = true;
}

void TrayIcon::RemoveTrayIcon(int)
{
    m_added = false;
}
