#include "inlay/DialogoParametriIntarsio.h"

#include <cmath>

#include "document/CVantrelDoc.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "inlay/Riconoscimento.h"
#include "integration/Traduzione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Icone.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"

namespace {
const char* const kSezioneParametriIntarsio = "Intarsio";
const char* const kSezioneTolleranzeIntarsio = "Tolleranze";
constexpr COLORREF kColorePremutoIntarsio = 0xC0FFC0;

// The pairs of row buttons: first (value 0) and second, top to bottom.
constexpr int kPulsantiRigheIntarsio[CDialogoParametriIntarsio::kRighe][2] = {
    {IDC_PI_SPECULARE_0, IDC_PI_SPECULARE_1},
    {IDC_PI_COLORE_0, IDC_PI_COLORE_1},
    {IDC_PI_LIVELLO_0, IDC_PI_LIVELLO_1},
    {IDC_PI_VENA_0, IDC_PI_VENA_1},
};

// What the tile check enables and shows.
constexpr int kControlliPiastrelle[] = {IDC_PI_ETICHETTA_COLORE, IDC_PI_COLORE_PIASTRELLA, 1299, 1300, 1301, 1302,
                                        IDC_PI_ETICHETTA_FUGA, IDC_PI_FUGA, IDC_PI_ETICHETTA_BISELLO,
                                        IDC_PI_PIASTRELLA_X, IDC_PI_PIASTRELLA_Y, IDC_PI_ETICHETTA_PROFILI,
                                        IDC_PI_PROFILI, IDC_PI_PIASTRELLE_FUGA, IDC_PI_BISELLO, IDC_PI_BISELLO_VALORE,
                                        IDC_PI_ETICHETTA_DISEGNO, IDC_PI_LIVELLO_DISEGNO};

CProfiloApplicazione* ProfiloParametriIntarsio() { return ProfiloApplicazione(); }

int LeggiInteroParametri(const char* chiave, int predefinito)
{
    CProfiloApplicazione* p = ProfiloParametriIntarsio();
    return p ? static_cast<int>(p->GetProfileInt(kSezioneParametriIntarsio, chiave, predefinito)) : predefinito;
}

CString LeggiTestoParametri(const char* sezione, const char* chiave, const char* predefinito)
{
    CProfiloApplicazione* p = ProfiloParametriIntarsio();
    return p ? p->GetProfileString(sezione, chiave, predefinito) : CString(predefinito);
}

// A number typed by the user: the locale separator or the point.
double NumeroParametri(const CString& testo)
{
    return TestoInNumero(testo);
}

// Six decimals, trailing zeros and point removed, the locale separator.
CString SeiDecimaliIntarsio(double v) { return FormattaNumeroDecimali(v, 6, true, false); }

CString SoloPuntoIntarsio(CString t)
{
    t.Replace(SeparatoreDecimale(), '.');
    return t;
}

ModelloDialogo ModelloParametriIntarsio()
{
    ModelloDialogo m =
        CreaModelloDialogo(IDD_PARAMETRI_INTARSIO, "Parametri Intarsio", 372, 262, STILE_DIALOGO_MODALE);
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    const DWORD edit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
    // Generale.
    AggiungiVisibile(m, "Button", "Generale", IDC_STATIC, 7, 4, 176, 128, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Solo sugli enti selezionati", IDC_PI_ENTI_SELEZIONATI, 13, 16, 164, 10, check);
    AggiungiVisibile(m, "Button", "Scarta i profili pi\xF9 piccoli di ...", IDC_PI_CONTROLLA_LATO, 13, 29, 120, 10, check);
    AggiungiVisibile(m, "Edit", "", IDC_PI_LATO_MINIMO, 135, 27, 42, 12, edit);
    AggiungiVisibile(m, "Button", "Corregge le discontinuit\xE0", IDC_PI_DISCONTINUITA, 13, 42, 164, 10, check);
    AggiungiVisibile(m, "Static", "Soglia massima di modifica", IDC_PI_ETICHETTA_MAKEUP, 23, 56, 110, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PI_MAKEUP_MAX, 135, 54, 42, 12, edit);
    AggiungiVisibile(m, "Static", "Soglia minima di continuit\xE0", IDC_PI_ETICHETTA_DIST_MIN, 13, 70, 120, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PI_DIST_MIN, 135, 68, 42, 12, edit);
    AggiungiVisibile(m, "Button", "Esplode i blocchi", IDC_PI_ESPLODE_BLOCCHI, 13, 84, 164, 10, check);
    AggiungiVisibile(m, "Button", "Esplode le campiture", IDC_PI_ESPLODE_CAMPITURE, 13, 97, 164, 10, check);
    AggiungiVisibile(m, "Button", "Scarta i profili aperti", IDC_PI_PROFILI_APERTI, 13, 110, 164, 10, check);
    // Ripetizioni: four rows of paired picture buttons.
    AggiungiVisibile(m, "Button", "Ripetizioni", IDC_STATIC, 189, 4, 176, 128, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Abilita le ripetizioni.", IDC_PI_RIPETIZIONI, 195, 16, 164, 10, check);
    const char* const righe[] = {"Speculare", "Colore", "Livello", "Rotazione"};
    for (int r = 0; r < CDialogoParametriIntarsio::kRighe; ++r) {
        const int y = 30 + r * 25;
        AggiungiVisibile(m, "Static", righe[r], IDC_STATIC, 195, y + 7, 44, 8, 0);
        AggiungiVisibile(m, "Button", "", kPulsantiRigheIntarsio[r][0], 241, y, 56, 22, BS_OWNERDRAW | WS_TABSTOP);
        AggiungiVisibile(m, "Button", "", kPulsantiRigheIntarsio[r][1], 301, y, 56, 22, BS_OWNERDRAW | WS_TABSTOP);
    }
    // Piastrelle.
    AggiungiVisibile(m, "Button", "Piastrelle", IDC_STATIC, 7, 136, 240, 100, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Abilita", IDC_PI_PIASTRELLE, 13, 148, 50, 10, check);
    AggiungiVisibile(m, "Button", "Colori automatici", IDC_PI_COLORI_AUTOMATICI, 66, 148, 80, 10, check);
    AggiungiVisibile(m, "Static", "Colore", IDC_PI_ETICHETTA_COLORE, 150, 149, 24, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_PI_COLORE_PIASTRELLA, 176, 146, 66, 150,
                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Origine CN", IDC_PI_GRUPPO_ORIGINE, 13, 162, 74, 24, BS_GROUPBOX);
    for (int k = 0; k < 4; ++k) {
        const char testo[2] = {static_cast<char>('1' + k), 0};
        AggiungiVisibile(m, "Button", testo, IDC_PI_ORIGINE_1 + k, 17 + k * 17, 172, 16, 10,
                         BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP | WS_TABSTOP : 0));
    }
    AggiungiVisibile(m, "Static", "", IDC_PI_PIASTRELLE_FUGA, 92, 166, 150, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PI_PIASTRELLA_X, 92, 176, 40, 12, edit);
    AggiungiVisibile(m, "Edit", "", IDC_PI_PIASTRELLA_Y, 136, 176, 40, 12, edit);
    AggiungiVisibile(m, "Static", "Fuga", IDC_PI_ETICHETTA_FUGA, 13, 194, 30, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PI_FUGA, 45, 192, 40, 12, edit);
    AggiungiVisibile(m, "Edit", "", IDC_PI_FUGA_VALORE, 88, 192, 40, 12, WS_BORDER | ES_READONLY);
    AggiungiVisibile(m, "Static", "Bisello", IDC_PI_ETICHETTA_BISELLO, 133, 194, 26, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PI_BISELLO, 160, 192, 40, 12, edit);
    AggiungiVisibile(m, "Edit", "", IDC_PI_BISELLO_VALORE, 202, 192, 40, 12, WS_BORDER | ES_READONLY);
    AggiungiVisibile(m, "Static", "Divide i tagli aperti pi\xF9 lunghi di:", IDC_PI_ETICHETTA_PROFILI, 13, 210,
                     140, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PI_PROFILI, 160, 208, 40, 12, edit);
    AggiungiVisibile(m, "Static", "Disegno", IDC_PI_ETICHETTA_DISEGNO, 13, 224, 30, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_PI_LIVELLO_DISEGNO, 45, 222, 110, 150,
                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP);
    // Maschio / Femmina (parquet).
    AggiungiVisibile(m, "Button", "Maschio / Femmina (parquet)", IDC_STATIC, 253, 136, 112, 58, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Larghezza listelli", IDC_PI_MASCHIO_FEMMINA, 259, 148, 100, 10, check);
    AggiungiVisibile(m, "Edit", "", IDC_PI_LARGHEZZA_LISTELLI, 259, 160, 50, 12, edit);
    AggiungiVisibile(m, "Static", "Spessore", IDC_PI_ETICHETTA_SPESSORE, 259, 178, 32, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PI_SPESSORE, 292, 176, 34, 12, edit);
    AggiungiVisibile(m, "Edit", "", IDC_PI_SPESSORE_VALORE, 328, 176, 34, 12, WS_BORDER | ES_READONLY);
    AggiungiVisibile(m, "Button", "Vai", IDOK, 253, 200, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Aggiorna", IDC_PI_AGGIORNA, 311, 200, 54, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 253, 220, 112, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}
} // namespace

void ImpostazioniRiconoscimento::Leggi()
{
    entiSelezionati = LeggiInteroParametri("EntiSelezionati", 1);
    pezziUguali = LeggiInteroParametri("PezziUguali", 1);
    pezziSpeculari = LeggiInteroParametri("PezziSpeculari", 1);
    distingueColore = LeggiInteroParametri("DistingueColore", 1);
    distingueLivello = LeggiInteroParametri("DistingueLivello", 1);
    pezziInVena = LeggiInteroParametri("PezziInVena", 0);
    latoMinimo = LeggiTestoParametri(kSezioneParametriIntarsio, "LatoMinimo", "5");
    controllaLatoMin = LeggiInteroParametri("ControllaLatoMin", 0);
    piastrelle = LeggiInteroParametri("Piastrelle", 0);
    coloriAutomatici = LeggiInteroParametri("ColoriAutomatici", 0);
    maschioFemmina = LeggiInteroParametri("MaschioFemmina", 0);
    discontinuita = LeggiInteroParametri("Discontinuita", 0);
    esplodeBlocchi = LeggiInteroParametri("EsplodeBlocchi", 0);
    esplodeCampiture = LeggiInteroParametri("EsplodeCampiture", 0);
    profiliAperti = LeggiInteroParametri("ProfiliAperti", 1);
    fuga = NumeroParametri(LeggiTestoParametri(kSezioneParametriIntarsio, "Fuga", "0"));
    bisello = NumeroParametri(LeggiTestoParametri(kSezioneParametriIntarsio, "Bisello", "0"));
    origine = LeggiInteroParametri("Origine", 1);
    colore = LeggiInteroParametri("Colore", 0xFFFF);
    piastrellaX = NumeroParametri(LeggiTestoParametri(kSezioneParametriIntarsio, "PiastrellaX", "0"));
    piastrellaY = NumeroParametri(LeggiTestoParametri(kSezioneParametriIntarsio, "PiastrellaY", "0"));
    profili = NumeroParametri(LeggiTestoParametri(kSezioneParametriIntarsio, "Profili", "0"));
    larghezzaListelli =
        FormattaNumero(NumeroParametri(LeggiTestoParametri(kSezioneParametriIntarsio, "LarghezzaListelli", "0")), true);
    makeUpMax = FormattaNumero(NumeroParametri(LeggiTestoParametri(kSezioneTolleranzeIntarsio, "MakeUpMax", "1.0")), true);
    distMin = FormattaNumero(NumeroParametri(LeggiTestoParametri(kSezioneTolleranzeIntarsio, "DistMin", "0.001")), true);
    livelloDisegno = LeggiInteroParametri("LivelloDisegno", 2);
}

double ImpostazioniRiconoscimento::ValoreLarghezzaListelli() const { return NumeroParametri(larghezzaListelli); }

void ImpostazioniRiconoscimento::Scrivi() const
{
    CProfiloApplicazione* p = ProfiloParametriIntarsio();
    if (!p) return;
    const char* s = kSezioneParametriIntarsio;
    auto intero = [&](const char* chiave, int v) { p->WriteProfileInt(s, chiave, v); };
    auto reale = [&](const char* chiave, double v) {
        CString t;
        t.Format("%f", v);
        p->WriteProfileString(s, chiave, t);
    };
    intero("EntiSelezionati", entiSelezionati);
    intero("PezziUguali", pezziUguali);
    intero("PezziSpeculari", pezziSpeculari);
    intero("DistingueColore", distingueColore);
    intero("DistingueLivello", distingueLivello);
    intero("PezziInVena", pezziInVena);
    p->WriteProfileString(s, "LatoMinimo", latoMinimo);
    intero("ControllaLatoMin", controllaLatoMin);
    intero("Piastrelle", piastrelle);
    intero("ColoriAutomatici", coloriAutomatici);
    intero("MaschioFemmina", maschioFemmina);
    intero("Discontinuita", discontinuita);
    intero("EsplodeBlocchi", esplodeBlocchi);
    intero("EsplodeCampiture", esplodeCampiture);
    intero("ProfiliAperti", profiliAperti);
    reale("Fuga", fuga);
    reale("Bisello", bisello);
    intero("Origine", origine);
    intero("Colore", colore);
    reale("PiastrellaX", piastrellaX);
    reale("PiastrellaY", piastrellaY);
    reale("Profili", profili);
    reale("LarghezzaListelli", ValoreLarghezzaListelli());
    intero("LivelloDisegno", livelloDisegno);
    p->WriteProfileString(kSezioneTolleranzeIntarsio, "MakeUpMax", SoloPuntoIntarsio(makeUpMax));
    p->WriteProfileString(kSezioneTolleranzeIntarsio, "DistMin", SoloPuntoIntarsio(distMin));
}

int ImpostazioniRiconoscimento::Opzioni(bool selezione) const
{
    int o = INTARSIO_NORMALIZZA | INTARSIO_ORDINA;
    if (distingueColore == 1) o |= INTARSIO_DISTINGUE_COLORE;
    if (distingueLivello == 1) o |= INTARSIO_DISTINGUE_LIVELLO;
    if (selezione && entiSelezionati) o |= INTARSIO_ENTI_SELEZIONATI;
    if (pezziSpeculari == 0) o |= INTARSIO_SPECULARI;
    if (pezziUguali) o |= INTARSIO_RIPETIZIONI;
    if (!profiliAperti) o |= INTARSIO_PROFILI_APERTI;
    if (pezziInVena == 1) o |= INTARSIO_IN_VENA;
    if (controllaLatoMin) o |= INTARSIO_LATO_MINIMO;
    if (piastrelle) o |= INTARSIO_PIASTRELLE;
    if (coloriAutomatici) o |= INTARSIO_COLORI_AUTOMATICI;
    if (maschioFemmina) o |= INTARSIO_MASCHIO_FEMMINA;
    if (discontinuita) o |= INTARSIO_DISCONTINUITA;
    if (esplodeBlocchi) o |= INTARSIO_ESPLODE_BLOCCHI;
    if (esplodeCampiture) o |= INTARSIO_ESPLODE_CAMPITURE;
    return o;
}

CDialogoParametriIntarsio::CDialogoParametriIntarsio(CWnd* pParent) : CDialogoBase(IDD_PARAMETRI_INTARSIO, pParent)
{
    InitModalIndirect(ModelloParametriIntarsio(), pParent);
    impostazioni.Leggi();
}

CDialogoParametriIntarsio::~CDialogoParametriIntarsio() { impostazioni.Scrivi(); }

INT_PTR CDialogoParametriIntarsio::DoModal()
{
    const INT_PTR esito = CDialogoBase::DoModal();
    opzioni = impostazioni.Opzioni(selezioneEsiste);
    return esito;
}

void CDialogoParametriIntarsio::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    ImpostazioniRiconoscimento& s = impostazioni;
    DDX_Check(pDX, IDC_PI_ENTI_SELEZIONATI, s.entiSelezionati);
    DDX_Check(pDX, IDC_PI_RIPETIZIONI, s.pezziUguali);
    DDX_Check(pDX, IDC_PI_CONTROLLA_LATO, s.controllaLatoMin);
    DDX_Check(pDX, IDC_PI_PIASTRELLE, s.piastrelle);
    DDX_Check(pDX, IDC_PI_COLORI_AUTOMATICI, s.coloriAutomatici);
    DDX_Check(pDX, IDC_PI_MASCHIO_FEMMINA, s.maschioFemmina);
    DDX_Check(pDX, IDC_PI_DISCONTINUITA, s.discontinuita);
    DDX_Check(pDX, IDC_PI_ESPLODE_BLOCCHI, s.esplodeBlocchi);
    DDX_Check(pDX, IDC_PI_ESPLODE_CAMPITURE, s.esplodeCampiture);
    DDX_Check(pDX, IDC_PI_PROFILI_APERTI, s.profiliAperti);
    DDX_Text(pDX, IDC_PI_LATO_MINIMO, s.latoMinimo);
    DDX_Text(pDX, IDC_PI_MAKEUP_MAX, s.makeUpMax);
    DDX_Text(pDX, IDC_PI_DIST_MIN, s.distMin);
    DDX_Text(pDX, IDC_PI_LARGHEZZA_LISTELLI, s.larghezzaListelli);
    DDX_Text(pDX, IDC_PI_FUGA, m_testoFuga);
    DDX_Text(pDX, IDC_PI_SPESSORE, m_testoSpessore);
    DDX_Text(pDX, IDC_PI_BISELLO, m_testoBisello);
}

int* CDialogoParametriIntarsio::ValoreRiga(int riga)
{
    ImpostazioniRiconoscimento& s = impostazioni;
    int* valori[kRighe] = {&s.pezziSpeculari, &s.distingueColore, &s.distingueLivello, &s.pezziInVena};
    return valori[riga];
}

void CDialogoParametriIntarsio::MostraRiga(int riga)
{
    const int v = *ValoreRiga(riga) ? 1 : 0;
    m_pulsanti[2 * riga].ImpostaPremuto(v == 0);
    m_pulsanti[2 * riga + 1].ImpostaPremuto(v == 1);
}

void CDialogoParametriIntarsio::AbilitaRipetizioni()
{
    for (CPulsanteImmagine& p : m_pulsanti)
        if (p.m_hWnd) p.EnableWindow(impostazioni.pezziUguali != 0);
}

void CDialogoParametriIntarsio::AbilitaPiastrelle()
{
    const bool si = impostazioni.piastrelle != 0;
    for (int id : kControlliPiastrelle)
        if (CWnd* w = GetDlgItem(id)) {
            w->EnableWindow(si);
            w->ShowWindow(si ? SW_SHOW : SW_HIDE);
        }
    for (int id : {IDC_PI_FUGA_VALORE, IDC_PI_SPESSORE_VALORE})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(si ? SW_SHOW : SW_HIDE);
}

BOOL CDialogoParametriIntarsio::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    ImpostazioniRiconoscimento& s = impostazioni;
    if (HICON icona = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(627), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)))
        SetIcon(icona, FALSE);
    if (CWnd* w = GetDlgItem(IDC_PI_ENTI_SELEZIONATI)) w->EnableWindow(selezioneEsiste);
    if (aggiorna) aggiorna = false;
    else if (CWnd* w = GetDlgItem(IDC_PI_AGGIORNA)) w->EnableWindow(FALSE);
    m_testoFuga = SeiDecimaliIntarsio(s.fuga);
    m_testoSpessore = SeiDecimaliIntarsio(s.spessore);
    m_testoBisello = SeiDecimaliIntarsio(s.bisello);
    SetDlgItemText(IDC_PI_PIASTRELLA_X, SeiDecimaliIntarsio(s.piastrellaX));
    SetDlgItemText(IDC_PI_PIASTRELLA_Y, SeiDecimaliIntarsio(s.piastrellaY));
    SetDlgItemText(IDC_PI_PROFILI, SeiDecimaliIntarsio(s.profili));
    SetDlgItemText(IDC_PI_GRUPPO_ORIGINE, TraduciTesto("Origine") + " CN");
    SetDlgItemText(IDC_PI_PIASTRELLE_FUGA, TraduciTesto("Piastrelle") + " ISO + " + TraduciTesto("Fuga"));

    // The rows: the first button lets pieces that differ count as repetitions, the second keeps
    // them apart (their pictures are the program's own choice: these captions).
    const COLORREF faccia = ::GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < 2 * kRighe; ++i) {
        CPulsanteImmagine& p = m_pulsanti[i];
        p.SubclassDlgItem(kPulsantiRigheIntarsio[i / 2][i % 2], this);
        p.SetWindowText(TraduciTesto(i % 2 ? "Distinti" : "Uguali"));
        p.ImpostaColoriSfondo(faccia, kColorePremutoIntarsio);
    }
    m_colore.SubclassDlgItem(IDC_PI_COLORE_PIASTRELLA, this);
    m_colore.Riempi();
    m_colore.ImpostaColore(static_cast<COLORREF>(s.colore));
    const int origine = s.origine >= 2 && s.origine <= 4 ? s.origine : 1;
    CheckRadioButton(IDC_PI_ORIGINE_1, IDC_PI_ORIGINE_4, IDC_PI_ORIGINE_1 + origine - 1);
    for (int r = 0; r < kRighe; ++r) MostraRiga(r);
    m_livelli.SubclassDlgItem(IDC_PI_LIVELLO_DISEGNO, this);
    if (documento) {
        m_livelli.Riempi(&documento->livelli, s.livelloDisegno, true, false);
        m_livelli.EnableWindow(TRUE);
    } else {
        m_livelli.EnableWindow(FALSE);
    }
    UpdateData(FALSE);
    AbilitaRipetizioni();
    AbilitaPiastrelle();
    if (CWnd* w = GetDlgItem(IDC_PI_LATO_MINIMO)) w->EnableWindow(s.controllaLatoMin != 0);
    for (int id : {IDC_PI_MAKEUP_MAX, IDC_PI_ETICHETTA_MAKEUP})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(s.discontinuita != 0);
    ValutaFormula(IDC_PI_FUGA, IDC_PI_FUGA_VALORE, s.fuga);
    ValutaFormula(IDC_PI_SPESSORE, IDC_PI_SPESSORE_VALORE, s.spessore);
    ValutaFormula(IDC_PI_BISELLO, IDC_PI_BISELLO_VALORE, s.bisello);
    TraduciDialogo(this);
    m_aperto = true;
    return TRUE;
}

void CDialogoParametriIntarsio::ValutaFormula(int idTesto, int idValore, double& valore)
{
    CString testo;
    GetDlgItemText(idTesto, testo);
    double v = 0;
    if (!ValutaEspressione(testo, &v, false, SeparatoreDecimale())) {
        SetDlgItemText(idValore, "???");
        return;
    }
    valore = v;
    SetDlgItemText(idValore, std::fabs(v) <= 0.0002 ? CString() : FormattaNumero(v, true));
}

void CDialogoParametriIntarsio::ValutaMisura(int idTesto, double& valore)
{
    CString testo;
    GetDlgItemText(idTesto, testo);
    double v = 0;
    if (ValutaEspressione(testo, &v, false, SeparatoreDecimale())) valore = v;
}

BOOL CDialogoParametriIntarsio::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int codice = HIWORD(wParam);
    ImpostazioniRiconoscimento& s = impostazioni;
    if (!m_aperto) return CDialogoBase::OnCommand(wParam, lParam);
    if (codice == EN_CHANGE) {
        switch (id) {
        case IDC_PI_FUGA:
            UpdateData(TRUE);
            ValutaFormula(id, IDC_PI_FUGA_VALORE, s.fuga);
            return TRUE;
        case IDC_PI_SPESSORE:
            UpdateData(TRUE);
            ValutaFormula(id, IDC_PI_SPESSORE_VALORE, s.spessore);
            return TRUE;
        case IDC_PI_BISELLO:
            UpdateData(TRUE);
            ValutaFormula(id, IDC_PI_BISELLO_VALORE, s.bisello);
            return TRUE;
        case IDC_PI_PIASTRELLA_X: ValutaMisura(id, s.piastrellaX); return TRUE;
        case IDC_PI_PIASTRELLA_Y: ValutaMisura(id, s.piastrellaY); return TRUE;
        case IDC_PI_PROFILI: ValutaMisura(id, s.profili); return TRUE;
        default: break;
        }
    }
    if (codice == CBN_SELCHANGE) {
        if (id == IDC_PI_COLORE_PIASTRELLA) {
            if (m_colore.GetCurSel() >= 0) s.colore = static_cast<int>(m_colore.Colore());
            return TRUE;
        }
        if (id == IDC_PI_LIVELLO_DISEGNO) {
            const int i = m_livelli.GetCurSel();
            if (i >= 0 && documento) {
                const auto k = static_cast<INT_PTR>(m_livelli.GetItemData(i));
                if (k >= 0 && k < documento->livelli.GetSize()) s.livelloDisegno = documento->livelli[k]->numero;
            }
            return TRUE;
        }
    }
    if (codice == BN_CLICKED) {
        for (int r = 0; r < kRighe; ++r)
            for (int k = 0; k < 2; ++k)
                if (id == kPulsantiRigheIntarsio[r][k]) {
                    *ValoreRiga(r) = k;
                    MostraRiga(r);
                    return TRUE;
                }
        if (id >= IDC_PI_ORIGINE_1 && id <= IDC_PI_ORIGINE_4) {
            s.origine = id - IDC_PI_ORIGINE_1 + 1;
            CheckRadioButton(IDC_PI_ORIGINE_1, IDC_PI_ORIGINE_4, id);
            return TRUE;
        }
        switch (id) {
        case IDC_PI_RIPETIZIONI:
            UpdateData(TRUE);
            AbilitaRipetizioni();
            return TRUE;
        case IDC_PI_CONTROLLA_LATO:
            UpdateData(TRUE);
            if (CWnd* w = GetDlgItem(IDC_PI_LATO_MINIMO)) w->EnableWindow(s.controllaLatoMin != 0);
            return TRUE;
        case IDC_PI_PIASTRELLE:
            UpdateData(TRUE);
            AbilitaPiastrelle();
            return TRUE;
        case IDC_PI_DISCONTINUITA:
            UpdateData(TRUE);
            for (int w : {IDC_PI_MAKEUP_MAX, IDC_PI_ETICHETTA_MAKEUP})
                if (CWnd* c = GetDlgItem(w)) c->EnableWindow(s.discontinuita != 0);
            return TRUE;
        case IDC_PI_AGGIORNA:
            aggiorna = true;
            OnOK();
            return TRUE;
        default: break;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

void RegistraDialogoRiconoscimento()
{
    DialogoRiconoscimento() = [](CVantrelDoc& doc, ParametriRiconoscimento& p) {
        CDialogoParametriIntarsio dlg(AfxGetMainWnd());
        ImpostazioniRiconoscimento& s = dlg.impostazioni;
        dlg.selezioneEsiste = p.selezioneEsiste;
        dlg.aggiorna = p.aggiornaAmmesso;
        dlg.documento = &doc;
        s.spessore = p.spessore >= 0.0002 ? p.spessore : 0;
        s.piastrellaX = p.piastrellaX;
        s.piastrellaY = p.piastrellaY;
        s.profili = p.profiliPiastrella;
        s.livelloDisegno = p.livelloDisegno;
        if (dlg.DoModal() != IDOK) return false;
        p.opzioni = dlg.opzioni;
        p.aggiorna = dlg.aggiorna;
        p.valoriDialogo = true;
        p.colorePiastrella = s.colore;
        p.originePiastrella = s.origine;
        p.fugaPiastrella = s.fuga;
        p.biselloPiastrella = s.bisello;
        p.spessore = s.spessore;
        p.piastrellaX = s.piastrellaX;
        p.piastrellaY = s.piastrellaY;
        p.profiliPiastrella = s.profili;
        p.larghezzaListelli = s.ValoreLarghezzaListelli();
        p.livelloDisegno = s.livelloDisegno;
        p.distanzaMinima = TestoInNumero(s.distMin);
        p.modificaMassima = TestoInNumero(s.makeUpMax);
        return true;
    };
}
