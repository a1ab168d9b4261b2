#pragma once
// Every key of the settings store, with its stored name, the kind of value it holds and its default, in one
// table.

#include <QString>

enum class SettingKey
{
    DefaultDomain,   // "HostList": index of the domain preselected on the new-address page
    CascadingMenu,   // "PUMMode": the address menu in submenus by first letter: 0 off, 1 on
    MainAddress,     // "User": the account's main address
    AccountPassword, // "9455", scrambled
    DefaultPrefix,   // "Prefix" of suggested addresses
    DefaultSuffix,   // "Suffix" of suggested addresses
    UseProxy,
    ProxyName,
    ProxyPort,
    UseProxyLogin,        // "UseLogin"
    ProxyLoginName,       // "LoginName"
    ProxyLoginPassword,   // "LoginPW", scrambled
    MenuCache,            // "Local4PUM", scrambled: the last address list, for the address menu
    PurposeNotes,         // "VZ", scrambled
    StartInfoSeenVersion, // "_SID": the version whose start info was last shown
    WindowTop,            // "_Top"
    WindowLeft,           // "_Left"
    ExpiryDates,          // "Local4Exp", scrambled: expiry dates of the last address list, for the reminders
    ExpiryReminder,       // reminder option: 0 off, 1 on
    AddressPicker,        // the address picker instead of the menu on a left click (X11): 0 off, 1 on
    UseKeyring,           // the two passwords in the desktop's keyring where one answers: 0 off, 1 on
    PickerKey,            // global key that opens the address picker, Qt's portable text ("Ctrl+Alt+A"); "" for none
    NewAddressKey,        // global key that creates an address and copies it; "" for none
    AnsweredGlobalKeys,   // "GlobalKeysAnswered": the global keys the desktop last answered a request for, one
                          // "id=key" line each; a key asked for again only when it differs from its line
    PasswordsInKeyring,   // the passwords the keyring holds and the settings file has no copy of: 1 the account's,
                          // 2 the proxy login's, added
};

// What a key's stored text stands for; SettingsStore reads and writes each kind in one way.
enum class SettingType
{
    Flag,   // yes/no: stored 1 or 0; read by its leading number, rounded, anything but 0 being yes
    Number, // a whole number in plain decimal form; read by its leading number, rounded
    Text,   // text as it stands (handed out unscrambled where the key is scrambled)
    Secret, // a password, scrambled; read and written through PasswordStore
};

struct SettingKeyInfo
{
    const char* name; // exactly as stored
    SettingType type;
    const char* defaultValue;
    bool scrambled;
};

const SettingKeyInfo& SettingKeyInfoOf(SettingKey key);
inline QString SettingKeyName(SettingKey key)
{
    return QString::fromLatin1(SettingKeyInfoOf(key).name);
}
