/*
 * Builds and runs the options page's frame for the two global keys. Each key gets a row with a
 * caption, a key box and a confirmation label, and the frame also holds a note and two buttons
 * that open command texts in a message box. Load shows either the rows or the note, depending on
 * the GlobalShortcuts object given to SetGlobalShortcuts, and binds each stored key. User edits go
 * through OnKeyEdited, which checks, binds and saves the key. The desktop's replies arrive as
 * KeyConfirmed, which updates the label, and KeyAnswered, which records the key per id so that a
 * later Load can restore it without asking again.
 */
#include "app/globalkeyrows.h"

#include "app/appcontext.h"
#include "app/basepage.h"
#include "app/globalkeycommands.h"
#include "app/globalkeys.h"
#include "platform/dialogs.h"
#include "platform/globalshortcuts.h"
#include "platform/gui/firstframe.h"
#include "platform/textutil.h"
#include "settings/settingsstore.h"

#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QToolButton>

// The note shares the frame's area with the two rows at tops 300 and 660, and Load shows only one
// of them. Everything except the rows starts hidden until Load decides.
GlobalKeyRows::GlobalKeyRows(AppContext& context, BasePage& page) : QObject(&page), m_ctx(context)
{
    m_frame = page.AddFrame(&page, QStringLiteral("GlobalKeysFrame"), QStringLiteral("Globale Tastenkürzel"),
                            {4140, 3180, 5175, 1035});
    m_pickerKeyEdit = AddKeyRow(page, GlobalKeyActions()[0], QStringLiteral("PickerKeyEdit"), 300);
    m_newAddressKeyEdit = AddKeyRow(page, GlobalKeyActions()[1], QStringLiteral("NewAddressKeyEdit"), 660);
    m_note =
        page.AddLabel(m_frame, QStringLiteral("GlobalKeysNote"), QString(), {180, 240, 4815, 480}, LabelWrap::Always);
    m_note->hide();
    m_commandsButton = AddNoteButton(page, QStringLiteral("GlobalKeysCommandsButton"),
                                     QStringLiteral("Befehle für die Tastatur-Einstellungen …"), {180, 720, 3600, 285},
                                     &GlobalKeyRows::CommandsText);
    // In the title line: the rows below leave no room.
    m_gnomeButton =
        AddNoteButton(page, QStringLiteral("GlobalKeysGnomeButton"), QStringLiteral("In GNOME eingetragen …"),
                      {2880, 0, 2160, 255}, &GlobalKeyRows::GnomeText);
}

