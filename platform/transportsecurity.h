#pragma once
// What the HTTP transfer may send and whom it trusts. Every request to the service carries the account
// password in its query, so requests go out over HTTPS with Qt's normal certificate verification. Plain
// HTTP is accepted only to this computer (a loopback host), where the local stand-in service runs.
//
// A stand-in with a certificate of its own is trusted through an extra CA file named by ExtraCaFileEnv: its
// certificates are trusted in addition to the system's, and verification is never switched off.

#include <QList>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>
#include <QUrl>

// Path of a PEM file with CA certificates to trust in addition to the system's.
inline constexpr const char* ExtraCaFileEnv = "TARNPOST_EXTRA_CA_FILE";

// 443 for "https", otherwise 80.
int DefaultPortForScheme(const QString& scheme);

// True for "localhost" (and names under it), 127.0.0.0/8 and ::1.
bool IsLoopbackHost(const QString& host);

// Empty when the URL may be fetched: "https" to any host, "http" to a loopback host. Otherwise the German
// reason why it is refused.
QString TransportRefusal(const QUrl& url);

struct TlsSetup
{
    QSslConfiguration configuration;
    QString problem; // German text when an extra CA file was named but cannot be used
};

// Qt's default client configuration with peer verification; with an extra CA file, the system's CAs and
// the file's certificates.
TlsSetup ServiceTlsSetup();

// German text for a secure connection refused because of the server's certificate.
QString CertificateErrorText(const QString& hostAndPort, const QList<QSslError>& errors);
// German text for a secure connection that failed without a certificate error (detail: Qt's description).
QString TlsFailureText(const QString& hostAndPort, const QString& detail);
// German text for a CONNECT tunnel through the proxy that the proxy refused.
QString TunnelRefusedText(const QString& proxy, const QString& hostAndPort);
// German text for a redirect from HTTPS to plain HTTP, which is never followed.
QString InsecureRedirectText(const QString& hostAndPort);
// German text for any other redirect, which is not followed either: the service never redirects.
QString RedirectRefusedText(const QString& hostAndPort);
