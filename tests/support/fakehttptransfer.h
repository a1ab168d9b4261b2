#pragma once
// A scripted HTTP transfer: records every configuration and GET; the test decides when and how it ends.

#include "platform/httptransfer.h"

#include <QList>
#include <QUrl>

class FakeHttpTransfer final : public HttpTransfer
{
    Q_OBJECT
public:
    struct Config
    {
        bool direct = true;
        QString proxy;
        int remotePort = 80;
        QString user;
        QString password;
    };

    Config config;
    QList<QUrl> requests;         // every GET started, in order
    QList<Config> requestConfigs; // the configuration at each GET
    bool executing = false;
    int cancels = 0;
    int code = 0;
    QString text;
    QString response;
    int readPos = 0;
    // When >= 0, the read after that many chunks fails with readError (number and description set).
    int failReadAfterChunks = -1;
    TransferChunk readError;
    int chunksRead = 0;

    void SetDirect() override
    {
        config.direct = true;
        config.proxy.clear();
    }
    void SetNamedProxy(const QString& hostColonPort) override
    {
        config.direct = false;
        config.proxy = hostColonPort;
    }
    void SetRemotePort(int port) override { config.remotePort = port; }
    void SetUserName(const QString& name) override { config.user = name; }
    void SetPassword(const QString& password) override { config.password = password; }

    // Every GET is recorded; one started while the last still executes is refused as the real one does.
    QList<QUrl> refused;
    bool StartGet(const QUrl& url) override
    {
        if (executing) {
            qCritical("HTTP transfer: a GET was started while another one still runs; refused");
            refused.append(url);
            return false;
        }
        requests.append(url);
        requestConfigs.append(config);
        executing = true;
        return true;
    }
    bool StillExecuting() const override { return executing; }
    void Cancel() override
    {
        ++cancels;
        executing = false;
    }
    int ResponseCode() const override { return code; }
    QString ResponseText() const override { return text; }
    TransferChunk ReadChunk(int maxChars) override
    {
        if (failReadAfterChunks >= 0 && chunksRead++ == failReadAfterChunks) {
            TransferChunk failed = readError;
            failed.failed = true;
            return failed;
        }
        TransferChunk chunk;
        chunk.text = response.mid(readPos, maxChars);
        readPos += int(chunk.text.size());
        return chunk;
    }

    // Ends the running GET with a response, as the real transfer does on completion.
    void Finish(const QString& body)
    {
        response = body;
        readPos = 0;
        chunksRead = 0;
        executing = false;
        emit StateChanged(TransferState::ResponseCompleted);
    }
    // Ends the running GET with an error.
    void Fail(int errorCode, const QString& errorText)
    {
        code = errorCode;
        text = errorText;
        emit StateChanged(TransferState::Error);
    }
    QUrl LastUrl() const { return requests.isEmpty() ? QUrl() : requests.last(); }
};
