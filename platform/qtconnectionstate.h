#pragma once
// Connection state from Qt's network information. This desktop has no dial-up: no modem connection, no
// dialling, nothing to hang up.

#include "platform/connectionstate.h"

class QtConnectionState final : public ConnectionState
{
public:
    // Loads a network information backend that reports reachability, when the system has one.
    QtConnectionState();

    // Connected unless the backend reports the network down; without a backend, or while the state is
    // unknown, the answer is connected.
    bool isInternetConnected() override;
    bool isModemConnection() override { return false; }
    bool autodial() override { return false; }
    void hangUp() override {}
};
