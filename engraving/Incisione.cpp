// The engraving wizard object and the document's command "Incisione".
#include "engraving/Incisione.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "options/TempiCosti.h"
#include "integration/ServiziSistema.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "ui/DialogoAvanzamento.h"
#include "ui/finestre/ElaborazioneMessaggi.h"

// Runs the engraving wizard on a document, from its stored parameters to the written machine
// program. The document's command starts the wizard, which copies the parameters into the pages,
// converts texts and blocks to plain entities, shows the pages modally, then undoes the conversion
// and copies the pages back. While the wizard is open, the path is computed from the profile
// page's results and passed to the program writer; the path, its input and the writer are members,
// so a later write can reuse them. The machine table has to be loaded before the parameters go to
// the pages, because the chosen machine is an index into it.
IMPLEMENT_DYNAMIC(CIncisione, CPropertySheet)

namespace {
constexpr UINT IDS_TITOLO_INCISIONE = 62887;
constexpr UINT IDS_CALCOLO_PERCORSO_INCISIONE = 62869;
constexpr UINT IDS_RAGGIO_INCISIONE = 62899;
constexpr UINT SC_MAXIMIZE_INCISIONE = 0xF030;

// The result is sorted by address because SelezionaSoloIncisione looks entities up with a binary
// search; an unsorted list would miss some of them.
std::vector<CEnte*> SelezionatiIncisione(CVantrelDoc& doc)
{
    std::vector<CEnte*> r;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i)
            if (CEnte* e = doc.livelli[l]->enti[i]; e && e->Evidenziato()) r.push_back(e);
    std::sort(r.begin(), r.end());
    return r;
}

// The document's selection made exactly the given entities (sorted), those still present.
void SelezionaSoloIncisione(CVantrelDoc& doc, const std::vector<CEnte*>& scelti)
{
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i) {
            CEnte* e = doc.livelli[l]->enti[i];
            if (!e || e->Cancellato()) continue;
            // Only addresses are compared: the pointers in scelti are never followed, so the list
            // may still name entities that have since left the document.
            const bool scelto = std::binary_search(scelti.begin(), scelti.end(), e);
            if (e->Evidenziato() != scelto) e->Evidenzia(scelto);
        }
    doc.AggiornaSelezione(false);
}

// The speed is per minute, hence the 60: a length of 1500 at speed 2000 gives 0.75 minutes, so 45
// seconds. A zero or negative speed gives 0 instead of a division by zero.
int SecondiIncisione(double lunghezza, double velocita)
{
    return velocita > 0 ? static_cast<int>(std::lround(lunghezza / velocita * 60)) : 0;
}
} // namespace

CIncisione::CIncisione(CWnd* pParent) : CPropertySheet(TraduciStringa(IDS_TITOLO_INCISIONE), pParent)
{
    paginaTipo.zone[0] = CRect(132, 0, 170, 76);
    paginaTipo.zone[1] = CRect(206, 113, 279, 144);
    paginaTipo.zone[2] = CRect(14, 82, 76, 104);
    paginaTipo.zone[3] = CRect(176, 30, 207, 62);
    paginaTipo.zone[4] = CRect(87, 136, 136, 188);
    // The sheet keeps pointers to these member pages, and the order of the calls is the order in
    // which the wizard shows them.
    AddPage(&paginaTipo);
    AddPage(&paginaProfilo);
    AddPage(&paginaMacchina);
    AddPage(&paginaEsecuzione);
    SetWizardMode();
    // The radius warning of the path computation, and ESC in its progress.
    percorso.chiediRaggio = [](double raggio) {
        CString r;
        r.Format("%.15g", raggio);
        CString testo = TraduciStringa(IDS_RAGGIO_INCISIONE);
        testo.Replace("%s", r);
        return AfxMessageBox(testo, MB_OKCANCEL | MB_ICONWARNING) == IDOK;
    };
}

CIncisione::~CIncisione()
{
    ImpostaCursoreAttesa(false);
    // The pages are members: they go before the sheet's own destructor would look at them.
    while (GetPageCount() > 0) RemovePage(0);
}

