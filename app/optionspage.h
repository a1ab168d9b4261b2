#pragma once
// Page panel 5: proxy, start and new-address options. Every edit is stored at once once the window is
// ready: check boxes on click, the user's texts when their box loses the focus. The port box takes digits
// only and is normalised when it loses the focus.

#include "app/basepage.h"
#include "app/shellintegration.h"
#include "service/serviceinputs.h"
#include "settings/passwordstore.h"

class FileSystem;
class GlobalShortcuts;
class QCheckBox;
class QKeySequenceEdit;

class OptionsPage : public BasePage
{
    Q_OBJECT
public:
    OptionsPage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    // Where the autostart entry lives; without this call the autostart box stays clear and does nothing.
    // Every change of the box, also the one the migration of an old logon script makes, writes the entry.
    void SetAutostart(FileSystem& files, const AutostartPlaces& places);
    // Fills the options from the store at startup, the autostart box from the desktop's autostart entry,
    // and starts reading the passwords from where the keyring option says they are.
    void LoadSettings();

    // The proxy settings as they are typed: the controls are the truth, stored or not.
    ConnectionOptions Connection() const;
    // The defaults for new addresses as they are typed.
    QString DefaultPrefix() const;
    QString DefaultSuffix() const;
    // What the page shows; the setters act as the user's edits do.
    void SetDefaultPrefix(const QString& text);
    void SetDefaultSuffix(const QString& text);
    void SetProxyName(const QString& text);
    QString SampleAddress() const;
    bool CascadingMenu() const;
    QString PasswordPlaceNote() const;
    // Controls a test works as the user does (clicks, keys, focus) or measures.
    QCheckBox& ProxyCheck() { return *m_proxyCheck; }
    QLineEdit& ProxyNameBox() { return *m_proxyNameBox; }
    QLineEdit& ProxyPortBox() { return *m_proxyPortBox; }
    QCheckBox& LoginCheck() { return *m_loginCheck; }
    QLineEdit& LoginNameBox() { return *m_loginNameBox; }
    QLineEdit& LoginPasswordBox() { return *m_loginPasswordBox; }
    QCheckBox& AutostartCheck() { return *m_autostartCheck; }
    QCheckBox& CascadingMenuCheck() { return *m_cascadingMenuCheck; }
    QCheckBox& ReminderCheck() { return *m_reminderCheck; }
    QCheckBox& PickerCheck() { return *m_pickerCheck; }
    QCheckBox& KeyringCheck() { return *m_keyringCheck; }
    QLineEdit& DefaultPrefixBox() { return *m_defaultPrefixBox; }
    QLineEdit& DefaultSuffixBox() { return *m_defaultSuffixBox; }
    // What shows only with the proxy option on (the login rows among it), and what only with the login
    // option on: each box with its caption.
    QList<QWidget*> ProxyFields() const;
    QList<QWidget*> LoginFields() const;
    QKeySequenceEdit& PickerKeyEdit() { return *m_pickerKeyEdit; }
    QKeySequenceEdit& NewAddressKeyEdit() { return *m_newAddressKeyEdit; }
    const QLabel& GlobalKeysNote() const { return *m_globalKeysNote; }

    // Stores the text of the box that has the focus, as leaving it would: the program is ending and the box
    // will not be left any more.
    void StorePendingEdit();
    // The port as it is stored: the leading number of the text, rounded, 8080 outside 1..32767.
    static QString NormalizedPort(const QString& text);
    static QString PasswordPlaceText(PasswordStore::Place place, bool keyringWanted);
    // The desktop's global keys; must outlive the page. Before LoadGlobalKeys.
    void SetGlobalShortcuts(GlobalShortcuts* keys);
    // The two global keys from their stored texts, each bound at once; where the desktop offers no global
    // keys the boxes are off and the note says so.
    void LoadGlobalKeys();
    // A key as it is bound and stored: the first key of the sequence in Qt's portable text. Empty for a key
    // without Ctrl, Alt or Super other than F1 to F35, which would take the key from every other program.
    static QString GlobalKeyText(const QKeySequence& sequence);

signals:
    // The proxy option was changed by the user after startup and has been stored.
    void ProxyOptionChanged();
    // The reminder option was changed by the user and has been stored.
    void ReminderOptionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Proxy name and port only with the proxy option on, login fields only with the login option on;
    // without the proxy option the login option is switched off.
    void UpdateProxyControls();
    // "Beispiel": a fresh suggestion with the main domain; runs on every change of prefix or suffix.
    void UpdateSampleAddress();
    // The picker option from its stored value; on Wayland the picker is the only way and the box is off.
    void LoadPickerOption();
    // The notice under the keyring option: where the passwords are kept now.
    void ShowPasswordPlace();
    void OnProxyCheckChanged();
    void OnLoginCheckChanged();
    void OnCascadingMenuCheckChanged();
    void OnReminderCheckChanged();
    void OnPickerCheckChanged();
    void OnKeyringCheckChanged();
    // A key box was edited (or emptied): bind the key and store it.
    void OnGlobalKeyEdited(QKeySequenceEdit* edit);
    void OnGlobalKeyConfirmed(const QString& id, const QString& key);
    // Binds a key for the box's action; true when it is bound (or asked for). Refusals go to the note.
    bool BindGlobalKey(QKeySequenceEdit* edit, const QString& key);
    // A text box was left.
    void OnBoxLeft(QLineEdit* box);
    // Port box key filter: true when the key is refused.
    bool RefusePortKey(const QKeyEvent& key);

    // The login password box shows the stored password once the store has read it, unless the user has
    // typed into it meanwhile. Absent: the default shown as it is; present, even empty: the stored text.
    void ShowStoredPassword();

    QFrame* m_proxyFrame = nullptr;
    QCheckBox* m_proxyCheck = nullptr;
    QLabel* m_proxyNameCaption = nullptr;
    QLineEdit* m_proxyNameBox = nullptr;
    QLabel* m_proxyPortCaption = nullptr;
    QLineEdit* m_proxyPortBox = nullptr;
    QFrame* m_loginFrame = nullptr;
    QCheckBox* m_loginCheck = nullptr;
    QLabel* m_loginNameCaption = nullptr;
    QLineEdit* m_loginNameBox = nullptr;
    QLabel* m_loginPasswordCaption = nullptr;
    QLineEdit* m_loginPasswordBox = nullptr;
    QGroupBox* m_startOptionsFrame = nullptr;
    QCheckBox* m_autostartCheck = nullptr;
    QCheckBox* m_cascadingMenuCheck = nullptr;
    QCheckBox* m_reminderCheck = nullptr;
    QCheckBox* m_pickerCheck = nullptr;
    QGroupBox* m_newAddressDefaultsFrame = nullptr;
    QLineEdit* m_defaultPrefixBox = nullptr;
    QLineEdit* m_defaultSuffixBox = nullptr;
    QLineEdit* m_sampleAddressBox = nullptr;
    QCheckBox* m_keyringCheck = nullptr;
    QLabel* m_passwordPlaceNotice = nullptr;
    QGroupBox* m_globalKeysFrame = nullptr;
    QKeySequenceEdit* m_pickerKeyEdit = nullptr;
    QKeySequenceEdit* m_newAddressKeyEdit = nullptr;
    QLabel* m_globalKeysNote = nullptr;
    GlobalShortcuts* m_globalKeys = nullptr;
    FileSystem* m_autostartFiles = nullptr;
    AutostartPlaces m_autostartPlaces;
};
