#pragma once
// The main window: banner, tab strip of ten tabs, seven page panels, status bar with four panels.
// Controls carry the names the rest of the program uses for them. The window only shows and stores;
// commands (buttons, tabs, closing) are signalled to the controller.

#include <QImage>
#include <QMap>
#include <QWidget>

#include "app/appcontext.h"
#include "app/basepage.h"
#include "app/mainview.h"
#include "settings/shellintegration.h"
#include "platform/desktop.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTimer;
class MonthCalendar;
class AddressListView;
class StartPage;
class NewAddressPage;
class ChangePage;
class DeletePage;
class AccountPage;
class OptionsPage;
class InfoPage;

class Form1 : public QWidget, public MainView
{
    Q_OBJECT
public:
    explicit Form1(AppContext& context, QWidget* parent = nullptr);
    ~Form1() override;

    // Sizes the window around tab strip, banner and status bar; places the page panels.
    void LayoutMainWindow();
    // The window's outer size in twips as LayoutMainWindow computed it (frame and caption included);
    // the client area is the tab strip's width and banner, tab strip and status bar high, plus 2 pixels.
    QSize windowSizeTwips() const { return m_windowTwips; }
    const TwipsScale& twipsScale() const { return m_scale; }
    // Makes panel i (0..6) the only visible one.
    void ShowPagePanel(int i);
    // Selects tab n (1..10) from the program: always produces exactly one tabSelected(n).
    void SelectTab(int n);
    int selectedTab() const;
    // Status panel 1 text; restarts the status age.
    void SetStatusText(const QString& text) override;
    // Status panel 1 text without touching the status age (the timer's "Bereit").
    void setStatusPanelText(const QString& text);
    QString statusText() const;
    // Progress line in status panel 2, length in pixels; negative clears it.
    void ShowProgress(double pixels) override;
    ConnectionOptions connectionOptions() const override;
    QImage progressImage() const { return m_uniPic; }

    // Settings: fills the option controls at startup; keeps the proxy fields in line with their boxes.
    // Where the autostart entry lives; without this call the autostart box stays clear and does nothing.
    void setAutostart(FileSystem& files, const AutostartPlaces& places);
    void LoadSettings();
    void UpdateProxyControls();

    // Address controls at startup: the domain list and the account page's info text.
    void InitAddressControls();
    QString SelectedDomain() const;

    // Page panels and controls, named as the program refers to them.
    SvgPicture* TopImage = nullptr;
    QTabBar* MyTabStrip = nullptr;
    QStatusBar* Sbar = nullptr;
    QWidget* Layer[7] = {};
    QMap<int, QPushButton*> Btn;

    // Panel 0: welcome
    SvgPicture* WelcomeImg = nullptr;

    // Panel 1: new address
    QLineEdit* PrefixTB = nullptr;
    QComboBox* HostList = nullptr;
    QLabel* ZielNeuLabel = nullptr;
    QPlainTextEdit* ZweckTB = nullptr;
    QCheckBox* VerfallChk = nullptr;
    QFrame* VerfallFrame = nullptr;
    QLabel* VerfallLabel = nullptr;
    MonthCalendar* MyCal = nullptr;

    // Panel 2: change expiry
    AddressListView* ChgList = nullptr;
    MonthCalendar* MyChgCal = nullptr;

    // Panel 3: delete
    AddressListView* DelList = nullptr;

    // Panel 4: account
    QLineEdit* CMUserTB = nullptr;
    QLineEdit* CMPassTB = nullptr;
    QLabel* HeaInfoLable = nullptr;
    QPlainTextEdit* AccountReport = nullptr;

    // Panel 5: options
    QCheckBox* ProxyChk = nullptr;
    QLineEdit* ProxyNameTB = nullptr;
    QLineEdit* ProxyPortTB = nullptr;
    QFrame* LoginFrame = nullptr;
    QCheckBox* LoginChk = nullptr;
    QLineEdit* LoginNameTB = nullptr;
    QLineEdit* LoginPasswortTB = nullptr;
    QCheckBox* AutoStartChk = nullptr;
    QCheckBox* PUMModeChk = nullptr;
    QLineEdit* NeuAdrPrefixTB = nullptr;
    QLineEdit* NeuAdrSuffixTB = nullptr;
    QLineEdit* NeuAdrSampleTB = nullptr;

    // Panel 6: info
    QLabel* InfoLabel = nullptr;

signals:
    void buttonClicked(int index);
    // Every selection event of the tab strip, from the user or from SelectTab.
    void tabSelected(int tab);
    // The window is asked to close. byUser: close box or system menu. Set accept to let it close.
    void closeRequested(bool byUser, bool& accept);
    // The proxy option changed after startup: the program is to restart itself on the options page.
    void restartRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createFrameParts();
    void createStatusBar();
    void updateClock();
    void onTabBarChanged(int index);
    // Startup steps: the autostart box from the desktop's autostart state (when the program supplied
    // the places), and the purpose notes of the addresses (kept by their own store).
    void InitAutostartOption();
    void LoadPurposeNotes();

    AppContext& m_ctx;
    FileSystem* m_autostartFiles = nullptr;
    AutostartPlaces m_autostartPlaces;
    ScreenMetrics m_metrics;
    TwipsScale m_scale;
    QSize m_windowTwips;
    QImage m_uniPic;
    bool m_programSelectsTab = false;

    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;
    QFrame* m_tabBody = nullptr;
    QFrame* m_shadow[2] = {};
    StartPage* m_startPage = nullptr;
    NewAddressPage* m_newPage = nullptr;
    ChangePage* m_changePage = nullptr;
    DeletePage* m_deletePage = nullptr;
    AccountPage* m_accountPage = nullptr;
    OptionsPage* m_optionsPage = nullptr;
    InfoPage* m_infoPage = nullptr;
    QLabel* m_statusPanel = nullptr;
    QLabel* m_progressPanel = nullptr;
    QLabel* m_timePanel = nullptr;
    QLabel* m_datePanel = nullptr;
    QTimer* m_clock = nullptr;
};
