#pragma once
// Where the account password ("9455") and the proxy login password ("LoginPW") are kept: in the desktop's
// keyring, one entry each, when the option "Passwörter im Schlüsselbund speichern" is on (the default) and a
// keyring answers; otherwise scrambled in the settings file as before.
//
// Rules that keep every password the user typed:
// - A password leaves the settings file only after the keyring has confirmed that it holds that very text.
// - A password still in the settings file is newer than the keyring's copy (it was never moved, or a keyring
//   write failed after it): it is the one used, and it moves to the keyring on the first successful write.
// - When a keyring write fails, both passwords go to the settings file and stay there for the rest of the
//   run; the next start tries the keyring again.
// - The scrambled form stays readable forever.
//
// The keyring answers later than the window opens: Load() returns at once and loaded() follows when both
// passwords are known. What the user types meanwhile wins over what the keyring answers.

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
        Unknown, // being read from the keyring
        Keyring,
        SettingsFile,
    };

    PasswordStore(SettingsStore& settings, SecretStore& secrets, QObject* parent = nullptr);
    ~PasswordStore() override;

    // Starts reading both passwords; loaded() follows, at once when the keyring is not used.
    void Load();
    bool IsLoaded() const { return m_loaded; }
    // The password as last loaded or saved; the table's default ("807419" for the proxy login) when none is
    // stored anywhere.
    QString Password(Kind kind) const;
    // Whether the password was saved during this run (the user typed it, or the program cleared it).
    bool IsEdited(Kind kind) const { return SlotOf(kind).edited; }
    // Keeps the password where the passwords are kept now.
    void Save(Kind kind, const QString& password);

    // The option "Passwörter im Schlüsselbund speichern". Switching it moves both passwords at once.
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
        bool reading = false;
        bool writing = false; // a keyring write is on its way
        bool dirty = false;   // the keyring does not hold the value yet and no write for it is on its way
    };

    Slot& SlotOf(Kind kind) { return m_slots[size_t(kind)]; }
    const Slot& SlotOf(Kind kind) const { return m_slots[size_t(kind)]; }
    std::optional<QString> FileValue(SettingKey key) const;
    void SetPlace(Place place);
    void OnRead(Kind kind, SecretStore::Outcome outcome, const QString& secret);
    void FinishLoad();
    void WriteNext(Slot& s);
    void OnWritten(Kind kind, SecretStore::Outcome outcome);
    // The passwords into the settings file; the keyring is not used again in this run.
    void FallBackToFile();
    void StoreInFile(const Slot& s);
    bool WritesPending() const;

    SettingsStore& m_settings;
    SecretStore& m_secrets;
    std::array<Slot, 2> m_slots;
    Place m_place = Place::Unknown;
    bool m_loaded = false;
    bool m_readFailed = false;
    int m_removals = 0; // keyring entries on their way out
};
