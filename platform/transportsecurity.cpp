/*
 * Decides which URLs the HTTP transfer may fetch, builds the TLS configuration it connects with,
 * and words the German messages for refused or failed secure connections. TransportRefusal gates a
 * URL before any request: https passes, and http passes only when IsLoopbackHost accepts the host.
 * ServiceTlsSetup returns Qt's default configuration with VerifyPeer. When the variable
 * ExtraCaFileEnv names a file, it returns the system CAs plus that file's PEM certificates
 * instead, kept behind a mutex until the file's path, time or size changes. CertificateErrorText
 * folds a list of QSslErrors into distinct German reasons through CertificateReason.
 */
#include "platform/transportsecurity.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutex>
#include <QSslCertificate>
#include <QSslSocket>
#include <QStringList>

namespace {

// Why a certificate was refused, as part of a sentence.
QString CertificateReason(const QSslError& error)
{
    // Many codes share one wording, and CertificateErrorText drops repeated reasons, so
    // SelfSignedCertificate together with CertificateUntrusted shows up as a single "not trusted"
    // reason.
    switch (error.error()) {
    case QSslError::HostNameMismatch:
        return QStringLiteral("das Zertifikat gilt nicht für diesen Servernamen");
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::InvalidCaCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::CertificateRejected:
    case QSslError::PathLengthExceeded:
    case QSslError::InvalidPurpose:
        return QStringLiteral("das Zertifikat stammt nicht von einer vertrauenswürdigen Zertifizierungsstelle");
    case QSslError::CertificateExpired:
        return QStringLiteral("das Zertifikat ist abgelaufen");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("das Zertifikat ist noch nicht gültig");
    case QSslError::CertificateRevoked:
        return QStringLiteral("das Zertifikat wurde widerrufen");
    case QSslError::NoPeerCertificate:
        return QStringLiteral("der Server hat kein Zertifikat vorgelegt");
    case QSslError::UnableToDecryptCertificateSignature:
    case QSslError::UnableToDecodeIssuerPublicKey:
    case QSslError::CertificateSignatureFailed:
    case QSslError::InvalidNotBeforeField:
    case QSslError::InvalidNotAfterField:
        return QStringLiteral("das Zertifikat ist fehlerhaft");
    // Codes without a wording of their own fall back to Qt's own description of the error.
    default:
        return error.errorString();
    }
}

// One result of LoadExtraCa together with the file state it was read from. Size -1 marks a missing
// file, the same value ServiceTlsSetup computes for one.
struct CachedSetup
{
    QString path;
    QDateTime modified;
    qint64 size = -1;
    TlsSetup setup;
};

// In every case the returned configuration keeps peer verification. On an unreadable file, or one
// without a PEM certificate, only problem is set in addition and no extra CA is added.
TlsSetup LoadExtraCa(const QString& path)
{
    TlsSetup setup;
    setup.configuration = QSslConfiguration::defaultConfiguration();
    setup.configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The path and the variable's name go into each problem text so the user can tell which
    // setting to correct.
    const QString named = QStringLiteral("Die Zertifikatsdatei \"%1\" (%2)").arg(path, QLatin1String(ExtraCaFileEnv));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setup.problem = named + QStringLiteral(" lässt sich nicht lesen.");
        return setup;
    }
    // A file whose contents hold no PEM certificate gives an empty list and is reported below.
    const QList<QSslCertificate> extra = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (extra.isEmpty()) {
        setup.problem = named + QStringLiteral(" enthält kein Zertifikat im PEM-Format.");
        return setup;
    }
    // Naming CA certificates of one's own turns off Qt's loading of the system's CAs on demand, so they are
    // named here as well: the file adds trust, it never takes any away.
    setup.configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    return setup;
}

} // namespace

