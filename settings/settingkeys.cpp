#include "settings/settingkeys.h"

#include <array>

namespace {

// Order follows the enum.
constexpr std::array<SettingKeyInfo, 25> kKeys = {{
    {"HostList", "0", false},
    {"PUMMode", "0", false},
    {"User", "meine.adresse@ihr-anbieter.example", false},
    {"9455", "", true},
    {"Prefix", "", false},
    {"Suffix", "", false},
    {"UseProxy", "0", false},
    {"ProxyName", "MeinProxy", false},
    {"ProxyPort", "8080", false},
    {"UseLogin", "0", false},
    {"LoginName", "IhrLoginName", false},
    {"LoginPW", "807419", true},
    {"Local4PUM", "", true},
    {"VZ", "", true},
    {"_SID", "", false},
    {"_Top", "-1", false},
    {"_Left", "-1", false},
    {"Local4Exp", "", true},
    {"ExpiryReminder", "1", false},
    {"AddressPicker", "0", false},
    {"UseKeyring", "1", false},
    {"PickerKey", "", false},
    {"NewAddressKey", "", false},
    {"GlobalKeysAnswered", "", false},
    {"PasswordsInKeyring", "0", false},
}};

static_assert(kKeys.size() == static_cast<size_t>(SettingKey::PasswordsInKeyring) + 1, "one table row per key");

} // namespace

const SettingKeyInfo& SettingKeyInfoOf(SettingKey key)
{
    return kKeys.at(static_cast<size_t>(key));
}
