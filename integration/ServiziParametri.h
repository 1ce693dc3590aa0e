// Folders by logical name: the parameters component's answer, the registry without it, and
// the user's last choice kept in the profile section "Percorsi".
#pragma once

#include "platform/core/CString.h"

// Whether the folder lies in the installation: the program's folder or the libraries' folder
// beside or below it.
bool CartellaDellInstallazione(const char* cartella);
// Makes an absolute folder with its parents when missing, never inside the installation; true
// when it is there. Writers call it before their first file goes into a data folder.
bool PreparaCartella(const char* cartella);
// The declared folder of the name; without the integration object, read from the registry
// (the program folder as default when asked).
CString PercorsoCartella(const char* nome, bool programmaPredefinito);
// The user's last folder for the name, else the declared one.
CString LeggiPercorso(const char* nome);
// Stores the folder of the path (the path itself when it has no extension) and answers it.
CString SalvaPercorso(const char* nome, const char* percorso);
CString CartellaParametriche();
CString SalvaCartellaParametriche(const char* percorso);
CString CartellaImmagini();
CString CartellaDBTornex();
// A data file of the "DBTornex" folder. While that folder is the installation's own (nothing
// declared), the user's copy lives in the user's data folder: written there, and read from there
// once it exists, else the installation's copy (beside the program or under share/vantrel) is
// the shipped default. A declared folder holds the file itself.
CString PercorsoFileDBTornex(const char* nome, bool scrittura);
// The cutting programs' folder (logical folder "CLF") and the post-processors' folder ("PostProc"),
// each ending with a separator; empty when not declared, so that no output lands in whatever the
// working directory happens to be.
CString LeggiPercorsoCLF();
// The temporary folder, ending with a separator: where the outside programs leave their exchange
// files (the hide's "SL" files among them).
CString LeggiPercorsoTemporaneo();
CString LeggiPercorsoPostProc();
// The folder of the DFF files (logical folder "DFF", the program folder when not declared),
// ending with a separator: the inlay's icons and the start-up probe of the application.
CString LeggiPercorsoDFF();

// The application's registry key made of a root: "Software\" (any case, the first eight
// letters) and the character after it dropped, other roots unchanged.
CString ChiaveApplicazioneDaRadice(const char* radice);
