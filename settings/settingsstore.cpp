#include "settings/settingsstore.h"

#include "platform/textutil.h"
#include "settings/scramble.h"

namespace {

QString TableDefault(SettingKey key)
{
    return QString::fromUtf8(SettingKeyInfoOf(key).defaultValue);
}

std::optional<std::optional<QString>> PendingValue(const QList<QPair<QString, std::optional<QString>>>& pending,
                                                   const QString& name)
{
    for (const auto& [pendingKey, value] : pending) {
        if (pendingKey == name)
            return value;
    }
    return std::nullopt;
}

} // namespace

SettingsStore::SettingsStore(SettingsBackend& backend, RandomSource& random, const Routes& routes) : m_random(random)
{
    m_places.push_back({backend, {}, false});
    for (const Route& route : routes) {
        m_places.push_back({*route.backend, {}, false});
        m_routes.insert(SettingKeyName(route.key),
                        RouteState{&m_places.back(), Move::NotTried, route.key, route.merge});
    }
}

SettingsStore::~SettingsStore()
{
    m_problemHandler = nullptr;
    if (HasPendingValues())
        SavePendingValues();
}

SettingsStore::Place& SettingsStore::PlaceOf(const QString& name) const
{
    const auto route = m_routes.constFind(name);
    return route == m_routes.constEnd() ? m_places.front() : *route->place;
}

std::optional<QString> SettingsStore::Read(Place& place, const QString& name) const
{
    std::optional<QString> value = place.backend.Read(name);
    if (const auto problem = place.backend.ReadProblem())
        Report(place, *problem);
    return value;
}

void SettingsStore::MoveToOwnPlace(const QString& name, RouteState& route) const
{
    Place& settingsFile = m_places.front();
    const std::optional<QString> old = Read(settingsFile, name);
    if (settingsFile.backend.ReadProblem()) {
        route.move = Move::Due;
        return;
    }
    if (!old) {
        route.move = Move::Done;
        return;
    }
    // What the own place holds, or will hold once a save that waits for it is written.
    Place& own = *route.place;
    std::optional<QString> there;
    if (const auto pending = PendingValue(own.pending, name)) {
        there = *pending;
    } else {
        there = Read(own, name);
        if (own.backend.ReadProblem()) {
            route.move = Move::Due;
            return;
        }
    }
    std::optional<QString> target;
    if (!there) {
        target = old;
    } else if (route.merge) {
        // A value already in its own place is the newer one (the program stopped after writing it there last
        // time, or an earlier version wrote the settings file meanwhile): the merge decides what both give.
        const bool scrambled = SettingKeyInfoOf(route.key).scrambled;
        const QString ownPlain = scrambled ? UnscrambleText(*there) : *there;
        const QString merged = route.merge(scrambled ? UnscrambleText(*old) : *old, ownPlain);
        if (merged != ownPlain)
            target = scrambled ? ScrambleText(merged, true, m_random) : merged;
    }
    if (target)
        SetPending(own, name, *target);
    // Out of the settings file only once the own place holds everything it is to hold.
    if (PendingValue(own.pending, name) && (!SavePending(own) || PendingValue(own.pending, name))) {
        route.move = Move::Due;
        return;
    }
    route.move = Move::Done;
    // Out of the settings file, in turn with its saves: a removal that fails waits like a save.
    if (!PendingValue(settingsFile.pending, name))
        settingsFile.pending.append({name, std::nullopt});
    SavePending(settingsFile);
}

std::optional<QString> SettingsStore::Stored(SettingKey key) const
{
    const QString name = SettingKeyName(key);
    const auto route = m_routes.find(name);
    if (route == m_routes.end()) {
        Place& settingsFile = m_places.front();
        if (const auto value = PendingValue(settingsFile.pending, name))
            return *value;
        return Read(settingsFile, name);
    }
    if (route->move == Move::NotTried)
        MoveToOwnPlace(name, *route);
    Place& own = *route->place;
    if (const auto value = PendingValue(own.pending, name))
        return *value;
    std::optional<QString> value = Read(own, name);
    // Until the move has worked, the settings file still holds the value.
    if (!value && route->move == Move::Due)
        value = Read(m_places.front(), name);
    return value;
}

QString SettingsStore::GetSettingValue(SettingKey key) const
{
    return GetSettingValue(key, TableDefault(key));
}

QString SettingsStore::GetSettingValue(SettingKey key, const QString& defaultValue) const
{
    return Stored(key).value_or(defaultValue);
}

bool SettingsStore::Flag(SettingKey key) const
{
    Q_ASSERT(SettingKeyInfoOf(key).type == SettingType::Flag);
    return RoundToInt(LeadingNumber(GetSettingValue(key))) != 0;
}

