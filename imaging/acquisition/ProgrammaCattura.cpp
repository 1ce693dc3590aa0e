/*
 * Takes a picture by running an external program and talking to it through three files in an
 * exchange folder: a request line, the picture and an optional answer.
 * AcquisisciDaProgrammaCattura drives the whole sequence: it clears old results, writes the
 * request, starts the program, polls for a result, asks the program to quit and loads the picture.
 * The settings sent in the request can be kept in the profile, through a table of keys that runs
 * parallel to the fields of the structure.
 */
#include "imaging/acquisition/ProgrammaCattura.h"

#include <sys/stat.h>

#include "imaging/image/CxImageZev.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/Programmi.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/ui/CWinApp.h"
#include "ui/DialogoAvanzamento.h"

namespace {

constexpr const char* SEZIONE_CATTURA = "WebCam\\ZevCapture";

long long DimensioneFileCattura(const CString& percorso)
{
    struct stat s{};
    // A missing file gives -1 and an empty one 0, so a file just created counts as existing but
    // not yet as a picture with data.
    if (::stat(percorso.GetString(), &s) != 0) return -1;
    return static_cast<long long>(s.st_size);
}

bool EsisteFileCattura(const CString& percorso) { return DimensioneFileCattura(percorso) >= 0; }

int* CampoCattura(ImpostazioniCattura& imp, int n)
{
    // Maps 0 to 8 onto the fields in the order of CHIAVI_CATTURA: 4 is guadagno[1], stored as
    // "GuadagnoG", and 7 is offset[1], stored as "OffsetG". Other numbers would index outside the
    // arrays.
    switch (n) {
    case 0: return &imp.esposizione;
    case 1: return &imp.correzione;
    case 2: return &imp.frequenza;
    default: return n < 6 ? &imp.guadagno[n - 3] : &imp.offset[n - 6];
    }
}

constexpr const char* CHIAVI_CATTURA[9] = {"Esposizione", "Correzione", "Frequenza", "GuadagnoR", "GuadagnoG",
                                          "GuadagnoB",   "OffsetR",    "OffsetG",   "OffsetB"};

bool ScriviRigaCattura(const CString& percorso, const CString& riga)
{
    CScrittoreTesto f;
    // Closing is part of the result, so a line that could not be completed on disk is reported as
    // a failure.
    return f.Apri(percorso) && f.ScriviRiga(riga) && f.Chiudi();
}

void MostraErroreCattura(const char* testo, const CString& percorso)
{
    CString m;
    m.Format("%s\n\n%s", TraduciTesto(testo).GetString(), percorso.GetString());
    AfxMessageBox(m, MB_ICONHAND);
}

} // namespace

void LeggiImpostazioniCattura(ImpostazioniCattura& imp)
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < 9; ++i) {
        // The value already in the field is the default, so keys missing from the profile leave
        // the caller's settings unchanged.
        int* v = CampoCattura(imp, i);
        *v = static_cast<int>(app->GetProfileInt(SEZIONE_CATTURA, CHIAVI_CATTURA[i], *v));
    }
}

void ScriviImpostazioniCattura(const ImpostazioniCattura& imp)
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // CampoCattura returns a pointer that can be written through, so it is given a copy instead of
    // the const settings.
    ImpostazioniCattura copia = imp;
    for (int i = 0; i < 9; ++i) app->WriteProfileInt(SEZIONE_CATTURA, CHIAVI_CATTURA[i], *CampoCattura(copia, i));
}

CString RigaAcquisizioneCattura(const ImpostazioniCattura& imp, const CString& percorsoImmagine)
{
    CString riga;
    // The order differs from that of the profile keys: frequency comes before correction, and
    // offsets before gains. The path is quoted, which keeps a comma in it from looking like a
    // separator.
    riga.Format("grab,%i,%i,%i,%i,%i,%i,%i,%i,%i,\"%s\"", imp.esposizione, imp.frequenza, imp.correzione,
                imp.offset[0], imp.offset[1], imp.offset[2], imp.guadagno[0], imp.guadagno[1], imp.guadagno[2],
                percorsoImmagine.GetString());
    return riga;
}

// Keeps the shape of the grab line: a command, nine numbers and a quoted name.
CString RigaUscitaCattura() { return "quit,0,0,0,0,0,0,0,0,0,\"\""; }

bool RispostaCatturaPositiva(const CString& primaRiga)
{
    // An empty line or one starting with "ok" in any case is a success; other text is the error
    // message itself.
    return primaRiga.IsEmpty() || primaRiga.Left(2).CompareNoCase("ok") == 0;
}

bool LeggiRispostaCattura(const CString& percorso, CString& errore)
{
    errore.Empty();
    CLettoreTesto lettore;
    CString riga;
    // No answer file, or one without a line, is not an error: whether the grab worked is then
    // decided by the picture alone.
    if (!lettore.Apri(percorso) || !lettore.LeggiRiga(riga)) return true;
    riga.TrimRight("\r\n");
    if (RispostaCatturaPositiva(riga)) return true;
    errore = riga.Left(1023);
    return false;
}

