#include "tray/addressmenu.h"

#include "platform/codepage.h"
#include "settings/textutil.h"

#include <QStringTokenizer>

#include <algorithm>
#include <vector>

namespace {

const QString OpenCaption = QStringLiteral("&Öffnen");
const QString CancelCaption = QStringLiteral("&Abbrechen");

void appendCommands(QList<AddressMenuItem>& items)
{
    items.append({QStringLiteral("-"), std::nullopt, AddressMenuItemKind::Separator});
    items.append({OpenCaption, std::nullopt, AddressMenuItemKind::Open});
    items.append({CancelCaption, std::nullopt, AddressMenuItemKind::Cancel});
}

// Binary comparison of two texts by UTF-16 code unit. Inline: most addresses differ in their first few
// characters, so the call into the general comparison would cost more than the comparing.
bool lessByCode(QStringView a, QStringView b)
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
QString lowerCaption(QStringView entry)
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

// The entries of the cache as views into its text, empty ones left out.
std::vector<QStringView> entryViews(const QString& cacheText)
{
    std::vector<QStringView> views;
    views.reserve(size_t(cacheText.size() / 16 + 1));
    for (QStringView part : QStringTokenizer(cacheText, u' ', Qt::SkipEmptyParts))
        views.push_back(part);
    return views;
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
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return lessByCode(a, b); });
}

AddressMenuModel BuildAddressMenuModel(const QString& cacheText, AddressMenuMode mode)
{
    // The same order as SortTexts, on views: no string is copied before its caption is made.
    std::vector<QStringView> entries = entryViews(cacheText);
    std::stable_sort(entries.begin(), entries.end(), lessByCode);

    AddressMenuModel model;
    model.mode = mode;
    if (mode == AddressMenuMode::Flat) {
        model.items.reserve(entries.size() + 3);
        int position = 0;
        for (const QStringView entry : entries)
            model.items.append({lowerCaption(entry), ++position, AddressMenuItemKind::Address});
    } else {
        model.heads.reserve(kAddressMenuGroupCount);
        for (int group = 0; group < kAddressMenuGroupCount; ++group)
            model.heads.append({AddressMenuHeadCaption(group), {}});
        int position = 0;
        for (const QStringView entry : entries) {
            QString caption = lowerCaption(entry);
            const int group = AddressMenuGroup(caption);
            model.heads[group].items.append({std::move(caption), ++position, AddressMenuItemKind::Address});
        }
    }
    appendCommands(model.items);
    return model;
}

AddressMenuMode AddressMenuModeFromSetting(const QString& storedValue)
{
    return RoundToInt(LeadingNumber(storedValue)) != 0 ? AddressMenuMode::Cascading : AddressMenuMode::Flat;
}
