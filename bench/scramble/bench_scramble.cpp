// Scrambling both ways on texts of 1 KiB, 64 KiB and 1 MiB of characters. Bytes per second are counted as
// characters of the plain text, so both directions are measured against the same amount of content.
#include "platform/codepage.h"
#include "platform/randomsource.h"
#include "settings/scramble.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// A mix of ASCII and the code page's upper half, as stored passwords and address lists would hold.
QString SampleText(qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    std::uint32_t state = 12345;
    for (qsizetype i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        const int code = (state >> 16) % 8 == 0 ? 0xA0 + int((state >> 8) % 96) : 0x20 + int((state >> 8) % 95);
        text[i] = Windows1252ToChar(uchar(code));
    }
    return text;
}

void BM_Scramble(benchmark::State& state)
{
    const QString text = SampleText(state.range(0));
    ClockRandomSource random;
    for (auto _ : state) {
        QString scrambled = ScrambleText(text, true, random);
        benchmark::DoNotOptimize(scrambled);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Unscramble(benchmark::State& state)
{
    const QString text = SampleText(state.range(0));
    ClockRandomSource random;
    const QString scrambled = ScrambleText(text, true, random);
    for (auto _ : state) {
        QString plain = ScrambleText(scrambled, false, random);
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_Scramble)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_Unscramble)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

BENCHMARK_MAIN();
