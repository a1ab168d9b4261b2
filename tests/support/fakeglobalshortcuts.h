#pragma once
// Global key double: records the keys bound, refuses the keys a test names taken, and plays a press or the
// desktop's confirmation of a key.

#include "platform/globalshortcuts.h"

#include <QMap>
#include <QSet>

class FakeGlobalShortcuts final : public GlobalShortcuts
{
public:
    bool desktopOffersKeys = true;
    // Keys another program holds: binding them fails.
    QSet<QString> takenKeys;
    // id -> key currently bound
    QMap<QString, QString> bound;
    // id -> description given with the last binding
    QMap<QString, QString> descriptions;
    int bindCalls = 0;
    // ids the desktop was asked for with Bind (Restore takes a key up without asking), in order
    QStringList asked;

    bool Available() const override { return desktopOffersKeys; }
    bool Bind(const QString& id, const QString& description, const QString& key) override
    {
        asked << id;
        return Take(id, description, key);
    }
    bool Restore(const QString& id, const QString& description, const QString& key) override
    {
        return Take(id, description, key);
    }
    bool Take(const QString& id, const QString& description, const QString& key)
    {
        ++bindCalls;
        bound.remove(id);
        if (!desktopOffersKeys || takenKeys.contains(key))
            return false;
        if (!key.isEmpty()) {
            bound.insert(id, key);
            descriptions.insert(id, description);
        }
        return true;
    }
    // The user presses the key bound to id; the desktop may send an activation token with it.
    void Press(const QString& id, const QString& activationToken = QString()) { emit Activated(id, activationToken); }
    // The desktop tells which key it settled on for id.
    void Confirm(const QString& id, const QString& key)
    {
        if (key.isEmpty())
            bound.remove(id);
        else
            bound.insert(id, key);
        emit KeyConfirmed(id, key);
    }
    // The desktop has answered the request for key of id.
    void Answer(const QString& id, const QString& key) { emit KeyAnswered(id, key); }
};
