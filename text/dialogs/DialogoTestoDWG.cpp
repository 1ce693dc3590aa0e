/*
 * Runs a modal dialog that edits a formatted text in a rich edit or, with formatting hidden, in a
 * plain edit laid over it. OnInitDialog loads defaults from the profile, lets a text passed in
 * m_pTesto override them, and raises m_bPronto only when every control exists. Format handlers
 * change the rich edit's selection through ApplicaFormato, and AllineaPulsanti then reads the
 * result back into the controls. The rich edit holds the master copy: OnCambioSemplice carries
 * plain typing into it, and OnOK rebuilds the text's characters and format table from it before
 * saving the profile.
 */
#include "text/dialogs/DialogoTestoDWG.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/ContorniGlifi.h"
#include "platform/gdi/GdiApi.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/Messaggi.h"
#include "ui/controls/ComboFont.h"

namespace {
const char* const SEZIONE_TESTO = "Testo";

// The letters of the effect buttons, 16 × 15 pixels, "#" ink on the button face.
const char* const IMMAGINE_GRASSETTO[15] = {
    "................", "................", "...#########....", "....###...###...", "....###...###...",
    "....###...###...", "....########....", "....###...###...", "....###....###..", "....###....###..",
    "....###...###...", "...#########....", "................", "................", "................"};
const char* const IMMAGINE_CORSIVO[15] = {
    "................", "................", "......#####.....", "........##......", "........##......",
    ".......##.......", ".......##.......", "......##........", "......##........", ".....##.........",
    ".....##.........", "...#####........", "................", "................", "................"};
const char* const IMMAGINE_SOTTOLINEATO[15] = {
    "................", "................", "...###...###....", "....#.....#.....", "....#.....#.....",
    "....#.....#.....", "....#.....#.....", "....#.....#.....", "....#.....#.....", ".....#...#......",
    "......###.......", "................", "...#########....", "................", "................"};

// Paragraph pictures: five lines, long and short, against the left, the centre or the right;
// vertical pictures: a frame with a bar at its top, middle or bottom.
std::vector<std::string> RigheImmagineTestoDWG(UINT id)
{
    // Starts from a blank field of 15 rows by 16 columns, so an id outside both ranges would give
    // an empty picture; CreaImmaginePulsante turns such ids away first.
    std::vector<std::string> righe(15, std::string(16, '.'));
    if (id >= 503 && id <= 505) {
        for (int k = 0; k < 5; ++k) {
            // Even lines are 12 pixels long and odd ones 8. Centred, a short line starts at 2 +
            // (12 - 8) / 2 = 4 and covers columns 4 to 11; right-aligned it starts at 14 - 8 = 6
            // and ends at column 13, level with the long ones.
            const int lunghezza = k % 2 == 0 ? 12 : 8;
            const int inizio = id == 503 ? 2 : id == 504 ? 2 + (12 - lunghezza) / 2 : 14 - lunghezza;
            for (int x = inizio; x < inizio + lunghezza; ++x) righe[static_cast<size_t>(3 + 2 * k)][static_cast<size_t>(x)] = '#';
        }
    } else if (id >= 813 && id <= 815) {
        for (int x = 2; x <= 13; ++x) righe[1][static_cast<size_t>(x)] = righe[13][static_cast<size_t>(x)] = '#';
        for (int y = 1; y <= 13; ++y) righe[static_cast<size_t>(y)][2] = righe[static_cast<size_t>(y)][13] = '#';
        // The bar is three rows high, so the tops 3, 6 and 9 give rows 3-5, 6-8 and 9-11, all
        // inside the frame drawn on rows 1 and 13.
        const int cima = id == 813 ? 3 : id == 814 ? 6 : 9;
        for (int y = cima; y < cima + 3; ++y)
            for (int x = 4; x <= 11; ++x) righe[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    }
    return righe;
}

ModelloDialogo ModelloTestoDWG()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_TESTO_DWG, "Testo", 330, 220, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Static", "Tipo", IDC_STATIC, 7, 9, 22, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_TDWG_FACCIA, 30, 7, 110, 150, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Altezza", IDC_STATIC, 146, 9, 28, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_TDWG_ALTEZZA, 176, 7, 40, 150, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Colore", IDC_STATIC, 222, 9, 26, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_TDWG_COLORE, 250, 7, 73, 150, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "G", IDC_TDWG_GRASSETTO, 7, 37, 16, 14, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "I", IDC_TDWG_CORSIVO, 25, 37, 16, 14, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "S", IDC_TDWG_SOTTOLINEATO, 43, 37, 16, 14, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP);
    // The group's title takes its own row: its buttons start below it, the frame closes below them.
    AggiungiVisibile(m, "Button", "Paragrafo", IDC_STATIC, 64, 23, 120, 31, BS_GROUPBOX);
    // WS_GROUP here and on the "T" button splits the six radio buttons into two sets; without the
    // second one, choosing a vertical position would clear the horizontal one.
    AggiungiVisibile(m, "Button", "L", IDC_TDWG_SINISTRA, 68, 37, 16, 14, BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP);
    AggiungiVisibile(m, "Button", "C", IDC_TDWG_CENTRO, 86, 37, 16, 14, BS_AUTORADIOBUTTON | BS_PUSHLIKE);
    AggiungiVisibile(m, "Button", "R", IDC_TDWG_DESTRA, 104, 37, 16, 14, BS_AUTORADIOBUTTON | BS_PUSHLIKE);
    AggiungiVisibile(m, "Button", "T", IDC_TDWG_ALTO, 126, 37, 16, 14, BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP);
    AggiungiVisibile(m, "Button", "M", IDC_TDWG_MEZZO, 144, 37, 16, 14, BS_AUTORADIOBUTTON | BS_PUSHLIKE);
    AggiungiVisibile(m, "Button", "B", IDC_TDWG_BASSO, 162, 37, 16, 14, BS_AUTORADIOBUTTON | BS_PUSHLIKE);
    AggiungiVisibile(m, "Static", "Rotazione", IDC_STATIC, 190, 40, 36, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TDWG_ROTAZIONE, 228, 37, 46, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", IDC_TDWG_VALORE_ROTAZIONE, 277, 37, 46, 14, WS_BORDER | WS_DISABLED);
    // Only a placeholder: OnInitDialog takes its rectangle for the rich edit and destroys it. The
    // plain edit below has the same rectangle, since just one of the two is shown at a time.
    AggiungiVisibile(m, "Static", "", IDC_TDWG_RICCO, 7, 57, 316, 121, SS_BLACKFRAME);
    m.AggiungiControllo("Edit", "", IDC_TDWG_SEMPLICE, 7, 57, 316, 121,
                        WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Visualizza formattazione", IDC_TDWG_FORMATTAZIONE, 7, 184, 110, 10,
                     BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Usa Font 3D", IDC_TDWG_FONT3D, 120, 184, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 7, 199, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 273, 199, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// Can be null; the four helpers below then return the caller's default or write nothing, so the
// dialog also works without a profile.
CProfiloApplicazione* Profilo() { return ProfiloApplicazione(); }
int LeggiInteroTesto(const char* chiave, int predefinito)
{
    return Profilo() ? static_cast<int>(Profilo()->GetProfileInt(SEZIONE_TESTO, chiave, predefinito)) : predefinito;
}
CString LeggiTestoTesto(const char* chiave, const char* predefinito)
{
    return Profilo() ? Profilo()->GetProfileString(SEZIONE_TESTO, chiave, predefinito) : CString(predefinito);
}
void ScriviInteroTesto(const char* chiave, int v)
{
    if (Profilo()) Profilo()->WriteProfileInt(SEZIONE_TESTO, chiave, v);
}
void ScriviTestoTesto(const char* chiave, const CString& v)
{
    if (Profilo()) Profilo()->WriteProfileString(SEZIONE_TESTO, chiave, v);
}

// The face list's entry for a face name: its own, else the installed family a name not installed
// ("Arial" where it is missing) is drawn with; none when neither is listed.
int SelezionaFacciaDisegnata(CComboBox& lista, const char* faccia)
{
    int indice = faccia && *faccia ? lista.FindStringExact(-1, faccia) : CB_ERR;
    if (indice < 0 && faccia && *faccia) {
        LOGFONT lf{};
        CopiaTestoLimitato(lf.lfFaceName, faccia, LF_FACESIZE);
        lf.lfWeight = FW_NORMAL;
        const CString famiglia = FamigliaFacciaFont(lf);
        if (!famiglia.IsEmpty()) {
            indice = lista.FindStringExact(-1, famiglia);
            // A family that several foundries give is listed with its foundry.
            if (indice < 0) indice = lista.FindString(-1, famiglia + " [");
        }
    }
    // An index of -1 clears the selection, so a face that could not be matched leaves the list
    // blank instead of showing the previous one.
    lista.SetCurSel(indice < 0 ? -1 : indice);
    return indice < 0 ? -1 : indice;
}

// An empty format whose mask names the fields that count. Every byte is zeroed, including padding
// and the tail of the face name, because OnOK compares whole structures with memcmp and stray
// bytes would make equal formats differ.
CHARFORMAT FormatoVuoto(DWORD maschera)
{
    CHARFORMAT cf;
    std::memset(&cf, 0, sizeof cf);
    cf.cbSize = sizeof cf;
    cf.dwMask = maschera;
    return cf;
}
} // namespace

BEGIN_MESSAGE_MAP(CDialogoTestoDWG, CDialogoBase)
    ON_CBN_SELCHANGE(IDC_TDWG_FACCIA, OnFaccia)
    ON_CBN_SELCHANGE(IDC_TDWG_COLORE, OnColore)
    ON_CBN_SELCHANGE(IDC_TDWG_ALTEZZA, OnAltezza)
    ON_CBN_EDITCHANGE(IDC_TDWG_ALTEZZA, OnAltezza)
    ON_EN_CHANGE(IDC_TDWG_ROTAZIONE, OnRotazione)
    ON_BN_CLICKED(IDC_TDWG_GRASSETTO, OnGrassetto)
    ON_BN_CLICKED(IDC_TDWG_CORSIVO, OnCorsivo)
    ON_BN_CLICKED(IDC_TDWG_SOTTOLINEATO, OnSottolineato)
    ON_BN_CLICKED(IDC_TDWG_SINISTRA, OnSinistra)
    ON_BN_CLICKED(IDC_TDWG_CENTRO, OnCentro)
    ON_BN_CLICKED(IDC_TDWG_DESTRA, OnDestra)
    ON_BN_CLICKED(IDC_TDWG_ALTO, OnAlto)
    ON_BN_CLICKED(IDC_TDWG_MEZZO, OnMezzo)
    ON_BN_CLICKED(IDC_TDWG_BASSO, OnBasso)
    ON_BN_CLICKED(IDC_TDWG_FORMATTAZIONE, OnFormattazione)
    ON_BN_CLICKED(IDC_TDWG_FONT3D, OnFont3D)
    ON_EN_CHANGE(IDC_TDWG_SEMPLICE, OnCambioSemplice)
END_MESSAGE_MAP()

CDialogoTestoDWG::CDialogoTestoDWG(CWnd* pParent) : CDialogoBase(IDD_TESTO_DWG, pParent)
{
    InitModalIndirect(ModelloTestoDWG(), pParent);
}

CDialogoTestoDWG::~CDialogoTestoDWG()
{
    // BM_SETIMAGE leaves ownership of a bitmap with the sender, so the pictures stay in m_immagini
    // while the buttons use them and are freed here.
    for (HBITMAP b : m_immagini) ::DeleteObject(b);
}

// Returns a new bitmap that the caller must delete, or null for an id without a picture. The face
// colour is read from the system at creation time, so the background matches the button.
HBITMAP CDialogoTestoDWG::CreaImmaginePulsante(UINT idBitmap)
{
    const ColorePixel colori[] = {{'.', ::GetSysColor(COLOR_BTNFACE)}, {'#', RGB(0, 0, 0)}};
    const char* const* fisse = idBitmap == 500 ? IMMAGINE_GRASSETTO
                               : idBitmap == 501 ? IMMAGINE_CORSIVO
                               : idBitmap == 508 ? IMMAGINE_SOTTOLINEATO
                                                 : nullptr;
    if (fisse) return CreaBitmapDaRighe(fisse, 15, colori, 2);
    if (!((idBitmap >= 503 && idBitmap <= 505) || (idBitmap >= 813 && idBitmap <= 815))) return nullptr;
    const std::vector<std::string> righe = RigheImmagineTestoDWG(idBitmap);
    // These pointers refer to the strings in righe, which must stay alive and unchanged until the
    // bitmap has been built.
    std::vector<const char*> puntatori;
    for (const std::string& r : righe) puntatori.push_back(r.c_str());
    return CreaBitmapDaRighe(puntatori.data(), static_cast<int>(puntatori.size()), colori, 2);
}

void CDialogoTestoDWG::ImpostaImmaginiESuggerimenti()
{
    struct Pulsante
    {
        int id;
        UINT bitmap;
        const char* suggerimento;
    };
    const Pulsante pulsanti[] = {
        {IDC_TDWG_GRASSETTO, 500, "Grassetto"},
        {IDC_TDWG_CORSIVO, 501, "Corsivo"},
        {IDC_TDWG_SOTTOLINEATO, 508, "Sottolineato"},
        {IDC_TDWG_SINISTRA, 503, "Allinea il paragrafo a sinistra"},
        {IDC_TDWG_CENTRO, 504, "Centra il paragrafo"},
        {IDC_TDWG_DESTRA, 505, "Allinea il paragrafo a destra"},
        {IDC_TDWG_ALTO, 813, "In Alto"},
        {IDC_TDWG_MEZZO, 814, "Centro"},
        {IDC_TDWG_BASSO, 815, "In Basso"},
        {IDC_TDWG_FACCIA, 0, "Carattere"},
        {IDC_TDWG_ALTEZZA, 0, "Dimensione"},
        {IDC_TDWG_COLORE, 0, "Colore"},
        {IDCANCEL, 0, "Annulla"},
    };
    const bool suggerimenti = m_ToolTip.m_hWnd || m_ToolTip.Create(this);
    for (const Pulsante& p : pulsanti) {
        CWnd* w = GetDlgItem(p.id);
        if (!w) continue;
        // A bitmap id of 0 marks a control that gets only a tooltip.
        if (p.bitmap) {
            if (HBITMAP b = CreaImmaginePulsante(p.bitmap)) {
                m_immagini.push_back(b);
                w->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(b));
                // The picture stands for the letter.
                w->SetWindowText("");
            }
        }
        if (suggerimenti) m_ToolTip.AddTool(w, TraduciTesto(p.suggerimento));
    }
    if (suggerimenti) m_ToolTip.Activate(TRUE);
}

BOOL CDialogoTestoDWG::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    m_Faccia.SubclassDlgItem(IDC_TDWG_FACCIA, this);
    m_Colore.SubclassDlgItem(IDC_TDWG_COLORE, this);
    m_Altezza.SubclassDlgItem(IDC_TDWG_ALTEZZA, this);
    // The face list must be filled before SelezionaFacciaDisegnata searches it further down.
    for (const CString& f : CComboFont::FamiglieTrueType()) m_Faccia.AddString(f);
    m_Colore.Riempi();
    m_Altezza.AddString("1");
    for (int h = 5; h <= 100; h += 5) {
        CString t;
        t.Format("%d", h);
        m_Altezza.AddString(t);
    }
    // Profile values can be anything, so they are clamped before use: this one indexes
    // TabellaColori16, and the alignments below must be 1 to 3. The keys must match, letter for
    // letter, those written in OnOK.
    const int indiceColore = std::clamp(LeggiInteroTesto("Colore", 0), 0, 15);
    m_Colore.SetCurSel(indiceColore);
    m_nAltezza = LeggiInteroTesto("Altezza", 14);
    m_strRotazione = LeggiTestoTesto("Rotazione", "0");
    const bool grassetto = LeggiInteroTesto("Bold", 0) == 1, corsivo = LeggiInteroTesto("Italic", 0) == 1,
               sottolineato = LeggiInteroTesto("Undeline", 0) == 1;
    m_nAllineamentoOrizzontale = std::clamp(LeggiInteroTesto("AllineaOriz", 1), 1, 3);
    m_nAllineamentoVerticale = std::clamp(LeggiInteroTesto("AllineaVert", 1), 1, 3);
    const CString faccia = LeggiTestoTesto("Font", "Arial");
    SelezionaFacciaDisegnata(m_Faccia, faccia);
    m_bFormattazione = LeggiInteroTesto("Formattazione", 1) != 0;
    m_bFont3D = LeggiInteroTesto("Font3D", 0) != 0;

    CRect r;
    // The rectangle has to be read before the frame is destroyed, and the frame has to go before
    // the rich edit takes over its id, or GetDlgItem could find the wrong window.
    if (CWnd* cornice = GetDlgItem(IDC_TDWG_RICCO)) {
        cornice->GetWindowRect(&r);
        ScreenToClient(&r);
        cornice->DestroyWindow();
    }
    r.InflateRect(2, 2);
    m_Ricco.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                       ES_NOHIDESEL | ES_WANTRETURN,
                   r, this, IDC_TDWG_RICCO);
    m_Ricco.SetEventMask(ENM_CHANGE | ENM_SELCHANGE);
    CHARFORMAT cf = FormatoVuoto(CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR);
    // The name as set: where it is not installed the list shows the family it is drawn with.
    CopiaTestoLimitato(cf.szFaceName, faccia, LF_FACESIZE);
    // Rich edit heights are in twips, 20 to the point: the default 14 becomes 280. AllineaPulsanti
    // and OnOK divide by 20 again.
    cf.yHeight = m_nAltezza * 20;
    cf.dwEffects = (grassetto ? CFE_BOLD : 0) | (corsivo ? CFE_ITALIC : 0) | (sottolineato ? CFE_UNDERLINE : 0);
    cf.crTextColor = TabellaColori16[indiceColore];
    m_Ricco.SetDefaultCharFormat(cf);

