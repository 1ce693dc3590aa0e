/*
 * Builds an options page from a table of CampoOpzione entries and moves their values between the
 * profile, the controls and the user's edits. The constructor lays out the entries and creates the
 * template, OnInitDialog reads the profile and shows it, and OnCommand and OnHScroll record edits.
 * OnApply collects the controls and writes the profile, raising a flag when a value differs, which
 * NotificaOpzioniCambiate later turns into a command to the main window. m_valori holds one text
 * per entry of m_campi, at the same index, and m_riempiendo marks the times when the code itself
 * changes the controls.
 */
#include "options/PaginaOpzioni.h"

#include "options/ComboColori16.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <climits>
#include <cstdlib>

#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Icone.h"
#include "ui/controls/ComboFont.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"

IMPLEMENT_DYNAMIC(CPaginaOpzioni, CPaginaBase)

namespace {

// Shared by all the pages: ScriviProfilo raises it, and it falls when NotificaOpzioniCambiate has
// posted its message or AzzeraOpzioniCambiate is called.
bool g_opzioniCambiate = false;

// Empty items are kept, because an item's position is its combo index or radio number: "A||B"
// gives three items. The loop runs up to and including the length, so "A|" still yields its empty
// second item. A null pointer gives no items, an empty text gives one empty item.
std::vector<CString> DividiVociOpzione(const char* voci)
{
    std::vector<CString> r;
    if (!voci) return r;
    CString tutto(voci);
    int inizio = 0;
    while (inizio <= tutto.GetLength()) {
        int fine = tutto.Find('|', inizio);
        if (fine < 0) fine = tutto.GetLength();
        r.push_back(tutto.Mid(inizio, fine - inizio));
        inizio = fine + 1;
    }
    return r;
}

// A radio item "label=value": its label and value.
CString EtichettaRadio(const CString& voce)
{
    const int p = voce.Find('=');
    return p < 0 ? voce : voce.Left(p);
}
// "Grande=5" stands for 5; an item without '=' stands for its own position, so a plain list counts
// from 0.
int ValoreRadio(const CString& voce, int indice)
{
    const int p = voce.Find('=');
    return p < 0 ? indice : std::atoi(voce.Mid(p + 1));
}

// LeggiProfilo and ScriviProfilo both ask this, so a key is read in the form in which it was
// written. A check box is an integer unless OPZ_TESTO_UNO_ZERO makes it the string 1 or 0.
bool UsaInteroNelProfilo(const CampoOpzione& c)
{
    switch (c.tipo) {
    case TipoCampoOpzione::Testo:
    case TipoCampoOpzione::Decimale:
    case TipoCampoOpzione::Percorso: return false;
    case TipoCampoOpzione::Casella: return (c.regole & OPZ_TESTO_UNO_ZERO) == 0;
    default: return true;
    }
}

// Entries that only place things: a group box, a page's own control.
bool SoloDisposizione(const CampoOpzione& c)
{
    return c.tipo == TipoCampoOpzione::Gruppo || c.tipo == TipoCampoOpzione::Posto || c.tipo == TipoCampoOpzione::Nota;
}

// Dialog units, used for measuring as well as for placing. A titled group of three one-line rows
// takes 11 + 3 * 15 + 3 = 59, and the next block starts 3 further down.
constexpr int kAltezzaRigaOpzioni = 15;
constexpr int kTestaGruppoOpzioni = 11;
constexpr int kFondoGruppoOpzioni = 3;
constexpr int kSpazioBlocchiOpzioni = 3;

} // namespace

CampoOpzione CampoDa(TipoCampoOpzione tipo, int id, const char* etichetta, const ChiaveIntera& k,
                     const char* predefinito)
{
    // The shared table's integer default as the field's text; kept alive by a small pool.
    static std::vector<std::unique_ptr<CString>> testi;
    // Each text has its own heap object because the returned entry points into it: when the vector
    // grows, the unique_ptrs move but the strings do not.
    testi.push_back(std::make_unique<CString>());
    testi.back()->Format("%i", k.assente);
    return CampoOpzione{tipo, id, etichetta, k.sezione, k.chiave, *testi.back(), predefinito};
}

CampoOpzione CampoDa(TipoCampoOpzione tipo, int id, const char* etichetta, const ChiaveTesto& k,
                     const char* predefinito)
{
    // The default is already text here, so there is nothing to format or to keep in a pool.
    return CampoOpzione{tipo, id, etichetta, k.sezione, k.chiave, k.assente, predefinito};
}

const char* NomeColore16(int indice)
{
    static const char* const nomi[16] = {"Nero",  "Blu scuro", "Verde scuro", "Verde acqua scuro", "Marrone", "Viola",
                                         "Oliva", "Grigio chiaro", "Grigio", "Blu", "Verde", "Azzurro", "Rosso",
                                         "Magenta", "Giallo", "Bianco"};
    // An index outside 0 to 15, such as the -1 of a combo without a selection, gives an empty name
    // instead of reading outside the table.
    return indice >= 0 && indice < 16 ? nomi[indice] : "";
}

