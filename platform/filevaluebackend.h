#pragma once
// Settings values kept each in a file of its own in one folder, for values too big to be rewritten with every
// change of the settings file. The file holds the value's text (UTF-8) and nothing else; no file is an absent
// key, an empty file an empty value.
//
// A file is replaced in one step (written beside it, then renamed over it), readable by its owner only, and
// only when its value changed: a write that fails leaves the previous file as it was. A file is read once and
// then kept in memory, since no one else writes it. A file that is there but cannot be read is never
// replaced, so what it holds is not lost: reads give nothing and writes are refused until it can be read.

#include "platform/settingsbackend.h"

#include <QHash>
#include <initializer_list>
#include <utility>

class FileSystem;

class FileValueBackend final : public SettingsBackend
{
public:
    // Each key with the name of its file in the folder; other keys are absent, and writing them is refused.
    FileValueBackend(FileSystem& files, const QString& folder,
                     std::initializer_list<std::pair<QString, QString>> fileNames);

    // The program's folder for data it can make again (the cached lists): $XDG_CACHE_HOME (default ~/.cache)
    // + "/<organisation>/<application>".
    static QString CacheFolder();
    // The program's folder for the user's own data: $XDG_DATA_HOME (default ~/.local/share)
    // + "/<organisation>/<application>".
    static QString DataFolder();

    std::optional<QString> Read(const QString& key) override;
    bool Write(const QString& key, const QString& value) override;
    bool Remove(const QString& key) override;
    std::optional<SettingsProblem> ReadProblem() const override { return m_readProblem; }
    std::optional<SettingsProblem> WriteProblem() const override { return m_writeProblem; }

    // The key's file; empty for a key this backend does not keep.
    QString FilePath(const QString& key) const;

private:
    struct Value
    {
        bool loaded = false; // read from the file (or known absent), and kept since
        std::optional<QString> text;
    };
    // Reads the key's file unless it was read before; false when it is there but cannot be read.
    bool Load(const QString& key, Value& value);
    bool Refuse(SettingsProblem::Access access, int error, const QString& path, std::optional<SettingsProblem>& slot);

    FileSystem& m_files;
    QString m_folder;
    QHash<QString, QString> m_fileNames;
    QHash<QString, Value> m_values;
    std::optional<SettingsProblem> m_readProblem;
    std::optional<SettingsProblem> m_writeProblem;
};
