#include "tray/addressmenu.h"

#include "platform/codepage.h"
#include "platform/textutil.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

const QString OpenCaption = QStringLiteral("&Öffnen");
const QString CancelCaption = QStringLiteral("&Abbrechen");

void AppendCommands(QList<AddressMenuItem>& items)
{
    items.append({QStringLiteral("-"), std::nullopt, AddressMenuItemKind::Separator});
    items.append({OpenCaption, std::nullopt, AddressMenuItemKind::Open});
    items.append({CancelCaption, std::nullopt, AddressMenuItemKind::Cancel});
}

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

// The caption of an address: the text in lower case. Addresses are nearly always ASCII, which is lowered
// here in one pass into one new string; anything else goes through the full Unicode rules.
QString LowerCaption(QStringView entry)
{
    QString caption(entry.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(caption.data());
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const char16_t c = entry[i].unicode();
        if (c >= 0x80)
            return entry.toString().toLower();
        out[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return caption;
}

} // namespace

QString AddressMenuHeadCaption(int group)
{
    if (group <= 0 || group >= kAddressMenuGroupCount)
        return QStringLiteral("&0-9");
    return QStringLiteral("&") + QChar(u'A' + (group - 1));
}

int AddressMenuGroup(const QString& caption)
{
    if (caption.isEmpty())
        return 0;
    const int code = CharToWindows1252(caption.front().toLower());
    return code >= 'a' && code <= 'z' ? code - 'a' + 1 : 0;
}

QStringList AddressMenuEntries(const QString& cacheText)
{
    return cacheText.split(u' ', Qt::SkipEmptyParts);
}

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

QString AddressMenuCaption(QStringView entry)
{
    return LowerCaption(entry);
}

AddressMenuModel BuildAddressMenuModel(const QString& cacheText, AddressMenuMode mode)
{
    const std::vector<QStringView> entries = SortedAddressEntries(cacheText);

    AddressMenuModel model;
    model.mode = mode;
    if (mode == AddressMenuMode::Flat) {
        model.items.reserve(entries.size() + 3);
        int position = 0;
        for (const QStringView entry : entries)
            model.items.append({LowerCaption(entry), ++position, AddressMenuItemKind::Address});
    } else {
        model.heads.reserve(kAddressMenuGroupCount);
        for (int group = 0; group < kAddressMenuGroupCount; ++group)
            model.heads.append({AddressMenuHeadCaption(group), {}});
        int position = 0;
        for (const QStringView entry : entries) {
            QString caption = LowerCaption(entry);
            const int group = AddressMenuGroup(caption);
            model.heads[group].items.append({std::move(caption), ++position, AddressMenuItemKind::Address});
        }
    }
    AppendCommands(model.items);
    return model;
}

AddressMenuMode AddressMenuModeFromSetting(const QString& storedValue)
{
    return RoundToInt(LeadingNumber(storedValue)) != 0 ? AddressMenuMode::Cascading : AddressMenuMode::Flat;
}