bool OpzioniCambiate() { return g_opzioniCambiate; }
void AzzeraOpzioniCambiate() { g_opzioniCambiate = false; }

// The flag is lowered only after posting: without a main window it stays up, so a later call can
// still send the message. Several changes before one call share a single message. PostMessage does
// not wait, so the command is handled later, from the message loop.
void NotificaOpzioniCambiate()
{
    if (!g_opzioniCambiate) return;
    CWnd* principale = AfxGetMainWnd();
    if (!principale || !principale->m_hWnd) return;
    principale->PostMessage(WM_COMMAND, ID_OPZIONI_CAMBIATE, 0);
    g_opzioniCambiate = false;
}

// m_valori and the profile keep '.' as the separator, and the user's own one belongs to the
// controls. Where that is a comma, 2.5 is shown as 2,5, and DecimaleInProfilo turns it back.
CString DecimaleInMostra(const CString& testo)
{
    CString t = testo;
    const char sep = SeparatoreDecimale();
    if (sep != '.') t.Replace('.', sep);
    return t;
}

// Only the separator is replaced, nothing is checked: with a comma as separator "1.234,5" becomes
// "1.234.5", which DecimaleValido refuses.
CString DecimaleInProfilo(const CString& testo)
{
    CString t = testo;
    const char sep = SeparatoreDecimale();
    if (sep != '.') t.Replace(sep, '.');
    return t;
}

// Takes the leading number and ignores the rest: "12 mm" gives 12, and text that does not start
// with a number gives 0.
int InteroIniziale(const CString& testo) { return std::atoi(testo); }

bool DecimaleValido(const CString& testoMostrato, double* valore)
{
    CString t = DecimaleInProfilo(testoMostrato);
    t.Trim();
    if (t.IsEmpty()) return false;
    // Read whatever the C library's locale: "." is the only separator once converted.
    const char* s = t;
    const char* fine = s + t.GetLength();
    double v = 0;
    const auto r = std::from_chars(s, fine, v);
    // The whole text has to be used up: with "2.5x" from_chars stops at the x, short of fine, and
    // the answer is false. valore may be null and is written only on success.
    if (r.ec != std::errc() || r.ptr != fine) return false;
    if (valore) *valore = v;
    return true;
}

