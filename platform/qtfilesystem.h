/*
 * Implements FileSystem over QFile, QSaveFile and QDir. Each remove, read, write and folder call
 * records its outcome for LastError().
 */
#pragma once
// File operations on the local disk, through Qt.

#include "platform/filesystem.h"

class QtFileSystem final : public FileSystem
{
public:
    bool IsOrdinaryFile(const QString& path) override;
    bool ClearAttributes(const QString& path) override;
    bool RemoveFile(const QString& path) override;
    std::optional<QString> ReadTextFile(const QString& path) override;
    bool WriteTextFile(const QString& path, const QString& text) override;
    bool WritePrivateTextFile(const QString& path, const QString& text) override;
    bool MakeFolder(const QString& path) override;
    int LastError() const override { return m_lastError; }

private:
    // Shared by both write calls. With ownerOnly, the file is made owner read/write before any
    // byte goes in.
    bool Write(const QString& path, const QString& text, bool ownerOnly);
    // 0 after a success, an errno value after a failure. IsOrdinaryFile and ClearAttributes leave
    // it unchanged.
    int m_lastError = 0;
};
