#include "app/newaddresspage.h"

#include "addresses/newaddress.h"
#include "addresses/widgets/monthcalendar.h"
#include "app/appcontext.h"
#include "platform/clock.h"
#include "service/serviceconstants.h"
#include "settings/settingsstore.h"
#include "settings/textutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

NewAddressPage::NewAddressPage(AppContext& context, const TwipsScale& scale, QWidget* parent)
    : BasePage(context, scale, parent)
{
    newAddressFrame =
        AddFrame(this, QStringLiteral("Frame1"), QStringLiteral("Neue E-Mail-Adresse einrichten"), {0, 0, 9315, 4215});

    QLabel* label3 =
        AddLabel(newAddressFrame, QStringLiteral("Label3"), QStringLiteral("Lege die Adresse"), {120, 420, 1230, 195});
    localPartBox = AddTextBox(newAddressFrame, QStringLiteral("PrefixTB"), {1440, 360, 2595, 315}, label3);

    QLabel* label1 = AddLabel(newAddressFrame, QStringLiteral("Label1"), QStringLiteral("@"), {4050, 360, 225, 285});
    label1->setFont(UiFonts::serif(12, true));
    label1->setAlignment(Qt::AlignCenter);

    domainList = new QComboBox(newAddressFrame);
    domainList->setObjectName(QStringLiteral("HostList"));
    domainList->setFont(UiFonts::sans(8));
    domainList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Place(domainList, 4290, 360, 1815, 315);
    label1->setBuddy(domainList);

    connect(AddButton(newAddressFrame, 1, QStringLiteral("Vorschlag ändern"), {4290, 780, 1815, 435}),
            &QPushButton::clicked, this, &NewAddressPage::suggestionRequested);

    targetLabel =
        AddLabel(newAddressFrame, QStringLiteral("ZielNeuLabel"), QString(), {120, 810, 3945, 615}, LabelWrap::Always);

    QLabel* label4 = AddLabel(newAddressFrame, QStringLiteral("Label4"), QStringLiteral("Verwendungszweck:"),
                              {120, 1620, 1755, 195});
    purposeBox = new QPlainTextEdit(newAddressFrame);
    purposeBox->setObjectName(QStringLiteral("ZweckTB"));
    purposeBox->setFont(UiFonts::sans(8));
    purposeBox->setTabChangesFocus(true);
    Place(purposeBox, 120, 1905, 5985, 1155);
    label4->setBuddy(purposeBox);
    connect(purposeBox->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { m_lastChangeEnd = position + added; });
    connect(purposeBox, &QPlainTextEdit::textChanged, this, &NewAddressPage::LimitPurposeLength);

    connect(AddButton(newAddressFrame, 2, QStringLiteral("OK, Adresse jetzt anlegen"), {3030, 3435, 3075, 435}),
            &QPushButton::clicked, this, &NewAddressPage::createRequested);

    // The frame lies under the check box, which heads it.
    expiryFrame = AddPlainFrame(newAddressFrame, QStringLiteral("VerfallFrame"), QStringLiteral("Mit Verfallsdatum"),
                                {6780, 0, 2535, 4215});
    expiryLabel =
        AddLabel(expiryFrame, QStringLiteral("VerfallLabel"), QString(), {120, 270, 2175, 1545}, LabelWrap::Always);
    expiryCalendar = new MonthCalendar(m_ctx.clock.Today(), expiryFrame);
    expiryCalendar->setObjectName(QStringLiteral("MyCal"));
    expiryCalendar->setAccessibleName(QStringLiteral("Verfallsdatum"));
    Place(expiryCalendar, 120, 1860, 2310, 2175);
    expiryFrame->hide();
    connect(expiryCalendar, &MonthCalendar::userChanged, this, &NewAddressPage::OnCalendarChanged);

    expiryCheck = AddCheckBox(newAddressFrame, QStringLiteral("VerfallChk"), QStringLiteral("Mit Verfallsdatum"),
                              {6960, 0, 1935, 195});
    expiryCheck->setAutoFillBackground(true);
    OnExpiryCheckChanged(false);
    connect(expiryCheck, &QCheckBox::toggled, this, &NewAddressPage::OnExpiryCheckChanged);

    connect(domainList, &QComboBox::currentIndexChanged, this, &NewAddressPage::OnDomainChanged);
}