    // An existing text replaces the profile's rotation, height, alignment and 3D choice; a text
    // without characters keeps the profile values.
    if (m_pTesto && !m_pTesto->caratteriEdit.empty()) {
        CString a;
        a.Format("%.15g", m_pTesto->AngoloGradi());
        // The number is formatted with a point, then given the decimal separator that
        // ValutaEspressione is told to expect when the field is read back.
        a.Replace('.', SeparatoreDecimale());
        m_strRotazione = a;
        // The fraction is cut off here (2.5 becomes 2), but the characters keep their own height,
        // which comes from their formats below.
        m_nAltezza = static_cast<int>(m_pTesto->altezzaTesto);
        CString testo;
        // A line break becomes a single '\r', so position i in the rich edit is the same character
        // as caratteriEdit[i]; the format loop below relies on this.
        for (const CCarattereEdit& e : m_pTesto->caratteriEdit) testo += e.carattere == '\n' ? '\r' : static_cast<char>(e.carattere);
        m_Ricco.SetWindowText(testo);
        for (size_t i = 0; i < m_pTesto->caratteriEdit.size(); ++i) {
            const int f = m_pTesto->caratteriEdit[i].formato;
            // A character whose format index is out of range keeps the default format set above.
            if (f < 0 || f >= static_cast<int>(m_pTesto->formati.size())) continue;
            CHARFORMAT formato = m_pTesto->formati[static_cast<size_t>(f)];
            m_Ricco.SetSel(static_cast<long>(i), static_cast<long>(i) + 1);
            m_Ricco.SetSelectionCharFormat(formato);
        }
        m_Ricco.SetSel(0, 0);
        const int a1 = std::clamp(m_pTesto->allineamento, 1, 9);
        // The alignment counts 1 to 9 row by row: 6 gives (6 - 1) / 3 + 1 = 2, middle, and (6 - 1)
        // % 3 + 1 = 3, right.
        m_nAllineamentoVerticale = (a1 - 1) / 3 + 1;
        m_nAllineamentoOrizzontale = (a1 - 1) % 3 + 1;
        CString semplice = testo;
        semplice.Replace("\r", "\r\n");
        SetDlgItemText(IDC_TDWG_SEMPLICE, semplice);
        m_bFont3D = m_pTesto->preferisci3D;
    }
    // Runs after the text is in place because it formats the paragraphs that exist. Its call to
    // AllineaPulsanti returns at once, as m_bPronto is still false.
    AllineaParagrafo(m_nAllineamentoOrizzontale, 0);
    CString h;
    h.Format("%d", m_nAltezza);
    m_Altezza.SetWindowText(h);
    SetDlgItemText(IDC_TDWG_ROTAZIONE, m_strRotazione);
    CheckDlgButton(IDC_TDWG_FORMATTAZIONE, m_bFormattazione ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_TDWG_FONT3D, m_bFont3D ? BST_CHECKED : BST_UNCHECKED);
    m_Ricco.ShowWindow(m_bFormattazione ? SW_SHOW : SW_HIDE);
    if (CWnd* s = GetDlgItem(IDC_TDWG_SEMPLICE)) s->ShowWindow(m_bFormattazione ? SW_HIDE : SW_SHOW);
    TraduciDialogo(this);
    ImpostaImmaginiESuggerimenti();
    // From here on AllineaPulsanti and OnCambioSemplice do their work; before this they ignore the
    // calls and notifications caused by filling the controls.
    m_bPronto = true;
    AllineaPulsanti();
    m_Ricco.SetFocus();
    // FALSE tells the dialog manager that the focus has already been set, so it does not move it
    // to the first control.
    return FALSE;
}

