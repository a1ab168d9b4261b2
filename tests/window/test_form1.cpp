// The main window: status bar, tab strip, page panels, command buttons, layout, and the names, captions
// and accessible names of its controls.
#include "windowfixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QtTest>

namespace {

// Reads the caption a user sees by trying each widget type in turn: label text, button text (check
// boxes included through QAbstractButton), group box title, then line edit contents. Any other
// widget, such as a combo box or a plain-text edit, yields a null string rather than an empty one.
QString captionOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(w))
        return frame->title();
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return box->text();
    return {};
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows, and its
// namesake runs once per row, reading the columns with QFETCH.
class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void showProgressDrawsLine_data();
    void showProgressDrawsLine();
    void statusTextRestartsAge();
    void selectTabEmitsExactlyOnce_data();
    void selectTabEmitsExactlyOnce();
    void userTabChoiceIsReportedAndMayBePutBack();
    void showPagePanelShowsOnlyOne();
    void buttonsReportTheirIndex();
    void layoutSizeFollowsMetrics_data();
    void layoutSizeFollowsMetrics();
    void purposeBoxHoldsAtMost300Characters();
    void captionsAreFittedWhenAPageIsFirstShown();

    void controlsHaveCaptionsAndAccessibleNames_data();
    void controlsHaveCaptionsAndAccessibleNames();
    void tabsHaveCaptionsAndToolTips();
    void artworkLoads();
};

// Each row pairs the length passed to ShowProgress with the number of blue pixels expected from
// the left of the 30-pixel strip. A negative length clears the strip, and lengths 0 to 2 still
// draw two pixels. Lengths from 3 to 30 draw that many pixels, and anything beyond 30 is capped at
// the full strip.
void TestForm1::showProgressDrawsLine_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("bluePixels");
    QTest::newRow("cleared") << -1.0 << 0;
    QTest::newRow("zero is a started line") << 0.0 << 2;
    QTest::newRow("one") << 1.0 << 2;
    QTest::newRow("two") << 2.0 << 2;
    QTest::newRow("three") << 3.0 << 3;
    QTest::newRow("seventeen") << 17.0 << 17;
    QTest::newRow("full") << 30.0 << 30;
    QTest::newRow("beyond the surface") << 45.0 << 30;
}

void TestForm1::showProgressDrawsLine()
{
    QFETCH(double, length);
    QFETCH(int, bluePixels);
    WindowFixture f;
    Form1& w = f.start();
    // A line is drawn first so that the "cleared" row proves a negative length erases earlier
    // pixels rather than just drawing nothing new.
    w.ShowProgress(12); // something drawn before
    w.ShowProgress(length);
    const QImage image = w.progressImage();
    QCOMPARE(image.size(), QSize(30, 1));
    // Every pixel that is not blue must be the palette's button face colour. For length 17, x from
    // 0 to 16 must be blue and x from 17 to 29 must be the face colour.
    const QColor face = w.palette().color(QPalette::Button);
    for (int x = 0; x < 30; ++x)
        QCOMPARE(image.pixelColor(x, 0), x < bluePixels ? QColor(0, 0, 255) : face);
}

void TestForm1::statusTextRestartsAge()
{
    WindowFixture f;
    Form1& w = f.start();
    f.state.StatusTextAge = 3;
    w.SetStatusText(QStringLiteral("Neue Adresse angelegt."));
    QCOMPARE(w.statusText(), QStringLiteral("Neue Adresse angelegt."));
    QCOMPARE(f.state.StatusTextAge, 0);
    // Setting the age to -1 before setStatusPanelText checks that this call replaces the text but
    // leaves the age counter alone, unlike SetStatusText.
    f.state.StatusTextAge = -1;
    w.setStatusPanelText(QStringLiteral("Bereit"));
    QCOMPARE(w.statusText(), QStringLiteral("Bereit"));
    QCOMPARE(f.state.StatusTextAge, -1);
}

void TestForm1::selectTabEmitsExactlyOnce_data()
{
    // The rows include reselecting the tab already selected, which must still emit once. They also
    // include tab 10, one of the command tabs after the seven page tabs.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("selected");
    QTest::newRow("another tab") << 1 << 6;
    QTest::newRow("the tab already selected") << 6 << 6;
    QTest::newRow("first tab again") << 1 << 1;
    QTest::newRow("a command tab") << 3 << 10;
}

