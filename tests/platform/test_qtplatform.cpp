// The Qt implementations of the desktop interfaces: message and input boxes with Qt's German texts,
// link and path targets, the kernel release, screen metrics and detached processes.

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/infotext.h"
#include "platform/gui/qtdesktop.h"
#include "platform/gui/qtdialogs.h"
#include "platform/qttranslations.h"

#include <QDesktopServices>
#include <QUrlQuery>

// Needed so that QTest::addColumn and QFETCH can hold these enum types.
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgAnswer)
Q_DECLARE_METATYPE(MsgIcon)

namespace {

// Runs action on the next modal dialog of type T once it is shown (polls a bounded number of times).
template <typename T> void WhenShown(const std::function<void(T*)>& action)
{
    // The timer lives on the heap and deletes itself, because the dialog's own modal event loop
    // runs it after the caller has moved into the blocking call. It polls every 10 ms and gives up
    // after 500 tries, about 5 s, so a dialog that never appears leaves no timer behind. The
    // counter is shared because the lambda holds a copy of it.
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, action] {
        // The action runs only once the dialog is actually visible, so key presses reach a box
        // that is on screen. The timer is stopped before the action, so the action runs at most
        // once.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
        } else if (++*tries > 500) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

// Takes the place of the desktop's default handlers: records what would have been opened.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to Open, in order of arrival.
    QList<QUrl> urls;
public slots:
    // Must be a slot, because QDesktopServices calls it by its name, "Open".
    void Open(const QUrl& url) { urls.append(url); }
};

} // namespace

class TestQtPlatform : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void messageBox_data();
    void messageBox();
    void inputBox_data();
    void inputBox();
    void kernelRelease_data();
    void kernelRelease();
    void targets_data();
    void targets();
    void infoPageLinksReachTheirHandlers_data();
    void infoPageLinksReachTheirHandlers();
    void screenMetricsFollowLogicalDpi();
    void processGetsArgumentsUnchanged();
};

void TestQtPlatform::initTestCase()
{
    // Qt's translations must be installed for the German captions the rows expect, such as
    // "Abbrechen", "Ja" and "Nein".
    QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
}

// Return always gives the default button. Escape on an OK-only box gives Ok. Escape or closing a
// box that has Cancel gives Cancel, and Escape on yes/no gives No.
void TestQtPlatform::messageBox_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgAnswer>("defaultButton");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<QString>("action"); // "Return", "Escape", "close" or a button caption
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QStringList>("captions");

    const QStringList ok{"OK"};
    const QStringList okCancel{"OK", "Abbrechen"};
    const QStringList yesNo{"Ja", "Nein"};
    QTest::newRow("ok, Return") << MsgButtons::Ok << MsgAnswer::Ok << MsgIcon::Information << "Return" << MsgAnswer::Ok
                                << ok;
    QTest::newRow("ok, Escape") << MsgButtons::Ok << MsgAnswer::Ok << MsgIcon::Error << "Escape" << MsgAnswer::Ok << ok;
    QTest::newRow("ok/cancel, Return") << MsgButtons::OkCancel << MsgAnswer::Ok << MsgIcon::Error << "Return"
                                       << MsgAnswer::Ok << okCancel;
    QTest::newRow("ok/cancel, Escape") << MsgButtons::OkCancel << MsgAnswer::Ok << MsgIcon::Error << "Escape"
                                       << MsgAnswer::Cancel << okCancel;
    QTest::newRow("ok/cancel, close box")
        << MsgButtons::OkCancel << MsgAnswer::Ok << MsgIcon::Error << "close" << MsgAnswer::Cancel << okCancel;
    QTest::newRow("ok/cancel, click Abbrechen")
        << MsgButtons::OkCancel << MsgAnswer::Ok << MsgIcon::None << "Abbrechen" << MsgAnswer::Cancel << okCancel;
    QTest::newRow("yes/no, Return on Yes")
        << MsgButtons::YesNo << MsgAnswer::Yes << MsgIcon::Question << "Return" << MsgAnswer::Yes << yesNo;
    QTest::newRow("yes/no, Return on No")
        << MsgButtons::YesNo << MsgAnswer::No << MsgIcon::Question << "Return" << MsgAnswer::No << yesNo;
    QTest::newRow("yes/no, Escape") << MsgButtons::YesNo << MsgAnswer::Yes << MsgIcon::Question << "Escape"
                                    << MsgAnswer::No << yesNo;
}

