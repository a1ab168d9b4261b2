#pragma once
// "Save as" double: answers with scripted paths in order (the empty text once they run out, as if the user
// cancelled) and records what it was asked.

#include "platform/filechooser.h"

#include <QQueue>
#include <QStringList>

class FakeFileChooser final : public FileChooser
{
public:
    QQueue<QString> answers;
    QStringList suggested;

    QString SaveFileName(const QString&, const QString& suggestedPath, const QString&, const QString&) override
    {
        suggested.append(suggestedPath);
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
};
