#pragma once
// The main window: banner, tab strip of ten tabs, seven page panels, status bar with four panels.
// Controls carry the names the rest of the program uses for them. The window only shows and stores;
// commands (buttons, tabs, closing) are signalled to the controller.

#include <QImage>
#include <QMap>
#include <QWidget>

#include "app/appcontext.h"
#include "app/mainview.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class MonthCalendar;
class AddressListView;

class Form1 : public QWidget, public MainView
{
    Q_OBJECT
public:
    explicit Form1(AppContext& context, QWidget* parent = nullptr);
    ~Form1() override;

    // Sizes the window around tab strip, banner and status bar; places the page panels.
    void LayoutMainWindow();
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
    void LoadSettings();
    void UpdateProxyControls();

    // Address controls at startup: the domain list and the account page's info text.
    void InitAddressControls();
    QString SelectedDomain() const;

    // Page panels and controls, named as the program refers to them.
    QTabBar* MyTabStrip = nullptr;
    QWidget* Layer[7] = {};
    QMap<int, QPushButton*> Btn;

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
    AppContext& m_ctx;
    QImage m_uniPic;
};