BOOL CIncisione::OnInitDialog()
{
    const BOOL r = CPropertySheet::OnInitDialog();
    CenterWindow();
    TraduciFoglioProprieta(this);
    return r;
}

// Windows uses the low four bits of wParam internally, so they are masked off before comparing: a
// double click on the caption sends 0xF032, which becomes 0xF030 and is stopped too.
LRESULT CIncisione::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The wizard is never maximised, though the run page gives it a maximise box.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MAXIMIZE_INCISIONE) return 0;
    return CPropertySheet::WindowProc(message, wParam, lParam);
}

// The leading :: reaches the free function, which the member of the same name would otherwise
// hide.
bool CIncisione::LeggiIconf() { return ::LeggiIconf(macchine); }

// Counterpart of Parametri: a page field added here must be added there too, otherwise the user's
// value is lost when the wizard closes.
void CIncisione::DaParametri(const CParametriIncisione& p)
{
    paginaTipo.TipoIncisione = p.TipoIncisione;
    paginaTipo.NumeroPiano = p.NumeroPiano;
    paginaTipo.NomeFile3D = p.NomeFile3D;
    CPaginaProfilo& q = paginaProfilo;
    q.TipoDisegno = p.TipoDisegno;
    q.LivelloDisegno = p.LivelloDisegno;
    q.TipoProfilo = p.TipoProfilo;
    q.LivelloProfilo = p.LivelloProfilo;
    q.ErroreArco = p.ErroreArco;
    q.Offset = p.Offset;
    q.Tolleranza = p.Tolleranza;
    q.RaggioFori = p.RaggioFori;
    q.SoloFori = p.SoloFori;
    q.ProfiloOrario = p.ProfiloOrario;
    q.ProfiloEsterno = p.ProfiloEsterno;
    q.TipoTastatura = p.TipoTastatura;
    q.PassoX = p.PassoX;
    q.PassoY = p.PassoY;
    q.Velocita = p.Velocita;
    q.PrimoPunto = p.PrimoPunto;
    CPaginaMacchina& m = paginaMacchina;
    m.ZRiferimento = p.ZRiferimento;
    m.ZDisimpegno = p.ZDisimpegno;
    m.ZAccostamento = p.ZAccostamento;
    m.Accostamento = p.Accostamento;
    m.Disimpegno = p.Disimpegno;
    m.Avanzamento = p.Avanzamento;
    m.RaggioUtensile = p.RaggioUtensile;
    m.AngoloPunta = p.AngoloPunta;
    m.Lunghezza = p.Lunghezza;
    m.LunghezzaUtensile = p.LunghezzaUtensile;
    m.Rotazione = p.Rotazione;
    m.AngoloMinSvincolo = p.AngoloMinSvincolo;
    m.Utensile = p.Utensile;
    m.Macchina = p.Macchina;
    m.SensoRotazione = p.SensoRotazione;
    m.RefEsterno = p.RefEsterno;
    m.RefInterno = p.RefInterno;
    m.ZMax = p.ZMax;
    m.SvincoloSpigoli = p.SvincoloSpigoli;
    m.Aggregato = p.Aggregato;
    m.Passate = p.Passate;
    m.Riduzione = p.Riduzione;
    m.PercentualeZ = p.PercentualeZ;
    AggiungiRigaDocumento(macchine, p);
}

// Replaces the whole record with what the pages hold, then fills in the machine fields, from the
// table when it has rows and from the record itself when it has none. The chosen index is set
// last, so it stands whatever the helpers leave there.
void CIncisione::AParametri(CParametriIncisione& p) const
{
    const CParametriIncisione q = Parametri();
    const int macchina = paginaMacchina.Macchina;
    if (macchine.righe.empty()) {
        // No row: the machine fields stay the record's own.
        const RigaMacchinaIncisione propria = RigaDaParametri(p);
        p = q;
        MacchinaDaRiga(propria, p);
    } else {
        p = q;
        MacchinaDaTabella(macchine, p);
    }
    p.Macchina = macchina;
}

