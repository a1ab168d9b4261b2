#pragma once
// The two global keys and the command line's verbs: "Adresse wählen" (--pick) opens the address picker from
// any program, focused; "Neue Adresse anlegen und kopieren" (--new-address) creates an address from the
// suggestion and the saved defaults, puts it on the clipboard and tells so in a desktop notification. Both
// keys are off until the user sets a key or the desktop confirms one.
//
// On Wayland only a focused window may set the clipboard, and a global key leaves the focus with another
// program. There the new address goes to the clipboard through a helper that needs no focus (wl-copy over
// the compositor's data-control protocol). Where that cannot be had, it is copied from the picker: it opens
// with the address as its first row, taking the focus with the activation token the key, the verb or a
// notification click brought, and copies as soon as it has the focus; it stays open with the address chosen,
// since Enter copies for certain where the toolkit needs a keystroke of the user's for that. Where the focus
// does not come, the notification offers "Kopieren", whose click brings a token of its own and does the
// same.
// Elsewhere (X11) the clipboard is set directly.

#include "platform/singleinstance.h"
#include "settings/settingkeys.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

class BackgroundClipboard;
class Controller;
class GlobalShortcuts;
class Notifier;
struct ServiceOutcome;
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

// What a press of a global key, or a verb of a later start, does.
class GlobalKeyHandler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalKeyHandler)
public:
    // Replies to addresses created by key are told through notifier.
    GlobalKeyHandler(AppContext& context, Controller& controller, GlobalShortcuts& keys, Notifier& notifier,
                     QObject* parent = nullptr);

    // True where the clipboard can only be set from a focused window (Wayland); set from the platform.
    bool copyNeedsFocus;
    // Where the clipboard needs the focus, a way to set it without (tried first); null: none.
    void SetBackgroundClipboard(BackgroundClipboard* clipboard) { m_background = clipboard; }
    // How long a window of ours may take to get the focus before the notification offers "Kopieren" instead.
    static constexpr int DefaultFocusWaitMs = 3000;
    int focusWaitMs = DefaultFocusWaitMs;
    // Whether the picker has the keyboard focus; unset, asked of the picker itself. Tests play a desktop
    // that refuses the focus.
    std::function<bool()> pickerFocused;

    // A later start's verb (--pick, --new-address, --show) with the activation token it brought.
    void Perform(const InstanceRequest& request);
    // The main window, taking the focus with activationToken (if any).
    static void ShowWindow(Controller& controller, const QString& activationToken);
    // "Adresse wählen": the picker, taking the focus with activationToken (if any).
    void PickAddress(const QString& activationToken);
    // The new address of "Neue Adresse anlegen und kopieren": a suggested local part from the saved prefix
    // and suffix, the saved domain, the suggested purpose note, no expiry date.
    NewAddressInput SuggestedAddress() const;
    // Sends it as the page "Neu" would, unless a request is still running (which a notification then tells).
    // activationToken: for the window that copies it where that takes one.
    void CreateAndCopyAddress(const QString& activationToken = QString());
    // Puts a new address on the clipboard, from a focused picker where that is needed, and tells so.
    void CopyNewAddress(const QString& address, const QString& notice, const QString& activationToken);

signals:
    // The new address is on the clipboard (for tests and the benchmark; the user hears it by notification).
    void NewAddressCopied(const QString& address);

private:
    void OnActivated(const QString& id, const QString& activationToken);
    void OnNotificationClicked(const QString& key);
    // The reply to an address asked for by a key: copied and told, or the service's refusal told.
    void OnNewAddressAnswered(const ServiceOutcome& outcome);
    void OnFocusWindowChanged();
    // Tells of a new address on the clipboard (notice empty: the user knows of it already).
    void TellCopied(const QString& address, const QString& notice);
    void CopyFromPicker(const QString& address, const QString& notice, const QString& activationToken);
    void FinishFocusedCopy(bool focused);
    bool PickerFocused();

    AppContext& m_ctx;
    Controller& m_controller;
    Notifier& m_notifier;
    BackgroundClipboard* m_background = nullptr;
    // The token of the key or verb that asked for the address being made.
    QString m_requestToken;
    // The copy that waits for the picker's focus.
    QString m_waitingAddress;
    QString m_waitingNotice;
    QTimer m_focusWait;
    QMetaObject::Connection m_focusWatch;
};
