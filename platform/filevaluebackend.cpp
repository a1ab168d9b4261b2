/*
 * Keeps each configured key's value in a file of its own under one folder, reads each file at most
 * once and caches its text in m_values. Read, Write and Remove find the file through FilePath, and
 * Read and Write first call Load, which either fills the cache entry or records a read problem.
 * Each public call clears or sets its own problem slot, so ReadProblem and WriteProblem describe
 * only the latest call of their kind.
 */
#include "platform/filevaluebackend.h"

#include "platform/filesystem.h"

#include <QStandardPaths>
#include <cerrno>

FileValueBackend::FileValueBackend(FileSystem& files, const QString& folder,
                                   std::initializer_list<std::pair<QString, QString>> fileNames)
    : m_files(files), m_folder(folder)
{
    // A key given twice keeps the file name of its last pair, because QHash::insert replaces the
    // earlier one.
    for (const auto& [key, fileName] : fileNames)
        m_fileNames.insert(key, fileName);
}

QString FileValueBackend::CacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString FileValueBackend::DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString FileValueBackend::FilePath(const QString& key) const
{
    const auto it = m_fileNames.constFind(key);
    return it == m_fileNames.constEnd() ? QString() : m_folder + u'/' + *it;
}

// Stores the problem in the given slot and always returns false, so a caller can return the result
// directly.
bool FileValueBackend::Refuse(SettingsProblem::Access access, int error, const QString& path,
                              std::optional<SettingsProblem>& slot)
{
    slot = SettingsProblem{access, SettingsProblem::CauseOf(error), path, SettingsProblem::Holds::Data};
    return false;
}

bool FileValueBackend::Load(const QString& key, Value& value)
{
    if (value.loaded)
        return true;
    const QString path = FilePath(key);
    std::optional<QString> text = m_files.ReadTextFile(path);
    const int error = m_files.LastError();
    // A missing file (ENOENT) is an absent value, not a failure. On any other error the value
    // stays unloaded, so the next call tries the file again.
    if (!text && error != ENOENT) {
        qWarning("Settings: could not read %s", qUtf8Printable(path));
        // Looked at again with the next read: the user may mend the rights meanwhile.
        return Refuse(SettingsProblem::Access::Read, error, path, m_readProblem);
    }
    value = {true, std::move(text)};
    return true;
}

std::optional<QString> FileValueBackend::Read(const QString& key)
{
    m_readProblem.reset();
    if (!m_fileNames.contains(key))
        return std::nullopt;
    Value& value = m_values[key];
    if (!Load(key, value))
        return std::nullopt;
    return value.text;
}

bool FileValueBackend::Write(const QString& key, const QString& text)
{
    const QString path = FilePath(key);
    if (path.isEmpty()) {
        qWarning("Settings: the key \"%s\" has no file of its own", qUtf8Printable(key));
        return Refuse(SettingsProblem::Access::Write, 0, m_folder, m_writeProblem);
    }
    Value& value = m_values[key];
    if (!Load(key, value)) {
        m_writeProblem = m_readProblem;
        return false;
    }
    // An optional compares equal to a QString only when it holds one. For a missing file and empty
    // text the empty file is still written, since no file and an empty file mean different things.
    if (value.text == text) {
        m_writeProblem.reset();
        return true; // already on disk
    }
    if (!m_files.MakeFolder(m_folder) || !m_files.WritePrivateTextFile(path, text))
        return Refuse(SettingsProblem::Access::Write, m_files.LastError(), path, m_writeProblem);
    value.text = text;
    m_writeProblem.reset();
    return true;
}

bool FileValueBackend::Remove(const QString& key)
{
    const QString path = FilePath(key);
    if (path.isEmpty()) {
        m_writeProblem.reset();
        return true; // never kept here
    }
    Value& value = m_values[key];
    if (value.loaded && !value.text) {
        m_writeProblem.reset();
        return true;
    }
    // The file is removed without being read first, and a file that is already gone counts as
    // removed.
    if (!m_files.RemoveFile(path) && m_files.LastError() != ENOENT)
        return Refuse(SettingsProblem::Access::Write, m_files.LastError(), path, m_writeProblem);
    value = {true, std::nullopt};
    m_writeProblem.reset();
    return true;
}
