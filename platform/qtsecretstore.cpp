#include "platform/qtsecretstore.h"

#include <qt6keychain/keychain.h>

#include <QLibrary>
#include <QThread>
#include <utility>

namespace {

SecretStore::Outcome OutcomeOf(const QKeychain::Job& job)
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
template <typename Job> Job* NewJob(const SecretStore::Entry& entry)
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

void QtSecretStore::StartWhenReady(QKeychain::Job* job)
{
    if (m_ready)
        job->start();
    else
        m_waiting.append(job);
}

void QtSecretStore::Read(const Entry& entry, ReadDone done)
{
    auto* job = NewJob<QKeychain::ReadPasswordJob>(entry);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        const Outcome outcome = OutcomeOf(*job);
        done(outcome, outcome == Outcome::Done ? job->textData() : QString());
    });
    StartWhenReady(job);
}

void QtSecretStore::Write(const Entry& entry, const QString& secret, Done done)
{
    auto* job = NewJob<QKeychain::WritePasswordJob>(entry);
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] { done(OutcomeOf(*job)); });
    StartWhenReady(job);
}

void QtSecretStore::Remove(const Entry& entry, Done done)
{
    auto* job = NewJob<QKeychain::DeletePasswordJob>(entry);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        const Outcome outcome = OutcomeOf(*job);
        done(outcome == Outcome::NotFound ? Outcome::Done : outcome);
    });
    StartWhenReady(job);
}
