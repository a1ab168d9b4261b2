// The address picker with 32,767 cached addresses, each with an expiry date now and then and a purpose
// note now and then, next to bare Qt doing the same work in the same run.
//
// The program parses the cache once per run, not at an opening: it loads the files once (right after the
// first frame) into the MenuCache shared by the menu and the picker, and a new list reply makes the parsed
// copy from the reply itself. The openings therefore find the list, the dates and the notes parsed; what
// that costs is measured on its own, in LoadCache and StoreReply.
//   OpenFirst:   the first opening of the run: the window is made, the rows made from the loaded cache, and it
//                is shown and painted once. Base: a QListView over a QStringListModel with the same texts,
//                made, shown and painted once.
//   OpenAgain:   an opening with the cache unchanged (the window lives on, as in the program).
//   OpenChanged: an opening after a new list reply was stored: the rows made again from the new copy.
//   Keystroke:   one letter typed or taken back in the search box, the list painted again; judged against
//                one frame of 16.7 ms, and printed next to a QSortFilterProxyModel filtering the same texts.
//   FirstKeystroke: the first letter typed after an opening with new rows, when the search texts of all rows
//                are made; judged against one frame too.
//   LoadCache:   the once-per-run load: the cached list, the expiry dates and the purpose notes read from
//                their files on disk, unscrambled, sorted and made searchable by address. Base: plain files of
//                the same texts (addresses, dates, notes) read into QStringLists. The ratio is printed; it is
//                no opening and has no target of its own.
//   StoreReply:  a list reply Stored (files written as before) and the parsed copy made from it. Printed next
//                to storing the reply without a copy (StoreMenuCache, what a reply cost before), to show what
//                the copy adds when a list arrives.
#include "addresses/menucache.h"
#include "addresses/purposestore.h"
#include "fakes.h"
#include "listpayload.h"
#include "platform/filevaluebackend.h"
#include "platform/qtfilesystem.h"
#include "platform/randomsource.h"
#include "ratioreporter.h"
#include "settings/settingsstore.h"
#include "tray/addresspicker.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kCount = 32767;
constexpr double kFrameSeconds = 1.0 / 60.0;

// A list reply of kCount addresses; with notes, one for every fourth address.
QString Payload(unsigned seed, QStringList* notes)
{
    return ListReplyPayload(kCount, seed, notes, [](int i) { return i % 4 == 0; });
}

// The cached lists and the notes in files of their own, as the program keeps them, and the program's one
// MenuCache over them.
struct Fixture
{
    MemorySettingsBackend backend;
    MemorySettingsBackend cacheFiles;
    MemorySettingsBackend notesFile;
    ClockRandomSource random;
    SettingsStore settings{backend,
                           random,
                           {{SettingKey::MenuCache, &cacheFiles},
                            {SettingKey::ExpiryDates, &cacheFiles},
                            {SettingKey::PurposeNotes, &notesFile}}};
    MenuCache cache{settings};
    FakeClipboard clipboard;
    QString payloadA;
    QString payloadB;
    QStringList texts; // the rows of list A as the picker shows them, one text per row
    // On disk: the cache files of list A as the program writes them, and the same texts plain for the base.
    QTemporaryDir folder;
    QString plainAddresses;
    QString plainDates;
    QString plainNotes;

    Fixture()
    {
        QStringList notes;
        payloadB = Payload(2, nullptr);
        payloadA = Payload(1, &notes);
        cache.Store(payloadA);
        settings.SavePlainSetting(SettingKey::PurposeNotes, notes.join(QChar(13)));
        AddressPicker picker(settings, cache, clipboard);
        picker.Open();
        picker.hide();
        const QAbstractItemModel* rows = picker.List()->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            texts.append(rows->index(row, 0).data().toString() + u' ' + rows->index(row, 1).data().toString() + u' ' +
                         rows->index(row, 2).data().toString());
        }

