#pragma once
// Account tiers, free addresses and the service's time rules, as the stand-in applies them. Its result codes
// are the client's (service/resultcodes.h).

namespace Tier {
inline constexpr int Trial = 0;   // "Probe"
inline constexpr int Entry = 100; // "Einstieg"
inline constexpr int Plus = 250;
inline constexpr int Premium = 1000;

inline constexpr int TrialFreeAddresses = 5;
// What one top-up on the web page adds.
inline constexpr int TopUpFreeAddresses = 10;
} // namespace Tier

// Seconds after its creation before an address may be deleted.
inline constexpr int DeleteGuardSeconds = 60;
// Days before its expiry date on which the reminder mail goes out.
inline constexpr int ReminderDays = 3;
