// Filling and sorting the address list from one payload of 32,767 addresses (the most an account can hold),
// and re-sorting it by the other column, next to a bare QTreeWidget filled and sorted with the same texts
// in the same run. Also prints the heap each list needs for its rows, at its highest point during the fill.

#include "../client/ratioreporter.h"
#include "addresses/addresslist.h"
#include "addresses/widgets/addresslistview.h"

#include <QApplication>
#include <QTreeWidget>

#include <malloc.h>

namespace {

constexpr int Addresses = 32767;

// A payload as the service sends it: mixed letter case, six domains, every third address with a date.
const QString& Payload()
{
    static const QString payload = [] {
        const char* domains[] = {"tarnpost.example",  "tarnmail.example",    "spamfrei.example",
                                 "decknamen.example", "wegwerfpost.example", "postschutz.example"};
        const char* words[] = {"Shop", "forum", "Reise", "verein", "news", "Bank", "spiel", "Ärger"};
        QString text;
        quint32 x = 12345;
        for (int i = 0; i < Addresses; ++i) {
            x = x * 1103515245u + 12345u;
            const quint32 r = x >> 8;
            text += QString::fromUtf8(words[r % 8]) + u'-' + QString::number(r % 100000) + u'@' +
                    QLatin1String(domains[(r >> 4) % 6]) + u';';
            if (i % 3 == 0)
                text += QStringLiteral("%1.%2.%3")
                            .arg(1 + r % 28, 2, 10, QChar(u'0'))
                            .arg(1 + (r >> 5) % 12, 2, 10, QChar(u'0'))
                            .arg(r % 30, 2, 10, QChar(u'0'));
            text += QChar(10);
        }
        return text;
    }();
    return payload;
}

// The same texts as the program shows them, for the bare widget.
QList<QStringList> BareRows(const QString& payload)
{
    QList<QStringList> rows;
    for (const QString& line : payload.split(QChar(10))) {
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u';');
        const QString expiry = fields.size() > 1 ? fields.at(1) : QString();
        rows.append({fields.at(0), expiry.size() > 1 ? expiry : QStringLiteral("(kein)")});
    }
    return rows;
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The highest heap in use seen at the sampled points, above the level at Start.
struct HeapProbe
{
    size_t base = HeapInUse();
    size_t peak = 0;
    void Sample() { peak = std::max(peak, HeapInUse() > base ? HeapInUse() - base : 0); }
};

std::map<std::string, double> g_peakMiB;

void BM_ListFill(benchmark::State& state)
{
    AddressListView list(false);
    list.resize(400, 300);
    for (auto _ : state) {
        state.PauseTiming();
        list.ClearRows();
        HeapProbe probe;
        state.ResumeTiming();
        const QList<AddressRow> rows = ParseAddressList(Payload());
        probe.Sample();
        list.Fill(rows);
        probe.Sample();
        benchmark::DoNotOptimize(list.RowCount());
        g_peakMiB["list"] = double(probe.peak) / (1024.0 * 1024.0);
    }
}

void BM_BareFill(benchmark::State& state)
{
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.resize(400, 300);
    for (auto _ : state) {
        state.PauseTiming();
        tree.clear();
        HeapProbe probe;
        state.ResumeTiming();
        const QList<QStringList> rows = BareRows(Payload());
        probe.Sample();
        QList<QTreeWidgetItem*> items;
        items.reserve(rows.size());
        for (const QStringList& row : rows)
            items.append(new QTreeWidgetItem(row));
        tree.addTopLevelItems(items);
        probe.Sample();
        tree.sortItems(0, Qt::AscendingOrder);
        probe.Sample();
        benchmark::DoNotOptimize(tree.topLevelItemCount());
        g_peakMiB["bare"] = double(probe.peak) / (1024.0 * 1024.0);
    }
}

// Each iteration sorts by the other column than the one before.
void BM_ListResort(benchmark::State& state)
{
    AddressListView list(false);
    list.resize(400, 300);
    list.Fill(ParseAddressList(Payload()));
    int column = 0;
    for (auto _ : state) {
        column = 1 - column;
        list.SetSort(column, Qt::AscendingOrder);
        benchmark::DoNotOptimize(list.Address(0));
    }
}

void BM_BareResort(benchmark::State& state)
{
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.resize(400, 300);
    QList<QTreeWidgetItem*> items;
    for (const QStringList& row : BareRows(Payload()))
        items.append(new QTreeWidgetItem(row));
    tree.addTopLevelItems(items);
    tree.sortItems(0, Qt::AscendingOrder);
    int column = 0;
    for (auto _ : state) {
        column = 1 - column;
        tree.sortItems(column, Qt::AscendingOrder);
        benchmark::DoNotOptimize(tree.topLevelItem(0));
    }
}

BENCHMARK(BM_BareFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareResort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListResort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The user's locale decides the order; the program runs for German users.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Payload();

    std::vector<char*> args = WithRepetitions(argc, argv);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool fill = reporter.PrintRatio("BM_ListFill", "BM_BareFill", 0.5);
    const bool resort = reporter.PrintRatio("BM_ListResort", "BM_BareResort", 0.5);
    std::printf("peak heap during one fill of %d addresses: list %.1f MiB, bare QTreeWidget %.1f MiB\n", Addresses,
                g_peakMiB["list"], g_peakMiB["bare"]);
    return fill && resort ? 0 : 1;
}