// Starts from a default record, so anything not copied here falls back to its default, and
// AParametri then carries that into the document.
CParametriIncisione CIncisione::Parametri() const
{
    CParametriIncisione p;
    p.TipoIncisione = paginaTipo.TipoIncisione;
    p.NumeroPiano = paginaTipo.NumeroPiano;
    p.NomeFile3D = paginaTipo.NomeFile3D;
    const CPaginaProfilo& q = paginaProfilo;
    p.TipoDisegno = q.TipoDisegno;
    p.LivelloDisegno = q.LivelloDisegno;
    p.TipoProfilo = q.TipoProfilo;
    p.LivelloProfilo = q.LivelloProfilo;
    p.ErroreArco = q.ErroreArco;
    p.Offset = q.Offset;
    p.Tolleranza = q.Tolleranza;
    p.RaggioFori = q.RaggioFori;
    p.SoloFori = q.SoloFori;
    p.ProfiloOrario = q.ProfiloOrario;
    p.ProfiloEsterno = q.ProfiloEsterno;
    p.TipoTastatura = q.TipoTastatura;
    p.PassoX = q.PassoX;
    p.PassoY = q.PassoY;
    p.Velocita = q.Velocita;
    p.PrimoPunto = q.PrimoPunto;
    const CPaginaMacchina& m = paginaMacchina;
    p.ZRiferimento = m.ZRiferimento;
    p.ZDisimpegno = m.ZDisimpegno;
    p.ZAccostamento = m.ZAccostamento;
    p.Accostamento = m.Accostamento;
    p.Disimpegno = m.Disimpegno;
    p.Avanzamento = m.Avanzamento;
    p.RaggioUtensile = m.RaggioUtensile;
    p.AngoloPunta = m.AngoloPunta;
    p.Lunghezza = m.Lunghezza;
    p.LunghezzaUtensile = m.LunghezzaUtensile;
    p.Rotazione = m.Rotazione;
    p.AngoloMinSvincolo = m.AngoloMinSvincolo;
    p.Utensile = m.Utensile;
    p.Macchina = m.Macchina;
    p.SensoRotazione = m.SensoRotazione;
    p.RefEsterno = m.RefEsterno;
    p.RefInterno = m.RefInterno;
    p.ZMax = m.ZMax;
    p.SvincoloSpigoli = m.SvincoloSpigoli;
    p.Aggregato = m.Aggregato;
    p.Passate = m.Passate;
    p.Riduzione = m.Riduzione;
    p.PercentualeZ = m.PercentualeZ;
    // These fields have no control copied from the pages; they follow the chosen row and keep
    // their defaults when the index matches none.
    if (const RigaMacchinaIncisione* r = RigaScelta()) {
        p.Codice = r->Codice;
        p.Nome = r->Nome;
        p.PostEXE = r->PostEXE;
        p.AsseAtipo = r->AsseAtipo;
        p.AsseAmin = r->AsseAmin;
        p.AsseAmax = r->AsseAmax;
        p.AsseAstart = r->AsseAstart;
        p.AsseA_DisassamentoX = r->AsseA_DisassamentoX;
        p.AsseA_DisassamentoY = r->AsseA_DisassamentoY;
        p.AsseA_DisassamentoZ = r->AsseA_DisassamentoZ;
        p.AsseA_Lunghezza = r->AsseA_Lunghezza;
        p.AsseCtipo = r->AsseCtipo;
        p.AsseCmin = r->AsseCmin;
        p.AsseCmax = r->AsseCmax;
        p.AsseCstart = r->AsseCstart;
        p.CSParametri = r->CSParametri;
        p.CSLunghezza = r->CSLunghezza;
    }
    return p;
}

// With three rows, indexes 0 to 2 give a row, while -1 and 3 give null. The pointer leads into the
// vector, so it must not be kept across a change to the table.
const RigaMacchinaIncisione* CIncisione::RigaScelta() const
{
    const int m = paginaMacchina.Macchina;
    return m >= 0 && m < static_cast<int>(macchine.righe.size()) ? &macchine.righe[static_cast<size_t>(m)] : nullptr;
}

