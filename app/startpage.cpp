/*
 * Shows the welcome picture from the SVG resource, placed in twips when built and then stretched
 * over the whole page once the panel is placed.
 */
#include "app/startpage.h"

StartPage::StartPage(AppContext& context, const TwipsScale& scale, QWidget* parent) : BasePage(context, scale, parent)
{
    m_picture = new SvgPicture(QStringLiteral(":/tarnpost/welcome.svg"), this);
    m_picture->setObjectName(QStringLiteral("WelcomeImg"));
    m_picture->setAccessibleName(QStringLiteral("Willkommen bei Tarnpost"));
    Place(m_picture, 0, 0, 9315, 4215);
}

void StartPage::PanelPlaced()
{
    m_picture->setGeometry(rect());
}
