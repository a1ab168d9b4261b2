// From the press on the tray icon to the built address menu (cache read, unscrambled, split, sorted, menu
// actions in place), next to a bare QMenu filled with the same texts in the same order.
//   PressChanged: the menu lives on (as in the program) and the cache changed since the last press.
//   PressFirst:   the first press of the run: the menus do not exist yet.
//   PressAgain:   a second press with the cache unchanged.
// The cascading menu fills a letter's submenu when it opens; PressFirstOpenAll shows what opening all costs.
#include "addresses/menucache.h"
#include "fakes.h"
#include "platform/randomsource.h"
#include "ratioreporter.h"
#include "settings/settingsstore.h"
#include "tray/addressmenu.h"
#include "tray/addressmenuwidget.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <memory>
#include <random>
#include <string>

namespace {

// Addresses as the service hands them out: a local part of 5 to 12 characters (now and then with a capital
// or a leading digit) on one of six domains.
QString CacheText(int count, unsigned seed)
{
    static const char* const domains[] = {"@tarn.example",  "@post.example",  "@hut.example",
                                          "@kappe.example", "@maske.example", "@mantel.example"};
    std::mt19937 random(seed);
    QStringList addresses;
    for (int i = 0; i < count; ++i) {
        QString local;
        const int length = 5 + int(random() % 8);
        for (int k = 0; k < length; ++k) {
            const unsigned r = random() % 40;
            local += r < 26   ? QChar(char16_t(u'a' + r))
                     : r < 36 ? QChar(char16_t(u'0' + (r - 26)))
                              : QChar(char16_t(u'A' + random() % 26));
        }
        addresses.append(local + QLatin1String(domains[random() % 6]));
    }
    return addresses.join(u' ');
}

// Everything one press needs: an in-memory settings store with the cache in a file of its own, as the
// program keeps it, and a clipboard double.
struct Fixture
{
    MemorySettingsBackend backend;
    MemorySettingsBackend cacheFile;
    ClockRandomSource random;
    SettingsStore settings{backend, random, {{SettingKey::MenuCache, &cacheFile}}};
    FakeClipboard clipboard;
    QString cacheA;
    QString cacheB;
    QStringList captions; // of cache A, in menu order