void TestForm1::selectTabEmitsExactlyOnce()
{
    QFETCH(int, before);
    QFETCH(int, selected);
    WindowFixture f;
    Form1& w = f.start();
    w.SelectTab(before);
    // The spy is created after the first SelectTab, so only the emissions of the second call are
    // counted.
    QSignalSpy spy(&w, &Form1::tabSelected);
    w.SelectTab(selected);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), selected);
    QCOMPARE(w.selectedTab(), selected);
}

void TestForm1::userTabChoiceIsReportedAndMayBePutBack()
{
    WindowFixture f;
    Form1& w = f.start();
    QList<int> events;
    // The handler records every tab it hears about, including emissions caused by its own
    // SelectTab call. Answering tab 3 with SelectTab(1) therefore appends 1 as well.
    connect(&w, &Form1::tabSelected, &w, [&](int tab) {
        events.append(tab);
        if (tab == 3)
            w.SelectTab(1); // refused: the strip is put back from inside the handler
    });
    // setCurrentIndex stands in for a click. The strip's 0-based index 4 arrives in tabSelected as
    // tab 5.
    w.MyTabStrip->setCurrentIndex(4); // as a click on "Konto"
    QCOMPARE(events, QList<int>({5}));
    w.MyTabStrip->setCurrentIndex(2);
    // Index 2 arrives as tab 3, and the handler's SelectTab(1) adds a nested 1. The strip ends on
    // tab 1, so the refused choice does not stick.
    QCOMPARE(events, QList<int>({5, 3, 1}));
    QCOMPARE(w.selectedTab(), 1);
}

void TestForm1::showPagePanelShowsOnlyOne()
{
    WindowFixture f;
    Form1& w = f.start();
    // The page numbers come in mixed order and include the first and last layer. Each call must
    // also hide the panel the previous call showed, and all seven layers are checked every time.
    for (int i : {5, 0, 6, 3}) {
        w.ShowPagePanel(i);
        for (int k = 0; k < 7; ++k)
            QCOMPARE(!w.Layer[k]->isHidden(), k == i);
    }
}

void TestForm1::buttonsReportTheirIndex()
{
    WindowFixture f;
    Form1& w = f.start();
    // Eleven buttons are expected under exactly these indexes, so 5 and 11 to 19 have none.
    QCOMPARE(w.Btn.keys(), QList<int>({1, 2, 3, 4, 6, 7, 8, 9, 10, 20, 21}));
    QSignalSpy spy(&w, &Form1::buttonClicked);
    for (auto it = w.Btn.cbegin(); it != w.Btn.cend(); ++it) {
        it.value()->click();
        // takeFirst removes the signal it checks. If a click emitted twice, the extra signal would
        // be taken by the next button's check and fail it.
        QCOMPARE(spy.takeFirst().first().toInt(), it.key());
    }
}

void TestForm1::captionsAreFittedWhenAPageIsFirstShown()
{
    WindowFixture f;
    Form1& w = f.start();
    // A caption far wider than its box, on a page not shown yet: measured only once the page is shown.
    auto* proxy = w.ProxyChk;
    proxy->setText(QStringLiteral("Internet-Verbindung über einen HTTP-Proxy mit einem sehr langen Namen"));
    // The proxy check box sits on a page not yet shown. Its width must still equal the design
    // width after the window is exposed, which proves that fitting waits until the page itself is
    // shown.
    const int designWidth = proxy->width();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(proxy->width(), designWidth);

    for (int page = 0; page < 7; ++page) {
        w.ShowPagePanel(page);
        const auto owner = [&](const QWidget* widget) {
            for (const QWidget* p = widget; p; p = p->parentWidget())
                if (p == w.Layer[page])
                    return true;
            return false;
        };
        const QList<QWidget*> all = w.Layer[page]->findChildren<QWidget*>();
        for (QWidget* widget : all) {
            auto* label = qobject_cast<QLabel*>(widget);
            // Only one-line captions are checked: labels with non-empty, non-wrapping text without
            // a newline, and every check box. Wrapped or multi-line labels are left out.
            const bool oneLine = (label && !label->wordWrap() && !label->text().isEmpty() &&
                                  !label->text().contains(u'\n')) ||
                                 qobject_cast<QCheckBox*>(widget);
            if (!oneLine || !owner(widget))
                continue;
            // As wide as its caption needs, or as far as its parent leaves room.
            const int room = widget->parentWidget()->width() - widget->x() - 2;
            QVERIFY2(widget->width() >= qMin(widget->sizeHint().width(), room), qPrintable(widget->objectName()));
        }
    }
    // After every page has been shown, the long caption set above must have made the proxy check
    // box wider than its design width.
    QVERIFY(proxy->width() > designWidth);
    // The domain list is widened to its longest domain once its page has been shown.
    QVERIFY(w.HostList->width() >= qMin(w.HostList->sizeHint().width(), w.VerfallFrame->x() - w.HostList->x() - 4));
}

