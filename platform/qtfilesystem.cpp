#include "platform/qtfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool QtFileSystem::isOrdinaryFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() && !info.fileName().startsWith(u'.');
}

bool QtFileSystem::clearAttributes(const QString& path)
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

bool QtFileSystem::removeFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFile::remove(path);
}

std::optional<QString> QtFileSystem::readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

bool QtFileSystem::writeTextFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile writes at commit and then renames even a cut-off file into place, so a
    // short write (full disk, file size limit) would pass as success. Here every byte is written by write(),
    // whose count shows a short write; the old file stays until the whole text is on disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        qWarning("Could not write %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qWarning("Could not save %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

bool QtFileSystem::makeFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDir().mkpath(path);
}
