// Screenshot mode for looking at the main window: builds the window over test doubles, fills every page
// with example content and saves one picture per page (page-1.png ... page-7.png) into the folder given
// as the first argument. Not part of the program.
#include "windowfixture.h"

#include "addresses/widgets/addresslistview.h"
#include "addresses/widgets/monthcalendar.h"
#include "app/infotext.h"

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
    // The first argument names the folder, with "screenshots" in the working directory as the
    // fallback. mkpath creates any missing parent folders and does nothing when the folder exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);

    WindowFixture f;
    // These settings are stored before start(), so they are already in the fixture's settings when
    // the window is built.
    f.store(SettingKey::User, QStringLiteral("erika.musterfrau@gmx.de"));
    f.store(SettingKey::Password, QStringLiteral("geheim"));
    f.store(SettingKey::UseProxy, QStringLiteral("1"));
    f.store(SettingKey::UseLogin, QStringLiteral("1"));
    f.store(SettingKey::ProxyName, QStringLiteral("proxy.firma.example"));
    f.store(SettingKey::ProxyPort, QStringLiteral("3128"));
    f.store(SettingKey::Prefix, QStringLiteral("erika"));
    f.store(SettingKey::HostList, QStringLiteral("4"));
    MainWindow& w = f.start();
    f.state.FormReady = true;

    w.SetStatusText(QStringLiteral("Liste der Adressen empfangen."));
    w.ShowProgress(17);
    w.localPartBox->setText(QStringLiteral("erika-48213"));
    // The caption is completed with whatever the main-address box holds after start(). It is not
    // taken from the string stored above.
    w.targetLabel->setText(QStringLiteral("an und leite alle Mails zu meiner Hauptadresse ") + w.userBox->text());
    w.purposeBox->setPlainText(QStringLiteral("Angelegt am 14.03.26 für Online-Shop wegen Newsletter"));
    w.expiryCheck->setChecked(true);
    w.expiryCalendar->setSelectedDate(QDate(2026, 4, 14));
    w.expiryLabel->setText(QStringLiteral("Die neue Adresse wird zum 14.04.26 automatisch gelöscht.\r\n\r\n"
                                           "3 Tage zuvor erhalten Sie eine Erinnerung."));
    const QList<QPair<QString, QString>> rows = {
        {"erika-20731@tarnpost.example", "(kein)"},   {"Shop-55120@spamfrei.example", "01.12.26"},
        {"forum-8812@decknamen.example", "15.01.27"}, {"erika-31-news@wegwerfpost.example", "(kein)"},
        {"reise-60431@tarnmail.example", "24.12.26"}, {"Verein-77154@postschutz.example", "(kein)"},
    };
    // The same six rows go into both the change list and the delete list. Sorting is switched off
    // while the rows are added and switched on again afterwards.
    for (AddressListView* list : {w.changeList, w.deleteList}) {
        list->setSortingOn(false);
        for (const auto& row : rows)
            list->addRow(row.first, row.second);
        list->setSortingOn(true);
    }
    w.changeList->selectRow(2);
    w.changeCalendar->setSelectedDate(QDate(2027, 1, 15));
    w.deleteList->setChecked(1, true);
    w.deleteList->setChecked(4, true);
    w.accountReport->setPlainText(
        QStringLiteral("Konto: erika.musterfrau@gmx.de\nTarif: Premium\nAktive Adressen: 6, frei: 44\n"
                       "Ihre Programmversion ist aktuell.\n\nNews: Ab sofort gibt es eine neue Domain!"));
    // The info text is built for the current date, so this page's picture can differ from day to
    // day.
    w.infoLabel->setText(BuildInfoText(QDate::currentDate()));
    w.sampleAddressBox->setText(QStringLiteral("erika-123@tarnpost.example"));

    w.show();
    int failures = 0;
    // For each of tabs 1 to 7, the tab is selected in the strip and its page panel is shown before
    // the picture is taken. The picture is saved as page-N.png.
    for (int tab = 1; tab <= 7; ++tab) {
        w.SelectTab(Tab(tab));
        w.ShowPagePanel(Tab(tab));
        // Let the window system show the page before taking its picture.
        for (int i = 0; i < 10; ++i) {
            // Each of the ten rounds handles pending events and then waits 30 ms in a local loop
            // that a single-shot timer quits. This gives the window about 300 ms per page to lay
            // out and paint.
            QApplication::processEvents();
            QTimer timer;
            timer.setSingleShot(true);
            QEventLoop loop;
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            timer.start(30);
            loop.exec();
        }
        const QString path = QDir(folder).filePath(QStringLiteral("page-%1.png").arg(tab));
        // grab() renders the window into a pixmap, and save() picks PNG from the file extension.
        // Saved paths go to stdout, and failures go to stderr and are counted.
        if (w.grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "could not save %s\n", qPrintable(path));
            ++failures;
        }
    }
    // The exit code is 1 if any of the seven pictures could not be saved, and 0 otherwise.
    return failures == 0 ? 0 : 1;
}
