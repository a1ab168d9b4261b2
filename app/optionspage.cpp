#include "app/optionspage.h"
#include "platform/gui/firstframe.h"

#include "addresses/expiryreminders.h"
#include "addresses/newaddress.h"
#include "app/appcontext.h"
#include "app/autostartoption.h"
#include "app/globalkeys.h"
#include "platform/dialogs.h"
#include "platform/globalshortcuts.h"
#include "platform/textutil.h"
#include "service/serviceconstants.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"
#include "tray/trayicon.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

// A stored check-box value: its number, anything but 0 ticks the box (text without a number gives 0).
bool StoredFlag(const QString& text)
{
    return RoundToInt(LeadingNumber(text)) != 0;
}

QString NumberText(double value)
{
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

OptionsPage::OptionsPage(AppContext& context, const TwipsScale& scale, QWidget* parent)
    : BasePage(context, scale, parent)
{
    m_proxyFrame = AddPlainFrame(this, QStringLiteral("ProxyFrame"),
                                 QStringLiteral("Internet-Verbindung über HTTP-Proxy"), {0, 0, 3975, 3375});
    m_proxyCheck = AddCheckBox(m_proxyFrame, QStringLiteral("ProxyChk"),
                               QStringLiteral("Internet-Verbindung über HTTP-&Proxy"), {120, 0, 3615, 255});
    m_proxyNameCaption =
        AddCaptionField(m_proxyFrame, QStringLiteral("Text2"), QStringLiteral("Name oder IP"), {360, 480, 1215, 315});
    m_proxyNameBox =
        AddTextBox(m_proxyFrame, QStringLiteral("ProxyNameTB"), {1560, 480, 2115, 315}, m_proxyNameCaption);
    m_proxyPortCaption =
        AddCaptionField(m_proxyFrame, QStringLiteral("Text4"), QStringLiteral("HTTP-Port"), {360, 900, 1215, 315});
    m_proxyPortBox =
        AddTextBox(m_proxyFrame, QStringLiteral("ProxyPortTB"), {1560, 900, 1095, 315}, m_proxyPortCaption);

    m_loginFrame = AddPlainFrame(m_proxyFrame, QStringLiteral("LoginFrame"), QStringLiteral("Mit Anmeldung"),
                                 {360, 1980, 3615, 1335});
    m_loginCheck =
        AddCheckBox(m_loginFrame, QStringLiteral("LoginChk"), QStringLiteral("Mit Anmeldung"), {120, 0, 1815, 255});
    m_loginNameCaption =
        AddCaptionField(m_loginFrame, QStringLiteral("Text7"), QStringLiteral("Name"), {360, 480, 855, 315});
    m_loginNameBox =
        AddTextBox(m_loginFrame, QStringLiteral("LoginNameTB"), {1200, 480, 1935, 315}, m_loginNameCaption);
    m_loginPasswordCaption =
        AddCaptionField(m_loginFrame, QStringLiteral("Text5"), QStringLiteral("Passwort"), {360, 900, 855, 315});
    m_loginPasswordBox =
        AddTextBox(m_loginFrame, QStringLiteral("LoginPasswortTB"), {1200, 900, 1935, 315}, m_loginPasswordCaption);
    m_loginPasswordBox->setEchoMode(QLineEdit::Password);
    m_loginPasswordBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    m_startOptionsFrame =
        AddFrame(this, QStringLiteral("Frame4"), QStringLiteral("Startvorgaben"), {4140, 0, 5175, 1695});
    m_autostartCheck = AddCheckBox(m_startOptionsFrame, QStringLiteral("AutoStartChk"),
                                   QStringLiteral("&Programm gleich beim Anmelden laden"), {180, 360, 3555, 255});
    m_cascadingMenuCheck = AddCheckBox(m_startOptionsFrame, QStringLiteral("PUMModeChk"),
                                       QStringLiteral("&Adressen-Menü kaskadierend darstellen"), {180, 660, 3555, 315});
    m_reminderCheck = AddCheckBox(m_startOptionsFrame, QStringLiteral("ReminderChk"), ExpiryReminderOptionText(),
                                  {180, 960, 4635, 315});
    m_pickerCheck = AddCheckBox(m_startOptionsFrame, QStringLiteral("PickerChk"),
                                QStringLiteral("Adressen-Auswahl statt Menü"), {180, 1260, 4635, 315});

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
    m_globalKeysFrame = AddFrame(this, QStringLiteral("GlobalKeysFrame"), QStringLiteral("Globale Tastenkürzel"),
                                 {4140, 3180, 5175, 1035});
    const auto keyRow = [this](const GlobalKeyAction& action, const QString& name, int top) {
        QLabel* caption = AddCaptionField(m_globalKeysFrame, name + QStringLiteral("Caption"), action.description,
                                          {180, top, 2940, 315});
        auto* edit = new QKeySequenceEdit(m_globalKeysFrame);
        edit->setObjectName(name);
        edit->setProperty("globalKeyId", action.id);
        WhenWidgetFirstShown(*edit, [edit] { edit->setClearButtonEnabled(true); });
        Place(edit, 3180, top, 1860, 315);
        caption->setBuddy(edit);
        edit->setAccessibleName(action.description);
        connect(edit, &QKeySequenceEdit::editingFinished, this, [this, edit] { OnGlobalKeyEdited(edit); });
        // The clear button empties the box without finishing an edit.
        connect(edit, &QKeySequenceEdit::keySequenceChanged, this, [this, edit](const QKeySequence& sequence) {
            if (sequence.isEmpty())
                OnGlobalKeyEdited(edit);
        });
        return edit;
    };
    m_pickerKeyEdit = keyRow(GlobalKeyActions()[0], QStringLiteral("PickerKeyEdit"), 300);
    m_newAddressKeyEdit = keyRow(GlobalKeyActions()[1], QStringLiteral("NewAddressKeyEdit"), 660);
    m_globalKeysNote = AddLabel(m_globalKeysFrame, QStringLiteral("GlobalKeysNote"), QString(), {180, 300, 4815, 675},
                                LabelWrap::Always);
    m_globalKeysNote->hide();

    for (QLineEdit* box :
         {m_proxyNameBox, m_proxyPortBox, m_loginNameBox, m_loginPasswordBox, m_defaultPrefixBox, m_defaultSuffixBox})
        box->installEventFilter(this);

    connect(m_proxyCheck, &QCheckBox::toggled, this, &OptionsPage::OnProxyCheckChanged);
    connect(m_loginCheck, &QCheckBox::toggled, this, &OptionsPage::OnLoginCheckChanged);
    connect(m_cascadingMenuCheck, &QCheckBox::toggled, this, &OptionsPage::OnCascadingMenuCheckChanged);
    connect(m_reminderCheck, &QCheckBox::toggled, this, &OptionsPage::OnReminderCheckChanged);
    connect(m_pickerCheck, &QCheckBox::toggled, this, &OptionsPage::OnPickerCheckChanged);
    connect(m_keyringCheck, &QCheckBox::toggled, this, &OptionsPage::OnKeyringCheckChanged);
    connect(&m_ctx.passwords, &PasswordStore::PlaceChanged, this, &OptionsPage::ShowPasswordPlace);
    connect(&m_ctx.passwords, &PasswordStore::Loaded, this, &OptionsPage::ShowStoredPassword);
    connect(m_defaultPrefixBox, &QLineEdit::textChanged, this, &OptionsPage::UpdateSampleAddress);
    connect(m_defaultSuffixBox, &QLineEdit::textChanged, this, &OptionsPage::UpdateSampleAddress);
}

void OptionsPage::SetAutostart(FileSystem& files, const AutostartPlaces& places)
{
    m_autostartFiles = &files;
    m_autostartPlaces = places;
    ConnectAutostartOption(m_ctx.dialogs, files, m_autostartPlaces, m_autostartCheck);
}

void OptionsPage::LoadSettings()
{
    SettingsStore& settings = m_ctx.settings;
    m_cascadingMenuCheck->setChecked(StoredFlag(settings.GetSettingValue(SettingKey::CascadingMenu)));
    m_reminderCheck->setChecked(ExpiryRemindersEnabled(settings));
    LoadPickerOption();
    LoadGlobalKeys();
    if (m_autostartFiles)
        InitAutostartOption(m_ctx.dialogs, *m_autostartFiles, m_autostartPlaces, m_autostartCheck);
    m_defaultPrefixBox->setText(settings.GetSettingValue(SettingKey::DefaultPrefix));
    m_defaultSuffixBox->setText(settings.GetSettingValue(SettingKey::DefaultSuffix));
    // Changing either box draws a new sample; with both empty nothing changed, so draw one here.
    if (m_sampleAddressBox->text().isEmpty())
        UpdateSampleAddress();
    m_proxyCheck->setChecked(StoredFlag(settings.GetSettingValue(SettingKey::UseProxy)));
    m_proxyNameBox->setText(settings.GetSettingValue(SettingKey::ProxyName));
    // The port's leading number as it is; the range is checked when the box is left.
    m_proxyPortBox->setText(NumberText(LeadingNumber(settings.GetSettingValue(SettingKey::ProxyPort))));
    m_loginCheck->setChecked(StoredFlag(settings.GetSettingValue(SettingKey::UseProxyLogin)));
    m_loginNameBox->setText(settings.GetSettingValue(SettingKey::ProxyLoginName));
    UpdateProxyControls();
    // The passwords come from the desktop's keyring, which may answer after the window is shown; their boxes
    // are filled when they are there (at once when they are kept in the settings file).
    m_keyringCheck->setChecked(m_ctx.passwords.KeyringWanted());
    m_ctx.passwords.Load();
    ShowPasswordPlace();
}

void OptionsPage::ShowStoredPassword()
{
    const PasswordStore& passwords = m_ctx.passwords;
    // The box stores when it is left, not when its text is set.
    if (!passwords.IsEdited(PasswordStore::Kind::ProxyLogin) && !m_loginPasswordBox->isModified())
        m_loginPasswordBox->setText(passwords.Password(PasswordStore::Kind::ProxyLogin));
}

ConnectionOptions OptionsPage::Connection() const
{
    ConnectionOptions options;
    options.useProxy = m_proxyCheck->checkState() != Qt::Unchecked;
    options.proxyName = m_proxyNameBox->text();
    options.proxyPort = m_proxyPortBox->text();
    options.useLogin = m_loginCheck->checkState() != Qt::Unchecked;
    options.loginName = m_loginNameBox->text();
    options.loginPassword = m_loginPasswordBox->text();
    return options;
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

void OptionsPage::SetProxyName(const QString& text)
{
    m_proxyNameBox->setText(text);
}

QString OptionsPage::SampleAddress() const
{
    return m_sampleAddressBox->text();
}

bool OptionsPage::CascadingMenu() const
{
    return m_cascadingMenuCheck->isChecked();
}

QString OptionsPage::PasswordPlaceNote() const
{
    return m_passwordPlaceNotice->text();
}

void OptionsPage::UpdateSampleAddress()
{
    const std::string_view domain = ServiceConstants::MailDomains.front();
    m_sampleAddressBox->setText(SuggestLocalPart(m_defaultPrefixBox->text(), m_defaultSuffixBox->text(), m_ctx.random,
                                                 QString::fromLatin1(domain.data(), qsizetype(domain.size()))));
}

QList<QWidget*> OptionsPage::ProxyFields() const
{
    return {m_proxyNameBox, m_proxyPortBox, m_proxyNameCaption, m_proxyPortCaption, m_loginFrame};
}

QList<QWidget*> OptionsPage::LoginFields() const
{
    return {m_loginNameBox, m_loginPasswordBox, m_loginNameCaption, m_loginPasswordCaption};
}

void OptionsPage::UpdateProxyControls()
{
    const bool proxy = m_proxyCheck->checkState() != Qt::Unchecked;
    for (QWidget* w : ProxyFields())
        w->setVisible(proxy);
    // Switching the login option off runs its own handler, which stores it once the window is ready.
    if (!proxy)
        m_loginCheck->setChecked(false);
    const bool login = m_loginCheck->checkState() != Qt::Unchecked;
    for (QWidget* w : LoginFields())
        w->setVisible(login);
}

QString OptionsPage::NormalizedPort(const QString& text)
{
    return QString::number(InRangeOr(RoundToInt(LeadingNumber(text)), 1, 32767, 8080));
}

bool OptionsPage::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return BasePage::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && box == m_proxyPortBox) {
        if (RefusePortKey(*static_cast<QKeyEvent*>(event))) {
            m_ctx.dialogs.Beep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A context menu takes the focus only for a moment; the box has not been left.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            OnBoxLeft(box);
    }
    return BasePage::eventFilter(watched, event);
}

bool OptionsPage::RefusePortKey(const QKeyEvent& key)
{
    // Pasting, cutting and copying with the keyboard are refused like any other control character.
    if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Copy))
        return true;
    int code = -1;
    switch (key.key()) {
    case Qt::Key_Tab: // moves the focus, never reaches the box as a character
    case Qt::Key_Backtab:
    case Qt::Key_Delete: // an editing key, not a character
        return false;
    case Qt::Key_Backspace:
        code = 8;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = 13;
        break;
    case Qt::Key_Escape:
        code = 27;
        break;
    default:
        if ((key.modifiers() & Qt::ControlModifier) && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
            code = key.key() - Qt::Key_A + 1;
        else if (!key.text().isEmpty())
            code = key.text().at(0).unicode();
    }
    if (code < 0)
        return false; // not a character key: cursor keys, Delete, Home, ...
    return !(code == 8 || (code >= '0' && code <= '9'));
}

