/*
 * Builds the options page's "Startvorgaben" frame and keeps its four check boxes in step with the
 * settings store and the autostart entry. The constructor only creates the boxes. LoadSettings
 * fills three of them from the store, and SetAutostart must come before LoadAutostart for the
 * fourth. Each handler writes only once the window is ready, so the setChecked calls made while
 * loading fire toggled without storing anything back.
 */
#include "app/startoptionrows.h"

#include "addresses/expiryreminders.h"
#include "app/appcontext.h"
#include "app/autostartoption.h"
#include "app/basepage.h"
#include "platform/displayserver.h"
#include "settings/settingsstore.h"
#include "tray/trayicon.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>

StartOptionRows::StartOptionRows(AppContext& context, BasePage& page) : QObject(&page), m_ctx(context)
{
    m_frame = page.AddFrame(&page, QStringLiteral("Frame4"), QStringLiteral("Startvorgaben"), {4140, 0, 5175, 1695});
    // The autostart box gets no handler here; ConnectAutostartOption wires it up in SetAutostart.
    m_autostartCheck = page.AddCheckBox(m_frame, QStringLiteral("AutoStartChk"),
                                        QStringLiteral("&Programm gleich beim Anmelden laden"), {180, 360, 3555, 255});
    m_cascadingMenuCheck =
        page.AddCheckBox(m_frame, QStringLiteral("PUMModeChk"),
                         QStringLiteral("&Adressen-Menü kaskadierend darstellen"), {180, 660, 3555, 315});
    m_reminderCheck =
        page.AddCheckBox(m_frame, QStringLiteral("ReminderChk"), ExpiryReminderOptionText(), {180, 960, 4635, 315});
    m_pickerCheck = page.AddCheckBox(m_frame, QStringLiteral("PickerChk"),
                                     QStringLiteral("Adressen-Auswahl statt Menü"), {180, 1260, 4635, 315});

    connect(m_cascadingMenuCheck, &QCheckBox::toggled, this, &StartOptionRows::OnCascadingMenuCheckChanged);
    connect(m_reminderCheck, &QCheckBox::toggled, this, &StartOptionRows::OnReminderCheckChanged);
    connect(m_pickerCheck, &QCheckBox::toggled, this, &StartOptionRows::OnPickerCheckChanged);
}

void StartOptionRows::SetAutostart(FileSystem& files, const AutostartPlaces& places)
{
    // Kept so LoadAutostart can read the entry later; until this call the pointer is null and
    // LoadAutostart does nothing.
    m_autostartFiles = &files;
    m_autostartPlaces = places;
    ConnectAutostartOption(m_ctx.dialogs, files, m_autostartPlaces, m_autostartCheck);
}

void StartOptionRows::LoadSettings()
{
    m_cascadingMenuCheck->setChecked(m_ctx.settings.Flag(SettingKey::CascadingMenu));
    m_reminderCheck->setChecked(ExpiryRemindersEnabled(m_ctx.settings));
    LoadPickerOption();
}

void StartOptionRows::LoadAutostart()
{
    if (m_autostartFiles)
        InitAutostartOption(m_ctx.dialogs, *m_autostartFiles, m_autostartPlaces, m_autostartCheck);
}

bool StartOptionRows::CascadingMenu() const
{
    // Reads the box rather than the store, so it also reflects a change made before the window was
    // ready and therefore never stored.
    return m_cascadingMenuCheck->isChecked();
}

void StartOptionRows::OnReminderCheckChanged()
{
    // Loading the box with setChecked also fires toggled; this guard keeps that from storing the
    // value and signalling a change the user did not make.
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.settings.SaveFlag(SettingKey::ExpiryReminder, m_reminderCheck->isChecked());
    emit ReminderOptionChanged();
}

void StartOptionRows::LoadPickerOption()
{
    const QString platform = QGuiApplication::platformName();
    const bool wayland = IsWaylandPlatform(platform);
    // The box shows the choice AddressChoiceFor makes from the platform and the stored flag, not
    // the flag itself.
    m_pickerCheck->setChecked(AddressChoiceFor(platform, m_ctx.settings.Flag(SettingKey::AddressPicker)) ==
                              AddressChoice::Picker);
    // Disabled on Wayland, which OnPickerCheckChanged checks to skip storing the shown value.
    m_pickerCheck->setEnabled(!wayland);
    m_pickerCheck->setToolTip(wayland ? QStringLiteral("Unter Wayland öffnet ein Klick links auf das Symbol immer die "
                                                       "Adressen-Auswahl.")
                                      : QStringLiteral("Ein Klick links auf das Symbol und Strg+M öffnen das Fenster "
                                                       "„Adresse wählen“ statt des Adressen-Menüs."));
}

void StartOptionRows::OnPickerCheckChanged()
{
    // On Wayland the box only shows how it is; the stored choice is for X11.
    if (m_ctx.state.WindowReady && m_pickerCheck->isEnabled())
        m_ctx.settings.SaveFlag(SettingKey::AddressPicker, m_pickerCheck->isChecked());
}

void StartOptionRows::OnCascadingMenuCheckChanged()
{
    if (m_ctx.state.WindowReady)
        m_ctx.settings.SaveFlag(SettingKey::CascadingMenu, m_cascadingMenuCheck->isChecked());
}
