#pragma once
// Telling the user that the settings file cannot be read or written, in a message box of its own.

#include "platform/settingsbackend.h"

#include <QString>

class Dialogs;
class QObject;
class SettingsStore;

// The message: what went wrong with which file, and that nothing the user sets is lost meanwhile.
QString SettingsProblemText(const SettingsProblem& problem);

// Lets the store tell the user of a problem (once, see SettingsStore) in an error box. The box is shown
// when the current event is done, not in the middle of a keystroke or a load step; a box still due when
// the context object goes is dropped. The dialogs must outlive the context.
void ConnectSettingsProblemNotice(SettingsStore& store, Dialogs& dialogs, QObject* context);
