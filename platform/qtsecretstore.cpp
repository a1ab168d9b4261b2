#include "platform/qtsecretstore.h"

#include <qt6keychain/keychain.h>

#include <QLibrary>
#include <QThread>
#include <utility>

namespace {

SecretStore::Outcome outcomeOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Outcome::Done;
    case QKeychain::EntryNotFound:
        return SecretStore::Outcome::NotFound;
    default:
        return SecretStore::Outcome::Failed;
    }
}

// A job deletes itself once it has finished. It is not a child of the store: the keyring's answer may come
// after the store is gone, and then it still needs its job; the store's callbacks are cut off with the store.
template <typename Job> Job* newJob(const SecretStore::Entry& entry)
{
    auto* job = new Job(entry.label);
    job->setKey(entry.name);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    return job;
}

} // namespace

QtSecretStore::QtSecretStore(Loading loading, QObject* parent) : QObject(parent)
{
    if (loading == Loading::Now)
        LoadLibrary();
}

QtSecretStore::~QtSecretStore()
{
    if (m_loader) {
        m_loader->wait();
        delete m_loader;
    }
    qDeleteAll(m_waiting);
}

void QtSecretStore::LoadLibrary()
{
    if (m_loader)
        return;
    // The same file QtKeychain loads; once it is in the process, QtKeychain's load only counts it.
    m_loader = QThread::create([] { QLibrary(QStringLiteral("secret-1"), 0).load(); });
    connect(m_loader, &QThread::finished, this, &QtSecretStore::OnLibraryLoaded);
    m_loader->start(QThread::LowPriority);
}

void QtSecretStore::OnLibraryLoaded()
{
    m_ready = true;
    for (QKeychain::Job* job : std::exchange(m_waiting, {}))
        job->start();
}

void QtSecretStore::startWhenReady(QKeychain::Job* job)
{
    if (m_ready)
        job->start();
    else
        m_waiting.append(job);
}

void QtSecretStore::read(const Entry& entry, ReadDone done)
{
    auto* job = newJob<QKeychain::ReadPasswordJob>(entry);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        const Outcome outcome = outcomeOf(*job);
        done(outcome, outcome == Outcome::Done ? job->textData() : QString());
    });
    startWhenReady(job);
}

void QtSecretStore::write(const Entry& entry, const QString& secret, Done done)
{
    auto* job = newJob<QKeychain::WritePasswordJob>(entry);
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] { done(outcomeOf(*job)); });
    startWhenReady(job);
}

void QtSecretStore::remove(const Entry& entry, Done done)
{
    auto* job = newJob<QKeychain::DeletePasswordJob>(entry);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        const Outcome outcome = outcomeOf(*job);
        done(outcome == Outcome::NotFound ? Outcome::Done : outcome);
    });
    startWhenReady(job);
}
