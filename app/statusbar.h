#pragma once
// The status bar: how long a status text stays before "Bereit" comes back.

// Timer ticks (seconds) a status text stays.
inline constexpr int StatusTextTicks = 5;
