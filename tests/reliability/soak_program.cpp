// The whole program as main() builds it, driven by random user actions for a given time, for
// scripts/soak.sh: tabs, status queries, list refreshes, the address menu and the picker, option changes,
// hiding and showing the window, and a suspend and wake announced by python3-dbusmock's logind on a private
// bus (which also stands in for the session bus). scripts/soak.sh runs it on a private Xvfb with an XEmbed
// notification area, so hiding the window hides it as on a desktop. Every message box is answered with its
// default button, as a user who reads and goes on. At the end, with the window hidden and nothing running,
// it prints:
//   actions N            user actions done
//   boxes N              message boxes answered (the faults the user was told of)
//   rss-kib START END after N actions   resident memory after the warm-up and at the end
//   fds START END        open file descriptors after the warm-up and at the end
//   timers-hidden N      timers running while the window is hidden and nothing happens
//   widgets START END    widgets in existence after the warm-up and at the end
//   list-refreshes N     list refreshes asked for among the actions
//   wakes N              suspends and wakes announced
//
//   soak_program SECONDS MAIN-ADDRESS PASSWORD [SEED]
//
// TARNPOST_SOAK_TRACE=1 prints every action and every box or popup answered, for finding where a run stalls;
// TARNPOST_SOAK_ACTIONS=lists makes every action a list refresh, for measuring the memory a list costs.

#include "app/accountpage.h"
#include "app/connectioncheck.h"
#include "app/controller.h"
#include "app/optionspage.h"
#include "app/program.h"
#include "privatebus.h"
#include "tray/addresspicker.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

qint64 ResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

qsizetype OpenFds()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
}

// Active timers of the object and everything below it.
int RunningTimers(QObject* object, QSet<QObject*>& seen)
{
    if (!object || seen.contains(object))
        return 0;
    seen.insert(object);
    int count = 0;
    if (auto* timer = qobject_cast<QTimer*>(object); timer && timer->isActive()) {
        Say(QStringLiteral("timer running: %1 in %2")
                .arg(timer->objectName(), timer->parent() ? timer->parent()->metaObject()->className() : "-"));
        ++count;
    } else if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        const auto timers = dispatcher->registeredTimers(object);
        for (const auto& t : timers) {
            QStringList owners;
            for (const QObject* o = object; o; o = o->parent())
                owners << QStringLiteral("%1 %2").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName());
            Say(QStringLiteral("timer running: %1 ms in %2").arg(t.interval).arg(owners.join(QStringLiteral(" < "))));
        }
        count += int(timers.size());
    }
    for (QObject* child : object->children())
        count += RunningTimers(child, seen);
    return count;
}

// Escape to the address picker when it is shown: what a user does to close it. True when it was shown.
bool EscapePicker()
{
    bool any = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!qobject_cast<AddressPicker*>(widget) || !widget->isVisible())
            continue;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(widget->focusWidget() ? widget->focusWidget() : widget, &press);
        any = true;
    }
    return any;
}