void TestQtPlatform::messageBox()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgAnswer, defaultButton);
    QFETCH(MsgIcon, icon);
    QFETCH(QString, action);
    QFETCH(QStringList, captions);

    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QStringList shownCaptions;
    // Everything is read inside the callback, while the box still exists; it is gone once
    // MessageBox returns.
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        shownIcon = box->icon();
        for (QAbstractButton* button : box->buttons())
            shownCaptions << button->text().remove(QLatin1Char('&'));
        if (action == QLatin1String("Return"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (action == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (action == QLatin1String("close"))
            box->close();
        else
            for (QAbstractButton* button : box->buttons())
                if (button->text().remove(QLatin1Char('&')) == action)
                    button->click();
    });

    QtDialogs dialogs;
    // Lines end in CR as the program writes them; what the service sent may look like markup.
    const MsgAnswer answer =
        dialogs.MessageBox(QStringLiteral("Problem:\r\r<b>News</b>\r\nEnde"), icon, buttons, defaultButton);

    QTEST(answer, "answer");
    QCOMPARE(title, QStringLiteral("Tarnpost"));
    // Line ends are normalised: "\r\r" becomes two "\n", and "\r\n" becomes one "\n".
    QCOMPARE(text, QStringLiteral("Problem:\n\n<b>News</b>\nEnde"));
    // Plain text, so "<b>" from the service is shown as it is and not rendered.
    QCOMPARE(format, Qt::PlainText);
    const QMap<MsgIcon, QMessageBox::Icon> icons{{MsgIcon::None, QMessageBox::NoIcon},
                                                 {MsgIcon::Information, QMessageBox::Information},
                                                 {MsgIcon::Error, QMessageBox::Critical},
                                                 {MsgIcon::Question, QMessageBox::Question}};
    QCOMPARE(shownIcon, icons.value(icon));
    // Both lists are sorted because the button order depends on the platform style.
    shownCaptions.sort();
    captions.sort();
    QCOMPARE(shownCaptions, captions);
}

void TestQtPlatform::inputBox_data()
{
    QTest::addColumn<QString>("typed"); // empty: keep the default text
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("result");

    QTest::newRow("typed and confirmed") << "neu@example.org" << true << "neu@example.org";
    // Nothing typed, so the result is the default text passed to InputBox.
    QTest::newRow("default confirmed") << "" << true << "alt@example.org";
    // Escape gives an empty result even after typing.
    QTest::newRow("cancelled") << "neu@example.org" << false << "";
}

void TestQtPlatform::inputBox()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);

    QString label;
    QString title;
    QStringList buttonCaptions;
    WhenShown<QInputDialog>([&](QInputDialog* dialog) {
        label = dialog->labelText();
        title = dialog->windowTitle();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            buttonCaptions << button->text().remove(QLatin1Char('&'));
        if (!typed.isEmpty()) {
            auto* edit = dialog->findChild<QLineEdit*>();
            // Selecting all first makes the typed text replace the default rather than add to it.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        QTest::keyClick(dialog, accept ? Qt::Key_Return : Qt::Key_Escape);
    });

    QtDialogs dialogs;
    const QString result =
        dialogs.InputBox(QStringLiteral("Neue Haupt-Adresse:"), QStringLiteral("Tarnpost"), "alt@example.org");

    QTEST(result, "result");
    QCOMPARE(label, QStringLiteral("Neue Haupt-Adresse:"));
    QCOMPARE(title, QStringLiteral("Tarnpost"));
    // Checked with contains because the dialog may hold other buttons as well.
    QVERIFY2(buttonCaptions.contains(QStringLiteral("Abbrechen")), qPrintable(buttonCaptions.join(',')));
}

void TestQtPlatform::kernelRelease_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");

    // Each part is read up to its first non-digit, so "0-18-amd64" gives 0, "133+rpt-rpi-v8" gives
    // 133, and "8-rc3" gives 8. A missing part counts as 0, and unreadable or empty text gives all
    // zeros.
    QTest::newRow("debian") << "6.1.0-18-amd64" << 6 << 1 << 0;
    QTest::newRow("three numbers") << "5.15.133+rpt-rpi-v8" << 5 << 15 << 133;
    QTest::newRow("two numbers") << "4.19" << 4 << 19 << 0;
    QTest::newRow("suffix on minor") << "6.8-rc3" << 6 << 8 << 0;
    QTest::newRow("unreadable") << "unknown" << 0 << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0 << 0;
}

void TestQtPlatform::kernelRelease()
{
    QFETCH(QString, release);
    const OsVersion version = QtDesktop::ParseKernelRelease(release);
    QTEST(version.major, "major");
    QTEST(version.minor, "minor");
    QTEST(version.build, "build");
}

