#pragma once
// The system clipboard, plain text only.

#include "platform/clipboard.h"

class QtClipboard final : public Clipboard
{
public:
    void Clear() override;
    void SetText(const QString& text) override;
    QString Text() const override;
};