BEGIN_MESSAGE_MAP(CPaginaOpzioni, CPaginaBase)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CPaginaOpzioni::CPaginaOpzioni(UINT idModello, const char* titolo, std::vector<CampoOpzione> campi, int larghezza,
                               int altezza)
    : CPaginaBase(idModello), m_campi(std::move(campi)), m_valori(m_campi.size())
{
    // Each field starts from its absent-default; the entries that LeggiProfilo skips keep this
    // value until the page sets another.
    for (size_t i = 0; i < m_campi.size(); ++i) m_valori[i] = m_campi[i].assente ? m_campi[i].assente : "";

    // Blocks of rows: a group box with the rows after its title, or loose rows; a group without a
    // title ends the previous group.
    struct BloccoPagina
    {
        int gruppo = -1;
        std::vector<size_t> campi;
        int altezza = 0;
    };
    auto righeCampo = [](const CampoOpzione& c) {
        // A hidden field takes up no row, although its control is still put in the template. For a
        // place or a note minimo is the number of rows, at least 1.
        if (c.regole & OPZ_NASCOSTO) return 0;
        if (c.tipo == TipoCampoOpzione::Radio) return static_cast<int>(DividiVociOpzione(c.voci).size());
        if (c.tipo == TipoCampoOpzione::Posto || c.tipo == TipoCampoOpzione::Nota) return std::max(1, c.minimo);
        return 1;
    };
    // The first block collects the fields ahead of any group; if there are none, the erase below
    // removes it. A titled group without fields stays, as its box is still drawn.
    std::vector<BloccoPagina> blocchi(1);
    for (size_t i = 0; i < m_campi.size(); ++i) {
        if (m_campi[i].tipo == TipoCampoOpzione::Gruppo) {
            blocchi.push_back(BloccoPagina{m_campi[i].etichetta ? static_cast<int>(i) : -1, {}, 0});
            continue;
        }
        blocchi.back().campi.push_back(i);
    }
    std::erase_if(blocchi, [](const BloccoPagina& b) { return b.campi.empty() && b.gruppo < 0; });
    int totale = 0;
    for (BloccoPagina& b : blocchi) {
        for (size_t i : b.campi) b.altezza += righeCampo(m_campi[i]) * kAltezzaRigaOpzioni;
        if (b.gruppo >= 0) b.altezza += kTestaGruppoOpzioni + kFondoGruppoOpzioni;
        totale += b.altezza + kSpazioBlocchiOpzioni;
    }
    // One column while the blocks fit the page, otherwise two split where the taller is least.
    const int utile = altezza - 14;
    size_t taglio = blocchi.size();
    if (totale > utile && blocchi.size() > 1) {
        // Tries every cut between blocks and keeps the one whose taller side is lowest. Heights of
        // 60, 50, 40 and 30, gaps included, total 180: the cuts give 120, 110 and 150, so taglio
        // becomes 2. On a tie the earlier cut stays. A block is never split.
        int primo = 0, migliore = INT_MAX;
        for (size_t k = 1; k < blocchi.size(); ++k) {
            primo += blocchi[k - 1].altezza + kSpazioBlocchiOpzioni;
            const int peggiore = std::max(primo, totale - primo);
            if (peggiore < migliore) {
                migliore = peggiore;
                taglio = k;
            }
        }
    }
    // taglio still equal to the number of blocks means one column, and the loops below then never
    // reach it. In the width, 21 is three margins of 7: left, middle and right. A page 300 wide
    // keeps 270, which gives one column of 256 or two of 124.
    const bool dueColonne = taglio < blocchi.size();
    // A tenth spare on the right: the sheet sizes its page area before the page's font is known,
    // with smaller dialog units than the page then gets.
    const int colonna = dueColonne ? (larghezza * 9 / 10 - 21) / 2 : larghezza * 9 / 10 - 14;
    int fondo = 7;
    {
        // This first pass only measures, because the height must be known when the template is
        // created. fondo ends up at the foot of the longer column.
        int y = 7;
        for (size_t k = 0; k < blocchi.size(); ++k) {
            if (k == taglio) y = 7;
            y += blocchi[k].altezza + kSpazioBlocchiOpzioni;
            fondo = std::max(fondo, y);
        }
    }
    // The 24 leave room under the last block for a control at m_yLibero, the spot that Posto
    // offers for an unknown id.
    altezza = std::max(altezza, fondo + 24);
    m_yLibero = fondo;
    m_copiaModello = CreaModelloDialogo(idModello, titolo, larghezza, altezza, WS_CHILD | WS_CAPTION);
    ModelloDialogo& m = m_copiaModello;
    int y = 7;
    for (size_t k = 0; k < blocchi.size(); ++k) {
        if (k == taglio) y = 7;
        const BloccoPagina& b = blocchi[k];
        // From taglio on, blocks go to the second column: with columns of 124 it starts at 7 + 124
        // + 7 = 138.
        int x = 7 + (k >= taglio ? colonna + 7 : 0);
        int larghezzaRiga = colonna;
        if (b.gruppo >= 0) {
            const CampoOpzione& g = m_campi[static_cast<size_t>(b.gruppo)];
            m.AggiungiControllo("Button", g.etichetta, g.id ? g.id : IDC_STATIC, x, y, colonna, b.altezza, WS_VISIBLE | BS_GROUPBOX);
            m_posti.push_back({g.id, CRect(x, y, x + colonna, y + b.altezza)});
            x += 6;
            larghezzaRiga -= 12;
            y += kTestaGruppoOpzioni;
        }
        // The step must use the same righeCampo count that sized the block, or the rows would
        // drift out of their group box.
        for (size_t i : b.campi) {
            AggiungiRigaOpzione(m, m_campi[i], x, y, larghezzaRiga);
            y += righeCampo(m_campi[i]) * kAltezzaRigaOpzioni;
        }
        if (b.gruppo >= 0) y += kFondoGruppoOpzioni;
        y += kSpazioBlocchiOpzioni;
    }
    // The template is a member, so it lasts as long as the page created from it.
    m_modelloInMemoria = &m_copiaModello;
}

