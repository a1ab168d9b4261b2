// Find as you type over 32,767 addresses (the most the program handles), one keystroke per iteration:
// - "filter/<text>": the list's filter model over the list model (the search and the proxy's new row
//   mapping), against "bare/<text>", a plain loop of QString::contains(Qt::CaseInsensitive) over the
//   addresses and notes;
// - "list/<text>": the same keystroke with the list view on top, against "barelist/<text>": Qt's own
//   QSortFilterProxyModel with a fixed-string filter over a QStandardItemModel of the same rows, under a
//   QTreeView.
// A keystroke has to finish within one frame (16.7 ms at 60 Hz). Run with QT_QPA_PLATFORM=offscreen where no
// display is at hand.
#include "../client/ratioreporter.h"
#include "addresses/addressfiltermodel.h"
#include "addresses/addresslistmodel.h"
#include "addresses/purposestore.h"
#include "addresses/widgets/addresslistview.h"
#include "platform/randomsource.h"
#include "platform/settingsbackend.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringList>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kRows = 32767;
constexpr double kFrameMs = 1000.0 / 60.0;

// Searches one might type: one letter (matches nearly every row), a word in some notes, an umlaut word,
// a part of an address, nothing that matches.
const QStringList kTyped = {QStringLiteral("e"), QStringLiteral("forum"), QStringLiteral("MÜLL"),
                            QStringLiteral("nau4711"), QStringLiteral("xqzj")};

struct Row
{
    QString address;
    QString note;
};

QList<Row> SampleRows()
{
    const QStringList first = {"anna", "bernd", "clara", "dieter", "emil", "frieda", "günther", "hanna", "jörg"};
    const QStringList last = {"nau", "schmidt", "müller", "weber", "becker", "schäfer", "koch", "richter"};
    const QStringList notes = {"Anmeldung im Forum für Fotografie", "Newsletter vom Händler", "", "Müllabfuhr Termine",
                               "Gewinnspiel, Straße der Ärzte",     "Zeitung Probeabo"};
    QList<Row> rows;
    rows.reserve(kRows);
    quint32 state = 12345;
    for (int i = 0; i < kRows; ++i) {
        state = state * 1103515245u + 12345u;
        const QString address = first.at(state % first.size()) + u'.' + last.at((state >> 8) % last.size()) +
                                QString::number(i) + QStringLiteral("@tarnpost.example");
        rows.append({address, notes.at((state >> 16) % notes.size())});
    }
    return rows;
}

const QList<Row>& Rows()
{
    static const QList<Row> rows = SampleRows();
    return rows;
}

// The settings file in memory, with a purpose note for every row.
class MemoryBackend final : public SettingsBackend
{
public:
    std::optional<QString> Read(const QString& key) override
    {
        const auto it = m_values.constFind(key);
        return it == m_values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    bool Write(const QString& key, const QString& value) override
    {
        m_values.insert(key, value);
        return true;
    }

private:
    QHash<QString, QString> m_values;
};

struct ListFixture
{
    MemoryBackend backend;
    ClockRandomSource random;
    SettingsStore settings{backend, random};
    AddressListModel model{true};
    AddressFilterModel filter{settings};

    ListFixture()
    {
        QStringList entries;
        QList<AddressRow> rows;
        for (const Row& row : Rows()) {
            entries.append(row.address + QChar(9) + row.note);
            rows.append({row.address, QStringLiteral("(kein)")});
        }
        settings.SavePlainSetting(SettingKey::PurposeNotes, entries.join(QChar(13)));
        filter.setSourceModel(&model);
        model.Fill(rows);
    }
};

// Each iteration is one keystroke: the text typed, then (untimed) the box emptied again.
void BM_Filter(benchmark::State& state, const QString& typed)
{
    ListFixture f;
    for (auto _ : state) {
        f.filter.SetText(typed);
        benchmark::DoNotOptimize(f.filter.rowCount());
        state.PauseTiming();
        f.filter.SetText(QString());
        state.ResumeTiming();
    }
}

void BM_Bare(benchmark::State& state, const QString& typed)
{
    for (auto _ : state) {
        const QString needle = typed.trimmed();
        QList<bool> visible(Rows().size());
        for (qsizetype i = 0; i < Rows().size(); ++i) {
            const Row& row = Rows().at(i);
            visible[i] =
                row.address.contains(needle, Qt::CaseInsensitive) || row.note.contains(needle, Qt::CaseInsensitive);
        }
        benchmark::DoNotOptimize(visible.data());
    }
}

void BM_List(benchmark::State& state, const QString& typed)
{
    ListFixture f;
    AddressListView view(true);
    view.resize(400, 300);
    view.SetFilterModel(&f.filter);
    view.Fill([] {
        QList<AddressRow> rows;
        for (const Row& row : Rows())
            rows.append({row.address, QStringLiteral("(kein)")});
        return rows;
    }());
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        f.filter.SetText(typed);
        QApplication::processEvents();
        state.PauseTiming();
        f.filter.SetText(QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
    view.SetFilterModel(nullptr);
}

void BM_BareList(benchmark::State& state, const QString& typed)
{
    QStandardItemModel model(0, 3);
    for (const Row& row : Rows())
        model.appendRow(
            {new QStandardItem(row.address), new QStandardItem(QStringLiteral("(kein)")), new QStandardItem(row.note)});
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setModel(&proxy);
    view.setColumnHidden(2, true);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        proxy.setFilterFixedString(typed.trimmed());
        QApplication::processEvents();
        state.PauseTiming();
        proxy.setFilterFixedString(QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

std::string Name(const char* kind, const QString& typed)
{
    return std::string(kind) + "/" + typed.toStdString();
}

// The ratio reporter, also keeping each benchmark's median real time for the frame check.
class FrameReporter : public RatioReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && run.iterations > 0)
                m_ms[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations) * 1e3;
        }
        RatioReporter::ReportRuns(runs);
    }

    // Prints "name = t ms of the 16.7 ms frame" and answers whether it fits.
    bool PrintFrame(const std::string& name) const
    {
        const auto it = m_ms.find(name);
        if (it == m_ms.end()) {
            std::printf("frame %s: not measured\n", name.c_str());
            return false;
        }
        const bool fits = it->second <= kFrameMs;
        std::printf("frame %s = %.3f ms of %.1f ms: %s\n", name.c_str(), it->second, kFrameMs,
                    fits ? "ok" : "TOO SLOW");
        return fits;
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (const QString& typed : kTyped) {
        benchmark::RegisterBenchmark(Name("filter", typed).c_str(), BM_Filter, typed)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Name("bare", typed).c_str(), BM_Bare, typed)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Name("list", typed).c_str(), BM_List, typed)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Name("barelist", typed).c_str(), BM_BareList, typed)
            ->Unit(benchmark::kMillisecond);
    }

    std::vector<char*> args = WithRepetitions(argc, argv);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    FrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nOne keystroke over %d rows against bare Qt (a ratio below 1 is faster):\n", kRows);
    bool ok = true;
    for (const QString& typed : kTyped) {
        ok = reporter.PrintRatio(Name("filter", typed), Name("bare", typed), 1.0) && ok;
        ok = reporter.PrintRatio(Name("list", typed), Name("barelist", typed), 1.0) && ok;
    }
    std::printf("\nOne keystroke on the list view within one frame (real time: a loaded machine reads slower):\n");
    for (const QString& typed : kTyped)
        ok = reporter.PrintFrame(Name("list", typed)) && ok;
    return ok ? 0 : 1;
}
