// The one parsed copy of the menu cache, shared by the address menu and the picker: both show the rows the
// stored texts gave before, whether the list arrived in this run, was read from the files after a restart,
// or was changed by a write that did not come through the cache; and the stored texts are not parsed again
// while they are unchanged.
#include "addresses/addressfilter.h"
#include "addresses/menucache.h"
#include "addresses/purposestore.h"
#include "fakes.h"
#include "settings/settingsstore.h"
#include "tray/addressmenuwidget.h"
#include "tray/addresspicker.h"
#include "tray/addresspickermodel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Upper case, a character outside the stored code page, an address twice (the later line without a date),
// an empty line and a line without a field separator.
const QString kPayload = QString::fromUtf8("Beta@b.example;01.02.27\n"
                                           "alpha@a.example;(kein)\n"
                                           "ω@o.example;03.04.27\n"
                                           "\n"
                                           "beta@b.example;\n"
                                           "zeta@z.example\n");
const QString kOther = QStringLiteral("neu@n.example;05.06.28\n");

// What the stored texts gave the menu and the picker before there was a shared copy: the menu's captions
// in its order, and the picker's date and note beside each.
const QStringList kCaptions = {QStringLiteral("?@o.example"), QStringLiteral("beta@b.example"),
                               QStringLiteral("alpha@a.example"), QStringLiteral("beta@b.example"),
                               QStringLiteral("zeta@z.example")};
const QStringList kDates = {QStringLiteral("03.04.27"), QStringLiteral("01.02.27"), QString(),
                            QStringLiteral("01.02.27"), QString()};
const QStringList kNotes = {QString(), QString(), QStringLiteral("Gärtnerei"), QString(), QString()};

// The files that outlive a run.
struct Files
{
    MemorySettingsBackend settingsFile;
    MemorySettingsBackend cacheFolder;
    MemorySettingsBackend dataFolder;
};

// One run of the program over the files: the store, the one cache, the menu and the picker made from it.
struct Run
{
    explicit Run(Files& files)
        : settings(files.settingsFile, random,
                   {{SettingKey::MenuCache, &files.cacheFolder},
                    {SettingKey::ExpiryDates, &files.cacheFolder},
                    {SettingKey::PurposeNotes, &files.dataFolder}})
    {
    }
    ClockRandomSource random;
    SettingsStore settings;
    MenuCache cache{settings};
    FakeClipboard clipboard;
    AddressMenuWidget menu{settings, cache, clipboard};
    AddressPicker picker{settings, cache, clipboard};

    QStringList MenuCaptions()
    {
        QStringList captions;
        for (const QAction* action : menu.Build()->actions()) {
            if (action->isSeparator())
                break;
            if (action->isVisible()) // the menu keeps spare actions hidden
                captions.append(action->text());
        }
        return captions;
    }
    QStringList PickerColumn(int column)
    {
        picker.Open();
        picker.hide();
        return ShownColumn(column);
    }
    // The column of the rows the picker shows now, without opening it again.
    QStringList ShownColumn(int column)
    {
        QStringList texts;
        const QAbstractItemModel* rows = picker.List()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            texts.append(rows->index(row, column).data().toString());
        return texts;
    }
};

} // namespace

class TestMenuCache : public QObject
{
    Q_OBJECT
private slots:
    void sameRowsHoweverTheListCame_data();
    void sameRowsHoweverTheListCame();
    void parsedOnceWhileUnchanged();
    void pickerSearchFindsAsTheListsDo_data();
    void pickerSearchFindsAsTheListsDo();
};

enum class Came
{
    InThisRun,     // a list reply while menu and picker show an older list
    AfterRestart,  // the files read by the next run
    WrittenAround, // a write to the store that did not come through the cache
};

void TestMenuCache::sameRowsHoweverTheListCame_data()
{
    QTest::addColumn<Came>("came");
    QTest::newRow("list reply in this run") << Came::InThisRun;
    QTest::newRow("files read after a restart") << Came::AfterRestart;
    QTest::newRow("store written around the cache") << Came::WrittenAround;
}

