#pragma once
// Settings kept in an INI file under the user's XDG config folder:
// $XDG_CONFIG_HOME/Orvikon Software/Tarnpost.conf, section [Tarnpost]. Readable by its owner only.
//
// Every write takes the file's lock, re-reads the file (so keys another process wrote meanwhile are
// kept), and replaces it atomically with a 0600 file. Every read looks at the file's identity and
// time stamps and re-reads it when it changed. A file that cannot be parsed is renamed to
// "Tarnpost.conf.unreadable-<yyyyMMdd-HHmmss>" and the store starts empty. A file that cannot be read (no
// rights, a read error, or damaged and not movable) is never replaced: reads give nothing and writes are
// refused until it can be read again; readProblem() and writeProblem() say why.
//
// File rules: UTF-8 (an initial BOM is allowed), no NUL byte; every line is blank, a comment (";" or
// "#"), a section header "[name]" or "key=value". Values are written with backslash escapes (\\, \",
// \n, \r, \t, \xHH for other control characters) and in double quotes when they begin or end with a
// blank or hold ";" or "#"; unquoted values are read with surrounding blanks removed. Lines outside
// the section [Tarnpost] are kept as they stand.

#include "platform/settingsbackend.h"

#include <QHash>
#include <QStringList>
#include <sys/types.h>

class Clock;

class IniSettingsBackend final : public SettingsBackend
{
public:
    // The clock names the copy of a damaged file that is kept aside; the system clock when none is given.
    explicit IniSettingsBackend(const QString& filePath, const Clock* clock = nullptr);
    ~IniSettingsBackend() override;
    IniSettingsBackend(const IniSettingsBackend&) = delete;
    IniSettingsBackend& operator=(const IniSettingsBackend&) = delete;

    // $XDG_CONFIG_HOME (default ~/.config) + "/Orvikon Software/Tarnpost.conf".
    static QString DefaultFilePath();

    std::optional<QString> Read(const QString& key) override;
    bool Write(const QString& key, const QString& value) override;
    bool Remove(const QString& key) override;
    QString TakeOpenProblem() override;
    std::optional<SettingsProblem> ReadProblem() const override { return m_readProblem; }
    std::optional<SettingsProblem> WriteProblem() const override { return m_writeProblem; }

    QString FilePath() const { return m_filePath; }

    // Identity and time stamps of the file as last read; tells whether it changed since.
    struct FileStamp
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    enum class LoadResult
    {
        Loaded,
        Failed, // the file exists but could not be read, or a damaged file could not be kept aside
    };
    // Writes the key's new value, or takes the key out when there is none.
    bool Change(const QString& key, const std::optional<QString>& value);
    LoadResult Load(bool haveLock);
    LoadResult KeepDamagedFileAside();
    LoadResult LoadFailed(SettingsProblem::Cause cause, const FileStamp& stamp);
    void Forget();
    bool RefuseWrite(SettingsProblem::Cause cause);

    QString m_filePath;
    QString m_openProblem;
    std::optional<SettingsProblem> m_readProblem;
    std::optional<SettingsProblem> m_writeProblem;
    bool m_loaded = false;
    FileStamp m_stamp;
    QStringList m_lines;              // the file's lines as last read, without line ends
    QHash<QString, QString> m_values; // the keys of section [Tarnpost]
    const Clock& m_clock;
};
