/*
 * Builds the proxy group of the options page, with host and port boxes and a nested login frame,
 * and keeps it in step with the settings store and the password store. LoadSettings fills the
 * controls, and the password store's Loaded signal later brings in the login password. Boxes store
 * their text when they lose the focus and check boxes store when toggled, both only once the
 * window state says the window is ready. Connection reads the live controls and StoredConnection
 * reads the stores. The port box refuses character keys other than digits and Backspace.
 */
#include "app/proxyrows.h"

#include "app/appcontext.h"
#include "app/basepage.h"
#include "platform/dialogs.h"
#include "platform/textutil.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

// The page is the QObject parent, so the rows are deleted with it. m_ctx is a reference, so the
// context must outlive the page.
ProxyRows::ProxyRows(AppContext& context, BasePage& page) : QObject(&page), m_ctx(context)
{
    m_proxyFrame = page.AddPlainFrame(&page, QStringLiteral("ProxyFrame"),
                                      QStringLiteral("Internet-Verbindung über HTTP-Proxy"), {0, 0, 3975, 3375});
    m_proxyCheck = page.AddCheckBox(m_proxyFrame, QStringLiteral("ProxyChk"),
                                    QStringLiteral("Internet-Verbindung über HTTP-&Proxy"), {120, 0, 3615, 255});
    m_nameCaption = page.AddCaptionField(m_proxyFrame, QStringLiteral("Text2"), QStringLiteral("Name oder IP"),
                                         {360, 480, 1215, 315});
    m_nameBox = page.AddTextBox(m_proxyFrame, QStringLiteral("ProxyNameTB"), {1560, 480, 2115, 315}, m_nameCaption);
    m_portCaption =
        page.AddCaptionField(m_proxyFrame, QStringLiteral("Text4"), QStringLiteral("HTTP-Port"), {360, 900, 1215, 315});
    m_portBox = page.AddTextBox(m_proxyFrame, QStringLiteral("ProxyPortTB"), {1560, 900, 1095, 315}, m_portCaption);

    m_loginFrame = page.AddPlainFrame(m_proxyFrame, QStringLiteral("LoginFrame"), QStringLiteral("Mit Anmeldung"),
                                      {360, 1980, 3615, 1335});
    m_loginCheck = page.AddCheckBox(m_loginFrame, QStringLiteral("LoginChk"), QStringLiteral("Mit Anmeldung"),
                                    {120, 0, 1815, 255});
    m_loginNameCaption =
        page.AddCaptionField(m_loginFrame, QStringLiteral("Text7"), QStringLiteral("Name"), {360, 480, 855, 315});
    m_loginNameBox =
        page.AddTextBox(m_loginFrame, QStringLiteral("LoginNameTB"), {1200, 480, 1935, 315}, m_loginNameCaption);
    m_loginPasswordCaption =
        page.AddCaptionField(m_loginFrame, QStringLiteral("Text5"), QStringLiteral("Passwort"), {360, 900, 855, 315});
    m_loginPasswordBox = page.AddTextBox(m_loginFrame, QStringLiteral("LoginPasswortTB"), {1200, 900, 1935, 315},
                                         m_loginPasswordCaption);
    // The password box shows a mask character instead of the text; the style sheet picks which
    // character.
    m_loginPasswordBox->setEchoMode(QLineEdit::Password);
    m_loginPasswordBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    // One filter serves all four boxes. eventFilter tells them apart by pointer, storing each box
    // when it is left and screening keys for the port box only.
    for (QLineEdit* box : {m_nameBox, m_portBox, m_loginNameBox, m_loginPasswordBox})
        box->installEventFilter(this);
    connect(m_proxyCheck, &QCheckBox::toggled, this, &ProxyRows::OnProxyCheckChanged);
    connect(m_loginCheck, &QCheckBox::toggled, this, &ProxyRows::OnLoginCheckChanged);
    // The stored password can arrive after LoadSettings, when the password store reports that it
    // has loaded.
    connect(&m_ctx.passwords, &PasswordStore::Loaded, this, &ProxyRows::ShowStoredPassword);
}

// Setting the check boxes here fires their toggled handlers, which store nothing while the window
// is not ready. That is why UpdateControls is called at the end to show or hide the rows. The
// password box is not filled here.
void ProxyRows::LoadSettings()
{
    SettingsStore& settings = m_ctx.settings;
    m_proxyCheck->setChecked(settings.Flag(SettingKey::UseProxy));
    m_nameBox->setText(settings.Text(SettingKey::ProxyName));
    // The stored port as it is; the range is checked when the box is left.
    m_portBox->setText(QString::number(settings.Number(SettingKey::ProxyPort)));
    m_loginCheck->setChecked(settings.Flag(SettingKey::UseProxyLogin));
    m_loginNameBox->setText(settings.Text(SettingKey::ProxyLoginName));
    UpdateControls();
}

// Built from the stores alone, not from the controls. The port is the stored number as text, so it
// can differ from the box until the box is left.
ConnectionOptions ProxyRows::StoredConnection(const SettingsStore& settings, const PasswordStore& passwords)
{
    ConnectionOptions options;
    options.useProxy = settings.Flag(SettingKey::UseProxy);
    options.proxyName = settings.Text(SettingKey::ProxyName);
    options.proxyPort = QString::number(settings.Number(SettingKey::ProxyPort));
    options.useLogin = settings.Flag(SettingKey::UseProxyLogin);
    options.loginName = settings.Text(SettingKey::ProxyLoginName);
    options.loginPassword = passwords.Password(PasswordStore::Kind::ProxyLogin);
    return options;
}