void CPaginaOpzioni::AggiungiRigaOpzione(ModelloDialogo& m, const CampoOpzione& c, int x, int y, int colonna)
{
    const DWORD visibile = (c.regole & OPZ_NASCOSTO) ? 0 : WS_VISIBLE;
    const int idEtichetta = c.idEtichetta ? c.idEtichetta : IDC_STATIC;
    // Paths want room for the text; numbers and lists fit in the narrower part.
    const int etichetta = c.tipo == TipoCampoOpzione::Percorso ? colonna * 7 / 20 : colonna * 13 / 20;
    // The 2 is the gap between label and field. A column of 124 gives a label of 80 and a field of
    // 42, or 43 and 79 for a path.
    const int campo = colonna - etichetta - 2;
    switch (c.tipo) {
    case TipoCampoOpzione::Casella:
        m.AggiungiControllo("Button", c.etichetta, c.id, x, y, colonna, 12, visibile | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX);
        break;
    case TipoCampoOpzione::Radio: {
        const auto voci = DividiVociOpzione(c.voci);
        // The buttons take consecutive ids from c.id, so a table must leave the following ids
        // free; Indice and OnCommand find the item from that distance. WS_GROUP on the first
        // button alone makes them exclude one another.
        for (size_t i = 0; i < voci.size(); ++i)
            m.AggiungiControllo("Button", EtichettaRadio(voci[i]), c.id + static_cast<int>(i), x,
                                y + static_cast<int>(i) * kAltezzaRigaOpzioni, colonna, 12,
                                WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | BS_AUTORADIOBUTTON);
        break;
    }
    case TipoCampoOpzione::Combo:
        m.AggiungiControllo("Static", c.etichetta, idEtichetta, x, y + 2, etichetta, 8, visibile);
        // The height of 120 includes the dropped list. The kinds that draw samples need their
        // owner-draw styles in the template, because OnInitDialog only subclasses the window
        // already created.
        m.AggiungiControllo("ComboBox", "", c.id, x + etichetta + 2, y, campo, 120,
                            visibile | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST |
                                ((c.regole & (OPZ_STILE | OPZ_SPESSORE | OPZ_COLORE16 | OPZ_FONT)) ? CBS_OWNERDRAWFIXED | CBS_HASSTRINGS : 0));
        break;
    case TipoCampoOpzione::Cursore:
        m.AggiungiControllo("Static", c.etichetta, idEtichetta, x, y + 2, etichetta, 8, visibile);
        m.AggiungiControllo("msctls_trackbar32", "", c.id, x + etichetta + 2, y, campo, 13, visibile | WS_TABSTOP | WS_GROUP);
        break;
    case TipoCampoOpzione::Colore:
        m.AggiungiControllo("Static", c.etichetta, idEtichetta, x, y + 2, etichetta, 8, visibile);
        // SS_NOTIFY makes the static report clicks, which OnCommand answers with the colour
        // dialog.
        m.AggiungiControllo("Static", "", c.id, x + etichetta + 2, y, 30, 12, visibile | WS_GROUP | SS_NOTIFY | WS_BORDER);
        break;
    case TipoCampoOpzione::Posto:
        // The page puts its own control there; a label, when given, heads the place.
        if (c.etichetta && *c.etichetta) m.AggiungiControllo("Static", c.etichetta, IDC_STATIC, x, y + 2, colonna, 8, visibile);
        m_posti.push_back({c.id, CRect(x, y, x + colonna, y + std::max(1, c.minimo) * kAltezzaRigaOpzioni - 3)});
        break;
    case TipoCampoOpzione::Nota: {
        int spazio = 0;
        // For a note scarto is no offset: it is the id of the icon's control and also of the icon
        // that OnInitDialog loads into it. With 0 the text stands alone and takes the full width.
        if (c.scarto > 0) {
            m.AggiungiControllo("Static", "", c.scarto, x, y + 1, 16, 16, visibile | SS_ICON);
            spazio = 20;
        }
        m.AggiungiControllo("Static", c.etichetta, c.id ? c.id : IDC_STATIC, x + spazio, y + 1, colonna - spazio,
                            std::max(1, c.minimo) * kAltezzaRigaOpzioni - 3, visibile);
        break;
    }
    case TipoCampoOpzione::Gruppo: break;
    default: {
        DWORD stile = visibile | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL;
        int largo = campo;
        if (c.tipo == TipoCampoOpzione::Percorso) {
            stile |= ES_READONLY;
            // Room for the chooser button the page adds beside it.
            largo -= 24;
            // In a column of 124 the edit is 55 wide and this place runs from 102 to 124, measured
            // from the start of the row.
            m_posti.push_back({c.id, CRect(x + etichetta + 2 + largo + 2, y, x + colonna, y + 13)});
        }
        m.AggiungiControllo("Static", c.etichetta, idEtichetta, x, y + 2, etichetta, 8, visibile);
        m.AggiungiControllo("Edit", "", c.id, x + etichetta + 2, y, largo, 13, stile);
        break;
    }
    }
}

// The rectangle is in the template's dialog units, so it has to be converted before a window is
// placed with it in pixels. An unknown id gets a spot of 60 by 13 below the rows.
CRect CPaginaOpzioni::Posto(int id) const
{
    for (const auto& [chi, r] : m_posti)
        if (chi == id) return r;
    return CRect(7, m_yLibero, 7 + 60, m_yLibero + 13);
}

CPaginaOpzioni::~CPaginaOpzioni()
{
    for (HICON i : m_iconeNote)
        if (i) DestroyIcon(i);
}

// OnInitDialog puts the icon in m_iconeNote and the destructor destroys it, so this must return an
// icon that the page may own, not a shared one.
HICON CPaginaOpzioni::IconaNota(UINT idIcona) { return CaricaIcona16(idIcona); }

// A radio entry answers for its whole run of ids: base id 100 with three items matches 100, 101
// and 102. Groups, places and notes are passed over, so they cannot be reached through this
// lookup.
int CPaginaOpzioni::Indice(int id) const
{
    for (size_t i = 0; i < m_campi.size(); ++i) {
        const CampoOpzione& c = m_campi[i];
        if (SoloDisposizione(c)) continue;
        if (c.id == id) return static_cast<int>(i);
        if (c.tipo == TipoCampoOpzione::Radio && id > c.id &&
            id < c.id + static_cast<int>(DividiVociOpzione(c.voci).size()))
            return static_cast<int>(i);
    }
    return -1;
}

