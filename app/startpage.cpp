#include "app/startpage.h"

StartPage::StartPage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons, QWidget* parent)
    : BasePage(context, scale, buttons, parent)
{
    WelcomeImg = new SvgPicture(QStringLiteral(":/tarnpost/welcome.svg"), this);
    WelcomeImg->setObjectName(QStringLiteral("WelcomeImg"));
    WelcomeImg->setAccessibleName(QStringLiteral("Willkommen bei Tarnpost"));
    place(WelcomeImg, 0, 0, 9315, 4215);
}
