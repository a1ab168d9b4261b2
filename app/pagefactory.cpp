/*
 * Maps each tab to a new page whose parent is parent; nothing is placed or loaded here. Only the
 * options page gets more: the autostart places, and only when files are given.
 */
#include "app/pagefactory.h"

#include "app/accountpage.h"
#include "app/changepage.h"
#include "app/deletepage.h"
#include "app/infopage.h"
#include "app/newaddresspage.h"
#include "app/optionspage.h"
#include "app/startpage.h"

BasePage* BuildTabPage(Tab tab, AppContext& context, const TwipsScale& scale, const AutostartEntry& autostart,
                       QWidget* parent)
{
    switch (tab) {
    case Tab::Start:
        return new StartPage(context, scale, parent);
    case Tab::NewAddress:
        return new NewAddressPage(context, scale, parent);
    case Tab::ChangeExpiry:
        return new ChangePage(context, scale, parent);
    case Tab::Delete:
        return new DeletePage(context, scale, parent);
    case Tab::Account:
        return new AccountPage(context, scale, parent);
    case Tab::Options: {
        auto* options = new OptionsPage(context, scale, parent);
        // Without files SetAutostart is never called, and the page's autostart box stays inert.
        if (autostart.files)
            options->SetAutostart(*autostart.files, autostart.places);
        return options;
    }
    // Tabs without a page of their own, and any value outside the cases, fall out of the switch to
    // the info page.
    case Tab::Info:
    case Tab::Help:
    case Tab::End:
    case Tab::Hide:
        break;
    }
    return new InfoPage(context, scale, parent);
}
