#include "addresses/addressorder.h"

#include <algorithm>
#include <array>

namespace {

// Binary comparison of two texts by UTF-16 code unit. Inline: most addresses differ in their first few
// characters, so the call into the general comparison would cost more than the comparing.
bool LessByCode(QStringView a, QStringView b)
{
    const QChar* x = a.data();
    const QChar* y = b.data();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i] != y[i])
            return x[i].unicode() < y[i].unicode();
    }
    return a.size() < b.size();
}

} // namespace

void SortTexts(QStringList& texts)
{
    // A stable sort by code units is exactly what the repeated passes of swapping greater neighbours give,
    // in O(n log n) instead of O(n^2).
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return LessByCode(a, b); });
}

std::vector<QStringView> SortedAddressEntries(const QString& cacheText)
{
    // The same order as SortTexts, on views: no string is copied. Each entry carries its first four code
    // units as one number; a missing code unit counts as 0, below every other, so a shorter text sorts first
    // as in lessByCode. A radix sort by that number, stable, puts nearly every entry in its place; only the
    // few runs of equal numbers are then sorted by their texts, stable too.
    struct Keyed
    {
        quint64 prefix;
        QStringView text;
    };
    const QStringView all(cacheText);
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(all.size() / 16 + 1));
    for (qsizetype i = 0; i < all.size();) {
        qsizetype end = all.indexOf(u' ', i);
        if (end < 0)
            end = all.size();
        if (end > i) {
            quint64 prefix = 0;
            for (qsizetype k = 0; k < 4; ++k)
                prefix = (prefix << 16) | (i + k < end ? all[i + k].unicode() : 0u);
            keyed.push_back({prefix, all.sliced(i, end - i)});
        }
        i = end + 1;
    }

    std::vector<Keyed> moved(keyed.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<size_t, 257> start{};
        for (const Keyed& entry : keyed)
            ++start[((entry.prefix >> shift) & 0xFF) + 1];
        // A byte that all entries share moves nothing: with ASCII texts, half of the passes.
        if (keyed.empty() || start[((keyed.front().prefix >> shift) & 0xFF) + 1] == keyed.size())
            continue;
        for (size_t digit = 1; digit < start.size(); ++digit)
            start[digit] += start[digit - 1];
        for (const Keyed& entry : keyed)
            moved[start[(entry.prefix >> shift) & 0xFF]++] = entry;
        keyed.swap(moved);
    }
    for (auto run = keyed.begin(); run != keyed.end();) {
        const auto next = std::find_if(run, keyed.end(), [run](const Keyed& e) { return e.prefix != run->prefix; });
        if (next - run > 1)
            std::stable_sort(run, next, [](const Keyed& a, const Keyed& b) { return LessByCode(a.text, b.text); });
        run = next;
    }

    std::vector<QStringView> entries;
    entries.reserve(keyed.size());
    for (const Keyed& entry : keyed)
        entries.push_back(entry.text);
    return entries;
}
