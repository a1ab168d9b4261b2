#pragma once
// Page panel 1: composing a new address ("Lege die Adresse ... @ ... an"), its purpose note and expiry.

#include "app/basepage.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class MonthCalendar;

class NewAddressPage : public BasePage
{
    Q_OBJECT
public:
    static constexpr int PurposeMaxLength = 300;

    NewAddressPage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons, QWidget* parent);

    // Widens the domain list to its longest entry, as far as the expiry frame leaves room.
    void fitDomainList();

    QGroupBox* Frame1 = nullptr;
    QLineEdit* PrefixTB = nullptr;
    QComboBox* HostList = nullptr;
    QLabel* ZielNeuLabel = nullptr;
    QPlainTextEdit* ZweckTB = nullptr;
    QCheckBox* VerfallChk = nullptr;
    QFrame* VerfallFrame = nullptr;
    QLabel* VerfallLabel = nullptr;
    MonthCalendar* MyCal = nullptr;

protected:
    void captionsMeasured() override { fitDomainList(); }

private:
    void onHostListChanged(int index);
    void onVerfallChkChanged(bool checked);
    void limitPurposeLength();

    int m_lastChangeEnd = 0;
};
