#include "app/optionspage.h"
#include "platform/gui/firstframe.h"

#include "addresses/expiryreminders.h"
#include "addresses/newaddress.h"
#include "app/appcontext.h"
#include "app/autostartoption.h"
#include "app/globalkeys.h"
#include "platform/dialogs.h"
#include "platform/globalshortcuts.h"
#include "service/serviceconstants.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"
#include "settings/textutil.h"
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
bool storedFlag(const QString& text)
{
    return RoundToInt(LeadingNumber(text)) != 0;
}

QString numberText(double value)
{
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

OptionsPage::OptionsPage(AppContext& context, const TwipsScale& scale, QWidget* parent)
    : BasePage(context, scale, parent)
{
    proxyFrame = AddPlainFrame(this, QStringLiteral("ProxyFrame"),
                               QStringLiteral("Internet-Verbindung über HTTP-Proxy"), {0, 0, 3975, 3375});
    proxyCheck = AddCheckBox(proxyFrame, QStringLiteral("ProxyChk"),
                             QStringLiteral("Internet-Verbindung über HTTP-&Proxy"), {120, 0, 3615, 255});
    proxyNameCaption =
        AddCaptionField(proxyFrame, QStringLiteral("Text2"), QStringLiteral("Name oder IP"), {360, 480, 1215, 315});
    proxyNameBox = AddTextBox(proxyFrame, QStringLiteral("ProxyNameTB"), {1560, 480, 2115, 315}, proxyNameCaption);
    proxyPortCaption =
        AddCaptionField(proxyFrame, QStringLiteral("Text4"), QStringLiteral("HTTP-Port"), {360, 900, 1215, 315});
    proxyPortBox = AddTextBox(proxyFrame, QStringLiteral("ProxyPortTB"), {1560, 900, 1095, 315}, proxyPortCaption);

    loginFrame = AddPlainFrame(proxyFrame, QStringLiteral("LoginFrame"), QStringLiteral("Mit Anmeldung"),
                               {360, 1980, 3615, 1335});
    loginCheck =
        AddCheckBox(loginFrame, QStringLiteral("LoginChk"), QStringLiteral("Mit Anmeldung"), {120, 0, 1815, 255});
    loginNameCaption =
        AddCaptionField(loginFrame, QStringLiteral("Text7"), QStringLiteral("Name"), {360, 480, 855, 315});
    loginNameBox = AddTextBox(loginFrame, QStringLiteral("LoginNameTB"), {1200, 480, 1935, 315}, loginNameCaption);
    loginPasswordCaption =
        AddCaptionField(loginFrame, QStringLiteral("Text5"), QStringLiteral("Passwort"), {360, 900, 855, 315});
    loginPasswordBox =
        AddTextBox(loginFrame, QStringLiteral("LoginPasswortTB"), {1200, 900, 1935, 315}, loginPasswordCaption);
    loginPasswordBox->setEchoMode(QLineEdit::Password);
    loginPasswordBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    startOptionsFrame =
        AddFrame(this, QStringLiteral("Frame4"), QStringLiteral("Startvorgaben"), {4140, 0, 5175, 1695});
    autostartCheck = AddCheckBox(startOptionsFrame, QStringLiteral("AutoStartChk"),
                                 QStringLiteral("&Programm gleich beim Anmelden laden"), {180, 360, 3555, 255});
    cascadingMenuCheck = AddCheckBox(startOptionsFrame, QStringLiteral("PUMModeChk"),
                                     QStringLiteral("&Adressen-Menü kaskadierend darstellen"), {180, 660, 3555, 315});
    reminderCheck = AddCheckBox(startOptionsFrame, QStringLiteral("ReminderChk"), ExpiryReminderOptionText(),
                                {180, 960, 4635, 315});
    pickerCheck = AddCheckBox(startOptionsFrame, QStringLiteral("PickerChk"),
                              QStringLiteral("Adressen-Auswahl statt Menü"), {180, 1260, 4635, 315});

    // Rows closer together than the window design's, to leave room for the global keys below.
    newAddressDefaultsFrame = AddFrame(this, QStringLiteral("Frame5"), QStringLiteral("Vorgaben für neue Adressen"),
                                       {4140, 1740, 5175, 1380});
    QLabel* label6 =
        AddLabel(newAddressDefaultsFrame, QStringLiteral("Label6"), QStringLiteral("Prefix"), {360, 360, 390, 195});
    defaultPrefixBox =
        AddTextBox(newAddressDefaultsFrame, QStringLiteral("NeuAdrPrefixTB"), {900, 300, 1935, 315}, label6);
    QLabel* label2 =
        AddLabel(newAddressDefaultsFrame, QStringLiteral("Label2"), QStringLiteral("Suffix"), {360, 720, 390, 195});
    defaultSuffixBox =
        AddTextBox(newAddressDefaultsFrame, QStringLiteral("NeuAdrSuffixTB"), {900, 660, 1935, 315}, label2);
    QLabel* label7 =
        AddLabel(newAddressDefaultsFrame, QStringLiteral("Label7"), QStringLiteral("Beispiel"), {210, 1080, 540, 195});
    sampleAddressBox =
        AddTextBox(newAddressDefaultsFrame, QStringLiteral("NeuAdrSampleTB"), {900, 1020, 2835, 315}, label7);
    sampleAddressBox->setReadOnly(true);

    // Under the proxy fields, in the room the login fields leave: where both passwords are kept.
    keyringCheck = AddCheckBox(this, QStringLiteral("KeyringChk"),
                               QStringLiteral("Passwörter im Schlüsselbund speichern"), {120, 3480, 3855, 255});
    passwordPlaceNotice =
        AddLabel(this, QStringLiteral("PasswordPlaceNotice"), QString(), {360, 3780, 3615, 435}, LabelWrap::Always);
    globalKeysFrame = AddFrame(this, QStringLiteral("GlobalKeysFrame"), QStringLiteral("Globale Tastenkürzel"),
                               {4140, 3180, 5175, 1035});
    const auto keyRow = [this](const GlobalKeyAction& action, const QString& name, int top) {
        QLabel* caption = AddCaptionField(globalKeysFrame, name + QStringLiteral("Caption"), action.description,
                                          {180, top, 2940, 315});
        auto* edit = new QKeySequenceEdit(globalKeysFrame);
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
    pickerKeyEdit = keyRow(GlobalKeyActions()[0], QStringLiteral("PickerKeyEdit"), 300);
    newAddressKeyEdit = keyRow(GlobalKeyActions()[1], QStringLiteral("NewAddressKeyEdit"), 660);
    globalKeysNote = AddLabel(globalKeysFrame, QStringLiteral("GlobalKeysNote"), QString(), {180, 300, 4815, 675},
                              LabelWrap::Always);
    globalKeysNote->hide();

    for (QLineEdit* box :
         {proxyNameBox, proxyPortBox, loginNameBox, loginPasswordBox, defaultPrefixBox, defaultSuffixBox})
        box->installEventFilter(this);

    connect(proxyCheck, &QCheckBox::toggled, this, &OptionsPage::OnProxyCheckChanged);
    connect(loginCheck, &QCheckBox::toggled, this, &OptionsPage::OnLoginCheckChanged);
    connect(cascadingMenuCheck, &QCheckBox::toggled, this, &OptionsPage::OnCascadingMenuCheckChanged);
    connect(reminderCheck, &QCheckBox::toggled, this, &OptionsPage::OnReminderCheckChanged);
    connect(pickerCheck, &QCheckBox::toggled, this, &OptionsPage::OnPickerCheckChanged);
    connect(keyringCheck, &QCheckBox::toggled, this, &OptionsPage::OnKeyringCheckChanged);
    connect(&m_ctx.passwords, &PasswordStore::placeChanged, this, &OptionsPage::ShowPasswordPlace);
    connect(&m_ctx.passwords, &PasswordStore::loaded, this, &OptionsPage::ShowStoredPassword);
    connect(defaultPrefixBox, &QLineEdit::textChanged, this, &OptionsPage::UpdateSampleAddress);
    connect(defaultSuffixBox, &QLineEdit::textChanged, this, &OptionsPage::UpdateSampleAddress);
}

void OptionsPage::SetAutostart(FileSystem& files, const AutostartPlaces& places)
{
    m_autostartFiles = &files;
    m_autostartPlaces = places;
    ConnectAutostartOption(m_ctx.dialogs, files, m_autostartPlaces, autostartCheck);
}

void OptionsPage::LoadSettings()
{
    SettingsStore& settings = m_ctx.settings;
    cascadingMenuCheck->setChecked(storedFlag(settings.GetSettingValue(SettingKey::CascadingMenu)));
    reminderCheck->setChecked(ExpiryRemindersEnabled(settings));
    LoadPickerOption();
    LoadGlobalKeys();
    if (m_autostartFiles)
        InitAutostartOption(m_ctx.dialogs, *m_autostartFiles, m_autostartPlaces, autostartCheck);
    defaultPrefixBox->setText(settings.GetSettingValue(SettingKey::DefaultPrefix));
    defaultSuffixBox->setText(settings.GetSettingValue(SettingKey::DefaultSuffix));
    // Changing either box draws a new sample; with both empty nothing changed, so draw one here.
    if (sampleAddressBox->text().isEmpty())
        UpdateSampleAddress();
    proxyCheck->setChecked(storedFlag(settings.GetSettingValue(SettingKey::UseProxy)));
    proxyNameBox->setText(settings.GetSettingValue(SettingKey::ProxyName));
    // The port's leading number as it is; the range is checked when the box is left.
    proxyPortBox->setText(numberText(LeadingNumber(settings.GetSettingValue(SettingKey::ProxyPort))));
    loginCheck->setChecked(storedFlag(settings.GetSettingValue(SettingKey::UseProxyLogin)));
    loginNameBox->setText(settings.GetSettingValue(SettingKey::ProxyLoginName));
    UpdateProxyControls();
    // The passwords come from the desktop's keyring, which may answer after the window is shown; their boxes
    // are filled when they are there (at once when they are kept in the settings file).
    keyringCheck->setChecked(m_ctx.passwords.KeyringWanted());
    m_ctx.passwords.Load();
    ShowPasswordPlace();
}

void OptionsPage::ShowStoredPassword()
{
    const PasswordStore& passwords = m_ctx.passwords;
    // The box stores when it is left, not when its text is set.
    if (!passwords.IsEdited(PasswordStore::Kind::ProxyLogin) && !loginPasswordBox->isModified())
        loginPasswordBox->setText(passwords.Password(PasswordStore::Kind::ProxyLogin));
}

ConnectionOptions OptionsPage::Connection() const
{
    ConnectionOptions options;
    options.useProxy = proxyCheck->checkState() != Qt::Unchecked;
    options.proxyName = proxyNameBox->text();
    options.proxyPort = proxyPortBox->text();
    options.useLogin = loginCheck->checkState() != Qt::Unchecked;
    options.loginName = loginNameBox->text();
    options.loginPassword = loginPasswordBox->text();
    return options;
}

QString OptionsPage::DefaultPrefix() const
{
    return defaultPrefixBox->text();
}

QString OptionsPage::DefaultSuffix() const
{
    return defaultSuffixBox->text();
}

void OptionsPage::UpdateSampleAddress()
{
    const std::string_view domain = ServiceConstants::MailDomains.front();
    sampleAddressBox->setText(SuggestLocalPart(defaultPrefixBox->text(), defaultSuffixBox->text(), m_ctx.random,
                                               QString::fromLatin1(domain.data(), qsizetype(domain.size()))));
}

void OptionsPage::UpdateProxyControls()
{
    const bool proxy = proxyCheck->checkState() != Qt::Unchecked;
    for (QWidget* w :
         std::initializer_list<QWidget*>{proxyNameBox, proxyPortBox, proxyNameCaption, proxyPortCaption, loginFrame})
        w->setVisible(proxy);
    // Switching the login option off runs its own handler, which stores it once the window is ready.
    if (!proxy)
        loginCheck->setChecked(false);
    const bool login = loginCheck->checkState() != Qt::Unchecked;
    for (QWidget* w :
         std::initializer_list<QWidget*>{loginNameBox, loginPasswordBox, loginNameCaption, loginPasswordCaption})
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
    if (event->type() == QEvent::KeyPress && box == proxyPortBox) {
        if (RefusePortKey(*static_cast<QKeyEvent*>(event))) {
            m_ctx.dialogs.beep();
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
         {proxyNameBox, proxyPortBox, loginNameBox, loginPasswordBox, defaultPrefixBox, defaultSuffixBox}) {
        if (box->hasFocus())
            OnBoxLeft(box);
    }
}

void OptionsPage::OnBoxLeft(QLineEdit* box)
{
    if (!m_ctx.state.WindowReady)
        return;
    SettingsStore& settings = m_ctx.settings;
    if (box == defaultPrefixBox) {
        settings.SaveSettingValue(SettingKey::DefaultPrefix, TrimBlanks(box->text()));
    } else if (box == defaultSuffixBox) {
        settings.SaveSettingValue(SettingKey::DefaultSuffix, TrimBlanks(box->text()));
    } else if (box == proxyNameBox) {
        settings.SaveSettingValue(SettingKey::ProxyName, TrimBlanks(box->text()));
    } else if (box == proxyPortBox) {
        box->setText(NormalizedPort(box->text()));
        settings.SaveSettingValue(SettingKey::ProxyPort, box->text());
    } else if (box == loginNameBox) {
        settings.SaveSettingValue(SettingKey::ProxyLoginName, TrimBlanks(box->text()));
    } else if (box == loginPasswordBox) {
        // Blanks may belong to the password: stored as typed.
        m_ctx.passwords.Save(PasswordStore::Kind::ProxyLogin, box->text());
    }
}

void OptionsPage::OnProxyCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.settings.SaveSettingValue(SettingKey::UseProxy, qint64(proxyCheck->isChecked() ? 1 : 0));
    UpdateProxyControls();
    emit proxyOptionChanged();
}

void OptionsPage::OnLoginCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.settings.SaveSettingValue(SettingKey::UseProxyLogin, qint64(loginCheck->isChecked() ? 1 : 0));
    UpdateProxyControls();
}

void OptionsPage::OnReminderCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.settings.SaveSettingValue(SettingKey::ExpiryReminder, qint64(reminderCheck->isChecked() ? 1 : 0));
    emit reminderOptionChanged();
}

