#pragma once
// Page panel 6: about the program, with the support mail and update check commands.

#include "app/basepage.h"

class InfoPage : public BasePage
{
    Q_OBJECT
public:
    InfoPage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons, QWidget* parent);

    QGroupBox* Frame11 = nullptr;
    QLabel* InfoLabel = nullptr;
};
