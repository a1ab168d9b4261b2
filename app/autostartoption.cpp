#include "app/autostartoption.h"

#include "platform/dialogs.h"
#include "platform/filesystem.h"

#include <QCheckBox>

namespace {

void showInformation(Dialogs& dialogs, const QString& text)
{
    dialogs.messageBox(text, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
}

} // namespace

void InitAutostartOption(Dialogs& dialogs, FileSystem& files, const AutostartPlaces& places, QCheckBox* box)
{
    const QString legacyScript = places.legacyScriptPath();
    if (!places.legacyFolder.isEmpty() && FileExists(files, legacyScript)) {
        // An old logon script starts the program: remove it and let the box's change handler write the
        // autostart entry instead. Each message reports the failure of its own step only.
        if (!files.clearAttributes(legacyScript))
            showInformation(dialogs, QStringLiteral("Attribute nicht löschbar: ") + legacyScript);
        if (!files.removeFile(legacyScript))
            showInformation(dialogs, QStringLiteral("Datei nicht löschbar: ") + legacyScript);
        box->setProperty(kAutostartReadyMark, QStringLiteral("OK"));
        box->setChecked(true);
        return;
    }
    // Only show the state; the mark is set afterwards so this change writes nothing.
    box->setChecked(FileExists(files, places.entryPath()));
    box->setProperty(kAutostartReadyMark, QStringLiteral("OK"));
}

void ApplyAutostartOption(FileSystem& files, const AutostartPlaces& places, QCheckBox* box)
{
    if (box->property(kAutostartReadyMark).toString().isEmpty())
        return;
    const QString entry = places.entryPath();
    if (entry.isEmpty())
        return;
    if (box->checkState() != Qt::Unchecked) {
        files.makeFolder(places.autostartFolder);
        files.writeTextFile(entry, AutostartEntryText(places.exePath));
    } else {
        files.removeFile(entry);
    }
}

void ConnectAutostartOption(FileSystem& files, const AutostartPlaces& places, QCheckBox* box)
{
    QObject::connect(box, &QCheckBox::stateChanged, box,
                     [&files, places, box](int) { ApplyAutostartOption(files, places, box); });
}
