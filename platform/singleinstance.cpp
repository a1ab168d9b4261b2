#include "platform/singleinstance.h"

#include "platform/textutil.h"

InstanceStart InstanceStartFor(const QString& commandLine)
{
    if (TrimBlanks(commandLine).compare(QStringLiteral("/AUTOSTART"), Qt::CaseInsensitive) == 0)
        return InstanceStart::Autostart;
    if (commandLine == QStringLiteral("/phoenix"))
        return InstanceStart::Phoenix;
    return InstanceStart::Normal;
}