const CampoOpzione* CPaginaOpzioni::Campo(int id) const
{
    const int i = Indice(id);
    return i < 0 ? nullptr : &m_campi[static_cast<size_t>(i)];
}

// An unknown id gives a reference to a shared empty string rather than failing, and ValoreIntero
// then reads 0.
const CString& CPaginaOpzioni::Valore(int id) const
{
    static const CString vuoto;
    const int i = Indice(id);
    return i < 0 ? vuoto : m_valori[static_cast<size_t>(i)];
}

int CPaginaOpzioni::ValoreIntero(int id) const { return std::atoi(Valore(id)); }

// Changes only the stored text; the control follows at the next MostraValori. An unknown id is
// ignored.
void CPaginaOpzioni::ImpostaValore(int id, const CString& valore)
{
    const int i = Indice(id);
    if (i >= 0) m_valori[static_cast<size_t>(i)] = valore;
}

void CPaginaOpzioni::ImpostaValore(int id, int valore)
{
    CString t;
    t.Format("%i", valore);
    ImpostaValore(id, t);
}

void CPaginaOpzioni::Abilita(int id, bool abilita)
{
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(abilita ? TRUE : FALSE);
}

void CPaginaOpzioni::Mostra(int id, bool mostra)
{
    if (CWnd* c = GetDlgItem(id)) c->ShowWindow(mostra ? SW_SHOW : SW_HIDE);
}

// Needs a profile object, and OnInitDialog tests for one before calling. Entries with
// OPZ_SENZA_CHIAVE keep their value, so the page has to set them itself.
void CPaginaOpzioni::LeggiProfilo()
{
    CProfiloApplicazione* app = ProfiloApplicazione();
    for (size_t i = 0; i < m_campi.size(); ++i) {
        const CampoOpzione& c = m_campi[i];
        if ((c.regole & OPZ_SENZA_CHIAVE) || SoloDisposizione(c)) continue;
        const char* assente = c.assente ? c.assente : "";
        CString& v = m_valori[i];
        if (UsaInteroNelProfilo(c)) {
            const int n = static_cast<int>(app->GetProfileInt(c.sezione, c.chiave, std::atoi(assente)));
            // With OPZ_SOLO_UNO a stored 2 reads as off, without it as on; either way the field
            // ends up as 1 or 0. A Naturale is formatted unsigned, so that a value above INT_MAX
            // does not come out negative.
            if (c.tipo == TipoCampoOpzione::Casella) v = ((c.regole & OPZ_SOLO_UNO) ? n == 1 : n != 0) ? "1" : "0";
            else if (c.tipo == TipoCampoOpzione::Naturale) v.Format("%u", static_cast<unsigned>(n));
            else v.Format("%i", n);
        } else {
            v = app->GetProfileString(c.sezione, c.chiave, assente);
            if (c.tipo == TipoCampoOpzione::Casella) v = v == "1" ? "1" : "0";
        }
    }
}

// Like LeggiProfilo it needs a profile object, which OnApply tests for. It raises the shared flag
// but does not lower it, so a change on one page survives the writing of another. Keys are written
// even when their value is the same.
void CPaginaOpzioni::ScriviProfilo()
{
    CProfiloApplicazione* app = ProfiloApplicazione();
    for (size_t i = 0; i < m_campi.size(); ++i) {
        const CampoOpzione& c = m_campi[i];
        if ((c.regole & OPZ_SENZA_CHIAVE) || SoloDisposizione(c)) continue;
        const CString& v = m_valori[i];
        if (UsaInteroNelProfilo(c)) {
            // Naturals can exceed INT_MAX, which atoi cannot read, so they are parsed unsigned and
            // stored with the same bits.
            const int n = c.tipo == TipoCampoOpzione::Naturale ? static_cast<int>(std::strtoul(v, nullptr, 10))
                                                                : std::atoi(v);
            // An absent key holds its absent-default: writing that changes nothing in force.
            const int a = static_cast<int>(app->GetProfileInt(c.sezione, c.chiave, INT_MIN));
            // Two reads with different defaults tell an absent key from a stored one: only an
            // absent key gives back both INT_MIN and INT_MAX. A key that really holds INT_MIN
            // gives it twice and counts as stored.
            const int b = static_cast<int>(app->GetProfileInt(c.sezione, c.chiave, INT_MAX));
            const int prima = (a == INT_MIN && b == INT_MAX) ? std::atoi(c.assente ? c.assente : "") : a;
            if (prima != n) g_opzioniCambiate = true;
            app->WriteProfileInt(c.sezione, c.chiave, n);
        } else {
            if (app->GetProfileString(c.sezione, c.chiave, c.assente ? c.assente : "") != v) g_opzioniCambiate = true;
            app->WriteProfileString(c.sezione, c.chiave, v);
        }
    }
}

