#pragma once
// The desktop's keyring through QtKeychain (its Secret Service backend, libsecret). Jobs run one after the
// other in the order they were started, so a later write of an entry always wins over an earlier one.
// Nothing is ever kept in a plain-text fallback: where no keyring answers, the calls fail.
//
// QtKeychain loads libsecret at its first job, on the event loop, which takes tens of milliseconds. The store
// loads it on a thread of its own from its construction on, while the window is being built, and starts the
// jobs asked for meanwhile once that is done, so the window's first frame does not wait for it.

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
    explicit QtSecretStore(QObject* parent = nullptr);
    ~QtSecretStore() override;

    void read(const Entry& entry, ReadDone done) override;
    void write(const Entry& entry, const QString& secret, Done done) override;
    void remove(const Entry& entry, Done done) override;

private:
    // Starts the job now, or once the library is loaded.
    void startWhenReady(QKeychain::Job* job);
    void OnLibraryLoaded();

    QThread* m_loader = nullptr;
    bool m_ready = false;
    QList<QKeychain::Job*> m_waiting; // not started yet, so still this store's to delete
};
