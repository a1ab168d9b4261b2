#include "settings/passwordstore.h"

#include "platform/textutil.h"
#include "settings/settingsstore.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <utility>

PasswordStore::PasswordStore(SettingsStore& settings, SecretStore& secrets, QObject* parent)
    : QObject(parent), m_settings(settings),
      m_secrets(secrets), m_slots{{{Kind::Account, SettingKey::AccountPassword, std::nullopt},
                                   {Kind::ProxyLogin, SettingKey::ProxyLoginPassword, std::nullopt}}}
{
}

PasswordStore::~PasswordStore() = default;

SecretStore::Entry PasswordStore::EntryFor(Kind kind)
{
    if (kind == Kind::Account)
        return {QStringLiteral("account"), QStringLiteral("Tarnpost: Passwort des Kontos")};
    return {QStringLiteral("proxy-login"), QStringLiteral("Tarnpost: Passwort der Proxy-Anmeldung")};
}

bool PasswordStore::KeyringWanted() const
{
    return m_settings.Flag(SettingKey::UseKeyring);
}

std::optional<QString> PasswordStore::FileValue(SettingKey key) const
{
    if (!m_settings.HasSetting(key))
        return std::nullopt;
    return m_settings.GetPlainSetting(key);
}

QString PasswordStore::Password(Kind kind) const
{
    const Slot& s = SlotOf(kind);
    return s.value.value_or(QString::fromUtf8(SettingKeyInfoOf(s.key).defaultValue));
}

void PasswordStore::SetPlace(Place place)
{
    if (m_place == place)
        return;
    m_place = place;
    emit PlaceChanged();
}

void PasswordStore::SetLoaded()
{
    m_loaded = true;
    emit Loaded();
}

int PasswordStore::StoredRecord() const
{
    if (!m_settings.HasSetting(SettingKey::PasswordsInKeyring))
        return 0;
    return m_settings.Number(SettingKey::PasswordsInKeyring) & 3;
}

int PasswordStore::RecordedInKeyring() const
{
    if (m_settings.HasSetting(SettingKey::PasswordsInKeyring))
        return StoredRecord();
    // Versions before the record moved a password to the keyring and left no copy in the settings file: a
    // password that belongs to a stored main address (or proxy login name) and is not in the file is taken to
    // be in the keyring, and recorded once the keyring has given it.
    int guessed = 0;
    if (m_settings.HasSetting(SettingKey::MainAddress) && !m_settings.HasSetting(SettingKey::AccountPassword))
        guessed |= 1;
    if (m_settings.HasSetting(SettingKey::ProxyLoginName) && !m_settings.HasSetting(SettingKey::ProxyLoginPassword))
        guessed |= 2;
    return guessed;
}

void PasswordStore::RecordInKeyring(Kind kind, bool inKeyring)
{
    const int bit = kind == Kind::Account ? 1 : 2;
    const int recorded = StoredRecord();
    const int wanted = inKeyring ? recorded | bit : recorded & ~bit;
    if (wanted != recorded)
        m_settings.SaveNumber(SettingKey::PasswordsInKeyring, wanted);
}

void PasswordStore::Load()
{
    if (std::exchange(m_loadTaken, true))
        return;
    for (Slot& s : m_slots) {
        if (!s.edited)
            s.value = FileValue(s.key);
    }
    if (!KeyringWanted()) {
        SetPlace(Place::SettingsFile);
        SetLoaded();
        return;
    }
    const int inKeyring = RecordedInKeyring();
    bool unread = false;
    for (Slot& s : m_slots) {
        if (s.edited)
            continue;
        // A copy in the settings file is the newer one, and moves to the keyring at the first request.
        s.dirty = s.value.has_value();
        s.unread = !s.value && (inKeyring & (s.kind == Kind::Account ? 1 : 2)) != 0;
        unread = unread || s.unread;
    }
    SetPlace(Place::NotAsked);
    if (!unread)
        SetLoaded();
}

bool PasswordStore::Fetch()
{
    Load();
    if (m_place == Place::NotAsked) {
        const bool unread = SlotOf(Kind::Account).unread || SlotOf(Kind::ProxyLogin).unread;
        SetPlace(unread ? Place::Unknown : Place::Keyring);
        Pump();
    }
    return m_loaded;
}

void PasswordStore::Pump()
{
    if (m_busy || m_failed)
        return;
    if (m_place == Place::Unknown) {
        for (Slot& s : m_slots) {
            if (!s.unread)
                continue;
            const Kind kind = s.kind;
            m_busy = true;
            m_secrets.Read(EntryFor(kind), [self = QPointer<PasswordStore>(this), kind](SecretStore::Outcome outcome,
                                                                                        const QString& secret) {
                if (self)
                    self->OnRead(kind, outcome, secret);
            });
            return;
        }
        // Both read. The option may have been switched off meanwhile: then they go to the settings file.
        if (KeyringWanted())
            SetPlace(Place::Keyring);
        else
            FallBackToFile();
        SetLoaded();
        if (m_busy)
            return;
    }
    if (m_place == Place::Keyring) {
        for (Slot& s : m_slots) {
            if (!s.dirty || !s.value)
                continue;
            // The newest value follows when this write is done.
            s.dirty = false;
            const Kind kind = s.kind;
            m_busy = true;
            m_secrets.Write(EntryFor(kind), *s.value,
                            [self = QPointer<PasswordStore>(this), kind](SecretStore::Outcome outcome) {
                                if (self)
                                    self->OnWritten(kind, outcome);
                            });
            return;
        }
    }
    for (Slot& s : m_slots) {
        if (!s.removal)
            continue;
        const Kind kind = s.kind;
        m_busy = true;
        m_secrets.Remove(EntryFor(kind), [self = QPointer<PasswordStore>(this), kind](SecretStore::Outcome outcome) {
            if (self)
                self->OnRemoved(kind, outcome);
        });
        return;
    }
    SettleIfDone();
}