void OptionsPage::StorePendingEdit()
{
    for (QLineEdit* box :
         {m_proxyNameBox, m_proxyPortBox, m_loginNameBox, m_loginPasswordBox, m_defaultPrefixBox, m_defaultSuffixBox}) {
        if (box->hasFocus())
            OnBoxLeft(box);
    }
}

void OptionsPage::OnBoxLeft(QLineEdit* box)
{
    if (!m_ctx.state.WindowReady)
        return;
    SettingsStore& settings = m_ctx.settings;
    if (box == m_defaultPrefixBox) {
        settings.SaveSettingValue(SettingKey::DefaultPrefix, TrimBlanks(box->text()));
    } else if (box == m_defaultSuffixBox) {
        settings.SaveSettingValue(SettingKey::DefaultSuffix, TrimBlanks(box->text()));
    } else if (box == m_proxyNameBox) {
        settings.SaveSettingValue(SettingKey::ProxyName, TrimBlanks(box->text()));
    } else if (box == m_proxyPortBox) {
        box->setText(NormalizedPort(box->text()));
        settings.SaveSettingValue(SettingKey::ProxyPort, box->text());
    } else if (box == m_loginNameBox) {
        settings.SaveSettingValue(SettingKey::ProxyLoginName, TrimBlanks(box->text()));
    } else if (box == m_loginPasswordBox) {
        // Blanks may belong to the password: stored as typed.
        m_ctx.passwords.Save(PasswordStore::Kind::ProxyLogin, box->text());
    }
}

