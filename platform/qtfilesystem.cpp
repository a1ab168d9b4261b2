#include "platform/qtfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

// What Qt says of a full disk, else errno right after the failed step.
int ErrorOf(const QFileDevice& file, int error)
{
    if (file.error() == QFileDevice::ResourceError)
        return ENOSPC;
    return error != 0 ? error : EIO;
}

} // namespace

bool QtFileSystem::IsOrdinaryFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() && !info.fileName().startsWith(u'.');
}

bool QtFileSystem::ClearAttributes(const QString& path)
{
    const QFileInfo info(path);
    // A symbolic link has no permissions of its own; changing them would change the file it points to.
    if (info.isSymLink())
        return true;
    if (!info.exists())
        return false;
    const QFile::Permissions wanted = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions current = QFile::permissions(path);
    if ((current & wanted) == wanted)
        return true;
    return QFile::setPermissions(path, current | wanted);
}

bool QtFileSystem::RemoveFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    errno = 0;
    if (!file.remove()) {
        m_lastError = ErrorOf(file, errno);
        return false;
    }
    m_lastError = 0;
    return true;
}

std::optional<QString> QtFileSystem::ReadTextFile(const QString& path)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = ErrorOf(file, errno);
        return std::nullopt;
    }
    errno = 0;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_lastError = ErrorOf(file, errno);
        return std::nullopt;
    }
    m_lastError = 0;
    return QString::fromUtf8(bytes);
}

bool QtFileSystem::WriteTextFile(const QString& path, const QString& text)
{
    return Write(path, text, false);
}

bool QtFileSystem::WritePrivateTextFile(const QString& path, const QString& text)
{
    return Write(path, text, true);
}

bool QtFileSystem::Write(const QString& path, const QString& text, bool ownerOnly)
{
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile writes at commit and then renames even a cut-off file into place, so a
    // short write (full disk, file size limit) would pass as success. Here every byte is written by write(),
    // whose count shows a short write; the old file stays until the whole text is on disk. The error number
    // is taken right after the step that failed.
    errno = 0;
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // A private file is private before anything is written into it.
    ok = ok && (!ownerOnly || file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray bytes = text.toUtf8();
    ok = ok && file.write(bytes) == bytes.size() && file.error() == QFileDevice::NoError;
    if (!ok) {
        m_lastError = ErrorOf(file, errno);
        qWarning("Could not write %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        m_lastError = ErrorOf(file, errno);
        qWarning("Could not save %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    m_lastError = 0;
    return true;
}

bool QtFileSystem::MakeFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    errno = 0;
    if (!QDir().mkpath(path)) {
        m_lastError = errno != 0 ? errno : EIO;
        return false;
    }
    m_lastError = 0;
    return true;
}
