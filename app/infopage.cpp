/*
 * Builds the Info page's single frame: a wrapping label for the info text and two buttons whose
 * clicks are passed on unchanged as the page's SupportMailRequested and UpdateCheckRequested
 * signals, for the page's owner to act on. The page makes no text of its own; it is set through
 * ShowText and read back through Text.
 */
#include "app/infopage.h"

#include "service/serviceconstants.h"

#include <QGroupBox>
#include <QLabel>

InfoPage::InfoPage(AppContext& context, const TwipsScale& scale, QWidget* parent) : BasePage(context, scale, parent)
{
    m_frame = AddFrame(this, QStringLiteral("Frame11"), QStringLiteral("Über Tarnpost"), {0, 0, 9315, 4215});
    m_infoLabel = AddLabel(m_frame, QStringLiteral("InfoLabel"), QString(), {300, 480, 8715, 2955}, LabelWrap::Always);
    m_infoLabel->setFont(UiFonts::Sans(9.75, true));
    // The support address is held as a Latin-1 string view, so it is turned into a QString with
    // its explicit length.
    const QString supportMail =
        QString::fromLatin1(ServiceConstants::SupportMail.data(), qsizetype(ServiceConstants::SupportMail.size()));
    connect(AddButton(m_frame, PageCommand::SupportMail,
                      QStringLiteral("&Email an ") + supportMail + QStringLiteral(" schreiben"),
                      {300, 3600, 4035, 435}),
            &QPushButton::clicked, this, &InfoPage::SupportMailRequested);
    connect(AddButton(m_frame, PageCommand::UpdateCheck, QStringLiteral("&Auf neuere Programmversion prüfen "),
                      {4980, 3600, 4035, 435}),
            &QPushButton::clicked, this, &InfoPage::UpdateCheckRequested);
}

void InfoPage::ShowText(const QString& text)
{
    m_infoLabel->setText(text);
}

QString InfoPage::Text() const
{
    return m_infoLabel->text();
}
