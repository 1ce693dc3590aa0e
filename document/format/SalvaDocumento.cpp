// Saving a drawing: the save-as dialog, the save sequence, the ".bak" copy and the conversion of
// a native file into DXF or DWG by the outside converter.
#include <sys/stat.h>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/StatoDocumento.h"
#include "document/detail/PartiPercorso.h"
#include "document/format/ConvertitorePathmorph.h"
#include "document/format/RegistroFormato.h"
#include "entities/CCurva.h"
#include "geometry/FormatoNumeri.h"
#include "document/MessaggiDocumento.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/CFile.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "ui/filedialogs/DialogoFile.h"

std::function<int(const char*, const char*, int, int, int)> CVantrelDoc::convertiQDX_DWGDXF =
    [](const char* sorgente, const char* destinazione, int versione, int riservato1, int riservato2) {
        IConvertitorePathmorph* c = ConvertitorePathmorph();
        return c ? c->ConvertiQDX_DWGDXF(sorgente, destinazione, versione, riservato1, riservato2) : -1;
    };

namespace {

constexpr UINT IDS_SCRITTURA_DI = 61634;
constexpr UINT IDS_PREPARAZIONE_EXPORT = 61641;
constexpr UINT IDS_IMPOSSIBILE_ESPORTARE = 61656;
constexpr UINT IDS_IMPOSSIBILE_SCRIVERE = 62815;
constexpr UINT IDS_SOLO_LIVELLI_ATTIVI = 62897;

// Version codes of the converter by file type index 2-13.
constexpr int kCodiciVersione[12] = {5, 7, 8, 9, 10, 11, 5, 7, 8, 9, 10, 11};

// The save-as list: the native type, then the twelve DXF and DWG versions, so that the chosen
// entry is the file type index.
CString FiltroSalvaConNome()
{
    CString nativo = CComponentiEsterni::FiltroApri(true);
    nativo.Delete(nativo.GetLength() - 1);
    return nativo + CComponentiEsterni::FiltroSalvaDXFDWG(true);
}

// The reading component's icon of the file; a component that answers no icon is reported.
void RichiediIcona(const char* percorso)
{
    if (g_pComponentiEsterni && !g_pComponentiEsterni->GeneraIcona(percorso, true, false))
        MessaggioDaIdPredefinito(IDS_IMPOSSIBILE_ESPORTARE, "impossibile esportare il file", MB_OK);
}

// The saved file becomes the linked one, with its state, so the drawing's own save is not taken
// for a change made outside.
void CollegaFileSalvato(CVantrelDoc& doc, const char* percorso)
{
    CFileStatus st;
    if (!CFile::GetStatus(percorso, st)) {
        doc.percorsoFile.Empty();
        return;
    }
    doc.percorsoFile = percorso;
    // The file is now the drawing as it stands.
    doc.lettoConErrori = false;
    doc.dimensioneCollegato = static_cast<long long>(st.m_size);
    doc.dataCollegato = static_cast<long long>(st.m_mtime.GetTime());
}

// Why the converter wrote no file, by its answer (-1: there is no converter).
CString MotivoEsportazioneFallita(int esito, const CString& destinazione)
{
    CString estensione = DividiPercorso(destinazione).estensione;
    estensione.MakeUpper();
    switch (esito) {
    case -1: return TraduciTesto("Il convertitore DXF non \xE8 installato.");
    case 1:
    case 7: return TraduciTesto("Il disegno da convertire non si legge.");
    case 2: return TraduciTesto("Il file non si pu\xF2 scrivere in quella cartella.");
    case 3: return TraduciTesto("Conversione interrotta.");
    case 4:
        if (estensione == ".DWG") return TraduciTesto("Il formato DWG non si pu\xF2 scrivere: scegliere un tipo DXF.");
        return TraduciTesto("Formato del file non gestito.");
    case 12: return TraduciTesto("Versione del file non gestita.");
    case 15: return TraduciTesto("Senza grafica i testi del disegno non si possono misurare.");
    default: {
        CString testo;
        testo.Format("%s (%i)", static_cast<const char*>(TraduciTesto("Errore del convertitore")), esito);
        return testo;
    }
    }
}

double LeggiNumeroSalva(const char* chiave)
{
    return LeggiNumeroC(LeggiProfiloStringa("", chiave, "0"));
}

} // namespace

