#pragma once
// Page panel 0: the welcome picture.

#include "app/basepage.h"

class StartPage : public BasePage
{
    Q_OBJECT
public:
    StartPage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    // The picture fills the page.
    void PanelPlaced() override;
    // For the window's layout tests.
    const SvgPicture& Picture() const { return *m_picture; }

private:
    SvgPicture* m_picture = nullptr;
};
