// The address menu as data: items, positions, order, letter heads and the default item for a given cache text.
#include "addresses/menucache.h"
#include "fakes.h"
#include "menudescription.h"
#include "settings/settingsstore.h"
#include "tray/addressmenu.h"
#include "tray/addressmenuwidget.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The settings store and clipboard a menu needs, with the cache stored as the program stores it.
struct MenuFixture
{
    MemorySettingsBackend backend;
    ScriptedRandom random;
    SettingsStore settings{backend, random};
    FakeClipboard clipboard;
    MenuCache cache{settings};
    AddressMenuWidget widget{settings, cache, clipboard};

    explicit MenuFixture(const QString& cache = QString(), bool cascading = false)
    {
        random.draws = {0.3, 0.7, 0.1};
        SetCache(cache);
        SetCascading(cascading);
    }
    void SetCache(const QString& cache) { settings.SavePlainSetting(SettingKey::MenuCache, cache); }
    void SetCascading(bool on) { settings.SaveSettingValue(SettingKey::CascadingMenu, qint64(on ? 1 : 0)); }
};

// The visible action with this text, in the menu or, for "head/text", in a head's submenu.
QAction* FindAction(QMenu* menu, const QString& path)
{
    const qsizetype slash = path.indexOf(u'/');
    for (QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        if (slash < 0 && action->text() == path)
            return action;
        if (slash > 0 && action->menu() && action->text() == path.left(slash)) {
            emit action->menu()->aboutToShow();
            return FindAction(action->menu(), path.mid(slash + 1));
        }
    }
    return nullptr;
}

} // namespace

class TestAddressMenu : public QObject
{
    Q_OBJECT
private slots:
    void menus_data();
    void menus();
    void everyInitialLandsUnderItsOwnHead();
    void sortMatchesRepeatedNeighbourSwaps();
    void entriesInTheSortOrder();
    void modeFromSetting_data();
    void modeFromSetting();

    // The QMenus
    void shownMenus_data();
    void shownMenus();
    void choosing_data();
    void choosing();
    void unchangedCacheReusesTheMenu();
    void changedCacheReusesActions();
    void modeIsReadAtEveryPress();
    void manySparesAreLetGo();
    void popsUpAtThePoint();
};

void TestAddressMenu::menus_data()
{
    QTest::addColumn<QString>("cache");
    QTest::addColumn<QString>("flat");
    QTest::addColumn<QString>("cascading");

    const QString commands = QStringLiteral("-:separator *&Öffnen:open &Abbrechen:cancel");
    QTest::newRow("empty cache") << QString() << commands << QStringLiteral(" | ") + commands;
    // Character codes put the capital G first; captions are in lower case.
    QTest::newRow("beta alpha Gamma") << QStringLiteral("beta alpha Gamma")
                                      << QStringLiteral("gamma:1 alpha:2 beta:3 ") + commands
                                      << QStringLiteral("&A[alpha:2] &B[beta:3] &G[gamma:1] | ") + commands;
    // Digits and umlauts go under "&0-9"; every other head stays hidden.
    QTest::newRow("1abc anna Bert ärger")
        << QStringLiteral("1abc anna Bert ärger") << QStringLiteral("1abc:1 bert:2 anna:3 ärger:4 ") + commands
        << QStringLiteral("&0-9[1abc:1 ärger:4] &A[anna:3] &B[bert:2] | ") + commands;
    QTest::newRow("the same address twice")
        << QStringLiteral("x@a.example x@a.example") << QStringLiteral("x@a.example:1 x@a.example:2 ") + commands
        << QStringLiteral("&X[x@a.example:1 x@a.example:2] | ") + commands;
    // Two blanks in a row, or blanks at the ends, stand for no address: no item, no gap in the positions.
    QTest::newRow("empty entries") << QStringLiteral("  b  a ") << QStringLiteral("a:1 b:2 ") + commands
                                   << QStringLiteral("&A[a:1] &B[b:2] | ") + commands;
    QTest::newRow("only blanks") << QStringLiteral("   ") << commands << QStringLiteral(" | ") + commands;
    // U+212A KELVIN SIGN is lowered to the letter k: shown as "k...", it belongs under "&K" and only there.
    QTest::newRow("kelvin sign") << QStringLiteral("\u212Aelvin@b.example")
                                 << QStringLiteral("kelvin@b.example:1 ") + commands
                                 << QStringLiteral("&K[kelvin@b.example:1] | ") + commands;
    // Long s and dotless i are upper-cased to S and I, but are no letters a to z themselves.
    QTest::newRow("long s, dotless i, E acute, euro")
        << QStringLiteral("\u017Ftern \u0131x \u00C9mile \u20ACuro zeta")
        << QStringLiteral("zeta:1 émile:2 ıx:3 ſtern:4 €uro:5 ") + commands
        << QStringLiteral("&0-9[émile:2 ıx:3 ſtern:4 €uro:5] &Z[zeta:1] | ") + commands;
    QTest::newRow("punctuation next to the letters")
        << QStringLiteral("[x @y `z {w") << QStringLiteral("@y:1 [x:2 `z:3 {w:4 ") + commands
        << QStringLiteral("&0-9[@y:1 [x:2 `z:3 {w:4] | ") + commands;
}

