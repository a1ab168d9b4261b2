#pragma once
// The proxy rows of the options page: "Internet-Verbindung über HTTP-Proxy" with name and port, and within
// them "Mit Anmeldung" with login name and password. Every edit is stored at once once the window is ready:
// the option boxes on click, the text boxes when they lose the focus. The port box takes digits only and is
// normalised when it loses the focus.

#include "service/serviceinputs.h"

#include <QList>
#include <QObject>

class BasePage;
class QCheckBox;
class PasswordStore;
class SettingsStore;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;
struct AppContext;

class ProxyRows final : public QObject
{
    Q_OBJECT
public:
    // Builds the rows on the page.
    ProxyRows(AppContext& context, BasePage& page);

    // Fills the rows from the store; the login password follows when the password store has read it.
    void LoadSettings();
    // The proxy settings as they are typed: the controls are the truth, stored or not.
    ConnectionOptions Connection() const;
    // What the rows show once loaded, before the options page is built (nothing can have been typed yet).
    static ConnectionOptions StoredConnection(const SettingsStore& settings, const PasswordStore& passwords);
    // As the user's edit does.
    void SetName(const QString& text);
    // Stores the text of the box that has the focus, as leaving it would.
    void StorePendingEdit();
    // The port as it is stored: the leading number of the text, rounded, 8080 outside 1..32767.
    static QString NormalizedPort(const QString& text);

    // Controls a test works as the user does (clicks, keys, focus).
    QCheckBox& ProxyCheck() { return *m_proxyCheck; }
    QLineEdit& NameBox() { return *m_nameBox; }
    QLineEdit& PortBox() { return *m_portBox; }
    QCheckBox& LoginCheck() { return *m_loginCheck; }
    QLineEdit& LoginNameBox() { return *m_loginNameBox; }
    QLineEdit& LoginPasswordBox() { return *m_loginPasswordBox; }
    // What shows only with the proxy option on (the login rows among it), and what only with the login
    // option on: each box with its caption.
    QList<QWidget*> ProxyFields() const;
    QList<QWidget*> LoginFields() const;

signals:
    // The proxy option was changed by the user after startup and has been stored.
    void ProxyOptionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Proxy name and port only with the proxy option on, login fields only with the login option on;
    // without the proxy option the login option is switched off.
    void UpdateControls();
    void OnProxyCheckChanged();
    void OnLoginCheckChanged();
    // A text box was left.
    void OnBoxLeft(QLineEdit* box);
    // Port box key filter: true when the key is refused.
    static bool RefusePortKey(const QKeyEvent& key);
    // The login password box shows the stored password once the store has read it, unless the user has
    // typed into it meanwhile. Absent: the default shown as it is; present, even empty: the stored text.
    void ShowStoredPassword();

    AppContext& m_ctx;
    QFrame* m_proxyFrame = nullptr;
    QCheckBox* m_proxyCheck = nullptr;
    QLabel* m_nameCaption = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QLabel* m_portCaption = nullptr;
    QLineEdit* m_portBox = nullptr;
    QFrame* m_loginFrame = nullptr;
    QCheckBox* m_loginCheck = nullptr;
    QLabel* m_loginNameCaption = nullptr;
    QLineEdit* m_loginNameBox = nullptr;
    QLabel* m_loginPasswordCaption = nullptr;
    QLineEdit* m_loginPasswordBox = nullptr;
};
