#pragma once
// Message boxes, the text input box and the beep. Tests replace this with a double that answers from a
// script and records what was shown.

#include <QString>

enum class MsgIcon
{
    None,
    Information,
    Error,
    Question,
};

enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
};

enum class MsgAnswer
{
    Ok,
    Cancel, // also closing an OK/Cancel box by its close button or Escape
    Yes,
    No,
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // Modal; returns the button pressed.
    virtual MsgAnswer MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, MsgAnswer defaultButton,
                                 const QString& title = QStringLiteral("Tarnpost")) = 0;
    // Modal text input; the cancel button answers with the empty text.
    virtual QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    virtual void Beep() = 0;
};
