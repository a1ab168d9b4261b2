#pragma once
// Page panel 5: proxy, start and new-address options, where the passwords are kept, and the global keys.
// The page ties its parts together (the proxy rows, the start options, the global-key rows) and holds the
// defaults for new addresses and the keyring option itself. Every edit is stored at once once the window
// is ready: check boxes on click, the user's texts when their box loses the focus.

#include "app/basepage.h"
#include "app/shellintegration.h"
#include "service/serviceinputs.h"
#include "settings/passwordstore.h"

class FileSystem;
class GlobalKeyRows;
class GlobalShortcuts;
class ProxyRows;
class QCheckBox;
class StartOptionRows;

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
    void LoadSettings() override;
    // The desktop's global keys; must outlive the page. Before LoadGlobalKeys.
    void SetGlobalShortcuts(GlobalShortcuts* keys);
    // The two global keys from their stored texts, each bound at once; where the desktop offers no global
    // keys the boxes are off and the note says so.
    void LoadGlobalKeys();

    // The proxy settings as they are typed: the controls are the truth, stored or not.
    ConnectionOptions Connection() const;
    // The defaults for new addresses as they are typed.
    QString DefaultPrefix() const;
    QString DefaultSuffix() const;
    // What the page shows; the setters act as the user's edits do.
    void SetDefaultPrefix(const QString& text);
    void SetDefaultSuffix(const QString& text);
    QString SampleAddress() const;
    QString PasswordPlaceNote() const;
    static QString PasswordPlaceText(PasswordStore::Place place, bool keyringWanted);

    // The page's parts, and its own controls a test works as the user does.
    ProxyRows& Proxy() { return *m_proxy; }
    StartOptionRows& StartOptions() { return *m_startOptions; }
    GlobalKeyRows& GlobalKeys() { return *m_globalKeys; }
    QCheckBox& KeyringCheck() { return *m_keyringCheck; }
    QLineEdit& DefaultPrefixBox() { return *m_defaultPrefixBox; }
    QLineEdit& DefaultSuffixBox() { return *m_defaultSuffixBox; }

    // Stores the text of the box that has the focus, as leaving it would: the program is ending and the box
    // will not be left any more.
    void StorePendingEdit();

signals:
    // The proxy option was changed by the user after startup and has been stored.
    void ProxyOptionChanged();
    // The reminder option was changed by the user and has been stored.
    void ReminderOptionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "Beispiel": a fresh suggestion with the main domain; runs on every change of prefix or suffix.
    void UpdateSampleAddress();
    // The notice under the keyring option: where the passwords are kept now.
    void ShowPasswordPlace();
    void OnKeyringCheckChanged();
    // A box of the defaults for new addresses was left.
    void OnBoxLeft(QLineEdit* box);

    ProxyRows* m_proxy = nullptr;
    StartOptionRows* m_startOptions = nullptr;
    GlobalKeyRows* m_globalKeys = nullptr;
    QGroupBox* m_newAddressDefaultsFrame = nullptr;
    QLineEdit* m_defaultPrefixBox = nullptr;
    QLineEdit* m_defaultSuffixBox = nullptr;
    QLineEdit* m_sampleAddressBox = nullptr;
    QCheckBox* m_keyringCheck = nullptr;
    QLabel* m_passwordPlaceNotice = nullptr;
};
