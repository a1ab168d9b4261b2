#pragma once
// The address menu on screen: QMenus built from AddressMenuModel, flat or cascading as the option says.
// The menus and their actions live as long as this object and are reused from press to press: an unchanged
// cache costs one pointer comparison, a changed one replaces texts and adds or hides only the difference. In the
// cascading menu a press sets the letter heads; a submenu gets its addresses when it is about to open.

#include "tray/addressmenu.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class Clipboard;
class MenuCache;
class QAction;
class QMenu;
class SettingsStore;

class AddressMenuWidget final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressMenuWidget)
public:
    // The addresses come from the program's one MenuCache, shared with the address picker.
    AddressMenuWidget(SettingsStore& settings, MenuCache& cache, Clipboard& clipboard, QObject* parent = nullptr);
    ~AddressMenuWidget() override;

    // Builds the menu of the current mode from the cached list "Local4PUM" and answers it (never null).
    QMenu* Build();
    // Builds the menu and pops it up at a point on the screen, without waiting for a choice.
    void PopUp(const QPoint& globalPos);

    // Where the mode comes from; by default the stored option "PUMMode", read at every press.
    std::function<AddressMenuMode()> modeSource;

    // The menu of a mode as last built, or null before its first build.
    QMenu* Menu(AddressMenuMode mode) const;
    // The model the menu of a mode was last built from.
    const AddressMenuModel& Model(AddressMenuMode mode) const;

signals:
    // An address was chosen; it is on the clipboard already.
    void AddressChosen(const QString& address);
    // "&Öffnen" was chosen.
    void OpenRequested();

private:
    struct Pool;
    struct ModeMenus;

    AddressMenuMode CurrentMode() const;
    ModeMenus& MenusFor(AddressMenuMode mode);
    void CreateMenus(ModeMenus& menus);
    void FillFlat(ModeMenus& menus);
    void FillCascading(ModeMenus& menus);
    void OnTriggered(ModeMenus& menus, QAction* action);

    SettingsStore& m_settings;
    MenuCache& m_cache;
    Clipboard& m_clipboard;
    std::unique_ptr<ModeMenus> m_flat;
    std::unique_ptr<ModeMenus> m_cascading;
};
