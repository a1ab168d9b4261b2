/*
 * Builds the options page from three row groups (proxy, start options and global keys) and its own
 * controls for the new-address defaults and for where the passwords are kept. LoadSettings fills
 * everything from the settings store and the password store. Edits are written back only while
 * WindowReady is set; prefix and suffix are written when their box loses focus or through
 * StorePendingEdit, not on every keystroke. The sample address is redrawn on each prefix or suffix
 * change, and the password notice follows the password store's PlaceChanged signal as well as the
 * page's own checkbox.
 */
#include "app/optionspage.h"

#include "addresses/newaddress.h"
#include "app/appcontext.h"
#include "app/globalkeyrows.h"
#include "app/proxyrows.h"
#include "app/startoptionrows.h"
#include "platform/textutil.h"
#include "service/serviceconstants.h"
#include "settings/settingsstore.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

OptionsPage::OptionsPage(AppContext& context, const TwipsScale& scale, QWidget* parent)
    : BasePage(context, scale, parent)
{
    // The parts in the order of the page's controls (which is also the order the Tab key follows).
    m_proxy = new ProxyRows(m_ctx, *this);
    m_startOptions = new StartOptionRows(m_ctx, *this);

    // Rows closer together than the window design's, to leave room for the global keys below.
    m_newAddressDefaultsFrame = AddFrame(this, QStringLiteral("Frame5"), QStringLiteral("Vorgaben für neue Adressen"),
                                         {4140, 1740, 5175, 1380});
    QLabel* label6 =
        AddLabel(m_newAddressDefaultsFrame, QStringLiteral("Label6"), QStringLiteral("Prefix"), {360, 360, 390, 195});
    m_defaultPrefixBox =
        AddTextBox(m_newAddressDefaultsFrame, QStringLiteral("NeuAdrPrefixTB"), {900, 300, 1935, 315}, label6);
    QLabel* label2 =
        AddLabel(m_newAddressDefaultsFrame, QStringLiteral("Label2"), QStringLiteral("Suffix"), {360, 720, 390, 195});
    m_defaultSuffixBox =
        AddTextBox(m_newAddressDefaultsFrame, QStringLiteral("NeuAdrSuffixTB"), {900, 660, 1935, 315}, label2);
    QLabel* label7 = AddLabel(m_newAddressDefaultsFrame, QStringLiteral("Label7"), QStringLiteral("Beispiel"),
                              {210, 1080, 540, 195});
    m_sampleAddressBox =
        AddTextBox(m_newAddressDefaultsFrame, QStringLiteral("NeuAdrSampleTB"), {900, 1020, 2835, 315}, label7);
    m_sampleAddressBox->setReadOnly(true);

    // Under the proxy fields, in the room the login fields leave: where both passwords are kept.
    m_keyringCheck = AddCheckBox(this, QStringLiteral("KeyringChk"),
                                 QStringLiteral("Passwörter im Schlüsselbund speichern"), {120, 3480, 3855, 255});
    m_passwordPlaceNotice =
        AddLabel(this, QStringLiteral("PasswordPlaceNotice"), QString(), {360, 3780, 3615, 435}, LabelWrap::Always);
    m_globalKeys = new GlobalKeyRows(m_ctx, *this);

    // The page filters both boxes' events, so leaving a box stores its text (see eventFilter).
    for (QLineEdit* box : {m_defaultPrefixBox, m_defaultSuffixBox})
        box->installEventFilter(this);

    connect(m_proxy, &ProxyRows::ProxyOptionChanged, this, &OptionsPage::ProxyOptionChanged);
    connect(m_startOptions, &StartOptionRows::ReminderOptionChanged, this, &OptionsPage::ReminderOptionChanged);
    connect(m_keyringCheck, &QCheckBox::toggled, this, &OptionsPage::OnKeyringCheckChanged);
    connect(&m_ctx.passwords, &PasswordStore::PlaceChanged, this, &OptionsPage::ShowPasswordPlace);
    connect(m_defaultPrefixBox, &QLineEdit::textChanged, this, &OptionsPage::UpdateSampleAddress);
    connect(m_defaultSuffixBox, &QLineEdit::textChanged, this, &OptionsPage::UpdateSampleAddress);
}

void OptionsPage::SetAutostart(FileSystem& files, const AutostartPlaces& places)
{
    m_startOptions->SetAutostart(files, places);
}

