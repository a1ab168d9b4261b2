#pragma once
// Page panel 5: proxy, start and new-address options. Every edit is stored at once once the window is
// ready: check boxes on click, the user's texts when their box loses the focus. The port box takes digits
// only and is normalised when it loses the focus.

#include "app/basepage.h"

class QCheckBox;

class OptionsPage : public BasePage
{
    Q_OBJECT
public:
    OptionsPage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons, QWidget* parent);

    // Proxy name and port only with the proxy option on, login fields only with the login option on;
    // without the proxy option the login option is switched off.
    void UpdateProxyControls();
    // The port as it is stored: the leading number of the text, rounded, 8080 outside 1..32767.
    static QString NormalizedPort(const QString& text);

    QFrame* ProxyFrame = nullptr;
    QCheckBox* ProxyChk = nullptr;
    QLabel* Text2 = nullptr;
    QLineEdit* ProxyNameTB = nullptr;
    QLabel* Text4 = nullptr;
    QLineEdit* ProxyPortTB = nullptr;
    QFrame* LoginFrame = nullptr;
    QCheckBox* LoginChk = nullptr;
    QLabel* Text7 = nullptr;
    QLineEdit* LoginNameTB = nullptr;
    QLabel* Text5 = nullptr;
    QLineEdit* LoginPasswortTB = nullptr;
    QGroupBox* Frame4 = nullptr;
    QCheckBox* AutoStartChk = nullptr;
    QCheckBox* PUMModeChk = nullptr;
    QGroupBox* Frame5 = nullptr;
    QLineEdit* NeuAdrPrefixTB = nullptr;
    QLineEdit* NeuAdrSuffixTB = nullptr;
    QLineEdit* NeuAdrSampleTB = nullptr;

signals:
    // The proxy option was changed by the user after startup and has been stored.
    void proxyOptionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onProxyChkChanged();
    void onLoginChkChanged();
    void onPUMModeChkChanged();
    // A text box was left.
    void onBoxLeft(QLineEdit* box);
    // Port box key filter: true when the key is refused.
    bool refusePortKey(const QKeyEvent& key);
};