void NewAddressPage::InitControls()
{
    domainList->clear();
    for (std::string_view domain : ServiceConstants::MailDomains)
        domainList->addItem(QString::fromLatin1(domain.data(), qsizetype(domain.size())));
    domainList->setCurrentIndex(0);
    FitDomainList();
    expiryCalendar->setFontSizes(7.5, 8, 7.5);
}

void NewAddressPage::LoadSettings()
{
    const qint32 index = RoundToInt(LeadingNumber(m_ctx.settings.GetSettingValue(SettingKey::DefaultDomain)));
    domainList->setCurrentIndex(InRangeOr(index, 0, domainList->count() - 1, 0));
}

QString NewAddressPage::SelectedDomain() const
{
    return domainList->currentText();
}

NewAddressInput NewAddressPage::Input() const
{
    NewAddressInput input;
    input.localPart = localPartBox->text();
    input.domain = SelectedDomain();
    input.purpose = purposeBox->toPlainText();
    input.expiryText = expiryCheck->isChecked() ? ExpiryDateText(expiryCalendar->selectedDayDate()) : QString();
    return input;
}

void NewAddressPage::Suggest(const QString& prefix, const QString& suffix)
{
    localPartBox->setText(SuggestLocalPart(prefix, suffix, m_ctx.random));
    const int count = domainList->count();
    if (count > 0)
        domainList->setCurrentIndex((domainList->currentIndex() + 1) % count);
    purposeBox->setPlainText(SuggestedPurpose(m_ctx.clock.Today()));
}

bool NewAddressPage::DayMissing() const
{
    return expiryCheck->isChecked() && !expiryCalendar->hasSelectedDay();
}

void NewAddressPage::Prepare(const QString& mainAddress)
{
    targetLabel->setText(QStringLiteral("an und leite alle Mails zu meiner Hauptadresse ") + mainAddress);
    expiryCheck->setChecked(true);
}

void NewAddressPage::FitDomainList()
{
    // Before the page is first shown, the list is fitted together with the captions.
    if (!CaptionsFitted())
        return;
    const int room = expiryFrame->x() - domainList->x() - 4;
    domainList->resize(qMax(domainList->width(), qMin(domainList->sizeHint().width(), room)), domainList->height());
}

void NewAddressPage::OnDomainChanged(int index)
{
    if (!m_ctx.state.WindowReady || index < 0)
        return;
    m_ctx.settings.SaveSettingValue(SettingKey::DefaultDomain, qint64(index));
}

void NewAddressPage::OnExpiryCheckChanged(bool checked)
{
    // The expiry controls are shown only with the option ticked; a ticked caption is drawn in bold.
    expiryFrame->setVisible(checked);
    QFont font = expiryCheck->font();
    font.setBold(checked);
    expiryCheck->setFont(font);
    if (checked) {
        expiryCalendar->setSelectedDate(OneMonthFromToday(m_ctx.clock.Today()));
        UpdateVerfallLabel();
    }
}

void NewAddressPage::OnCalendarChanged()
{
    if (expiryCalendar->hasSelectedDay()) {
        const QDate picked = expiryCalendar->selectedDayDate();
        if (WithYearFloor(picked) != picked)
            expiryCalendar->setSelectedDate(WithYearFloor(picked));
    }
    UpdateVerfallLabel();
}

void NewAddressPage::UpdateVerfallLabel()
{
    // Without a selected day there is no date to name: the label says what is missing.
    expiryLabel->setText(expiryCalendar->hasSelectedDay()
                             ? VerfallLabelText(expiryCalendar->selectedDayDate())
                             : QStringLiteral("Bitte geben Sie im Kalender noch den gewünschten Tag an."));
}

void NewAddressPage::LimitPurposeLength()
{
    // Like a box with a maximum length: what does not fit is cut from the end of the text just inserted.
    QTextDocument* document = purposeBox->document();
    const int excess = document->characterCount() - 1 - PurposeMaxLength;
    if (excess <= 0)
        return;
    const int end = qBound(excess, m_lastChangeEnd, document->characterCount() - 1);
    QTextCursor cursor(document);
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}
