#pragma once
// The options page's frame "Globale Tastenkürzel": a key box for each global key, each key bound as soon as
// it is typed and stored, and beside it what the desktop confirmed. The boxes hold the user's keys: what a
// desktop answers is shown, never stored over them. A desktop that asks the user is asked again only for a
// key that differs from the one it last answered. On GNOME without the portal a button in the frame's title
// line says that the keys are entered in GNOME's own keyboard settings. Where the desktop offers no global
// keys the boxes are off, a note says so, and a button under it gives the two commands to bind in the
// desktop's own keyboard settings. The frame has no room for more, so both buttons tell the details in a
// message box.

#include <QMap>
#include <QObject>

class BasePage;
class GlobalShortcuts;
class QGroupBox;
class QKeySequence;
class QKeySequenceEdit;
class QLabel;
class QRect;
class QToolButton;
class QString;
struct AppContext;
struct GlobalKeyAction;

class GlobalKeyRows final : public QObject
{
    Q_OBJECT
public:
    // Builds the frame on the page.
    GlobalKeyRows(AppContext& context, BasePage& page);

    // The desktop's global keys; must outlive the rows. Before Load.
    void SetGlobalShortcuts(GlobalShortcuts* keys);
    // The keys live in GNOME's keyboard settings, which the program writes (GnomeCustomKeys). Before Load.
    void SetKeysLiveInGnomeSettings(bool gnome) { m_keysInGnomeSettings = gnome; }
    // The two global keys from their stored texts, each bound at once.
    void Load();
    // A key as it is bound and stored: the first key of the sequence in Qt's portable text. Empty for a key
    // without Ctrl, Alt or Super other than F1 to F35, which would take the key from every other program.
    static QString KeyText(const QKeySequence& sequence);

    // Controls a test works as the user does, and the note.
    QKeySequenceEdit& PickerKeyEdit() { return *m_pickerKeyEdit; }
    QKeySequenceEdit& NewAddressKeyEdit() { return *m_newAddressKeyEdit; }
    const QLabel& Note() const { return *m_note; }
    // What the desktop confirmed for the box's key.
    const QLabel& PickerKeyConfirmation() const { return *m_confirmations.value(m_pickerKeyEdit); }
    const QLabel& NewAddressKeyConfirmation() const { return *m_confirmations.value(m_newAddressKeyEdit); }
    QToolButton& GnomeButton() { return *m_gnomeButton; }
    QToolButton& CommandsButton() { return *m_commandsButton; }
    // What the two buttons tell.
    static QString CommandsText(const QString& exePath);
    static QString GnomeText(const QString& exePath);

private:
    QKeySequenceEdit* AddKeyRow(BasePage& page, const GlobalKeyAction& action, const QString& name, int top);
    const GlobalKeyAction& ActionOf(const QKeySequenceEdit* edit) const;
    // A key box was edited (or emptied): bind the key and store it.
    void OnKeyEdited(QKeySequenceEdit* edit);
    void OnKeyConfirmed(const QString& id, const QString& key);
    void OnKeyAnswered(const QString& id, const QString& key);
    QKeySequenceEdit* EditOf(const QString& id) const;
    // The keys the desktop last answered a request for, id -> key, as stored.
    QMap<QString, QString> AnsweredKeys() const;
    // Binds a key for the box's action (asking the desktop again, or taking up a key it answered before);
    // true when it is bound (or asked for). Refusals go to the box's tip.
    bool BindKey(QKeySequenceEdit* edit, const QString& key, bool askAgain = true);
    QToolButton* AddNoteButton(BasePage& page, const QString& name, const QString& text, const QRect& twips,
                               QString (*details)(const QString&));

    AppContext& m_ctx;
    QGroupBox* m_frame = nullptr;
    QKeySequenceEdit* m_pickerKeyEdit = nullptr;
    QKeySequenceEdit* m_newAddressKeyEdit = nullptr;
    QLabel* m_note = nullptr;
    QMap<const QKeySequenceEdit*, QLabel*> m_confirmations;
    QToolButton* m_gnomeButton = nullptr;
    QToolButton* m_commandsButton = nullptr;
    GlobalShortcuts* m_keys = nullptr;
    bool m_keysInGnomeSettings = false;
};
