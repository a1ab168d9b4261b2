#pragma once
// Work that the first frame does not need, put off until it is needed.

#include <functional>

class QWidget;

// Runs work once a window's first frame is on the screen, so that the window does not wait for it: when the
// window is shown, after its first expose event has been handled (painted); when it is hidden (a start into
// the notification area), with the next pass of the event loop.
void WhenFirstFrameShown(QWidget& window, std::function<void()> work);

// Runs work when the widget is first shown (before it is painted), or at once when it is visible already. For
// what a page that is not shown need not pay at start, such as a line edit's clear button, whose picture
// makes Qt load its image format plugins.
void WhenWidgetFirstShown(QWidget& widget, std::function<void()> work);
