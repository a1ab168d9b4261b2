#include "settings/settingsstore.h"

#include "settings/scramble.h"

namespace {

QString tableDefault(SettingKey key)
{
    return QString::fromUtf8(settingKeyInfo(key).defaultValue);
}

std::optional<std::optional<QString>> pendingValue(const QList<QPair<QString, std::optional<QString>>>& pending,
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
    for (const auto& [key, own] : routes) {
        m_places.push_back({*own, {}, false});
        m_routes.insert(settingKeyName(key), Route{&m_places.back(), Move::NotTried});
    }
}

SettingsStore::~SettingsStore()
{
    m_problemHandler = nullptr;
    if (hasPendingValues())
        SavePendingValues();
}

SettingsStore::Place& SettingsStore::placeOf(const QString& name) const
{
    const auto route = m_routes.constFind(name);
    return route == m_routes.constEnd() ? m_places.front() : *route->place;
}

std::optional<QString> SettingsStore::read(Place& place, const QString& name) const
{
    std::optional<QString> value = place.backend.read(name);
    if (const auto problem = place.backend.readProblem())
        report(place, *problem);
    return value;
}

void SettingsStore::moveToOwnPlace(const QString& name, Route& route) const
{
    Place& settingsFile = m_places.front();
    const std::optional<QString> old = read(settingsFile, name);
    if (settingsFile.backend.readProblem()) {
        route.move = Move::Due;
        return;
    }
    if (!old) {
        route.move = Move::Done;
        return;
    }
    // A value already in its own place is newer: the program stopped after writing it there last time.
    Place& own = *route.place;
    const bool there = read(own, name).has_value();
    if (own.backend.readProblem()) {
        route.move = Move::Due;
        return;
    }
    if (!there && !own.backend.write(name, *old)) {
        report(own, own.backend.writeProblem().value_or(SettingsProblem{SettingsProblem::Access::Write, {}, {}}));
        route.move = Move::Due;
        return;
    }
    route.move = Move::Done;
    // Out of the settings file, in turn with its saves: a removal that fails waits like a save.
    if (!pendingValue(settingsFile.pending, name))
        settingsFile.pending.append({name, std::nullopt});
    savePending(settingsFile);
}

std::optional<QString> SettingsStore::stored(SettingKey key) const
{
    const QString name = settingKeyName(key);
    const auto route = m_routes.find(name);
    if (route == m_routes.end()) {
        Place& settingsFile = m_places.front();
        if (const auto value = pendingValue(settingsFile.pending, name))
            return *value;
        return read(settingsFile, name);
    }
    if (route->move == Move::NotTried)
        moveToOwnPlace(name, *route);
    Place& own = *route->place;
    if (const auto value = pendingValue(own.pending, name))
        return *value;
    std::optional<QString> value = read(own, name);
    // Until the move has worked, the settings file still holds the value.
    if (!value && route->move == Move::Due)
        value = read(m_places.front(), name);
    return value;
}

QString SettingsStore::GetSettingValue(SettingKey key) const
{
    return GetSettingValue(key, tableDefault(key));
}

QString SettingsStore::GetSettingValue(SettingKey key, const QString& defaultValue) const
{
    return stored(key).value_or(defaultValue);
}

bool SettingsStore::HasSetting(SettingKey key) const
{
    return stored(key).has_value();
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
    const QString name = settingKeyName(key);
    const auto route = m_routes.find(name);
    if (route != m_routes.end() && route->move == Move::NotTried)
        route->move = Move::Due; // moved by the save below, before the new value is written
    Place& place = placeOf(name);
    // The new value takes the place of one still waiting for the same key, and waits itself until written.
    bool replaced = false;
    for (auto& [pendingKey, pendingValue] : place.pending) {
        if (pendingKey == name) {
            pendingValue = value;
            replaced = true;
        }
    }
    if (!replaced)
        place.pending.append({name, value});
    SavePendingValues();
    return !pendingValue(place.pending, name);
}

bool SettingsStore::SaveSettingValue(SettingKey key, qint64 value)
{
    return SaveSettingValue(key, QString::number(value));
}

QString SettingsStore::GetPlainSetting(SettingKey key) const
{
    return GetPlainSetting(key, tableDefault(key));
}

QString SettingsStore::GetPlainSetting(SettingKey key, const QString& defaultValue) const
{
    const auto value = stored(key);
    if (!value)
        return defaultValue;
    return settingKeyInfo(key).scrambled ? UnscrambleText(*value) : *value;
}

bool SettingsStore::SavePlainSetting(SettingKey key, const QString& plainValue)
{
    if (!settingKeyInfo(key).scrambled)
        return SaveSettingValue(key, plainValue);
    // A fresh seed makes every scrambled text new; a file of its own is rewritten only for a new plain text.
    const QString name = settingKeyName(key);
    if (m_routes.contains(name) && !pendingValue(placeOf(name).pending, name)) {
        const std::optional<QString> current = stored(key);
        if (current && UnscrambleText(*current) == plainValue)
            return true;
    }
    return SaveSettingValue(key, ScrambleText(plainValue, true, m_random));
}

void SettingsStore::setProblemHandler(ProblemHandler handler)
{
    m_problemHandler = std::move(handler);
}

bool SettingsStore::savePending(Place& place) const
{
    if (place.pending.isEmpty())
        return true;
    while (!place.pending.isEmpty()) {
        const auto& [key, value] = place.pending.constFirst();
        if (!(value ? place.backend.write(key, *value) : place.backend.remove(key))) {
            report(place,
                   place.backend.writeProblem().value_or(SettingsProblem{SettingsProblem::Access::Write, {}, {}}));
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
            moveToOwnPlace(route.key(), *route);
    }
    bool saved = true;
    for (Place& place : m_places)
        saved = savePending(place) && saved;
    return saved;
}

bool SettingsStore::hasPendingValues() const
{
    for (const Place& place : m_places) {
        if (!place.pending.isEmpty())
            return true;
    }
    return false;
}

void SettingsStore::report(Place& place, const SettingsProblem& problem) const
{
    if (place.told || !m_problemHandler)
        return;
    place.told = true;
    m_problemHandler(problem);
}
