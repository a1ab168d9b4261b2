#include "service/serviceclient.h"

ServiceClient::ServiceClient(ServiceInputs& inputs, HttpTransfer& http, ConnectionState& connection, Dialogs& dialogs,
                             Clipboard& clipboard, Desktop& desktop, SettingsStore& settings, MenuCache& menuCache)
    : m_connection(connection, dialogs, m_outcomes, m_session), m_transfer(http, dialogs, inputs, m_outcomes),
      m_requests(m_session, inputs, m_outcomes, m_transfer, dialogs, desktop),
      m_replies(m_session, m_outcomes, m_requests, dialogs, clipboard, settings, menuCache)
{
    m_transfer.SetConnectionCheck(&m_connection);
    m_transfer.SetReplyHandler([this](const QString& text, bool success) {
        if (m_handlingReplies)
            m_replies.HandleReply(text, success);
    });
}
