#pragma once
// The ten tabs of the main window, numbered as the tab strip shows them from the left. The first seven have
// a page panel; the last three are commands.

#include <array>

enum class Tab
{
    Start = 1,
    NewAddress = 2,
    ChangeExpiry = 3,
    Delete = 4,
    Account = 5,
    Options = 6,
    Info = 7,
    Help = 8,
    End = 9,
    Hide = 10,
};

inline constexpr int TabCount = 10;
inline constexpr int PageCount = 7;

// Position in the tab strip, 1..10.
constexpr int TabNumber(Tab tab)
{
    return static_cast<int>(tab);
}

// Index in the tab strip, 0..9, and the tab at an index.
constexpr int StripIndex(Tab tab)
{
    return TabNumber(tab) - 1;
}

constexpr Tab TabAtStripIndex(int index)
{
    return static_cast<Tab>(index + 1);
}

// What the strip shows of a tab (UTF-8).
struct TabTexts
{
    const char* caption;
    const char* toolTip;
};

inline constexpr std::array<TabTexts, TabCount> TabTextsInStrip = {{
    {"Start", "Willkommen bei Tarnpost"},
    {"Neu", "Neue Tarnpost-Adresse anlegen"},
    {"Ändern", "Verfallsdatum einer Tarnpost-Adresse ändern"},
    {"Löschen", "Eine oder mehrere Adressen löschen"},
    {"Konto", "Kontoeinstellungen und Message board"},
    {"Optionen", "Programmeinstellungen für Proxy, Autostart usw."},
    {"Info", "Infos über Tarnpost selbst"},
    {"Hilfe", "Die komplette Online-Anleitung zu Tarnpost"},
    {"Ende", "Programm komplett beenden"},
    {"Ausblenden", "Diesen Dialog ausblenden"},
}};

// The tabs with a page, in the strip's order.
inline constexpr std::array<Tab, PageCount> PageTabs = {Tab::Start,   Tab::NewAddress, Tab::ChangeExpiry, Tab::Delete,
                                                        Tab::Account, Tab::Options,    Tab::Info};

constexpr bool HasPage(Tab tab)
{
    return TabNumber(tab) <= PageCount;
}

// The pages that need the service: they are shown after a status query.
constexpr bool IsServicePage(Tab tab)
{
    return tab == Tab::NewAddress || tab == Tab::ChangeExpiry || tab == Tab::Delete || tab == Tab::Account;
}
static_assert(StripIndex(PageTabs.front()) == 0 && StripIndex(PageTabs.back()) == PageCount - 1,
              "the tabs with a page come first in the strip");
