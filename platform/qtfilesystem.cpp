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
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool QtFileSystem::makeFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDir().mkpath(path);
}
