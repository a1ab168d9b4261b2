#include "addresses/addresslist.h"

#include "addresses/addresslistview.h"
#include "addresses/listpayload.h"
#include "app/appcontext.h"
#include "app/form1.h"
#include "platform/dialogs.h"
#include "settings/textutil.h"
#include "tray/menucache.h"

#include <QPushButton>
#include <QStringList>

void FillAddressList(AppContext& context, Form1& form, AddressListView* list, const QString& payload)
{
    StoreMenuCache(context.settings, payload);
    list->setSortingOn(false);
    list->clearRows();
    for (const AddressRow& row : SplitListPayload(payload))
        list->addRow(row.address, row.expiry);
    list->setSortingOn(true);

    const bool hasRows = list->rowCount() > 0;
    for (const int index : {8, 9}) {
        if (QPushButton* button = form.Btn.value(index))
            button->setEnabled(hasRows);
    }

    const qint32 remembered = context.state.ChgListSelectedIndex;
    if (remembered != 0 && hasRows && remembered <= list->rowCount())
        list->selectRow(remembered - 1);

    if (!context.state.UndeletableAddresses.isEmpty()) {
        context.dialogs.messageBox(
            FormatText(QStringLiteral("Die folgenden Adressen konnten noch nicht gelöscht werden,\\nda sie gerade "
                                      "eben erst angelegt wurden. Bitte warten Sie\\nein paar Sekunden und versuchen "
                                      "Sie es dann erneut.\\n\\n%1"),
                       {context.state.UndeletableAddresses}),
            MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
        context.state.UndeletableAddresses.clear();
    }
}