void CDialogoTestoDWG::AllineaPulsanti()
{
    if (!m_bPronto) return;
    CHARFORMAT cf = FormatoVuoto(0);
    // The returned mask holds only the attributes that are uniform over the selection. A missing
    // bit means mixed values: the face, colour and height go blank, and the effect buttons become
    // indeterminate.
    const DWORD maschera = m_Ricco.GetSelectionCharFormat(cf);
    if (maschera & CFM_FACE) SelezionaFacciaDisegnata(m_Faccia, cf.szFaceName);
    else m_Faccia.SetCurSel(-1);
    m_Colore.SetCurSel((maschera & CFM_COLOR) ? IndiceColore16(cf.crTextColor) : -1);
    CString h;
    if (maschera & CFM_SIZE) h.Format("%d", static_cast<int>(cf.yHeight / 20));
    m_Altezza.SetWindowText(h);
    auto stato = [&](int id, DWORD m, DWORD e) {
        CheckDlgButton(id, !(maschera & m) ? BST_INDETERMINATE : (cf.dwEffects & e) ? BST_CHECKED : BST_UNCHECKED);
    };
    stato(IDC_TDWG_GRASSETTO, CFM_BOLD, CFE_BOLD);
    stato(IDC_TDWG_CORSIVO, CFM_ITALIC, CFE_ITALIC);
    stato(IDC_TDWG_SOTTOLINEATO, CFM_UNDERLINE, CFE_UNDERLINE);
    CheckRadioButton(IDC_TDWG_SINISTRA, IDC_TDWG_CENTRO,
                     m_nAllineamentoOrizzontale == 2 ? IDC_TDWG_CENTRO : m_nAllineamentoOrizzontale == 3 ? IDC_TDWG_DESTRA : IDC_TDWG_SINISTRA);
    CheckRadioButton(IDC_TDWG_ALTO, IDC_TDWG_BASSO,
                     m_nAllineamentoVerticale == 2 ? IDC_TDWG_MEZZO : m_nAllineamentoVerticale == 3 ? IDC_TDWG_BASSO : IDC_TDWG_ALTO);
}

