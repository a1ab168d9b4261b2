#pragma once
// Page panel 1: composing a new address ("Lege die Adresse ... @ ... an"), its purpose note and expiry.

#include "app/basepage.h"
#include "service/serviceinputs.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class MonthCalendar;

class NewAddressPage : public BasePage
{
    Q_OBJECT
public:
    static constexpr int PurposeMaxLength = 300;

    NewAddressPage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    // Startup: the service's domains in the list, the first one selected; the calendar's fonts.
    void InitControls() override;
    // The stored default domain (its index; the first one when the number is not in the list).
    void LoadSettings() override;
    QString SelectedDomain() const;
    // What "OK, Adresse jetzt anlegen" sends; the expiry text is empty without "Mit Verfallsdatum".
    NewAddressInput Input() const;
    // "Vorschlag ändern": a local part from the defaults, the next domain, a purpose note with today's date.
    void Suggest(const QString& prefix, const QString& suffix);
    // "Mit Verfallsdatum" is ticked but no day is chosen in its calendar.
    bool DayMissing() const;
    // Before the page is shown: where the mails go, and the expiry option ticked.
    void Prepare(const QString& mainAddress);

    // What the page holds; the setters act as the user's edits do.
    void SetLocalPart(const QString& text);
    int DomainIndex() const;
    void SetDomainIndex(int index);
    QStringList Domains() const;
    // "an und leite alle Mails zu meiner Hauptadresse ..."
    QString TargetText() const;
    QString Purpose() const;
    void SetPurpose(const QString& text);
    bool ExpiryWanted() const;
    void SetExpiryWanted(bool wanted);
    // The hint beside the calendar.
    QString ExpiryHint() const;
    // Controls a test works as the user does (typing at the cursor, picking a day) or measures.
    QPlainTextEdit& PurposeBox() { return *m_purposeBox; }
    MonthCalendar& ExpiryCalendar() { return *m_expiryCalendar; }
    const QCheckBox& ExpiryCheck() const { return *m_expiryCheck; }
    const QFrame& ExpiryFrame() const { return *m_expiryFrame; }
    const QComboBox& DomainList() const { return *m_domainList; }
    QComboBox& DomainList() { return *m_domainList; }
    const QLabel& TargetLabel() const { return *m_targetLabel; }

signals:
    // "Vorschlag ändern" and "OK, Adresse jetzt anlegen".
    void SuggestionRequested();
    void CreateRequested();

protected:
    void CaptionsMeasured() override { FitDomainList(); }

private:
    // Widens the domain list to its longest entry, as far as the expiry frame leaves room.
    void FitDomainList();
    // The hint beside the calendar: the date the new address will be deleted, or that a day is missing.
    void UpdateVerfallLabel();
    void OnDomainChanged(int index);
    // The user picked a day in the calendar or turned to another month.
    void OnCalendarChanged();
    void OnExpiryCheckChanged(bool checked);
    void LimitPurposeLength();

    QGroupBox* m_frame = nullptr;
    QLineEdit* m_localPartBox = nullptr;
    QComboBox* m_domainList = nullptr;
    QLabel* m_targetLabel = nullptr;
    QPlainTextEdit* m_purposeBox = nullptr;
    QCheckBox* m_expiryCheck = nullptr;
    QFrame* m_expiryFrame = nullptr;
    QLabel* m_expiryLabel = nullptr;
    MonthCalendar* m_expiryCalendar = nullptr;
    int m_lastChangeEnd = 0;
};