void CPaginaOpzioni::DoDataExchange(CDataExchange* pDX)
{
    CPaginaBase::DoDataExchange(pDX);
    const bool salva = pDX->m_bSaveAndValidate != FALSE;
    for (size_t i = 0; i < m_campi.size(); ++i) {
        const CampoOpzione& c = m_campi[i];
        CString& v = m_valori[i];
        // A field without a control on the page keeps its value in both directions.
        if (!GetDlgItem(c.id)) continue;
        switch (c.tipo) {
        case TipoCampoOpzione::Casella: {
            int stato = v == "1" ? 1 : 0;
            DDX_Check(pDX, c.id, stato);
            if (salva) v = stato == 1 ? "1" : "0";
            break;
        }
        case TipoCampoOpzione::Intero: {
            int n = std::atoi(v);
            DDX_Text(pDX, c.id, n);
            // Limits of 0 and 0 mean no check. The range is tested only on saving, so a stored
            // value outside it can still be shown.
            if (salva && (c.minimo || c.massimo)) DDV_MinMaxInt(pDX, n, c.minimo, c.massimo);
            if (salva) v.Format("%i", n);
            break;
        }
        case TipoCampoOpzione::Naturale: {
            UINT n = static_cast<UINT>(std::strtoul(v, nullptr, 10));
            DDX_Text(pDX, c.id, n);
            if (salva && (c.minimo || c.massimo))
                DDV_MinMaxUInt(pDX, n, static_cast<UINT>(c.minimo), static_cast<UINT>(c.massimo));
            if (salva) v.Format("%u", n);
            break;
        }
        case TipoCampoOpzione::Decimale: {
            CString t = DecimaleInMostra(v);
            DDX_Text(pDX, c.id, t);
            if (salva) v = DecimaleInProfilo(t);
            break;
        }
        case TipoCampoOpzione::Testo:
        case TipoCampoOpzione::Percorso: DDX_Text(pDX, c.id, v); break;
        case TipoCampoOpzione::Combo: {
            auto* combo = static_cast<CComboBox*>(GetDlgItem(c.id));
            // Items are added at the first exchange only. The combos with samples are filled by
            // OnInitDialog, which runs Riempi on them before the values arrive.
            if (combo->GetCount() == 0)
                for (const CString& voce : DividiVociOpzione(c.voci)) combo->AddString(TraduciTesto(voce));
            // scarto is the value of the first item: with scarto 1 a stored 3 selects index 2, and
            // index 2 is saved as 3 again. Without a selection k is -1 and the old value stays.
            int k = std::atoi(v) - c.scarto;
            DDX_CBIndex(pDX, c.id, k);
            if (salva && k >= 0) v.Format("%i", k + c.scarto);
            break;
        }
        case TipoCampoOpzione::Radio: {
            const auto voci = DividiVociOpzione(c.voci);
            const int n = std::atoi(v);
            int mostrato = 0; // a value no radio stands for shows the first radio
            bool trovato = false;
            // With the items "A=0|B=5" a stored 5 checks B. A stored 7 checks A, and saving keeps
            // the 7 unless B is checked; a click on A itself goes through OnCommand, which stores
            // 0.
            for (size_t k = 0; k < voci.size(); ++k)
                if (ValoreRadio(voci[k], static_cast<int>(k)) == n) {
                    mostrato = static_cast<int>(k);
                    trovato = true;
                }
            int scelto = mostrato;
            if (!salva) {
                for (size_t k = 0; k < voci.size(); ++k)
                    CheckDlgButton(c.id + static_cast<int>(k), static_cast<int>(k) == mostrato ? BST_CHECKED : BST_UNCHECKED);
            } else {
                for (size_t k = 0; k < voci.size(); ++k)
                    if (IsDlgButtonChecked(c.id + static_cast<int>(k)) == BST_CHECKED) scelto = static_cast<int>(k);
                // An unknown stored value stays as it was while its radio is untouched.
                if (trovato || scelto != mostrato) v.Format("%i", ValoreRadio(voci[static_cast<size_t>(scelto)], scelto));
            }
            break;
        }
        case TipoCampoOpzione::Cursore: {
            int n = std::atoi(v);
            DDX_Slider(pDX, c.id, n);
            if (salva) v.Format("%i", n);
            break;
        }
        // A colour has no control text to exchange: OnCommand sets its value and OnPaint shows it.
        case TipoCampoOpzione::Colore:
        case TipoCampoOpzione::Gruppo:
        case TipoCampoOpzione::Posto:
        case TipoCampoOpzione::Nota: break;
        }
    }
}

void CPaginaOpzioni::MostraValori()
{
    // The earlier state is put back instead of being cleared, because OnInitDialog calls this
    // while its own filling is still under way.
    const bool prima = m_riempiendo;
    m_riempiendo = true;
    UpdateData(FALSE);
    Regole();
    Invalidate();
    m_riempiendo = prima;
}

void CPaginaOpzioni::LeggiControlli() { UpdateData(TRUE); }

