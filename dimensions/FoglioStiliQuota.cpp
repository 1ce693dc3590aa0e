/*
 * Runs the property sheet that edits a dimension style, with its page templates built in code.
 * ModificaStileQuota puts a copy of the style in the sheet, and the four pages share that copy
 * through pointers. AggiornaDaStile fills a page's controls from it, and the handlers write each
 * edit straight back, so nothing has to be collected at the end. OK copies the result to the
 * caller's style; any other outcome drops it. Pages with edit boxes raise a loading flag while
 * filling them, so that their own change messages are not taken for edits.
 */
#include "dimensions/FoglioStiliQuota.h"

#include <memory>

#include "dimensions/TestiQuota.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/Messaggi.h"
#include "platform/resources/ModelloInCodice.h"
#include "ui/filedialogs/ZevOpenDialog.h"
#include "integration/Sfondo.h"

IMPLEMENT_DYNAMIC(CPaginaLivelliQuote, CPaginaBase)
IMPLEMENT_DYNAMIC(CPaginaCaratteriQuote, CPaginaBase)
IMPLEMENT_DYNAMIC(CPaginaFrecceSimboli, CPaginaBase)
IMPLEMENT_DYNAMIC(CPaginaAllineamentoQuote, CPaginaBase)
IMPLEMENT_DYNAMIC(CLibreriaQuote, CPropertySheet)

namespace {

constexpr DWORD kCampo = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Path boxes are read-only: a path changes through its browse button, so these boxes have no
// change handler.
constexpr DWORD kPercorso = WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kPulsante = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// Three states, because a style field can be "not set" as well as on or off.
constexpr DWORD kCasella = WS_VISIBLE | WS_TABSTOP | BS_AUTO3STATE;
constexpr DWORD kTesto = WS_VISIBLE;
constexpr DWORD kCornice = WS_VISIBLE | SS_BLACKFRAME;
// The arrows are not tied to an edit box by style; the page changes the number itself in Passo.
constexpr DWORD kSpin = WS_VISIBLE | UDS_ARROWKEYS;
// The lists are not sorted, so an item's index is its place of insertion. The layer lists and the
// vertical alignment both depend on this.
constexpr DWORD kComboLista = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// Indexed by kind group, as are the combo ids below and the row labels in ModelloLivelli. These
// ids must also be consecutive, because OnUso gets the row by subtraction.
constexpr int kUso[GRUPPI_QUOTA] = {IDC_LQ_USA_LINEARE, IDC_LQ_USA_RAGGIO, IDC_LQ_USA_ANGOLARE, IDC_LQ_USA_CATENA,
                                    IDC_LQ_USA_ETICHETTA};
// OnLivello finds its row by searching this table, so these ids need not be consecutive.
constexpr int kCombo[GRUPPI_QUOTA] = {IDC_LQ_LIVELLO_LINEARE, IDC_LQ_LIVELLO_RAGGIO, IDC_LQ_LIVELLO_ANGOLARE,
                                      IDC_LQ_LIVELLO_CATENA, IDC_LQ_LIVELLO_ETICHETTA};

// The pages share one size, and the caption of each becomes the title of its tab.
ModelloDialogo Pagina(UINT id, const char* titolo)
{
    return CreaModelloDialogo(id, titolo, 250, 170, WS_CHILD | WS_CAPTION);
}

ModelloDialogo ModelloLivelli()
{
    ModelloDialogo m = Pagina(IDD_LIVELLI_QUOTE, "Livelli");
    m.AggiungiControllo("Static", "Livelli prestabiliti per le varie quotature", IDC_STATIC, 7, 7, 236, 10, kTesto);
    const char* righe[GRUPPI_QUOTA] = {"Lineare", "Raggio o diametro", "Angolare", "Progressiva o seriale", "Etichetta"};
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        // Rows at y = 24, 44, 64, 84 and 104, which leaves room for the "same for all" box at 130.
        const int y = 24 + r * 20;
        m.AggiungiControllo("Button", righe[r], kUso[r], 7, y, 100, 12, kCasella);
        // A drop-down combo's height includes its open list, hence 100 units for a one-line
        // control.
        m.AggiungiControllo("ComboBox", "", kCombo[r], 112, y - 1, 130, 100, kComboLista);
    }
    m.AggiungiControllo("Button", "Uguale per tutti", IDC_LQ_UGUALE, 7, 130, 120, 12, kCasella);
    return m;
}

ModelloDialogo ModelloCaratteri()
{
    ModelloDialogo m = Pagina(IDD_CARATTERI_QUOTE, "Caratteri");
    m.AggiungiControllo("Static", "Testo normale", IDC_STATIC, 7, 9, 60, 8, kTesto);
    m.AggiungiControllo("Edit", "", IDC_CQ_FONT, 70, 7, 120, 14, kPercorso);
    m.AggiungiControllo("Button", "&Sfoglia", IDC_CQ_SFOGLIA_FONT, 194, 7, 49, 14, kPulsante);
    m.AggiungiControllo("Static", "Simboli", IDC_STATIC, 7, 29, 60, 8, kTesto);
    m.AggiungiControllo("Edit", "", IDC_CQ_SIMBOLI, 70, 27, 120, 14, kPercorso);
    m.AggiungiControllo("Button", "&Sfoglia", IDC_CQ_SFOGLIA_SIMBOLI, 194, 27, 49, 14, kPulsante);
    m.AggiungiControllo("Static", "Altezza caratteri", IDC_STATIC, 7, 53, 60, 8, kTesto);
    m.AggiungiControllo("Edit", "", IDC_CQ_ALTEZZA, 70, 51, 60, 14, kCampo);
    m.AggiungiControllo("Static", "Scala misure", IDC_STATIC, 7, 73, 60, 8, kTesto);
    m.AggiungiControllo("Edit", "", IDC_CQ_SCALA, 70, 71, 60, 14, kCampo);
    m.AggiungiControllo("Static", "N. decimali", IDC_STATIC, 7, 93, 60, 8, kTesto);
    m.AggiungiControllo("Edit", "", IDC_CQ_DECIMALI, 70, 91, 60, 14, kCampo);
    return m;
}

