/*
 * Assembles the Info page's text and two links from fixed texts and the program version. The info
 * text separates paragraphs with two carriage returns. The support mail link puts program, version
 * and system text into an unencoded subject. The update check link joins the web base with a query
 * and lowers the case of the whole.
 */
#include "app/infotext.h"

#include "platform/textutil.h"
#include "service/serviceconstants.h"
#include "service/serviceurl.h"

namespace {

const QString kProgram = QStringLiteral("Tarnpost");
// Two carriage returns, an empty line between paragraphs, in the line-break form the info text
// keeps throughout.
const QString kParagraph = QStringLiteral("\r\r");

} // namespace

QString BuildInfoText(const QDate& today)
{
    // The year is padded to four digits, so 987 gives "0987"; a year past 9999 keeps all its
    // digits, since rightJustified does not truncate by default.
    const QString year = QString::number(today.year()).rightJustified(4, u'0');
    return kProgram + VersionText(VersionStyle::InBrackets | VersionStyle::LetterRevision) + QStringLiteral(" –") +
           u' ' + QStringLiteral("Die smarte Email-Adresse mit aktivem Spam-Schutz") + kParagraph +
           QStringLiteral("Copyright © ") + year + QStringLiteral(" Orvikon Software. Alle Rechte vorbehalten.") +
           kParagraph +
           QStringLiteral("Sie dürfen dieses Programm kostenlos nutzen und unverändert weitergeben. Es wird ohne "
                          "Gewähr bereitgestellt; die Nutzung des Dienstes richtet sich nach dessen "
                          "Geschäftsbedingungen.") +
           kParagraph + QStringLiteral("Vorschläge zur Erweiterung von ") + kProgram +
           QStringLiteral(" sind gerne willkommen – klicken Sie einfach den untenstehenden Taster, um eine Email "
                          "an den ") +
           kProgram + QStringLiteral("-Support zu schreiben.") +
           QStringLiteral(" Telefonisch erreichen Sie uns werktags unter 030 23125 482 (zum Preis eines Anrufs ins "
                          "deutsche Festnetz).");
}

QString SupportMailLink(const QString& osVersionText)
{
    const QString mail =
        QString::fromLatin1(ServiceConstants::SupportMail.data(), qsizetype(ServiceConstants::SupportMail.size()));
    return QStringLiteral("mailto:") + mail + QStringLiteral("?subject=") + QStringLiteral("Ihre Software ") +
           kProgram + VersionText(VersionStyle::InParentheses | VersionStyle::LetterRevision) +
           QStringLiteral(" unter Linux ") + osVersionText;
}

QString UpdateCheckLink(const QString& osVersionText)
{
    // The service reads the system version from the key "win", whatever the system.
    // WebBaseUrl() is "https://" and the web host, or the local stand-in service when TARNPOST_SERVICE is set.
    const QString query = FormatText(QStringLiteral("/?find_update&app=%1&ver=%2&win=%3"),
                                     {kProgram, VersionText(VersionStyle::Plain), osVersionText});
    // Lowering the whole link also lowers the version text, the system text and the host, so
    // "Tarnpost" goes into the query as "tarnpost".
    return (WebBaseUrl() + query).toLower();
}
