// Fuzz target for the settings file: whatever the file holds, opening it and reading keys must work (a file
// that breaks the rules is kept aside and the store starts empty); writing a key must keep every other key
// and read back exactly, also in a store that opens the file afresh.
//
// Input: the file's bytes, then (after a NUL byte) a key and (after another NUL byte) a value to write, both
// UTF-8. Without a NUL byte only the file is read.
#include "fuzzsupport.h"
#include "platform/inisettingsbackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

namespace {

QTemporaryDir* workDir = nullptr;

// Keys worth asking for: the left side of every line with "=" and two keys of the program.
QStringList KeysIn(const QByteArray& file)
{
    QStringList keys{QStringLiteral("User"), QStringLiteral("9455")};
    for (const QByteArray& line : file.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            keys << QString::fromUtf8(line.left(eq)).trimmed();
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceQtMessages();
    // A folder in memory when there is one: every input writes files.
    const QString shm = QStringLiteral("/dev/shm");
    workDir = QFileInfo(shm).isWritable() ? new QTemporaryDir(shm + QStringLiteral("/tarnpost-fuzz-XXXXXX"))
                                          : new QTemporaryDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz::Check;
    if (!workDir)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const QByteArray input = fuzz::Bytes(data, size);
    const QList<QByteArray> part = fuzz::Parts(input, 3);
    const bool writes = input.contains('\0');

    const QString folder = workDir->filePath(QStringLiteral("run"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Tarnpost.conf");
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly) && file.write(part.at(0)) == part.at(0).size(), "input written");
    }

    IniSettingsBackend store(path);
    QMap<QString, std::optional<QString>> before;
    for (const QString& key : KeysIn(part.at(0)))
        before.insert(key, store.Read(key));
    (void)store.TakeOpenProblem();
    if (!writes)
        return 0;

    const QString key = QString::fromUtf8(part.at(1));
    const QString value = QString::fromUtf8(part.at(2));
    if (!store.Write(key, value))
        return 0; // a key the file cannot hold
    Check(store.Read(key) == value, "the written value is read back");

    IniSettingsBackend fresh(path);
    Check(fresh.Read(key) == value, "the written value is on disk");
    Check(fresh.TakeOpenProblem().isEmpty(), "a written file is never damaged");
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != key)
            Check(fresh.Read(it.key()) == it.value(), "other keys are kept");
    }
    return 0;
}