// One symbol-code row: label, edit box and spin arrows. With idCasella 0 the label is plain and
// indented, as for minutes and seconds, which share a single check box.
void Codice(ModelloDialogo& m, const char* etichetta, int idCasella, int idCampo, int idSpin, int y)
{
    if (idCasella) m.AggiungiControllo("Button", etichetta, idCasella, 7, y, 80, 12, kCasella);
    else m.AggiungiControllo("Static", etichetta, IDC_STATIC, 17, y + 2, 70, 8, kTesto);
    m.AggiungiControllo("Edit", "", idCampo, 90, y, 36, 14, kCampo);
    m.AggiungiControllo("msctls_updown32", "", idSpin, 126, y, 10, 14, kSpin);
}

ModelloDialogo ModelloFrecce()
{
    ModelloDialogo m = Pagina(IDD_FRECCE_SIMBOLI, "Frecce e Simboli");
    m.AggiungiControllo("Static", "Frecce", IDC_STATIC, 7, 9, 40, 8, kTesto);
    m.AggiungiControllo("Edit", "", IDC_FS_FRECCIA, 50, 7, 140, 14, kPercorso);
    m.AggiungiControllo("Button", "&Sfoglia", IDC_FS_SFOGLIA, 194, 7, 49, 14, kPulsante);
    m.AggiungiControllo("Static", "Altezza", IDC_STATIC, 7, 29, 40, 8, kTesto);
    m.AggiungiControllo("Edit", "", IDC_FS_ALTEZZA, 50, 27, 50, 14, kCampo);
    // The frames have no content of their own; DisegnaCampioni paints the samples inside them.
    m.AggiungiControllo("Static", "", IDC_FS_CAMPIONE_FRECCIA, 110, 27, 60, 30, kCornice);
    m.AggiungiControllo("Static", "", IDC_FS_CAMPIONE_SPECCHIO, 180, 27, 60, 30, kCornice);
    Codice(m, "Diametro", IDC_FS_USA_DIAMETRO, IDC_FS_DIAMETRO, IDC_FS_SPIN_DIAMETRO, 66);
    Codice(m, "Gradi", IDC_FS_USA_GRADI, IDC_FS_GRADI, IDC_FS_SPIN_GRADI, 86);
    m.AggiungiControllo("Button", "Primi e Secondi", IDC_FS_PRIMI_SECONDI, 7, 106, 80, 12, kCasella);
    Codice(m, "'", 0, IDC_FS_PRIMI, IDC_FS_SPIN_PRIMI, 122);
    Codice(m, "\"", 0, IDC_FS_SECONDI, IDC_FS_SPIN_SECONDI, 140);
    m.AggiungiControllo("Static", "", IDC_FS_CAMPIONE_SIMBOLO, 150, 66, 90, 90, kCornice);
    return m;
}

ModelloDialogo ModelloAllineamento()
{
    ModelloDialogo m = Pagina(IDD_ALLINEAMENTO_QUOTE, "Allineamento");
    m.AggiungiControllo("Button", "Etichette", IDC_STATIC, 4, 4, 242, 70, WS_VISIBLE | BS_GROUPBOX);
    m.AggiungiControllo("Static", "Allineamento verticale", IDC_STATIC, 10, 18, 90, 8, kTesto);
    m.AggiungiControllo("ComboBox", "", IDC_AQ_VERTICALE, 104, 16, 80, 60, kComboLista);
    m.AggiungiControllo("Static", "Distanza linea quota", IDC_STATIC, 10, 38, 90, 8, kTesto);
    m.AggiungiControllo("Edit", "", IDC_AQ_DISTANZA, 104, 36, 60, 14, kCampo);
    m.AggiungiControllo("Button", "Raddrizza", IDC_AQ_RADDRIZZA, 10, 56, 90, 12, kCasella);
    m.AggiungiControllo("Button", "Linee quota", IDC_STATIC, 4, 80, 242, 40, WS_VISIBLE | BS_GROUPBOX);
    m.AggiungiControllo("Button", "Accorcia le linee rispetto ai punti quotati", IDC_AQ_ACCORCIA, 10, 96, 160, 12,
                        kCasella);
    m.AggiungiControllo("Edit", "", IDC_AQ_DISTANZA_ACCORCIA, 176, 94, 60, 14, kCampo);
    return m;
}

void Abilita(CWnd& pagina, int id, bool abilita)
{
    if (CWnd* c = pagina.GetDlgItem(id)) c->EnableWindow(abilita ? TRUE : FALSE);
}

CString Testo(const CWnd& pagina, int id)
{
    CString t;
    pagina.GetDlgItemText(id, t);
    return t;
}

