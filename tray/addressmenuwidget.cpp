#include "tray/addressmenuwidget.h"

#include "addresses/menucache.h"
#include "platform/clipboard.h"
#include "settings/settingsstore.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <vector>

namespace {

// Menus read "&" as the mark of a shortcut letter; an address shows as it is.
QString DisplayText(const QString& caption)
{
    if (!caption.contains(u'&'))
        return caption;
    QString text = caption;
    return text.replace(u'&', QStringLiteral("&&"));
}

// Spares (hidden actions left from a longer list) are kept for the next growth, but not without bound.
constexpr qsizetype kSparesKeptBelow = 1024;

} // namespace

// The address actions of one QMenu, in menu order. The first `used` show the items in `shown`; the rest are
// hidden spares. They have no QObject parent (no child event per action); ModeMenus deletes them after the
// menus.
struct AddressMenuWidget::Pool
{
    QMenu* menu = nullptr;
    QAction* tail = nullptr; // the action the addresses stand before; null: they end the menu
    std::vector<QAction*> actions;
    qsizetype used = 0;
    QList<AddressMenuItem> shown;
    // A submenu is filled when it is about to be shown: a press then builds only the heads.
    QList<AddressMenuItem> pending;
    bool hasPending = false;

    // Shows the captions items[0 .. count) in order.
    void Assign(const QList<AddressMenuItem>& items, qsizetype count);
    void AssignPending()
    {
        if (!hasPending)
            return;
        Assign(pending, pending.size());
        pending.clear();
        hasPending = false;
    }
};

struct AddressMenuWidget::ModeMenus
{
    AddressMenuMode mode = AddressMenuMode::Flat;
    bool built = false;
    // The cache copy the menu shows; not kept alive by the menu, whose captions are texts of their own.
    std::weak_ptr<const MenuCacheCopy> builtFrom;
    AddressMenuModel model;
    QMenu* top = nullptr;
    std::vector<Pool> pools; // flat: one for the top menu; cascading: one per letter head, in head order
    QAction* open = nullptr;

    ~ModeMenus() { Destroy(); }
    void Destroy()
    {
        // The menus first: a deleted action would otherwise be taken out of every menu one by one.
        delete top;
        top = nullptr;
        for (Pool& pool : pools)
            qDeleteAll(pool.actions);
        pools.clear();
        open = nullptr;
        built = false;
    }
    qsizetype ActionCount() const
    {
        qsizetype n = 0;
        for (const Pool& pool : pools)
            n += qsizetype(pool.actions.size());
        return n;
    }
};

void AddressMenuWidget::Pool::Assign(const QList<AddressMenuItem>& items, qsizetype count)
{
    const qsizetype existing = qsizetype(actions.size());
    const qsizetype added = std::max<qsizetype>(0, count - existing);
    if (added > 0) {
        // New actions go in front of the first one, last to first: Qt then finds the insertion place at the
        // start of its list instead of searching to the end for every action.
        std::vector<QAction*> created(size_t(added), nullptr);
        QAction* before = actions.empty() ? tail : actions.front();
        for (qsizetype i = added - 1; i >= 0; --i) {
            auto* action = new QAction(DisplayText(items.at(i).caption));
            menu->insertAction(before, action);
            created[size_t(i)] = action;
            before = action;
        }
        actions.insert(actions.begin(), created.begin(), created.end());
    }
    for (qsizetype i = added; i < qsizetype(actions.size()); ++i) {
        QAction* action = actions[size_t(i)];
        const bool shown = i < count;
        if (shown)
            action->setText(DisplayText(items.at(i).caption)); // a no-op when the text is the same
        if (action->isVisible() != shown)
            action->setVisible(shown);
    }
    used = count;
    shown = items;
}

AddressMenuWidget::AddressMenuWidget(SettingsStore& settings, MenuCache& cache, Clipboard& clipboard, QObject* parent)
    : QObject(parent), m_settings(settings), m_cache(cache), m_clipboard(clipboard)
{
    modeSource = [this] {
        return m_settings.Flag(SettingKey::CascadingMenu) ? AddressMenuMode::Cascading : AddressMenuMode::Flat;
    };
}

AddressMenuWidget::~AddressMenuWidget() = default;

AddressMenuMode AddressMenuWidget::CurrentMode() const
{
    return modeSource ? modeSource() : AddressMenuMode::Flat;
}

AddressMenuWidget::ModeMenus& AddressMenuWidget::MenusFor(AddressMenuMode mode)
{
    std::unique_ptr<ModeMenus>& menus = mode == AddressMenuMode::Flat ? m_flat : m_cascading;
    if (!menus) {
        menus = std::make_unique<ModeMenus>();
        menus->mode = mode;
    }
    return *menus;
}