        QtFileSystem files;
        FileValueBackend cacheFolder = cacheBackend(files);
        ClockRandomSource seeds;
        SettingsStore onDisk(backend, seeds,
                             {{SettingKey::MenuCache, &cacheFolder},
                              {SettingKey::ExpiryDates, &cacheFolder},
                              {SettingKey::PurposeNotes, &cacheFolder}});
        StoreMenuCache(onDisk, payloadA);
        onDisk.SavePlainSetting(SettingKey::PurposeNotes, notes.join(QChar(13)));
        plainAddresses = folder.filePath(QStringLiteral("plain-addresses"));
        plainDates = folder.filePath(QStringLiteral("plain-dates"));
        plainNotes = folder.filePath(QStringLiteral("plain-notes"));
        writePlain(plainAddresses, cache.Current()->list->text.split(u' ').join(QChar(10)));
        writePlain(plainDates, cache.Current()->expiry->text);
        writePlain(plainNotes, notes.join(QChar(10)));
    }
    // The cached lists and, for the benchmark, the notes beside them in one folder.
    FileValueBackend cacheBackend(FileSystem& files)
    {
        return FileValueBackend(files, folder.path(),
                                {{SettingKeyName(SettingKey::MenuCache), QStringLiteral("menu-cache")},
                                 {SettingKeyName(SettingKey::ExpiryDates), QStringLiteral("expiry-dates")},
                                 {SettingKeyName(SettingKey::PurposeNotes), QStringLiteral("purpose-notes")}});
    }
    static void writePlain(const QString& path, const QString& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    void store(const QString& reply) { cache.Store(reply); }
};

Fixture& SharedFixture()
{
    static Fixture f;
    return f;
}

void ShownAndPainted(QWidget& widget)
{
    widget.show();
    widget.repaint();
    QCoreApplication::processEvents();
}

void BareOpen(benchmark::State& state)
{
    Fixture& f = SharedFixture();
    for (auto _ : state) {
        auto view = std::make_unique<QListView>();
        auto* model = new QStringListModel(f.texts, view.get());
        view->setUniformItemSizes(true);
        view->setModel(model);
        view->resize(560, 380);
        view->setCurrentIndex(model->index(0, 0));
        ShownAndPainted(*view);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

void OpenFirst(benchmark::State& state)
{
    Fixture& f = SharedFixture();
    f.store(f.payloadA);
    for (auto _ : state) {
        auto picker = std::make_unique<AddressPicker>(f.settings, f.cache, f.clipboard);
        picker->Open();
        picker->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        picker.reset();
        state.ResumeTiming();
    }
}

void OpenAgain(benchmark::State& state, bool changed)
{
    Fixture& f = SharedFixture();
    f.store(f.payloadA);
    AddressPicker picker(f.settings, f.cache, f.clipboard);
    picker.Open();
    bool a = true;
    for (auto _ : state) {
        state.PauseTiming();
        picker.hide();
        QCoreApplication::processEvents();
        if (changed) {
            a = !a;
            f.store(a ? f.payloadA : f.payloadB);
        }
        state.ResumeTiming();
        picker.Open();
        picker.repaint();
        QCoreApplication::processEvents();
    }
}

void Keystroke(benchmark::State& state)
{
    Fixture& f = SharedFixture();
    f.store(f.payloadA);
    AddressPicker picker(f.settings, f.cache, f.clipboard);
    picker.Open();
    picker.SearchBox()->setText(QStringLiteral("k"));
    bool longer = true;
    for (auto _ : state) {
        picker.SearchBox()->setText(longer ? QStringLiteral("ka") : QStringLiteral("k"));
        picker.repaint();
        QCoreApplication::processEvents();
        longer = !longer;
    }
}

void FirstKeystroke(benchmark::State& state)
{
    Fixture& f = SharedFixture();
    f.store(f.payloadA);
    for (auto _ : state) {
        state.PauseTiming();
        auto picker = std::make_unique<AddressPicker>(f.settings, f.cache, f.clipboard);
        picker->Open();
        picker->repaint();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        picker->SearchBox()->setText(QStringLiteral("k"));
        picker->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        picker.reset();
        state.ResumeTiming();
    }
}

void BareKeystroke(benchmark::State& state)
{
    Fixture& f = SharedFixture();
    QListView view;
    QStringListModel model(f.texts);
    QSortFilterProxyModel filter;
    filter.setSourceModel(&model);
    filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    view.setUniformItemSizes(true);
    view.setModel(&filter);
    view.resize(560, 380);
    ShownAndPainted(view);
    filter.setFilterFixedString(QStringLiteral("k"));
    bool longer = true;
    for (auto _ : state) {
        filter.setFilterFixedString(longer ? QStringLiteral("ka") : QStringLiteral("k"));
        view.setCurrentIndex(filter.index(0, 0));
        view.repaint();
        QCoreApplication::processEvents();
        longer = !longer;
    }
}

void loadCache(benchmark::State& state)
{
    Fixture& f = SharedFixture();
    QtFileSystem files;
    MemorySettingsBackend settingsFile;
    for (auto _ : state) {
        // A run's store over the files on disk, read at the cache's first use.
        FileValueBackend cacheFolder = f.cacheBackend(files);
        SettingsStore settings(settingsFile, f.random,
                               {{SettingKey::MenuCache, &cacheFolder},
                                {SettingKey::ExpiryDates, &cacheFolder},
                                {SettingKey::PurposeNotes, &cacheFolder}});
        MenuCache cache(settings);
        benchmark::DoNotOptimize(cache.Current().get());
    }
}

QStringList readPlainLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QChar(10));
}

