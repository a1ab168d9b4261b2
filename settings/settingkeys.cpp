/*
 * Keeps one row per SettingKey: the name it is stored under, the kind of value, the default text
 * and whether the stored text is scrambled. Callers reach a row only through SettingKeyInfoOf,
 * which uses the key's enum value as the index, so the rows must stay in enum order. Compile-time
 * checks tie the row count to the enum and require every Secret row to be scrambled.
 */
#include "settings/settingkeys.h"

#include <algorithm>
#include <array>

namespace {

// Order follows the enum.
constexpr std::array<SettingKeyInfo, 25> kKeys = {{
    // name, type, default, scrambled
    {"HostList", SettingType::Number, "0", false},
    {"PUMMode", SettingType::Flag, "0", false},
    {"User", SettingType::Text, "meine.adresse@ihr-anbieter.example", false},
    {"9455", SettingType::Secret, "", true},
    {"Prefix", SettingType::Text, "", false},
    {"Suffix", SettingType::Text, "", false},
    {"UseProxy", SettingType::Flag, "0", false},
    {"ProxyName", SettingType::Text, "MeinProxy", false},
    {"ProxyPort", SettingType::Number, "8080", false},
    {"UseLogin", SettingType::Flag, "0", false},
    {"LoginName", SettingType::Text, "IhrLoginName", false},
    {"LoginPW", SettingType::Secret, "807419", true},
    {"Local4PUM", SettingType::Text, "", true},
    {"VZ", SettingType::Text, "", true},
    {"_SID", SettingType::Text, "", false},
    {"_Top", SettingType::Number, "-1", false},
    {"_Left", SettingType::Number, "-1", false},
    {"Local4Exp", SettingType::Text, "", true},
    {"ExpiryReminder", SettingType::Flag, "1", false},
    {"AddressPicker", SettingType::Flag, "0", false},
    {"UseKeyring", SettingType::Flag, "1", false},
    {"PickerKey", SettingType::Text, "", false},
    {"NewAddressKey", SettingType::Text, "", false},
    {"GlobalKeysAnswered", SettingType::Text, "", false},
    {"PasswordsInKeyring", SettingType::Number, "0", false},
}};

// This holds only while PasswordsInKeyring is the last enumerator; a key added after it needs this
// line changed as well.
static_assert(kKeys.size() == static_cast<size_t>(SettingKey::PasswordsInKeyring) + 1, "one table row per key");
static_assert(std::ranges::all_of(kKeys,
                                  [](const SettingKeyInfo& k) { return k.type != SettingType::Secret || k.scrambled; }),
              "a password is never stored in clear");

} // namespace

const SettingKeyInfo& SettingKeyInfoOf(SettingKey key)
{
    // at() throws std::out_of_range for a value cast from outside the enum instead of reading past
    // the table; SettingKey::UseProxy, value 6, gives the "UseProxy" row.
    return kKeys.at(static_cast<size_t>(key));
}