// A three-state box's state after a click; the third state is only shown, never chosen, so the
// box goes back to unchecked.
int LeggiStatoCasella(CWnd& pagina, int id)
{
    const int stato = static_cast<int>(pagina.IsDlgButtonChecked(id));
    if (stato == static_cast<int>(BST_INDETERMINATE)) pagina.CheckDlgButton(id, BST_UNCHECKED);
    // The state as clicked is returned, not the corrected one: clicking a checked box shows it
    // unchecked but returns BST_INDETERMINATE. Callers must pass the result on for conversion and
    // not store it as it is.
    return stato;
}

// The frame's rectangle inside the page, a pixel in from its border.
bool RettangoloCornice(CWnd& pagina, int id, CRect& r)
{
    CWnd* c = pagina.GetDlgItem(id);
    if (!c) return false;
    c->GetWindowRect(&r);
    pagina.ScreenToClient(&r);
    r.DeflateRect(1, 1);
    // A frame too small to draw in counts as missing: one 4 pixels wide shrinks to 2 and gives
    // false.
    return r.Width() > 2 && r.Height() > 2;
}

// The folder of a path ("drive and folder"), or the fallback when the path is empty.
CString CartellaDi(const CString& percorso, const CString& altrimenti)
{
    if (percorso.IsEmpty()) return altrimenti;
    // Either separator may come last. "font/a.F2D" gives "font/", and a bare file name gives the
    // fallback, since both searches return -1.
    const int p = std::max(percorso.ReverseFind('/'), percorso.ReverseFind('\\'));
    return p >= 0 ? percorso.Left(p + 1) : altrimenti;
}

// The string resource comes first; the text given in the code is translated and used only when the
// resource is empty.
CString TestoStringa(UINT id, const char* altrimenti)
{
    CString t = TraduciStringa(id);
    return t.IsEmpty() ? TraduciTesto(altrimenti) : t;
}

// An open-file dialog on a filter built as "<name> (*.EXT)|*.EXT||".
bool ScegliFile(CWnd* genitore, UINT idTitolo, const char* titolo, const char* filtro, const char* estensione,
                const CString& cartella, CString& scelto)
{
    const CString nome = TestoStringa(idTitolo, titolo);
    CString f = nome + filtro;
    f += "|";
    CZevOpenDialog dlg(TRUE, estensione, nullptr, FLAG_ZEVOPENDIALOG, f, genitore);
    return dlg.Esegui(nome, cartella, f, estensione, nullptr, scelto);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Page 105

BEGIN_MESSAGE_MAP(CPaginaLivelliQuote, CPaginaBase)
ON_CONTROL_RANGE(BN_CLICKED, IDC_LQ_USA_LINEARE, IDC_LQ_USA_ETICHETTA, OnUso)
ON_BN_CLICKED(IDC_LQ_UGUALE, OnUguale)
ON_CONTROL_RANGE(CBN_CLOSEUP, IDC_LQ_LIVELLO_RAGGIO, IDC_LQ_LIVELLO_ETICHETTA, OnLivello)
ON_CONTROL_RANGE(CBN_CLOSEUP, IDC_LQ_LIVELLO_LINEARE, IDC_LQ_LIVELLO_LINEARE, OnLivello)
END_MESSAGE_MAP()

CPaginaLivelliQuote::CPaginaLivelliQuote() : CPaginaBase(IDD_LIVELLI_QUOTE)
{
    // The base is given a pointer to the template, so the template lives in a member and not in a
    // local variable.
    m_copiaModello = ModelloLivelli();
    m_modelloInMemoria = &m_copiaModello;
}

BOOL CPaginaLivelliQuote::OnInitDialog()
{
    CPaginaBase::OnInitDialog();
    // The combo objects must be attached to their windows before the first AggiornaDaStile, which
    // returns at once while m_comboCollegati is false.
    for (int r = 0; r < GRUPPI_QUOTA; ++r) m_combo[r].Attach(GetDlgItem(kCombo[r])->m_hWnd);
    m_comboCollegati = true;
    AggiornaDaStile();
    TraduciDialogo(this);
    return TRUE;
}

// Refills one row's list with the layer numbers m_righe offers, each followed by the layer's name
// when the layer list has that number. Without a layer list the combo stays empty.
void CPaginaLivelliQuote::RiempiCombo(int riga)
{
    CComboBox& c = m_combo[riga];
    c.ResetContent();
    if (!m_pLivelli) return;
    for (int numero : m_righe.Disponibili()) {
        CString voce;
        voce.Format("%i", numero);
        for (INT_PTR i = 0; i < m_pLivelli->GetSize(); ++i) {
            const CLivello* l = m_pLivelli->GetAt(i);
            if (l && l->numero == numero) {
                voce += " ";
                voce += l->nome;
                break;
            }
        }
        const int k = c.AddString(voce);
        // The number travels as item data, so the choice need not be parsed back from the text.
        // Going through unsigned here and back in OnLivello preserves a negative number.
        c.SetItemData(k, static_cast<DWORD_PTR>(static_cast<unsigned>(numero)));
    }
    // The selection is an index into the list just built, so it is set after every item has been
    // added.
    c.SetCurSel(m_righe.Selezione(riga));
}

void CPaginaLivelliQuote::AbilitaCombo()
{
    // Only a use value of 1 opens the list: both "off" and "not set" leave it disabled.
    for (int r = 0; r < GRUPPI_QUOTA; ++r) Abilita(*this, kCombo[r], m_righe.Uso(r) == 1);
}

void CPaginaLivelliQuote::AggiornaDaStile()
{
    // A call made before the page has its window does nothing; OnInitDialog fills the controls
    // later. No loading flag is needed on this page, because setting a check or a selection from
    // code sends neither a click nor a close-up message.
    if (!m_pStile || !m_comboCollegati) return;
    // m_righe is loaded first because the lists, the boxes and the enabling below are all read
    // from it and not from the style.
    m_righe.Carica(*m_pStile, m_pLivelli);
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        RiempiCombo(r);
        CheckDlgButton(kUso[r], static_cast<UINT>(StatoCasellaQuota(m_righe.Uso(r))));
    }
    CheckDlgButton(IDC_LQ_UGUALE, static_cast<UINT>(StatoCasellaQuota(m_righe.Uguale())));
    AbilitaCombo();
}

