#pragma once
// The options page's frame "Startvorgaben": autostart at logon, the cascading address menu, the expiry
// reminders and the address picker instead of the menu. Each box is stored on click once the window is
// ready; the autostart box writes or removes the desktop's autostart entry instead.

#include "app/shellintegration.h"

#include <QObject>

class BasePage;
class FileSystem;
class QCheckBox;
class QGroupBox;
struct AppContext;

class StartOptionRows final : public QObject
{
    Q_OBJECT
public:
    // Builds the frame on the page.
    StartOptionRows(AppContext& context, BasePage& page);

    // Where the autostart entry lives; without this call the autostart box stays clear and does nothing.
    // Every change of the box, also the one the migration of an old logon script makes, writes the entry.
    void SetAutostart(FileSystem& files, const AutostartPlaces& places);
    // The menu, reminder and picker boxes from the store.
    void LoadSettings();
    // The autostart box from the desktop's autostart entry (after SetAutostart).
    void LoadAutostart();
    bool CascadingMenu() const;

    // Controls a test works as the user does.
    QCheckBox& AutostartCheck() { return *m_autostartCheck; }
    QCheckBox& CascadingMenuCheck() { return *m_cascadingMenuCheck; }
    QCheckBox& ReminderCheck() { return *m_reminderCheck; }
    QCheckBox& PickerCheck() { return *m_pickerCheck; }

signals:
    // The reminder option was changed by the user and has been stored.
    void ReminderOptionChanged();

private:
    // The picker option from its stored value; on Wayland the picker is the only way and the box is off.
    void LoadPickerOption();
    void OnCascadingMenuCheckChanged();
    void OnReminderCheckChanged();
    void OnPickerCheckChanged();

    AppContext& m_ctx;
    QGroupBox* m_frame = nullptr;
    QCheckBox* m_autostartCheck = nullptr;
    QCheckBox* m_cascadingMenuCheck = nullptr;
    QCheckBox* m_reminderCheck = nullptr;
    QCheckBox* m_pickerCheck = nullptr;
    FileSystem* m_autostartFiles = nullptr;
    AutostartPlaces m_autostartPlaces;
};
