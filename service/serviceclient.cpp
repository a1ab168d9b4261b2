/*
 * Passes each request to the transfer and each reply to the reply handler. Submit records the
 * request as in flight and starts the transfer for its URL. The completion callback takes that
 * request back out and emits Finished with the handler's outcome. A failed start and Cancel both
 * clear the in-flight request.
 */
#include "service/serviceclient.h"

#include "service/serviceurl.h"

#include <utility>

ServiceClient::ServiceClient(HttpTransfer& http, SettingsStore& settings, MenuCache& menuCache, QObject* parent)
    : QObject(parent), m_transfer(http), m_replies(settings, menuCache)
{
    connect(&m_transfer, &Transfer::StatusText, this, &ServiceClient::StatusText);
    connect(&m_transfer, &Transfer::Progress, this, &ServiceClient::Progress);
    m_transfer.SetCompletion([this](const QString& text, bool success) {
        // Exchanging empties the slot before Finished is emitted, so a request submitted from the
        // Finished handler is recorded and not wiped out afterwards.
        const ServiceRequest request = std::exchange(m_inFlight, ServiceRequest());
        emit Finished(m_replies.Handle(request, text, success));
    });
}

ServiceClient::~ServiceClient() = default;

bool ServiceClient::Submit(const ServiceRequest& request)
{
    if (m_transfer.IsExecuting()) {
        qCritical("Service request started while another one is in progress; refused, the running one goes on");
        return false;
    }
    const ServiceCommand command = CommandOf(request);
    m_inFlight = request;
    // The URL carries the password: it is handed on, never logged or shown.
    if (m_transfer.StartTransfer(RequestUrl(command.word, command.values), request.connection))
        return true;
    m_inFlight = ServiceRequest();
    return false;
}

bool ServiceClient::IsBusy() const
{
    return m_transfer.IsExecuting();
}

bool ServiceClient::Cancel(Which which)
{
    if (!IsBusy() || (which == Which::GivenUp && m_transfer.RequestRunning()))
        return false;
    m_transfer.CancelTransferAndWait();
    m_inFlight = ServiceRequest();
    return true;
}

void ServiceClient::Tick()
{
    m_transfer.Tick();
}