void CPaginaLivelliQuote::OnUso(UINT id)
{
    if (!m_pStile) return;
    const int riga = static_cast<int>(id) - IDC_LQ_USA_LINEARE;
    m_righe.CambiaUso(*m_pStile, riga, LeggiStatoCasella(*this, static_cast<int>(id)));
    // Every row is shown again, not just the clicked one, since m_righe decides the state of all
    // of them.
    for (int r = 0; r < GRUPPI_QUOTA; ++r) CheckDlgButton(kUso[r], static_cast<UINT>(m_righe.Uso(r)));
    AbilitaCombo();
}

void CPaginaLivelliQuote::OnLivello(UINT id)
{
    if (!m_pStile || !m_comboCollegati) return;
    int riga = -1;
    for (int r = 0; r < GRUPPI_QUOTA; ++r)
        if (kCombo[r] == static_cast<int>(id)) riga = r;
    if (riga < 0) return;
    const int k = m_combo[riga].GetCurSel();
    // A list closed without a selection changes nothing.
    if (k < 0) return;
    const int numero = static_cast<int>(static_cast<unsigned>(m_combo[riga].GetItemData(k)));
    m_righe.CambiaLivello(*m_pStile, riga, numero);
    // While one layer serves every kind, a choice in one row concerns the others too, so all the
    // lists are rebuilt.
    if (m_righe.Uguale() == 1)
        for (int r = 0; r < GRUPPI_QUOTA; ++r) RiempiCombo(r);
}

void CPaginaLivelliQuote::OnUguale()
{
    if (!m_pStile) return;
    m_righe.CambiaUguale(*m_pStile, LeggiStatoCasella(*this, IDC_LQ_UGUALE));
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        // Switching this box can change both the use and the layer of a row, so boxes and lists
        // are refreshed before the combos are enabled.
        CheckDlgButton(kUso[r], static_cast<UINT>(StatoCasellaQuota(m_righe.Uso(r))));
        if (m_comboCollegati) RiempiCombo(r);
    }
    AbilitaCombo();
}

// ---------------------------------------------------------------------------------------------
// Page 106

BEGIN_MESSAGE_MAP(CPaginaCaratteriQuote, CPaginaBase)
ON_CONTROL_RANGE(EN_CHANGE, IDC_CQ_SCALA, IDC_CQ_DECIMALI, OnCampo)
ON_CONTROL_RANGE(EN_CHANGE, IDC_CQ_ALTEZZA, IDC_CQ_ALTEZZA, OnCampo)
ON_BN_CLICKED(IDC_CQ_SFOGLIA_FONT, OnSfogliaFont)
ON_BN_CLICKED(IDC_CQ_SFOGLIA_SIMBOLI, OnSfogliaSimboli)
END_MESSAGE_MAP()

CPaginaCaratteriQuote::CPaginaCaratteriQuote() : CPaginaBase(IDD_CARATTERI_QUOTE)
{
    m_copiaModello = ModelloCaratteri();
    m_modelloInMemoria = &m_copiaModello;
}

BOOL CPaginaCaratteriQuote::OnInitDialog()
{
    CPaginaBase::OnInitDialog();
    AggiornaDaStile();
    TraduciDialogo(this);
    return TRUE;
}

void CPaginaCaratteriQuote::AggiornaDaStile()
{
    // A sheet creates a page's window when the page is first shown, so the style may be set while
    // there are no controls yet.
    if (!m_pStile || !m_hWnd) return;
    // Setting an edit box's text sends EN_CHANGE. Without the flag OnCampo would write the
    // displayed text back into the style during loading.
    m_caricamento = true;
    SetDlgItemText(IDC_CQ_FONT, m_pStile->fileFont);
    SetDlgItemText(IDC_CQ_SIMBOLI, m_pStile->fileSimboli);
    SetDlgItemText(IDC_CQ_ALTEZZA, TestoCampoStileQuota(*m_pStile, CampoStileQuota::AltezzaCaratteri));
    SetDlgItemText(IDC_CQ_SCALA, TestoCampoStileQuota(*m_pStile, CampoStileQuota::ScalaMisure));
    SetDlgItemText(IDC_CQ_DECIMALI, TestoCampoStileQuota(*m_pStile, CampoStileQuota::Decimali));
    m_caricamento = false;
}

void CPaginaCaratteriQuote::OnCampo(UINT id)
{
    if (!m_pStile || m_caricamento) return;
    const CString t = Testo(*this, static_cast<int>(id));
    switch (static_cast<int>(id)) {
    case IDC_CQ_ALTEZZA: ScriviCampoStileQuota(*m_pStile, CampoStileQuota::AltezzaCaratteri, t); break;
    case IDC_CQ_SCALA: ScriviCampoStileQuota(*m_pStile, CampoStileQuota::ScalaMisure, t); break;
    case IDC_CQ_DECIMALI: ScriviCampoStileQuota(*m_pStile, CampoStileQuota::Decimali, t); break;
    default: break;
    }
}

