#pragma once
// What the request routines record for reply handling, and what reply handling keeps between requests.
// One object for the whole run, owned by the program and shared by the request and reply code.

#include "service/requestkind.h"

#include <QString>
#include <QtGlobal>

struct RequestSession
{
    RequestKind Kind = RequestKind::None;

    // Recorded by the request routines for their replies.
    QString NewAddress;
    QString NewAddressPurpose;
    // The new address was asked for by a global key: its reply is told in a desktop notification, since
    // the window may well be hidden, instead of the start-info notice and a message box.
    bool NewAddressByKey = false;
    QString DeletingAddress;
    QString NewMainAddress;

    // Account status from the last status reply.
    bool AccountStatusValid = false;
    qint32 LastAuthCode = 0;
    QString AccountStatusText;

    // Addresses the service refused to delete in the running deletion run, each followed by CR.
    QString UndeletableAddresses;

    // The program dialled the connection that is up now.
    bool DialedUp = false;
};
