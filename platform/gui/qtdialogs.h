#pragma once
// Message boxes, the input box and the beep as Qt widgets. Button captions come from Qt's translations.

#include "platform/dialogs.h"

class QtDialogs final : public Dialogs
{
public:
    MsgAnswer MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, MsgAnswer defaultButton,
                         const QString& title = QStringLiteral("Tarnpost")) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    void Beep() override;
};
