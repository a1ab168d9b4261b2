#pragma once
// The main window: banner, tab strip of ten tabs, seven page panels, status bar with four panels. The window
// keeps the frame and hands out no controls: each page holds its own, loads and stores its own settings and
// offers what the window and the controller need. Commands (the pages' buttons, tabs, closing) are signalled
// to the controller, which also decides what the window shows of the service's outcomes and builds the
// requests from what the pages hold.
// The program builds a page when it is first shown or asked for (only the start page is on the first frame).

#include <QIcon>
#include <QWidget>

#include <array>

#include "addresses/purposestore.h"
#include "app/appcontext.h"
#include "app/basepage.h"
#include "app/pagefactory.h"
#include "app/statusbar.h"
#include "app/tabs.h"
#include "platform/desktop.h"
#include "service/serviceinputs.h"

class QFrame;
class QTabBar;
class FileChooser;
class StartPage;
class NewAddressPage;
class ChangePage;
class DeletePage;
class AccountPage;
class OptionsPage;
class InfoPage;

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // When the pages other than the start page are built: all with the window, or each when it is first
    // shown or asked for, with its settings loaded then (the program's start).
    enum class PageBuilding
    {
        AtOnce,
        WhenNeeded,
    };
    explicit MainWindow(AppContext& context, PageBuilding building = PageBuilding::AtOnce, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Sizes the window around tab strip, banner and status bar; places the page panels.
    void LayoutMainWindow();
    // The window's outer size in twips as LayoutMainWindow computed it (frame and caption included);
    // the client area is the tab strip's width and banner, tab strip and status bar high, plus 2 pixels.
    QSize WindowSizeTwips() const { return m_windowTwips; }
    const TwipsScale& Scale() const { return m_scale; }
    // Makes the tab's page panel the only visible one.
    void ShowPagePanel(Tab tab);
    // Selects a tab from the program: produces exactly one tabSelected and never a tabClicked.
    void SelectTab(Tab tab);
    Tab SelectedTab() const;
    // Status text, progress line, clock and date.
    StatusBar& Status() { return *m_statusBar; }
    const StatusBar& Status() const { return *m_statusBar; }

    // Each page built so far shows its stored settings (a page built later loads them then); a settings file
    // that could not be used is reported once. The options page loads its settings when it is built: that
    // starts reading the passwords and brings the autostart entry up to date, which the program has built
    // right after its first frame (built with the window, it loads them here).
    void LoadSettings();
    // Where the autostart entry lives, for the options page whenever it is built (see OptionsPage).
    void SetAutostart(FileSystem& files, const AutostartPlaces& places);
    // The startup steps of the pages' controls built so far: the domain list, the calendars' fonts and the
    // account page's info text.
    void InitAddressControls();

    // The rows of a list with their purpose notes into a CSV file the user picks; the status bar tells
    // when it was written.
    void ExportAddressList(AddressListPage page, FileChooser& chooser, FileSystem& files);
    // The purpose note of an address (or that it has none) in the status bar, as a status text.
    void ShowPurpose(const QString& address);

    // The program's icon, for the window, the tray and the notices.
    QIcon ProgramIcon() const { return m_programIcon; }
    // Gives the window its icon, where the window built for the program's start waits until its first frame
    // is on the screen: the window system is handed the icon in six sizes, each drawn from the SVG then.
    void ShowProgramIcon();

    // The pages, each built at its first use.
    StartPage& Start();
    NewAddressPage& NewAddress();
    ChangePage& Change();
    DeletePage& Delete();
    AccountPage& Account();
    OptionsPage& Options();
    InfoPage& Info();
    // The page of a tab with a page.
    BasePage& Page(Tab tab);
    // The page when it has been built, else null.
    BasePage* BuiltPage(Tab tab) const { return m_pages[StripIndex(tab)]; }

signals:
    // A page has been built (its settings loaded): its commands can be connected now.
    void PageBuilt(Tab tab);
    // Every selection of a tab, from the user or from SelectTab.
    void TabSelected(Tab tab);
    // The user chose a tab (click or keyboard); SelectTab never reports one.
    void TabClicked(Tab tab);
    // The window is asked to close. byUser: close box or system menu. Set accept to let it close.
    void CloseRequested(bool byUser, bool& accept);
    // Something that counts seconds began: the window was shown, a status text was set (it gives way to
    // "Bereit" after StatusTextTicks seconds) or a progress line started. The program's one-second tick,
    // which rests while the window is hidden and nothing counts, runs again.
    void SecondsCounting();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateFrameParts();
    // Builds the tab's page: placed, hidden unless current, its startup steps and settings done when the
    // window has done its own; reports PageBuilt.
    BasePage& BuildPage(Tab tab);
    void PlacePage(BasePage& page) const;
    void OnTabBarChanged(int index);

    AppContext& m_ctx;
    ScreenMetrics m_metrics;
    TwipsScale m_scale;
    QSize m_windowTwips;

    SvgPicture* m_banner = nullptr;
    QTabBar* m_tabStrip = nullptr;
    StatusBar* m_statusBar = nullptr;
    std::array<BasePage*, PageCount> m_pages = {};
    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;
    QFrame* m_tabBody = nullptr;
    QFrame* m_shadow[2] = {};
    QIcon m_programIcon;
    Tab m_shownPage = Tab::Start;
    // The window's own startup steps are done: a page built from now on does them itself.
    bool m_controlsInitialised = false;
    bool m_settingsLoaded = false;
    AutostartEntry m_autostart;
    PurposeNotes m_purposes;
};