CString PercorsoProgrammaCattura(const CString& cartellaProgramma)
{
    CString cartella = cartellaProgramma.IsEmpty() ? PercorsoProgramma() : cartellaProgramma;
    if (!cartella.IsEmpty() && cartella[cartella.GetLength() - 1] != '/' && cartella[cartella.GetLength() - 1] != '\\')
        cartella += '/';
    // The caller obtains the folder again by cutting the last 6 characters, the length of this
    // name, so the two must change together.
    return cartella + "ZevCap";
}

bool ProgrammaCatturaPresente(const CString& cartellaProgramma)
{
    const CString p = PercorsoProgrammaCattura(cartellaProgramma);
    struct stat s{};
    // Needs a regular file with an execute bit set for at least one of owner, group and others.
    return ::stat(p.GetString(), &s) == 0 && S_ISREG(s.st_mode) && (s.st_mode & 0111);
}

bool AcquisisciDaProgrammaCattura(const ImpostazioniCattura& imp, CxImageZev& immagine, const OpzioniCattura& opzioni)
{
    const CString programma = PercorsoProgrammaCattura(opzioni.cartellaProgramma);
    if (!ProgrammaCatturaPresente(opzioni.cartellaProgramma)) {
        MostraErroreCattura("File non trovato", programma);
        return false;
    }
    CString scambio = opzioni.cartellaScambio;
    if (scambio.IsEmpty()) {
        char t[MAX_PATH] = {};
        GetTempPath(MAX_PATH, t);
        scambio = t;
    }
    if (!scambio.IsEmpty() && scambio[scambio.GetLength() - 1] != '/') scambio += '/';
    const CString in = scambio + "ZevCap.in", bmp = scambio + "ZevCap.bmp", out = scambio + "ZevCap.out";
    // Nothing of an earlier grab may answer this one.
    DeleteFile(bmp);
    // An old answer file would end the wait at the first look and be read as the reply to this
    // request.
    DeleteFile(out);
    const auto interrotto = [&] {
        if (opzioni.interrotto) return opzioni.interrotto();
        return GetAsyncKeyState(VK_ESCAPE) != 0;
    };

    CDialogoAvanzamento avanzamento;
    avanzamento.Apri(-3, TraduciTesto("Attendere..."));
    // The line is written whole (a new file put in place), so the program never reads half of it.
    if (!ScriviRigaCattura(in, RigaAcquisizioneCattura(imp, bmp))) {
        avanzamento.Chiudi();
        MostraErroreCattura("Impossibile scrivere il file", in);
        return false;
    }
    CProcessoEsterno processo;
    // Our temporary folder is private to this process: the program is told where it is.
    const CString cartellaProgramma = programma.Left(programma.GetLength() - 6);
    if (!processo.Avvia(programma, {scambio}, cartellaProgramma)) {
        avanzamento.Chiudi();
        // The request is removed so that it is not left for a program started later.
        DeleteFile(in);
        CString m = processo.Errore();
        if (m.IsEmpty()) m = TraduciTesto("Errore");
        AfxMessageBox(m, MB_ICONHAND);
        return false;
    }

    // Awaited: the answer file, or the picture once its size stood still between two looks, or the
    // program's end; ESC and the time limit give up.
    bool inPreso = false;
    long long dimensionePrima = -1;
    const DWORD inizio = GetTickCount();
    for (;;) {
        // This wait is also the pause between looks, up to 100 ms each.
        if (processo.Attendi(100)) break;
        if (interrotto()) break;
        if (EsisteFileCattura(out)) break;
        const long long d = DimensioneFileCattura(bmp);
        // The picture counts as complete when two looks in a row find the same size above 0: sizes
        // -1, 4096, 9000, 9000 end the wait at the fourth look.
        if (d > 0 && d == dimensionePrima) break;
        dimensionePrima = d;
        // The request file disappearing means that it was taken; this only advances the progress
        // text.
        if (!inPreso && !EsisteFileCattura(in)) {
            inPreso = true;
            avanzamento.Avanza(1, TraduciTesto("Acquisizione..."));
        }
        // The unsigned difference stays right when the tick counter wraps around to 0.
        if (static_cast<int>(GetTickCount() - inizio) > opzioni.attesaMassima) break;
    }

    avanzamento.Avanza(2, TraduciTesto("Chiusura..."));
    // The quit line goes through the same request file, and only to a program still running after
    // a wait that was not interrupted.
    if (!processo.Terminato() && !interrotto()) ScriviRigaCattura(in, RigaUscitaCattura());
    // The program gets a few seconds to quit on its own; ESC or the limit stops it.
    if (!processo.Terminato() && !processo.Attendi(5000, [&] { return !interrotto(); })) processo.Ferma();

    // An error answer is shown but does not end the method; the return value depends on the
    // picture being loaded.
    if (CString errore; !LeggiRispostaCattura(out, errore)) AfxMessageBox(errore, MB_ICONHAND);
    bool fatto = false;
    if (EsisteFileCattura(bmp)) {
        avanzamento.Avanza(3, TraduciTesto("Lettura..."));
        if (immagine.Carica(bmp) != 0 && immagine.IsValid()) {
            // The picture is deleted only once it is loaded. One that cannot be read stays in the
            // folder named by the message, until the next grab deletes it.
            DeleteFile(bmp);
            fatto = true;
        } else {
            avanzamento.Chiudi();
            MostraErroreCattura("Impossibile leggere il file", bmp);
        }
    }
    avanzamento.Chiudi();
    return fatto;
}
