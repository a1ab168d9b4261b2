#pragma once
// The "save as" dialog as a Qt file dialog.

#include "platform/filechooser.h"

class QtFileChooser final : public FileChooser
{
public:
    QString SaveFileName(const QString& title, const QString& suggestedPath, const QString& filter,
                         const QString& defaultSuffix) override;
};
