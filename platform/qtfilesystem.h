#pragma once
// File operations on the local disk, through Qt.

#include "platform/filesystem.h"

class QtFileSystem final : public FileSystem
{
public:
    bool isOrdinaryFile(const QString& path) override;
    bool clearAttributes(const QString& path) override;
    bool removeFile(const QString& path) override;
    std::optional<QString> readTextFile(const QString& path) override;
    bool writeTextFile(const QString& path, const QString& text) override;
    bool writePrivateTextFile(const QString& path, const QString& text) override;
    bool makeFolder(const QString& path) override;
    int lastError() const override { return m_lastError; }

private:
    bool write(const QString& path, const QString& text, bool ownerOnly);
    int m_lastError = 0;
};