bool AnnounceSleep(const QDBusConnection& bus, bool sleeping)
{
    QDBusMessage emitSignal = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    emitSignal << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
               << QStringLiteral("b") << QVariantList{QVariant::fromValue(QDBusVariant(sleeping))};
    return QDBusConnection(bus).call(emitSignal, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
}

class Soak
{
public:
    Soak(Program& program, const QDBusConnection& bus, quint32 seed)
        : m_program(program), m_bus(bus), m_random(seed)
    {
    }

    // One step: a box or a popup still open is answered first, as a user would before anything else.
    void Step()
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (m_trace)
                Say(QStringLiteral("modal %1 %2").arg(modal->metaObject()->className(), modal->objectName()));
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                ++m_boxes;
                QAbstractButton* button = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
                if (button)
                    button->click();
                else
                    box->reject();
            } else {
                modal->close();
            }
            return;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            if (m_trace)
                Say(QStringLiteral("popup %1").arg(popup->metaObject()->className()));
            popup->close();
            return;
        }
        Controller& controller = m_program.AppController();
        MainWindow& window = m_program.Window();
        // Now and then the picker left open is closed, as a user closes it after a look.
        if (m_random.bounded(4) == 0 && EscapePicker())
            return;
        ++m_actions;
        const quint32 action = m_listsOnly ? 1 : m_random.bounded(9);
        if (m_trace)
            Say(QStringLiteral("action %1 at %2 ms").arg(action).arg(QDateTime::currentMSecsSinceEpoch() % 100000));
        switch (action) {
        case 0: {
            static const Tab tabs[] = {Tab::Start, Tab::NewAddress, Tab::Account, Tab::Options, Tab::Info};
            controller.OnTabSelected(tabs[m_random.bounded(5)]);
            break;
        }
        case 1:
        case 2:
            ++m_listRefreshes;
            controller.OnTabSelected(m_random.bounded(2) ? Tab::ChangeExpiry : Tab::Delete);
            break;
        case 3:
            if (auto* button = window.findChild<QPushButton*>(QStringLiteral("Btn(6)")))
                button->click();
            break;
        case 4:
            if (m_random.bounded(2))
                controller.Tray().ShowAddressMenuOverWindow();
            else
                controller.Tray().ShowAddressPicker();
            break;
        case 5: {
            static const char* boxes[] = {"PUMModeChk", "ReminderChk", "PickerChk"};
            if (auto* box = window.Options().findChild<QCheckBox*>(QLatin1String(boxes[m_random.bounded(3)])))
                box->click();
            break;
        }
        case 6:
            if (window.isVisible())
                controller.HideMainWindow();
            else
                controller.ShowMainWindow();
            break;
        case 7:
            if (AnnounceSleep(m_bus, true) && AnnounceSleep(m_bus, false))
                ++m_wakes;
            break;
        default:
            controller.OnTabSelected(Tab::Hide); // "Ausblenden": hides and refreshes the menu's list when due
            break;
        }
    }

    int m_actions = 0;
    int m_boxes = 0;
    int m_listRefreshes = 0;
    int m_wakes = 0;
    bool m_trace = qEnvironmentVariableIsSet("TARNPOST_SOAK_TRACE");
    // Only list refreshes, for telling a growth per list from the rest.
    bool m_listsOnly = qgetenv("TARNPOST_SOAK_ACTIONS") == "lists";

private:
    Program& m_program;
    QDBusConnection m_bus;
    QRandomGenerator m_random;
};

} // namespace

