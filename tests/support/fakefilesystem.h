#pragma once
// File system double: works on the real disk (tests point it at a temporary folder) and lets a test make
// single operations on chosen paths fail, which a real disk cannot be made to do reliably when the tests
// run as root. Records the paths each operation was asked for.

#include "platform/filesystem.h"
#include "platform/qtfilesystem.h"

#include <QSet>
#include <QStringList>

class FakeFileSystem final : public FileSystem
{
public:
    // Paths for which the operation reports failure and leaves the file as it is.
    QSet<QString> failClearAttributes;
    QSet<QString> failRemove;
    QSet<QString> failWrite;
    // Paths reported as hidden although their names look ordinary.
    QSet<QString> hidden;

    QStringList clearedAttributes;
    QStringList removed;
    QStringList written;

    bool isOrdinaryFile(const QString& path) override { return !hidden.contains(path) && m_disk.isOrdinaryFile(path); }
    bool clearAttributes(const QString& path) override
    {
        clearedAttributes.append(path);
        return !failClearAttributes.contains(path) && m_disk.clearAttributes(path);
    }
    bool removeFile(const QString& path) override
    {
        removed.append(path);
        return !failRemove.contains(path) && m_disk.removeFile(path);
    }
    std::optional<QString> readTextFile(const QString& path) override { return m_disk.readTextFile(path); }
    bool writeTextFile(const QString& path, const QString& text) override
    {
        written.append(path);
        return !failWrite.contains(path) && m_disk.writeTextFile(path, text);
    }
    bool makeFolder(const QString& path) override { return m_disk.makeFolder(path); }

private:
    QtFileSystem m_disk;
};