int CVantrelDoc::EsplodiPerDFF()
{
    annulla.New(this, this);
    int esplosi = 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (!l->Selezionabile(livelloCorrente)) continue;
        // Pieces are appended to the layer being walked: only the entities there before count.
        const INT_PTR quanti = l->enti.GetSize();
        for (INT_PTR j = 0; j < quanti; ++j) {
            CEnte* e = l->enti[j];
            if (!e || e->Cancellato() || (scriviSoloSelezionati && !e->Evidenziato())) continue;
            if (e->Tipo() == ENTE_BLOCCO) {
                double v = 0;
                bool ingombro = EntiComposti().esplodiBlocco != nullptr;
                for (int id = -30; id >= -34 && ingombro; --id) ingombro = e->LeggiAttributoReale(id, v) >= 0;
                if (ingombro) {
                    EntiComposti().esplodiBlocco(this, e, nullptr);
                    ++esplosi;
                }
            } else if (e->Tipo() == ENTE_CURVA) {
                CArrayEnti pezzi;
                static_cast<CCurva*>(e)->EsplodiInEnti(pezzi);
                const int numero = l->numero;
                EliminaEnte(e);
                for (INT_PTR k = 0; k < pezzi.GetSize(); ++k) {
                    CEnte* pezzo = pezzi[k];
                    pezzo->numeroLivello = numero;
                    if (l->Aggiungi(pezzo, true)) DopoAggiunta(pezzo, l);
                }
                ++esplosi;
            }
        }
    }
    annulla.Close();
    return esplosi;
}

void CVantrelDoc::RaccordaSpigoliDFF(const char* percorso)
{
    const double raggio = LeggiNumeroSalva("DFFraggio");
    const double angolo = LeggiNumeroSalva("DFFangolo") * 0.017453292519943295;
    if (!(raggio > 0.0002 && angolo > 0.0002) || !EntiComposti().raccordaSpigoliDFF) return;
    // The user's own file keeps its preview and background; the DFF file has none to keep.
    EntiComposti().raccordaSpigoliDFF(percorso, raggio, angolo, !esportazioneDFF);
}

void CVantrelDoc::MostraStato(const char* testo) const
{
    if (!stato) return;
    if (auto* cornice = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) cornice->SetMessageText(testo);
}

BOOL CVantrelDoc::SalvaConNome(const char* percorso)
{
    const CString dato = percorso ? percorso : "";
    CString cartella = LeggiPercorso("Disegni");
    CString nome;
    if (!dato.IsEmpty()) {
        const PartiPercorso p = DividiPercorso(dato);
        cartella = p.cartella;
        if (!scritturaProtetta) nome = p.nome;
    }
    CDialogoFile dialogo(FALSE, nullptr, nome, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FiltroSalvaConNome(), nullptr);
    dialogo.m_ofn.lpstrInitialDir = cartella;
    if (dialogo.DoModal() != IDOK) return FALSE;

    const CString scelto = dialogo.GetPathName();
    // A save that fails leaves the drawing as it was: its name, title, kind of file and links.
    const CString percorsoPrima = GetPathName(), titoloPrima = GetTitle(), sfondoPrima = sfondo.Percorso,
                  gestionalePrima = percorsoGestionale;
    const int tipoPrima = indiceTipoFile;
    const bool copiaPrima = copiaDiSicurezza, protettoPrima = scritturaProtetta;
    const BOOL modificatoPrima = IsModified();
    indiceTipoFile = static_cast<int>(dialogo.m_ofn.nFilterIndex);
    SalvaPercorso("Disegni", scelto);
    // Into the recent drawings only once written: the save itself puts it there.
    SetPathName(scelto, FALSE);
    copiaDiSicurezza = scelto.CompareNoCase(dato) == 0;
    sfondo.Percorso.Empty();
    percorsoGestionale.Empty();
    if (OnSaveDocument(scelto)) return TRUE;
    indiceTipoFile = tipoPrima;
    copiaDiSicurezza = copiaPrima;
    scritturaProtetta = protettoPrima;
    sfondo.Percorso = sfondoPrima;
    percorsoGestionale = gestionalePrima;
    CDocument::SetPathName(percorsoPrima, FALSE);
    SetTitle(titoloPrima);
    CDocument::SetModifiedFlag(modificatoPrima);
    return FALSE;
}

