#pragma once
// The two global keys: "Adresse wählen" opens the address picker from any program; "Neue Adresse anlegen
// und kopieren" creates an address from the suggestion and the saved defaults, puts it on the clipboard and
// tells so in a desktop notification. Both are off until the user sets a key or the desktop confirms one.

#include "settings/settingkeys.h"

#include <QObject>
#include <QString>
#include <array>

class Controller;
class GlobalShortcuts;
class Notifier;
struct AppContext;
struct NewAddressInput;

struct GlobalKeyAction
{
    QString id;          // the name the desktop knows the key by
    QString description; // the action's name on the options page and in the desktop's list of keys
    SettingKey setting;  // where its key is stored
};

inline const QString PickAddressKeyId = QStringLiteral("pick-address");
inline const QString NewAddressKeyId = QStringLiteral("new-address");

inline const std::array<GlobalKeyAction, 2>& GlobalKeyActions()
{
    static const std::array<GlobalKeyAction, 2> actions{{
        {PickAddressKeyId, QStringLiteral("Adresse wählen"), SettingKey::PickerKey},
        {NewAddressKeyId, QStringLiteral("Neue Adresse anlegen und kopieren"), SettingKey::NewAddressKey},
    }};
    return actions;
}

// What a press of a global key does.
class GlobalKeyHandler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalKeyHandler)
public:
    // Replies to addresses created by key are told through notifier.
    GlobalKeyHandler(AppContext& context, Controller& controller, GlobalShortcuts& keys, Notifier& notifier,
                     QObject* parent = nullptr);

    // The new address of "Neue Adresse anlegen und kopieren": a suggested local part from the saved prefix
    // and suffix, the saved domain, the suggested purpose note, no expiry date.
    NewAddressInput SuggestedAddress() const;
    // Sends it as the page "Neu" would, unless a request is still running (which a notification then tells).
    void CreateAndCopyAddress();

private:
    void OnActivated(const QString& id);

    AppContext& m_ctx;
    Controller& m_controller;
    Notifier& m_notifier;
};
