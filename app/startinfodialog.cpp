#include "app/startinfodialog.h"

#include "app/appcontext.h"
#include "app/basepage.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/modalsession.h"
#include "platform/textutil.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Converts a place given in twips to pixels with the screen's factors.
class PlaceInTwips
{
public:
    explicit PlaceInTwips(const ScreenMetrics& m)
        : m_x(m.twipsPerPixelX > 0.0 ? m.twipsPerPixelX : 15.0), m_y(m.twipsPerPixelY > 0.0 ? m.twipsPerPixelY : 15.0)
    {
    }
    QRect Rect(int left, int top, int width, int height) const
    {
        return {RoundToInt(left / m_x), RoundToInt(top / m_y), RoundToInt(width / m_x), RoundToInt(height / m_y)};
    }

private:
    double m_x;
    double m_y;
};

// The program's texts separate lines by carriage returns alone; the label breaks lines at line feeds.
QString WithLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

StartInfoDialog::StartInfoDialog(AppContext& context, const QString& text, const QIcon& icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(context)
{
    const PlaceInTwips scale(m_ctx.desktop.CurrentScreenMetrics());
    setFixedSize(scale.Rect(0, 0, 5475, 2265).size());
    // The main window's 8-point font, so the texts fit the places given in twips.
    setFont(UiFonts::Sans(8));

    textLabel = new QLabel(this);
    textLabel->setObjectName(QStringLiteral("InfoLbl"));
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    textLabel->setGeometry(scale.Rect(120, 120, 5235, 975));
    textLabel->setText(WithLineFeeds(text));

    neverAgainCheck = new QCheckBox(QStringLiteral("Diesen &Hinweis in Zukunft nicht mehr anzeigen"), this);
    neverAgainCheck->setObjectName(QStringLiteral("NeverShowAgainChk"));
    neverAgainCheck->setGeometry(scale.Rect(120, 1260, 4455, 375));

    okButton = new QPushButton(QStringLiteral("&OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setGeometry(scale.Rect(1830, 1800, 1815, 375));
    okButton->setFont(UiFonts::Sans(8, true));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &StartInfoDialog::OKButtonClick);

    setWindowIcon(icon);
    setWindowTitle(QStringLiteral("Tarnpost"));
    m_ctx.dialogs.Beep();
}

void StartInfoDialog::OKButtonClick()
{
    if (neverAgainCheck->checkState() != Qt::Unchecked)
        m_ctx.settings.SaveText(SettingKey::StartInfoSeenVersion, VersionText(VersionStyle::Plain));
    accept();
}

void ShowStartInfo(AppContext& context, const QString& text, const QIcon& icon)
{
    if (context.settings.Text(SettingKey::StartInfoSeenVersion) == VersionText(VersionStyle::Plain))
        return;
    // No owner window: the notice may come while the main window is hidden in the notification area.
    StartInfoDialog dialog(context, text, icon.isNull() ? QApplication::windowIcon() : icon);
    const ModalSession open;
    dialog.exec();
}
