// Opening a drawing: the markers appended to the path, the checks of the file, the choice by
// extension between the native reader, the DWG/DXF converter, the side-format importers and the
// outside reading component, and the completion of the document after a native read.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/CVantrelDoc.h"
#include "document/DialogoImportaDWGDXF.h"
#include "document/format/ConvertitorePathmorph.h"
#include "document/format/Dff.h"
#include "document/EntiComposti.h"
#include "document/MessaggiDocumento.h"
#include "entities/CEnte.h"
#include "geometry/CampiRecord.h"
#include "geometry/Percorsi.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/CFile.h"
#include "platform/core/FileSystem.h"
#include "platform/core/FileTemporanei.h"
#include "platform/core/InfoFile.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/VirtualKeys.h"

// These values are shared by all documents. The path markers handled in ApriPercorso set them and
// nothing there sets them back, so they outlast the open that changed them.
bool CVantrelDoc::avviatoDaGestionale = false;
long CVantrelDoc::modoFullEdit = 0;
bool CVantrelDoc::affiancaFinestreAllAvvio = false;

namespace {

// The side formats: slab files through the importer registered above the document.
BOOL ImportaFormatoLaterale(CVantrelDoc& doc, const char* estensione, const char* percorso)
{
    // The comparison is exact, so the extension must arrive in upper case with its dot, as
    // ApriPercorso passes it. An unknown extension, or a slab file with no importer registered,
    // gives FALSE.
    const CString e = estensione ? estensione : "";
    if (e == ".DAT") return doc.ImportaDAT(percorso);
    if (e == ".SHP" || e == ".CSV") return doc.ImportaPuntiSHP(percorso);
    if (e == ".PNT") return doc.ImportaPNT(percorso);
    if (e == ".KVR") return doc.ImportaContorni(percorso);
    if (e == ".WMF") return doc.ImportaMetafile(percorso);
    if (e == ".SHT") return EntiComposti().importaLastra && EntiComposti().importaLastra(&doc, percorso);
    return FALSE;
}

} // namespace

CVantrelDoc::ServiziApertura& CVantrelDoc::Apertura()
{
    // The table is filled once, on the first call, and handed out by reference so that other code
    // can add or replace entries. elaboraPelle is not set here, and a "@SABERLINE" open fails
    // until it is.
    static ServiziApertura servizi = [] {
        ServiziApertura s;
        s.dividiDff = DividiDff;
        s.dialogoImportaDWGDXF = [] {
            CDialogoImportaDWGDXF dialogo;
            return dialogo.DoModal() == IDOK;
        };
        s.importa = ImportaFormatoLaterale;
        s.convertiDWGDXF_QDX = [](const char* sorgente, const char* destinazione, int opzioni,
                                  int (*progresso)(int, void*), void* contesto) {
            IConvertitorePathmorph* c = ConvertitorePathmorph();
            // Without a converter the result is -1, which GestisciCodiceConvertitore reports
            // through its default case.
            return c ? c->ConvertiDWGDXF_QDX(sorgente, destinazione, opzioni, progresso, contesto) : -1;
        };
        return s;
    }();
    return servizi;
}

namespace {

constexpr UINT IDS_LETTURA_DI = 61633;
constexpr UINT IDS_IMPOSSIBILE_LEGGERE = 61637;
constexpr UINT IDS_IMPOSSIBILE_IMPORTARE = 61655;
// The converter keeps the source in a buffer of this size.
constexpr int kLunghezzaPercorsoConvertitore = 260;
// Lines of a list file longer than this are cut.
constexpr int kLunghezzaRigaLista = 259;
// An "@NEW" open cannot reopen itself without end.
constexpr int kProfonditaMassima = 4;

// Indexed by the axis colour number of the profile, 0 to 15. Entry 15, white, is also the fallback
// for a number out of range.
constexpr COLORREF kColoriStandard[16] = {
    RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128), RGB(128, 0, 0),     RGB(128, 0, 128),
    RGB(128, 128, 0),   RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 255), RGB(0, 255, 0), RGB(0, 255, 255),
    RGB(255, 0, 0),     RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255)};

