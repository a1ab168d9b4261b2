#pragma once
// The one asynchronous HTTP GET transfer of the program, reconfigured before every request.
// State changes arrive as signals on the GUI thread.

#include <QObject>
#include <QString>
#include <QUrl>

enum class TransferState
{
    Other,             // resolving, connecting, sending, receiving, ...
    Error,             // failed: responseCode() and responseText() describe it (the text without the code)
    ResponseCompleted, // the response can be read with readChunk()
};

struct TransferChunk
{
    QString text; // empty: nothing left
    bool failed = false;
    int errorNumber = 0;
    QString errorDescription;
};

class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Direct access, or through a named proxy given as "host:port".
    virtual void SetDirect() = 0;
    virtual void SetNamedProxy(const QString& hostColonPort) = 0;
    virtual void SetRemotePort(int port) = 0;
    // Credentials; sent to a proxy that asks for a login.
    virtual void SetUserName(const QString& name) = 0;
    virtual void SetPassword(const QString& password) = 0;

    // Starts a GET and returns at once. One transfer at a time: while one still executes, another GET is a
    // mistake of the caller; it is refused (false, with a critical log message) and the running one goes on.
    virtual bool StartGet(const QUrl& url) = 0;
    virtual bool StillExecuting() const = 0;
    virtual void Cancel() = 0;

    virtual int ResponseCode() const = 0;
    virtual QString ResponseText() const = 0;
    // Next chunk of at most maxChars characters of the response; empty text when nothing is left.
    virtual TransferChunk ReadChunk(int maxChars) = 0;

signals:
    void StateChanged(TransferState state);
};
