#include "addresses/purposestore.h"

#include "settings/settingsstore.h"

#include <QStringList>

QString CleanPurposeText(const QString& text)
{
    QString cleaned = text;
    cleaned.replace(QChar(13), u' ').replace(QChar(10), u' ').replace(QChar(9), u' ');
    return cleaned.replace(QStringLiteral("  "), QStringLiteral(" "));
}

void StorePurpose(SettingsStore& settings, const QString& address, const QString& note)
{
    const QString stored = settings.GetPlainSetting(SettingKey::VZ);
    QStringList entries = stored.isEmpty() ? QStringList() : stored.split(QChar(13));
    const QString key = address + QChar(9);
    const QString entry = key + CleanPurposeText(note);
    qsizetype i = 0;
    while (i < entries.size() && !entries.at(i).startsWith(key, Qt::CaseInsensitive))
        ++i;
    if (i < entries.size())
        entries[i] = entry;
    else
        entries.append(entry);
    settings.SavePlainSetting(SettingKey::VZ, entries.join(QChar(13)));
}
