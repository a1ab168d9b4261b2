#pragma once
// Where the account password ("9455") and the proxy login password ("LoginPW") are kept: in the desktop's
// keyring, one entry each, when the option "Passwörter im Schlüsselbund speichern" is on (the default) and a
// keyring answers; otherwise scrambled in the settings file as before.
//
// A locked keyring asks the user to unlock it in a prompt that grabs keyboard and pointer, so the keyring is
// asked only when a request needs a password (Fetch), never at the start, by the tray menu, the picker or the
// options page; and a password is read from it only when the setting "PasswordsInKeyring" records that the
// keyring holds it and the settings file has no copy of it. Until it is asked, a password the user types is kept in the
// settings file. One keyring call at a time: a prompt the user cancels is the only one of the run.
//
// Rules that keep every password the user typed:
// - A password leaves the settings file only after the keyring has confirmed that it holds that very text.
// - A password still in the settings file is newer than the keyring's copy (it was never moved, or a keyring
//   write failed after it): it is the one used, and it moves to the keyring on the first successful write.
// - When a keyring call fails (no keyring, the user cancelled the unlock, an entry it should hold is gone),
//   both passwords go to the settings file and stay there for the rest of the run, and the keyring is not
//   asked again in this run; a password it could not give counts as not stored. The next start tries again.
// - The scrambled form stays readable forever.

#include "platform/secretstore.h"
#include "settings/settingkeys.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>

class SettingsStore;

class PasswordStore final : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Account,
        ProxyLogin,
    };
    enum class Place
    {
        NotAsked, // the keyring is wanted and has not been asked in this run yet
        Unknown,  // being read from the keyring
        Keyring,
        SettingsFile,
    };

    PasswordStore(SettingsStore& settings, SecretStore& secrets, QObject* parent = nullptr);
    ~PasswordStore() override;

    // Takes what the settings file knows; never asks the keyring. Loaded() follows at once unless a password
    // is kept in the keyring alone (then it follows Fetch()).
    void Load();
    bool IsLoaded() const { return m_loaded; }
    // A request needs the passwords: true when they are known. Otherwise starts reading them from the keyring
    // (at most once per run), and Loaded() follows, also when the keyring fails. Also starts moving passwords
    // that the keyring is to hold and does not hold yet.
    bool Fetch();
    // The password as last loaded or saved; the table's default ("807419" for the proxy login) when none is
    // stored anywhere.
    QString Password(Kind kind) const;
    // Whether the password was saved during this run (the user typed it, or the program cleared it).
    bool IsEdited(Kind kind) const { return SlotOf(kind).edited; }
    // Keeps the password where the passwords are kept now.
    void Save(Kind kind, const QString& password);

    // The option "Passwörter im Schlüsselbund speichern". Switching it off moves both passwords to the settings
    // file (reading them from the keyring first when this run has not), switching it on moves them to the
    // keyring at the next request.
    bool KeyringWanted() const;
    void SetKeyringWanted(bool wanted);
    Place CurrentPlace() const { return m_place; }

    // For the end of the program: waits, processing events, until the keyring has confirmed every write and
    // removal, at most timeoutMs; a password it has not confirmed by then goes to the settings file. True when
    // nothing was left.
    bool Flush(int timeoutMs);

    // The keyring entries, as the user finds them in the keyring's own program.
    static SecretStore::Entry EntryFor(Kind kind);

signals:
    void Loaded();
    void PlaceChanged();
    // Every keyring write and removal is done (a write confirmed or replaced by the settings file).
    void WritesSettled();

private:
    struct Slot
    {
        Kind kind;
        SettingKey key;
        std::optional<QString> value; // nothing: none stored anywhere
        bool edited = false;
        bool fromKeyring = false; // the value came from the keyring, the settings file has no copy
        bool unread = false;      // kept in the keyring alone, not read yet
        bool dirty = false;       // the keyring is to hold the value and does not yet
        bool removal = false;     // the entry is to leave the keyring
    };

    Slot& SlotOf(Kind kind) { return m_slots[size_t(kind)]; }
    const Slot& SlotOf(Kind kind) const { return m_slots[size_t(kind)]; }
    std::optional<QString> FileValue(SettingKey key) const;
    void SetPlace(Place place);
    void SetLoaded();
    // Starts the next keyring call, one at a time: the reads, then the writes, then the removals.
    void Pump();
    void OnRead(Kind kind, SecretStore::Outcome outcome, const QString& secret);
    void OnWritten(Kind kind, SecretStore::Outcome outcome);
    void OnRemoved(Kind kind, SecretStore::Outcome outcome);
    // The keyring failed: the passwords into the settings file, and no keyring call again in this run.
    void GiveUpKeyring();
    // The passwords into the settings file; the keyring is not written again until the option is switched on.
    void FallBackToFile();
    void StoreInFile(const Slot& s);
    // The setting "PasswordsInKeyring": which passwords the keyring holds without a copy in the settings file.
    // Without that setting (an earlier version's keyring user) it is guessed from what the file lacks.
    int RecordedInKeyring() const;
    int StoredRecord() const;
    void RecordInKeyring(Kind kind, bool inKeyring);
    bool WritesPending() const;
    void SettleIfDone();

    SettingsStore& m_settings;
    SecretStore& m_secrets;
    std::array<Slot, 2> m_slots;
    Place m_place = Place::NotAsked;
    bool m_loadTaken = false; // Load() has run
    bool m_loaded = false;
    bool m_busy = false;   // a keyring call is on its way
    bool m_failed = false; // the keyring failed in this run
};
