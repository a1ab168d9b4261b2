// One start of the program's password handling, for test_keyring: the settings file in $XDG_CONFIG_HOME and
// the desktop's keyring on the session bus of its environment, through the program's own classes. Each start
// is a process of its own, as the keyring library keeps its link to the keyring for the life of a process.
//
// Starts as the program does and then makes a request that needs the passwords (only that asks the keyring).
// Prints "loaded STATE" once both passwords are known, then reads commands from standard input, one a line,
// and answers each, after another request, with "STATE" once the keyring has confirmed (or refused) what the
// command wrote:
//   save account TEXT | save proxy TEXT    the password as the user typed it (TEXT may be empty)
//   keyring on | keyring off               the option "Passwörter im Schlüsselbund speichern"
//   state                                  nothing, just the state
// STATE is "place=keyring|file|unknown|notasked account=TEXT proxy=TEXT". End of input ends the program.

#include "platform/inisettingsbackend.h"
#include "platform/qtsecretstore.h"
#include "platform/randomsource.h"
#include "settings/passwordstore.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int Patience = 20000;

QString PlaceName(PasswordStore::Place place)
{
    switch (place) {
    case PasswordStore::Place::Keyring:
        return QStringLiteral("keyring");
    case PasswordStore::Place::SettingsFile:
        return QStringLiteral("file");
    case PasswordStore::Place::NotAsked:
        return QStringLiteral("notasked");
    case PasswordStore::Place::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

void Say(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

QString State(const PasswordStore& passwords)
{
    return QStringLiteral("place=%1 account=%2 proxy=%3")
        .arg(PlaceName(passwords.CurrentPlace()), passwords.Password(PasswordStore::Kind::Account),
             passwords.Password(PasswordStore::Kind::ProxyLogin));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    IniSettingsBackend backend(IniSettingsBackend::DefaultFilePath());
    ClockRandomSource random;
    SettingsStore settings(backend, random);
    QtSecretStore secrets;
    PasswordStore passwords(settings, secrets);

    QEventLoop wait;
    QObject::connect(&passwords, &PasswordStore::Loaded, &wait, &QEventLoop::quit);
    passwords.Load();
    if (!passwords.Fetch()) {
        QTimer::singleShot(Patience, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (!passwords.IsLoaded()) {
        Say(QStringLiteral("not loaded"));
        return 1;
    }
    // Also what the request moved to the keyring is confirmed (or refused) by now.
    passwords.Flush(Patience);
    Say(QStringLiteral("loaded ") + State(passwords));

    QTextStream input(stdin);
    QString line;
    while (input.readLineInto(&line)) {
        const QString command = line.section(u' ', 0, 1);
        const QString text = line.section(u' ', 2);
        if (command == QLatin1String("save account"))
            passwords.Save(PasswordStore::Kind::Account, text);
        else if (command == QLatin1String("save proxy"))
            passwords.Save(PasswordStore::Kind::ProxyLogin, text);
        else if (command == QLatin1String("keyring on") || command == QLatin1String("keyring off"))
            passwords.SetKeyringWanted(command.endsWith(QLatin1String("on")));
        else if (command != QLatin1String("state")) {
            Say(QStringLiteral("unknown command"));
            continue;
        }
        passwords.Fetch();
        passwords.Flush(Patience);
        Say(State(passwords));
    }
    return 0;
}
