#pragma once
// Page panel 4: the account data (main address, password) and the account status with the news.
// The two boxes store their text on every change once the window is ready.

#include "app/basepage.h"

class QPlainTextEdit;

class AccountPage : public BasePage
{
    Q_OBJECT
public:
    AccountPage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons, QWidget* parent);

    QGroupBox* Frame6 = nullptr;
    QLineEdit* CMUserTB = nullptr;
    QLineEdit* CMPassTB = nullptr;
    QLabel* HeaInfoLable = nullptr;
    QGroupBox* Frame7 = nullptr;
    QPlainTextEdit* AccountReport = nullptr;

private:
    void onUserChanged(const QString& text);
    void onPasswordChanged(const QString& text);
};
