#pragma once
// The few file operations the program needs besides its settings file (help lookup, autostart entry,
// removal of an old logon script, the list export, the files of the cached lists and the purpose notes).
// Tests replace this with a double that can make a single operation fail.

#include <QString>
#include <optional>

class FileSystem
{
public:
    virtual ~FileSystem() = default;
    // True only for an existing, readable regular file (a symbolic link counts by its target) that is not
    // hidden. On Linux "hidden" means the file name starts with "."; there is no system-file notion.
    // Folders, sockets, devices, broken links and every error give false; so does the empty path.
    virtual bool IsOrdinaryFile(const QString& path) = 0;
    // Makes the file a plain file its owner may read and write. False when that failed.
    virtual bool ClearAttributes(const QString& path) = 0;
    // Deletes the file. False when it could not be deleted.
    virtual bool RemoveFile(const QString& path) = 0;
    // The whole content of a small UTF-8 text file, or nothing when it cannot be read.
    virtual std::optional<QString> ReadTextFile(const QString& path) = 0;
    // Replaces the file with the text (UTF-8) in one step, so a reader sees the old or the new content.
    // False when any part of it was not written (full disk, file size limit, no rights): the old file, if
    // any, is then left as it was.
    virtual bool WriteTextFile(const QString& path, const QString& text) = 0;
    // As writeTextFile, but the file may be read and written by its owner only, from its first byte on.
    virtual bool WritePrivateTextFile(const QString& path, const QString& text) = 0;
    // Creates the folder and any missing parents; true when it exists afterwards.
    virtual bool MakeFolder(const QString& path) = 0;
    // The error number (errno) of the last operation that failed, ENOENT for a file that is not there;
    // 0 when the last operation worked or the cause is not known.
    virtual int LastError() const { return 0; }
};
