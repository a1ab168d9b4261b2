#include "app/startpage.h"

StartPage::StartPage(AppContext& context, const TwipsScale& scale, QWidget* parent)
    : BasePage(context, scale, parent)
{
    welcomePicture = new SvgPicture(QStringLiteral(":/tarnpost/welcome.svg"), this);
    welcomePicture->setObjectName(QStringLiteral("WelcomeImg"));
    welcomePicture->setAccessibleName(QStringLiteral("Willkommen bei Tarnpost"));
    Place(welcomePicture, 0, 0, 9315, 4215);
}