void TestAddressMenu::menus()
{
    QFETCH(QString, cache);
    QFETCH(QString, flat);
    QFETCH(QString, cascading);
    QCOMPARE(DescribeModel(BuildAddressMenuModel(cache, AddressMenuMode::Flat)), flat);
    const AddressMenuModel model = BuildAddressMenuModel(cache, AddressMenuMode::Cascading);
    QCOMPARE(DescribeModel(model), cascading);
    // All 27 heads exist in their fixed order, shown or not.
    QCOMPARE(model.heads.size(), 27);
    QCOMPARE(model.heads.first().caption, QStringLiteral("&0-9"));
    QCOMPARE(model.heads.at(1).caption, QStringLiteral("&A"));
    QCOMPARE(model.heads.last().caption, QStringLiteral("&Z"));
}

// Every character of the basic plane as the start of an address: the head it is listed under names the first
// letter of its caption, and "&0-9" holds exactly the captions that do not start with a to z.
void TestAddressMenu::everyInitialLandsUnderItsOwnHead()
{
    QString cache;
    int count = 0;
    for (int u = 1; u <= 0xFFFF; ++u) {
        if (u == ' ' || QChar::isSurrogate(char32_t(u)))
            continue;
        cache += QChar(char16_t(u)) + QStringLiteral("x ");
        ++count;
    }
    const AddressMenuModel model = BuildAddressMenuModel(cache, AddressMenuMode::Cascading);
    int listed = 0;
    for (int group = 0; group < model.heads.size(); ++group) {
        for (const AddressMenuItem& item : model.heads.at(group).items) {
            const QChar first = item.caption.front();
            const bool letter = first >= u'a' && first <= u'z';
            if (group == 0)
                QVERIFY2(!letter, qPrintable(item.caption));
            else
                QVERIFY2(letter && first == QChar(u'a' + group - 1), qPrintable(item.caption));
            ++listed;
        }
    }
    QCOMPARE(listed, count);
}

// The reference: passes over neighbouring pairs, swapping when the left one is greater by character code,
// until a pass swaps nothing.
static QStringList BubbleSorted(QStringList texts)
{
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < texts.size(); ++i) {
            if (QString::compare(texts.at(i), texts.at(i + 1), Qt::CaseSensitive) > 0) {
                texts.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
    }
    return texts;
}

void TestAddressMenu::sortMatchesRepeatedNeighbourSwaps()
{
    // Short texts from a small alphabet, so equal texts, prefixes and case pairs come up often.
    const QString alphabet = QStringLiteral("aAbB0ä.-");
    QRandomGenerator random(20240611);
    for (int round = 0; round < 200; ++round) {
        QStringList texts;
        const int n = random.bounded(0, 40);
        for (int i = 0; i < n; ++i) {
            QString text;
            for (int k = random.bounded(0, 4); k > 0; --k)
                text += alphabet.at(random.bounded(int(alphabet.size())));
            texts.append(text);
        }
        QStringList sorted = texts;
        SortTexts(sorted);
        QCOMPARE(sorted, BubbleSorted(texts));
    }
}

void TestAddressMenu::entriesInTheSortOrder()
{
    // Texts up to eight long from a small alphabet, so that many share their first four code units (the
    // sort's first key) and differ only later, or only in length; blanks in a row stand for no entry.
    const QString alphabet = QStringLiteral("aAbB0\u00e4\uff41.-");
    QRandomGenerator random(20261213);
    for (int round = 0; round < 200; ++round) {
        QString cache;
        const int n = random.bounded(0, 60);
        for (int i = 0; i < n; ++i) {
            for (int k = random.bounded(0, 9); k > 0; --k)
                cache += alphabet.at(random.bounded(int(alphabet.size())));
            cache += random.bounded(4) == 0 ? QStringLiteral("  ") : QStringLiteral(" ");
        }
        QStringList expected = AddressMenuEntries(cache);
        SortTexts(expected);
        QStringList sorted;
        for (const QStringView entry : SortedAddressEntries(cache))
            sorted.append(entry.toString());
        QCOMPARE(sorted, expected);
    }
}

