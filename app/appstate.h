#pragma once
// Program-wide state: one object for the whole run, passed to every module that needs it.

#include <QString>
#include <QtGlobal>

struct AppState
{
    // Request in flight
    qint32 RequestKind = 0;
    bool RequestRunning = false;
    qint32 RequestSeconds = 0;

    // Values recorded for reply handling
    QString NewAddress;
    QString NewAddressPurpose;
    QString DeletingAddress;
    QString NewMainAddress;

    // Account status from the last status reply
    bool AccountStatusValid = false;
    qint32 LastAuthCode = 0;
    QString AccountStatusText;

    // Address lists
    QString UndeletableAddresses;
    qint32 ChgListSelectedIndex = 0;
    qint32 LastSortColumn = 0;

    // Menu cache
    bool MenuRefreshNeeded = false;
    qint32 ExitAfterMenuRefresh = 0;

    // Connection
    bool DialedUp = false;

    // Controller
    bool FormReady = false;
    bool StartedByAutostart = false;
    qint32 CurrentTab = 1;
    qint32 RequestedTab = 1;
    bool SuppressTabClick = false;
    qint32 StatusTextAge = 0;
};
