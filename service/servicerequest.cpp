/*
 * Builds a request value from the account and connection values and turns a request into the
 * command word and positional values the service reads. MakeRequest fills only kind, login and
 * connection, so the caller sets the kind's own fields afterwards. CommandOf picks the word by
 * kind, repeats the user in most commands and splits a stored address into local part and domain.
 */
#include "service/servicerequest.h"

#include <QPair>

namespace {

// Local part and domain of an address: the first two pieces of the text split at every "@".
QPair<QString, QString> SplitAddress(const QString& address)
{
    // Without any "@" the domain is empty: "x" gives ("x", ""); "a@b@c" gives ("a", "b").
    const QStringList pieces = address.split(u'@');
    return {pieces.value(0), pieces.value(1)};
}

} // namespace

ServiceRequest MakeRequest(RequestKind kind, const AccountLogin& login, const ConnectionOptions& connection)
{
    ServiceRequest request;
    request.kind = kind;
    request.login = login;
    request.connection = connection;
    return request;
}

ServiceCommand CommandOf(const ServiceRequest& r)
{
    const QString& user = r.login.user;
    const QString& password = r.login.password;
    switch (r.kind) {
    case RequestKind::AccountStatus:
        return {QStringLiteral("auth"), {user, password}};
    case RequestKind::NewPassword:
        // Sends no account password: the user has none that works.
        return {QStringLiteral("reqpw"), {user}};
    case RequestKind::NewAddress:
        return {QStringLiteral("add"),
                {user, password, r.newAddress.localPart, r.newAddress.domain, user, r.newAddress.expiryText}};
    case RequestKind::ChangeList:
    case RequestKind::DeleteList:
    case RequestKind::MenuList:
        // The three list kinds send the same word and values.
        return {QStringLiteral("list"), {user, password, user}};
    case RequestKind::ExpiryChange: {
        const auto [localPart, domain] = SplitAddress(r.address);
        // An empty dateText is not sent at all, because RequestPathAndQuery skips empty values.
        return {QStringLiteral("date"), {user, password, localPart, domain, user, r.dateText}};
    }
    case RequestKind::Deletion: {
        const auto [localPart, domain] = SplitAddress(r.address);
        return {QStringLiteral("del"), {user, password, localPart, domain, user}};
    }
    case RequestKind::MainAddressChange:
        return {QStringLiteral("hearen"), {user, password, user, r.newMainAddress}};
    case RequestKind::None:
        break;
    }
    // None, or any value no case matches, gives an empty word with no values.
    return {};
}