void TestAddressMenu::modeFromSetting_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("cascading");
    QTest::newRow("0") << QStringLiteral("0") << false;
    QTest::newRow("1") << QStringLiteral("1") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("-1 (a ticked box in old files)") << QStringLiteral("-1") << true;
    QTest::newRow("text") << QStringLiteral("ja") << false;
    QTest::newRow("0.4 rounds to 0") << QStringLiteral("0.4") << false;
    QTest::newRow("0.6 rounds to 1") << QStringLiteral("0.6") << true;
}

void TestAddressMenu::modeFromSetting()
{
    QFETCH(QString, stored);
    QFETCH(bool, cascading);
    MenuFixture f;
    f.settings.SaveSettingValue(SettingKey::CascadingMenu, stored);
    QCOMPARE(f.widget.modeSource() == AddressMenuMode::Cascading, cascading);
}

void TestAddressMenu::shownMenus_data()
{
    QTest::addColumn<QString>("cache");
    QTest::addColumn<QString>("flat");
    QTest::addColumn<QString>("cascading");
    const QString commands = QStringLiteral("- *&Öffnen &Abbrechen");
    QTest::newRow("empty cache") << QString() << commands << commands;
    QTest::newRow("beta alpha Gamma") << QStringLiteral("beta alpha Gamma")
                                      << QStringLiteral("gamma alpha beta ") + commands
                                      << QStringLiteral("&A[alpha] &B[beta] &G[gamma] ") + commands;
    QTest::newRow("1abc anna Bert ärger")
        << QStringLiteral("1abc anna Bert ärger") << QStringLiteral("1abc bert anna ärger ") + commands
        << QStringLiteral("&0-9[1abc ärger] &A[anna] &B[bert] ") + commands;
    // An "&" in an address is shown as it is, not taken as the mark of a shortcut letter.
    QTest::newRow("ampersand") << QStringLiteral("a&b@c.example") << QStringLiteral("a&&b@c.example ") + commands
                               << QStringLiteral("&A[a&&b@c.example] ") + commands;
}

void TestAddressMenu::shownMenus()
{
    QFETCH(QString, cache);
    QFETCH(QString, flat);
    QFETCH(QString, cascading);
    MenuFixture f(cache);
    QCOMPARE(DescribeMenuActions(f.widget.Build()), flat);
    f.SetCascading(true);
    QCOMPARE(DescribeMenuActions(f.widget.Build()), cascading);
    QVERIFY(f.widget.Menu(AddressMenuMode::Cascading) != f.widget.Menu(AddressMenuMode::Flat));
}

void TestAddressMenu::choosing_data()
{
    QTest::addColumn<bool>("cascading");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("clipboard"); // null: left alone
    QTest::addColumn<bool>("open");
    QTest::newRow("flat address") << false << "bert"
                                  << "bert" << false;
    QTest::newRow("flat umlaut") << false << "ärger"
                                 << "ärger" << false;
    QTest::newRow("flat ampersand") << false << "x&&y"
                                    << "x&y" << false;
    QTest::newRow("flat Öffnen") << false << "&Öffnen" << QString() << true;
    QTest::newRow("flat Abbrechen") << false << "&Abbrechen" << QString() << false;
    QTest::newRow("cascading address") << true << "&B/bert"
                                       << "bert" << false;
    QTest::newRow("cascading 0-9") << true << "&0-9/ärger"
                                   << "ärger" << false;
    QTest::newRow("cascading Öffnen") << true << "&Öffnen" << QString() << true;
    QTest::newRow("cascading Abbrechen") << true << "&Abbrechen" << QString() << false;
}

void TestAddressMenu::choosing()
{
    QFETCH(bool, cascading);
    QFETCH(QString, item);
    QFETCH(QString, clipboard);
    QFETCH(bool, open);
    MenuFixture f(QStringLiteral("1abc anna Bert ärger x&y"), cascading);
    f.clipboard.content = QStringLiteral("vorher");
    QSignalSpy chosen(&f.widget, &AddressMenuWidget::AddressChosen);
    QSignalSpy opened(&f.widget, &AddressMenuWidget::OpenRequested);
    QAction* action = FindAction(f.widget.Build(), item);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(f.clipboard.content, clipboard.isNull() ? QStringLiteral("vorher") : clipboard);
    QCOMPARE(f.clipboard.clears, clipboard.isNull() ? 0 : 1);
    QCOMPARE(chosen.size(), clipboard.isNull() ? 0 : 1);
    if (!clipboard.isNull())
        QCOMPARE(chosen.first().first().toString(), clipboard);
    QCOMPARE(opened.size(), open ? 1 : 0);
}