    Fixture(int count, AddressMenuMode mode)
    {
        settings.SavePlainSetting(SettingKey::MenuCache, CacheText(count, 1));
        cacheA = settings.GetSettingValue(SettingKey::MenuCache);
        settings.SavePlainSetting(SettingKey::MenuCache, CacheText(count, 2));
        cacheB = settings.GetSettingValue(SettingKey::MenuCache);
        settings.SaveSettingValue(SettingKey::CascadingMenu, qint64(mode == AddressMenuMode::Cascading ? 1 : 0));
        const AddressMenuModel model = BuildAddressMenuModel(CacheText(count, 1), AddressMenuMode::Flat);
        for (qsizetype i = 0; i + 3 < model.items.size(); ++i)
            captions.append(model.items.at(i).caption);
    }
    void store(const QString& scrambled) { cacheFile.values.insert(SettingKeyName(SettingKey::MenuCache), scrambled); }
};

void BareMenu(benchmark::State& state, int count)
{
    Fixture f(count, AddressMenuMode::Flat);
    for (auto _ : state) {
        auto menu = std::make_unique<QMenu>();
        for (const QString& caption : std::as_const(f.captions))
            menu->addAction(caption);
        menu->addSeparator();
        menu->setDefaultAction(menu->addAction(QStringLiteral("&Öffnen")));
        menu->addAction(QStringLiteral("&Abbrechen"));
        benchmark::DoNotOptimize(menu.get());
        state.PauseTiming();
        menu.reset();
        state.ResumeTiming();
    }
}

void PressChanged(benchmark::State& state, int count, AddressMenuMode mode)
{
    Fixture f(count, mode);
    MenuCache cache(f.settings);
    AddressMenuWidget widget(f.settings, cache, f.clipboard);
    f.store(f.cacheB);
    widget.Build();
    bool a = true;
    for (auto _ : state) {
        f.store(a ? f.cacheA : f.cacheB);
        a = !a;
        benchmark::DoNotOptimize(widget.Build());
    }
}

void PressFirst(benchmark::State& state, int count, AddressMenuMode mode)
{
    Fixture f(count, mode);
    f.store(f.cacheA);
    for (auto _ : state) {
        // A cache of its own, read and parsed at this press as at the first press of a run that did not load
        // it ahead.
        MenuCache cache(f.settings);
        auto widget = std::make_unique<AddressMenuWidget>(f.settings, cache, f.clipboard);
        benchmark::DoNotOptimize(widget->Build());
        state.PauseTiming();
        widget.reset();
        state.ResumeTiming();
    }
}

// For the diagnosis only: the first press and then every letter head opened once.
void PressFirstOpenAll(benchmark::State& state, int count)
{
    Fixture f(count, AddressMenuMode::Cascading);
    f.store(f.cacheA);
    for (auto _ : state) {
        // A cache of its own, read and parsed at this press as at the first press of a run that did not load
        // it ahead.
        MenuCache cache(f.settings);
        auto widget = std::make_unique<AddressMenuWidget>(f.settings, cache, f.clipboard);
        for (QAction* head : widget->Build()->actions()) {
            if (head->menu() && head->isVisible())
                emit head->menu()->aboutToShow();
        }
        state.PauseTiming();
        widget.reset();
        state.ResumeTiming();
    }
}

void PressAgain(benchmark::State& state, int count, AddressMenuMode mode)
{
    Fixture f(count, mode);
    f.store(f.cacheA);
    MenuCache cache(f.settings);
    AddressMenuWidget widget(f.settings, cache, f.clipboard);
    widget.Build();
    for (auto _ : state)
        benchmark::DoNotOptimize(widget.Build());
}

// For the diagnosis only: reading, unscrambling, splitting and sorting, without any widget.
void ModelOnly(benchmark::State& state, int count, AddressMenuMode mode)
{
    Fixture f(count, mode);
    f.store(f.cacheA);
    for (auto _ : state) {
        const QString stored = f.settings.GetPlainSetting(SettingKey::MenuCache);
        benchmark::DoNotOptimize(BuildAddressMenuModel(stored, mode));
    }
}

// For the diagnosis only: the 28 empty menus of the cascading form.
void EmptyMenus(benchmark::State& state)
{
    for (auto _ : state) {
        auto top = std::make_unique<QMenu>();
        for (int i = 0; i < 27; ++i)
            top->addMenu(new QMenu(top.get()));
        state.PauseTiming();
        top.reset();
        state.ResumeTiming();
    }
}

std::string name(const char* what, int count, AddressMenuMode mode)
{
    return std::string("BM_") + what + "_" + std::to_string(count) +
           (mode == AddressMenuMode::Flat ? "_flat" : "_cascading");
}

struct Judged
{
    std::string name;
    std::string base;
    double limit;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::vector<Judged> judged;
    for (const int count : {1000, 32767}) {
        const std::string bare = "BM_BareMenu_" + std::to_string(count);
        benchmark::RegisterBenchmark(bare.c_str(), BareMenu, count)->Unit(benchmark::kMillisecond);
        for (const AddressMenuMode mode : {AddressMenuMode::Flat, AddressMenuMode::Cascading}) {
            const std::string changed = name("PressChanged", count, mode);
            const std::string first = name("PressFirst", count, mode);
            const std::string again = name("PressAgain", count, mode);
            benchmark::RegisterBenchmark(changed.c_str(), PressChanged, count, mode)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(first.c_str(), PressFirst, count, mode)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(again.c_str(), PressAgain, count, mode)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(name("ModelOnly", count, mode).c_str(), ModelOnly, count, mode)
                ->Unit(benchmark::kMillisecond);
            judged.push_back({changed, bare, 1.0});
            judged.push_back({first, bare, 1.0});
            judged.push_back({again, bare, 0.2});
        }
    }

    benchmark::RegisterBenchmark("BM_EmptyCascadingMenus", EmptyMenus)->Unit(benchmark::kMillisecond);
    for (const int count : {1000, 32767}) {
        benchmark::RegisterBenchmark(name("PressFirstOpenAll", count, AddressMenuMode::Cascading).c_str(),
                                     PressFirstOpenAll, count)
            ->Unit(benchmark::kMillisecond);
    }

    std::vector<char*> args = WithRepetitions(argc, argv);
    int argCount = int(args.size());
    benchmark::Initialize(&argCount, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool ok = true;
    for (const Judged& j : judged)
        ok = reporter.PrintRatio(j.name, j.base, j.limit) && ok;
    return ok ? 0 : 1;
}
