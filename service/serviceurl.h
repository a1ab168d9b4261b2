#pragma once
// Addresses of the service: the API base, the web base, request URLs and the top-up link.
//
// Request values are percent-encoded as UTF-8 (all but letters, digits and "@", ".", "-", "_", "~"), so a
// value holding "&", "#" or a blank stays one positional value and cannot change the URL's structure.

#include <QString>
#include <QStringList>
#include <QUrl>

// "https://" and the API host, or the value of TARNPOST_SERVICE (scheme and port included) when it is set.
// No trailing "/". The transfer sends plain "http://" only to a loopback host (platform/transportsecurity.h).
QString ApiBaseUrl();
// "https://" and the web host, or the value of TARNPOST_SERVICE when it is set. No trailing "/".
QString WebBaseUrl();

// One value in its encoded form.
QString EncodeRequestValue(const QString& value);
// "/?", the client token, "&" and the command word, then "&" and each non-empty value, encoded.
QString RequestPathAndQuery(const QString& commandWord, const QStringList& values);
// The API base with the path and query above; the encoded query is handed to QUrl as it stands.
QUrl RequestUrl(const QString& commandWord, const QStringList& values);

// The web base, "/?upgrade=" and the encoded account address.
QString TopUpUrl(const QString& account);