BOOL CPaginaOpzioni::OnInitDialog()
{
    // Filling the controls raises change notifications: none of them marks the page modified.
    m_riempiendo = true;
    // Style and thickness combos filled with their samples before the values reach them.
    m_comboDisegnati.clear();
    for (const CampoOpzione& c : m_campi) {
        if (c.tipo == TipoCampoOpzione::Cursore && GetDlgItem(c.id)) {
            // The range must be in force before the first value arrives, as a trackbar clamps its
            // position to it. MAKELPARAM leaves 16 bits for each limit.
            GetDlgItem(c.id)->SendMessage(TBM_SETRANGE, FALSE, MAKELPARAM(c.minimo, c.massimo));
            GetDlgItem(c.id)->SendMessage(TBM_SETTICFREQ, 10, 0);
            continue;
        }
        if (c.tipo != TipoCampoOpzione::Combo || !GetDlgItem(c.id)) continue;
        // The combo object must live as long as the window it subclasses, so m_comboDisegnati owns
        // it. Only the first matching rule counts, in the order style, font, colour, thickness.
        if (c.regole & OPZ_STILE) {
            auto combo = std::make_unique<CComboStile>();
            combo->SubclassDlgItem(c.id, this);
            combo->Riempi();
            m_comboDisegnati.push_back(std::move(combo));
        } else if (c.regole & OPZ_FONT) {
            auto combo = std::make_unique<CComboFont>();
            combo->SubclassDlgItem(c.id, this);
            combo->Riempi();
            m_comboDisegnati.push_back(std::move(combo));
        } else if (c.regole & OPZ_COLORE16) {
            auto combo = std::make_unique<CComboColori16>();
            combo->SubclassDlgItem(c.id, this);
            combo->Riempi();
            m_comboDisegnati.push_back(std::move(combo));
        } else if (c.regole & OPZ_SPESSORE) {
            auto combo = std::make_unique<CComboSpessore>();
            combo->SubclassDlgItem(c.id, this);
            combo->Riempi();
            m_comboDisegnati.push_back(std::move(combo));
        }
    }
    CPaginaBase::OnInitDialog();
    // Leaving early must also lower m_riempiendo, or OnCommand would go on passing over the user's
    // edits.
    if (!ProfiloApplicazione()) {
        m_riempiendo = false;
        return FALSE;
    }
    // An icon the control already has is left alone. STM_SETICON does not take ownership, so each
    // icon loaded here is also kept in m_iconeNote for the destructor.
    for (const CampoOpzione& c : m_campi)
        if (c.tipo == TipoCampoOpzione::Nota && c.scarto > 0)
            if (CWnd* s = GetDlgItem(c.scarto); s && !s->SendMessage(STM_GETICON))
                if (HICON i = IconaNota(static_cast<UINT>(c.scarto))) {
                    m_iconeNote.push_back(i);
                    s->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(i));
                }
    LeggiProfilo();
    // Runs between reading and showing, so values that a page adjusts here are in place when the
    // controls are filled.
    DopoLettura();
    MostraValori();
    TraduciDialogo(this);
    for (const CampoOpzione& c : m_campi)
        if (c.regole & OPZ_NASCOSTO) Mostra(c.id, false);
    m_riempiendo = false;
    return TRUE;
}

// What the base class does to the controls when the page is left must not count as an edit, so
// m_riempiendo is raised around the call.
BOOL CPaginaOpzioni::OnKillActive()
{
    const bool prima = m_riempiendo;
    m_riempiendo = true;
    const BOOL r = CPaginaBase::OnKillActive();
    m_riempiendo = prima;
    return r;
}

// ScriviProfilo runs only once the controls have been read without error and PrimaDiScrivere has
// agreed; otherwise FALSE refuses the apply. MostraValori then shows the values in their stored
// form, so 007 typed in an integer field appears as 7.
BOOL CPaginaOpzioni::OnApply()
{
    if (!ProfiloApplicazione()) return FALSE;
    m_riempiendo = true;
    const BOOL letti = UpdateData(TRUE);
    m_riempiendo = false;
    if (!letti || !PrimaDiScrivere()) return FALSE;
    ScriviProfilo();
    DopoScrittura();
    MostraValori();
    SetModified(FALSE);
    return TRUE;
}

void CPaginaOpzioni::ImpostaModificato() { SetModified(TRUE); }

// Works on the values in memory; the profile changes only when the page is applied. Entries
// without a predefinito keep what they have. DopoLettura runs as it does after a read of the
// profile, so a page treats both sources alike.
void CPaginaOpzioni::ImpostaPredefiniti()
{
    for (size_t i = 0; i < m_campi.size(); ++i)
        if (m_campi[i].predefinito) m_valori[i] = m_campi[i].predefinito;
    DopoLettura();
    MostraValori();
    ImpostaModificato();
}

