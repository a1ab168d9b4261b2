#pragma once
// Global keys on GNOME without the portal's GlobalShortcuts (GNOME 43 to 47 on Wayland): the keys become
// custom keyboard shortcuts of GNOME's own, as the user would enter them under Settings, Keyboard: one entry
// per key (name, command, key) under .../media-keys/custom-keybindings/<program>-<id>/ and its path in the
// list "custom-keybindings" of org.gnome.settings-daemon.plugins.media-keys. GNOME runs the entry's command
// when the key is pressed; the command reaches the running copy through its command line, so Activated is
// never emitted here. Entries of other programs are left as they are.
//
// Written through GIO's GSettings, the way gnome-settings-daemon reads them, so the desktop's own backend
// (dconf) stores them and tells gnome-settings-daemon at once.

#include "platform/globalshortcuts.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class GnomeCustomKeys final : public GlobalShortcuts
{
    Q_OBJECT
public:
    // Null unless currentDesktop (XDG_CURRENT_DESKTOP, names joined by ':') names GNOME and the schemas of
    // gnome-settings-daemon's custom shortcuts are installed. commands: id -> the command line GNOME runs for
    // that key.
    static std::unique_ptr<GnomeCustomKeys> Create(const QString& currentDesktop,
                                                   const QMap<QString, QString>& commands);
    static bool IsGnomeDesktop(const QString& currentDesktop);

    bool Available() const override { return true; }
    // Writes the entry of id (named "<application name>: <description>") and lists it; an empty key removes
    // both. False for an id without a command, a key GNOME cannot name, or settings that cannot be written;
    // also for a key that GNOME itself or another custom shortcut holds (GNOME would not grab it for ours),
    // and then an entry of id written before is removed.
    bool Bind(const QString& id, const QString& description, const QString& key) override;

    // Takes the entries of ids out of GNOME's list and clears them, where they are listed: for a desktop whose
    // portal now offers global keys (GNOME 48 and later), so that an entry written under an older GNOME does
    // not run the program's command for a key the portal binds as well. Writes nothing when none is listed,
    // and nothing outside GNOME; false when a listed entry could not be removed.
    static bool RemoveEntries(const QString& currentDesktop, const QStringList& ids);

    // The dconf folder of id's entry, ending in '/'.
    static QString EntryPath(const QString& id);
    // A key in Qt's portable text in GNOME's accelerator syntax ("Ctrl+Alt+A" -> "<Control><Alt>a",
    // "Meta+F5" -> "<Super>F5"); empty for a sequence of more than one key or a key without a name.
    static QString Accelerator(const QString& key);

private:
    explicit GnomeCustomKeys(const QMap<QString, QString>& commands) : m_commands(commands) {}
    bool WriteEntry(const QString& path, const QString& name, const QString& command, const QString& binding);
    static bool ResetEntry(const QString& path);
    // Adds path to the list, or takes it out; other paths keep their places.
    static bool ListEntry(const QString& path, bool listed);
    static QStringList ListedPaths();
    // Whether GNOME's own key lists or a listed custom shortcut other than the one at path hold binding.
    static bool HeldElsewhere(const QString& binding, const QString& path);

    QMap<QString, QString> m_commands;
};