void bareLoad(benchmark::State& state)
{
    Fixture& f = SharedFixture();
    for (auto _ : state) {
        const QStringList addresses = readPlainLines(f.plainAddresses);
        const QStringList dates = readPlainLines(f.plainDates);
        const QStringList notes = readPlainLines(f.plainNotes);
        benchmark::DoNotOptimize(addresses.size() + dates.size() + notes.size());
    }
}

// A list reply stored through the files on disk, alternately A and B so that every one is new; with the
// parsed copy made (the program) or without (the old path).
void storeReply(benchmark::State& state, bool withCopy)
{
    Fixture& f = SharedFixture();
    QtFileSystem files;
    MemorySettingsBackend settingsFile;
    QTemporaryDir folder;
    FileValueBackend CacheFolder(files, folder.path(),
                                 {{SettingKeyName(SettingKey::MenuCache), QStringLiteral("menu-cache")},
                                  {SettingKeyName(SettingKey::ExpiryDates), QStringLiteral("expiry-dates")}});
    SettingsStore settings(settingsFile, f.random,
                           {{SettingKey::MenuCache, &CacheFolder}, {SettingKey::ExpiryDates, &CacheFolder}});
    MenuCache cache(settings);
    bool a = true;
    for (auto _ : state) {
        const QString& reply = a ? f.payloadA : f.payloadB;
        if (withCopy)
            cache.Store(reply);
        else
            StoreMenuCache(settings, reply);
        a = !a;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform cannot raise a window and says so at every opening; that is no finding of the
    // benchmark and would bury its lines.
    static const QtMessageHandler standard = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.startsWith(QLatin1String("This plugin does not support raise()")))
            standard(type, context, message);
    });
    QApplication app(argc, argv);
    SharedFixture();

    benchmark::RegisterBenchmark("BM_BareListOpen_32767", BareOpen)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PickerOpenFirst_32767", OpenFirst)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PickerOpenAgain_32767", OpenAgain, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PickerOpenChanged_32767", OpenAgain, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PickerKeystroke_32767", Keystroke)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PickerFirstKeystroke_32767", FirstKeystroke)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareFilterKeystroke_32767", BareKeystroke)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PickerLoadCache_32767", loadCache)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BarePlainFileLoad_32767", bareLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PickerStoreReply_32767", storeReply, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StoreReplyWithoutCopy_32767", storeReply, false)->Unit(benchmark::kMillisecond);

    std::vector<char*> args = WithRepetitions(argc, argv);
    int argCount = int(args.size());
    benchmark::Initialize(&argCount, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool ok = true;
    std::printf("\nMedians of the repetitions, picker against bare Qt in the same run:\n");
    ok = reporter.PrintRatio("BM_PickerOpenFirst_32767", "BM_BareListOpen_32767", 1.0) && ok;
    ok = reporter.PrintRatio("BM_PickerOpenAgain_32767", "BM_BareListOpen_32767", 1.0) && ok;
    ok = reporter.PrintRatio("BM_PickerOpenChanged_32767", "BM_BareListOpen_32767", 1.0) && ok;
    ok = reporter.PrintTime("BM_PickerKeystroke_32767", kFrameSeconds) && ok;
    ok = reporter.PrintTime("BM_PickerFirstKeystroke_32767", kFrameSeconds) && ok;
    // For comparison only: Qt's own filter proxy over the same texts.
    reporter.PrintRatio("BM_PickerKeystroke_32767", "BM_BareFilterKeystroke_32767", 1e9);
    // Once per run, and once per list reply: shown, not judged.
    std::printf("\nOnce per run (LoadCache) and once per list reply (StoreReply), not judged:\n");
    reporter.PrintRatio("BM_PickerLoadCache_32767", "BM_BarePlainFileLoad_32767", 1e9);
    reporter.PrintRatio("BM_PickerStoreReply_32767", "BM_StoreReplyWithoutCopy_32767", 1e9);
    return ok ? 0 : 1;
}
