/*
 * Remembers at construction whether the override variable was set and its bytes; the destructor
 * puts them back, or unsets the variable, undoing any change made while the guard lives.
 */
#pragma once
// Restores TARNPOST_SERVICE when a test changes it.

#include "service/serviceconstants.h"

#include <QByteArray>
#include <QtGlobal>

class ServiceEnvGuard
{
public:
    ServiceEnvGuard()
        : m_had(qEnvironmentVariableIsSet(ServiceConstants::ServiceOverrideEnv)),
          m_old(qgetenv(ServiceConstants::ServiceOverrideEnv))
    {
    }
    ~ServiceEnvGuard()
    {
        if (m_had)
            qputenv(ServiceConstants::ServiceOverrideEnv, m_old);
        else
            qunsetenv(ServiceConstants::ServiceOverrideEnv);
    }

private:
    bool m_had;
    QByteArray m_old;
};