// What changes is decided by cf.dwMask alone; the first argument is not used. With an empty
// selection the format applies to what is typed next at the caret.
void CDialogoTestoDWG::ApplicaFormato(DWORD, const CHARFORMAT& cf)
{
    // SetSelectionCharFormat takes a non-const reference, hence the copy.
    CHARFORMAT c = cf;
    m_Ricco.SetSelectionCharFormat(c);
    AllineaPulsanti();
}

void CDialogoTestoDWG::OnFaccia()
{
    CString f;
    if (m_Faccia.GetCurSel() < 0) return;
    m_Faccia.GetLBText(m_Faccia.GetCurSel(), f);
    CHARFORMAT cf = FormatoVuoto(CFM_FACE);
    CopiaTestoLimitato(cf.szFaceName, f, LF_FACESIZE);
    ApplicaFormato(CFM_FACE, cf);
}

void CDialogoTestoDWG::OnColore()
{
    if (m_Colore.GetCurSel() < 0) return;
    CHARFORMAT cf = FormatoVuoto(CFM_COLOR);
    cf.crTextColor = static_cast<COLORREF>(m_Colore.GetItemData(m_Colore.GetCurSel()));
    ApplicaFormato(CFM_COLOR, cf);
}

void CDialogoTestoDWG::OnAltezza()
{
    CString t;
    // The handler serves both list choices and typing: a chosen item is read from the list,
    // otherwise the typed text is used.
    if (m_Altezza.GetCurSel() >= 0) m_Altezza.GetLBText(m_Altezza.GetCurSel(), t);
    else m_Altezza.GetWindowText(t);
    const int h = std::atoi(t);
    // Empty or non-numeric text gives 0 from atoi and is ignored, so clearing the box to type a
    // new height leaves the text as it is.
    if (h <= 0) return;
    m_nAltezza = h;
    CHARFORMAT cf = FormatoVuoto(CFM_SIZE);
    cf.yHeight = h * 20;
    ApplicaFormato(CFM_SIZE, cf);
}

