#include "settings/passwordstore.h"

#include "platform/textutil.h"
#include "settings/settingsstore.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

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
    return RoundToInt(LeadingNumber(m_settings.GetSettingValue(SettingKey::UseKeyring))) != 0;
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

void PasswordStore::Load()
{
    m_loaded = false;
    m_readFailed = false;
    if (!KeyringWanted()) {
        for (Slot& s : m_slots) {
            if (!s.edited)
                s.value = FileValue(s.key);
        }
        SetPlace(Place::SettingsFile);
        m_loaded = true;
        emit Loaded();
        return;
    }
    SetPlace(Place::Unknown);
    // Both marked first: a store that answers at once must not finish the load after the first entry.
    for (Slot& s : m_slots)
        s.reading = true;
    for (const Slot& s : m_slots) {
        const Kind kind = s.kind;
        m_secrets.Read(EntryFor(kind), [self = QPointer<PasswordStore>(this), kind](SecretStore::Outcome outcome,
                                                                                    const QString& secret) {
            if (self)
                self->OnRead(kind, outcome, secret);
        });
    }
}

void PasswordStore::OnRead(Kind kind, SecretStore::Outcome outcome, const QString& secret)
{
    Slot& s = SlotOf(kind);
    if (!s.reading)
        return;
    s.reading = false;
    if (outcome == SecretStore::Outcome::Failed)
        m_readFailed = true;
    if (!s.edited) {
        // A copy in the settings file is the newer one, and moves to the keyring once that is known to answer.
        if (const std::optional<QString> file = FileValue(s.key)) {
            s.value = file;
            s.dirty = outcome != SecretStore::Outcome::Failed;
        } else if (outcome == SecretStore::Outcome::Done) {
            s.value = secret;
            s.fromKeyring = true;
        } else {
            s.value.reset();
        }
    }
    for (const Slot& other : m_slots) {
        if (other.reading)
            return;
    }
    FinishLoad();
}

void PasswordStore::FinishLoad()
{
    // A write made while reading may already have failed: then the settings file stays the place.
    if (m_readFailed || m_place == Place::SettingsFile) {
        FallBackToFile();
    } else {
        SetPlace(Place::Keyring);
        for (Slot& s : m_slots)
            WriteNext(s);
    }
    m_loaded = true;
    emit Loaded();
}

void PasswordStore::Save(Kind kind, const QString& password)
{
    Slot& s = SlotOf(kind);
    s.value = password;
    s.edited = true;
    s.fromKeyring = false;
    if (m_place == Place::SettingsFile || !KeyringWanted()) {
        // Scrambled anew with every save, as the settings file always had it.
        m_settings.SavePlainSetting(s.key, password);
        return;
    }
    s.dirty = true;
    WriteNext(s);
}

void PasswordStore::WriteNext(Slot& s)
{
    // One write per entry at a time; the newest value follows when the one on its way is done.
    if (s.writing || !s.dirty || !s.value || m_place == Place::SettingsFile)
        return;
    s.writing = true;
    s.dirty = false;
    const Kind kind = s.kind;
    m_secrets.Write(EntryFor(kind), *s.value,
                    [self = QPointer<PasswordStore>(this), kind](SecretStore::Outcome outcome) {
                        if (self)
                            self->OnWritten(kind, outcome);
                    });
}

void PasswordStore::OnWritten(Kind kind, SecretStore::Outcome outcome)
{
    Slot& s = SlotOf(kind);
    s.writing = false;
    if (outcome != SecretStore::Outcome::Done) {
        if (m_place != Place::SettingsFile)
            FallBackToFile();
    } else if (m_place != Place::SettingsFile) {
        if (!s.dirty) {
            // The keyring holds what the user typed last: the settings file keeps no copy.
            s.fromKeyring = true;
            if (m_settings.HasSetting(s.key))
                m_settings.RemoveSetting(s.key);
        }
        WriteNext(s);
    }
    if (!WritesPending())
        emit WritesSettled();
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
    if (m_removals > 0)
        return true;
    for (const Slot& s : m_slots) {
        if (s.writing || (s.dirty && m_place != Place::SettingsFile))
            return true;
    }
    return false;
}

void PasswordStore::SetKeyringWanted(bool wanted)
{
    m_settings.SaveSettingValue(SettingKey::UseKeyring, qint64(wanted ? 1 : 0));
    if (!wanted) {
        FallBackToFile();
        // The keyring keeps no copy the user no longer wants there; this runs after any write still on its way.
        for (const Slot& s : m_slots) {
            ++m_removals;
            m_secrets.Remove(EntryFor(s.kind), [self = QPointer<PasswordStore>(this)](SecretStore::Outcome) {
                if (!self)
                    return;
                --self->m_removals;
                if (!self->WritesPending())
                    emit self->WritesSettled();
            });
        }
        return;
    }
    if (m_place != Place::SettingsFile)
        return;
    SetPlace(Place::Keyring);
    for (Slot& s : m_slots)
        s.dirty = s.value.has_value();
    for (Slot& s : m_slots)
        WriteNext(s);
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
    return false;
}
