#pragma once
// What the service layer needs of the main window: the status bar and the connection options.

#include <QString>

struct ConnectionOptions
{
    bool useProxy = false;
    QString proxyName; // as typed
    QString proxyPort; // as typed
    bool useLogin = false;
    QString loginName;
    QString loginPassword;
};

class MainView
{
public:
    virtual ~MainView() = default;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void ShowProgress(double pixels) = 0;
    // The current state of the proxy controls of the options page.
    virtual ConnectionOptions connectionOptions() const = 0;
};