void OptionsPage::LoadSettings()
{
    SettingsStore& settings = m_ctx.settings;
    m_startOptions->LoadSettings();
    LoadGlobalKeys();
    m_startOptions->LoadAutostart();
    // setText redraws the sample through textChanged, but only when the text differs from what the
    // box holds.
    m_defaultPrefixBox->setText(settings.Text(SettingKey::DefaultPrefix));
    m_defaultSuffixBox->setText(settings.Text(SettingKey::DefaultSuffix));
    // Changing either box draws a new sample; with both empty nothing changed, so draw one here.
    if (m_sampleAddressBox->text().isEmpty())
        UpdateSampleAddress();
    m_proxy->LoadSettings();
    // What the settings file knows of the passwords; the desktop's keyring is asked only by the first request
    // that needs one, and the boxes are filled when it has answered.
    m_keyringCheck->setChecked(m_ctx.passwords.KeyringWanted());
    m_ctx.passwords.Load();
    // Shows the place known right after Load; later changes arrive through PlaceChanged.
    ShowPasswordPlace();
}

void OptionsPage::SetGlobalShortcuts(GlobalShortcuts* keys)
{
    m_globalKeys->SetGlobalShortcuts(keys);
}

void OptionsPage::LoadGlobalKeys()
{
    m_globalKeys->Load();
}

ConnectionOptions OptionsPage::Connection() const
{
    return m_proxy->Connection();
}

QString OptionsPage::DefaultPrefix() const
{
    return m_defaultPrefixBox->text();
}

QString OptionsPage::DefaultSuffix() const
{
    return m_defaultSuffixBox->text();
}

void OptionsPage::SetDefaultPrefix(const QString& text)
{
    m_defaultPrefixBox->setText(text);
}

void OptionsPage::SetDefaultSuffix(const QString& text)
{
    m_defaultSuffixBox->setText(text);
}

QString OptionsPage::SampleAddress() const
{
    return m_sampleAddressBox->text();
}

QString OptionsPage::PasswordPlaceNote() const
{
    return m_passwordPlaceNotice->text();
}

void OptionsPage::UpdateSampleAddress()
{
    // The sample always uses the first of the service's domains, whatever the new-address page has
    // selected.
    const std::string_view domain = ServiceConstants::MailDomains.front();
    m_sampleAddressBox->setText(SuggestLocalPart(m_defaultPrefixBox->text(), m_defaultSuffixBox->text(), m_ctx.random,
                                                 QString::fromLatin1(domain.data(), qsizetype(domain.size()))));
}

bool OptionsPage::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // A context menu takes the focus only for a moment; the box has not been left.
    if (box && event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        OnBoxLeft(box);
    // The event is passed on to the base class and not consumed, so the box still handles its own
    // focus-out.
    return BasePage::eventFilter(watched, event);
}

void OptionsPage::StorePendingEdit()
{
    // The proxy rows store their own pending edit.
    m_proxy->StorePendingEdit();
    for (QLineEdit* box : {m_defaultPrefixBox, m_defaultSuffixBox}) {
        // A box that still has the focus has not been left, so its text would not be stored
        // without this call.
        if (box->hasFocus())
            OnBoxLeft(box);
    }
}

void OptionsPage::OnBoxLeft(QLineEdit* box)
{
    // Nothing is saved while WindowReady is false, as during loading.
    if (!m_ctx.state.WindowReady)
        return;
    if (box == m_defaultPrefixBox)
        m_ctx.settings.SaveText(SettingKey::DefaultPrefix, TrimBlanks(box->text()));
    else if (box == m_defaultSuffixBox)
        m_ctx.settings.SaveText(SettingKey::DefaultSuffix, TrimBlanks(box->text()));
}

void OptionsPage::OnKeyringCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    // The choice goes to the password store first, so that the notice reads the store's current
    // place.
    m_ctx.passwords.SetKeyringWanted(m_keyringCheck->isChecked());
    ShowPasswordPlace();
}

void OptionsPage::ShowPasswordPlace()
{
    m_passwordPlaceNotice->setText(PasswordPlaceText(m_ctx.passwords.CurrentPlace(), m_ctx.passwords.KeyringWanted()));
}

QString OptionsPage::PasswordPlaceText(PasswordStore::Place place, bool keyringWanted)
{
    // Each place that is not SettingsFile has its own text. SettingsFile breaks out to the lines
    // below, where the text depends on whether the keyring was wanted (wanted but unreachable) or
    // not wanted at all.
    switch (place) {
    case PasswordStore::Place::NotAsked:
        return QStringLiteral("Die Passwörter liegen im Schlüsselbund; gefragt wird er erst bei einer Anfrage.");
    case PasswordStore::Place::Unknown:
        return QStringLiteral("Die Passwörter werden aus dem Schlüsselbund gelesen …");
    case PasswordStore::Place::Keyring:
        return QStringLiteral("Die Passwörter liegen im Schlüsselbund Ihrer Arbeitsumgebung, nicht in der "
                              "Einstellungsdatei.");
    case PasswordStore::Place::SettingsFile:
        break;
    }
    if (keyringWanted)
        return QStringLiteral("Kein Schlüsselbund erreichbar: Die Passwörter liegen nur verschleiert in der "
                              "Einstellungsdatei.");
    return QStringLiteral("Die Passwörter liegen nur verschleiert in der Einstellungsdatei.");
}
