#pragma once
// File system double: works on the real disk (tests point it at a temporary folder) and lets a test make
// single operations on chosen paths fail, which a real disk cannot be made to do reliably when the tests
// run as root. Records the paths each operation was asked for.

#include "platform/filesystem.h"
#include "platform/qtfilesystem.h"

#include <QSet>
#include <QStringList>
#include <cerrno>

class FakeFileSystem final : public FileSystem
{
public:
    // Paths for which the operation reports failure and leaves the file as it is.
    QSet<QString> failClearAttributes;
    QSet<QString> failRemove;
    QSet<QString> failWrite;
    QSet<QString> failRead; // as a file that is there but may not be read
    int failError = ENOSPC; // the error number a failed write or removal reports; EACCES for a failed read
    // Paths reported as hidden although their names look ordinary.
    QSet<QString> hidden;

    QStringList clearedAttributes;
    QStringList removed;
    QStringList written;

    bool IsOrdinaryFile(const QString& path) override { return !hidden.contains(path) && m_disk.IsOrdinaryFile(path); }
    bool ClearAttributes(const QString& path) override
    {
        clearedAttributes.append(path);
        return !failClearAttributes.contains(path) && m_disk.ClearAttributes(path);
    }
    bool RemoveFile(const QString& path) override
    {
        removed.append(path);
        return !Failed(failRemove, path, failError) && m_disk.RemoveFile(path);
    }
    std::optional<QString> ReadTextFile(const QString& path) override
    {
        if (Failed(failRead, path, EACCES))
            return std::nullopt;
        return m_disk.ReadTextFile(path);
    }
    bool WriteTextFile(const QString& path, const QString& text) override
    {
        written.append(path);
        return !Failed(failWrite, path, failError) && m_disk.WriteTextFile(path, text);
    }
    bool WritePrivateTextFile(const QString& path, const QString& text) override
    {
        written.append(path);
        return !Failed(failWrite, path, failError) && m_disk.WritePrivateTextFile(path, text);
    }
    bool MakeFolder(const QString& path) override
    {
        m_error = 0;
        return m_disk.MakeFolder(path);
    }
    int LastError() const override { return m_error ? m_error : m_disk.LastError(); }

private:
    bool Failed(const QSet<QString>& paths, const QString& path, int error)
    {
        m_error = paths.contains(path) ? error : 0;
        return m_error != 0;
    }
    QtFileSystem m_disk;
    int m_error = 0; // set by a made-up failure, until the next operation
};
