#include "platform/codepage.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

struct CodePageTables
{
    // Byte -> UTF-16 code unit.
    std::array<char16_t, 256> toUnicode{};
    // The characters of bytes 0x80..0x9F (the only range that differs from Latin-1), sorted by character,
    // for the way back.
    std::array<std::pair<char16_t, uchar>, 32> fromUnicode{};
};

CodePageTables buildTables()
{
    CodePageTables t;
    for (int b = 0; b < 256; ++b)
        t.toUnicode[b] = char16_t(b);
    // Qt's decoder (ICU) knows the code page; its five unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D come
    // back as the C1 controls of the same number, so every byte has a character and round-trips. Without the
    // decoder the bytes keep their Latin-1 meaning, which is still a one-to-one table.
    QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
    if (decoder.isValid()) {
        for (int b = 0x80; b < 0xA0; ++b) {
            const char byte = char(b);
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            if (s.size() == 1 && !decoder.hasError())
                t.toUnicode[b] = s.at(0).unicode();
        }
    }
    for (int b = 0x80; b < 0xA0; ++b)
        t.fromUnicode[b - 0x80] = {t.toUnicode[b], uchar(b)};
    std::sort(t.fromUnicode.begin(), t.fromUnicode.end());
    return t;
}

const CodePageTables& tables()
{
    static const CodePageTables t = buildTables();
    return t;
}

} // namespace

int CharToWindows1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    const auto& table = tables().fromUnicode;
    const auto it = std::lower_bound(table.begin(), table.end(), std::pair<char16_t, uchar>{u, 0});
    if (it != table.end() && it->first == u)
        return it->second;
    return -1;
}

QChar Windows1252ToChar(uchar code)
{
    return QChar(tables().toUnicode[code]);
}

QString DecodeWindows1252(const QByteArray& bytes)
{
    const auto& table = tables().toUnicode;
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(table[uchar(bytes[i])]);
    return out;
}