// Clicks and selections go straight into m_valori, while for text fields only the change is noted
// and the text is collected by the next UpdateData. While m_riempiendo is set, notifications go to
// the base class without being recorded.
BOOL CPaginaOpzioni::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    const int i = Indice(id);
    if (i >= 0 && !m_riempiendo) {
        const CampoOpzione& c = m_campi[static_cast<size_t>(i)];
        CString& v = m_valori[static_cast<size_t>(i)];
        bool cambio = false;
        switch (c.tipo) {
        case TipoCampoOpzione::Casella:
            if (codice == BN_CLICKED) {
                v = IsDlgButtonChecked(id) == BST_CHECKED ? "1" : "0";
                cambio = true;
            }
            break;
        case TipoCampoOpzione::Radio:
            if (codice == BN_CLICKED && IsDlgButtonChecked(id) == BST_CHECKED) {
                const auto voci = DividiVociOpzione(c.voci);
                // Indice has matched id to this entry's run of ids, so k lies within voci.
                const int k = id - c.id;
                v.Format("%i", ValoreRadio(voci[static_cast<size_t>(k)], k));
                cambio = true;
            }
            break;
        case TipoCampoOpzione::Combo:
            if (codice == CBN_SELCHANGE) {
                const int k = static_cast<CComboBox*>(GetDlgItem(id))->GetCurSel();
                if (k >= 0) v.Format("%i", k + c.scarto);
                cambio = true;
            }
            break;
        case TipoCampoOpzione::Colore:
            if (codice == STN_CLICKED) {
                CColorDialog dlg(static_cast<COLORREF>(std::atoi(v)), 0, this);
                if (dlg.DoModal() == IDOK) {
                    // The colour is kept as a decimal COLORREF with red in the low byte: pure red
                    // is 255 and pure blue 16711680.
                    v.Format("%i", static_cast<int>(dlg.GetColor()));
                    cambio = true;
                    Invalidate();
                }
            }
            break;
        default: cambio = codice == EN_CHANGE; break;
        }
        if (cambio) {
            ImpostaModificato();
            // Cambiato comes before Regole, so a value it adjusts is already in place when the
            // rules are applied.
            Cambiato(id);
            Regole();
        }
        return TRUE;
    }
    // An id outside the table may be a button of the page's own; a click that Pulsante does not
    // take goes on to the base class.
    if (codice == BN_CLICKED && !m_riempiendo && Pulsante(id)) return TRUE;
    return CPaginaBase::OnCommand(wParam, lParam);
}

void CPaginaOpzioni::OnPaint()
{
    CPaintDC dc(this);
    for (size_t i = 0; i < m_campi.size(); ++i) {
        const CampoOpzione& c = m_campi[i];
        if (c.tipo != TipoCampoOpzione::Colore) continue;
        CWnd* s = GetDlgItem(c.id);
        if (!s || !s->IsWindowVisible()) continue;
        CRect r;
        s->GetWindowRect(&r);
        ScreenToClient(&r);
        r.InflateRect(1, 1);
        // The page paints the swatch itself from the value in memory, one pixel beyond the static
        // on each side, so a new colour shows only after an Invalidate.
        dc.FillSolidRect(&r, static_cast<COLORREF>(std::atoi(m_valori[i])));
    }
    DisegnaPagina(dc);
}

void CPaginaOpzioni::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    // The pointer is null when the message comes from a window's own scroll bar instead of a
    // control.
    if (m_riempiendo || !pScrollBar) return;
    const int id = pScrollBar->GetDlgCtrlID();
    // Called before the table is searched, so a page also hears of sliders that are not among its
    // fields.
    CursoreMosso(id, nSBCode);
    const int i = Indice(id);
    if (i < 0 || m_campi[static_cast<size_t>(i)].tipo != TipoCampoOpzione::Cursore) return;
    const int posizione = static_cast<int>(pScrollBar->SendMessage(TBM_GETPOS));
    CString& v = m_valori[static_cast<size_t>(i)];
    // A trackbar sends several messages for one move, and those that repeat the position stop here
    // without marking the page again.
    if (std::atoi(v) == posizione) return;
    v.Format("%i", posizione);
    // The quality of "Sfondo" is taken at OK; the other sliders mark their page.
    if (!(m_campi[static_cast<size_t>(i)].regole & OPZ_SENZA_CHIAVE)) ImpostaModificato();
    Cambiato(id);
    Regole();
}

// Compared with the ids of controls that are about to be painted; a further coloured title needs
// its id in this list.
bool TitoloGruppoColorato(int id)
{
    for (int t : {1031, 1033, 1034, 1338, 1339, 1342})
        if (t == id) return true;
    return false;
}

HBRUSH CPaginaOpzioni::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base class goes first and its brush, if any, is kept. The replacement below is a system
    // brush, which must not be deleted.
    HBRUSH pennello = CPaginaBase::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pDC && pWnd && TitoloGruppoColorato(pWnd->GetDlgCtrlID())) {
        pDC->SetTextColor(COLORE_TITOLI_GRUPPO);
        if (!pennello) {
            // A brush makes the colour count; transparent, the page's own background stays.
            pDC->SetBkMode(TRANSPARENT);
            pennello = ::GetSysColorBrush(COLOR_BTNFACE);
        }
    }
    return pennello;
}
