#pragma once
// A main view double: records status texts and progress calls; connection options set by the test.

#include "app/mainview.h"

#include <QList>
#include <QStringList>
#include <functional>

class FakeMainView final : public MainView
{
public:
    ConnectionOptions options;
    QStringList statusTexts;
    QList<double> progress;
    // Called with every status text as it is set.
    std::function<void(const QString&)> onStatus;

    void SetStatusText(const QString& text) override
    {
        statusTexts.append(text);
        if (onStatus)
            onStatus(text);
    }
    void ShowProgress(double pixels) override { progress.append(pixels); }
    ConnectionOptions connectionOptions() const override { return options; }
};
