/*
 * Stores the address menu's cached list under Local4PUM and refreshes it before the program hides
 * or ends. A refresh is requested only when one is due and the connection allows it; otherwise a
 * nonzero exit flag closes the program at once.
 */
#include "tray/menucache.h"

#include "app/appcontext.h"
#include "app/basepage.h"
#include "service/appshell.h"
#include "service/connection.h"
#include "service/requests.h"
#include "settings/settingsstore.h"

#include <QStringList>

void StoreMenuCache(SettingsStore& settings, const QString& payload)
{
    QString addresses;
    // Each kept line adds the text before its first ';' and a blank, so "a;x\n\nb" gives "a b "
    // before trimming.
    for (const QString& line : payload.split(QChar(10))) {
        if (!line.isEmpty())
            addresses += line.section(u';', 0, 0) + u' ';
    }
    settings.SavePlainSetting(SettingKey::Local4PUM, TrimBlanks(addresses));
}

QString MenuCacheText(SettingsStore& settings)
{
    return settings.GetPlainSetting(SettingKey::Local4PUM);
}

void RefreshMenuCacheThen(AppContext& context, ServiceRequests& requests, AppShell& shell, int exitFlag)
{
    context.state.ExitAfterMenuRefresh = exitFlag;
    if (context.state.MenuRefreshNeeded && MayContactService(context.connection)) {
        context.state.MenuRefreshNeeded = false;
        requests.RequestMenuList();
        return;
    }
    if (context.state.ExitAfterMenuRefresh != 0)
        shell.CloseApplication();
}
