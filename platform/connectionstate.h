#pragma once
// Whether the machine is online, and dial-up where the desktop offers it.

class ConnectionState
{
public:
    virtual ~ConnectionState() = default;
    virtual bool isInternetConnected() = 0;
    // True when the configured connection is a modem (dial-up) connection.
    virtual bool isModemConnection() = 0;
    // Dials the default connection; true on success. Synchronous.
    virtual bool autodial() = 0;
    virtual void hangUp() = 0;
};