BOOL CVantrelDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString nuovo = lpszPathName ? lpszPathName : "";
    const bool senzaNome = nuovo.IsEmpty();
    if (senzaNome) {
        nuovo = GetPathName();
        if (bReplace && nuovo.IsEmpty()) {
            nuovo = GetTitle();
            const int taglio = nuovo.FindOneOf(" #%;/\\");
            if (taglio >= 0) nuovo = nuovo.Left(taglio);
            CString estensione;
            if (GetDocTemplate() && GetDocTemplate()->GetDocString(estensione, CDocTemplate::filterExt) &&
                !estensione.IsEmpty()) {
                const int punto = estensione.Find(';');
                nuovo += punto >= 0 ? estensione.Left(punto) : estensione;
            }
        }
        CWinApp* app = AfxGetApp();
        if (!app || !app->DoPromptFileName(nuovo, bReplace ? 61441 : 61444, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                                           FALSE, GetDocTemplate()))
            return FALSE;
    }
    const bool esisteva = GetFileAttributes(nuovo) != INVALID_FILE_ATTRIBUTES;
    ImpostaCursoreAttesa(true);
    const BOOL fatto = OnSaveDocument(nuovo);
    ImpostaCursoreAttesa(false);
    if (!fatto) {
        // A file named here for the first time is not left half-made.
        // A file that was there before the save is the user's: it stays.
        if (senzaNome && !esisteva) DeleteFile(nuovo);
        // The source of a drawing read with errors kept: another name is offered instead.
        if (!senzaNome && sovrascritturaRifiutata) {
            sovrascritturaRifiutata = false;
            return DoSave(nullptr, bReplace);
        }
        return FALSE;
    }
    return TRUE;
}

bool CVantrelDoc::SovrascritturaConsentita(const char* percorso)
{
    sovrascritturaRifiutata = false;
    if (!percorso || GetFileAttributes(percorso) == INVALID_FILE_ATTRIBUTES) return true;
    if (lettoConErrori && !percorsoFile.IsEmpty() && percorsoFile == percorso) {
        // Its source still holds what the reading skipped: replaced only when the user says so.
        CString testo;
        testo.Format("%s\n\n%s", percorso,
                     static_cast<const char*>(TraduciTesto(
                         "Il disegno \xE8 stato letto con errori: sovrascrivendo il file si perde quanto non \xE8 stato letto. "
                         "Lo sovrascrivo?\n\nNo: Salva con nome")));
        if (AfxMessageBox(testo, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) == IDYES) return true;
        sovrascritturaRifiutata = true;
        return false;
    }
    if (FileConIntestazioneDisegno(percorso)) return true;
    // A file without header that this drawing read (its records) or wrote, unchanged since.
    CFileStatus stato;
    if (!percorsoFile.IsEmpty() && percorsoFile == percorso && CFile::GetStatus(percorso, stato) &&
        static_cast<long long>(stato.m_size) == dimensioneCollegato &&
        static_cast<long long>(stato.m_mtime.GetTime()) == dataCollegato)
        return true;
    CString testo;
    testo.Format("%s\n\n%s", percorso,
                 static_cast<const char*>(TraduciTesto("Il file non \xE8 un disegno letto dal programma. Lo sovrascrivo?")));
    return AfxMessageBox(testo, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) == IDYES;
}

