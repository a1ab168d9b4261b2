/*
 * Helpers the fuzz targets share: a check that aborts on failure, cutting an input at NUL bytes,
 * reducing text to what Windows-1252 can hold, muting Qt's messages, and doubles for settings and
 * random draws. MemoryBackend keeps settings in its public hash only. FixedRandom yields the same
 * sequence on every run.
 */
#include "fuzzsupport.h"

#include "platform/codepage.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QList<QByteArray> Parts(const QByteArray& input, int count)
{
    QList<QByteArray> out;
    qsizetype from = 0;
    // Each turn takes the bytes up to the next NUL. Once none is left, from becomes -1, so every
    // later part is empty. For "a\0b\0c\0d" with count 3 this gives "a", "b" and "c\0d".
    for (int i = 0; i + 1 < count && from >= 0; ++i) {
        const qsizetype nul = input.indexOf('\0', from);
        out.append(input.mid(from, nul < 0 ? -1 : nul - from));
        from = nul < 0 ? -1 : nul + 1;
    }
    out.append(from < 0 ? QByteArray() : input.mid(from));
    // Fills up to count, e.g. input "a" with count 3 gives "a", "" and "".
    while (out.size() < count)
        out.append(QByteArray());
    return out;
}

QString InCodePage(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (CharToWindows1252(c) >= 0) {
            out.append(c);
            continue;
        }
        out.append(u'?');
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return out;
}

void SilenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

std::optional<QString> MemoryBackend::Read(const QString& key)
{
    const auto it = values.constFind(key);
    return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

bool MemoryBackend::Write(const QString& key, const QString& value)
{
    values.insert(key, value);
    // Writing into the hash cannot fail, so this always reports success.
    return true;
}

bool MemoryBackend::Remove(const QString& key)
{
    values.remove(key);
    // Removing a key that is not there still returns true.
    return true;
}

double FixedRandom::Next()
{
    // Steps through multiples of 7919 modulo 65536, so each draw lies in [0, 1). The first draw is
    // 0 and the second 7919/65536; a reseed starts the sequence again.
    return double((m_n++ * 7919) % 65536) / 65536.0;
}

} // namespace fuzz
