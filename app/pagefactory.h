#pragma once
// Builds the page of a tab.

#include "app/shellintegration.h"
#include "app/tabs.h"

struct AppContext;
struct TwipsScale;
class BasePage;
class FileSystem;
class QWidget;

// Where the autostart entry lives, for the options page; without files its autostart box does nothing.
struct AutostartEntry
{
    FileSystem* files = nullptr;
    AutostartPlaces places;
};

// The page of a tab with a page, a child of parent; nothing placed or loaded yet.
BasePage* BuildTabPage(Tab tab, AppContext& context, const TwipsScale& scale, const AutostartEntry& autostart,
                       QWidget* parent);
