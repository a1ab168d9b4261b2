// The whole program as main() wires it, started hidden as at log-in, for plasma_e2e.sh to drive on a real
// Plasma 5.27 (KWin, xdg-desktop-portal with its KDE backend, KWin's kglobalaccel). Prints one line per
// observation:
//   confirmed ID TEXT   the options page shows TEXT beside the key box of ID (what the desktop confirmed)
//   focus TITLE         the window TITLE has the focus now ("-" for none of ours)
// With --foreign it is instead a plain window "Fremdes Fenster" of another program, which prints its focus
// the same way.
#include "app/globalkeyrows.h"
#include "app/globalkeys.h"
#include "app/mainwindow.h"
#include "app/optionspage.h"
#include "app/program.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

void SayFocus(QWindow* window)
{
    Say(QStringLiteral("focus ") + (window ? window->title() : QStringLiteral("-")));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, &app, &SayFocus);
    if (QApplication::arguments().contains(QStringLiteral("--foreign"))) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fremdes Fenster"));
        window.resize(300, 200);
        window.show();
        return QApplication::exec();
    }

    Program::SetUpApplication(app);
    Program program;
    program.Start(QStringLiteral("/AUTOSTART"));
    // The labels beside the key boxes, as the user would read them on the options page.
    QMap<QString, QString> shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        GlobalKeyRows& rows = program.Window().Options().GlobalKeys();
        const QMap<QString, QString> now{{PickAddressKeyId, rows.PickerKeyConfirmation().text()},
                                         {NewAddressKeyId, rows.NewAddressKeyConfirmation().text()}};
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (shown.value(it.key()) != it.value())
                Say(QStringLiteral("confirmed %1 %2").arg(it.key(), it.value()));
        }
        shown = now;
    });
    watch.start(100);
    return QApplication::exec();
}