void CDialogoTestoDWG::OnRotazione()
{
    GetDlgItemText(IDC_TDWG_ROTAZIONE, m_strRotazione);
    double v = 0;
    if (ValutaEspressione(m_strRotazione, &v, false, SeparatoreDecimale()))
        m_strValoreRotazione = FormattaNumeroDecimali(v, -1, true, false);
    else
        m_strValoreRotazione = "???";
    SetDlgItemText(IDC_TDWG_VALORE_ROTAZIONE, m_strValoreRotazione);
}

void CDialogoTestoDWG::Effetto(int id, DWORD maschera, DWORD effetto)
{
    CHARFORMAT cf = FormatoVuoto(maschera);
    // With the mask bit set and the effect bit clear, the rich edit removes the effect; an
    // unchecked button therefore turns it off rather than leaving it alone.
    cf.dwEffects = IsDlgButtonChecked(id) == BST_CHECKED ? effetto : 0;
    ApplicaFormato(maschera, cf);
}

void CDialogoTestoDWG::OnGrassetto() { Effetto(IDC_TDWG_GRASSETTO, CFM_BOLD, CFE_BOLD); }
void CDialogoTestoDWG::OnCorsivo() { Effetto(IDC_TDWG_CORSIVO, CFM_ITALIC, CFE_ITALIC); }
void CDialogoTestoDWG::OnSottolineato() { Effetto(IDC_TDWG_SOTTOLINEATO, CFM_UNDERLINE, CFE_UNDERLINE); }

