// Fuzz target for the store of purpose notes (the setting "VZ"): whatever the setting holds (a scrambled
// list, or damage that unscrambles to some text), storing a note must keep every other entry as it was,
// replace the address's own entry in place or add it at the end, and read back as written. The notes live
// in a file of their own; the stored value is tried there and, as an earlier version left it, in the
// settings file, from which it must move to its file.
//
// Input: the stored value, the address and the note, separated by NUL bytes. The address is the one the
// service accepted, so it never holds CR, LF or TAB; the harness turns those into "_".
#include "addresses/purposestore.h"
#include "fuzzsupport.h"
#include "settings/scramble.h"
#include "settings/settingsstore.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz::Check;
    const QList<QByteArray> input = fuzz::Parts(fuzz::Bytes(data, size), 3);
    const QString stored = QString::fromUtf8(input.at(0));
    QString address = QString::fromUtf8(input.at(1));
    for (const QChar c : {QChar(9), QChar(10), QChar(13)})
        address.replace(c, u'_');
    const QString note = QString::fromUtf8(input.at(2));

    const QString key = SettingKeyName(SettingKey::PurposeNotes);

    const QString before = UnscrambleText(stored);
    QStringList expected = before.isEmpty() ? QStringList() : before.split(QChar(13));
    const QString entry = address + QChar(9) + CleanPurposeText(note);
    qsizetype index = 0;
    while (index < expected.size() && !expected.at(index).startsWith(address + QChar(9), Qt::CaseInsensitive))
        ++index;
    if (index < expected.size())
        expected[index] = entry;
    else
        expected.append(entry);
    for (QString& e : expected)
        e = fuzz::InCodePage(e);

    for (const bool inSettingsFile : {false, true}) {
        fuzz::MemoryBackend backend;
        fuzz::MemoryBackend notes;
        fuzz::FixedRandom random;
        SettingsStore settings(backend, random, {{SettingKey::PurposeNotes, &notes}});
        if (!input.at(0).isEmpty())
            (inSettingsFile ? backend : notes).values.insert(key, stored);

        StorePurpose(settings, address, note);
        const QString after = settings.GetPlainSetting(SettingKey::PurposeNotes);
        Check(after.split(QChar(13)) == expected, "entries kept, the note in its place");
        Check(!backend.values.contains(key) && UnscrambleText(notes.values.value(key)) == after,
              "the notes are in their own file only");
    }

    const QString cleaned = CleanPurposeText(note);
    Check(!cleaned.contains(QChar(9)) && !cleaned.contains(QChar(10)) && !cleaned.contains(QChar(13)),
          "a cleaned note is one field on one line");
    Check(cleaned.size() <= note.size(), "cleaning never lengthens");
    return 0;
}