// campo is a field of the shared style, passed by reference. The callers check m_pStile before
// they form that reference, which is why it is not checked here.
void CPaginaCaratteriQuote::ScegliFont(CString& campo, int idTesto)
{
    CString scelto;
    // The dialog opens in the current file's folder, or in the stroke-font folder when no path is
    // set.
    if (!ScegliFile(this, IDS_FILE_FONT, "File Font", " (*.F2D)|*.F2D|", "F2D", CartellaDi(campo, CartellaFontQuote()),
                    scelto))
        return;
    SetDlgItemText(idTesto, scelto);
    campo = scelto;
    // Set by hand, because no change handler watches the path box.
    m_pStile->modificato = 1;
    AggiornaDaStile();
}

void CPaginaCaratteriQuote::OnSfogliaFont()
{
    if (m_pStile) ScegliFont(m_pStile->fileFont, IDC_CQ_FONT);
}

void CPaginaCaratteriQuote::OnSfogliaSimboli()
{
    if (m_pStile) ScegliFont(m_pStile->fileSimboli, IDC_CQ_SIMBOLI);
}

// ---------------------------------------------------------------------------------------------
// Page 107

BEGIN_MESSAGE_MAP(CPaginaFrecceSimboli, CPaginaBase)
ON_CONTROL_RANGE(EN_CHANGE, IDC_FS_ALTEZZA, IDC_FS_ALTEZZA, OnCampo)
ON_CONTROL_RANGE(EN_CHANGE, IDC_FS_DIAMETRO, IDC_FS_DIAMETRO, OnCampo)
ON_CONTROL_RANGE(EN_CHANGE, IDC_FS_GRADI, IDC_FS_GRADI, OnCampo)
ON_CONTROL_RANGE(EN_CHANGE, IDC_FS_PRIMI, IDC_FS_PRIMI, OnCampo)
ON_CONTROL_RANGE(EN_CHANGE, IDC_FS_SECONDI, IDC_FS_SECONDI, OnCampo)
ON_CONTROL_RANGE(EN_SETFOCUS, IDC_FS_DIAMETRO, IDC_FS_DIAMETRO, OnFuocoCodice)
ON_CONTROL_RANGE(EN_SETFOCUS, IDC_FS_GRADI, IDC_FS_GRADI, OnFuocoCodice)
ON_CONTROL_RANGE(EN_SETFOCUS, IDC_FS_PRIMI, IDC_FS_PRIMI, OnFuocoCodice)
ON_CONTROL_RANGE(EN_SETFOCUS, IDC_FS_SECONDI, IDC_FS_SECONDI, OnFuocoCodice)
ON_CONTROL_RANGE(BN_CLICKED, IDC_FS_USA_DIAMETRO, IDC_FS_PRIMI_SECONDI, OnCasella)
ON_BN_CLICKED(IDC_FS_SFOGLIA, OnSfoglia)
ON_NOTIFY(UDN_DELTAPOS, IDC_FS_SPIN_DIAMETRO, OnPassoDiametro)
ON_NOTIFY(UDN_DELTAPOS, IDC_FS_SPIN_GRADI, OnPassoGradi)
ON_NOTIFY(UDN_DELTAPOS, IDC_FS_SPIN_PRIMI, OnPassoPrimi)
ON_NOTIFY(UDN_DELTAPOS, IDC_FS_SPIN_SECONDI, OnPassoSecondi)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPaginaFrecceSimboli::CPaginaFrecceSimboli() : CPaginaBase(IDD_FRECCE_SIMBOLI)
{
    m_copiaModello = ModelloFrecce();
    m_modelloInMemoria = &m_copiaModello;
}

BOOL CPaginaFrecceSimboli::OnInitDialog()
{
    CPaginaBase::OnInitDialog();
    AggiornaDaStile();
    TraduciDialogo(this);
    return TRUE;
}

// Reads the check boxes and not the style, so it must run after they have been set. Minutes and
// seconds need two ticks: with "Gradi" off, their own box is disabled and may stay ticked, yet
// their codes are closed as well.
void CPaginaFrecceSimboli::AbilitaCodici()
{
    const bool diametro = IsDlgButtonChecked(IDC_FS_USA_DIAMETRO) == BST_CHECKED;
    const bool gradi = IsDlgButtonChecked(IDC_FS_USA_GRADI) == BST_CHECKED;
    const bool primi = gradi && IsDlgButtonChecked(IDC_FS_PRIMI_SECONDI) == BST_CHECKED;
    Abilita(*this, IDC_FS_DIAMETRO, diametro);
    Abilita(*this, IDC_FS_SPIN_DIAMETRO, diametro);
    Abilita(*this, IDC_FS_GRADI, gradi);
    Abilita(*this, IDC_FS_SPIN_GRADI, gradi);
    Abilita(*this, IDC_FS_PRIMI_SECONDI, gradi);
    for (int id : {IDC_FS_PRIMI, IDC_FS_SPIN_PRIMI, IDC_FS_SECONDI, IDC_FS_SPIN_SECONDI}) Abilita(*this, id, primi);
}

