#pragma once
// Result codes and account tiers of the service, as the stand-in answers them.

namespace ResultCode {
inline constexpr int Ok = 0;
inline constexpr int NoFreeAddresses = 101;
inline constexpr int BadMainAddress = 102;
inline constexpr int DomainNotAllowed = 103;
inline constexpr int BadLocalPart = 104;
inline constexpr int AddressTaken = 105;
inline constexpr int TargetNotAllowed = 106;
inline constexpr int TrialExhausted = 107;
// Not among the codes the client knows by name; it reports any refused deletion as "just created".
inline constexpr int TooNewToDelete = 108;
inline constexpr int MainIsServiceAddress = 113;
inline constexpr int MainHasNoMailer = 114;
inline constexpr int NoAccount = 190;
inline constexpr int WrongPassword = 191;
// Also the answer to an expiry date that is not a valid future date.
inline constexpr int NoSuchEntry = 199;
inline constexpr int NotForTrial = 700;
inline constexpr int BadNewMain = 702;
inline constexpr int NewMainIsServiceAddress = 713;
inline constexpr int NewMainHasNoMailer = 714;
inline constexpr int NewMainTaken = 777;
inline constexpr int UnknownCommand = 998;
inline constexpr int AccessDenied = 999;
} // namespace ResultCode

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