void OptionsPage::OnProxyCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.settings.SaveSettingValue(SettingKey::UseProxy, qint64(m_proxyCheck->isChecked() ? 1 : 0));
    UpdateProxyControls();
    emit ProxyOptionChanged();
}

void OptionsPage::OnLoginCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.settings.SaveSettingValue(SettingKey::UseProxyLogin, qint64(m_loginCheck->isChecked() ? 1 : 0));
    UpdateProxyControls();
}

void OptionsPage::OnReminderCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.settings.SaveSettingValue(SettingKey::ExpiryReminder, qint64(m_reminderCheck->isChecked() ? 1 : 0));
    emit ReminderOptionChanged();
}

void OptionsPage::LoadPickerOption()
{
    const QString platform = QGuiApplication::platformName();
    const QString stored = m_ctx.settings.GetSettingValue(SettingKey::AddressPicker);
    const bool wayland = IsWaylandPlatform(platform);
    m_pickerCheck->setChecked(AddressChoiceFor(platform, stored) == AddressChoice::Picker);
    m_pickerCheck->setEnabled(!wayland);
    m_pickerCheck->setToolTip(wayland ? QStringLiteral("Unter Wayland öffnet ein Klick links auf das Symbol immer die "
                                                       "Adressen-Auswahl.")
                                      : QStringLiteral("Ein Klick links auf das Symbol und Strg+M öffnen das Fenster "
                                                       "„Adresse wählen“ statt des Adressen-Menüs."));
}

