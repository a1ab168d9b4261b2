#include "app/newaddresspage.h"

#include "addresses/monthcalendar.h"
#include "app/appcontext.h"
#include "settings/settingsstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

NewAddressPage::NewAddressPage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons,
                               QWidget* parent)
    : BasePage(context, scale, buttons, parent)
{
    Frame1 =
        addFrame(this, QStringLiteral("Frame1"), QStringLiteral("Neue E-Mail-Adresse einrichten"), {0, 0, 9315, 4215});

    QLabel* label3 =
        addLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("Lege die Adresse"), {120, 420, 1230, 195});
    PrefixTB = addTextBox(Frame1, QStringLiteral("PrefixTB"), {1440, 360, 2595, 315}, label3);

    QLabel* label1 = addLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("@"), {4050, 360, 225, 285});
    label1->setFont(UiFonts::serif(12, true));
    label1->setAlignment(Qt::AlignCenter);

    HostList = new QComboBox(Frame1);
    HostList->setObjectName(QStringLiteral("HostList"));
    HostList->setFont(UiFonts::sans(8));
    HostList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    place(HostList, 4290, 360, 1815, 315);
    label1->setBuddy(HostList);

    addButton(Frame1, 1, QStringLiteral("Vorschlag ändern"), {4290, 780, 1815, 435});

    ZielNeuLabel = addLabel(Frame1, QStringLiteral("ZielNeuLabel"), QString(), {120, 810, 3945, 615},
                            LabelWrap::Always);

    QLabel* label4 =
        addLabel(Frame1, QStringLiteral("Label4"), QStringLiteral("Verwendungszweck:"), {120, 1620, 1755, 195});
    ZweckTB = new QPlainTextEdit(Frame1);
    ZweckTB->setObjectName(QStringLiteral("ZweckTB"));
    ZweckTB->setFont(UiFonts::sans(8));
    ZweckTB->setTabChangesFocus(true);
    place(ZweckTB, 120, 1905, 5985, 1155);
    label4->setBuddy(ZweckTB);
    connect(ZweckTB->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { m_lastChangeEnd = position + added; });
    connect(ZweckTB, &QPlainTextEdit::textChanged, this, &NewAddressPage::limitPurposeLength);

    addButton(Frame1, 2, QStringLiteral("OK, Adresse jetzt anlegen"), {3030, 3435, 3075, 435});

    // The frame lies under the check box, which heads it.
    VerfallFrame = addPlainFrame(Frame1, QStringLiteral("VerfallFrame"), QStringLiteral("Mit Verfallsdatum"),
                                 {6780, 0, 2535, 4215});
    VerfallLabel = addLabel(VerfallFrame, QStringLiteral("VerfallLabel"), QString(), {120, 270, 2175, 1545},
                            LabelWrap::Always);
    MyCal = new MonthCalendar(VerfallFrame);
    MyCal->setObjectName(QStringLiteral("MyCal"));
    MyCal->setAccessibleName(QStringLiteral("Verfallsdatum"));
    place(MyCal, 120, 1860, 2310, 2175);
    VerfallFrame->hide();

    VerfallChk =
        addCheckBox(Frame1, QStringLiteral("VerfallChk"), QStringLiteral("Mit Verfallsdatum"), {6960, 0, 1935, 195});
    VerfallChk->setAutoFillBackground(true);
    onVerfallChkChanged(false);
    connect(VerfallChk, &QCheckBox::toggled, this, &NewAddressPage::onVerfallChkChanged);

    connect(HostList, &QComboBox::currentIndexChanged, this, &NewAddressPage::onHostListChanged);
}

void NewAddressPage::fitDomainList()
{
    // Before the page is first shown, the list is fitted together with the captions.
    if (!captionsFitted())
        return;
    const int room = VerfallFrame->x() - HostList->x() - 4;
    HostList->resize(qMax(HostList->width(), qMin(HostList->sizeHint().width(), room)), HostList->height());
}

void NewAddressPage::onHostListChanged(int index)
{
    if (!m_ctx.state.FormReady || index < 0)
        return;
    m_ctx.settings.SaveSettingValue(SettingKey::HostList, qint64(index));
}

void NewAddressPage::onVerfallChkChanged(bool checked)
{
    // The expiry controls are shown only with the option ticked; a ticked caption is drawn in bold.
    VerfallFrame->setVisible(checked);
    QFont font = VerfallChk->font();
    font.setBold(checked);
    VerfallChk->setFont(font);
}

void NewAddressPage::limitPurposeLength()
{
    // Like a box with a maximum length: what does not fit is cut from the end of the text just inserted.
    QTextDocument* document = ZweckTB->document();
    const int excess = document->characterCount() - 1 - PurposeMaxLength;
    if (excess <= 0)
        return;
    const int end = qBound(excess, m_lastChangeEnd, document->characterCount() - 1);
    QTextCursor cursor(document);
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}