void CPaginaFrecceSimboli::AggiornaDaStile()
{
    if (!m_pStile || !m_hWnd) return;
    m_caricamento = true;
    SetDlgItemText(IDC_FS_FRECCIA, m_pStile->fileFreccia);
    SetDlgItemText(IDC_FS_ALTEZZA, TestoCampoStileQuota(*m_pStile, CampoStileQuota::AltezzaFreccia));
    SetDlgItemText(IDC_FS_DIAMETRO, TestoCampoStileQuota(*m_pStile, CampoStileQuota::CodiceDiametro));
    SetDlgItemText(IDC_FS_GRADI, TestoCampoStileQuota(*m_pStile, CampoStileQuota::CodiceGradi));
    SetDlgItemText(IDC_FS_PRIMI, TestoCampoStileQuota(*m_pStile, CampoStileQuota::CodicePrimi));
    SetDlgItemText(IDC_FS_SECONDI, TestoCampoStileQuota(*m_pStile, CampoStileQuota::CodiceSecondi));
    CheckDlgButton(IDC_FS_USA_DIAMETRO, static_cast<UINT>(StatoCasellaQuota(m_pStile->usaDiametro)));
    CheckDlgButton(IDC_FS_USA_GRADI, static_cast<UINT>(StatoCasellaQuota(m_pStile->usaGradi)));
    CheckDlgButton(IDC_FS_PRIMI_SECONDI, static_cast<UINT>(StatoCasellaQuota(m_pStile->primiSecondi)));
    // The block is reloaded from the file so that the samples match the path shown. If nothing can
    // be read it stays empty and the arrow frames are left blank.
    m_pStile->CaricaFreccia();
    m_caricamento = false;
    AbilitaCodici();
    Invalidate();
}

void CPaginaFrecceSimboli::OnCampo(UINT id)
{
    if (!m_pStile || m_caricamento) return;
    const CString t = Testo(*this, static_cast<int>(id));
    switch (static_cast<int>(id)) {
    // The arrow height has no symbol to show, so this case returns and the code fields go on to
    // MostraCampione.
    case IDC_FS_ALTEZZA: ScriviCampoStileQuota(*m_pStile, CampoStileQuota::AltezzaFreccia, t); return;
    case IDC_FS_DIAMETRO: ScriviCampoStileQuota(*m_pStile, CampoStileQuota::CodiceDiametro, t); break;
    case IDC_FS_GRADI: ScriviCampoStileQuota(*m_pStile, CampoStileQuota::CodiceGradi, t); break;
    case IDC_FS_PRIMI: ScriviCampoStileQuota(*m_pStile, CampoStileQuota::CodicePrimi, t); break;
    case IDC_FS_SECONDI: ScriviCampoStileQuota(*m_pStile, CampoStileQuota::CodiceSecondi, t); break;
    default: return;
    }
    MostraCampione(static_cast<int>(id));
}

// Entering a code box is enough to show its symbol, without editing it.
void CPaginaFrecceSimboli::OnFuocoCodice(UINT id) { MostraCampione(static_cast<int>(id)); }

void CPaginaFrecceSimboli::MostraCampione(int idCodice)
{
    const int codice = LeggiCodiceSimboloQuota(Testo(*this, idCodice));
    // Code 2 means "not set" here, so the sample shown before stays in place.
    if (codice == STILE_FLAG_NON_DEFINITO) return;
    m_codiceCampione = codice;
    CRect r;
    // Only the symbol's frame is repainted; the arrow samples do not depend on the code.
    if (RettangoloCornice(*this, IDC_FS_CAMPIONE_SIMBOLO, r)) InvalidateRect(&r);
}

void CPaginaFrecceSimboli::OnCasella(UINT id)
{
    if (!m_pStile) return;
    // The box may report the third state, so its value is converted before it is stored in the
    // style.
    const int valore = ValoreCasellaQuota(LeggiStatoCasella(*this, static_cast<int>(id)));
    switch (static_cast<int>(id)) {
    case IDC_FS_USA_DIAMETRO: m_pStile->usaDiametro = valore; break;
    case IDC_FS_USA_GRADI: m_pStile->usaGradi = valore; break;
    case IDC_FS_PRIMI_SECONDI: m_pStile->primiSecondi = valore; break;
    default: return;
    }
    m_pStile->modificato = 1;
    // Ticking one box can open or close the controls of the others, as "Gradi" does for minutes
    // and seconds.
    AbilitaCodici();
}

void CPaginaFrecceSimboli::Passo(int idCodice, NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* passo = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
    // An empty or non-numeric box counts as 0, and the step starts from there.
    const int corrente = static_cast<int>(std::strtol(Testo(*this, idCodice).GetString(), nullptr, 10));
    CString t;
    t.Format("%i", PassoCodiceSimbolo(corrente, passo ? passo->iDelta : 0));
    SetDlgItemText(idCodice, t);
    // The box's own rule, in case setting the text sent no change.
    OnCampo(static_cast<UINT>(idCodice));
    // A non-zero result refuses the control's own move. Its internal position therefore never
    // reaches an end of its range, and each click goes on sending a step.
    if (pResult) *pResult = 1;
}

void CPaginaFrecceSimboli::OnPassoDiametro(NMHDR* n, LRESULT* r) { Passo(IDC_FS_DIAMETRO, n, r); }
void CPaginaFrecceSimboli::OnPassoGradi(NMHDR* n, LRESULT* r) { Passo(IDC_FS_GRADI, n, r); }
void CPaginaFrecceSimboli::OnPassoPrimi(NMHDR* n, LRESULT* r) { Passo(IDC_FS_PRIMI, n, r); }
void CPaginaFrecceSimboli::OnPassoSecondi(NMHDR* n, LRESULT* r) { Passo(IDC_FS_SECONDI, n, r); }

