// Fuzz target for the address menu's cache: a list payload stored with StoreMenuCache (scrambled, as the
// setting "Local4PUM", in a file of its own beside the settings file) and read back as the menu reads it. What comes
// back must be the payload's addresses in order, as the lists show them, in the code page the cache is stored in; and
// the expiry dates stored beside it for the reminders ("Local4Exp") must come back as the payload's dated rows.
#include "addresses/addresslist.h"
#include "addresses/expiryreminders.h"
#include "addresses/menucache.h"
#include "fuzzsupport.h"
#include "platform/qthttptransfer.h"
#include "platform/textutil.h"
#include "settings/settingsstore.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz::Check;
    const QString payload = QtHttpTransfer::DecodeResponse(fuzz::Bytes(data, size));

    // The settings file, and the cache folder's files as the program routes the two keys there.
    fuzz::MemoryBackend backend;
    fuzz::MemoryBackend cache;
    fuzz::FixedRandom random;
    SettingsStore settings(backend, random, {{SettingKey::MenuCache, &cache}, {SettingKey::ExpiryDates, &cache}});
    StoreMenuCache(settings, payload);
    Check(backend.values.isEmpty(), "nothing of the list goes to the settings file");

    const QString stored = cache.values.value(SettingKeyName(SettingKey::MenuCache));
    Check(stored.size() % 4 == 0 && stored.size() >= 4, "stored as whole groups with a seed");
    for (const QChar c : stored)
        Check((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'), "stored as upper-case hex");

    QStringList addresses;
    for (const AddressRow& row : ParseAddressList(payload))
        addresses << row.address;
    const QString cached = settings.GetPlainSetting(SettingKey::MenuCache);
    Check(cached == fuzz::InCodePage(TrimBlanks(addresses.join(u' '))), "the addresses come back in order");

    const QList<ExpiryEntry> dated = ExpiryEntriesFromPayload(payload);
    const QList<ExpiryEntry> kept = StoredExpiryDates(settings);
    Check(kept.size() == dated.size(), "every dated row is kept");
    for (qsizetype i = 0; i < kept.size(); ++i) {
        Check(kept.at(i).expiry == dated.at(i).expiry, "the dates come back");
        Check(kept.at(i).address == fuzz::InCodePage(dated.at(i).address), "the addresses beside them come back");
    }
    return 0;
}
