#include "app/infopage.h"

#include "service/serviceconstants.h"

#include <QGroupBox>
#include <QLabel>

InfoPage::InfoPage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons, QWidget* parent)
    : BasePage(context, scale, buttons, parent)
{
    Frame11 = addFrame(this, QStringLiteral("Frame11"), QStringLiteral("Über Tarnpost"), {0, 0, 9315, 4215});
    InfoLabel = addLabel(Frame11, QStringLiteral("InfoLabel"), QString(), {300, 480, 8715, 2955}, LabelWrap::Always);
    InfoLabel->setFont(UiFonts::sans(9.75, true));
    const QString supportMail =
        QString::fromLatin1(ServiceConstants::SupportMail.data(), qsizetype(ServiceConstants::SupportMail.size()));
    addButton(Frame11, 20, QStringLiteral("&Email an ") + supportMail + QStringLiteral(" schreiben"),
              {300, 3600, 4035, 435});
    addButton(Frame11, 21, QStringLiteral("&Auf neuere Programmversion prüfen "), {4980, 3600, 4035, 435});
}
