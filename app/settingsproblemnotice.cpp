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
    using Cause = SettingsProblem::Cause;
    if (problem.access == SettingsProblem::Access::Read) {
        switch (problem.cause) {
        case Cause::NoPermission:
            return QStringLiteral("Tarnpost darf die Einstellungsdatei %1 nicht lesen.").arg(file);
        case Cause::Damaged:
            return QStringLiteral("Die Einstellungsdatei %1 ist beschädigt und konnte nicht beiseitegelegt werden.")
                .arg(file);
        case Cause::NoSpace:
        case Cause::Other:
            break;
        }
        return QStringLiteral("Die Einstellungsdatei %1 konnte nicht gelesen werden.").arg(file);
    }
    const QString notSaved =
        QStringLiteral("Tarnpost konnte Ihre Einstellungen nicht in der Datei %1 speichern").arg(file);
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
    if (problem.access == SettingsProblem::Access::Read)
        return QStringLiteral("Tarnpost arbeitet vorerst mit den Standardwerten und überschreibt die Datei nicht. "
                              "Was Sie ändern, bleibt erhalten, solange Tarnpost läuft, und wird gespeichert, sobald "
                              "sich die Datei wieder lesen lässt.");
    return QStringLiteral("Ihre Änderungen bleiben erhalten, solange Tarnpost läuft. Bei jeder weiteren Änderung "
                          "versucht Tarnpost erneut, sie zu speichern; bis das gelingt, erscheint diese Meldung nicht "
                          "noch einmal.");
}

} // namespace

QString SettingsProblemText(const SettingsProblem& problem)
{
    return WhatWentWrong(problem) + QStringLiteral("\r\r") + WhatHappensNow(problem);
}

void ConnectSettingsProblemNotice(SettingsStore& store, Dialogs& dialogs, QObject* context)
{
    store.SetProblemHandler([&dialogs, guard = QPointer<QObject>(context)](const SettingsProblem& problem) {
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [&dialogs, text = SettingsProblemText(problem)] {
                dialogs.MessageBox(text, MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok);
            },
            Qt::QueuedConnection);
    });
}
