#pragma once
// Small helpers shared by the fuzz targets. Plain C++ and Qt Core only, so a target builds with libFuzzer
// (clang) and with the corpus replay driver (any compiler).

#include "platform/randomsource.h"
#include "platform/settingsbackend.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// A broken property is a crash, so libFuzzer keeps the input and the replay test fails.
void Check(bool condition, const char* what);

QByteArray Bytes(const uint8_t* data, size_t size);

// The input cut at NUL bytes into exactly `count` parts; missing parts are empty, the last part keeps any
// further NUL bytes.
QList<QByteArray> Parts(const QByteArray& input, int count);

// The text as a scrambled setting keeps it: every character outside Windows-1252 becomes "?" (a surrogate
// pair counts as one character).
QString InCodePage(const QString& text);

// Drops Qt's warnings: damaged input is expected here, and printing it would only slow the fuzzer down.
void SilenceQtMessages();

// Settings kept in memory.
class MemoryBackend final : public SettingsBackend
{
public:
    std::optional<QString> Read(const QString& key) override;
    bool Write(const QString& key, const QString& value) override;
    bool Remove(const QString& key) override;
    QHash<QString, QString> values;
};

// Draws that repeat, so a crashing input behaves the same when it is replayed.
class FixedRandom final : public RandomSource
{
public:
    void ReseedFromClock() override { m_n = 0; }
    double Next() override;

private:
    std::uint64_t m_n = 0;
};

} // namespace fuzz
