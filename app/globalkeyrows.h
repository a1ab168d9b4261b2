#pragma once
// The options page's frame "Globale Tastenkürzel": a key box for each global key, each key bound as soon as
// it is typed and stored. Where the desktop offers no global keys the boxes are off and a note says so.

#include <QObject>

class BasePage;
class GlobalShortcuts;
class QGroupBox;
class QKeySequence;
class QKeySequenceEdit;
class QLabel;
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
    // The two global keys from their stored texts, each bound at once.
    void Load();
    // A key as it is bound and stored: the first key of the sequence in Qt's portable text. Empty for a key
    // without Ctrl, Alt or Super other than F1 to F35, which would take the key from every other program.
    static QString KeyText(const QKeySequence& sequence);

    // Controls a test works as the user does, and the note.
    QKeySequenceEdit& PickerKeyEdit() { return *m_pickerKeyEdit; }
    QKeySequenceEdit& NewAddressKeyEdit() { return *m_newAddressKeyEdit; }
    const QLabel& Note() const { return *m_note; }

private:
    QKeySequenceEdit* AddKeyRow(BasePage& page, const GlobalKeyAction& action, const QString& name, int top);
    const GlobalKeyAction& ActionOf(const QKeySequenceEdit* edit) const;
    // A key box was edited (or emptied): bind the key and store it.
    void OnKeyEdited(QKeySequenceEdit* edit);
    void OnKeyConfirmed(const QString& id, const QString& key);
    // Binds a key for the box's action; true when it is bound (or asked for). Refusals go to the box's tip.
    bool BindKey(QKeySequenceEdit* edit, const QString& key);

    AppContext& m_ctx;
    QGroupBox* m_frame = nullptr;
    QKeySequenceEdit* m_pickerKeyEdit = nullptr;
    QKeySequenceEdit* m_newAddressKeyEdit = nullptr;
    QLabel* m_note = nullptr;
    GlobalShortcuts* m_keys = nullptr;
};
