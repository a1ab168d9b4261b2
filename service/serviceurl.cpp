#include "service/serviceurl.h"

#include "service/serviceconstants.h"

#include <QByteArray>

namespace {

QString BaseUrl(std::string_view host)
{
    // Trimmed, so an override of blanks alone counts as unset.
    const QString override = qEnvironmentVariable(ServiceConstants::ServiceOverrideEnv).trimmed();
    QString base =
        override.isEmpty() ? QStringLiteral("https://") + QString::fromLatin1(host.data(), host.size()) : override;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

bool StaysAsItIs(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' || c == '.' ||
           c == '-' || c == '_' || c == '~';
}

} // namespace

QString ApiBaseUrl()
{
    return BaseUrl(ServiceConstants::ApiHost);
}

QString WebBaseUrl()
{
    return BaseUrl(ServiceConstants::WebHost);
}

QString EncodeRequestValue(const QString& value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QString out;
    // At most three characters per byte, when every byte is encoded.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (StaysAsItIs(c)) {
            out.append(QLatin1Char(c));
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.append(u'%');
            // High nibble, then low: "&" (0x26) gives "%26", and "ä" (UTF-8 C3 A4) gives "%C3%A4".
            out.append(QLatin1Char(hex[byte >> 4]));
            out.append(QLatin1Char(hex[byte & 0x0F]));
        }
    }
    return out;
}

QString RequestPathAndQuery(const QString& commandWord, const QStringList& values)
{
    // The client token is inserted as it stands, without encoding.
    QString query = QStringLiteral("/?") +
                    QString::fromLatin1(ServiceConstants::ClientToken.data(), ServiceConstants::ClientToken.size()) +
                    u'&' + EncodeRequestValue(commandWord);
    for (const QString& value : values) {
        // An empty value leaves no gap, so later values move up one position: values "a", "", "b"
        // end the query with "&a&b".
        if (!value.isEmpty())
            query += u'&' + EncodeRequestValue(value);
    }
    return query;
}

QUrl RequestUrl(const QString& commandWord, const QStringList& values)
{
    return QUrl(ApiBaseUrl() + RequestPathAndQuery(commandWord, values), QUrl::TolerantMode);
}

QString TopUpUrl(const QString& account)
{
    return WebBaseUrl() + QStringLiteral("/?upgrade=") + EncodeRequestValue(account);
}
