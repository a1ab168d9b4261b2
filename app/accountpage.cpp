/*
 * Builds the account page from two frames placed in twips: the account frame with the main address
 * and password boxes, the info label and two buttons, and the status frame with the read-only
 * report and two more buttons, each button's click passed on as one of the page's request signals.
 * Edits to the two boxes reach the settings and the password store through the text-changed
 * handlers, which store nothing while WindowReady is false. The stored password may be read only
 * after LoadSettings; the store's Loaded signal then fills the box, and m_showingStored keeps that
 * fill from being saved again.
 */
#include "app/accountpage.h"

#include "app/appcontext.h"
#include "platform/textutil.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

AccountPage::AccountPage(AppContext& context, const TwipsScale& scale, QWidget* parent)
    : BasePage(context, scale, parent)
{
    m_accountFrame = AddFrame(this, QStringLiteral("Frame6"), QStringLiteral("Einstellungen"), {0, 0, 9315, 2355});
    QLabel* label9 = AddLabel(m_accountFrame, QStringLiteral("Label9"), QStringLiteral("Haupt-Email-Adresse"),
                              {240, 420, 1470, 195});
    // Passing the label makes it the box's buddy, so the label's mnemonic moves focus into the
    // box.
    m_userBox = AddTextBox(m_accountFrame, QStringLiteral("CMUserTB"), {1860, 360, 2595, 315}, label9);
    QLabel* label10 =
        AddLabel(m_accountFrame, QStringLiteral("Label10"), QStringLiteral("Passwort"), {1080, 900, 645, 195});
    m_passwordBox = AddTextBox(m_accountFrame, QStringLiteral("CMPassTB"), {1860, 840, 2595, 315}, label10);
    m_passwordBox->setEchoMode(QLineEdit::Password);
    m_passwordBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Written at startup; the label reaches down into the free part of the frame when its text needs it.
    m_infoLabel =
        AddLabel(m_accountFrame, QStringLiteral("HeaInfoLable"), QString(), {4560, 360, 4575, 1875}, LabelWrap::Always);
    // The PageCommand overload of AddButton also records the button under its command, besides
    // returning it for the connection.
    connect(AddButton(m_accountFrame, PageCommand::NewPassword, QStringLiteral("Neues Passwort anfordern"),
                      {180, 1260, 4275, 435}),
            &QPushButton::clicked, this, &AccountPage::NewPasswordRequested);
    connect(AddButton(m_accountFrame, PageCommand::MainAddressChange,
                      QStringLiteral("Meine Haupt-Email-Adresse hat sich geändert"), {180, 1800, 4275, 435}),
            &QPushButton::clicked, this, &AccountPage::MainAddressChangeRequested);

    m_statusFrame =
        AddFrame(this, QStringLiteral("Frame7"), QStringLiteral("Status und Tarnpost-News"), {0, 2520, 9315, 1695});
    // Shows three dots until the first report is set.
    m_report = new QPlainTextEdit(QStringLiteral("..."), m_statusFrame);
    m_report->setObjectName(QStringLiteral("AccountReport"));
    m_report->setFont(UiFonts::Sans(8));
    m_report->setReadOnly(true);
    m_report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The report has no label of its own, so screen readers announce it by the frame's title.
    m_report->setAccessibleName(m_statusFrame->title());
    Place(m_report, 180, 300, 5835, 1215);
    connect(AddButton(m_statusFrame, PageCommand::StatusQuery, QStringLiteral("Status und News abfragen"),
                      {6180, 300, 2955, 435}),
            &QPushButton::clicked, this, &AccountPage::StatusQueryRequested);
    connect(AddButton(m_statusFrame, PageCommand::TopUp, QStringLiteral("Konto aufladen"), {6180, 1080, 2955, 435}),
            &QPushButton::clicked, this, &AccountPage::TopUpRequested);

    connect(m_userBox, &QLineEdit::textChanged, this, &AccountPage::OnUserChanged);
    connect(m_passwordBox, &QLineEdit::textChanged, this, &AccountPage::OnPasswordChanged);
    // The passwords may be read after LoadSettings has run; this connection fills the box when
    // they arrive.
    connect(&m_ctx.passwords, &PasswordStore::Loaded, this, &AccountPage::ShowStoredPassword);
}

void AccountPage::InitControls()
{
    m_infoLabel->setText(
        QStringLiteral("INFO: Ihre Haupt-Email-Adresse ist die Adresse, wohin die von Tarnpost empfangenen Mails "
                       "weitergeleitet werden sollen. Das ist z.B. max.mustermann@web.de oder "
                       "erika.musterfrau@gmx.de usw.") +
        QStringLiteral("\r\n\r\n") +
        QStringLiteral("Überprüfen Sie Ihre Adresse genau, denn sonst kann Ihnen a) das Passwort nicht zugestellt "
                       "werden und b) können Sie keine Weiterleitungen Ihrer aktiven Tarnpost-Adressen "
                       "empfangen!"));
}

void AccountPage::LoadSettings()
{
    m_userBox->setText(StoredMainAddress(m_ctx.settings));
    // When the store has not read yet, the Loaded connection from the constructor shows the
    // password later.
    if (m_ctx.passwords.IsLoaded())
        ShowStoredPassword();
}

QString AccountPage::StoredMainAddress(const SettingsStore& settings)
{
    return settings.Text(SettingKey::MainAddress);
}

QString AccountPage::StoredPassword(const PasswordStore& passwords)
{
    // Empty while the store has not read the passwords.
    return passwords.IsLoaded() ? passwords.Password(PasswordStore::Kind::Account) : QString();
}

QString AccountPage::MainAddress() const
{
    return m_userBox->text();
}

void AccountPage::SetMainAddress(const QString& address)
{
    m_userBox->setText(address);
}

QString AccountPage::Password() const
{
    return m_passwordBox->text();
}

void AccountPage::SetPassword(const QString& password)
{
    m_passwordBox->setText(password);
}

void AccountPage::ClearPassword()
{
    m_passwordBox->clear();
}

void AccountPage::SetReport(const QString& text)
{
    m_report->setPlainText(text);
}

QString AccountPage::Report() const
{
    return m_report->toPlainText();
}

QString AccountPage::InfoText() const
{
    return m_infoLabel->text();
}

void AccountPage::OnUserChanged(const QString& text)
{
    // Nothing is stored while WindowReady is false; the stored address is trimmed of blanks, while
    // the box keeps the text as typed.
    if (m_ctx.state.WindowReady)
        m_ctx.settings.SaveText(SettingKey::MainAddress, TrimBlanks(text));
}

void AccountPage::ShowStoredPassword()
{
    const PasswordStore& passwords = m_ctx.passwords;
    // The box is left alone when the user has typed into it (QLineEdit sets its modified flag only
    // on user edits and setText resets it) or when the store marks the account password as edited.
    if (passwords.IsEdited(PasswordStore::Kind::Account) || m_passwordBox->isModified())
        return;
    // setText emits textChanged at once; the flag makes OnPasswordChanged skip saving the value
    // just read from the store.
    m_showingStored = true;
    m_passwordBox->setText(StoredPassword(passwords));
    m_showingStored = false;
}

void AccountPage::OnPasswordChanged(const QString& text)
{
    // Kept on every keystroke: in the keyring, or scrambled anew, with a fresh seed, in the settings file.
    if (m_ctx.state.WindowReady && !m_showingStored)
        m_ctx.passwords.Save(PasswordStore::Kind::Account, TrimBlanks(text));
}
