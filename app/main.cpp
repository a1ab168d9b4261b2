#include "app/program.h"
#include "platform/qttranslations.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnpost"));
    QApplication::setOrganizationName(QStringLiteral("Orvikon Software"));
    // Hiding or minimising the window never ends the program; the controller ends it after the unload.
    QApplication::setQuitOnLastWindowClosed(false);
    installQtTranslations(app);

    Program program;
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    program.Start(arguments.join(u' '));
    return QApplication::exec();
}
