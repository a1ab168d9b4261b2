#include "platform/activationtoken.h"

#include <QByteArray>

namespace {

constexpr qsizetype kMaxTokenLength = 255;

} // namespace

bool IsActivationToken(const QString& text)
{
    if (text.isEmpty() || text.size() > kMaxTokenLength)
        return false;
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return false;
    }
    return true;
}

bool HandOverActivationToken(const QString& token)
{
    if (!IsActivationToken(token))
        return false;
    qputenv(kActivationTokenVariable, token.toLatin1());
    return true;
}

QString StartupActivationToken()
{
    // Launchers of the X11 tradition (and desktops that fill in both) hand the token over as the startup
    // notification id.
    for (const char* variable : {kActivationTokenVariable, "DESKTOP_STARTUP_ID"}) {
        const QString token = qEnvironmentVariable(variable);
        if (IsActivationToken(token))
            return token;
    }
    return {};
}