// The caller's array needs room for 11 values. When the chosen row has its A limits reversed, say
// 90 to -90, values 6 and 7 change sign but keep their places: 30 becomes -30.
void CIncisione::LeggiIngombri(double valori[11]) const
{
    programma.LeggiIngombri(valori);
    if (const RigaMacchinaIncisione* r = RigaScelta(); r && r->AsseAmin > r->AsseAmax) {
        valori[6] = -valori[6];
        valori[7] = -valori[7];
    }
}

// Combines the lengths left by the last program written with the speeds now on the machine page.
// Rapid moves are passed on as a length but add no seconds: with 40 s of work, 10 s of
// disengagement and 5 s of approach the total is 55.
void CIncisione::MostraTempi()
{
    const CParametriIncisione p = Parametri();
    const double* l = programma.lunghezze;
    secondiLavoro = SecondiIncisione(l[MOTO_LAVORO], p.Avanzamento);
    secondiTotali = SecondiIncisione(l[MOTO_DISIMPEGNO], p.Disimpegno) +
                    SecondiIncisione(l[MOTO_ACCOSTAMENTO], p.Accostamento) + secondiLavoro;
    CTempiCosti d(this);
    d.m_lunghezze.rapido = l[MOTO_RAPIDO] + l[MOTO_RAPIDO_ZMAX];
    d.m_lunghezze.marcatura = l[MOTO_DISIMPEGNO];
    d.m_lunghezze.lavoro = l[MOTO_LAVORO];
    d.m_lunghezze.secondiLavoro = secondiLavoro;
    d.m_lunghezze.secondiLavorazione = secondiTotali;
    d.m_lunghezze.modo2D = false;
    d.m_pDocumento = documento;
    d.DoModal();
}

// Returns 1 when the program is written, -2 when writing is stopped with ESC and -3 when it fails
// otherwise; a path result other than 1 is returned as it is. Without ricalcola the path and input
// of the previous call are used again, so a successful computation must have come first.
int CIncisione::CalcolaEScrivi(bool ricalcola)
{
    const CParametriIncisione p = Parametri();
    if (ricalcola) {
        // The profiles in this input still belong to the page's results, so it is good only as
        // long as those results are not rebuilt.
        m_ingresso = paginaProfilo.risultati.Ingresso(paginaProfilo.OffsetPiano(), paginaProfilo.TipoTastatura != 0);
        CDialogoAvanzamento avanzamento;
        // A negative position opens the progress window with the total as its range. After that
        // the bar moves only at multiples of 256, while ESC is checked at every call.
        percorso.avanzamento = [&](int posizione, int totale) {
            if (posizione < 0) {
                avanzamento.ApriConId(totale, IDS_CALCOLO_PERCORSO_INCISIONE);
                return true;
            }
            if (posizione % 256 == 0) avanzamento.Avanza(posizione);
            return !CDialogoAvanzamento::EscPremuto();
        };
        const int r = percorso.CalcolaPercorsoIncisione(p, m_ingresso);
        // The callback refers to the local progress window, so it is dropped before any return can
        // leave it dangling.
        percorso.avanzamento = nullptr;
        if (r != 1) return r;
        percorso.CalcolaPrecisione();
        // Keys typed while the path was computed must not reach the wizard.
        SvuotaTastiera(nullptr);
    }
    // Points to the local copy, so it is cleared again once the program has been written.
    programma.par = &p;
    programma.percorso = &percorso;
    programma.macchina = RigaScelta() ? *RigaScelta() : RigaDaParametri(p);
    programma.cartella = cartellaCLF.IsEmpty() ? LeggiPercorsoCLF() : cartellaCLF;
    if (documento) programma.disegno = documento->GetPathName();
    programma.rettangoloTastatura = m_ingresso.rettangoloTastatura;
    programma.tastatura = m_ingresso.tastatura;
    // A long program shows its progress; ESC stops it and keeps the previous one.
    CDialogoAvanzamento scrittura;
    programma.avanzamento = [&](size_t fatti, size_t totale) {
        if (!scrittura.Aperto()) scrittura.ApriConId(100, IDS_CALCOLO_PERCORSO_INCISIONE);
        // 50 steps out of 200 show as 25 per cent; the lower limit of 1 avoids dividing by zero
        // when the total is 0.
        scrittura.Avanza(static_cast<int>(fatti * 100 / std::max<size_t>(totale, 1)));
        return !CDialogoAvanzamento::EscPremuto();
    };
    const bool scritto = programma.ScriviCLFIncisione();
    programma.avanzamento = nullptr;
    programma.par = nullptr;
    scrittura.Chiudi();
    if (!scritto && programma.interrotto) {
        SvuotaTastiera(nullptr);
        return -2;
    }
    return scritto ? 1 : -3;
}