void TestForm1::layoutSizeFollowsMetrics_data()
{
    QTest::addColumn<double>("px");
    QTest::addColumn<double>("py");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("caption");
    QTest::addColumn<QSize>("twips");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("panel");
    // Width: 9435 + px * 2 * frame. Height: 4755 + 795 + 255 + py * (2 * frame + 2 + caption).
    QTest::newRow("96 dpi") << 15.0 << 15.0 << 3 << 23 << QSize(9525, 6270) << QSize(629, 389)
                            << QRect(4, 88, 621, 281);
    QTest::newRow("120 dpi") << 12.0 << 12.0 << 4 << 30 << QSize(9531, 6285) << QSize(786, 486)
                             << QRect(5, 110, 776, 351);
    QTest::newRow("unequal factors") << 10.0 << 20.0 << 2 << 20 << QSize(9475, 6325) << QSize(944, 292)
                                     << QRect(6, 66, 932, 211);
}

void TestForm1::layoutSizeFollowsMetrics()
{
    QFETCH(double, px);
    QFETCH(double, py);
    QFETCH(int, frame);
    QFETCH(int, caption);
    QFETCH(QSize, twips);
    QFETCH(QSize, client);
    QFETCH(QRect, panel);
    WindowFixture f;
    // The desktop metrics are set before start(), so the window lays itself out from them.
    f.desktop.metrics.twipsPerPixelX = px;
    f.desktop.metrics.twipsPerPixelY = py;
    f.desktop.metrics.frameWidthPixels = frame;
    f.desktop.metrics.frameHeightPixels = frame;
    f.desktop.metrics.captionHeightPixels = caption;
    Form1& w = f.start();
    QCOMPARE(w.windowSizeTwips(), twips);
    QCOMPARE(w.size(), client);
    // Minimum and maximum both equal the client size, so the window cannot be resized.
    QCOMPARE(w.minimumSize(), client);
    QCOMPARE(w.maximumSize(), client);
    for (QWidget* layer : w.Layer)
        QCOMPARE(layer->geometry(), panel);
    // The welcome image fills its panel from the panel's own origin, so it has the panel's size at
    // (0, 0).
    QCOMPARE(w.WelcomeImg->geometry(), QRect(QPoint(0, 0), panel.size()));
    // The status bar closes the client area at the bottom, the banner opens it.
    QCOMPARE(w.Sbar->geometry().bottom(), client.height() - 1);
    QCOMPARE(w.Sbar->width(), client.width());
    QCOMPARE(w.TopImage->geometry().topLeft(), QPoint(0, 0));
}

void TestForm1::purposeBoxHoldsAtMost300Characters()
{
    WindowFixture f;
    Form1& w = f.start();
    // The box is capped at 300 characters. Inserting 20 'b' at position 10 into 290 'a' keeps only
    // the first 10 'b' at the cursor and leaves the text after it whole: 10 + 10 + 280 = 300.
    w.ZweckTB->setPlainText(QString(290, u'a'));
    QTextCursor cursor = w.ZweckTB->textCursor();
    cursor.setPosition(10);
    cursor.insertText(QString(20, u'b')); // only ten of them fit, at the place typed
    QCOMPARE(w.ZweckTB->toPlainText(), QString(10, u'a') + QString(10, u'b') + QString(280, u'a'));
    w.ZweckTB->setPlainText(QString(350, u'c'));
    // Text set from code is cut to 300 characters as well: 350 'c' become 300.
    QCOMPARE(w.ZweckTB->toPlainText().size(), 300);
}

