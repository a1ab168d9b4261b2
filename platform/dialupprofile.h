#pragma once
// Which of NetworkManager's connection profiles count as dial-up connections, and which of them a dial
// brings up.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// A connection profile as its settings describe it, as far as the choice needs them.
struct DialUpProfile
{
    QString path;          // object path of the profile
    QString name;          // "connection.id": the name the user gave it
    QString type;          // "connection.type": "gsm", "cdma", "pppoe", "bluetooth", "802-11-wireless", ...
    QString bluetoothType; // "bluetooth.type": "dun" is dial-up networking through a phone
    bool autoconnect = true;
    int priority = 0;        // "connection.autoconnect-priority"
    quint64 timestamp = 0;   // "connection.timestamp": last activation in seconds since 1970; 0 = never
    QStringList permissions; // "connection.permissions": entries "user:NAME:"; empty = every user
};

// The settings of one profile as NetworkManager hands them out: section -> key -> value.
using ProfileSettings = QMap<QString, QVariantMap>;

// Absent keys keep NetworkManager's defaults (connect automatically, priority 0, never used, every user).
DialUpProfile DialUpProfileFromSettings(const QString& path, const ProfileSettings& settings);

// Mobile broadband (GSM, CDMA), PPPoE or Bluetooth DUN, and the user may activate it.
bool IsDialUpProfile(const DialUpProfile& profile, const QString& userName);

// Among the user's dial-up profiles the one marked to connect automatically with the highest priority
// (the most recently used of equals), else the most recently used; none when there is no dial-up profile.
std::optional<DialUpProfile> ChooseDialUpProfile(const QList<DialUpProfile>& profiles, const QString& userName);
