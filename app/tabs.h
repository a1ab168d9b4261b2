#pragma once
// The ten tabs of the main window, numbered as the tab strip shows them from the left. The first seven have
// a page panel (panel = tab - 1); the last three are commands.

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

// The page panel of a tab with a page (0..6).
constexpr int PanelIndex(Tab tab)
{
    return TabNumber(tab) - 1;
}

constexpr bool HasPage(Tab tab)
{
    return TabNumber(tab) <= PageCount;
}

// The pages that need the service: they are shown after a status query.
constexpr bool IsServicePage(Tab tab)
{
    return tab == Tab::NewAddress || tab == Tab::ChangeExpiry || tab == Tab::Delete || tab == Tab::Account;
}
