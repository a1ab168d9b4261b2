#include "app/program.h"
#include "platform/gui/fontwarmup.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    FontWarmup fonts;
    QApplication app(argc, argv);
    Program::SetUpApplication(app);

    fonts.wait();
    Program program;
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    program.Start(arguments.join(u' '));
    return QApplication::exec();
}
