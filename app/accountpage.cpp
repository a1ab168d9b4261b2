#include "app/accountpage.h"

#include "app/appcontext.h"
#include "settings/settingsstore.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

AccountPage::AccountPage(AppContext& context, const TwipsScale& scale, QMap<int, QPushButton*>& buttons,
                         QWidget* parent)
    : BasePage(context, scale, buttons, parent)
{
    Frame6 = addFrame(this, QStringLiteral("Frame6"), QStringLiteral("Einstellungen"), {0, 0, 9315, 2355});
    QLabel* label9 =
        addLabel(Frame6, QStringLiteral("Label9"), QStringLiteral("Haupt-Email-Adresse"), {240, 420, 1470, 195});
    CMUserTB = addTextBox(Frame6, QStringLiteral("CMUserTB"), {1860, 360, 2595, 315}, label9);
    QLabel* label10 = addLabel(Frame6, QStringLiteral("Label10"), QStringLiteral("Passwort"), {1080, 900, 645, 195});
    CMPassTB = addTextBox(Frame6, QStringLiteral("CMPassTB"), {1860, 840, 2595, 315}, label10);
    CMPassTB->setEchoMode(QLineEdit::Password);
    CMPassTB->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Written at startup; the label reaches down into the free part of the frame when its text needs it.
    HeaInfoLable = addLabel(Frame6, QStringLiteral("HeaInfoLable"), QString(), {4560, 360, 4575, 1875},
                            LabelWrap::Always);
    addButton(Frame6, 4, QStringLiteral("Neues Passwort anfordern"), {180, 1260, 4275, 435});
    addButton(Frame6, 10, QStringLiteral("Meine Haupt-Email-Adresse hat sich geändert"), {180, 1800, 4275, 435});

    Frame7 =
        addFrame(this, QStringLiteral("Frame7"), QStringLiteral("Status und Tarnpost-News"), {0, 2520, 9315, 1695});
    AccountReport = new QPlainTextEdit(QStringLiteral("..."), Frame7);
    AccountReport->setObjectName(QStringLiteral("AccountReport"));
    AccountReport->setFont(UiFonts::sans(8));
    AccountReport->setReadOnly(true);
    AccountReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AccountReport->setAccessibleName(Frame7->title());
    place(AccountReport, 180, 300, 5835, 1215);
    addButton(Frame7, 6, QStringLiteral("Status und News abfragen"), {6180, 300, 2955, 435});
    addButton(Frame7, 7, QStringLiteral("Konto aufladen"), {6180, 1080, 2955, 435});

    connect(CMUserTB, &QLineEdit::textChanged, this, &AccountPage::onUserChanged);
    connect(CMPassTB, &QLineEdit::textChanged, this, &AccountPage::onPasswordChanged);
}

void AccountPage::onUserChanged(const QString& text)
{
    if (m_ctx.state.FormReady)
        m_ctx.settings.SaveSettingValue(SettingKey::User, TrimBlanks(text));
}

void AccountPage::onPasswordChanged(const QString& text)
{
    // Scrambled anew, with a fresh seed, on every keystroke.
    if (m_ctx.state.FormReady)
        m_ctx.settings.SavePlainSetting(SettingKey::Password, TrimBlanks(text));
}