// The box is filled only while the store holds no edit of this password and the user has not typed
// into the box, so a late load never overwrites typing. setText clears the box's modified flag
// again.
void ProxyRows::ShowStoredPassword()
{
    const PasswordStore& passwords = m_ctx.passwords;
    // The box stores when it is left, not when its text is set.
    if (!passwords.IsEdited(PasswordStore::Kind::ProxyLogin) && !m_loginPasswordBox->isModified())
        m_loginPasswordBox->setText(passwords.Password(PasswordStore::Kind::ProxyLogin));
}

// A partly checked box counts as checked, the same test UpdateControls uses. The password is the
// box text, untrimmed.
ConnectionOptions ProxyRows::Connection() const
{
    ConnectionOptions options;
    options.useProxy = m_proxyCheck->checkState() != Qt::Unchecked;
    options.proxyName = m_nameBox->text();
    options.proxyPort = m_portBox->text();
    options.useLogin = m_loginCheck->checkState() != Qt::Unchecked;
    options.loginName = m_loginNameBox->text();
    options.loginPassword = m_loginPasswordBox->text();
    return options;
}

void ProxyRows::SetName(const QString& text)
{
    m_nameBox->setText(text);
}

// The login frame is among the proxy fields, so hiding the proxy rows hides the whole login group
// too.
QList<QWidget*> ProxyRows::ProxyFields() const
{
    return {m_nameBox, m_portBox, m_nameCaption, m_portCaption, m_loginFrame};
}

QList<QWidget*> ProxyRows::LoginFields() const
{
    return {m_loginNameBox, m_loginPasswordBox, m_loginNameCaption, m_loginPasswordCaption};
}

// Trace with the window ready: unticking the proxy hides its fields, then setChecked(false) fires
// OnLoginCheckChanged, which stores the flag and calls UpdateControls again. In that nested call
// the login box is already clear, so no further toggle follows.
void ProxyRows::UpdateControls()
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

// What LeadingNumber and RoundToInt make of the text goes to InRangeOr with the bounds 1 and 32767
// and the fallback 8080. The result is always a number as text, never empty.
QString ProxyRows::NormalizedPort(const QString& text)
{
    return QString::number(InRangeOr(RoundToInt(LeadingNumber(text)), 1, 32767, 8080));
}

// Key presses are screened only in the port box. A refused key beeps and is swallowed by returning
// true; every other event goes on to the box.
bool ProxyRows::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && box == m_portBox) {
        if (RefusePortKey(*static_cast<QKeyEvent*>(event))) {
            m_ctx.dialogs.Beep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A context menu takes the focus only for a moment; the box has not been left.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            OnBoxLeft(box);
    }
    return QObject::eventFilter(watched, event);
}

// Keys are first turned into a character code: Ctrl+A to Ctrl+Z give 1 to 26, other keys the first
// character of their text. For example, '7' gives 55, a digit, and is let through; 'x' gives 120
// and is refused; Return gives 13 and Escape 27, both refused; Backspace gives 8 and is let
// through; an arrow key has no text, so the code stays -1 and the key is let through.
bool ProxyRows::RefusePortKey(const QKeyEvent& key)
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

// At most one box has the focus, so at most one is stored; the other boxes are left alone.
void ProxyRows::StorePendingEdit()
{
    for (QLineEdit* box : {m_nameBox, m_portBox, m_loginNameBox, m_loginPasswordBox}) {
        if (box->hasFocus())
            OnBoxLeft(box);
    }
}

// Before the window is ready, leaving a box stores nothing, so filling the boxes at start-up never
// writes back. Names are trimmed; the port is normalised, shown again in the box and stored as
// that text.
void ProxyRows::OnBoxLeft(QLineEdit* box)
{
    if (!m_ctx.state.WindowReady)
        return;
    SettingsStore& settings = m_ctx.settings;
    if (box == m_nameBox) {
        settings.SaveText(SettingKey::ProxyName, TrimBlanks(box->text()));
    } else if (box == m_portBox) {
        box->setText(NormalizedPort(box->text()));
        settings.SaveSettingValue(SettingKey::ProxyPort, box->text());
    } else if (box == m_loginNameBox) {
        settings.SaveText(SettingKey::ProxyLoginName, TrimBlanks(box->text()));
    } else if (box == m_loginPasswordBox) {
        // Blanks may belong to the password: stored as typed.
        m_ctx.passwords.Save(PasswordStore::Kind::ProxyLogin, box->text());
    }
}

// Stores the option and tells the page only once the window is ready. ProxyOptionChanged is
// emitted after the store, so a listener reads the new value.
void ProxyRows::OnProxyCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.settings.SaveFlag(SettingKey::UseProxy, m_proxyCheck->isChecked());
    UpdateControls();
    emit ProxyOptionChanged();
}

// Unlike the proxy option, a change of the login option emits no signal.
void ProxyRows::OnLoginCheckChanged()
{
    if (!m_ctx.state.WindowReady)
        return;
    m_ctx.settings.SaveFlag(SettingKey::UseProxyLogin, m_loginCheck->isChecked());
    UpdateControls();
}
