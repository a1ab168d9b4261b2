/*
 * Turns Qt's portable key texts into GNOME accelerators and writes them as relocatable GSettings
 * entries, one folder per id, whose paths are kept in the media-keys list. Before binding, Bind
 * checks GNOME's own key lists and the other listed entries for the same key. Both sides are
 * parsed into modifier bits and a lowercase keysym, so spelling and modifier order do not matter.
 * An entry is written before it is listed and unlisted before it is reset. Each batch ends with
 * g_settings_sync so that dconf has the writes before the program may exit.
 */
#include "platform/gui/gnomecustomkeys.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMap>

// GLib's headers name struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <vector>

namespace {

const char ListSchema[] = "org.gnome.settings-daemon.plugins.media-keys";
const char EntrySchema[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
const char ListKey[] = "custom-keybindings";
// EntryPath appends "<application>-<id>/" to this folder, so every entry of the program sits
// directly under it.
const char EntryFolder[] = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

// Releases a GSettings object once the caller's last use of it ends.
struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using SettingsPtr = std::unique_ptr<GSettings, GObjectUnref>;

struct SchemaUnref
{
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using SchemaPtr = std::unique_ptr<GSettingsSchema, SchemaUnref>;

// Searches the default source together with its parents (TRUE). Returns null when there is no
// source or the schema is not installed.
SchemaPtr LookUpSchema(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return SchemaPtr(source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr);
}

// Settings of a schema known to be installed (g_settings_new_full aborts the program on a missing one).
SettingsPtr OpenSettings(const char* schemaId, const QString& path = {})
{
    // The schema is looked up first because g_settings_new_full would abort on a missing one.
    const SchemaPtr schema = LookUpSchema(schemaId);
    if (!schema)
        return nullptr;
    // folder outlives the call, since constData points into it. An empty path passes null, as the
    // non-relocatable list schema needs, while EntrySchema is opened with an entry's folder.
    const QByteArray folder = path.toUtf8();
    return SettingsPtr(g_settings_new_full(schema.get(), nullptr, path.isEmpty() ? nullptr : folder.constData()));
}

struct NamedKey
{
    Qt::Key key;
    xkb_keysym_t keysym;
};

// Keys whose symbol is not their character.
constexpr std::array NamedKeys{
    NamedKey{Qt::Key_Escape, XKB_KEY_Escape},
    NamedKey{Qt::Key_Tab, XKB_KEY_Tab},
    NamedKey{Qt::Key_Backspace, XKB_KEY_BackSpace},
    NamedKey{Qt::Key_Return, XKB_KEY_Return},
    NamedKey{Qt::Key_Enter, XKB_KEY_KP_Enter},
    NamedKey{Qt::Key_Insert, XKB_KEY_Insert},
    NamedKey{Qt::Key_Delete, XKB_KEY_Delete},
    NamedKey{Qt::Key_Pause, XKB_KEY_Pause},
    NamedKey{Qt::Key_Print, XKB_KEY_Print},
    NamedKey{Qt::Key_Home, XKB_KEY_Home},
    NamedKey{Qt::Key_End, XKB_KEY_End},
    NamedKey{Qt::Key_Left, XKB_KEY_Left},
    NamedKey{Qt::Key_Up, XKB_KEY_Up},
    NamedKey{Qt::Key_Right, XKB_KEY_Right},
    NamedKey{Qt::Key_Down, XKB_KEY_Down},
    NamedKey{Qt::Key_PageUp, XKB_KEY_Page_Up},
    NamedKey{Qt::Key_PageDown, XKB_KEY_Page_Down},
    NamedKey{Qt::Key_Menu, XKB_KEY_Menu},
};

// The key's symbol; 0 for none. A letter's symbol is its small letter, as GNOME writes it.
xkb_keysym_t KeySymbol(int code)
{
    // Qt's and xkb's function keys both run in order, so the offset carries over: Key_F5 is Key_F1
    // + 4 and gives XKB_KEY_F1 + 4, the keysym named "F5".
    if (code >= Qt::Key_F1 && code <= Qt::Key_F35)
        return XKB_KEY_F1 + xkb_keysym_t(code - Qt::Key_F1);
    // Named keys are tried before the character range, because they do not map to their code as a
    // character.
    for (const NamedKey& named : NamedKeys) {
        if (named.key == code)
            return named.keysym;
    }
    // Below Qt's special keys a key's code is its character.
    if (code > 0 && code < Qt::Key_Escape)
        return xkb_utf32_to_keysym(QChar::toLower(char32_t(code)));
    // Anything else, such as a modifier pressed alone, has no symbol, and Accelerator then gives
    // empty text.
    return XKB_KEY_NoSymbol;
}

// GNOME's own key lists: the window manager's, the shell's, Mutter's and the settings daemon's fixed keys.
constexpr std::array KeyListSchemas{
    "org.gnome.desktop.wm.keybindings",     "org.gnome.shell.keybindings",
    "org.gnome.mutter.keybindings",         "org.gnome.mutter.wayland.keybindings",
    "org.gnome.settings-daemon.plugins.media-keys",
};

// An accelerator as GNOME reads it: the modifiers held (GTK's names and their aliases) and the key's symbol
// in small letters. {0, NoSymbol} for text that names no key ("", "disabled", a path).
struct KeyPress
{
    // The bits exist only for comparison within this file: aliases share a bit, so "<Ctrl>" and
    // "<Primary>" both give 2.
    unsigned modifiers = 0;
    xkb_keysym_t keysym = XKB_KEY_NoSymbol;
    bool operator==(const KeyPress&) const = default;
};

KeyPress ReadAccelerator(const QString& text)
{
    // Built once and matched against lowercased names.
    static const QMap<QString, unsigned> modifierBits{
        {QStringLiteral("shift"), 1},   {QStringLiteral("control"), 2}, {QStringLiteral("ctrl"), 2},
        {QStringLiteral("ctl"), 2},     {QStringLiteral("primary"), 2}, {QStringLiteral("alt"), 4},
        {QStringLiteral("mod1"), 4},    {QStringLiteral("super"), 8},   {QStringLiteral("mod4"), 8},
        {QStringLiteral("meta"), 16},   {QStringLiteral("hyper"), 32},
    };
    KeyPress press;
    QStringView rest(text);
    // Each leading <...> group is one modifier. For "<Control><Alt>a", control gives 2 and alt
    // gives 4, so modifiers is 6 and rest is "a".
    while (rest.startsWith(u'<')) {
        const qsizetype end = rest.indexOf(u'>');
        // An unclosed bracket names no key.
        if (end < 0)
            return {};
        // An unknown modifier name makes the whole text unreadable instead of being skipped.
        const auto bit = modifierBits.constFind(rest.mid(1, end - 1).toString().toLower());
        if (bit == modifierBits.cend())
            return {};
        press.modifiers |= *bit;
        rest = rest.mid(end + 1);
    }
    // Modifiers with no key after them name no key.
    if (rest.isEmpty())
        return {};
    // The name is looked up case-insensitively and then lowered, so "<Shift>A" and "<Shift>a" both
    // read as modifiers 1 with the keysym of "a".
    press.keysym = xkb_keysym_to_lower(xkb_keysym_from_name(rest.toUtf8().constData(), XKB_KEYSYM_CASE_INSENSITIVE));
    return press.keysym == XKB_KEY_NoSymbol ? KeyPress{} : press;
}

// Whether one of the accelerators in value (a string or a list of strings) is press.
bool ValueHolds(GVariant* value, const KeyPress& press)
{
    // Some of GNOME's keys hold a single accelerator string.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        return ReadAccelerator(QString::fromUtf8(g_variant_get_string(value, nullptr))) == press;
    // Values of other types, such as booleans or numbers in the same schemas, never hold a key.
    if (!g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY))
        return false;
    // The returned array is freed with g_free, while its strings stay owned by the variant.
    const gchar** texts = g_variant_get_strv(value, nullptr);
    bool held = false;
    // Stops at the first accelerator that matches.
    for (const gchar** text = texts; *text && !held; ++text)
        held = ReadAccelerator(QString::fromUtf8(*text)) == press;
    g_free(texts);
    return held;
}

// g_settings_get_value returns a new reference, which this deleter drops at the end of the
// expression.
struct VariantUnref
{
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// Whether a key list of GNOME's own holds press.
bool GnomeHolds(const KeyPress& press)
{
    // A schema that is not installed on this desktop is skipped.
    for (const char* schemaId : KeyListSchemas) {
        // The schema lists the key names, and the settings object reads their values.
        const SchemaPtr schema = LookUpSchema(schemaId);
        const SettingsPtr settings = OpenSettings(schemaId);
        if (!schema || !settings)
            continue;
        gchar** keys = g_settings_schema_list_keys(schema.get());
        bool held = false;
        for (gchar** key = keys; *key && !held; ++key) {
            // The custom-keybindings list holds entry paths, not accelerators, so it is left out
            // of the search.
            if (qstrcmp(*key, ListKey) != 0)
                held = ValueHolds(VariantPtr(g_settings_get_value(settings.get(), *key)).get(), press);
        }
        g_strfreev(keys);
        if (held)
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<GnomeCustomKeys> GnomeCustomKeys::Create(const QString& currentDesktop,
                                                         const QMap<QString, QString>& commands)
{
    // Outside GNOME, null tells the caller to use another way to bind keys.
    if (!IsGnomeDesktop(currentDesktop))
        return nullptr;
    const SchemaPtr list = LookUpSchema(ListSchema);
    const SchemaPtr entry = LookUpSchema(EntrySchema);
    // GSettings treats a key outside its schema as a programmer error. Checking every key used
    // later means no later get or set can hit one.
    if (!list || !entry || !g_settings_schema_has_key(list.get(), ListKey) ||
        !g_settings_schema_has_key(entry.get(), "binding") || !g_settings_schema_has_key(entry.get(), "command") ||
        !g_settings_schema_has_key(entry.get(), "name"))
        return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<GnomeCustomKeys>(new GnomeCustomKeys(commands));
}

bool GnomeCustomKeys::IsGnomeDesktop(const QString& currentDesktop)
{
    // Desktop names must match whole and in case: "ubuntu:GNOME" splits into ["ubuntu", "GNOME"]
    // and matches, while "GNOME-Flashback" on its own does not.
    return currentDesktop.split(u':').contains(QStringLiteral("GNOME"));
}

bool GnomeCustomKeys::RemoveEntries(const QString& currentDesktop, const QStringList& ids)
{
    // With nothing of GNOME's to clean up, there is nothing that could fail.
    if (!IsGnomeDesktop(currentDesktop) || !LookUpSchema(ListSchema) || !LookUpSchema(EntrySchema))
        return true;
    // The list is read once, and only ids found in it are touched.
    const QStringList listed = ListedPaths();
    bool removed = true;
    bool wrote = false;
    for (const QString& id : ids) {
        const QString path = EntryPath(id);
        if (!listed.contains(path))
            continue;
        // removed comes last, so each id's calls still run after an earlier failure. Within one
        // id, a failed unlisting skips the reset.
        removed = ListEntry(path, false) && ResetEntry(path) && removed;
        wrote = true;
    }
    // A sync is needed only when something was written.
    if (wrote)
        g_settings_sync();
    return removed;
}

bool GnomeCustomKeys::HeldElsewhere(const QString& binding, const QString& path)
{
    const KeyPress press = ReadAccelerator(binding);
    if (GnomeHolds(press))
        return true;
    // Our own entry is skipped, so binding an id again to the key it already has is not refused.
    for (const QString& other : ListedPaths()) {
        if (other == path)
            continue;
        // Entries of other programs count as well, since GNOME grabs a key for only one of them.
        const SettingsPtr entry = OpenSettings(EntrySchema, other);
        if (entry && ValueHolds(VariantPtr(g_settings_get_value(entry.get(), "binding")).get(), press))
            return true;
    }
    return false;
}

QStringList GnomeCustomKeys::ListedPaths()
{
    // Without the list schema no entry is listed.
    const SettingsPtr settings = OpenSettings(ListSchema);
    if (!settings)
        return {};
    gchar** paths = g_settings_get_strv(settings.get(), ListKey);
    QStringList listed;
    for (gchar** p = paths; *p; ++p)
        listed.append(QString::fromUtf8(*p));
    g_strfreev(paths);
    return listed;
}

QString GnomeCustomKeys::EntryPath(const QString& id)
{
    // For the application name "MyApp" and the id "show", this gives
    // ".../custom-keybindings/myapp-show/". The trailing '/' is needed for a relocatable schema's
    // path.
    return QString::fromLatin1(EntryFolder) + QCoreApplication::applicationName().toLower() + u'-' + id + u'/';
}

QString GnomeCustomKeys::Accelerator(const QString& key)
{
    const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
    // A sequence such as "Ctrl+A, Ctrl+B" (count 2) cannot be one GNOME accelerator.
    if (sequence.count() != 1)
        return QString();
    const QKeyCombination combination = sequence[0];
    const xkb_keysym_t keysym = KeySymbol(combination.key());
    // xkb_keysym_get_name returns the length of the name, or -1 when the keysym has none.
    std::array<char, 64> name{};
    if (keysym == XKB_KEY_NoSymbol || xkb_keysym_get_name(keysym, name.data(), name.size()) <= 0)
        return QString();
    // Modifiers are written in a fixed order, which does not matter to ReadAccelerator. For
    // example, "Ctrl+Shift+F5" becomes "<Shift><Control>F5".
    const Qt::KeyboardModifiers held = combination.keyboardModifiers();
    QString accelerator;
    if (held & Qt::ShiftModifier)
        accelerator += QStringLiteral("<Shift>");
    if (held & Qt::ControlModifier)
        accelerator += QStringLiteral("<Control>");
    if (held & Qt::AltModifier)
        accelerator += QStringLiteral("<Alt>");
    if (held & Qt::MetaModifier)
        accelerator += QStringLiteral("<Super>");
    return accelerator + QString::fromUtf8(name.data());
}

bool GnomeCustomKeys::Bind(const QString& id, const QString& description, const QString& key)
{
    // An id with no command cannot be run by GNOME, so nothing is written and nothing is removed.
    const QString command = m_commands.value(id);
    if (command.isEmpty())
        return false;
    const QString path = EntryPath(id);
    bool done = false;
    if (key.isEmpty()) {
        // Out of the list first, so GNOME never sees a listed entry half gone.
        done = ListEntry(path, false) && ResetEntry(path);
    } else {
        const QString binding = Accelerator(key);
        // A key that has no accelerator skips this check and then fails when the entry is written
        // below.
        if (!binding.isEmpty() && HeldElsewhere(binding, path)) {
            // GNOME would grab the key for the other entry only; ours, with the key it had, goes too, as the
            // key box is emptied.
            ListEntry(path, false);
            // These results are ignored: Bind reports false in any case, because the key was not
            // bound.
            ResetEntry(path);
            // The removal is synced here because this path returns before the common sync below.
            g_settings_sync();
            return false;
        }
        // The entry's name as shown in GNOME's keyboard settings, for example "MyApp: Show
        // window".
        const QString name = QCoreApplication::applicationName() + QStringLiteral(": ") + description;
        // The entry is written before it is listed, so GNOME never sees a listed entry without its
        // binding. If writing fails, nothing is listed.
        done = !binding.isEmpty() && WriteEntry(path, name, command, binding) && ListEntry(path, true);
    }
    // The writes go to dconf's service in the background; wait for them, so none is lost when the program
    // ends right after.
    g_settings_sync();
    return done;
}

bool GnomeCustomKeys::WriteEntry(const QString& path, const QString& name, const QString& command,
                                 const QString& binding)
{
    const SettingsPtr entry = OpenSettings(EntrySchema, path);
    if (!entry)
        return false;
    // The three values in one change.
    g_settings_delay(entry.get());
    // g_settings_set_string returns false when the key cannot be written.
    const bool written = g_settings_set_string(entry.get(), "name", name.toUtf8().constData()) &&
                         g_settings_set_string(entry.get(), "command", command.toUtf8().constData()) &&
                         g_settings_set_string(entry.get(), "binding", binding.toUtf8().constData());
    if (!written) {
        // Drops the delayed changes, so none of the three values is stored.
        g_settings_revert(entry.get());
        return false;
    }
    // The three values reach the backend together.
    g_settings_apply(entry.get());
    return true;
}

bool GnomeCustomKeys::ResetEntry(const QString& path)
{
    // Without the entry schema nothing can be reset.
    const SettingsPtr entry = OpenSettings(EntrySchema, path);
    if (!entry)
        return false;
    // Resetting returns each value to its schema default, which removes the entry's stored values.
    // The three resets are grouped into one change.
    g_settings_delay(entry.get());
    for (const char* name : {"name", "command", "binding"})
        g_settings_reset(entry.get(), name);
    g_settings_apply(entry.get());
    return true;
}

bool GnomeCustomKeys::ListEntry(const QString& path, bool listed)
{
    const SettingsPtr settings = OpenSettings(ListSchema);
    if (!settings)
        return false;
    // Paths are compared as UTF-8 bytes, the form in which GSettings hands them out.
    const QByteArray wanted = path.toUtf8();
    gchar** old = g_settings_get_strv(settings.get(), ListKey);
    QList<QByteArray> paths;
    bool present = false;
    // Copies the list in order, dropping our path when unlisting and dropping every repeat of it
    // after the first. With ["a", "ours", "b", "ours"], listing gives ["a", "ours", "b"] and
    // unlisting gives ["a", "b"].
    for (gchar** p = old; *p; ++p) {
        if (wanted == *p) {
            if (present || !listed)
                continue; // ours once at most
            present = true;
        }
        paths.append(QByteArray(*p));
    }
    // A new entry goes at the end of the list.
    if (listed && !present)
        paths.append(wanted);
    // Comparing sizes is enough: paths only loses copies of our path, and gains it only when none
    // was kept. Equal sizes therefore mean an identical list, and nothing is written.
    const bool unchanged = paths.size() == qsizetype(g_strv_length(old));
    g_strfreev(old);
    if (unchanged)
        return true;
    // The QByteArrays in paths own the bytes that values points into, and the final null ends the
    // strv.
    std::vector<const gchar*> values;
    for (const QByteArray& p : std::as_const(paths))
        values.push_back(p.constData());
    values.push_back(nullptr);
    // False when the list cannot be written.
    return g_settings_set_strv(settings.get(), ListKey, values.data());
}
