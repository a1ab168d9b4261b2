#include "app/autostartoption.h"

#include "platform/dialogs.h"
#include "platform/filesystem.h"

#include <QCheckBox>
#include <QDir>

namespace {

void ShowInformation(Dialogs& dialogs, const QString& text)
{
    dialogs.MessageBox(text, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
}

} // namespace

void InitAutostartOption(Dialogs& dialogs, FileSystem& files, const AutostartPlaces& places, QCheckBox* box)
{
    const QString legacyScript = places.LegacyScriptPath();
    if (!places.legacyFolder.isEmpty() && FileExists(files, legacyScript)) {
        // An old logon script starts the program: remove it and let the box's change handler write the
        // autostart entry instead. Each message reports the failure of its own step only.
        if (!files.ClearAttributes(legacyScript))
            ShowInformation(dialogs, QStringLiteral("Attribute nicht löschbar: ") + legacyScript);
        if (!files.RemoveFile(legacyScript))
            ShowInformation(dialogs, QStringLiteral("Datei nicht löschbar: ") + legacyScript);
        box->setProperty(kAutostartReadyMark, QStringLiteral("OK"));
        box->setChecked(true);
        return;
    }
    // Only show the state; the mark is set afterwards so this change writes nothing.
    box->setChecked(FileExists(files, places.EntryPath()));
    box->setProperty(kAutostartReadyMark, QStringLiteral("OK"));
}

void ApplyAutostartOption(Dialogs& dialogs, FileSystem& files, const AutostartPlaces& places, QCheckBox* box)
{
    if (box->property(kAutostartReadyMark).toString().isEmpty())
        return;
    const QString entry = places.EntryPath();
    if (entry.isEmpty())
        return;
    const bool wanted = box->checkState() != Qt::Unchecked;
    bool done = false;
    if (wanted) {
        files.MakeFolder(places.autostartFolder);
        done = files.WriteTextFile(entry, AutostartEntryText(places.exePath));
    } else {
        done = files.RemoveFile(entry) || !FileExists(files, entry);
    }
    if (done)
        return;
    dialogs.MessageBox(wanted ? AutostartWriteFailedText(entry) : AutostartRemoveFailedText(entry), MsgIcon::Error,
                       MsgButtons::Ok, MsgAnswer::Ok);
    // The box shows what is on disk again; without the mark that change writes nothing.
    const QVariant mark = box->property(kAutostartReadyMark);
    box->setProperty(kAutostartReadyMark, QVariant());
    box->setChecked(FileExists(files, entry));
    box->setProperty(kAutostartReadyMark, mark);
}

void ConnectAutostartOption(Dialogs& dialogs, FileSystem& files, const AutostartPlaces& places, QCheckBox* box)
{
    QObject::connect(box, &QCheckBox::stateChanged, box,
                     [&dialogs, &files, places, box](int) { ApplyAutostartOption(dialogs, files, places, box); });
}

QString AutostartWriteFailedText(const QString& entryPath)
{
    return QStringLiteral("Der Autostart-Eintrag \"%1\" konnte nicht gespeichert werden.\n"
                          "Bitte prüfen Sie, ob Sie in diesem Ordner schreiben dürfen und ob noch Platz frei ist.")
        .arg(QDir::toNativeSeparators(entryPath));
}

QString AutostartRemoveFailedText(const QString& entryPath)
{
    return QStringLiteral("Der Autostart-Eintrag \"%1\" konnte nicht entfernt werden.\n"
                          "Bitte prüfen Sie, ob Sie in diesem Ordner schreiben dürfen.")
        .arg(QDir::toNativeSeparators(entryPath));
}
