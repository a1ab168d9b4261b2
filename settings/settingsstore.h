#pragma once
// The program's settings: application "Orvikon Software", section "Tarnpost". Every save goes to disk at
// once; there is no delete and no enumeration.
//
// A few bulky keys (the cached lists, the purpose notes) can be kept in files of their own (Routes), so a
// keystroke in a box rewrites only the small settings file. Callers see no difference.
//
// When a file cannot be read or written, nothing the user sets is lost: a value that could not be saved stays
// in memory (reads give it) and is saved again with the next change of any setting, together with the new one.
// Each file fails on its own: a key that cannot be saved in its file holds up no other file. The problem
// handler hears of a file's trouble once; it hears again only of a trouble that comes after everything of that
// file was saved once more.

#include "platform/settingsbackend.h"
#include "settings/settingkeys.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <deque>
#include <functional>

class RandomSource;

class SettingsStore
{
public:
    using ProblemHandler = std::function<void(const SettingsProblem&)>;

    // Of a key found both in the settings file and in its own place, what its own place is to hold: the two
    // plain texts (unscrambled for a scrambled key) joined into one. Without one, the own place's value wins.
    using Merge = std::function<QString(const QString& fromSettingsFile, const QString& fromOwnPlace)>;
    // A key kept in another backend (a file of their own) instead of the settings file.
    struct Route
    {
        SettingKey key;
        SettingsBackend* backend;
        Merge merge = nullptr;
    };
    using Routes = QList<Route>;

    // A value of a routed key still found in the settings file moves at the key's first use: it is written to
    // its own place first (merged with what that holds already, where the route says how) and only then taken
    // out of the settings file, so a stop between the two steps loses nothing: the next start finds both again
    // and merges them to the same text. A move that fails is tried again with the next save of any setting;
    // meanwhile reads give what the own place is to hold (the settings file's value when it holds none).
    SettingsStore(SettingsBackend& backend, RandomSource& random, const Routes& routes = {});
    // A last try to save what is still waiting; the problem handler is not called any more.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The value as the key's type in the table says (SettingType), read from the stored text or, when the key
    // is absent, from the table's default; the one place where stored texts are parsed. A yes/no value and a
    // number are the text's leading number, rounded ("-1", a ticked box in old files, is yes; "0.4" is no;
    // text without a number is 0). Writes store the form the program has always written: 1 or 0, plain
    // decimal, the text as it stands (scrambled where the table says so).
    bool Flag(SettingKey key) const;
    qint32 Number(SettingKey key) const;
    QString Text(SettingKey key) const;
    bool SaveFlag(SettingKey key, bool value);
    bool SaveNumber(SettingKey key, qint64 value);
    bool SaveText(SettingKey key, const QString& value);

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

    // Scrambled keys ("9455", "LoginPW", "Local4PUM", "VZ", "Local4Exp"): stored scrambled with a fresh seed,
    // handed out plain. Keys the table does not mark as scrambled pass through unchanged. A key kept in a
    // file of its own is not written again when its plain text is unchanged.
    // Without a default, an absent key gives the table's default ("807419" for "LoginPW").
    QString GetPlainSetting(SettingKey key) const;
    QString GetPlainSetting(SettingKey key, const QString& defaultValue) const;
    bool SavePlainSetting(SettingKey key, const QString& plainValue);

    // Told when a file cannot be read or written (see above). Replaces an earlier handler.
    void SetProblemHandler(ProblemHandler handler);
    // Saves the values that wait from failed saves; true when nothing is left waiting.
    bool SavePendingValues();
    bool HasPendingValues() const;

    // The settings file.
    SettingsBackend& Backend() { return m_places.front().backend; }

private:
    // Key name and stored text (nothing: the key is to be removed), oldest change first.
    using Pending = QList<QPair<QString, std::optional<QString>>>;
    // A file with the values that wait for it.
    struct Place
    {
        SettingsBackend& backend;
        Pending pending;
        bool told = false;
    };
    enum class Move
    {
        NotTried,
        Due, // tried with the next save of any setting
        Done,
    };
    struct RouteState
    {
        Place* place = nullptr;
        Move move = Move::NotTried;
        SettingKey key = SettingKey::MenuCache;
        Merge merge;
    };

    Place& PlaceOf(const QString& name) const;
    std::optional<QString> Stored(SettingKey key) const;
    std::optional<QString> Read(Place& place, const QString& name) const;
    // Moves the key's value out of the settings file into its own place (see the constructor).
    void MoveToOwnPlace(const QString& name, RouteState& route) const;
    bool Change(SettingKey key, const std::optional<QString>& value);
    // Lets the value wait for the place, in the stead of one that waits already for the same key.
    static void SetPending(Place& place, const QString& name, const std::optional<QString>& value);
    // One round of the place's waiting values, oldest first; the first refusal ends it.
    bool SavePending(Place& place) const;
    void Report(Place& place, const SettingsProblem& problem) const;

    RandomSource& m_random;
    ProblemHandler m_problemHandler;
    // The settings file first, then one place per routed key. Reads may move values and write, hence mutable.
    mutable std::deque<Place> m_places;
    mutable QHash<QString, RouteState> m_routes;
};
