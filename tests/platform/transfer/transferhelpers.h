#pragma once
// Helpers shared by the tests of the Qt HTTP transfer.

#include <QString>
#include <QUrl>

#include "platform/qthttptransfer.h"

// The account password travels in the query; no error text may ever show it.
extern const QString Secret;
extern const QString Query;

Q_DECLARE_METATYPE(TransferState)

struct Outcome
{
    TransferState state = TransferState::Other;
    int events = 0; // state events that arrived
};

// Starts a GET and waits (bounded) for its end; counts the state events that arrive.
Outcome Run(QtHttpTransfer& http, const QUrl& url);
// Reads the response in chunks of 2048 until nothing is left.
QString ReadAll(QtHttpTransfer& http);