// Aligns the whole text, since the text stores a single alignment: everything is selected,
// formatted, and then the user's selection is restored. 1 is left, 2 centre, 3 right; the second
// argument is not used.
void CDialogoTestoDWG::AllineaParagrafo(int allineamento, int)
{
    m_nAllineamentoOrizzontale = allineamento;
    CHARRANGE prima;
    m_Ricco.GetSel(prima);
    m_Ricco.SetSel(0, -1);
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = allineamento == 2 ? PFA_CENTER : allineamento == 3 ? PFA_RIGHT : PFA_LEFT;
    m_Ricco.SetParaFormat(pf);
    m_Ricco.SetSel(prima);
    AllineaPulsanti();
}

void CDialogoTestoDWG::OnSinistra() { AllineaParagrafo(1, IDC_TDWG_SINISTRA); }
void CDialogoTestoDWG::OnCentro() { AllineaParagrafo(2, IDC_TDWG_CENTRO); }
void CDialogoTestoDWG::OnDestra() { AllineaParagrafo(3, IDC_TDWG_DESTRA); }
// The vertical position has no effect on the editor; it is only stored until OnOK combines it with
// the horizontal one.
void CDialogoTestoDWG::OnAlto() { m_nAllineamentoVerticale = 1; }
void CDialogoTestoDWG::OnMezzo() { m_nAllineamentoVerticale = 2; }
void CDialogoTestoDWG::OnBasso() { m_nAllineamentoVerticale = 3; }