void TestAddressMenu::unchangedCacheReusesTheMenu()
{
    MenuFixture f(QStringLiteral("b a c"));
    QMenu* menu = f.widget.Build();
    const QList<QAction*> actions = menu->actions();
    QSignalSpy changed(actions.first(), &QAction::changed);
    QCOMPARE(f.widget.Build(), menu);
    QCOMPARE(menu->actions(), actions);
    QCOMPARE(changed.size(), 0);
    // The same list stored again (with a new scrambling seed) is a change of the stored text: rebuilt, and
    // still the same items.
    f.random.draws = {0.9};
    f.SetCache(QStringLiteral("b a c"));
    QCOMPARE(DescribeMenuActions(f.widget.Build()), QStringLiteral("a b c - *&Öffnen &Abbrechen"));
}

void TestAddressMenu::changedCacheReusesActions()
{
    MenuFixture f(QStringLiteral("b a c"));
    QMenu* menu = f.widget.Build();
    const QList<QAction*> before = menu->actions();
    f.SetCache(QStringLiteral("y x"));
    QCOMPARE(f.widget.Build(), menu);
    QCOMPARE(DescribeMenuActions(menu), QStringLiteral("x y - *&Öffnen &Abbrechen"));
    QCOMPARE(menu->actions(), before); // the third address action is kept hidden
    f.SetCache(QStringLiteral("s r q p"));
    // Nothing changes before the next press.
    QCOMPARE(DescribeMenuActions(menu), QStringLiteral("x y - *&Öffnen &Abbrechen"));
    f.widget.Build();
    QCOMPARE(DescribeMenuActions(menu), QStringLiteral("p q r s - *&Öffnen &Abbrechen"));
    QCOMPARE(menu->actions().size(), 7);
    for (QAction* action : before)
        QVERIFY(menu->actions().contains(action));
    // Choosing still copies what is shown.
    FindAction(menu, QStringLiteral("r"))->trigger();
    QCOMPARE(f.clipboard.content, QStringLiteral("r"));

    // Cascading: heads come and go with their addresses.
    f.SetCascading(true);
    f.SetCache(QStringLiteral("anna bert"));
    QMenu* cascade = f.widget.Build();
    QCOMPARE(DescribeMenuActions(cascade), QStringLiteral("&A[anna] &B[bert] - *&Öffnen &Abbrechen"));
    f.SetCache(QStringLiteral("carl bob"));
    QCOMPARE(f.widget.Build(), cascade);
    QCOMPARE(DescribeMenuActions(cascade), QStringLiteral("&B[bob] &C[carl] - *&Öffnen &Abbrechen"));
    FindAction(cascade, QStringLiteral("&B/bob"))->trigger();
    QCOMPARE(f.clipboard.content, QStringLiteral("bob"));
}

void TestAddressMenu::modeIsReadAtEveryPress()
{
    MenuFixture f(QStringLiteral("anna"));
    QMenu* flat = f.widget.Build();
    QCOMPARE(flat, f.widget.Menu(AddressMenuMode::Flat));
    f.SetCascading(true);
    QMenu* cascade = f.widget.Build();
    QCOMPARE(cascade, f.widget.Menu(AddressMenuMode::Cascading));
    QVERIFY(cascade != flat);
    f.SetCascading(false);
    QCOMPARE(f.widget.Build(), flat);
    // Without any stored option the menu is flat.
    f.backend.values.remove(SettingKeyName(SettingKey::CascadingMenu));
    QCOMPARE(f.widget.Build(), flat);
}

void TestAddressMenu::manySparesAreLetGo()
{
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many.append(QStringLiteral("a%1@b.example").arg(i));
    MenuFixture f(many.join(u' '));
    QCOMPARE(f.widget.Build()->actions().size(), 3003);
    f.SetCache(QStringLiteral("z@b.example"));
    QMenu* menu = f.widget.Build();
    QCOMPARE(DescribeMenuActions(menu), QStringLiteral("z@b.example - *&Öffnen &Abbrechen"));
    QCOMPARE(menu->actions().size(), 4);
}

void TestAddressMenu::popsUpAtThePoint()
{
    MenuFixture f(QStringLiteral("anna"));
    f.widget.PopUp(QPoint(40, 30));
    QMenu* menu = f.widget.Menu(AddressMenuMode::Flat);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), QPoint(40, 30));
    // A second press while it is open shows it again at the new point, not a second menu.
    f.SetCascading(true);
    f.widget.PopUp(QPoint(60, 50));
    QVERIFY(!menu->isVisible());
    QVERIFY(f.widget.Menu(AddressMenuMode::Cascading)->isVisible());
    f.widget.Menu(AddressMenuMode::Cascading)->hide();
}

QTEST_MAIN(TestAddressMenu)
#include "test_addressmenu.moc"
