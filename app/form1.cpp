#include "app/form1.h"

#include "settings/textutil.h"

Form1::Form1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tarnpost ") + VersionText(257));
    resize(630, 420);
}