void OptionsPage::LoadPickerOption()
{
    const QString platform = QGuiApplication::platformName();
    const QString stored = m_ctx.settings.GetSettingValue(SettingKey::AddressPicker);
    const bool wayland = IsWaylandPlatform(platform);
    pickerCheck->setChecked(AddressChoiceFor(platform, stored) == AddressChoice::Picker);
    pickerCheck->setEnabled(!wayland);
    pickerCheck->setToolTip(wayland ? QStringLiteral("Unter Wayland öffnet ein Klick links auf das Symbol immer die "
                                                     "Adressen-Auswahl.")
                                    : QStringLiteral("Ein Klick links auf das Symbol und Strg+M öffnen das Fenster "
                                                     "„Adresse wählen“ statt des Adressen-Menüs."));
}

void OptionsPage::OnPickerCheckChanged()
{
    // On Wayland the box only shows how it is; the stored choice is for X11.
    if (m_ctx.state.WindowReady && pickerCheck->isEnabled())
        m_ctx.settings.SaveSettingValue(SettingKey::AddressPicker, qint64(pickerCheck->isChecked() ? 1 : 0));
}

void OptionsPage::OnCascadingMenuCheckChanged()
{
    if (m_ctx.state.WindowReady)
        m_ctx.settings.SaveSettingValue(SettingKey::CascadingMenu, qint64(cascadingMenuCheck->isChecked() ? 1 : 0));
}

