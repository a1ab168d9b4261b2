#pragma once
// Texts and links of the Info page: the info text, the support mail link and the update check link.

#include <QDate>
#include <QString>

// The Info page text for the given day (its year goes into the copyright line). Lines are separated by
// carriage returns alone.
QString BuildInfoText(const QDate& today);
// "mailto:", the support address, "?subject=" and the subject naming the program version, Linux and the
// kernel version (KernelVersionText). The subject is not encoded.
QString SupportMailLink(const QString& osVersionText);
// The web page that checks for a newer program version, the whole link in lower case; the kernel version
// goes under the key "win" that the service reads.
QString UpdateCheckLink(const QString& osVersionText);
