#pragma once
// A per-user store of text values under one application name and one section.

#include <QString>
#include <cerrno>
#include <optional>

// Why the settings could not be read from or written to their file.
struct SettingsProblem
{
    enum class Access
    {
        Read,  // the file could not be read: reads give nothing and writes are refused, so it is not replaced
        Write, // the file could be read but not replaced
    };
    enum class Holds
    {
        Settings, // the settings file
        Data,     // a file of its own for a bulky value (the cached list, expiry dates, purpose notes)
    };
    enum class Cause
    {
        Other,
        NoPermission, // the file or its folder may not be read or written (rights, read-only file system)
        NoSpace,      // the disk, the user's quota or the allowed file size is used up
        Damaged,      // the file breaks the file rules and could not be kept aside
    };
    Access access = Access::Read;
    Cause cause = Cause::Other;
    QString path; // the file
    Holds holds = Holds::Settings;

    bool operator==(const SettingsProblem&) const = default;

    // What the error number of a failed file operation means for the user.
    static Cause CauseOf(int error)
    {
        switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return Cause::NoPermission;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: // the size a process may write is used up: as good as a full disk
            return Cause::NoSpace;
        default:
            return Cause::Other;
        }
    }
};

class SettingsBackend
{
public:
    virtual ~SettingsBackend() = default;
    // The stored text, or nothing when the key is absent.
    virtual std::optional<QString> Read(const QString& key) = 0;
    // Stores the text; the value must be on disk when this returns. False when it could not be written.
    virtual bool Write(const QString& key, const QString& value) = 0;
    // Takes the key out of the store; the change must be on disk when this returns. True also when the key
    // was absent; false when it could not be written (a store that cannot remove keys always refuses).
    virtual bool Remove(const QString& key)
    {
        Q_UNUSED(key);
        return false;
    }
    // Why the file cannot be read, for as long as it cannot (reads then give nothing); nothing when it can.
    virtual std::optional<SettingsProblem> ReadProblem() const { return std::nullopt; }
    // Why the last write failed; nothing after a successful one.
    virtual std::optional<SettingsProblem> WriteProblem() const { return std::nullopt; }
    // A problem found when the store was opened (for example an unreadable file kept aside), to be told
    // to the user once; empty when there was none. Cleared by reading it.
    virtual QString TakeOpenProblem() { return {}; }
};
