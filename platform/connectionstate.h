#pragma once
// Whether the machine is online, and dial-up where the desktop offers it.

class ConnectionState
{
public:
    virtual ~ConnectionState() = default;
    virtual bool isInternetConnected() = 0;
    // True when the configured connection is a modem (dial-up) connection.
    virtual bool isModemConnection() = 0;
    // Dials the default connection; true on success. Returns when the dial has succeeded or failed; window
    // events go on being processed meanwhile.
    virtual bool autodial() = 0;
    // True while autodial() waits, so that commands are refused as while a request runs.
    virtual bool isDialling() const = 0;
    // True while the connection that the last successful autodial() brought up is still up.
    virtual bool isDialledConnectionUp() = 0;
    // Hangs up the connection that autodial() brought up, when it is still up; no other connection.
    virtual void hangUp() = 0;
};
