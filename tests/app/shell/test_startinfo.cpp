/*
 * Tests the start notice. ShowStartInfo uses the stored "_SID" value to decide whether to show a
 * modal StartInfoDialog, and the tests drive that dialog from a zero-delay timer that fires inside
 * its modal loop. Each case records what the dialog showed, then ticks the check box or leaves it,
 * and leaves the dialog with OK or by closing it. Afterwards it checks the fixture's stored
 * values, its write log and its beep count. A separate case builds the dialog directly to check
 * its fixed size, widget positions, texts and line breaks.
 */
#include "app/startinfodialog.h"

#include "shellfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// How the timer callback leaves the dialog: every action except Ok first clicks the check box, and
// only TickAndClose leaves without pressing the OK button.
enum class Action
{
    TickAndOk,
    Ok,
    TickAndClose,
};

// What the test saw of a dialog while it was open.
struct Seen
{
    bool shown = false;
    // True when the check box was unchecked at the moment the callback found the dialog, before
    // the callback acted on it.
    bool startedUnchecked = false;
    QString text;
};

// Returns the first visible StartInfoDialog among the top-level widgets, or null. It is used both
// to act on the dialog and to prove the dialog has gone.
StartInfoDialog* OpenDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<StartInfoDialog*>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

// Calls ShowStartInfo and, if the dialog comes up, acts on it from inside its modal loop.
Seen ShowAndAct(AppContext& ctx, const QString& text, Action action)
{
    Seen seen;
    // A single-shot zero timer fires only once control reaches an event loop, which here is the
    // dialog's modal loop inside ShowStartInfo.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        StartInfoDialog* d = OpenDialog();
        // Reached when the timer fires but no dialog is visible, so seen.shown stays false and the
        // other fields keep their defaults.
        if (!d)
            return;
        seen.shown = true;
        seen.startedUnchecked = d->neverAgainCheck->checkState() == Qt::Unchecked;
        seen.text = d->textLabel->text();
        if (action != Action::Ok)
            d->neverAgainCheck->click();
        if (action == Action::TickAndClose)
            d->close();
        else
            d->okButton->click();
    });
    timer.start(0);
    ShowStartInfo(ctx, text);
    // Stops a timer that never fired because ShowStartInfo returned without running an event loop,
    // so it cannot fire later during another test.
    timer.stop();
    return seen;
}

// Paragraphs are separated by two bare carriage returns, which dialogLayout expects to appear as
// two line feeds in the label.
const QString kNotice =
    QStringLiteral("Die Adresse shop-55120@spamfrei.example wurde erfolgreich beantragt.\r\rIn etwa 60 Sekunden "
                   "können Sie über die neue Adresse verfügen.");

} // namespace

class TestStartInfo : public QObject
{
    Q_OBJECT
private slots:
    void sidRule_data()
    {
        // "-" in this column stands for the key being absent, which differs from the empty string
        // used in the "empty marker" row.
        QTest::addColumn<QString>("storedSid"); // "-": absent
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("sidAfter"); // "-": absent

        // Only a stored value exactly equal to the current version keeps the dialog away, and the
        // last row shows that a trailing space already counts as different. The version is written
        // only when the box is ticked and OK is pressed.
        QTest::newRow("absent, ticked OK stores the version") << "-" << int(Action::TickAndOk) << true << "3.3.500";
        QTest::newRow("absent, OK without tick stores nothing") << "-" << int(Action::Ok) << true << "-";
        QTest::newRow("absent, ticked but closed stores nothing") << "-" << int(Action::TickAndClose) << true << "-";
        QTest::newRow("empty marker") << "" << int(Action::Ok) << true << "";
        QTest::newRow("older version shows again") << "3.3.499" << int(Action::TickAndOk) << true << "3.3.500";
        QTest::newRow("this version stays silent") << "3.3.500" << int(Action::TickAndOk) << false << "3.3.500";
        QTest::newRow("exact match only") << "3.3.500 " << int(Action::Ok) << true << "3.3.500 ";
    }