int DefaultPortForScheme(const QString& scheme)
{
    // Compared without regard to case, so "HTTPS" gives 443; every other scheme, an empty one
    // included, gives 80.
    return scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Text that is not an address gives a null QHostAddress and counts as not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString TransportRefusal(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http")) {
        if (IsLoopbackHost(url.host()))
            return {};
        const QString server = url.host() + QLatin1Char(':') + QString::number(url.port(80));
        return QStringLiteral("Unverschlüsselte Verbindung zum Server %1 abgelehnt: Das Passwort würde im Klartext "
                              "übertragen. Erlaubt sind nur https:// und ein Dienst auf diesem Rechner.")
            .arg(server);
    }
    // Any other scheme is refused with the URL shown without user info, query and fragment, so the
    // password carried in the query never appears in the message.
    return QStringLiteral("Die Adresse \"%1\" lässt sich nicht abrufen: Erlaubt sind nur https:// und ein Dienst "
                          "auf diesem Rechner.")
        .arg(url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString());
}

TlsSetup ServiceTlsSetup()
{
    // An unset or empty variable means no extra file; that configuration is built afresh on each
    // call, without taking the lock.
    const QString path = qEnvironmentVariable(ExtraCaFileEnv);
    if (path.isEmpty()) {
        TlsSetup setup;
        setup.configuration = QSslConfiguration::defaultConfiguration();
        setup.configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        return setup;
    }
    // The system's CAs are read from disk when the file is used, so the result is kept until the file changes.
    static QMutex mutex;
    static CachedSetup cache;
    // The lock covers both the comparison and the reload, so concurrent callers neither load twice
    // at once nor read a cache being replaced.
    const QMutexLocker lock(&mutex);
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    // For a missing file, size is -1 and the modification time is whatever QFileInfo reports for a
    // file that does not exist.
    const qint64 size = info.exists() ? info.size() : -1;
    // Any change of path, time or size reloads. A cached problem is never kept, so a failed load
    // is tried again on every call until the file becomes usable.
    if (cache.path != path || cache.modified != modified || cache.size != size || !cache.setup.problem.isEmpty())
        cache = {path, modified, size, LoadExtraCa(path)};
    // Returned by value, so the caller keeps its copy after the lock is released.
    return cache.setup;
}

QString CertificateErrorText(const QString& hostAndPort, const QList<QSslError>& errors)
{
    // Reasons are kept in the order they first appear; errors that map to the same wording give
    // one entry.
    QStringList reasons;
    for (const QSslError& error : errors) {
        const QString reason = CertificateReason(error);
        if (!reasons.contains(reason))
            reasons << reason;
    }
    // An empty error list still yields a sentence with a general reason.
    if (reasons.isEmpty())
        reasons << QStringLiteral("das Zertifikat wurde nicht angenommen");
    // For example, an expired certificate with a name mismatch gives "das Zertifikat gilt nicht
    // für diesen Servernamen; das Zertifikat ist abgelaufen" in the order the errors came.
    return QStringLiteral("Unsichere Verbindung abgebrochen: Der Server %1 hat sich nicht mit einem gültigen "
                          "Zertifikat ausgewiesen (%2). Es wurden keine Daten gesendet.")
        .arg(hostAndPort, reasons.join(QStringLiteral("; ")));
}

QString TlsFailureText(const QString& hostAndPort, const QString& detail)
{
    // detail is inserted as given, so Qt's text for the failure appears in the parentheses.
    return QStringLiteral("Keine sichere Verbindung zum Server %1 möglich (%2). Es wurden keine Daten gesendet.")
        .arg(hostAndPort, detail);
}

QString TunnelRefusedText(const QString& proxy, const QString& hostAndPort)
{
    // proxy and hostAndPort are inserted in that order.
    return QStringLiteral("Der Proxy %1 hat die verschlüsselte Verbindung zum Server %2 abgelehnt. Bitte "
                          "Proxy-Anmeldung und Proxy-Einstellungen prüfen.")
        .arg(proxy, hostAndPort);
}

QString InsecureRedirectText(const QString& hostAndPort)
{
    return QStringLiteral("Der Server %1 wollte auf eine unverschlüsselte Verbindung umleiten. Die Umleitung wurde "
                          "nicht befolgt.")
        .arg(hostAndPort);
}

QString RedirectRefusedText(const QString& hostAndPort)
{
    return QStringLiteral("Der Server %1 wollte die Anfrage an eine andere Adresse umleiten. Der Tarnpost-Dienst "
                          "leitet nie um; die Umleitung wurde nicht befolgt.")
        .arg(hostAndPort);
}
