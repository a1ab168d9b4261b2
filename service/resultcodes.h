#pragma once
// The service's result codes, by name: the client's message table and the local stand-in service both use
// these. Plain C++ so the stand-in needs nothing else to include it.

#include <cstdint>

namespace ServiceResult {
inline constexpr std::int32_t Ok = 0;
inline constexpr std::int32_t NoFreeAddresses = 101;
inline constexpr std::int32_t BadMainAddress = 102;
inline constexpr std::int32_t DomainNotAllowed = 103;
inline constexpr std::int32_t BadLocalPart = 104;
inline constexpr std::int32_t AddressTaken = 105;
inline constexpr std::int32_t TargetNotAllowed = 106;
inline constexpr std::int32_t TrialExhausted = 107;
// A refused deletion of an address that was created moments ago; the client has no text of its own for it
// and reports any refused deletion as "just created".
inline constexpr std::int32_t TooNewToDelete = 108;
inline constexpr std::int32_t MainIsServiceAddress = 113;
inline constexpr std::int32_t MainHasNoMailer = 114;
inline constexpr std::int32_t NoAccount = 190;
inline constexpr std::int32_t WrongPassword = 191;
// Also the answer to an expiry date that is not a valid future date.
inline constexpr std::int32_t NoSuchEntry = 199;
// The function is not available to a trial account; the client's text asks whether to learn more.
inline constexpr std::int32_t TrialAccount = 700;
inline constexpr std::int32_t BadNewMain = 702;
inline constexpr std::int32_t NewMainIsServiceAddress = 713;
inline constexpr std::int32_t NewMainHasNoMailer = 714;
inline constexpr std::int32_t NewMainTaken = 777;
// A command the service does not know; the client never sends one, so it has no text of its own for it.
inline constexpr std::int32_t UnknownCommand = 998;
inline constexpr std::int32_t AccessDenied = 999;
} // namespace ServiceResult