void OptionsPage::OnPickerCheckChanged()
{
    // On Wayland the box only shows how it is; the stored choice is for X11.
    if (m_ctx.state.WindowReady && m_pickerCheck->isEnabled())
        m_ctx.settings.SaveSettingValue(SettingKey::AddressPicker, qint64(m_pickerCheck->isChecked() ? 1 : 0));
}

void OptionsPage::OnCascadingMenuCheckChanged()
{
    if (m_ctx.state.WindowReady)
        m_ctx.settings.SaveSettingValue(SettingKey::CascadingMenu, qint64(m_cascadingMenuCheck->isChecked() ? 1 : 0));
}

void OptionsPage::OnKeyringCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.passwords.SetKeyringWanted(m_keyringCheck->isChecked());
    ShowPasswordPlace();
}

void OptionsPage::ShowPasswordPlace()
{
    m_passwordPlaceNotice->setText(PasswordPlaceText(m_ctx.passwords.CurrentPlace(), m_ctx.passwords.KeyringWanted()));
}

QString OptionsPage::PasswordPlaceText(PasswordStore::Place place, bool keyringWanted)
{
    switch (place) {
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

QString OptionsPage::GlobalKeyText(const QKeySequence& sequence)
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

void OptionsPage::SetGlobalShortcuts(GlobalShortcuts* keys)
{
    m_globalKeys = keys;
    if (keys)
        connect(keys, &GlobalShortcuts::KeyConfirmed, this, &OptionsPage::OnGlobalKeyConfirmed);
}

void OptionsPage::LoadGlobalKeys()
{
    const bool offered = m_globalKeys && m_globalKeys->Available();
    for (QWidget* w : m_globalKeysFrame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != m_globalKeysNote)
            w->setVisible(offered);
    }
    m_globalKeysNote->setVisible(!offered);
    m_globalKeysNote->setText(offered
                                  ? QString()
                                  : QStringLiteral("Diese Arbeitsumgebung bietet Programmen keine globalen "
                                                   "Tastenkürzel an (weder über das Desktop-Portal noch unter X11)."));
    if (!offered)
        return;
    for (QKeySequenceEdit* edit : {m_pickerKeyEdit, m_newAddressKeyEdit}) {
        const GlobalKeyAction& action = edit == m_pickerKeyEdit ? GlobalKeyActions()[0] : GlobalKeyActions()[1];
        const QString stored = m_ctx.settings.GetSettingValue(action.setting);
        const QSignalBlocker quiet(edit);
        edit->setKeySequence(QKeySequence::fromString(stored, QKeySequence::PortableText));
        if (!stored.isEmpty() && !BindGlobalKey(edit, stored))
            edit->clear();
    }
}

bool OptionsPage::BindGlobalKey(QKeySequenceEdit* edit, const QString& key)
{
    const GlobalKeyAction& action = edit == m_pickerKeyEdit ? GlobalKeyActions()[0] : GlobalKeyActions()[1];
    if (m_globalKeys->Bind(action.id, action.description, key)) {
        edit->setToolTip(QString());
        return true;
    }
    edit->setToolTip(
        QStringLiteral("Die Tastenkombination „%1“ ist von einem anderen Programm belegt.")
            .arg(QKeySequence::fromString(key, QKeySequence::PortableText).toString(QKeySequence::NativeText)));
    return false;
}

void OptionsPage::OnGlobalKeyEdited(QKeySequenceEdit* edit)
{
    if (!m_ctx.state.WindowReady || !m_globalKeys || !m_globalKeys->Available())
        return;
    const GlobalKeyAction& action = edit == m_pickerKeyEdit ? GlobalKeyActions()[0] : GlobalKeyActions()[1];
    const QKeySequence typed = edit->keySequence();
    QString key = GlobalKeyText(typed);
    const QSignalBlocker quiet(edit);
    if (!typed.isEmpty() && key.isEmpty()) {
        edit->clear();
        m_globalKeys->Bind(action.id, action.description, QString());
        m_ctx.dialogs.MessageBox(QStringLiteral("Ein globales Tastenkürzel braucht Strg, Alt oder die Super-Taste "
                                                "(oder eine Funktionstaste F1 bis F35), sonst fehlt die Taste "
                                                "allen anderen Programmen."),
                                 MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    } else if (!key.isEmpty() && !BindGlobalKey(edit, key)) {
        edit->clear();
        m_ctx.dialogs.MessageBox(edit->toolTip(), MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
        key.clear();
    } else {
        // Only the first key of a sequence counts.
        edit->setKeySequence(QKeySequence::fromString(key, QKeySequence::PortableText));
        if (key.isEmpty())
            m_globalKeys->Bind(action.id, action.description, QString());
    }
    m_ctx.settings.SaveSettingValue(action.setting, key);
}

void OptionsPage::OnGlobalKeyConfirmed(const QString& id, const QString& key)
{
    for (QKeySequenceEdit* edit : {m_pickerKeyEdit, m_newAddressKeyEdit}) {
        if (edit->property("globalKeyId").toString() != id)
            continue;
        const GlobalKeyAction& action = edit == m_pickerKeyEdit ? GlobalKeyActions()[0] : GlobalKeyActions()[1];
        const QSignalBlocker quiet(edit);
        edit->setKeySequence(QKeySequence::fromString(key, QKeySequence::PortableText));
        m_ctx.settings.SaveSettingValue(action.setting, key);
    }
}
