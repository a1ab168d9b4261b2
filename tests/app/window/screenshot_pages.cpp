// Screenshot mode for looking at the main window: builds the window over test doubles, brings every page
// into a state with the program's own steps (page preparation, suggestion, list payloads, a row click) and
// saves one picture per page (page-1.png ... page-7.png) into the folder given
// as the first argument. Not part of the program.
#include "windowfixture.h"

#include "addresses/addresslist.h"
#include "addresses/purposestore.h"
#include "addresses/widgets/addressfilterbar.h"
#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
#include "app/changepage.h"
#include "app/infotext.h"
#include "app/optionspage.h"
#include "app/statusbar.h"
#include "fakeglobalshortcuts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);

    WindowFixture f;
    // A desktop with a keyring: the options page tells that the passwords are kept there.
    f.secrets.available = true;
    f.Store(SettingKey::MainAddress, QStringLiteral("erika.musterfrau@gmx.de"));
    f.Store(SettingKey::AccountPassword, QStringLiteral("geheim"));
    f.Store(SettingKey::UseProxy, QStringLiteral("1"));
    f.Store(SettingKey::UseProxyLogin, QStringLiteral("1"));
    f.Store(SettingKey::ProxyName, QStringLiteral("proxy.firma.example"));
    f.Store(SettingKey::ProxyPort, QStringLiteral("3128"));
    f.Store(SettingKey::DefaultPrefix, QStringLiteral("erika"));
    f.Store(SettingKey::DefaultDomain, QStringLiteral("4"));
    f.clock.today = QDate::currentDate();
    const QString shopAddress = QStringLiteral("Shop-55120@spamfrei.example");
    StorePurpose(f.settings, shopAddress, QStringLiteral("Angelegt für den Online-Shop wegen des Newsletters"));
    // LoadSettings fills the options page; the sample address follows the stored prefix.
    MainWindow& w = f.Start();
    f.state.WindowReady = true;
    // The options page as on a desktop that offers global keys, both set: one confirmed by the desktop, the
    // other not.
    FakeGlobalShortcuts globalKeys;
    f.Store(SettingKey::PickerKey, QStringLiteral("Ctrl+Alt+A"));
    f.Store(SettingKey::NewAddressKey, QStringLiteral("Ctrl+Alt+N"));
    w.Options().SetGlobalShortcuts(&globalKeys);
    w.Options().LoadGlobalKeys();
    globalKeys.Confirm(QStringLiteral("pick-address"), QStringLiteral("Ctrl+Alt+A"));
    globalKeys.Confirm(QStringLiteral("new-address"), QString());

    w.Status().SetStatusText(QStringLiteral("Liste der Adressen empfangen."));
    w.Status().ShowProgress(17);
    // The new-address page as "Neu" prepares it, with a suggestion as "Vorschlag ändern" makes it.
    w.NewAddress().Prepare(w.Account().MainAddress());
    w.NewAddress().Suggest(w.Options().DefaultPrefix(), w.Options().DefaultSuffix());

    // Both lists through the reply path's own entry, from one list payload.
    const QString payload = QStringLiteral("erika-20731@tarnpost.example;\n"
                                           "Shop-55120@spamfrei.example;01.12.26\n"
                                           "forum-8812@decknamen.example;15.01.27\n"
                                           "erika-31-news@wegwerfpost.example;\n"
                                           "reise-60431@tarnmail.example;24.12.26\n"
                                           "Verein-77154@postschutz.example;\n");
    w.Change().ShowList(ParseAddressList(payload));
    w.Delete().ShowList(ParseAddressList(payload));
    // The user's picks: a row of the change list (its date in the calendar, its note in the status bar)
    // and two ticks in the delete list.
    w.Change().PickAddress(shopAddress);
    w.Delete().List().SetChecked(1, true);
    w.Delete().List().SetChecked(4, true);
    // A search typed into the delete page's filter box.
    w.Delete().Filter().Box()->setText(QStringLiteral("post"));
    w.Account().SetReport(
        QStringLiteral("Konto: erika.musterfrau@gmx.de\nTarif: Premium\nAktive Adressen: 6, frei: 44\n"
                       "Ihre Programmversion ist aktuell.\n\nNews: Ab sofort gibt es eine neue Domain!"));
    w.Info().ShowText(BuildInfoText(f.clock.today));

    w.show();
    int failures = 0;
    for (const Tab tab : PageTabs) {
        w.SelectTab(tab);
        w.ShowPagePanel(tab);
        // Let the window system show the page before taking its picture.
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QTimer timer;
            timer.setSingleShot(true);
            QEventLoop loop;
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            timer.start(30);
            loop.exec();
        }
        const QString path = QDir(folder).filePath(QStringLiteral("page-%1.png").arg(TabNumber(tab)));
        if (w.grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "could not save %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