void CPaginaFrecceSimboli::OnSfoglia()
{
    if (!m_pStile) return;
    CString scelto;
    if (!ScegliFile(this, IDS_DISEGNO_FRECCIA, "Disegno", " (*.qdx)|*.qdx|", "qdx",
                    CartellaDi(m_pStile->fileFreccia, CartellaImmaginiQuote()), scelto))
        return;
    // Choosing the same drawing again neither marks the style as modified nor reloads the block.
    if (scelto == m_pStile->fileFreccia) return;
    SetDlgItemText(IDC_FS_FRECCIA, scelto);
    m_pStile->fileFreccia = scelto;
    m_pStile->modificato = 1;
    // CaricaFreccia reads the path from the style, so it comes after fileFreccia has been
    // assigned.
    m_pStile->CaricaFreccia();
    Invalidate();
}

void CPaginaFrecceSimboli::OnPaint()
{
    CPaintDC dc(this);
    DisegnaCampioni(&dc);
}

// Draws the arrow, its mirror image and the last chosen symbol, each in its own frame. The two
// parts are independent: an empty arrow block does not stop the symbol from being drawn.
void CPaginaFrecceSimboli::DisegnaCampioni(CDC* pDC)
{
    if (!m_pStile) return;
    const COLORREF colore = ColorePrincipale();
    CRect r;
    if (m_pStile->bloccoFreccia.ContaEnti() > 0) {
        // The sample is drawn from a copy: painting must not change the style being edited.
        CBlocco freccia;
        freccia.Copia(m_pStile->bloccoFreccia);
        freccia.ImpostaColore(colore);
        if (RettangoloCornice(*this, IDC_FS_CAMPIONE_FRECCIA, r)) freccia.DisegnaAnteprima(pDC, r, 0, nullptr);
        Trasformazione specchio;
        InizializzaTrasformazione(&specchio);
        // Factors -1 and 1 flip the arrow left to right. The same copy is used for both samples,
        // so the plain one must be drawn before this transform.
        ImpostaSpecchioTrasformazione(&specchio, -1, 1);
        freccia.TrasformaBlocco(specchio, false);
        if (RettangoloCornice(*this, IDC_FS_CAMPIONE_SPECCHIO, r)) freccia.DisegnaAnteprima(pDC, r, 0, nullptr);
    }
    // No symbol is drawn until a code has been chosen and the style names a symbol font.
    if (m_codiceCampione == STILE_FLAG_NON_DEFINITO || m_pStile->fileSimboli.IsEmpty()) return;
    const FunzioneApriFontQuota apri = ApriFontQuota();
    // There may be no function for opening fonts; the frame then stays empty.
    if (!apri || !RettangoloCornice(*this, IDC_FS_CAMPIONE_SIMBOLO, r)) return;
    std::unique_ptr<CFontQuota> font = apri(m_pStile->fileSimboli);
    if (!font) return;
    CArrayEnti enti;
    double avanzamento = 0;
    const bool letto = font->LeggiCarattere(m_codiceCampione, avanzamento, enti);
    CBlocco simbolo;
    // The entities are moved into the block before the result is tested, so those of a failed read
    // end up there too and are not left in the array.
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) simbolo.AggiungiEnte(enti.GetAt(i));
    if (!letto || simbolo.ContaEnti() == 0) return;
    // The block was filled one entity at a time, so it is recalculated before the preview is
    // drawn.
    simbolo.Ricalcola();
    simbolo.ImpostaColore(colore);
    simbolo.DisegnaAnteprima(pDC, r, 0, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Page 108

BEGIN_MESSAGE_MAP(CPaginaAllineamentoQuote, CPaginaBase)
ON_CONTROL_RANGE(EN_CHANGE, IDC_AQ_DISTANZA, IDC_AQ_DISTANZA, OnCampo)
ON_CONTROL_RANGE(EN_CHANGE, IDC_AQ_DISTANZA_ACCORCIA, IDC_AQ_DISTANZA_ACCORCIA, OnCampo)
ON_CONTROL_RANGE(BN_CLICKED, IDC_AQ_RADDRIZZA, IDC_AQ_RADDRIZZA, OnCasella)
ON_CONTROL_RANGE(BN_CLICKED, IDC_AQ_ACCORCIA, IDC_AQ_ACCORCIA, OnCasella)
ON_CBN_CLOSEUP(IDC_AQ_VERTICALE, OnVerticale)
END_MESSAGE_MAP()

CPaginaAllineamentoQuote::CPaginaAllineamentoQuote() : CPaginaBase(IDD_ALLINEAMENTO_QUOTE)
{
    m_copiaModello = ModelloAllineamento();
    m_modelloInMemoria = &m_copiaModello;
}

BOOL CPaginaAllineamentoQuote::OnInitDialog()
{
    CPaginaBase::OnInitDialog();
    if (CWnd* c = GetDlgItem(IDC_AQ_VERTICALE)) {
        c->SendMessage(CB_RESETCONTENT);
        const CString sopra = TestoStringa(IDS_SOPRA, "Sopra");
        const CString sotto = TestoStringa(IDS_SOTTO, "Sotto");
        // The order of these two items fixes the stored value, which is the index plus one:
        // "Sopra" is 1 and "Sotto" is 2. Adding or moving an item would change what saved styles
        // mean.
        c->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sopra.GetString()));
        c->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sotto.GetString()));
    }
    // Runs after the list has been filled, because an item cannot be selected in an empty list.
    AggiornaDaStile();
    TraduciDialogo(this);
    return TRUE;
}

