#pragma once
// Page panel 0: the welcome picture.

#include "app/basepage.h"

class StartPage : public BasePage
{
    Q_OBJECT
public:
    StartPage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    SvgPicture* welcomePicture = nullptr;
};
