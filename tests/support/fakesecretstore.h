#pragma once
// A keyring in memory. It answers at once, or, with holdAnswers, only when the test releases the answers
// (in the order of the calls). Without a keyring (available false) every call fails; failAfter lets a number
// of calls succeed and then fails all later ones, as a keyring that goes away in the middle of a run.

#include "platform/secretstore.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>

class FakeSecretStore final : public SecretStore
{
public:
    bool available = true;
    int failAfter = -1; // calls that still succeed; -1: no limit
    bool holdAnswers = false;
    QMap<QString, QString> secrets; // by entry name
    QMap<QString, QString> labels;  // by entry name, as written
    QStringList calls;              // "read NAME", "write NAME", "remove NAME", in order

    void Read(const Entry& entry, ReadDone done) override
    {
        calls.append(QStringLiteral("read ") + entry.name);
        Answer([this, entry, done = std::move(done)](bool works) {
            if (!works)
                done(Outcome::Failed, {});
            else if (secrets.contains(entry.name))
                done(Outcome::Done, secrets.value(entry.name));
            else
                done(Outcome::NotFound, {});
        });
    }
    void Write(const Entry& entry, const QString& secret, Done done) override
    {
        calls.append(QStringLiteral("write ") + entry.name);
        Answer([this, entry, secret, done = std::move(done)](bool works) {
            if (works) {
                secrets.insert(entry.name, secret);
                labels.insert(entry.name, entry.label);
            }
            done(works ? Outcome::Done : Outcome::Failed);
        });
    }
    void Remove(const Entry& entry, Done done) override
    {
        calls.append(QStringLiteral("remove ") + entry.name);
        Answer([this, entry, done = std::move(done)](bool works) {
            if (works)
                secrets.remove(entry.name);
            done(works ? Outcome::Done : Outcome::Failed);
        });
    }

    // Gives the held answers in order, also those of calls made while answering, at most count of them (-1:
    // all). Returns how many were given.
    int Release(int count = -1)
    {
        int given = 0;
        while (!m_held.isEmpty() && given != count) {
            m_held.takeFirst()();
            ++given;
        }
        return given;
    }
    qsizetype HeldAnswers() const { return m_held.size(); }

private:
    void Answer(std::function<void(bool works)> give)
    {
        bool works = available && failAfter != 0;
        if (works && failAfter > 0)
            --failAfter;
        auto call = [give = std::move(give), works] { give(works); };
        if (holdAnswers)
            m_held.append(std::move(call));
        else
            call();
    }

    QList<std::function<void()>> m_held;
};
