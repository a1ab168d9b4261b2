/*
 * Builds the page panel where a new address is composed: a local-part box, a domain list, a
 * purpose note and an optional expiry day in a month calendar. The constructor lays out and wires
 * the controls. InitControls fills the domain list, and LoadSettings then picks the stored default
 * domain from it, so the list must be filled first for that index to land. Changing the domain
 * writes a setting only while the shared WindowReady flag is set, so loading and startup store
 * nothing. The controller reads the page through Input and the getters and fills it through
 * Suggest, Prepare and the setters.
 */
#include "app/newaddresspage.h"

#include "addresses/newaddress.h"
#include "addresses/widgets/monthcalendar.h"
#include "app/appcontext.h"
#include "platform/clock.h"
#include "platform/textutil.h"
#include "service/serviceconstants.h"
#include "settings/settingsstore.h"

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
    m_frame =
        AddFrame(this, QStringLiteral("Frame1"), QStringLiteral("Neue E-Mail-Adresse einrichten"), {0, 0, 9315, 4215});

    QLabel* label3 =
        AddLabel(m_frame, QStringLiteral("Label3"), QStringLiteral("Lege die Adresse"), {120, 420, 1230, 195});
    m_localPartBox = AddTextBox(m_frame, QStringLiteral("PrefixTB"), {1440, 360, 2595, 315}, label3);

    QLabel* label1 = AddLabel(m_frame, QStringLiteral("Label1"), QStringLiteral("@"), {4050, 360, 225, 285});
    label1->setFont(UiFonts::Serif(12, true));
    label1->setAlignment(Qt::AlignCenter);

    m_domainList = new QComboBox(m_frame);
    m_domainList->setObjectName(QStringLiteral("HostList"));
    m_domainList->setFont(UiFonts::Sans(8));
    m_domainList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Place(m_domainList, 4290, 360, 1815, 315);
    label1->setBuddy(m_domainList);

    connect(AddButton(m_frame, PageCommand::Suggest, QStringLiteral("Vorschlag ändern"), {4290, 780, 1815, 435}),
            &QPushButton::clicked, this, &NewAddressPage::SuggestionRequested);

    m_targetLabel =
        AddLabel(m_frame, QStringLiteral("ZielNeuLabel"), QString(), {120, 810, 3945, 615}, LabelWrap::Always);

    QLabel* label4 =
        AddLabel(m_frame, QStringLiteral("Label4"), QStringLiteral("Verwendungszweck:"), {120, 1620, 1755, 195});
    m_purposeBox = new QPlainTextEdit(m_frame);
    m_purposeBox->setObjectName(QStringLiteral("ZweckTB"));
    m_purposeBox->setFont(UiFonts::Sans(8));
    m_purposeBox->setTabChangesFocus(true);
    Place(m_purposeBox, 120, 1905, 5985, 1155);
    label4->setBuddy(m_purposeBox);
    // Records where the last edit ended (its position plus the characters added), which
    // LimitPurposeLength then uses to cut an overlong insertion from its own end rather than from
    // the end of the document.
    connect(m_purposeBox->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { m_lastChangeEnd = position + added; });
    connect(m_purposeBox, &QPlainTextEdit::textChanged, this, &NewAddressPage::LimitPurposeLength);

    connect(
        AddButton(m_frame, PageCommand::Create, QStringLiteral("OK, Adresse jetzt anlegen"), {3030, 3435, 3075, 435}),
        &QPushButton::clicked, this, &NewAddressPage::CreateRequested);

    // The frame lies under the check box, which heads it.
    m_expiryFrame = AddPlainFrame(m_frame, QStringLiteral("VerfallFrame"), QStringLiteral("Mit Verfallsdatum"),
                                  {6780, 0, 2535, 4215});
    m_expiryLabel =
        AddLabel(m_expiryFrame, QStringLiteral("VerfallLabel"), QString(), {120, 270, 2175, 1545}, LabelWrap::Always);
    m_expiryCalendar = new MonthCalendar(m_ctx.clock.Today(), m_expiryFrame);
    m_expiryCalendar->setObjectName(QStringLiteral("MyCal"));
    m_expiryCalendar->setAccessibleName(QStringLiteral("Verfallsdatum"));
    Place(m_expiryCalendar, 120, 1860, 2310, 2175);
    m_expiryFrame->hide();
    connect(m_expiryCalendar, &MonthCalendar::UserChanged, this, &NewAddressPage::OnCalendarChanged);

    m_expiryCheck =
        AddCheckBox(m_frame, QStringLiteral("VerfallChk"), QStringLiteral("Mit Verfallsdatum"), {6960, 0, 1935, 195});
    m_expiryCheck->setAutoFillBackground(true);
    // Run once by hand because toggled fires only on a change: the box starts unticked, so this
    // sets the matching unbolded caption and hidden frame.
    OnExpiryCheckChanged(false);
    connect(m_expiryCheck, &QCheckBox::toggled, this, &NewAddressPage::OnExpiryCheckChanged);

    // Connected last, yet the index changes made by InitControls and LoadSettings still arrive
    // here; OnDomainChanged stores nothing unless WindowReady is set.
    connect(m_domainList, &QComboBox::currentIndexChanged, this, &NewAddressPage::OnDomainChanged);
}

