#pragma once
// One request to the service as a value. The controller builds it from what the pages hold (account,
// password, connection options and what the command needs) and hands it down once; the service sends it
// and reports one outcome (service/serviceoutcome.h), which carries the request it answers.

#include "service/requestkind.h"
#include "service/serviceinputs.h"

#include <QString>
#include <QStringList>

// The account values every request but the password request sends, blanks trimmed at both ends.
struct AccountLogin
{
    QString user;
    QString password;
};

struct ServiceRequest
{
    RequestKind kind = RequestKind::None;
    AccountLogin login;
    ConnectionOptions connection;

    // NewAddress: the address asked for, its purpose note and expiry date.
    NewAddressInput newAddress;
    // NewAddress: asked for by a global key or the command line, so the reply is told in a notification.
    bool byKey = false;
    // ExpiryChange and Deletion: the address concerned.
    QString address;
    // ExpiryChange: the date text of the new expiry day; "" removes the expiry date.
    QString dateText;
    // MainAddressChange: the new main address.
    QString newMainAddress;
};

// A request of the kind with the account and connection values; the caller adds what the kind needs.
ServiceRequest MakeRequest(RequestKind kind, const AccountLogin& login, const ConnectionOptions& connection);

// The command word and its positional values as the service reads them.
struct ServiceCommand
{
    QString word;
    QStringList values;
};

// What goes over the wire for a request (the URL is built from it, every value encoded).
ServiceCommand CommandOf(const ServiceRequest& request);
