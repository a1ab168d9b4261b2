#pragma once
// The main window's frame as a test reaches it: the window hands out no widgets, so a test that acts on the
// tab strip as the user does takes the one tab strip among the window's own children.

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
