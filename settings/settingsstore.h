#pragma once
// The program's settings: application "Orvikon Software", section "Tarnpost". Every save goes to disk at
// once; there is no delete and no enumeration.
//
// When the file cannot be read or written, nothing the user sets is lost: a value that could not be
// saved stays in memory (reads give it) and is saved again with the next change of any setting, together
// with the new one. The problem handler hears of the trouble once; it hears again only of a trouble that
// comes after everything was saved once more.

#include "platform/settingsbackend.h"
#include "settings/settingkeys.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class RandomSource;

class SettingsStore
{
public:
    using ProblemHandler = std::function<void(const SettingsProblem&)>;

    SettingsStore(SettingsBackend& backend, RandomSource& random);
    // A last try to save what is still waiting; the problem handler is not called any more.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The stored text, or the table's default when the key is absent. Reading never creates a key.
    QString GetSettingValue(SettingKey key) const;
    // The stored text, or the given default when the key is absent.
    QString GetSettingValue(SettingKey key, const QString& defaultValue) const;
    bool HasSetting(SettingKey key) const;
    // Stores the text as it stands, after the values still waiting from earlier failed saves. False when
    // it could not be written: then it waits in memory for the next save (the previous file is kept).
    bool SaveSettingValue(SettingKey key, const QString& value);
    // Integers are stored in plain decimal form.
    bool SaveSettingValue(SettingKey key, qint64 value);
    // Takes the key out of the store, in turn with the saves: the one key the program removes is a password
    // that has moved to the desktop's keyring. False when the file could not be written: then the removal
    // waits like a save (reads meanwhile find the key absent).
    bool RemoveSetting(SettingKey key);

    // Scrambled keys ("9455", "LoginPW", "Local4PUM", "VZ"): stored scrambled with a fresh seed,
    // handed out plain. Keys the table does not mark as scrambled pass through unchanged.
    // Without a default, an absent key gives the table's default ("807419" for "LoginPW").
    QString GetPlainSetting(SettingKey key) const;
    QString GetPlainSetting(SettingKey key, const QString& defaultValue) const;
    bool SavePlainSetting(SettingKey key, const QString& plainValue);

    // Told when the file cannot be read or written (see above). Replaces an earlier handler.
    void setProblemHandler(ProblemHandler handler);
    // Saves the values that wait from failed saves; true when nothing is left waiting.
    bool SavePendingValues();
    bool hasPendingValues() const { return !m_pending.isEmpty(); }

    SettingsBackend& backend() { return m_backend; }

private:
    std::optional<QString> stored(SettingKey key) const;
    void report(const SettingsProblem& problem) const;

    SettingsBackend& m_backend;
    RandomSource& m_random;
    ProblemHandler m_problemHandler;
    bool Change(SettingKey key, const std::optional<QString>& value);

    // Key name and stored text (nothing: the key is to be removed), oldest change first.
    QList<QPair<QString, std::optional<QString>>> m_pending;
    mutable bool m_told = false;
};