void TestForm1::controlsHaveCaptionsAndAccessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("accessibleName");
    // When no accessible name is given, the row expects the caption as the accessible name. A null
    // caption (noCaption) skips the caption check, while "" demands an empty caption. Input boxes
    // expect the caption of the label before them as their name.
    const auto row = [](const char* name, const QString& caption, const QString& accessible = QString()) {
        QTest::newRow(name) << QString::fromLatin1(name) << caption << (accessible.isNull() ? caption : accessible);
    };
    const QString noCaption;
    // New address
    row("Frame1", "Neue E-Mail-Adresse einrichten");
    row("Label3", "Lege die Adresse");
    row("PrefixTB", "", "Lege die Adresse");
    row("Label1", "@");
    row("HostList", noCaption, "@");
    row("Btn(1)", "Vorschlag ändern");
    row("Label4", "Verwendungszweck:");
    row("ZweckTB", noCaption, "Verwendungszweck:");
    row("Btn(2)", "OK, Adresse jetzt anlegen");
    row("VerfallChk", "Mit Verfallsdatum");
    row("VerfallFrame", noCaption, "Mit Verfallsdatum");
    row("MyCal", noCaption, "Verfallsdatum");
    // Change
    row("Frame8", "Verfallsdatum ändern");
    row("Label8",
        "Wählen Sie die zu ändernde Adresse aus, dann stellen Sie im Kalender das neue Verfallsdatum ein. Klicken "
        "Sie abschließend auf \"Übernehmen\". Mit dem Taster \"Löschen\" entfernen Sie dagegen das Verfallsdatum.");
    row("ChgList", noCaption, "Verfallsdatum ändern");
    row("MyChgCal", noCaption, "Verfallsdatum");
    row("Btn(8)", "Übernehmen");
    row("Btn(9)", "Datum löschen");
    // Delete
    row("Frame3", "E-Mail-Adresse löschen");
    row("Label5", "Markieren Sie alle zu löschenden Adressen mit einem Häkchen und drücken Sie dann die Taste rechts.");
    row("DelList", noCaption, "E-Mail-Adresse löschen");
    row("Btn(3)", "Markierte Adressen löschen");
    // Account
    row("Frame6", "Einstellungen");
    row("Label9", "Haupt-Email-Adresse");
    // No User setting is stored in this fixture, so the box is expected to show that setting's
    // default value.
    row("CMUserTB", QString::fromUtf8(settingKeyInfo(SettingKey::User).defaultValue), "Haupt-Email-Adresse");
    row("Label10", "Passwort");
    row("CMPassTB", "", "Passwort");
    row("Btn(4)", "Neues Passwort anfordern");
    row("Btn(10)", "Meine Haupt-Email-Adresse hat sich geändert");
    row("Frame7", "Status und Tarnpost-News");
    row("AccountReport", noCaption, "Status und Tarnpost-News");
    row("Btn(6)", "Status und News abfragen");
    row("Btn(7)", "Konto aufladen");
    // Options
    row("ProxyFrame", noCaption, "Internet-Verbindung über HTTP-Proxy");
    // In the caption, "&" marks the shortcut letter; the accessible name is expected without it.
    row("ProxyChk", "Internet-Verbindung über HTTP-&Proxy", "Internet-Verbindung über HTTP-Proxy");
    row("Text2", "Name oder IP");
    row("ProxyNameTB", "MeinProxy", "Name oder IP");
    row("Text4", "HTTP-Port");
    row("ProxyPortTB", "8080", "HTTP-Port");
    row("LoginFrame", noCaption, "Mit Anmeldung");
    row("LoginChk", "Mit Anmeldung");
    row("Text7", "Name");
    row("LoginNameTB", "IhrLoginName", "Name");
    row("Text5", "Passwort");
    row("LoginPasswortTB", "807419", "Passwort");
    row("Frame4", "Startvorgaben");
    row("AutoStartChk", "&Programm gleich beim Anmelden laden", "Programm gleich beim Anmelden laden");
    row("PUMModeChk", "&Adressen-Menü kaskadierend darstellen", "Adressen-Menü kaskadierend darstellen");
    row("Frame5", "Vorgaben für neue Adressen");
    row("Label6", "Prefix");
    row("NeuAdrPrefixTB", "", "Prefix");
    row("Label2", "Suffix");
    row("NeuAdrSuffixTB", "", "Suffix");
    row("Label7", "Beispiel");
    row("NeuAdrSampleTB", noCaption, "Beispiel");
    // Info
    row("Frame11", "Über Tarnpost");
    row("Btn(20)", "&Email an support@tarnpost.example schreiben", "Email an support@tarnpost.example schreiben");
    // The trailing blank is expected in both the caption and the accessible name.
    row("Btn(21)", "&Auf neuere Programmversion prüfen ", "Auf neuere Programmversion prüfen ");
    // Window
    row("TopImage", noCaption, "Tarnpost");
    row("WelcomeImg", noCaption, "Willkommen bei Tarnpost");
    // The strip is expected to carry the name of its selected tab, which is "Start" right after
    // start().
    row("MyTabStrip", noCaption, "Start"); // a tab strip is named by its selected tab
    row("Sbar", noCaption, "Status");
    const char* const layers[] = {"Start", "Neu", "Ändern", "Löschen", "Konto", "Optionen", "Info"};
    // Rows for the seven page layers carry a null caption, so only their accessible names are
    // checked. The names follow the tab captions in order.
    for (int i = 0; i < 7; ++i)
        QTest::newRow(qPrintable(QStringLiteral("Layer(%1)").arg(i)))
            << QStringLiteral("Layer(%1)").arg(i) << QString() << QString::fromUtf8(layers[i]);
}

