#pragma once
// Page panel 6: about the program, with the support mail and update check commands.

#include "app/basepage.h"

class InfoPage : public BasePage
{
    Q_OBJECT
public:
    InfoPage(AppContext& context, const TwipsScale& scale, QWidget* parent);

    void ShowText(const QString& text);
    QString Text() const;

signals:
    void SupportMailRequested();
    void UpdateCheckRequested();

private:
    QGroupBox* m_frame = nullptr;
    QLabel* m_infoLabel = nullptr;
};
