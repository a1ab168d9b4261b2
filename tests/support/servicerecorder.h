#pragma once
// Records what the service layer reports upward, in order: the status texts and progress of the request in
// flight and, for a ServiceClient, every outcome. No window is involved.

#include "service/serviceclient.h"
#include "service/transfer.h"

#include <QList>
#include <QStringList>
#include <functional>

struct ServiceRecorder
{
    QStringList statusTexts;
    QList<double> progress;
    QList<ServiceOutcome> outcomes;
    // Called with every status text as it is reported.
    std::function<void(const QString&)> onStatus;
    // Called with every outcome once it is recorded (it may submit the next request).
    std::function<void(const ServiceOutcome&)> onFinished;

    // Records a ServiceClient's reports and outcomes.
    void Attach(ServiceClient& client)
    {
        AttachReports(client);
        QObject::connect(&client, &ServiceClient::Finished, &client, [this](const ServiceOutcome& outcome) {
            outcomes.append(outcome);
            if (onFinished)
                onFinished(outcome);
        });
    }
    // Records a Transfer's reports (its completion is the caller's).
    void Attach(Transfer& transfer) { AttachReports(transfer); }

    QString LastStatus() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }

private:
    template <typename Source>
    void AttachReports(Source& source)
    {
        QObject::connect(&source, &Source::StatusText, &source, [this](const QString& text) {
            statusTexts.append(text);
            if (onStatus)
                onStatus(text);
        });
        QObject::connect(&source, &Source::Progress, &source, [this](double pixels) { progress.append(pixels); });
    }
};
