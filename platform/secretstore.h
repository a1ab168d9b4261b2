#pragma once
// Secrets in the desktop's keyring (the Secret Service of GNOME Keyring, KWallet or KeePassXC): one entry per
// name, each with a label that the user sees in the keyring's own program. Every call answers through its
// callback, later on the event loop (a double may answer at once). A secret is never logged or shown.

#include <QString>
#include <functional>

class SecretStore
{
public:
    enum class Outcome
    {
        Done,
        NotFound, // the keyring answered and holds no such entry
        Failed,   // no keyring on the bus, the user declined to unlock it, or another error
    };
    struct Entry
    {
        QString name;  // tells the entry apart from the program's other entries
        QString label; // what the keyring shows; also part of the entry's identity, so it never changes
    };
    using ReadDone = std::function<void(Outcome, const QString& secret)>;
    using Done = std::function<void(Outcome)>;

    virtual ~SecretStore() = default;
    virtual void Read(const Entry& entry, ReadDone done) = 0;
    // Creates the entry or replaces its secret.
    virtual void Write(const Entry& entry, const QString& secret, Done done) = 0;
    // Done also when there was no such entry.
    virtual void Remove(const Entry& entry, Done done) = 0;
};
