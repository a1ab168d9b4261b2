#pragma once
// The main window's frame as a test reaches it: the window hands out no widgets, so a test that acts on the
// tab strip as the user does takes the one tab strip among the window's own children; a command button is
// taken from the page that holds it.

#include "app/basepage.h"
#include "app/mainwindow.h"
#include "app/pagecommands.h"

#include <QPushButton>
#include <QTabBar>
#include <QWidget>

inline QTabBar& TabStripOf(QWidget& window)
{
    return *window.findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

// A click of the user on the tab at this position of the strip (0 is "Start").
inline void ClickTabAt(QWidget& window, int index)
{
    TabStripOf(window).setCurrentIndex(index);
}

// The command's button, on whichever page holds it.
inline QPushButton& CommandButtonOf(MainWindow& window, PageCommand command)
{
    for (const Tab tab : PageTabs) {
        if (QPushButton* button = window.Page(tab).Button(command))
            return *button;
    }
    qFatal("no page holds command button %d", DesignNumber(command));
}
