#pragma once
// The program's place in the notification area. For now this keeps the calls of startup and shutdown in
// their order and reports that no icon is shown; the icon with its address menu follows.

#include <QIcon>
#include <QString>

class QWidget;

class TrayIcon
{
public:
    // Routes the main window's tray events to the icon's handler.
    void HookMainWindow(QWidget* window);
    void UnhookMainWindow();
    void AddTrayIcon(int id, const QIcon& icon, const QString& tooltip);
    void RemoveTrayIcon(int id);

    // True only while an icon is really visible in a notification area, so a hidden window can come back.
    bool isShown() const { return false; }
    QString tooltip() const { return m_tooltip; }
    QWidget* hookedWindow() const { return m_window; }

private:
    QWidget* m_window = nullptr;
    QString m_tooltip;
    bool m_added = false;
};
