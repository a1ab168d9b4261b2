/*
 * Reports reachability from the Qt network information backend that the constructor loads. Only a
 * backend that reports the network disconnected, local only or site only gives "not connected".
 */
#include "platform/qtconnectionstate.h"

#include <QNetworkInformation>

QtConnectionState::QtConnectionState()
{
    // An instance that already exists is kept, whatever its backend. When loading fails,
    // instance() stays null and isInternetConnected() answers true.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
}

bool QtConnectionState::isInternetConnected()
{
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Unknown:
        return true;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        return false;
    }
    // Reached only for a reachability value not listed above.
    return true;
}