// Without a document nothing is touched and the answer is IDCANCEL. Otherwise the pages are
// written back to the document however the wizard was closed, on cancel too.
INT_PTR CIncisione::Esegui(CVantrelDoc* doc)
{
    if (!doc) return IDCANCEL;
    documento = doc;
    LeggiIconf();
    DaParametri(doc->parametriIncisione);
    // Texts and blocks as plain entities while the wizard runs, in one undo step. Their pieces are
    // selected when they were: the selected ones go first, and the others' pieces, which the
    // conversions select too, are deselected after (the wizard can engrave the selection alone).
    const std::vector<CEnte*> selezionati = SelezionatiIncisione(*doc);
    int testi = 0, blocchi = 0;
    int passo = -2;
    if (doc->annulla.New(doc, nullptr)) {
        testi = doc->TestoInEnti(nullptr, true, false);
        blocchi = doc->EsplodiBlocchi(nullptr, true, false, true);
        // Texts are converted a second time because exploding the blocks can leave new ones
        // behind.
        testi += doc->TestoInEnti(nullptr, true, false);
        // Taken between the two rounds: at this point the selection holds the pieces of the
        // selected entities and not yet those of the others.
        const std::vector<CEnte*> scelti = SelezionatiIncisione(*doc);
        testi += doc->TestoInEnti(nullptr, false, false);
        blocchi += doc->EsplodiBlocchi(nullptr, false, false, true);
        SelezionaSoloIncisione(*doc, scelti);
        doc->annulla.Close();
        // Read after the step is closed, so it identifies that step; a different index after the
        // wizard means that something else was recorded or undone meanwhile.
        passo = doc->annulla.IndiceAnnulla();
    }
    const INT_PTR risultato = DoModal();
    // Undone on this document only while its step is still the last one.
    disegnoRipristinato = true;
    if (testi > 0 || blocchi > 0) {
        // The index is compared first, so Annulla does not run when another step is on top and the
        // user's later work is kept. The drawing then stays converted and the flag turns false.
        disegnoRipristinato = doc->annulla.IndiceAnnulla() == passo && doc->Annulla();
        // The clean-up is the wizard's own: Redo must not explode the blocks and texts again.
        if (disegnoRipristinato) {
            doc->annulla.ScartaRipeti();
            SelezionaSoloIncisione(*doc, selezionati);
            doc->UpdateAllViews(nullptr, 0, nullptr);
        }
    }
    AParametri(doc->parametriIncisione);
    return risultato;
}

// The modified flag, the engraved flag and the parameters are saved first, because running the
// wizard changes them. For example, cancelling on an unmodified document that was never engraved
// leaves it unmodified even if page values changed, provided the drawing was restored.
void CVantrelDoc::EseguiIncisione()
{
    const bool modificato = IsModified() != FALSE;
    const bool eseguita = incisioneEseguita;
    const CParametriIncisione prima = parametriIncisione;
    CIncisione wizard(AfxGetMainWnd());
    if (wizard.Esegui(this) == ID_WIZFINISH) incisioneEseguita = true;
    // Modified only when a save would write something else: the section appears or its values
    // changed, or the texts and blocks stayed converted. The undone clean-up set the flag too.
    const bool sezioneCambiata =
        incisioneEseguita != eseguita || (incisioneEseguita && !StessaSezioneIncisione(prima, parametriIncisione));
    SetModifiedFlag(modificato || sezioneCambiata || !wizard.disegnoRipristinato);
    ScriviParametriIncisione(parametriIncisione);
}
