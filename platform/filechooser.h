#pragma once
// The desktop's "save as" dialog. Tests replace this with a double that answers from a script.

#include <QString>

class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // Modal. The chosen path (the default suffix added when the name has none), or the empty text when the
    // user cancelled. Asks before an existing file is replaced.
    virtual QString SaveFileName(const QString& title, const QString& suggestedPath, const QString& filter,
                                 const QString& defaultSuffix) = 0;
};
