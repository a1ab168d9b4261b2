// The address picker with 32,767 cached addresses, each with an expiry date now and then and a purpose
// note now and then, next to bare Qt doing the same work in the same run:
//   OpenFirst:   the first opening of the run: the window is made, the cache read and the rows made, and it
//                is shown and painted once. Base: a QListView over a QStringListModel with the same texts,
//                made, shown and painted once.
//   OpenAgain:   an opening with the cache unchanged (the window lives on, as in the program).
//   OpenChanged: an opening after the cache changed.
//   Keystroke:   one letter typed or taken back in the search box, the list painted again; judged against
//                one frame of 16.7 ms, and printed next to a QSortFilterProxyModel filtering the same texts.
//   FirstKeystroke: the first letter typed after an opening with new rows, when the search texts of all rows
//                are made; judged against one frame too.
#include "addresses/menucache.h"
#include "addresses/purposestore.h"
#include "fakes.h"
#include "listpayload.h"
#include "platform/randomsource.h"
#include "ratioreporter.h"
#include "settings/settingsstore.h"
#include "tray/addresspicker.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTreeView>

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

// The cached lists and the notes in files of their own, as the program keeps them.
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
    FakeClipboard clipboard;
    QString storedA;
    QString storedB;
    QStringList texts; // the rows of list A as the picker shows them, one text per row

    Fixture()
    {
        QStringList notes;
        StoreMenuCache(settings, Payload(2, nullptr));
        storedB = StoredMenuCache(settings);
        StoreMenuCache(settings, Payload(1, &notes));
        storedA = StoredMenuCache(settings);
        settings.SavePlainSetting(SettingKey::PurposeNotes, notes.join(QChar(13)));
        AddressPicker picker(settings, clipboard);
        picker.Open();
        picker.hide();
        const QAbstractItemModel* rows = picker.List()->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            texts.append(rows->index(row, 0).data().toString() + u' ' + rows->index(row, 1).data().toString() + u' ' +
                         rows->index(row, 2).data().toString());
        }
    }
    void Store(const QString& stored) { cacheFiles.values.insert(SettingKeyName(SettingKey::MenuCache), stored); }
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
    f.Store(f.storedA);
    for (auto _ : state) {
        auto picker = std::make_unique<AddressPicker>(f.settings, f.clipboard);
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
    f.Store(f.storedA);
    AddressPicker picker(f.settings, f.clipboard);
    picker.Open();
    bool a = true;
    for (auto _ : state) {
        state.PauseTiming();
        picker.hide();
        QCoreApplication::processEvents();
        if (changed) {
            a = !a;
            f.Store(a ? f.storedA : f.storedB);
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
    f.Store(f.storedA);
    AddressPicker picker(f.settings, f.clipboard);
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
    f.Store(f.storedA);
    for (auto _ : state) {
        state.PauseTiming();
        auto picker = std::make_unique<AddressPicker>(f.settings, f.clipboard);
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
    return ok ? 0 : 1;
}