BOOL CVantrelDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    CString percorso = lpszPathName ? lpszPathName : "";
    PartiPercorso parti = DividiPercorso(percorso);
    CString estensione = parti.estensione;
    estensione.MakeUpper();
    CString daScrivere = percorso;
    bool soloAttivi = false;

    const bool dff = esportazioneDFF;
    int esplosi = 0;
    const BOOL modificatoPrima = m_bModified;
    if (dff) {
        indiceTipoFile = 0;
        esplosi = EsplodiPerDFF();
    }

    int preselezione = 0;
    if (dff) preselezione = 0;
    else if (estensione == ".DXF" && indiceTipoFile < 2) preselezione = 2;
    else if (estensione == ".DWG" && indiceTipoFile < 2) preselezione = 5;
    else if (estensione != ".QDX" && estensione != ".DXF" && estensione != ".DWG") preselezione = 1;
    if (preselezione) {
        CDialogoFile dialogo(FALSE, "qdx", parti.nome, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                             CComponentiEsterni::FiltroSalvaDXFDWG(true),
                             nullptr);
        const CString cartella = percorso.IsEmpty() ? LeggiPercorso("Disegni") : parti.cartella;
        dialogo.m_ofn.lpstrInitialDir = cartella;
        dialogo.m_ofn.nFilterIndex = static_cast<DWORD>(preselezione);
        if (dialogo.DoModal() != IDOK) return FALSE;
        indiceTipoFile = static_cast<int>(dialogo.m_ofn.nFilterIndex) + 1;
        percorso = dialogo.GetPathName();
        parti = DividiPercorso(percorso);
        SalvaPercorso("Disegni", percorso);
        daScrivere = percorso;
    }
    // The name typed decides the kind: a ".qdx" is a drawing whatever exchange type the list
    // showed, and so are the later saves of this document.
    if (!dff && indiceTipoFile >= 2 && DividiPercorso(percorso).estensione.CompareNoCase(".qdx") == 0)
        indiceTipoFile = 1;

    const bool converte = !dff && indiceTipoFile >= 2 && indiceTipoFile <= 13;
    if (!converte && !SovrascritturaConsentita(percorso)) {
        if (esplosi > 0) {
            Annulla();
            annulla.ScartaRipeti();
        }
        if (dff) m_bModified = modificatoPrima;
        return FALSE;
    }
    if (converte) {
        CString temporaneo = CartellaDiSistema(CartellaSistema::Temporanea);
        if (!temporaneo.IsEmpty() && temporaneo[temporaneo.GetLength() - 1] != '/' &&
            temporaneo[temporaneo.GetLength() - 1] != '\\')
            temporaneo += '/';
        daScrivere.Format("%s%s.qdx", static_cast<const char*>(temporaneo), static_cast<const char*>(parti.nome));
        if (LeggiProfiloIntero("", "EsportaAttivi", 0) == 1) {
            bool inattivi = false;
            for (INT_PTR i = 0; i < livelli.GetSize() && !inattivi; ++i) {
                const CLivello* l = livelli[i];
                inattivi = l->numero >= 0 && !l->Sospeso() && !(l->flag & 0x1);
            }
            if (inattivi) {
                const int risposta = MessaggioDaIdPredefinito(IDS_SOLO_LIVELLI_ATTIVI, "Esporto solamente i livelli attivi?", MB_YESNOCANCEL | MB_ICONQUESTION);
                if (risposta == IDCANCEL) return FALSE;
                soloAttivi = risposta == IDYES;
            }
        }
    }

    if (converte || dff) MostraStato(TestoDaId(IDS_PREPARAZIONE_EXPORT, "Preparazione del file per l'export in corso..."));
    else MostraStato(TestoDaId(IDS_SCRITTURA_DI, "Scrittura di") + " " + daScrivere);
    ImpostaCursoreAttesa(true);

    if (!dff && copiaDiSicurezza && LeggiProfiloIntero("Backup", "Copia", 0) == 1) {
        CString copia;
        copia.Format("%s%s.bak", static_cast<const char*>(DividiPercorso(lpszPathName ? lpszPathName : "").cartella),
                     static_cast<const char*>(DividiPercorso(lpszPathName ? lpszPathName : "").nome));
        // A missing file simply gives no copy. The copy is whole or not made: an interrupted one
        // leaves the previous copy as it was.
        if (CopiaFileIntera(percorso, copia)) copiaDiSicurezza = false;
    }

    // The footprint is written with this save only; the checks layer gets its flag back after.
    const bool automatico = LeggiProfiloIntero("", "CreaDffAutomatico", 0) != 0;
    bool ingombroFatto = false, ingombroMancato = false;
    WORD flagVerifiche = 0;
    if ((dff || automatico) && EntiComposti().creaIngombro && livelloVerifiche) {
        flagVerifiche = livelloVerifiche->flag;
        const int ingombro = EntiComposti().creaIngombro(this, 0.0002);
        if (ingombro > 0) {
            ingombroFatto = true;
            livelloVerifiche->flag = static_cast<WORD>(livelloVerifiche->flag & ~0x400);
        }
        // A DFF export whose footprint could not be traced (the person was told) is not written:
        // it would pass for a complete one. A native save still keeps the drawing.
        ingombroMancato = ingombro < 0 && dff;
    }
    if (controllaFiloSalvando && ServiziStato().controllaDatiFilo) ServiziStato().controllaDatiFilo(*this);

    bool riuscito = true;
    const bool scritto = !ingombroMancato && ScriviDisegno(daScrivere, soloAttivi ? 0x1 : 0, !converte && !dff);
    if (scritto && automatico && !dff) {
        RaccordaSpigoliDFF(daScrivere);
        RichiediIcona(daScrivere);
    }
    if (ingombroMancato) {
        riuscito = false;
    } else if (!scritto) {
        AfxMessageBox(TestoDaId(IDS_IMPOSSIBILE_SCRIVERE, "Impossibile scrivere il file") + "\n" + daScrivere,
                      MB_OK | MB_ICONERROR);
        riuscito = false;
    } else if (dff) {
        RaccordaSpigoliDFF(percorso);
        RichiediIcona(percorso);
    } else if (converte) {
        const int codice = kCodiciVersione[indiceTipoFile - 2];
        int esito = -1;
        try {
            if (convertiQDX_DWGDXF) esito = convertiQDX_DWGDXF(daScrivere, percorso, codice, 0, 0);
        } catch (...) {
            CString testo;
            testo.Format("ConvertiQDX_DWGDXF (%i) :\n%s\n%s", codice, static_cast<const char*>(daScrivere),
                         static_cast<const char*>(percorso));
            AfxMessageBox(testo, MB_OK | MB_ICONERROR);
            esito = -2;
        }
        if (esito == -1 || esito > 0 || esito < -2) {
            CString testo = TestoDaId(IDS_IMPOSSIBILE_ESPORTARE, "impossibile esportare il file");
            testo += "\n" + CString(percorso) + "\n\n" + MotivoEsportazioneFallita(esito, percorso);
            AfxMessageBox(testo, MB_OK | MB_ICONERROR);
        }
        if (esito != 0) riuscito = false;
        else if (!scriviSoloSelezionati && !esportazione) {
            SetPathName(percorso, noRecenti == 0);
            SetModifiedFlag(FALSE);
            CollegaFileSalvato(*this, lpszPathName);
        }
        DeleteFile(daScrivere);
    } else if (!esportazione && !scriviSoloSelezionati) {
        SetPathName(percorso, noRecenti == 0);
        CollegaFileSalvato(*this, lpszPathName);
        SetModifiedFlag(FALSE);
    }
    if (livelloVerifiche && ingombroFatto) livelloVerifiche->flag = flagVerifiche;
    if (dff && livelloVerifiche) livelloVerifiche->flag |= 0x400;
    // Undone on this document itself, whatever view is current.
    // The explosion was this save's own: redo must not put it into the drawing.
    if (esplosi > 0) {
        Annulla();
        annulla.ScartaRipeti();
    }
    if (dff) m_bModified = modificatoPrima;
    MostraStato("Ok.");
    scritturaProtetta = false;
    ImpostaCursoreAttesa(false);
    return riuscito ? TRUE : FALSE;
}