// details turns the program's path into the message text; the path is read each time the button is
// clicked.
QToolButton* GlobalKeyRows::AddNoteButton(BasePage& page, const QString& name, const QString& text, const QRect& twips,
                                          QString (*details)(const QString&))
{
    auto* button = new QToolButton(m_frame);
    button->setObjectName(name);
    button->setText(text);
    button->setAutoRaise(true);
    page.Place(button, twips.left(), twips.top(), twips.width(), twips.height());
    button->hide();
    connect(button, &QToolButton::clicked, this, [this, details] {
        m_ctx.dialogs.MessageBox(details(ExeFullPath()), MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    });
    return button;
}

// Lays out one row at the given top in twips: caption at x 180, key box at 2910, confirmation
// label at 4200. The label is stored in m_confirmations under its box, so that Load and
// OnKeyConfirmed can find it.
QKeySequenceEdit* GlobalKeyRows::AddKeyRow(BasePage& page, const GlobalKeyAction& action, const QString& name, int top)
{
    QLabel* caption =
        page.AddCaptionField(m_frame, name + QStringLiteral("Caption"), action.description, {180, top, 2700, 315});
    auto* edit = new QKeySequenceEdit(m_frame);
    edit->setObjectName(name);
    edit->setProperty("globalKeyId", action.id);
    WhenWidgetFirstShown(*edit, [edit] { edit->setClearButtonEnabled(true); });
    page.Place(edit, 2910, top, 1260, 315);
    m_confirmations.insert(
        edit, page.AddCaptionField(m_frame, name + QStringLiteral("Confirmation"), QString(), {4200, top, 915, 315}));
    caption->setBuddy(edit);
    edit->setAccessibleName(action.description);
    connect(edit, &QKeySequenceEdit::editingFinished, this, [this, edit] { OnKeyEdited(edit); });
    // The clear button empties the box without finishing an edit.
    connect(edit, &QKeySequenceEdit::keySequenceChanged, this, [this, edit](const QKeySequence& sequence) {
        if (sequence.isEmpty())
            OnKeyEdited(edit);
    });
    return edit;
}

// Any box other than the picker box, including null, maps to the second action.
const GlobalKeyAction& GlobalKeyRows::ActionOf(const QKeySequenceEdit* edit) const
{
    return edit == m_pickerKeyEdit ? GlobalKeyActions()[0] : GlobalKeyActions()[1];
}

// Keeps only the first key combination, and only if it is a function key or holds Ctrl, Alt or
// Meta. Shift alone is not enough. Examples: Ctrl+Shift+A gives "Ctrl+Shift+A", F5 gives "F5",
// Shift+A gives an empty string.
QString GlobalKeyRows::KeyText(const QKeySequence& sequence)
{
    if (sequence.isEmpty())
        return QString();
    const QKeyCombination combination = sequence[0];
    const Qt::Key key = combination.key();
    const bool functionKey = key >= Qt::Key_F1 && key <= Qt::Key_F35;
    const Qt::KeyboardModifiers held = combination.keyboardModifiers();
    if (!functionKey && !(held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return QString();
    return QKeySequence(combination).toString(QKeySequence::PortableText);
}

// With null, Load hides the rows and shows the note and the commands button.
void GlobalKeyRows::SetGlobalShortcuts(GlobalShortcuts* keys)
{
    m_keys = keys;
    if (keys) {
        connect(keys, &GlobalShortcuts::KeyConfirmed, this, &GlobalKeyRows::OnKeyConfirmed);
        connect(keys, &GlobalShortcuts::KeyAnswered, this, &GlobalKeyRows::OnKeyAnswered);
    }
}

// Null for any id that is not one of the two actions' ids.
QKeySequenceEdit* GlobalKeyRows::EditOf(const QString& id) const
{
    for (QKeySequenceEdit* edit : {m_pickerKeyEdit, m_newAddressKeyEdit}) {
        if (ActionOf(edit).id == id)
            return edit;
    }
    return nullptr;
}

// Parses the stored "id=key" lines. A line without '=' or starting with '=' is skipped, the key
// may be empty, and for a repeated id the last line wins.
QMap<QString, QString> GlobalKeyRows::AnsweredKeys() const
{
    QMap<QString, QString> answered;
    const QString stored = m_ctx.settings.Text(SettingKey::AnsweredGlobalKeys);
    for (const QString& line : stored.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            answered.insert(line.left(equals), line.mid(equals + 1));
    }
    return answered;
}

void GlobalKeyRows::Load()
{
    const bool offered = m_keys && m_keys->Available();
    // Every direct child except the note and the two buttons belongs to a key row.
    for (QWidget* w : m_frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != m_note && w != m_gnomeButton && w != m_commandsButton)
            w->setVisible(offered);
    }
    m_note->setVisible(!offered);
    m_commandsButton->setVisible(!offered);
    m_note->setText(offered ? QString()
                            : QStringLiteral("Diese Arbeitsumgebung bietet Programmen keine globalen Tastenkürzel "
                                             "an (weder über das Desktop-Portal noch unter X11)."));
    // The GNOME button appears only when keys are offered and m_keysInGnomeSettings is set.
    m_gnomeButton->setVisible(offered && m_keysInGnomeSettings);
    if (!offered)
        return;
    const QMap<QString, QString> answered = AnsweredKeys();
    for (QKeySequenceEdit* edit : {m_pickerKeyEdit, m_newAddressKeyEdit}) {
        const GlobalKeyAction& action = ActionOf(edit);
        const QString stored = m_ctx.settings.Text(action.setting);
        // Blocked so that filling the box does not fire keySequenceChanged and so re-enter
        // OnKeyEdited.
        const QSignalBlocker quiet(edit);
        edit->setKeySequence(QKeySequence::fromString(stored, QKeySequence::PortableText));
        m_confirmations.value(edit)->clear();
        // A key the desktop answered before is taken up without asking the user again; the box keeps the
        // stored key even when it cannot be had now.
        const bool askAgain = stored != answered.value(action.id);
        // If binding fails, the box is emptied but the setting is not rewritten, so the next Load
        // tries the stored key again.
        if (!stored.isEmpty() && !BindKey(edit, stored, askAgain))
            edit->clear();
        else if (stored.isEmpty() && askAgain)
            m_keys->Bind(action.id, action.description, QString());
    }
}

// arg with two strings fills every %1 and %2, so each command appears twice: once in the list and
// once in the sway lines.
QString GlobalKeyRows::CommandsText(const QString& exePath)
{
    return QStringLiteral("Diese Arbeitsumgebung bietet Programmen keine globalen Tastenkürzel an. Legen Sie die "
                          "beiden Befehle in den Tastatur-Einstellungen der Arbeitsumgebung auf Tasten:\n\n"
                          "Adresse wählen:\n%1\n\nNeue Adresse anlegen und kopieren:\n%2\n\n"
                          "Unter sway etwa in ~/.config/sway/config:\n"
                          "bindsym $mod+Shift+a exec %1\nbindsym $mod+Shift+n exec %2")
        .arg(GlobalKeyCommand(exePath, PickAddressKeyId), GlobalKeyCommand(exePath, NewAddressKeyId));
}

QString GlobalKeyRows::GnomeText(const QString& exePath)
{
    return QStringLiteral(
               "Tarnpost trägt diese Tastenkürzel als eigene Tastenkürzel in die Einstellungen von GNOME "
               "ein (Einstellungen → Tastatur → Tastenkürzel anzeigen und anpassen → Eigene "
               "Tastenkürzel). GNOME führt sie aus, auch wenn ein anderes Programm den Fokus hat, und ruft "
               "dazu diese Befehle auf:\n\n%1\n%2\n\nÄndern oder löschen Sie die Tastenkürzel auf dieser Seite.")
        .arg(GlobalKeyCommand(exePath, PickAddressKeyId), GlobalKeyCommand(exePath, NewAddressKeyId));
}

// Bind asks the desktop for the key, while Restore takes up a key it answered before. On failure
// the box's tooltip holds the message, with the key in native text, which OnKeyEdited then shows.
bool GlobalKeyRows::BindKey(QKeySequenceEdit* edit, const QString& key, bool askAgain)
{
    const GlobalKeyAction& action = ActionOf(edit);
    const bool bound = askAgain ? m_keys->Bind(action.id, action.description, key)
                                : m_keys->Restore(action.id, action.description, key);
    if (bound) {
        edit->setToolTip(QString());
        return true;
    }
    edit->setToolTip(
        QStringLiteral("Die Tastenkombination „%1“ ist von einem anderen Programm belegt.")
            .arg(QKeySequence::fromString(key, QKeySequence::PortableText).toString(QKeySequence::NativeText)));
    return false;
}

void GlobalKeyRows::OnKeyEdited(QKeySequenceEdit* edit)
{
    // Edits made before the window is ready, or with no shortcuts on offer, are neither bound nor
    // saved.
    if (!m_ctx.state.WindowReady || !m_keys || !m_keys->Available())
        return;
    const GlobalKeyAction& action = ActionOf(edit);
    const QKeySequence typed = edit->keySequence();
    QString key = KeyText(typed);
    const QSignalBlocker quiet(edit);
    // What the desktop confirmed was for the key before.
    m_confirmations.value(edit)->clear();
    // A key without a modifier and not a function key is refused: the box is emptied, the action's
    // binding is requested with no key, and an empty key is saved.
    if (!typed.isEmpty() && key.isEmpty()) {
        edit->clear();
        m_keys->Bind(action.id, action.description, QString());
        m_ctx.dialogs.MessageBox(QStringLiteral("Ein globales Tastenkürzel braucht Strg, Alt oder die Super-Taste "
                                                "(oder eine Funktionstaste F1 bis F35), sonst fehlt die Taste "
                                                "allen anderen Programmen."),
                                 MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    } else if (!key.isEmpty() && !BindKey(edit, key)) {
        // The binding failed: the box is emptied, and clearing key makes an empty setting get
        // saved.
        edit->clear();
        m_ctx.dialogs.MessageBox(edit->toolTip(), MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
        key.clear();
    } else {
        // Only the first key of a sequence counts.
        edit->setKeySequence(QKeySequence::fromString(key, QKeySequence::PortableText));
        if (key.isEmpty())
            m_keys->Bind(action.id, action.description, QString());
    }
    // Reached on every path past the guard, so the setting always matches what the box now shows.
    m_ctx.settings.SaveText(action.setting, key);
}

// Compares the desktop's key with the stored setting. With no stored key the label is blank, with
// no desktop key it reads "unbestätigt", with an equal key "bestätigt", otherwise it shows the
// desktop's own key. Unknown ids are ignored.
void GlobalKeyRows::OnKeyConfirmed(const QString& id, const QString& key)
{
    QKeySequenceEdit* edit = EditOf(id);
    if (!edit)
        return;
    QLabel* confirmation = m_confirmations.value(edit);
    const QString wanted = m_ctx.settings.Text(ActionOf(edit).setting);
    const QKeySequence held = QKeySequence::fromString(key, QKeySequence::PortableText);
    // A key the desktop names in words of its own is shown in them.
    const QString shown = held.isEmpty() || held[0].key() == Qt::Key_unknown
                              ? key
                              : held.toString(QKeySequence::NativeText);
    if (wanted.isEmpty()) {
        confirmation->clear();
        confirmation->setToolTip(QString());
    } else if (key.isEmpty()) {
        confirmation->setText(QStringLiteral("unbestätigt"));
        confirmation->setToolTip(
            QStringLiteral("Die Arbeitsumgebung hat für diese Aktion keine Tastenkombination bestätigt."));
    } else if (key == wanted) {
        confirmation->setText(QStringLiteral("bestätigt"));
        confirmation->setToolTip(QStringLiteral("Die Arbeitsumgebung hat die Tastenkombination bestätigt."));
    } else {
        confirmation->setText(shown);
        confirmation->setToolTip(
            QStringLiteral("Die Arbeitsumgebung hat für diese Aktion „%1“ eingetragen.").arg(shown));
    }
    // The label's accessible name follows its tooltip, which is empty when no key is stored.
    confirmation->setAccessibleName(confirmation->toolTip());
}

// Rewrites the whole setting from the updated map, one line per id in the map's sorted order.
// Example: "pick=Ctrl+Alt+A" with an empty answer for pick becomes an empty setting.
void GlobalKeyRows::OnKeyAnswered(const QString& id, const QString& key)
{
    QMap<QString, QString> answered = AnsweredKeys();
    if (key.isEmpty())
        answered.remove(id);
    else
        answered.insert(id, key);
    QStringList lines;
    for (auto it = answered.cbegin(); it != answered.cend(); ++it)
        lines << it.key() + u'=' + it.value();
    m_ctx.settings.SaveText(SettingKey::AnsweredGlobalKeys, lines.join(u'\n'));
}
