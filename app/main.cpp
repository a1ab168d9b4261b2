#include "app/program.h"
#include "platform/fontwarmup.h"
#include "platform/qttranslations.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    FontWarmup fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnpost"));
    QApplication::setOrganizationName(QStringLiteral("Orvikon Software"));
    // Hiding or minimising the window never ends the program; the controller ends it after the unload.
    QApplication::setQuitOnLastWindowClosed(false);
    installQtTranslations(app);

    fonts.wait();
    Program program;
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    program.Start(arguments.join(u' '));
    return QApplication::exec();
}