void OptionsPage::OnKeyringCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.passwords.SetKeyringWanted(keyringCheck->isChecked());
    ShowPasswordPlace();
}

void OptionsPage::ShowPasswordPlace()
{
    passwordPlaceNotice->setText(PasswordPlaceText(m_ctx.passwords.CurrentPlace(), m_ctx.passwords.KeyringWanted()));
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
        connect(keys, &GlobalShortcuts::keyConfirmed, this, &OptionsPage::OnGlobalKeyConfirmed);
}

void OptionsPage::LoadGlobalKeys()
{
    const bool offered = m_globalKeys && m_globalKeys->available();
    for (QWidget* w : globalKeysFrame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != globalKeysNote)
            w->setVisible(offered);
    }
    globalKeysNote->setVisible(!offered);
    globalKeysNote->setText(offered
                                ? QString()
                                : QStringLiteral("Diese Arbeitsumgebung bietet Programmen keine globalen "
                                                 "Tastenkürzel an (weder über das Desktop-Portal noch unter X11)."));
    if (!offered)
        return;
    for (QKeySequenceEdit* edit : {pickerKeyEdit, newAddressKeyEdit}) {
        const GlobalKeyAction& action = edit == pickerKeyEdit ? GlobalKeyActions()[0] : GlobalKeyActions()[1];
        const QString stored = m_ctx.settings.GetSettingValue(action.setting);
        const QSignalBlocker quiet(edit);
        edit->setKeySequence(QKeySequence::fromString(stored, QKeySequence::PortableText));
        if (!stored.isEmpty() && !BindGlobalKey(edit, stored))
            edit->clear();
    }
}

