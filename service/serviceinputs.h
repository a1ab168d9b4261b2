#pragma once
// What a request is built from: the connection options and what the new-address page holds, as values. The
// controller reads them from the pages when it builds a request (service/servicerequest.h).

#include <QString>

// The proxy settings of the options page as they are typed.
struct ConnectionOptions
{
    bool useProxy = false;
    QString proxyName;
    QString proxyPort;
    bool useLogin = false;
    QString loginName;
    QString loginPassword;
};

// What the new-address page holds when "OK, Adresse jetzt anlegen" is pressed.
struct NewAddressInput
{
    QString localPart;
    QString domain;
    QString purpose;
    QString expiryText; // date text of the chosen day, "" without expiry

    QString Address() const { return localPart + u'@' + domain; }
};

// Which of the two list pages a list is for.
enum class AddressListPage
{
    ChangeExpiry,
    Delete,
};
