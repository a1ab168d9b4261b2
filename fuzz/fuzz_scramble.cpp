// Fuzz target for the decoding of scrambled texts as they come from the settings file (the passwords and
// the two cached texts): any stored text, scrambled or damaged, decodes to one character of the code page
// per group, and what decoding gives survives scrambling again.
//
// The first input byte picks how the rest becomes a text: even, one character per byte (Latin-1, so hex
// digits are easy to reach); odd, UTF-8 as the settings file holds it.
#include "fuzzsupport.h"
#include "platform/codepage.h"
#include "settings/scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz::Check;
    if (size == 0)
        return 0;
    const QByteArray rest = fuzz::Bytes(data + 1, size - 1);
    const QString stored = data[0] & 1 ? QString::fromUtf8(rest) : QString::fromLatin1(rest);

    const QString plain = UnscrambleText(stored);
    Check(plain.size() == (stored.size() > 4 ? (stored.size() - 1) / 4 : 0), "one character per group");
    for (const QChar c : plain)
        Check(CharToWindows1252(c) >= 0, "decoded characters are in the code page");

    fuzz::FixedRandom random;
    const QString again = ScrambleText(plain, true, random);
    Check(again.size() == 4 * (plain.size() + 1), "scrambled length");
    Check(UnscrambleText(again) == plain, "round trip");
    Check(ScrambleText(again, false, random) == plain, "decoding through ScrambleText");
    return 0;
}
