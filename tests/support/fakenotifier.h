#pragma once
// Notification double: records every notification shown and plays the user's click on one.

#include "platform/notifier.h"

#include <QList>

struct ShownNotification
{
    QString title;
    QString body;
    QString key;
    QString actionText; // empty: the service's usual "Öffnen"
};

class FakeNotifier final : public Notifier
{
public:
    bool serviceRunning = true;
    QList<ShownNotification> shown;

    bool Available() override { return serviceRunning; }
    quint32 Show(const QString& title, const QString& body, const QString& key,
                 const QString& actionText = QString()) override
    {
        if (!serviceRunning)
            return 0;
        shown.append({title, body, key, actionText});
        return quint32(shown.size());
    }
    // The user clicks notification i (0-based, in the order shown).
    void Click(qsizetype i) { emit Activated(shown.at(i).key); }
};
