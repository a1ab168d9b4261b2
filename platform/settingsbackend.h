#pragma once
// A per-user store of text values under one application name and one section.

#include <QString>
#include <optional>

class SettingsBackend
{
public:
    virtual ~SettingsBackend() = default;
    // The stored text, or nothing when the key is absent.
    virtual std::optional<QString> read(const QString& key) = 0;
    // Stores the text; the value must be on disk when this returns. False when it could not be written.
    virtual bool write(const QString& key, const QString& value) = 0;
    // A problem found when the store was opened (for example an unreadable file kept aside), to be told
    // to the user once; empty when there was none. Cleared by reading it.
    virtual QString takeOpenProblem() { return {}; }
};
