// Fuzz target for the address menu's cache: a list payload stored with StoreMenuCache (scrambled, as the
// setting "Local4PUM") and read back as the menu reads it. What comes back must be the payload's addresses in
// order, as the lists show them, in the code page the cache is stored in.
#include "addresses/addresslist.h"
#include "addresses/menucache.h"
#include "fuzzsupport.h"
#include "platform/qthttptransfer.h"
#include "settings/settingsstore.h"

#include <QStringList>

namespace {

// Blanks off both ends; other white space stays.
QString trimmedBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz::check;
    const QString payload = QtHttpTransfer::decodeResponse(fuzz::bytes(data, size));

    fuzz::MemoryBackend backend;
    fuzz::FixedRandom random;
    SettingsStore settings(backend, random);
    StoreMenuCache(settings, payload);

    const QString stored = backend.values.value(settingKeyName(SettingKey::Local4PUM));
    check(stored.size() % 4 == 0 && stored.size() >= 4, "stored as whole groups with a seed");
    for (const QChar c : stored)
        check((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'), "stored as upper-case hex");

    QStringList addresses;
    for (const AddressRow& row : ParseAddressList(payload))
        addresses << row.address;
    const QString cached = settings.GetPlainSetting(SettingKey::Local4PUM);
    check(cached == fuzz::inCodePage(trimmedBlanks(addresses.join(u' '))), "the addresses come back in order");
    return 0;
}