void NewAddressPage::InitControls()
{
    // Cleared first, so a second startup pass does not list each domain twice.
    m_domainList->clear();
    for (std::string_view domain : ServiceConstants::MailDomains)
        m_domainList->addItem(QString::fromLatin1(domain.data(), qsizetype(domain.size())));
    m_domainList->setCurrentIndex(0);
    FitDomainList();
    m_expiryCalendar->SetFontSizes(7.5, 8, 7.5);
}

void NewAddressPage::LoadSettings()
{
    // The count goes along so that a stored index outside the list falls back to the first domain:
    // with five domains, a stored 7 selects index 0.
    m_domainList->setCurrentIndex(DefaultDomainIndex(m_ctx.settings, m_domainList->count()));
}

QString NewAddressPage::SelectedDomain() const
{
    return m_domainList->currentText();
}

NewAddressInput NewAddressPage::Input() const
{
    NewAddressInput input;
    input.localPart = m_localPartBox->text();
    input.domain = SelectedDomain();
    input.purpose = m_purposeBox->toPlainText();
    // An unticked box sends an empty expiry text, whatever day the calendar shows.
    input.expiryText = m_expiryCheck->isChecked() ? ExpiryDateText(m_expiryCalendar->SelectedDayDate()) : QString();
    return input;
}

void NewAddressPage::Suggest(const QString& prefix, const QString& suffix)
{
    m_localPartBox->setText(SuggestLocalPart(prefix, suffix, m_ctx.random));
    const int count = m_domainList->count();
    // Wraps to the start: with three domains and index 2 selected, (2 + 1) % 3 gives 0. The count
    // check keeps the modulo away from zero on an empty list, and an index of -1 becomes 0.
    if (count > 0)
        m_domainList->setCurrentIndex((m_domainList->currentIndex() + 1) % count);
    m_purposeBox->setPlainText(SuggestedPurpose(m_ctx.clock.Today()));
}

bool NewAddressPage::DayMissing() const
{
    return m_expiryCheck->isChecked() && !m_expiryCalendar->HasSelectedDay();
}

void NewAddressPage::Prepare(const QString& mainAddress)
{
    m_targetLabel->setText(QStringLiteral("an und leite alle Mails zu meiner Hauptadresse ") + mainAddress);
    // When the box was already ticked, no toggled signal fires, so the calendar keeps its day
    // instead of being reset to a month from today.
    m_expiryCheck->setChecked(true);
}

void NewAddressPage::SetLocalPart(const QString& text)
{
    m_localPartBox->setText(text);
}

int NewAddressPage::DomainIndex() const
{
    return m_domainList->currentIndex();
}

void NewAddressPage::SetDomainIndex(int index)
{
    m_domainList->setCurrentIndex(index);
}