    void sidRule()
    {
        QFETCH(QString, storedSid);
        QFETCH(int, action);
        QFETCH(bool, shown);
        QFETCH(QString, sidAfter);

        ShellFixture fx;
        if (storedSid != QLatin1String("-"))
            fx.backend.values.insert(QStringLiteral("_SID"), storedSid);
        const Seen seen = ShowAndAct(fx.ctx, kNotice, Action(action));
        QCOMPARE(seen.shown, shown);
        // Each showing beeps once, so a suppressed notice gives zero beeps.
        QCOMPARE(fx.dialogs.beeps, shown ? 1 : 0);
        if (sidAfter == QLatin1String("-"))
            QVERIFY(!fx.backend.values.contains(QStringLiteral("_SID")));
        else
            QCOMPARE(fx.backend.values.value(QStringLiteral("_SID")), sidAfter);
        // The dialog must be gone once ShowStartInfo returns, whichever way it was left.
        QVERIFY(!OpenDialog());
    }

    void suppressedAfterTick()
    {
        ShellFixture fx;
        Seen first = ShowAndAct(fx.ctx, kNotice, Action::Ok);
        QVERIFY(first.shown);
        Seen second = ShowAndAct(fx.ctx, kNotice, Action::TickAndOk);
        QVERIFY(second.shown);
        QVERIFY(second.startedUnchecked); // every showing starts with the box unchecked
        Seen third = ShowAndAct(fx.ctx, kNotice, Action::Ok);
        QVERIFY(!third.shown);
        QCOMPARE(fx.dialogs.beeps, 2);
        // Only the second showing, ticked and confirmed with OK, writes to the store; an OK
        // without a tick leaves the store untouched.
        QCOMPARE(fx.backend.writes, QStringList{QStringLiteral("_SID")});
    }

    void dialogLayout()
    {
        ShellFixture fx; // 15 twips per pixel
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        const QIcon icon(pixmap);
        // Built directly rather than through ShowStartInfo, so no modal loop runs; the constructor
        // itself produces the beep.
        StartInfoDialog d(fx.ctx, kNotice, icon);

        QCOMPARE(fx.dialogs.beeps, 1);
        QCOMPARE(d.windowTitle(), QStringLiteral("Tarnpost"));
        QCOMPARE(d.windowIcon().cacheKey(), icon.cacheKey());
        // The pixel values follow from the fixture's twips-per-pixel scale. Equal minimum and
        // maximum sizes keep the dialog from being resized.
        QCOMPARE(d.size(), QSize(365, 151));
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(d.parentWidget() == nullptr);

        QCOMPARE(d.textLabel->geometry(), QRect(8, 8, 349, 65));
        QCOMPARE(d.neverAgainCheck->geometry(), QRect(8, 84, 297, 25));
        QCOMPARE(d.okButton->geometry(), QRect(122, 120, 121, 25));
        QCOMPARE(d.neverAgainCheck->text(), QStringLiteral("Diesen &Hinweis in Zukunft nicht mehr anzeigen"));
        QCOMPARE(d.neverAgainCheck->checkState(), Qt::Unchecked);
        QCOMPARE(d.okButton->text(), QStringLiteral("&OK"));
        QCOMPARE(d.textLabel->textFormat(), Qt::PlainText);
        // The texts fit their places: nothing of the notice or the caption is cut off.
        QVERIFY(d.textLabel->heightForWidth(d.textLabel->width()) <= d.textLabel->height());
        QVERIFY(d.neverAgainCheck->sizeHint().width() <= d.neverAgainCheck->width());
        // Lines end with carriage returns alone in the program's texts; the label shows them as breaks.
        QCOMPARE(d.textLabel->text(),
                 QStringLiteral(
                     "Die Adresse shop-55120@spamfrei.example wurde erfolgreich beantragt.\n\nIn etwa 60 Sekunden "
                     "können Sie über die neue Adresse verfügen."));
    }
};

QTEST_MAIN(TestStartInfo)
#include "test_startinfo.moc"
