#pragma once
// The address menu written as one line, so a table row can state a whole menu: items as "caption:position"
// (the separator and the commands as "caption:kind"),
// the default item marked with "*", visible letter heads as "head[items]" ahead of a "|". Built once from the
// model and once from the QMenus, so both are checked against the same expectations.

#include "tray/addressmenu.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

inline QString DescribeItemKind(AddressMenuItemKind kind)
{
    switch (kind) {
    case AddressMenuItemKind::Address:
        return QStringLiteral("address");
    case AddressMenuItemKind::Separator:
        return QStringLiteral("separator");
    case AddressMenuItemKind::Open:
        return QStringLiteral("open");
    case AddressMenuItemKind::Cancel:
        return QStringLiteral("cancel");
    }
    return QString();
}

inline QString DescribeItems(const QList<AddressMenuItem>& items, qsizetype defaultIndex = -1)
{
    QStringList parts;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const AddressMenuItem& item = items.at(i);
        parts.append((i == defaultIndex ? QStringLiteral("*") : QString()) + item.caption + u':' +
                     (item.position ? QString::number(*item.position) : DescribeItemKind(item.kind)));
    }
    return parts.join(u' ');
}

inline QString DescribeModel(const AddressMenuModel& model)
{
    QStringList heads;
    for (const AddressMenuHead& head : model.heads) {
        if (head.IsVisible())
            heads.append(head.caption + u'[' + DescribeItems(head.items) + u']');
    }
    const QString items = DescribeItems(model.items, model.DefaultItemIndex());
    return model.mode == AddressMenuMode::Flat ? items : heads.join(u' ') + QStringLiteral(" | ") + items;
}

// The visible actions of a QMenu as the user sees them: texts, "-" for a separator, "*" before the default
// item, a submenu in brackets. Submenus are told they are about to open first, as the menu does when the
// user opens them.
inline QString DescribeMenuActions(QMenu* menu)
{
    QStringList parts;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (action == menu->defaultAction())
            text.prepend(u'*');
        if (QMenu* submenu = action->menu()) {
            emit submenu->aboutToShow();
            text += u'[' + DescribeMenuActions(submenu) + u']';
        }
        parts.append(text);
    }
    return parts.join(u' ');
}
