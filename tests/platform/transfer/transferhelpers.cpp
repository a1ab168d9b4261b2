/*
 * Runs one GET on a QtHttpTransfer and returns its first state and the number of state events
 * seen, and drains a response; Query ends with Secret so tests can check it never leaks.
 */
#include "transferhelpers.h"

#include <QSignalSpy>
#include <QTest>

const QString Secret = QStringLiteral("GeHeim-7731");
const QString Query = QStringLiteral("/?tpc-7k2m9x4q&auth&anna%40example.org&") + Secret;

Outcome Run(QtHttpTransfer& http, const QUrl& url)
{
    QSignalSpy spy(&http, &HttpTransfer::StateChanged);
    http.StartGet(url);
    if (!http.StillExecuting())
        return {};
    if (!spy.wait(15000))
        return {};
    // The short wait lets a second, unwanted state event be counted in events.
    QTest::qWait(20); // a second event would arrive now
    return {spy.first().first().value<TransferState>(), int(spy.size())};
}

QString ReadAll(QtHttpTransfer& http)
{
    QString text;
    for (;;) {
        const TransferChunk chunk = http.ReadChunk(2048);
        if (chunk.text.isEmpty())
            return text;
        text += chunk.text;
    }
}
