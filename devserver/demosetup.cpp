// tarnpost-demo-setup: writes the demo account into the client's settings file, so the client started by
// the run script is logged in at once. Usage: tarnpost-demo-setup ADDRESS, with the password as one line on
// standard input (never on the command line). The settings file is the one the client itself uses, in
// $XDG_CONFIG_HOME; the run script points that at a folder of the demo's own.

#include "platform/inisettingsbackend.h"
#include "platform/randomsource.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("Usage: tarnpost-demo-setup ADDRESS  (password as one line on standard input)\n", stderr);
        return 2;
    }
    QTextStream input(stdin);
    const QString password = input.readLine().trimmed();
    if (password.isEmpty()) {
        std::fputs("tarnpost-demo-setup: no password on standard input\n", stderr);
        return 2;
    }

    IniSettingsBackend backend(IniSettingsBackend::DefaultFilePath());
    ClockRandomSource random;
    SettingsStore store(backend, random);
    store.SaveSettingValue(SettingKey::MainAddress, args.at(1));
    store.SavePlainSetting(SettingKey::AccountPassword, password);
    // The demo keeps its password in its own settings file: in the desktop's keyring it would take the place of
    // the user's real Tarnpost password, which lives under the same entry.
    store.SaveSettingValue(SettingKey::UseKeyring, qint64(0));
    // The store reports write failures only through the backend; read back to be sure both arrived.
    if (store.GetSettingValue(SettingKey::MainAddress, {}) != args.at(1) ||
        store.GetPlainSetting(SettingKey::AccountPassword) != password) {
        std::fprintf(stderr, "tarnpost-demo-setup: could not write %s\n",
                     qPrintable(IniSettingsBackend::DefaultFilePath()));
        return 1;
    }
    return 0;
}