int main(int argc, char** argv)
{
    // A private bus for the session and the system: dbusmock's logind on it, no desktop services.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: soak_program SECONDS MAIN-ADDRESS PASSWORD [SEED]\n");
        return 2;
    }
    const qint64 seconds = args.at(1).toLongLong();
    const quint32 seed = args.size() > 4 ? args.at(4).toUInt() : QRandomGenerator::global()->generate();
    Say(QStringLiteral("seed %1").arg(seed));

    PrivateBus bus;
    if (!bus.Error().isEmpty()) {
        Say(QStringLiteral("no private bus: ") + bus.Error());
        return 3;
    }
    DbusmockProcess logind;
    if (const QString problem = logind.Start(bus, QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1"));
        !problem.isEmpty()) {
        Say(QStringLiteral("no mocked logind: ") + problem);
        return 3;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());

    Program::SetUpApplication(app);
    auto program = std::make_unique<Program>();
    program->Start(QString());
    // Every page built at once: a page built later, when first shown, would count as growth.
    for (const Tab tab : PageTabs)
        program->Window().Page(tab);
    program->Window().Account().SetMainAddress(args.at(2));
    program->Window().Account().SetPassword(args.at(3));

    Soak soak(*program, bus.Connection(), seed);
    Controller& controller = program->AppController();
    QElapsedTimer running;
    running.start();
    qint64 rssStart = -1;
    qsizetype fdsStart = -1;
    qsizetype widgetsStart = -1;
    QSet<QWidget*> widgetsAtStart;
    int actionsAtStart = 0;
    // Measured twice in the same settled state: boxes answered, popups closed, the window hidden, no
    // request left, then seven quiet seconds (the status text's five ticks back to "Bereit" and the end of
    // its timer). The first time after a warm-up that has made every page, the menu, the picker and the
    // network stack.
    enum class Phase { Running, SettlingForStart, SettlingForEnd };
    Phase phase = Phase::Running;
    QElapsedTimer quiet;
    QElapsedTimer settling;
    const auto settled = [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box && box->defaultButton())
                box->defaultButton()->click();
            else
                modal->close();
        } else if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (EscapePicker()) {
        } else if (program->Window().isVisible() && !program->Window().isMinimized()) {
            controller.HideMainWindow(); // minimised where there is no notification area
        } else if (!controller.Service().IsBusy() || settling.elapsed() > 60000) {
            if (settling.elapsed() > 60000)
                Say(QStringLiteral("stuck: request still in progress after a minute (connection check busy: %1)")
                        .arg(controller.Service().Connection().IsBusy()));
            if (!quiet.isValid())
                quiet.start();
            return quiet.elapsed() >= 7000;
        }
        quiet.invalidate();
        return false;
    };
    QTimer steps;
    // Each step runs from a posted event rather than inside the timer's own call: a step that opens a
    // menu or a box runs an event loop of its own, in which the next steps must still come.
    const auto step = [&] {
        switch (phase) {
        case Phase::Running:
            soak.Step();
            if (rssStart < 0 && soak.m_actions >= 150) {
                phase = Phase::SettlingForStart;
                settling.start();
            } else if (running.elapsed() >= seconds * 1000) {
                phase = Phase::SettlingForEnd;
                settling.start();
            }
            break;
        case Phase::SettlingForStart:
            if (settled()) {
                rssStart = ResidentKib();
                fdsStart = OpenFds();
                widgetsStart = QApplication::allWidgets().size();
                const QWidgetList all = QApplication::allWidgets();
                widgetsAtStart = QSet<QWidget*>(all.begin(), all.end());
                actionsAtStart = soak.m_actions;
                quiet.invalidate();
                controller.ShowMainWindow();
                phase = Phase::Running;
            }
            break;
        case Phase::SettlingForEnd:
            if (settled()) {
                steps.stop();
                QApplication::exit(0);
            }
            break;
        }
    };
    QObject::connect(&steps, &QTimer::timeout, &app,
                     [&] { QMetaObject::invokeMethod(&app, step, Qt::QueuedConnection); });
    steps.start(10);
    QApplication::exec();

    QSet<QObject*> seen;
    int timers = RunningTimers(&app, seen) + RunningTimers(&controller, seen) + RunningTimers(&program->Window(), seen);
    for (QWidget* widget : QApplication::topLevelWidgets())
        timers += RunningTimers(widget, seen);
    Say(QStringLiteral("actions %1").arg(soak.m_actions));
    Say(QStringLiteral("boxes %1").arg(soak.m_boxes));
    Say(QStringLiteral("list-refreshes %1").arg(soak.m_listRefreshes));
    Say(QStringLiteral("wakes %1").arg(soak.m_wakes));
    Say(QStringLiteral("rss-kib %1 %2 after %3 actions").arg(rssStart).arg(ResidentKib()).arg(soak.m_actions - actionsAtStart));
    Say(QStringLiteral("fds %1 %2").arg(fdsStart).arg(OpenFds()));
    Say(QStringLiteral("timers-hidden %1").arg(timers));
    Say(QStringLiteral("widgets %1 %2").arg(widgetsStart).arg(QApplication::allWidgets().size()));
    // What came to stay since the warm-up, by class and parent: where a growth of widgets comes from.
    QMap<QString, int> added;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widgetsAtStart.contains(widget)) {
            const QObject* parent = widget->parent();
            ++added[QStringLiteral("%1 (%2 in %3)")
                        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                             parent ? QString::fromLatin1(parent->metaObject()->className()) : QStringLiteral("-"))];
        }
    }
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        Say(QStringLiteral("widget added: %1 x %2").arg(it.value()).arg(it.key()));
    program.reset();
    return 0;
}
