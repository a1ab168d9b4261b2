/*
 * Turns a SettingsProblem into a two-part German message and lets the settings store reach the
 * user with it in an error box. WhatWentWrong names the file and the cause, and WhatHappensNow
 * says how the program carries on. SettingsProblemText joins the two. ConnectSettingsProblemNotice
 * installs a store handler that builds the text at once but shows the box later, through the event
 * queue of a context object.
 */
#include "app/settingsproblemnotice.h"

#include "platform/dialogs.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace {

QString WhatWentWrong(const SettingsProblem& problem)
{
    const QString file = QDir::toNativeSeparators(problem.path);
    const bool settings = problem.holds == SettingsProblem::Holds::Settings;
    // The settings file is named as such; the list, dates and notes kept in files of their own are not
    // settings, so the user reads of "die Datei" and of their data there.
    const QString kind = settings ? QStringLiteral("Einstellungsdatei") : QStringLiteral("Datei");
    using Cause = SettingsProblem::Cause;
    // For read problems only NoPermission and Damaged have sentences of their own. NoSpace and
    // Other fall through to the general sentence after the switch.
    if (problem.access == SettingsProblem::Access::Read) {
        switch (problem.cause) {
        case Cause::NoPermission:
            return QStringLiteral("Tarnpost darf die %1 %2 nicht lesen.").arg(kind, file);
        case Cause::Damaged:
            return QStringLiteral("Die %1 %2 ist beschädigt und konnte nicht beiseitegelegt werden.").arg(kind, file);
        case Cause::NoSpace:
        case Cause::Other:
            break;
        }
        return QStringLiteral("Die %1 %2 konnte nicht gelesen werden.").arg(kind, file);
    }
    const QString notSaved = QStringLiteral("Tarnpost konnte Ihre %1 nicht in der Datei %2 speichern")
                                 .arg(settings ? QStringLiteral("Einstellungen") : QStringLiteral("Daten"), file);
    // For write problems NoSpace and NoPermission append their cause after a colon. Damaged and
    // Other end the sentence with a full stop, giving "...in der Datei X speichern.".
    switch (problem.cause) {
    case Cause::NoSpace:
        return notSaved + QStringLiteral(": Auf dem Datenträger ist kein Platz mehr frei.");
    case Cause::NoPermission:
        return notSaved + QStringLiteral(": Der Ordner oder die Datei ist schreibgeschützt.");
    case Cause::Damaged:
    case Cause::Other:
        break;
    }
    return notSaved + u'.';
}

QString WhatHappensNow(const SettingsProblem& problem)
{
    // After a read failure the text says the program works with the default values (settings file)
    // or without the file's content (the other files).
    if (problem.access == SettingsProblem::Access::Read)
        return QStringLiteral("Tarnpost arbeitet vorerst %1 und überschreibt die Datei nicht. "
                              "Was Sie ändern, bleibt erhalten, solange Tarnpost läuft, und wird gespeichert, sobald "
                              "sich die Datei wieder lesen lässt.")
            .arg(problem.holds == SettingsProblem::Holds::Settings ? QStringLiteral("mit den Standardwerten")
                                                                   : QStringLiteral("ohne ihren Inhalt"));
    return QStringLiteral("Ihre Änderungen bleiben erhalten, solange Tarnpost läuft. Bei jeder weiteren Änderung "
                          "versucht Tarnpost erneut, sie zu speichern; bis das gelingt, erscheint diese Meldung nicht "
                          "noch einmal.");
}

} // namespace

QString SettingsProblemText(const SettingsProblem& problem)
{
    // The two carriage returns put an empty line between the cause and what happens now.
    return WhatWentWrong(problem) + QStringLiteral("\r\r") + WhatHappensNow(problem);
}

void ConnectSettingsProblemNotice(SettingsStore& store, Dialogs& dialogs, QObject* context)
{
    // The QPointer turns null once the context object is destroyed, so a problem reported after
    // that shows nothing.
    store.SetProblemHandler([&dialogs, guard = QPointer<QObject>(context)](const SettingsProblem& problem) {
        if (!guard)
            return;
        // The text is built now, from the problem as it stands when reported. Qt::QueuedConnection
        // posts the box to the context's thread, so it appears after the current event returns. If
        // the context is destroyed before then, Qt drops the queued call.
        QMetaObject::invokeMethod(
            guard.data(),
            [&dialogs, text = SettingsProblemText(problem)] {
                dialogs.MessageBox(text, MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
            },
            Qt::QueuedConnection);
    });
}
