#pragma once
// The options page's box "Programm gleich beim Windows-Start laden" and the autostart entry behind it.

#include "app/shellintegration.h"

class Dialogs;
class FileSystem;
class QCheckBox;

// Name of the dynamic property that carries the autostart box's ready mark ("OK" once set).
inline constexpr const char* kAutostartReadyMark = "autostartReady";

// Sets the autostart box from the system state, once at startup. An old logon script is removed and the
// box checked after the ready mark is set, so the box's change handler (ApplyAutostartOption) writes the
// autostart entry; otherwise the box only shows whether the entry exists and nothing is written.
void InitAutostartOption(Dialogs& dialogs, FileSystem& files, const AutostartPlaces& places, QCheckBox* box);
// The box's change handler: once the ready mark is set, writes the autostart entry when the box is in any
// state but unchecked and removes it otherwise. When that fails (no rights, full disk) the user is told in
// a message box and the box shows again what is on disk, so it never claims an entry that is not there.
void ApplyAutostartOption(Dialogs& dialogs, FileSystem& files, const AutostartPlaces& places, QCheckBox* box);
// Runs ApplyAutostartOption on every change of the box's state, programmatic changes included (which the
// migration in InitAutostartOption relies on). Call once, before InitAutostartOption; the dialogs and the
// file system must outlive the box.
void ConnectAutostartOption(Dialogs& dialogs, FileSystem& files, const AutostartPlaces& places, QCheckBox* box);

// Messages for an autostart entry that could not be written or removed.
QString AutostartWriteFailedText(const QString& entryPath);
QString AutostartRemoveFailedText(const QString& entryPath);
