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

    // Shows the stored password without storing it again.
    void ShowStoredPassword(const QString& password);

signals:
    void newPasswordRequested();
    void mainAddressChangeRequested();
    void statusQueryRequested();
    void topUpRequested();

private:
    void OnUserChanged(const QString& text);
    void OnPasswordChanged(const QString& text);

    bool m_showingStored = false;
};