void PasswordStore::OnRead(Kind kind, SecretStore::Outcome outcome, const QString& secret)
{
    m_busy = false;
    // Only a password the settings record in the keyring is read: one it does not give counts as a failure too.
    // (A locked keyring whose unlock the user cancelled answers just so: as if there were no such entry.)
    if (outcome != SecretStore::Outcome::Done) {
        GiveUpKeyring();
        return;
    }
    Slot& s = SlotOf(kind);
    // What the user typed meanwhile wins over the keyring's answer.
    if (s.unread && !s.edited) {
        s.value = secret;
        s.fromKeyring = true;
        RecordInKeyring(kind, true);
    }
    s.unread = false;
    Pump();
}

void PasswordStore::OnWritten(Kind kind, SecretStore::Outcome outcome)
{
    m_busy = false;
    if (outcome != SecretStore::Outcome::Done) {
        GiveUpKeyring();
        return;
    }
    Slot& s = SlotOf(kind);
    if (m_place == Place::Keyring && !s.dirty) {
        // The keyring holds what the user typed last: the settings file keeps no copy.
        s.fromKeyring = true;
        RecordInKeyring(kind, true);
        if (m_settings.HasSetting(s.key))
            m_settings.RemoveSetting(s.key);
    }
    Pump();
}

void PasswordStore::OnRemoved(Kind kind, SecretStore::Outcome outcome)
{
    m_busy = false;
    if (outcome != SecretStore::Outcome::Done) {
        // The entries stay, and so does the record of them; the passwords are in the settings file already.
        GiveUpKeyring();
        return;
    }
    SlotOf(kind).removal = false;
    RecordInKeyring(kind, false);
    Pump();
}

void PasswordStore::GiveUpKeyring()
{
    m_failed = true;
    for (Slot& s : m_slots) {
        s.unread = false; // counts as not stored
        s.removal = false;
    }
    FallBackToFile();
    if (!m_loaded)
        SetLoaded();
    SettleIfDone();
}

void PasswordStore::Save(Kind kind, const QString& password)
{
    Slot& s = SlotOf(kind);
    s.value = password;
    s.edited = true;
    s.fromKeyring = false;
    const bool wasUnread = std::exchange(s.unread, false);
    if (m_place == Place::SettingsFile || m_place == Place::NotAsked || !KeyringWanted()) {
        // Scrambled anew with every save, as the settings file always had it; into the keyring at the next
        // request when it is to hold it.
        m_settings.SavePlainSetting(s.key, password);
        s.dirty = m_place == Place::NotAsked;
        if (wasUnread && !m_loaded && !SlotOf(Kind::Account).unread && !SlotOf(Kind::ProxyLogin).unread)
            SetLoaded();
        return;
    }
    s.dirty = true;
    Pump();
}

void PasswordStore::FallBackToFile()
{
    SetPlace(Place::SettingsFile);
    for (Slot& s : m_slots) {
        s.dirty = false;
        if (s.value && (s.edited || s.fromKeyring))
            StoreInFile(s);
        s.fromKeyring = false;
    }
}

void PasswordStore::StoreInFile(const Slot& s)
{
    if (FileValue(s.key) != s.value)
        m_settings.SavePlainSetting(s.key, *s.value);
}

bool PasswordStore::WritesPending() const
{
    if (m_busy)
        return true;
    for (const Slot& s : m_slots) {
        if (s.removal || (s.dirty && (m_place == Place::Keyring || m_place == Place::Unknown)))
            return true;
    }
    return false;
}

void PasswordStore::SettleIfDone()
{
    if (!WritesPending())
        emit WritesSettled();
}

void PasswordStore::SetKeyringWanted(bool wanted)
{
    m_settings.SaveFlag(SettingKey::UseKeyring, wanted);
    Load();
    if (!wanted) {
        const int inKeyring = RecordedInKeyring();
        // The keyring keeps no copy the user no longer wants there. Not after it failed in this run: then the
        // entries stay where they are, as does the record of them.
        if (!m_failed) {
            for (Slot& s : m_slots)
                s.removal = (inKeyring & (s.kind == Kind::Account ? 1 : 2)) != 0;
        }
        if (m_place == Place::NotAsked && (SlotOf(Kind::Account).unread || SlotOf(Kind::ProxyLogin).unread)) {
            // Read first, so that the passwords it alone holds reach the settings file.
            SetPlace(Place::Unknown);
        } else if (m_place != Place::Unknown) {
            FallBackToFile();
        }
        Pump();
        return;
    }
    if (m_place != Place::SettingsFile || m_failed)
        return;
    for (Slot& s : m_slots) {
        s.removal = false;
        s.dirty = s.value.has_value();
    }
    SetPlace(Place::NotAsked);
}

bool PasswordStore::Flush(int timeoutMs)
{
    if (!WritesPending())
        return true;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    connect(this, &PasswordStore::WritesSettled, &loop, &QEventLoop::quit);
    loop.exec();
    if (!WritesPending())
        return true;
    FallBackToFile();
    for (Slot& s : m_slots)
        s.removal = false;
    return false;
}