// Paths are the program's Windows-1252 text: asked through the platform, which gives the file
// system's own names, so that a name with accents is found.
// Only a plain file: a pipe or a device would hold its reader waiting.
bool FileEsistente(const char* percorso)
{
    struct stat st{};
    return ::stat(NomeNelFileSystem(percorso).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool LeggibileComeFile(const char* percorso) { return FileEsistente(percorso) && ApribileInLettura(percorso); }

// Asked without opening the file for writing, so that nothing can truncate it; a file whose
// mode lets nobody write counts as protected even for a user the system lets write anything.
bool ScrivibileComeFile(const char* percorso)
{
    return FileEsistente(percorso) && _access(percorso, 2) == 0 && FileScrivibile(percorso);
}

long LunghezzaFile(const char* percorso)
{
    // A file whose status cannot be read counts as length 0, which still gives one block in the
    // callers' size / 256 + 1.
    CFileStatus stato;
    return CFile::GetStatus(percorso, stato) ? static_cast<long>(stato.m_size) : 0;
}

// File name and extension (with its dot) of the path.
void NomeEdEstensione(const CString& percorso, CString& nome, CString& estensione)
{
    int taglio = -1;
    for (int i = percorso.GetLength() - 1; i >= 0; --i)
        if (percorso[i] == '\\' || percorso[i] == '/' || percorso[i] == ':') {
            taglio = i;
            break;
        }
    // The dot is searched after the last separator, so a dot in a folder name is no extension.
    // "C:\v1.2\a.b.dxf" gives "a.b" and ".dxf"; a name without a dot gives an empty extension.
    const CString resto = percorso.Mid(taglio + 1);
    const int punto = resto.ReverseFind('.');
    nome = punto >= 0 ? resto.Left(punto) : resto;
    estensione = punto >= 0 ? resto.Mid(punto) : CString();
}

// Blanks, backspaces, CR and LF off both ends.
CString TogliBordi(const CString& riga)
{
    // On a line of blanks inizio reaches fine and the second loop does not run, so the result is
    // empty and the list reader skips it.
    int inizio = 0, fine = riga.GetLength();
    auto bordo = [](char c) { return c == ' ' || c == '\t' || c == '\b' || c == '\r' || c == '\n'; };
    while (inizio < fine && bordo(riga[inizio])) ++inizio;
    while (fine > inizio && bordo(riga[fine - 1])) --fine;
    return riga.Mid(inizio, fine - inizio);
}

void BarraAnteprima(CDC* dc, const CRect& r, int destra, COLORREF colore)
{
    const int cy = (r.top + r.bottom) / 2;
    CPen penna(PS_SOLID, 1, RGB(255, 255, 255));
    CBrush pennello(colore);
    CPen* vecchiaPenna = dc->SelectObject(&penna);
    CBrush* vecchioPennello = dc->SelectObject(&pennello);
    dc->Rectangle(r.left + 2, cy - 4, destra, cy + 4);
    // The old pen and brush go back into the context before the local ones are destroyed, since a
    // GDI object must not be deleted while it is selected.
    dc->SelectObject(vecchioPennello);
    dc->SelectObject(vecchiaPenna);
}

// The converter's result: true to go on with the open.
bool GestisciCodiceConvertitore(int codice, const CString& origine, const CString& destinazione)
{
    // Codes 0 and 15 go on without a message and 3 stops without one. Codes 10, 13 and 14 are
    // warnings: the message is shown and the open still goes on. The others show an error and stop
    // it.
    const char* testo = nullptr;
    const char* argomento = nullptr;
    bool avviso = false;
    switch (codice) {
    case 0:
    case 15: return true;
    case 1: testo = "ERROR: cannot read from input file\n%s!", argomento = origine; break;
    case 2: testo = "ERROR: cannot write output file\n%s!", argomento = destinazione; break;
    case 3: return false;
    case 4: testo = "ERROR: wrong file format\n%s!", argomento = destinazione; break;
    case 7: testo = "ERROR: missing input file\n%s!", argomento = origine; break;
    case 8: testo = "ERROR: file corrupted\n%s!", argomento = destinazione; break;
    case 9: testo = "ERROR: Arcweave.dll cannot read spline!"; break;
    case 10: testo = "WARNING: file recovered\n%s!", argomento = origine, avviso = true; break;
    case 11: testo = "ERROR: cannot read database\n%s!", argomento = origine; break;
    case 12: testo = "ERROR: transcoding failed!"; break;
    case 13: testo = "WARNING: no entities found\n%s!", argomento = origine, avviso = true; break;
    case 14: testo = "WARNING: 3D entities not imported\n%s!", argomento = origine, avviso = true; break;
    default: testo = "ERROR: Pathmorph.dll error!"; break;
    }
    CString messaggio;
    // argomento is set exactly for the texts that contain "%s"; the others are shown as they are,
    // without formatting.
    if (argomento) messaggio.Format(testo, argomento);
    else messaggio = testo;
    AfxMessageBox(messaggio, MB_OK | (avviso ? MB_ICONEXCLAMATION : MB_ICONERROR));
    return avviso;
}

// An open stopped by ESC opened nothing: said once, so the empty window is not taken for a fault.
void AvvisaAperturaInterrotta(const CString& percorso)
{
    const CString testo = TraduciTesto("Apertura interrotta con ESC: il disegno non {e} stato aperto.") + "\n\n" + percorso;
    AfxMessageBox(testo, MB_OK | MB_ICONINFORMATION);
}

} // namespace

// percorsoRichiesto keeps the text exactly as it was asked for, markers included, while
// ApriPercorso records in percorsoAperto the file really opened. SetPathName needs both, because
// the class library calls it after a successful open with the text originally asked for.
BOOL CVantrelDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    ImpostaCursoreAttesa(true);
    scritturaProtetta = false;
    percorsoRichiesto = lpszPathName ? lpszPathName : "";
    percorsoAperto.Empty();
    const BOOL esito = ApriPercorso(percorsoRichiesto, 0);
    ImpostaCursoreAttesa(false);
    return esito;
}