void CDialogoTestoDWG::OnFormattazione()
{
    m_bFormattazione = IsDlgButtonChecked(IDC_TDWG_FORMATTAZIONE) == BST_CHECKED;
    // Written at once, as is Font3D, so these two choices persist even if the dialog is cancelled;
    // the other settings are saved in OnOK.
    ScriviInteroTesto("Formattazione", m_bFormattazione ? 1 : 0);
    CWnd* semplice = GetDlgItem(IDC_TDWG_SEMPLICE);
    // Only switching to plain text needs a copy, because plain typing has already reached the rich
    // edit through OnCambioSemplice.
    if (!m_bFormattazione && semplice) {
        CString t;
        m_Ricco.GetWindowText(t);
        // Both line-end forms are first reduced to "\r"; expanding directly would turn an existing
        // "\r\n" into "\r\r\n".
        t.Replace("\r\n", "\r");
        t.Replace("\r", "\r\n");
        SetDlgItemText(IDC_TDWG_SEMPLICE, t);
    }
    m_Ricco.ShowWindow(m_bFormattazione ? SW_SHOW : SW_HIDE);
    if (semplice) semplice->ShowWindow(m_bFormattazione ? SW_HIDE : SW_SHOW);
}

void CDialogoTestoDWG::OnFont3D()
{
    m_bFont3D = IsDlgButtonChecked(IDC_TDWG_FONT3D) == BST_CHECKED;
    ScriviInteroTesto("Font3D", m_bFont3D ? 1 : 0);
}

// The plain text's change carried into the rich edit: the differing middle replaced in the format
// of the character before it.
void CDialogoTestoDWG::OnCambioSemplice()
{
    // With formatting shown the rich edit is the one being edited, and copying the hidden plain
    // text over it would undo the user's work.
    if (!m_bPronto || m_bFormattazione) return;
    CString semplice, ricco;
    GetDlgItemText(IDC_TDWG_SEMPLICE, semplice);
    // Both texts are brought to one '\r' per line break, so that their indices agree with the rich
    // edit's character positions.
    semplice.Replace("\r\n", "\r");
    semplice.Replace("\n", "\r");
    m_Ricco.GetWindowText(ricco);
    ricco.Replace("\r\n", "\r");
    int inizio = 0;
    const int ns = semplice.GetLength(), nr = ricco.GetLength();
    while (inizio < ns && inizio < nr && semplice[inizio] == ricco[inizio]) ++inizio;
    // The common tail may not overlap the common head. "aa" changed to "aaa" gives inizio 2 and
    // fine 0, a pure insertion at 2; "abcd" changed to "abXd" gives 2 and 1, so only "c" is
    // replaced. Equal texts replace nothing, which makes an extra call harmless.
    int fine = 0;
    while (fine < ns - inizio && fine < nr - inizio && semplice[ns - 1 - fine] == ricco[nr - 1 - fine]) ++fine;
    m_Ricco.SetSel(inizio, nr - fine);
    m_Ricco.ReplaceSel(semplice.Mid(inizio, ns - fine - inizio));
}