qint32 SettingsStore::Number(SettingKey key) const
{
    Q_ASSERT(SettingKeyInfoOf(key).type == SettingType::Number);
    return RoundToInt(LeadingNumber(GetSettingValue(key)));
}

QString SettingsStore::Text(SettingKey key) const
{
    Q_ASSERT(SettingKeyInfoOf(key).type == SettingType::Text);
    return GetPlainSetting(key);
}

bool SettingsStore::SaveFlag(SettingKey key, bool value)
{
    Q_ASSERT(SettingKeyInfoOf(key).type == SettingType::Flag);
    return SaveSettingValue(key, qint64(value ? 1 : 0));
}

bool SettingsStore::SaveNumber(SettingKey key, qint64 value)
{
    Q_ASSERT(SettingKeyInfoOf(key).type == SettingType::Number);
    return SaveSettingValue(key, value);
}

bool SettingsStore::SaveText(SettingKey key, const QString& value)
{
    Q_ASSERT(SettingKeyInfoOf(key).type == SettingType::Text);
    return SavePlainSetting(key, value);
}

bool SettingsStore::HasSetting(SettingKey key) const
{
    return Stored(key).has_value();
}

bool SettingsStore::SaveSettingValue(SettingKey key, const QString& value)
{
    return Change(key, value);
}

bool SettingsStore::RemoveSetting(SettingKey key)
{
    return Change(key, std::nullopt);
}

bool SettingsStore::Change(SettingKey key, const std::optional<QString>& value)
{
    const QString name = SettingKeyName(key);
    const auto route = m_routes.find(name);
    if (route != m_routes.end() && route->move == Move::NotTried)
        route->move = Move::Due; // moved by the save below, before the new value is written
    Place& place = PlaceOf(name);
    SetPending(place, name, value);
    SavePendingValues();
    return !PendingValue(place.pending, name);
}

void SettingsStore::SetPending(Place& place, const QString& name, const std::optional<QString>& value)
{
    // The new value takes the place of one still waiting for the same key, and waits itself until written.
    for (auto& [pendingKey, pendingValue] : place.pending) {
        if (pendingKey == name) {
            pendingValue = value;
            return;
        }
    }
    place.pending.append({name, value});
}

bool SettingsStore::SaveSettingValue(SettingKey key, qint64 value)
{
    return SaveSettingValue(key, QString::number(value));
}

QString SettingsStore::GetPlainSetting(SettingKey key) const
{
    return GetPlainSetting(key, TableDefault(key));
}

QString SettingsStore::GetPlainSetting(SettingKey key, const QString& defaultValue) const
{
    const auto value = Stored(key);
    if (!value)
        return defaultValue;
    return SettingKeyInfoOf(key).scrambled ? UnscrambleText(*value) : *value;
}

bool SettingsStore::SavePlainSetting(SettingKey key, const QString& plainValue)
{
    if (!SettingKeyInfoOf(key).scrambled)
        return SaveSettingValue(key, plainValue);
    // A fresh seed makes every scrambled text new; a file of its own is rewritten only for a new plain text.
    const QString name = SettingKeyName(key);
    if (m_routes.contains(name) && !PendingValue(PlaceOf(name).pending, name)) {
        const std::optional<QString> current = Stored(key);
        if (current && UnscrambleText(*current) == plainValue)
            return true;
    }
    return SaveSettingValue(key, ScrambleText(plainValue, true, m_random));
}

void SettingsStore::SetProblemHandler(ProblemHandler handler)
{
    m_problemHandler = std::move(handler);
}

bool SettingsStore::SavePending(Place& place) const
{
    if (place.pending.isEmpty())
        return true;
    while (!place.pending.isEmpty()) {
        const auto& [key, value] = place.pending.constFirst();
        if (!(value ? place.backend.Write(key, *value) : place.backend.Remove(key))) {
            Report(place,
                   place.backend.WriteProblem().value_or(SettingsProblem{SettingsProblem::Access::Write, {}, {}}));
            return false;
        }
        place.pending.removeFirst();
    }
    // Everything of this file is on disk again: a later trouble is news to the user.
    place.told = false;
    return true;
}

bool SettingsStore::SavePendingValues()
{
    // Moves that are due go first, so the values reach the place they are read from.
    for (auto route = m_routes.begin(); route != m_routes.end(); ++route) {
        if (route->move == Move::Due)
            MoveToOwnPlace(route.key(), *route);
    }
    bool saved = true;
    for (Place& place : m_places)
        saved = SavePending(place) && saved;
    return saved;
}

bool SettingsStore::HasPendingValues() const
{
    for (const Place& place : m_places) {
        if (!place.pending.isEmpty())
            return true;
    }
    return false;
}

void SettingsStore::Report(Place& place, const SettingsProblem& problem) const
{
    if (place.told || !m_problemHandler)
        return;
    place.told = true;
    m_problemHandler(problem);
}