void TestForm1::controlsHaveCaptionsAndAccessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, accessibleName);
    WindowFixture f;
    f.start();
    QWidget* w = f.find(name);
    // QVERIFY2 prints the name on failure, so a missing control is reported by the name it was
    // looked up by.
    QVERIFY2(w, qPrintable(name));
    if (!caption.isNull())
        QCOMPARE(captionOf(w), caption);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    QVERIFY(accessible);
    // A drop-down list on Linux is named by its entry and labelled through the relation to its label.
    const auto labels = accessible->relations(QAccessible::Label);
    const QString label = labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    if (qobject_cast<QComboBox*>(w))
        QCOMPARE(label, accessibleName);
    else
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
}

void TestForm1::tabsHaveCaptionsAndToolTips()
{
    WindowFixture f;
    Form1& w = f.start();
    const QStringList captions = {"Start",    "Neu",  "Ändern", "Löschen", "Konto",
                                  "Optionen", "Info", "Hilfe",  "Ende",    "Ausblenden"};
    const QStringList tips = {"Willkommen bei Tarnpost",
                              "Neue Tarnpost-Adresse anlegen",
                              "Verfallsdatum einer Tarnpost-Adresse ändern",
                              "Eine oder mehrere Adressen löschen",
                              "Kontoeinstellungen und Message board",
                              "Programmeinstellungen für Proxy, Autostart usw.",
                              "Infos über Tarnpost selbst",
                              "Die komplette Online-Anleitung zu Tarnpost",
                              "Programm komplett beenden",
                              "Diesen Dialog ausblenden"};
    QCOMPARE(w.MyTabStrip->count(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(w.MyTabStrip->tabText(i), captions.at(i));
        QCOMPARE(w.MyTabStrip->tabToolTip(i), tips.at(i));
        QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(w.MyTabStrip)->child(i);
        QVERIFY(tab);
        QCOMPARE(tab->text(QAccessible::Name), captions.at(i));
    }
    // All ten fit into the strip without scrolling.
    QVERIFY(w.MyTabStrip->tabRect(9).right() < w.width());
}

void TestForm1::artworkLoads()
{
    WindowFixture f;
    Form1& w = f.start();
    // isValid on both images checks that the banner artwork and the welcome artwork have loaded.
    QVERIFY(w.TopImage->isValid());
    QVERIFY(w.WelcomeImg->isValid());
    QVERIFY(!w.windowIcon().isNull());
    // A non-null icon may still yield no pixmap, so the icon is also rendered at 32 by 32.
    QVERIFY(!w.windowIcon().pixmap(32, 32).isNull());
}

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
