#pragma once
// Page panel 4: the account data (main address, password) and the account status with the news.
// The two boxes store their text on every change once the window is ready.

#include "app/basepage.h"

class QPlainTextEdit;

class AccountPage : public BasePage
{
    Q_OBJECT
public:
    AccountPage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    // Startup: the info text beside the boxes.
    void InitControls();
    // The stored main address; the password follows when the password store has read it.
    void LoadSettings();
    QString MainAddress() const;
    void SetMainAddress(const QString& address);
    QString Password() const;
    void ClearPassword();
    // The report box (the text is shown as it is given).
    void SetReport(const QString& text);

    QGroupBox* accountFrame = nullptr;
    QLineEdit* userBox = nullptr;
    QLineEdit* passwordBox = nullptr;
    QLabel* accountInfoLabel = nullptr;
    QGroupBox* statusFrame = nullptr;
    QPlainTextEdit* accountReport = nullptr;

signals:
    void newPasswordRequested();
    void mainAddressChangeRequested();
    void statusQueryRequested();
    void topUpRequested();

private:
    // The password store has read the passwords: the box shows the stored one, without storing it again,
    // unless the user has typed into it meanwhile.
    void ShowStoredPassword();
    void OnUserChanged(const QString& text);
    void OnPasswordChanged(const QString& text);

    bool m_showingStored = false;
};
