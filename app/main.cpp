#include "app/form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnpost"));
    QApplication::setOrganizationName(QStringLiteral("Orvikon Software"));
    // Wiring of the program-wide context and controller follows with the controller.
    return 0;
}
