// Keeping windows alive during long work without an automatic backup starting in the middle.
#pragma once

#include "platform/core/WinTypes.h"

using HWND = struct HWND__*;

// Paints, timers and posted messages run, then the application's idle work; user input goes only
// to windows admitted for it (the progress dialog), so no command runs inside the operation.
// Automatic backups are held off meanwhile in memory, never by rewriting the profile.
void ElaboraMessaggiSenzaBackup();
// Drops the key messages waiting for the window, so keys pressed during long work are not acted on.
void SvuotaTastiera(HWND hWnd);

// True while automatic backups are held off; the backup timer asks before it saves.
bool BackupAutomaticoSospeso();
// The profile's switch ("Backup"/"Automatico") and no hold in force.
bool BackupAutomaticoAttivo();

// Holds automatic backups off while it lives; holds nest.
class CSospendiBackup
{
public:
    CSospendiBackup();
    ~CSospendiBackup();
    CSospendiBackup(const CSospendiBackup&) = delete;
    CSospendiBackup& operator=(const CSospendiBackup&) = delete;
};