bool OptionsPage::BindGlobalKey(QKeySequenceEdit* edit, const QString& key)
{
    const GlobalKeyAction& action = edit == pickerKeyEdit ? GlobalKeyActions()[0] : GlobalKeyActions()[1];
    if (m_globalKeys->bind(action.id, action.description, key)) {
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
    if (!m_ctx.state.WindowReady || !m_globalKeys || !m_globalKeys->available())
        return;
    const GlobalKeyAction& action = edit == pickerKeyEdit ? GlobalKeyActions()[0] : GlobalKeyActions()[1];
    const QKeySequence typed = edit->keySequence();
    QString key = GlobalKeyText(typed);
    const QSignalBlocker quiet(edit);
    if (!typed.isEmpty() && key.isEmpty()) {
        edit->clear();
        m_globalKeys->bind(action.id, action.description, QString());
        m_ctx.dialogs.messageBox(QStringLiteral("Ein globales Tastenkürzel braucht Strg, Alt oder die Super-Taste "
                                                "(oder eine Funktionstaste F1 bis F35), sonst fehlt die Taste "
                                                "allen anderen Programmen."),
                                 MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
    } else if (!key.isEmpty() && !BindGlobalKey(edit, key)) {
        edit->clear();
        m_ctx.dialogs.messageBox(edit->toolTip(), MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
        key.clear();
    } else {
        // Only the first key of a sequence counts.
        edit->setKeySequence(QKeySequence::fromString(key, QKeySequence::PortableText));
        if (key.isEmpty())
            m_globalKeys->bind(action.id, action.description, QString());
    }
    m_ctx.settings.SaveSettingValue(action.setting, key);
}

void OptionsPage::OnGlobalKeyConfirmed(const QString& id, const QString& key)
{
    for (QKeySequenceEdit* edit : {pickerKeyEdit, newAddressKeyEdit}) {
        if (edit->property("globalKeyId").toString() != id)
            continue;
        const GlobalKeyAction& action = edit == pickerKeyEdit ? GlobalKeyActions()[0] : GlobalKeyActions()[1];
        const QSignalBlocker quiet(edit);
        edit->setKeySequence(QKeySequence::fromString(key, QKeySequence::PortableText));
        m_ctx.settings.SaveSettingValue(action.setting, key);
    }
}
