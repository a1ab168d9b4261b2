#pragma once
// Certificates for TLS tests, made with the openssl program in a temporary folder: a CA of the test's own
// and server certificates it signs. Nothing here is trusted by the system; a client trusts the CA only when
// told to (its file is caFile()).

#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Names a CA file in TARNPOST_EXTRA_CA_FILE (an empty path clears it) and restores the old value when it goes.
class ExtraCaGuard
{
public:
    explicit ExtraCaGuard(const QString& path);
    ~ExtraCaGuard();
    ExtraCaGuard(const ExtraCaGuard&) = delete;
    ExtraCaGuard& operator=(const ExtraCaGuard&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

class TestCertificates
{
public:
    TestCertificates() = default;
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // The openssl program, or empty when it is not installed.
    static QString Program();

    // Makes the CA and a server certificate "server" for 127.0.0.1 and localhost. False with errorText()
    // set when openssl failed.
    bool Create();
    // Signs one more server certificate, valid for the given subject alternative names (for example
    // "DNS:anderer.example"); its files are <name>.pem and <name>.key.
    bool AddServer(const QString& name, const QStringList& altNames);

    QString CaFile() const { return Path(QStringLiteral("ca.pem")); }
    QString CertificateFile(const QString& name = QStringLiteral("server")) const { return Path(name + ".pem"); }
    QString KeyFile(const QString& name = QStringLiteral("server")) const { return Path(name + ".key"); }
    // A server-side configuration with that certificate and key, for QSslServer.
    QSslConfiguration ServerConfiguration(const QString& name = QStringLiteral("server")) const;
    QString ErrorText() const { return m_error; }

private:
    QString Path(const QString& file) const { return m_dir.filePath(file); }
    bool Run(const QStringList& args);

    QTemporaryDir m_dir;
    QString m_error;
};