QMenu* AddressMenuWidget::Build()
{
    ModeMenus& menus = MenusFor(CurrentMode());
    std::shared_ptr<const MenuCacheCopy> copy = m_cache.Current();
    if (menus.built && copy == menus.builtFrom.lock())
        return menus.top;

    menus.model = BuildAddressMenuModel(copy->Entries(), menus.mode);
    qsizetype addresses = menus.model.items.size() - 3;
    for (const AddressMenuHead& head : std::as_const(menus.model.heads))
        addresses += head.items.size();
    if (menus.top && menus.ActionCount() > kSparesKeptBelow && addresses * 4 < menus.ActionCount())
        menus.Destroy();
    if (!menus.top)
        CreateMenus(menus);
    if (menus.mode == AddressMenuMode::Flat)
        FillFlat(menus);
    else
        FillCascading(menus);
    menus.builtFrom = copy;
    menus.built = true;
    return menus.top;
}

void AddressMenuWidget::CreateMenus(ModeMenus& menus)
{
    menus.top = new QMenu;
    if (menus.mode == AddressMenuMode::Flat) {
        QAction* separator = menus.top->addSeparator();
        menus.pools.resize(1);
        menus.pools[0].menu = menus.top;
        menus.pools[0].tail = separator;
    } else {
        menus.pools.resize(kAddressMenuGroupCount);
        for (int group = 0; group < kAddressMenuGroupCount; ++group) {
            // Children of the top menu, so a choice in a submenu reaches the top menu's triggered signal.
            auto* submenu = new QMenu(AddressMenuHeadCaption(group), menus.top);
            menus.top->addMenu(submenu)->setVisible(false);
            Pool* pool = &menus.pools[size_t(group)];
            pool->menu = submenu;
            connect(submenu, &QMenu::aboutToShow, this, [pool] { pool->AssignPending(); });
        }
        menus.top->addSeparator();
    }
    menus.open = menus.top->addAction(QStringLiteral("&Öffnen"));
    menus.top->addAction(QStringLiteral("&Abbrechen"));
    menus.top->setDefaultAction(menus.open); // drawn in bold
    ModeMenus* target = &menus;
    connect(menus.top, &QMenu::triggered, this, [this, target](QAction* action) { OnTriggered(*target, action); });
}

void AddressMenuWidget::FillFlat(ModeMenus& menus)
{
    menus.pools[0].Assign(menus.model.items, menus.model.items.size() - 3);
}

void AddressMenuWidget::FillCascading(ModeMenus& menus)
{
    for (int group = 0; group < kAddressMenuGroupCount; ++group) {
        const AddressMenuHead& head = menus.model.heads.at(group);
        Pool& pool = menus.pools[size_t(group)];
        pool.pending = head.items;
        pool.hasPending = true;
        QAction* headAction = pool.menu->menuAction();
        if (headAction->isVisible() != head.IsVisible())
            headAction->setVisible(head.IsVisible());
    }
}

void AddressMenuWidget::OnTriggered(ModeMenus& menus, QAction* action)
{
    if (action == menus.open) {
        emit OpenRequested();
        return;
    }
    for (size_t p = 0; p < menus.pools.size(); ++p) {
        const Pool& pool = menus.pools[p];
        const auto end = pool.actions.begin() + pool.used;
        const auto it = std::find(pool.actions.begin(), end, action);
        if (it == end)
            continue;
        const QString address = pool.shown.at(it - pool.actions.begin()).caption;
        m_clipboard.Clear();
        m_clipboard.SetText(address);
        emit AddressChosen(address);
        return;
    }
    // The separator, "&Abbrechen" and the heads: the menu just closes.
}

void AddressMenuWidget::PopUp(const QPoint& globalPos)
{
    for (const auto* menus : {m_flat.get(), m_cascading.get()}) {
        if (menus && menus->top && menus->top->isVisible())
            menus->top->hide();
    }
    Build()->popup(globalPos);
}

QMenu* AddressMenuWidget::Menu(AddressMenuMode mode) const
{
    const auto& menus = mode == AddressMenuMode::Flat ? m_flat : m_cascading;
    return menus ? menus->top : nullptr;
}

const AddressMenuModel& AddressMenuWidget::Model(AddressMenuMode mode) const
{
    static const AddressMenuModel empty;
    const auto& menus = mode == AddressMenuMode::Flat ? m_flat : m_cascading;
    return menus ? menus->model : empty;
}
