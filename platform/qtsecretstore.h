#pragma once
// The desktop's keyring through QtKeychain (its Secret Service backend, libsecret). Jobs run one after the
// other in the order they were started, so a later write of an entry always wins over an earlier one.
// Nothing is ever kept in a plain-text fallback: where no keyring answers, the calls fail.
//
// QtKeychain loads libsecret (and with it GLib's D-Bus stack) at its first job, on the event loop, which takes
// tens of milliseconds and several MiB. The store loads it on a thread of its own, from its construction on or,
// for a program that wants its first frame out first, from LoadLibrary(); jobs asked for meanwhile start once
// that is done.

#include "platform/secretstore.h"

#include <QList>
#include <QObject>

class QThread;
namespace QKeychain {
class Job;
}

class QtSecretStore final : public QObject, public SecretStore
{
    Q_OBJECT
public:
    enum class Loading
    {
        Now,   // the library is loaded from the construction on
        Later, // only once LoadLibrary() is called
    };
    explicit QtSecretStore(Loading loading = Loading::Now, QObject* parent = nullptr);
    ~QtSecretStore() override;

    // Starts loading the library (once; later calls do nothing).
    void LoadLibrary();

    void Read(const Entry& entry, ReadDone done) override;
    void Write(const Entry& entry, const QString& secret, Done done) override;
    void Remove(const Entry& entry, Done done) override;

private:
    // Starts the job now, or once the library is loaded.
    void StartWhenReady(QKeychain::Job* job);
    void OnLibraryLoaded();

    QThread* m_loader = nullptr;
    bool m_ready = false;
    QList<QKeychain::Job*> m_waiting; // not started yet, so still this store's to delete
};
