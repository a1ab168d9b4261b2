#pragma once
// Page panel 4: the account data (main address, password) and the account status with the news.
// The two boxes store their text on every change once the window is ready.

#include "app/basepage.h"

class PasswordStore;
class QPlainTextEdit;
class SettingsStore;

class AccountPage : public BasePage
{
    Q_OBJECT
public:
    AccountPage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    // Startup: the info text beside the boxes.
    void InitControls() override;
    // The stored main address, and the stored password when the password store has read it (else it follows
    // then).
    void LoadSettings() override;
    // What the two boxes show until the user types: the stored main address, the stored password once read.
    static QString StoredMainAddress(const SettingsStore& settings);
    static QString StoredPassword(const PasswordStore& passwords);
    QString MainAddress() const;
    void SetMainAddress(const QString& address);
    QString Password() const;
    // As typed: stored once the window is ready.
    void SetPassword(const QString& password);
    void ClearPassword();
    // The report box (the text is shown as it is given).
    void SetReport(const QString& text);
    QString Report() const;
    QString InfoText() const;
    // The two boxes, for typing into them key by key.
    QLineEdit& UserBox() { return *m_userBox; }
    QLineEdit& PasswordBox() { return *m_passwordBox; }

signals:
    void NewPasswordRequested();
    void MainAddressChangeRequested();
    void StatusQueryRequested();
    void TopUpRequested();

private:
    // The password store has read the passwords: the box shows the stored one, without storing it again,
    // unless the user has typed into it meanwhile.
    void ShowStoredPassword();
    void OnUserChanged(const QString& text);
    void OnPasswordChanged(const QString& text);

    QGroupBox* m_accountFrame = nullptr;
    QLineEdit* m_userBox = nullptr;
    QLineEdit* m_passwordBox = nullptr;
    QLabel* m_infoLabel = nullptr;
    QGroupBox* m_statusFrame = nullptr;
    QPlainTextEdit* m_report = nullptr;
    bool m_showingStored = false;
};
