/*
 * Drives the openssl program to build a test CA and server certificates in the object's temporary
 * folder, and loads them into a server-side TLS configuration. Create must come first, since
 * AddServer signs with the CA key and file it writes; every openssl call goes through Run, which
 * stores a failing command and its output as the error text. ExtraCaGuard sets or clears the
 * extra-CA variable and restores its earlier state on destruction.
 */
#include "testcertificates.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>

#include "platform/transportsecurity.h"

// m_had separates an unset variable from one set to an empty value, so the destructor restores
// exactly the earlier state.
ExtraCaGuard::ExtraCaGuard(const QString& path)
    : m_had(qEnvironmentVariableIsSet(ExtraCaFileEnv)), m_old(qgetenv(ExtraCaFileEnv))
{
    if (path.isEmpty())
        qunsetenv(ExtraCaFileEnv);
    else
        qputenv(ExtraCaFileEnv, path.toUtf8());
}

ExtraCaGuard::~ExtraCaGuard()
{
    if (m_had)
        qputenv(ExtraCaFileEnv, m_old);
    else
        qunsetenv(ExtraCaFileEnv);
}

QString TestCertificates::Program()
{
    return QStandardPaths::findExecutable(QStringLiteral("openssl"));
}

bool TestCertificates::Run(const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Program(), args);
    // Output and errors are merged, so the error text carries whatever openssl printed; a
    // 30-second timeout, a crash or a nonzero exit all count as failure.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error =
            QStringLiteral("openssl %1 failed: %2").arg(args.join(u' '), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool TestCertificates::Create()
{
    if (Program().isEmpty()) {
        m_error = QStringLiteral("openssl is not installed");
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // Elliptic-curve keys: made in milliseconds, unlike RSA ones.
    const bool ca =
        Run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             Path("ca.key"), "-out", CaFile(), "-days", "2", "-subj", "/CN=Tarnpost Test-CA", "-addext",
             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    // The CA comes first because AddServer signs with ca.key and ca.pem; && skips the server
    // certificate when the CA failed.
    return ca && AddServer(QStringLiteral("server"), {"IP:127.0.0.1", "DNS:localhost"});
}

bool TestCertificates::AddServer(const QString& name, const QStringList& altNames)
{
    QFile extensions(Path(name + ".ext"));
    const QByteArray text = "subjectAltName=" + altNames.join(u',').toUtf8() +
                            "\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                            "extendedKeyUsage=serverAuth\n";
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write(text) != text.size()) {
        m_error = QStringLiteral("cannot write %1").arg(extensions.fileName());
        return false;
    }
    extensions.close();
    // First a key and signing request for CN=name, then the CA signs that request; -CAcreateserial
    // makes the serial file on first use.
    return Run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", KeyFile(name),
                "-out", Path(name + ".csr"), "-subj", "/CN=" + name}) &&
           Run({"x509", "-req", "-in", Path(name + ".csr"), "-CA", CaFile(), "-CAkey", Path("ca.key"),
                "-CAcreateserial", "-days", "2", "-extfile", extensions.fileName(), "-out", CertificateFile(name)});
}

QSslConfiguration TestCertificates::ServerConfiguration(const QString& name) const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QFile cert(CertificateFile(name));
    QFile key(KeyFile(name));
    // A file that cannot be opened leaves that part unset without an error; the key is read as EC,
    // matching the keys Create and AddServer make.
    if (cert.open(QIODevice::ReadOnly))
        configuration.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
    if (key.open(QIODevice::ReadOnly))
        configuration.setPrivateKey(QSslKey(&key, QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
    return configuration;
}
