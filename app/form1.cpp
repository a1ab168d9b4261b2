// Placeholder: the full window is being built.
#include "app/form1.h"

#include "settings/textutil.h"

#include <QCloseEvent>

Form1::Form1(AppContext& context, QWidget* parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tarnpost ") + VersionText(257));
    resize(630, 420);
}
Form1::~Form1() = default;
void Form1::LayoutMainWindow() {}
void Form1::ShowPagePanel(int) {}
void Form1::SelectTab(int n) { emit tabSelected(n); }
int Form1::selectedTab() const { return 1; }
void Form1::SetStatusText(const QString&) { m_ctx.state.StatusTextAge = 0; }
void Form1::setStatusPanelText(const QString&) {}
QString Form1::statusText() const { return {}; }
void Form1::ShowProgress(double) {}
ConnectionOptions Form1::connectionOptions() const { return {}; }
void Form1::LoadSettings() {}
void Form1::UpdateProxyControls() {}
void Form1::InitAddressControls() {}
QString Form1::SelectedDomain() const { return {}; }
void Form1::closeEvent(QCloseEvent* event)
{
    bool accept = false;
    emit closeRequested(event->spontaneous(), accept);
    accept ? event->accept() : event->ignore();
}