QStringList NewAddressPage::Domains() const
{
    QStringList domains;
    for (int i = 0; i < m_domainList->count(); ++i)
        domains.append(m_domainList->itemText(i));
    return domains;
}

QString NewAddressPage::TargetText() const
{
    return m_targetLabel->text();
}

QString NewAddressPage::Purpose() const
{
    return m_purposeBox->toPlainText();
}

void NewAddressPage::SetPurpose(const QString& text)
{
    m_purposeBox->setPlainText(text);
}

bool NewAddressPage::ExpiryWanted() const
{
    return m_expiryCheck->isChecked();
}

void NewAddressPage::SetExpiryWanted(bool wanted)
{
    m_expiryCheck->setChecked(wanted);
}

QString NewAddressPage::ExpiryHint() const
{
    return m_expiryLabel->text();
}

void NewAddressPage::FitDomainList()
{
    // Before the page is first shown, the list is fitted together with the captions.
    if (!CaptionsFitted())
        return;
    // The gap from the list's left edge to the expiry frame, less 4 pixels. The list never
    // shrinks: at width 120 with a size hint of 150 and a room of 140, it becomes 140.
    const int room = m_expiryFrame->x() - m_domainList->x() - 4;
    m_domainList->resize(qMax(m_domainList->width(), qMin(m_domainList->sizeHint().width(), room)),
                         m_domainList->height());
}

void NewAddressPage::OnDomainChanged(int index)
{
    // Clearing the list reports index -1, which is not a domain and is never stored.
    if (!m_ctx.state.WindowReady || index < 0)
        return;
    m_ctx.settings.SaveNumber(SettingKey::DefaultDomain, index);
}

void NewAddressPage::OnExpiryCheckChanged(bool checked)
{
    // The expiry controls are shown only with the option ticked; a ticked caption is drawn in bold.
    m_expiryFrame->setVisible(checked);
    QFont font = m_expiryCheck->font();
    font.setBold(checked);
    m_expiryCheck->setFont(font);
    if (checked) {
        // Each tick resets the calendar to one month from today and rewrites the hint.
        m_expiryCalendar->SetSelectedDate(OneMonthFromToday(m_ctx.clock.Today()));
        UpdateVerfallLabel();
    }
}

void NewAddressPage::OnCalendarChanged()
{
    if (m_expiryCalendar->HasSelectedDay()) {
        const QDate picked = m_expiryCalendar->SelectedDayDate();
        // When WithYearFloor returns a different date for the picked day, the calendar is moved to
        // that date before the hint is written.
        if (WithYearFloor(picked) != picked)
            m_expiryCalendar->SetSelectedDate(WithYearFloor(picked));
    }
    UpdateVerfallLabel();
}

void NewAddressPage::UpdateVerfallLabel()
{
    // Without a selected day there is no date to name: the label says what is missing.
    m_expiryLabel->setText(m_expiryCalendar->HasSelectedDay()
                               ? VerfallLabelText(m_expiryCalendar->SelectedDayDate())
                               : QStringLiteral("Bitte geben Sie im Kalender noch den gewünschten Tag an."));
}

void NewAddressPage::LimitPurposeLength()
{
    // Like a box with a maximum length: what does not fit is cut from the end of the text just inserted.
    QTextDocument* document = m_purposeBox->document();
    // characterCount includes the document's closing paragraph separator, hence the -1. A paste
    // that brings the text to 310 characters gives an excess of 10.
    const int excess = document->characterCount() - 1 - PurposeMaxLength;
    if (excess <= 0)
        return;
    // The clamp keeps the cut inside the text: end - excess never drops below 0, and end never
    // passes the last character. If a 20-character paste ends at position 150 in 310 characters,
    // positions 140 to 150 go, which are the paste's last 10.
    const int end = qBound(excess, m_lastChangeEnd, document->characterCount() - 1);
    QTextCursor cursor(document);
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // The removal emits textChanged again; that second call finds no excess and returns.
    cursor.removeSelectedText();
}