void TestMenuCache::sameRowsHoweverTheListCame()
{
    QFETCH(Came, came);
    Files files;
    auto run = std::make_unique<Run>(files);
    StorePurpose(run->settings, QStringLiteral("alpha@a.example"), QStringLiteral("Gärtnerei"));
    run->cache.Store(kOther);
    QCOMPARE(run->MenuCaptions(), QStringList{QStringLiteral("neu@n.example")});
    QCOMPARE(run->PickerColumn(AddressPickerModel::ExpiryColumn), QStringList{QStringLiteral("05.06.28")});

    switch (came) {
    case Came::InThisRun:
        run->cache.Store(kPayload);
        break;
    case Came::AfterRestart:
        run->cache.Store(kPayload);
        run = std::make_unique<Run>(files);
        break;
    case Came::WrittenAround:
        StoreMenuCache(run->settings, kPayload);
        break;
    }
    QCOMPARE(run->MenuCaptions(), kCaptions);
    QCOMPARE(run->PickerColumn(AddressPickerModel::AddressColumn), kCaptions);
    QCOMPARE(run->PickerColumn(AddressPickerModel::ExpiryColumn), kDates);
    QCOMPARE(run->PickerColumn(AddressPickerModel::NoteColumn), kNotes);
    // The files hold what they held before there was a copy.
    QCOMPARE(run->settings.GetPlainSetting(SettingKey::MenuCache),
             QString::fromUtf8("Beta@b.example alpha@a.example ?@o.example beta@b.example zeta@z.example"));
    QCOMPARE(run->settings.GetPlainSetting(SettingKey::ExpiryDates),
             QStringLiteral("Beta@b.example;01.02.27\n?@o.example;03.04.27"));
}

void TestMenuCache::parsedOnceWhileUnchanged()
{
    Files files;
    Run run(files);
    run.cache.Store(kPayload);
    const std::shared_ptr<const MenuCacheCopy> copy = run.cache.Current();
    run.MenuCaptions();
    run.PickerColumn(AddressPickerModel::AddressColumn);
    QCOMPARE(run.cache.Current(), copy);

    // The same list again: nothing parsed, nothing written.
    files.cacheFolder.writes.clear();
    run.cache.Store(kPayload);
    QCOMPARE(run.cache.Current(), copy);
    QVERIFY(files.cacheFolder.writes.isEmpty());
    QVERIFY(!run.picker.Rows().Refresh());

    // A new list: a new copy, which the picker takes at its next opening.
    run.cache.Store(kOther);
    QVERIFY(run.cache.Current() != copy);
    QCOMPARE(files.cacheFolder.writes.size(), 2);
    QVERIFY(run.picker.Rows().Refresh());

    // A new note: the notes parsed again, the list not.
    const std::shared_ptr<const MenuCacheCopy> before = run.cache.Current();
    StorePurpose(run.settings, QStringLiteral("neu@n.example"), QStringLiteral("Newsletter"));
    const std::shared_ptr<const MenuCacheCopy> after = run.cache.Current();
    QVERIFY(after != before);
    QCOMPARE(after->list, before->list);
    QCOMPARE(after->notes->Find(u"neu@n.example").toString(), QStringLiteral("Newsletter"));

    // The next run reads the files once, however often menu and picker ask.
    Run next(files);
    const std::shared_ptr<const MenuCacheCopy> read = next.cache.Current();
    QCOMPARE(next.MenuCaptions(), QStringList{QStringLiteral("neu@n.example")});
    next.PickerColumn(AddressPickerModel::AddressColumn);
    QCOMPARE(next.cache.Current(), read);
}

void TestMenuCache::pickerSearchFindsAsTheListsDo_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("address, any case") << QStringLiteral("BETA");
    QTest::newRow("note, umlaut in other case") << QStringLiteral("GÄRT");
    QTest::newRow("ss finds ß") << QStringLiteral("strasse");
    QTest::newRow("character outside the code page") << QStringLiteral("?@");
    QTest::newRow("blanks at the ends") << QStringLiteral("  zeta ");
    QTest::newRow("nothing") << QStringLiteral("xyz");
}

void TestMenuCache::pickerSearchFindsAsTheListsDo()
{
    QFETCH(QString, typed);
    Files files;
    Run run(files);
    StorePurpose(run.settings, QStringLiteral("alpha@a.example"), QStringLiteral("Gärtnerei"));
    StorePurpose(run.settings, QStringLiteral("ZETA@z.example"), QStringLiteral("Straße 5"));
    run.cache.Store(kPayload);
    const QStringList notes = {QString(), QString(), QStringLiteral("Gärtnerei"), QString(),
                               QStringLiteral("Straße 5")};
    QStringList expected;
    for (qsizetype row = 0; row < kCaptions.size(); ++row) {
        if (MatchesAddressFilter(kCaptions.at(row), notes.at(row), typed))
            expected.append(kCaptions.at(row));
    }
    run.picker.Open();
    run.picker.SearchBox()->setText(typed);
    QCOMPARE(run.ShownColumn(AddressPickerModel::AddressColumn), expected);
}

QTEST_MAIN(TestMenuCache)
#include "test_menucache.moc"