void TestQtPlatform::targets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("url");

    // Texts with a scheme stay links, and blanks in them are percent-encoded. Anything else is a
    // local path, made absolute against the current directory when relative.
    QTest::newRow("web link") << "http://www.tarnpost.example/?upgrade=anna%40example.org"
                              << QUrl("http://www.tarnpost.example/?upgrade=anna%40example.org");
    QTest::newRow("mail link") << "mailto:support@tarnpost.example" << QUrl("mailto:support@tarnpost.example");
    QTest::newRow("absolute path") << "/usr/share/doc/tarnpost/hilfe.html"
                                   << QUrl::fromLocalFile("/usr/share/doc/tarnpost/hilfe.html");
    QTest::newRow("path with blanks and #")
        << "/tmp/Meine Hilfe #2.html" << QUrl::fromLocalFile("/tmp/Meine Hilfe #2.html");
    QTest::newRow("relative path") << "hilfe.html" << QUrl::fromLocalFile(QDir::current().filePath("hilfe.html"));
    // A colon after a leading slash is part of the path, not a scheme.
    QTest::newRow("absolute path with a colon") << "/tmp/a:b.html" << QUrl::fromLocalFile("/tmp/a:b.html");
    // "C:" is not taken as a scheme here; the text is resolved as a relative path.
    QTest::newRow("drive letter") << "C:/hilfe.html" << QUrl::fromLocalFile(QDir::current().filePath("C:/hilfe.html"));
    QTest::newRow("mail link with blanks in the subject")
        << "mailto:a@b.example?subject=Hallo Welt (1)" << QUrl("mailto:a@b.example?subject=Hallo%20Welt%20(1)");
    QTest::newRow("web link with a blank")
        << "http://www.tarnpost.example/a b" << QUrl("http://www.tarnpost.example/a%20b");
}

void TestQtPlatform::targets()
{
    QFETCH(QString, target);
    QTEST(QtDesktop::TargetUrl(target), "url");
}

// The Info page's two links, as the program builds them, go to the mail program and the browser.
void TestQtPlatform::infoPageLinksReachTheirHandlers_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Both links are built from this version text, which must come back decoded: in the mail
    // subject and in the "win" query item.
    const QString os = QStringLiteral("6.1.0");
    QTest::newRow("support mail") << SupportMailLink(os) << "mailto"
                                  << "subject"
                                  << "Ihre Software Tarnpost (V3.3e) unter Linux 6.1.0";
    QTest::newRow("update check") << UpdateCheckLink(os) << "https"
                                  << "win"
                                  << "6.1.0";
}

void TestQtPlatform::infoPageLinksReachTheirHandlers()
{
    QFETCH(QString, link);
    QFETCH(QString, scheme);
    QFETCH(QString, key);
    QFETCH(QString, value);

    OpenedUrls handler;
    // Handlers for all four schemes record whatever OpenTarget opens instead of launching a
    // program; they are removed again straight afterwards.
    for (const char* s : {"mailto", "http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(s), &handler, "Open");
    QtDesktop().OpenTarget(link);
    for (const char* s : {"mailto", "http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));

    // Exactly one URL was opened.
    QCOMPARE(handler.urls.size(), 1);
    const QUrl url = handler.urls.first();
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), scheme);
    QCOMPARE(QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded), value);
    // Nothing of the link is lost on the way.
    QCOMPARE(url.toString(QUrl::FullyDecoded), link);
}

void TestQtPlatform::screenMetricsFollowLogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const ScreenMetrics metrics = QtDesktop().CurrentScreenMetrics();

    // 1440 twips make an inch, so twips per pixel times logical dpi is 1440; for example 96 dpi
    // gives 15 twips per pixel, and a width of 1920 px gives 28800 twips.
    QCOMPARE(metrics.twipsPerPixelX * screen->logicalDotsPerInchX(), 1440.0);
    QCOMPARE(metrics.twipsPerPixelY * screen->logicalDotsPerInchY(), 1440.0);
    QCOMPARE(metrics.screenWidthTwips, qRound(screen->geometry().width() * metrics.twipsPerPixelX));
    QCOMPARE(metrics.screenHeightTwips, qRound(screen->geometry().height() * metrics.twipsPerPixelY));
    // Frame and caption sizes are only checked to be positive.
    QVERIFY(metrics.frameWidthPixels > 0 && metrics.frameHeightPixels > 0);
    QVERIFY(metrics.captionHeightPixels > 0);
}

void TestQtPlatform::processGetsArgumentsUnchanged()
{
    // Characters a shell would act on arrive as they are: the argument is a file name for cp.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("quelle"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // If a shell saw this name it would split it, run the command substitution and expand the
    // wildcard, so cp would not create this exact file.
    const QString target = dir.filePath(QStringLiteral("ziel; $(touch boom) \"'& *.txt"));

    QtDesktop desktop;
    QVERIFY(desktop.StartProcess(QStringLiteral("cp"), {source, target}));
    // The process is detached, so the copy is awaited for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target), 10000);
    // A program that does not exist makes StartProcess report failure.
    QVERIFY(!desktop.StartProcess(dir.filePath(QStringLiteral("fehlt")), {}));
}

QTEST_MAIN(TestQtPlatform)
#include "test_qtplatform.moc"