void CPaginaAllineamentoQuote::AggiornaDaStile()
{
    if (!m_pStile || !m_hWnd) return;
    m_caricamento = true;
    const int v = m_pStile->allineamentoVerticale;
    // 1 and 2 select items 0 and 1. Any other value, such as -9999 for "not set", gives -1, which
    // clears the selection.
    SendDlgItemMessage(IDC_AQ_VERTICALE, CB_SETCURSEL, static_cast<WPARAM>(v > 0 && v <= 2 ? v - 1 : -1));
    SetDlgItemText(IDC_AQ_DISTANZA, TestoCampoStileQuota(*m_pStile, CampoStileQuota::DistanzaTesto));
    CheckDlgButton(IDC_AQ_RADDRIZZA, static_cast<UINT>(StatoCasellaQuota(m_pStile->raddrizza)));
    CheckDlgButton(IDC_AQ_ACCORCIA, static_cast<UINT>(StatoCasellaQuota(m_pStile->accorciaLinee)));
    SetDlgItemText(IDC_AQ_DISTANZA_ACCORCIA, TestoCampoStileQuota(*m_pStile, CampoStileQuota::DistanzaAccorcia));
    // Read back from the box just set, so a "not set" state also closes the distance field.
    Abilita(*this, IDC_AQ_DISTANZA_ACCORCIA, IsDlgButtonChecked(IDC_AQ_ACCORCIA) == BST_CHECKED);
    m_caricamento = false;
}

void CPaginaAllineamentoQuote::OnCampo(UINT id)
{
    if (!m_pStile || m_caricamento) return;
    const CString t = Testo(*this, static_cast<int>(id));
    // The message map sends only the two distance boxes here, so anything that is not the text
    // distance is the shortening distance. A new field would need a case of its own.
    ScriviCampoStileQuota(*m_pStile,
                          static_cast<int>(id) == IDC_AQ_DISTANZA ? CampoStileQuota::DistanzaTesto
                                                                  : CampoStileQuota::DistanzaAccorcia,
                          t);
}

void CPaginaAllineamentoQuote::OnCasella(UINT id)
{
    if (!m_pStile) return;
    const int valore = ValoreCasellaQuota(LeggiStatoCasella(*this, static_cast<int>(id)));
    if (static_cast<int>(id) == IDC_AQ_RADDRIZZA) {
        m_pStile->raddrizza = valore;
    } else {
        // The shortening box is the only other sender in the message map.
        m_pStile->accorciaLinee = valore;
        Abilita(*this, IDC_AQ_DISTANZA_ACCORCIA, valore == 1);
    }
    m_pStile->modificato = 1;
}

void CPaginaAllineamentoQuote::OnVerticale()
{
    if (!m_pStile) return;
    const int k = static_cast<int>(SendDlgItemMessage(IDC_AQ_VERTICALE, CB_GETCURSEL));
    // No selection gives CB_ERR, which is negative; the style then keeps its value.
    if (k < 0) return;
    m_pStile->allineamentoVerticale = k + 1;
    m_pStile->modificato = 1;
}

// ---------------------------------------------------------------------------------------------
// The sheet

CLibreriaQuote::CLibreriaQuote(CWnd* pParentWnd)
    : CPropertySheet(static_cast<LPCTSTR>(TestoStringa(IDS_STILI_QUOTE, "Stili Quote")), pParentWnd, 0)
{
    // There is no Apply button, because the caller's style is replaced only once, after OK.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The first page is made before OnInitDialog runs: the pages know the style from the start.
    m_paginaLivelli.m_pStile = &m_stile;
    m_paginaCaratteri.m_pStile = &m_stile;
    m_paginaFrecce.m_pStile = &m_stile;
    m_paginaAllineamento.m_pStile = &m_stile;
    // The order of these calls is the order of the tabs.
    AddPage(&m_paginaLivelli);
    AddPage(&m_paginaCaratteri);
    AddPage(&m_paginaFrecce);
    AddPage(&m_paginaAllineamento);
}

CLibreriaQuote::~CLibreriaQuote()
{
    // A sheet that still has its window is closed first, while the pages it shows still exist.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    // The pages are members and go before the base: it must not reach them afterwards.
    while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
}

BOOL CLibreriaQuote::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    CString titolo;
    // The base title set in the constructor gets the style's name in brackets, as in "Stili Quote
    // (name)". The sheet's style must therefore be assigned before DoModal.
    GetWindowText(titolo);
    titolo += " (";
    titolo += m_stile.nome;
    titolo += ")";
    SetWindowText(titolo);
    CenterWindow();
    TraduciFoglioProprieta(this);
    return TRUE;
}

INT_PTR ModificaStileQuota(CStileQuota& stile, CArrayLivelli* livelli, CWnd* pParentWnd)
{
    CLibreriaQuote foglio(pParentWnd);
    // The pages edit this copy in place, so cancelling leaves the caller's style untouched.
    foglio.m_stile = stile;
    // Cleared after the copy, which brings the caller's flag along. After OK the flag thus tells
    // whether this run of the sheet changed anything.
    foglio.m_stile.modificato = 0;
    // The list must be set before DoModal, since the layer page reads it when its window is
    // created. A null list leaves the layer combos empty.
    foglio.m_paginaLivelli.m_pLivelli = livelli;
    const INT_PTR r = foglio.DoModal();
    if (r == IDOK) stile = foglio.m_stile;
    return r;
}
