/*
 * Reads NetworkManager profile settings into DialUpProfile values, keeps those of a dial-up type
 * that the user may activate, and picks one by autoconnect, priority and last use.
 * ChooseDialUpProfile runs IsDialUpProfile and Preferred over the whole list.
 * DialUpProfileFromSettings supplies the fields both of them read.
 */
#include "platform/dialupprofile.h"

#include <QDBusArgument>
#include <QStringView>

namespace {

QStringList StringList(const QVariant& value)
{
    // A string array arrives as a QStringList, or still marshalled when it came inside another container.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QStringList>(value);
    // A missing "permissions" key gives an invalid variant and so an empty list, which
    // IsDialUpProfile treats as every user.
    return value.toStringList();
}

// Whether an entry of "connection.permissions" names the user: "user:NAME" with an optional ":" and a
// reserved part after it.
bool NamesUser(const QString& entry, const QString& userName)
{
    // "user:alice:" splits into "user", "alice" and "", so the name is always the second part. A
    // bare "user" has one part and names nobody.
    const QStringList parts = entry.split(u':');
    return parts.size() >= 2 && parts.at(0) == u"user" && parts.at(1) == userName;
}

// Autoconnecting profiles first, higher priority among them, then the more recent use.
bool Preferred(const DialUpProfile& a, const DialUpProfile& b)
{
    if (a.autoconnect != b.autoconnect)
        return a.autoconnect;
    // Priority counts only among autoconnecting profiles; two profiles that do not connect
    // automatically are ordered by timestamp alone.
    if (a.autoconnect && a.priority != b.priority)
        return a.priority > b.priority;
    return a.timestamp > b.timestamp;
}

} // namespace

DialUpProfile DialUpProfileFromSettings(const QString& path, const ProfileSettings& settings)
{
    const QVariantMap connection = settings.value(QStringLiteral("connection"));
    DialUpProfile profile;
    profile.path = path;
    profile.name = connection.value(QStringLiteral("id")).toString();
    profile.type = connection.value(QStringLiteral("type")).toString();
    profile.bluetoothType = settings.value(QStringLiteral("bluetooth")).value(QStringLiteral("type")).toString();
    profile.autoconnect = connection.value(QStringLiteral("autoconnect"), true).toBool();
    profile.priority = connection.value(QStringLiteral("autoconnect-priority"), 0).toInt();
    profile.timestamp = connection.value(QStringLiteral("timestamp"), 0).toULongLong();
    profile.permissions = StringList(connection.value(QStringLiteral("permissions")));
    return profile;
}

bool IsDialUpProfile(const DialUpProfile& profile, const QString& userName)
{
    const bool dialUp = profile.type == u"gsm" || profile.type == u"cdma" || profile.type == u"pppoe" ||
                        (profile.type == u"bluetooth" && profile.bluetoothType == u"dun");
    if (!dialUp)
        return false;
    if (profile.permissions.isEmpty())
        return true;
    for (const QString& entry : profile.permissions) {
        if (NamesUser(entry, userName))
            return true;
    }
    return false;
}

std::optional<DialUpProfile> ChooseDialUpProfile(const QList<DialUpProfile>& profiles, const QString& userName)
{
    std::optional<DialUpProfile> best;
    for (const DialUpProfile& profile : profiles) {
        // Preferred is strict, so on a full tie the profile earlier in the list stays chosen.
        if (IsDialUpProfile(profile, userName) && (!best || Preferred(profile, *best)))
            best = profile;
    }
    return best;
}