// After opening "C:\dis\a.qdx@FULLEDIT2" the document must be named "C:\dis\a.qdx". The swap works
// once: both members are emptied, so a later Save As under another name goes straight to the base
// class. The local copy is needed because the member is cleared before the call.
void CVantrelDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    const CString dato = lpszPathName ? lpszPathName : "";
    if (!percorsoAperto.IsEmpty() && dato == percorsoRichiesto) {
        const CString aperto = percorsoAperto;
        percorsoRichiesto.Empty();
        percorsoAperto.Empty();
        CDocument::SetPathName(aperto, bAddToMRU);
        return;
    }
    CDocument::SetPathName(lpszPathName, bAddToMRU);
}

// Strips the markers from the path, checks the file and passes it on by extension. Native files go
// to LeggiNativo directly; DWG, DXF, DFF and unknown types first become a temporary native file
// that LeggiNativo reads and removes; the side formats go to their importers. profondita counts
// the reopenings made by "@NEW".
BOOL CVantrelDoc::ApriPercorso(CString percorso, int profondita)
{
    // A file that exists under the whole name is that file: its name may hold "@" or "<".
    if (!FileEsistente(percorso)) {
        // Markers are searched in the upper-case copy but cut from percorso at the same index, so
        // both strings must be shortened together.
        CString maiuscolo = percorso;
        maiuscolo.MakeUpper();

        // This marker ends the open here: the handler gets the whole text, markers included, and
        // its result is the result of the open.
        if (maiuscolo.Find("@SABERLINE") >= 0) {
            if (!Apertura().elaboraPelle) return FALSE;
            return Apertura().elaboraPelle(*this, percorso);
        }

        int i = maiuscolo.Find("@TORNEX");
        if (i >= 0) {
            // percorsoGestionale keeps what follows the marker, in upper case, while percorso is
            // cut in front of it. A "@FULLEDIT" or "@NEW" written after "@TORNEX" is therefore no
            // longer seen below.
            CString gestionale = maiuscolo;
            gestionale.Replace("@TORNEX", "");
            percorsoGestionale = gestionale;
            avviatoDaGestionale = true;
            percorso = percorso.Left(i);
            maiuscolo = maiuscolo.Left(i);
        }

        i = maiuscolo.Find("@FULLEDIT");
        if (i >= 0) {
            // The number is taken only when the marker is written in capitals and something
            // follows it: "@FULLEDIT2" sets 2. In other spellings the marker is still cut off but
            // modoFullEdit keeps its value.
            const int esatto = percorso.Find("@FULLEDIT");
            constexpr int lunghezza = 9;
            if (esatto >= 0 && esatto + lunghezza < percorso.GetLength())
                modoFullEdit = std::strtol(static_cast<const char*>(percorso) + esatto + lunghezza, nullptr, 10);
            percorso = percorso.Left(i);
            maiuscolo = maiuscolo.Left(i);
        }

        i = maiuscolo.Find("@NEW");
        if (i >= 0) {
            percorso = percorso.Left(i);
            maiuscolo = maiuscolo.Left(i);
            // An existing drawing is opened as it is, never replaced by an empty one.
            if (!FileEsistente(percorso) && profondita < kProfonditaMassima) {
                // A second document exists just to write an empty drawing under the name. It is
                // deleted before this document opens the new file, and a failed save ends the
                // open.
                auto* nuovo = new CVantrelDoc();
                if (nuovo->OnNewDocument()) {
                    nuovo->SetTitle(percorso);
                    const BOOL salvato = nuovo->OnSaveDocument(percorso);
                    delete nuovo;
                    if (!salvato) return FALSE;
                    percorsoAperto = percorso;
                    // Named after the read: the reset before it clears the name.
                    const BOOL aperto = ApriPercorso(percorso, profondita + 1);
                    if (aperto) {
                        CDocument::SetPathName(percorso, TRUE);
                        SetTitle(percorso);
                    }
                    return aperto;
                }
                delete nuovo;
            }
        }

        // What follows a remaining "@" names a text file with one drawing per line. Each is opened
        // through the application as a document of its own, so this one returns FALSE although the
        // list was handled.
        i = maiuscolo.Find('@');
        if (i >= 0) {
            const CString lista = percorso.Mid(i + 1);
            // Lists naming lists (or themselves) stop after a few levels.
            static int listeAperte = 0;
            FILE* f = listeAperte < kProfonditaMassima ? std::fopen(lista, "rb") : nullptr;
            if (f) {
                ++listeAperte;
                char riga[kLunghezzaRigaLista + 1];
                CWinApp* app = AfxGetApp();
                while (std::fgets(riga, sizeof riga, f)) {
                    // The rest of a longer line is not a file name of its own.
                    const size_t n = std::strlen(riga);
                    // fgets stores at most 259 characters here. A full buffer without a newline
                    // means the line goes on, and its remainder is read away up to the line end.
                    if (n == sizeof riga - 1 && riga[n - 1] != '\n') {
                        int c;
                        while ((c = std::fgetc(f)) != EOF && c != '\n') {}
                    }
                    const CString nome = TogliBordi(riga);
                    if (!nome.IsEmpty() && app) app->OpenDocumentFile(nome);
                }
                std::fclose(f);
                --listeAperte;
                affiancaFinestreAllAvvio = true;
                return FALSE;
            }
            AfxMessageBox(lista, MB_OK | MB_ICONINFORMATION);
        }

        i = percorso.Find('<');
        if (i >= 0) {
            // The window after "<" is used only when four fields are found; the path is cut in
            // front of "<" in either case.
            const CampiRecord v(static_cast<const char*>(percorso) + i + 1, 4);
            if (v.numero == 4) finestraIniziale.Imposta(v.Reale(0), v.Reale(1), v.Reale(2), v.Reale(3));
            percorso = percorso.Left(i);
        }
    }
    // Left empty when nothing was cut, which tells SetPathName that the name it is given is
    // already the right one.
    if (percorso != percorsoRichiesto) percorsoAperto = percorso;

    if (!LeggibileComeFile(percorso)) {
        if (avvisaErroriLettura)
            AfxMessageBox(TestoDaId(IDS_IMPOSSIBILE_LEGGERE, "Impossibile aprire il file in lettura!") + "\n" + percorso,
                          MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // An open with avvisaErroriLettura off neither asks nor marks the drawing as protected.
    // Otherwise the flag is set before the question, and any answer but yes gives up the open.
    if (!ScrivibileComeFile(percorso) && avvisaErroriLettura) {
        scritturaProtetta = true;
        const CString domanda = TraduciTesto("ATTENZIONE: il file che state aprendo {e} protetto dalla scrittura. "
                                             "Volete aprirlo ugualmente?") + "\n" + percorso;
        if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
    }

    if (AfxGetMainWnd()) MostraStato(TestoDaId(IDS_LETTURA_DI, "Lettura di") + " " + percorso);

    // Counted in units of 256 bytes and never below 1: 1000 bytes give 1000 / 256 + 1 = 4.
    dimensioneBlocchi = static_cast<int>(LunghezzaFile(percorso) / 256 + 1);
    CString nome, estensione;
    NomeEdEstensione(percorso, nome, estensione);
    // The import form is answered before the progress window shows: it would lie over the form.
    CString tipoFile = estensione;
    tipoFile.MakeUpper();
    // A cancelled form can simply return, because neither the progress window nor the temporary
    // file exists yet.
    if ((tipoFile == ".DWG" || tipoFile == ".DXF") && avvisaErroriLettura &&
        LeggiProfiloIntero("", "RichiediParametriDWGDXF", 1) == 1 && Apertura().dialogoImportaDWGDXF &&
        !Apertura().dialogoImportaDWGDXF())
        return FALSE;
    CString testoLettura;
    testoLettura.Format("%s : '%s%s'", static_cast<const char*>(TraduciTesto("Lettura file")),
                        static_cast<const char*>(nome), static_cast<const char*>(estensione));
    // Progress is shown from 25600 bytes on: 25600 / 256 + 1 = 101, while 25599 bytes give 100 and
    // stay without it.
    if (dimensioneBlocchi > 100) {
        if (stato) {
            // The range is 200 because a conversion moves the bar only up to 100, leaving the
            // second half for the read that follows. Clearing dcAnteprima sends the conversion's
            // progress to this window instead of the preview.
            avanzamento.Apri(200, testoLettura);
            dcAnteprima = nullptr;
        } else if (dcAnteprima) {
            BarraAnteprima(dcAnteprima, rettangoloAnteprima, rettangoloAnteprima.right - 2, RGB(0, 48, 80));
        }
        ultimoAvanzamento = 0;
    }

    // Taken before the read, since LeggiNativo starts with OnNewDocument; the layer is then found
    // again by this number among those read.
    const int preferito = LivelloPreferito();
    CString tipo = estensione;
    tipo.MakeUpper();
    if (tipo == ".QDX" || tipo == ".BAK" || tipo == ".FRT") return LeggiNativo(percorso, false, false, preferito);

    if (tipo == ".SHT" || tipo == ".DAT" || tipo == ".SHP" || tipo == ".CSV" || tipo == ".PNT" || tipo == ".WMF" ||
        tipo == ".KVR") {
        if (avanzamento.Aperto()) avanzamento.Chiudi();
        // Only the contour import begins with a new document here; the other importers receive the
        // document as it stands.
        if (tipo == ".KVR" && !OnNewDocument()) return FALSE;
        if (!Apertura().importa) return FALSE;
        return Apertura().importa(*this, tipo, percorso);
    }

    // From here on the temporary file has to be removed on every way out: the failures below do it
    // themselves, and LeggiNativo does it once it has been called.
    const CString temporaneo = CreaFileTemporaneo("QDX", "qdx");
    if (tipo == ".DWG" || tipo == ".DXF") {
        // Cleared first, so that an ESC from an earlier open is not reported as the reason for
        // this failure.
        letturaInterrotta = false;
        if (!ConvertiDWGDXF(percorso, temporaneo, testoLettura)) {
            std::remove(temporaneo);
            if (avanzamento.Aperto()) avanzamento.Chiudi();
            if (letturaInterrotta && avvisaErroriLettura) AvvisaAperturaInterrotta(percorso);
            return FALSE;
        }
        return LeggiNativo(temporaneo, true, true, preferito);
    }
    // If the split fails, control falls through and the outside component tries the same file with
    // the same temporary name.
    if (tipo == ".DFF" && Apertura().dividiDff && Apertura().dividiDff(percorso, temporaneo))
        return LeggiNativo(temporaneo, true, false, preferito);

    // Stays 0 when there is no outside component, which then ends in the same message as a failed
    // import.
    int esito = 0;
    if (g_pComponentiEsterni) esito = g_pComponentiEsterni->LeggiFile(percorso, temporaneo, componenteLettura);
    if (!esito) {
        if (avvisaErroriLettura) MessaggioDaIdPredefinito(IDS_IMPOSSIBILE_IMPORTARE, "impossibile importare il file", MB_OK);
        // The reserved temporary file is empty, not a drawing: nothing was imported.
        std::remove(temporaneo);
        if (avanzamento.Aperto()) avanzamento.Chiudi();
        return FALSE;
    }
    return LeggiNativo(temporaneo, true, false, preferito);
}

// Turns the import settings into option bits, runs the converter and judges its result. On false
// the caller removes the temporary file and closes the progress window. The profile is read only
// when avvisaErroriLettura is on; otherwise block definitions and views are left out and the other
// settings keep their initial values.
bool CVantrelDoc::ConvertiDWGDXF(const CString& percorso, const CString& temporaneo, const CString& testoLettura)
{
    bool esplodi = false, definizioni = true, testi = true, quote = true, campiture = true, blocchi = true,
         spline = true;
    int viste = 1;
    if (avvisaErroriLettura) {
        esplodi = LeggiProfiloIntero("", "EspBlocchiDWGDXF", 0) == 1;
        definizioni = LeggiProfiloIntero("", "ImpDefBlocchiDWGDXF", 1) == 1;
        testi = LeggiProfiloIntero("", "ImpTestiDWGDXF", 1) == 1;
        quote = LeggiProfiloIntero("", "ImpQuoteDWGDXF", 1) == 1;
        campiture = LeggiProfiloIntero("", "ImpCampitureDWGDXF", 1) == 1;
        blocchi = LeggiProfiloIntero("", "ImpBlocchiDWGDXF", 1) == 1;
        spline = LeggiProfiloIntero("", "ImpSplineDWGDXF", 1) == 1;
        viste = LeggiProfiloIntero("", "CaricaVisteDWGDXF", 1);
    } else {
        definizioni = false;
        viste = 0;
    }
    // Most bits switch something off, so a setting left on adds nothing. The profile defaults give
    // 0x0010, from viste alone; an open without messages gives 0x0008, for the definitions left
    // out.
    int opzioni = 0;
    if (esplodi) opzioni |= 0x0002;
    if (!definizioni) opzioni |= 0x0008;
    if (viste == 1) opzioni |= 0x0010;
    if (viste == 2) opzioni |= 0x0020;
    if (!testi) opzioni |= 0x0040;
    if (!quote) opzioni |= 0x0080;
    if (!campiture) opzioni |= 0x0100;
    if (!blocchi) opzioni |= 0x0200;
    if (!spline) opzioni |= 0x0800;

    if (avanzamento.Aperto()) avanzamento.Avanza(0, TraduciTesto("Importa disegno ..."));

    // This value remains when no conversion function is set, and counts as a converter error
    // below.
    int codice = -1;
    // The converter keeps the source in a fixed buffer: a longer path is refused, never cut.
    if (percorso.GetLength() >= kLunghezzaPercorsoConvertitore) codice = 1;
    else if (Apertura().convertiDWGDXF_QDX) {
        // An ESC pressed before the conversion would otherwise stop it at its first progress call.
        CDialogoAvanzamento::DimenticaEsc();
        try {
            codice = Apertura().convertiDWGDXF_QDX(percorso, temporaneo, opzioni, &CVantrelDoc::ProgressoConversione,
                                                   this);
        } catch (...) {
            CString testo;
            testo.Format("SEVERE ERROR: Pathmorph.DLL cannot read input file\n%s!", static_cast<const char*>(percorso));
            AfxMessageBox(testo, MB_OK | MB_ICONERROR);
            return false;
        }
    }
    if (avanzamento.Aperto()) avanzamento.Avanza(100, testoLettura);
    if (avvisaErroriLettura && !GestisciCodiceConvertitore(codice, percorso, temporaneo)) return false;
    // Counted again because LeggiNativo reads the converted file, whose size differs from the
    // source's.
    dimensioneBlocchi = static_cast<int>(LunghezzaFile(temporaneo) / 256 + 1);
    return true;
}

// Resets the document, reads the native file and then settles the current layer, the axis style
// and the modified flag. With temporaneo the file is removed on success and on failure alike;
// convertito marks a DWG or DXF origin and applies the axis settings of the profile.
BOOL CVantrelDoc::LeggiNativo(const CString& percorso, bool temporaneo, bool convertito, int preferito)
{
    auto chiudi = [&] {
        if (temporaneo) std::remove(percorso);
        if (avanzamento.Aperto()) avanzamento.Chiudi();
    };
    creaSistema = false;
    // Both flags are kept aside and put back around OnNewDocument: the reset has to run as for an
    // ordinary drawing, and the write protection found by ApriPercorso must survive it.
    const bool modello = disegnoModello;
    disegnoModello = false;
    const bool protetto = scritturaProtetta;
    const BOOL nuovo = OnNewDocument();
    disegnoModello = modello;
    scritturaProtetta = protetto;
    if (!nuovo) {
        chiudi();
        return FALSE;
    }
    // Reading must not fill the undo list. Recording is switched on again on the failure path as
    // well as after a good read.
    annulla.Suspend();
    origineDWGDXF = convertito;
    if (!LeggiDisegno(percorso)) {
        if (AfxGetMainWnd()) MostraStato("ESC...");
        if (letturaInterrotta) {
            // Nothing half-read stays, and its memory goes before the message shows.
            disegnoModello = false;
            OnNewDocument();
            disegnoModello = modello;
        }
        // Without this, closing the failed document could ask to save what was read before the
        // failure.
        SetModifiedFlag(FALSE);
        annulla.SetEnabled(true);
        chiudi();
        // The path asked for is preferred, because percorso may be a temporary file whose name
        // means nothing to the person.
        if (letturaInterrotta && avvisaErroriLettura) AvvisaAperturaInterrotta(percorsoRichiesto.IsEmpty() ? percorso : percorsoRichiesto);
        return FALSE;
    }
    if (AfxGetMainWnd() && stato) {
        MostraStato("Ok.");
        if (!nota.IsEmpty())
            MessageBox(AfxGetMainWnd()->GetSafeHwnd(), nota, TraduciTesto("Note"), MB_OK | MB_ICONINFORMATION);
    }
    annulla.SetEnabled(true);

    // The first layer with the preferred number becomes current, otherwise the last one; with no
    // layers the pointer stays null.
    livelloCorrente = nullptr;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
        if (livelli[i]->numero == preferito) {
            livelloCorrente = livelli[i];
            break;
        }
    if (!livelloCorrente && livelli.GetSize() > 0) livelloCorrente = livelli[livelli.GetSize() - 1];

    if (convertito && livelloAssi) {
        int indice = LeggiProfiloIntero("Assi", "Colore", 15);
        if (indice < 0 || indice > 15) indice = 15;
        livelloAssi->colore = kColoriStandard[indice];
        livelloAssi->stile = LeggiProfiloIntero("Assi", "Stile", 3);
        livelloAssi->spessore = LeggiProfiloIntero("Assi", "Spessore", 1);
        // With the profile defaults the three bits add up to 0x83. The flags are replaced as a
        // whole, so bits read from the converted file do not remain.
        WORD flag = 0;
        if (LeggiProfiloIntero("Assi", "Visibile", 1) == 1) flag |= 0x2;
        if (LeggiProfiloIntero("Assi", "Attivo", 1) == 1) flag |= 0x1;
        if (LeggiProfiloIntero("Assi", "Stampa", 1) == 1) flag |= 0x80;
        livelloAssi->flag = flag;
        // The entities carry their own colour, style and thickness, so changing the layer alone
        // would leave those already read as they were. Empty slots are skipped.
        for (INT_PTR i = 0; i < livelloAssi->enti.GetSize(); ++i) {
            CEnte* e = livelloAssi->enti[i];
            if (!e) continue;
            e->ImpostaColore(livelloAssi->colore);
            e->ImpostaStile(livelloAssi->stile);
            e->ImpostaSpessore(livelloAssi->spessore);
        }
    }

    if (temporaneo) {
        // An imported drawing has no native file of its own yet, so it counts as modified and
        // closing it asks to save.
        SetModifiedFlag(TRUE);
        std::remove(percorso);
    } else {
        SetModifiedFlag(FALSE);
        ImpostaModificaSistema(false);
    }
    CaricaSfondo(percorso);
    // The block update comes after the modified flag was settled, so that a change it makes is not
    // wiped out by the FALSE above.
    if (aggiornaBlocchi && LeggiProfiloIntero("", "AggiornaBlocchi", 0) != 0 && EntiComposti().aggiornaBlocchi &&
        EntiComposti().aggiornaBlocchi(this))
        SetModifiedFlag(TRUE);
    if (avanzamento.Aperto()) avanzamento.Chiudi();
    return TRUE;
}

// Called by the converter with the document as context. A negative value announces the total and
// restarts the count, a positive one counts as one step whatever its size, and 0 just asks about
// ESC. The result is 1 to go on and 0 to stop.
int CVantrelDoc::ProgressoConversione(int valore, void* documento)
{
    if (auto* doc = static_cast<CVantrelDoc*>(documento)) {
        if (valore < 0) {
            doc->totaleConversione = -valore;
            doc->passiConversione = 0;
            // Starting at -1 lets 0 percent be shown once.
            doc->massimoConversione = -1;
        } else if (valore > 0 && doc->totaleConversione > 0) {
            ++doc->passiConversione;
            // The product is formed in 64 bits, since an int would overflow beyond about 21
            // million steps.
            const int percento =
                static_cast<int>(static_cast<long long>(doc->passiConversione) * 100 / doc->totaleConversione);
            // Redrawn only when the whole percentage rises: of 400 steps, the first shows 0
            // percent, the next two draw nothing and the fourth shows 1.
            if (percento > doc->massimoConversione) {
                doc->massimoConversione = percento;
                if (doc->dcAnteprima) {
                    const CRect& r = doc->rettangoloAnteprima;
                    // Dividing by 200 keeps the conversion to half of the bar: in a rectangle 204
                    // wide, 50 percent ends 52 from the left and 100 percent ends at 102.
                    BarraAnteprima(doc->dcAnteprima, r, r.left + (r.Width() - 4) * percento / 200 + 2,
                                   RGB(0, 128, 255));
                } else {
                    CString testo;
                    testo.Format("%i / %i", doc->passiConversione, doc->totaleConversione);
                    doc->avanzamento.Avanza(percento, testo);
                }
            }
        }
    }
    if (!CDialogoAvanzamento::EscPremuto()) return 1;
    // Recorded so that ApriPercorso can tell an open stopped by the person from a failed one.
    if (auto* doc = static_cast<CVantrelDoc*>(documento)) doc->letturaInterrotta = true;
    return 0;
}
