// The outside capture program "ZevCap": the grab line it is sent in "ZevCap.in", the picture it
// saves as "ZevCap.bmp", its answer in "ZevCap.out", and its nine settings with dialog 977.
#pragma once

#include <functional>

#include "platform/core/CString.h"

class CxImageZev;

// In the order of the acquisition object and of the registry keys.
struct ImpostazioniCattura
{
    int esposizione = 2500;
    int correzione = 0;
    int frequenza = 500;
    int guadagno[3] = {0, 0, 0}; // red, green, blue
    int offset[3] = {0, 0, 0};
};

// The nine values of "WebCam\ZevCapture", each defaulting to the current one; and written back.
void LeggiImpostazioniCattura(ImpostazioniCattura& imp);
void ScriviImpostazioniCattura(const ImpostazioniCattura& imp);

// "grab,<exposure>,<frequency>,<correction>,<offsets R G B>,<gains R G B>,"<picture>"" and the quit line.
CString RigaAcquisizioneCattura(const ImpostazioniCattura& imp, const CString& percorsoImmagine);
CString RigaUscitaCattura();

// The answer's first line: empty or beginning with "ok" (any case) is success, else the error text.
bool RispostaCatturaPositiva(const CString& primaRiga);

// The answer file read: false with the error text (its first line, at most 1023 characters) when
// that line says no; true when it says "ok", is empty, or there is no file.
bool LeggiRispostaCattura(const CString& percorso, CString& errore);

struct OpzioniCattura
{
    CString cartellaProgramma; // where "ZevCap" lies; empty: the program's folder
    CString cartellaScambio;   // the exchange folder; empty: the temporary folder
    int attesaMassima = 60000; // ms for the picture before giving up
    // Asked while waiting: true stops the wait as ESC does (empty: the ESC key).
    std::function<bool()> interrotto;
};

// Runs the program for one picture. True with the picture in immagine; every failure has been
// shown to the user.
bool AcquisisciDaProgrammaCattura(const ImpostazioniCattura& imp, CxImageZev& immagine,
                                  const OpzioniCattura& opzioni = {});
// The program's path ("ZevCap" in its folder) and whether it is there.
CString PercorsoProgrammaCattura(const CString& cartellaProgramma = CString());
bool ProgrammaCatturaPresente(const CString& cartellaProgramma = CString());
