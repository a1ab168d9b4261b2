#pragma once
// The main window: banner, tab strip of ten tabs, seven page panels, status bar with four panels. The window
// keeps the frame and hands out no controls: each page holds its own, loads and stores its own settings and
// offers what the window and the controller need. Commands (the pages' buttons, tabs, closing) are signalled
// to the controller, which also decides what the window shows of the service's outcomes and builds the
// requests from what the pages hold.
// The program builds a page when it is first shown or asked for (only the start page is on the first frame).

#include <QIcon>
#include <QImage>
#include <QMap>
#include <QWidget>

#include "addresses/purposestore.h"
#include "app/appcontext.h"
#include "app/basepage.h"
#include "app/shellintegration.h"
#include "app/tabs.h"
#include "platform/desktop.h"
#include "service/serviceinputs.h"

class QFrame;
class QLabel;
class QStatusBar;
class QTabBar;
class QTimer;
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
    // Status panel 1 text without touching the status age (the timer's "Bereit").
    void SetStatusPanelText(const QString& text);
    QString StatusText() const;
    // Status panel 1 itself, for tests that measure it.
    const QLabel& StatusPanel() const { return *m_statusPanel; }
    QImage ProgressImage() const { return m_progressImage; }

    // Each page built so far shows its stored settings (a page built later loads them then); a settings file
    // that could not be used is reported once. The options page loads its settings when it is built: that
    // starts reading the passwords and brings the autostart entry up to date, which the program has built
    // right after its first frame (built with the window, it loads them here).
    void LoadSettings();
    // Where the autostart entry lives, for the options page whenever it is built (see OptionsPage).
    void SetAutostart(FileSystem& files, const AutostartPlaces& places);

    // Address controls at startup of the pages built so far: the domain list and the account page's info text.
    void InitAddressControls();
    QString SelectedDomain() const;

    // Fills the new-address page with a suggestion ("Vorschlag ändern").
    void SuggestNewAddress();
    // "Mit Verfallsdatum" is ticked but no day is chosen in its calendar.
    bool NewAddressDayMissing() const;
    // A day is chosen in the change page's calendar.
    bool ChangeDayChosen() const;
    // Prepares a page before it is shown: the new-address page's target text, an empty list.
    void PrepareNewAddressPage(const QString& mainAddress);
    void ClearAddressList(AddressListPage page);
    // The next fill of the change list selects this address (as if clicked), whatever the filter: its box
    // is emptied then. For the page opened from an expiry reminder.
    void SelectAfterChangeListFill(const QString& address);
    // The rows of a list with their purpose notes into a CSV file the user picks; the status bar tells
    // when it was written.
    void ExportAddressList(AddressListPage page, FileChooser& chooser, FileSystem& files);
    void ShowInfoText(const QString& text);
    // The purpose note of an address (or that it has none) in the status bar, as a status text.
    void ShowPurpose(const QString& address);

    // Status panel 1 text; restarts the status age.
    void SetStatusText(const QString& text);
    // Progress line in status panel 2, length in pixels; negative clears it.
    void ShowProgress(double pixels);
    // Fills a list page from a list Payload (LF-separated lines, fields separated by ";").
    void ShowAddressList(AddressListPage page, const QString& payload);
    // Takes the first ticked row of the address off the delete list (its deletion has begun).
    void RemoveTickedAddress(const QString& address);
    // The account page's report box (the text is shown as it is given).
    void SetAccountReport(const QString& text);
    void SetMainAddress(const QString& address);
    void ClearPassword();
    // The start-info notice for a new address; returns when it was closed or not shown.
    void ShowStartInfo(const QString& text);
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
    BasePage* BuiltPage(Tab tab) const { return m_pages[PanelIndex(tab)]; }

signals:
    // A page has been built (its settings loaded): its commands can be connected now.
    void PageBuilt(Tab tab);
    // Every selection of a tab, from the user or from SelectTab.
    void TabSelected(Tab tab);
    // The user chose a tab (click or keyboard); SelectTab never reports one.
    void TabClicked(Tab tab);
    // The window is asked to close. byUser: close box or system menu. Set accept to let it close.
    void CloseRequested(bool byUser, bool& accept);
    // The proxy option changed after startup: the program is to restart itself on the options page.
    void RestartRequested();
    // Something that counts seconds began: the window was shown, a status text was set (it gives way to
    // "Bereit" after five seconds) or a progress line started. The program's one-second tick, which rests
    // while the window is hidden and nothing counts, runs again.
    void SecondsCounting();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The status-bar clock runs only while the window is shown: a program hidden in the tray stays asleep.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateFrameParts();
    // Builds the tab's page: placed, hidden unless current, its startup steps and settings done when the
    // window has done its own; reports PageBuilt.
    BasePage& BuildPage(Tab tab);
    void InitPageControls(Tab tab);
    void LoadPageSettings(Tab tab);
    // For the questions of the request code: a page asked for is built, which the caller does not see.
    MainWindow& Self() const { return const_cast<MainWindow&>(*this); }
    void CreateStatusBar();
    void UpdateClock();
    void OnTabBarChanged(int index);

    AppContext& m_ctx;
    ScreenMetrics m_metrics;
    TwipsScale m_scale;
    QSize m_windowTwips;
    QImage m_progressImage;

    SvgPicture* m_banner = nullptr;
    QTabBar* m_tabStrip = nullptr;
    QStatusBar* m_statusBar = nullptr;
    BasePage* m_pages[PageCount] = {};
    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;
    QFrame* m_tabBody = nullptr;
    QFrame* m_shadow[2] = {};
    QIcon m_programIcon;
    Tab m_shownPage = Tab::Start;
    // The window's own startup steps are done: a page built from now on does them itself.
    bool m_controlsInitialised = false;
    bool m_settingsLoaded = false;
    FileSystem* m_autostartFiles = nullptr;
    AutostartPlaces m_autostartPlaces;
    QLabel* m_statusPanel = nullptr;
    QLabel* m_progressPanel = nullptr;
    QLabel* m_timePanel = nullptr;
    QLabel* m_datePanel = nullptr;
    QTimer* m_clock = nullptr;
    PurposeNotes m_purposes;
};