void CDialogoTestoDWG::OnOK()
{
    // Without a text to fill the dialog just closes, and the settings are not saved.
    if (!m_pTesto) return CDialogoBase::OnOK();
    m_pTesto->formati.clear();
    m_pTesto->caratteriEdit.clear();
    // Makes sure the rich edit has the latest plain text before it is read.
    if (!m_bFormattazione) OnCambioSemplice();
    CString testo;
    m_Ricco.GetWindowText(testo);
    testo.Replace("\r\n", "\r");
    if (testo.IsEmpty()) {
        // Emptying the text deletes the object and nulls m_pTesto. It must come from new, and the
        // caller has to look at m_pTesto again after OK instead of using a pointer kept from
        // before.
        delete m_pTesto;
        m_pTesto = nullptr;
        return CDialogoBase::OnOK();
    }
    // Heights keep their fraction: twips ÷ 20 (2.5 stays 2.5).
    std::vector<size_t> inizioRiga = {0};
    for (int i = 0; i < testo.GetLength(); ++i) {
        const char c = testo[i];
        // One final line break is dropped: "AB\r" yields two characters, and a lone "\r" yields
        // none.
        if (c == '\r' && i == testo.GetLength() - 1) break;
        m_Ricco.SetSel(i, i + 1);
        CHARFORMAT cf = FormatoVuoto(0);
        m_Ricco.GetSelectionCharFormat(cf);
        cf.cbSize = sizeof cf;
        // Character set and pitch are cleared so that formats differing only in these share one
        // entry.
        cf.bCharSet = 0;
        cf.bPitchAndFamily = 0;
        int indice = -1;
        // Looks for an identical format before adding one, so characters reading plain, bold,
        // plain get the indices 0, 1, 0 with two table entries.
        for (size_t k = 0; k < m_pTesto->formati.size() && indice < 0; ++k)
            if (std::memcmp(&m_pTesto->formati[k], &cf, sizeof cf) == 0) indice = static_cast<int>(k);
        if (indice < 0) {
            m_pTesto->formati.push_back(cf);
            indice = static_cast<int>(m_pTesto->formati.size()) - 1;
        }
        CCarattereEdit e;
        // The cast through unsigned char keeps codes above 127 positive; a signed char would make
        // them negative.
        e.carattere = c == '\r' ? '\n' : static_cast<unsigned char>(c);
        e.altezza = cf.yHeight / 20.0 * m_dScala;
        const CPoint p = m_Ricco.GetCharPos(i);
        // The position comes from the rich edit's own layout, in client pixels, scaled by m_dScala
        // like the height.
        e.x = p.x * m_dScala;
        e.y = 0;
        e.formato = indice;
        m_pTesto->caratteriEdit.push_back(e);
    }
    m_Ricco.SetSel(0, 0);
    // The first character's height stands for the whole text; when only a line break was typed
    // there is none, and the last chosen height is used.
    m_pTesto->altezzaTesto = m_pTesto->caratteriEdit.empty() ? m_nAltezza : m_pTesto->caratteriEdit.front().altezza;
    double angolo = 0;
    if (!ValutaEspressione(m_strRotazione, &angolo, false, SeparatoreDecimale())) angolo = 0;
    // fmod keeps the sign, so negative results are shifted into 0 to 360: 450 gives 90, and -450
    // gives -90 and then 270. An expression that cannot be evaluated counts as 0.
    angolo = std::fmod(angolo, 360.0);
    if (angolo < 0) angolo += 360;
    m_pTesto->ImpostaAngoloGradi(angolo);
    m_pTesto->allineamento = Attacco(m_nAllineamentoOrizzontale, m_nAllineamentoVerticale);
    m_pTesto->preferisci3D = m_bFont3D;
    // Called last, once characters, formats, angle and alignment are all in place.
    m_pTesto->ComponiCodici();
    m_pTesto->Ricalcola();
    // The colour list has no selection when the colours are mixed; its -1 is saved as 0. A blank
    // face list, below, leaves the saved font as it was.
    ScriviInteroTesto("Colore", std::max(0, m_Colore.GetCurSel()));
    ScriviInteroTesto("Altezza", m_nAltezza);
    ScriviTestoTesto("Rotazione", m_strValoreRotazione);
    if (m_Faccia.GetCurSel() >= 0) {
        CString f;
        m_Faccia.GetLBText(m_Faccia.GetCurSel(), f);
        ScriviTestoTesto("Font", f);
    }
    // An indeterminate button is saved as 0, the same as an unchecked one.
    ScriviInteroTesto("Bold", IsDlgButtonChecked(IDC_TDWG_GRASSETTO) == BST_CHECKED);
    ScriviInteroTesto("Italic", IsDlgButtonChecked(IDC_TDWG_CORSIVO) == BST_CHECKED);
    ScriviInteroTesto("Undeline", IsDlgButtonChecked(IDC_TDWG_SOTTOLINEATO) == BST_CHECKED);
    ScriviInteroTesto("AllineaOriz", m_nAllineamentoOrizzontale);
    ScriviInteroTesto("AllineaVert", m_nAllineamentoVerticale);
    CDialogoBase::OnOK();
}
