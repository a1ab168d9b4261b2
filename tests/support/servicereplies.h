#pragma once
// What the tests of requests and replies share: the account they log in with, the reply marker, a complete
// status reply, and the decoding of a request URL into its command word and values.

#include "service/serviceconstants.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

inline const QString Marker = QString::fromLatin1(ServiceConstants::ReplyMarker.data());
inline const QString User = QStringLiteral("ich@mail.example");
inline const QString Password = QStringLiteral("geheim");
// A complete status reply: Plus tier, 17 free and 3 active addresses, the running version, one news line.
inline const QString StatusOk = QStringLiteral("0:x:250:17:3:3.3.500\nNeuigkeiten");

// The command word and values of a request, decoded (the client token left out).
inline QStringList DecodedRequest(const QUrl& url)
{
    QStringList values;
    const QList<QByteArray> parts = url.query(QUrl::FullyEncoded).toLatin1().split('&');
    for (qsizetype k = 1; k < parts.size(); ++k)
        values.append(QUrl::fromPercentEncoding(parts.at(k)));
    return values;
}
