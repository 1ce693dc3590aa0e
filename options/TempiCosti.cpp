/*
 * Turns job lengths, speeds and cost rates into times and costs, shows them in a dialog built in
 * code, and prints them as a one-page report. The caller fills m_lunghezze before the dialog
 * opens. OnInitDialog loads the settings from the application profile, and later edits pass
 * through OnCommand to Ricalcola, which reads the fields, runs the window-free CalcolaTempiCosti
 * and writes the output texts. Closing writes the settings back. The report copies its values from
 * those output texts, so it needs the dialog window to exist.
 */
#include "options/TempiCosti.h"

#include <algorithm>
#include <cmath>

#include "document/CVantrelDoc.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "options/PaginaOpzioni.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/CTime.h"
#include "platform/core/Valuta.h"
#include "platform/gdi/Appunti.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/Stampante.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/DialoghiComuni.h"

namespace {

// One input field: its control id, the profile key it is stored under, the text used when that key
// is absent, and its label.
struct CampoTempi
{
    int id;
    const char* chiave;
    const char* assente;
    const char* etichetta;
};
// The position in this table carries meaning. LeggiCampiTempiCosti pairs it with its own list of
// targets, indices 4, 6 and 7 are the speeds, and 6 to 8 are the fields shown only in 2-D mode.
// The ids are not in order but fill 1003 to 1011 without gaps, the range OnCommand tests.
constexpr CampoTempi kCampiTempi[9] = {
    {1003, "CostoMateriale", "1", "Materiale"},       {1006, "CostoMacchina", "1", "Macchina"},
    {1004, "CostoOperatore", "1", "Operatore"},       {1005, "CostoUtensile", "1", "Utensile"},
    {1007, "VelocitaRapido", "8000", "Velocit{a} rapido"}, {1008, "TempoAttrezzaggio", "10", "Attrezzaggio (min)"},
    {1009, "VelocitaMarcatura", "1000", "Velocit{a} marcatura"}, {1010, "VelocitaLavoro", "200", "Velocit{a} lavoro"},
    {1011, "TempoSfondamento", "10", "Sfondamento (s)"},
};
// Labels of the fields shown only in 2-D mode, by field.
constexpr int kEtichetta2D[3] = {1385, 1387, 1398};
constexpr int IDC_TC_TEMPO = 1031, IDC_TC_RAPIDO = 1033, IDC_TC_MARCATURA = 1034, IDC_TC_LAVORO = 1035,
              IDC_TC_MATERIALE = 1036, IDC_TC_MACCHINA = 1037, IDC_TC_UTENSILE = 1356, IDC_TC_OPERATORE = 1392,
              IDC_TC_TOTALE = 1340, IDC_TC_STAMPA = 1022, IDC_TC_METRO = 1297, IDC_TC_MINUTO = 1298;

// The set-up field's label, the frame of the inputs and the tool-cost group.
constexpr int IDC_TC_ETICHETTA_ATTREZZAGGIO = 1399, IDC_TC_CORNICE_DATI = 1395, IDC_TC_GRUPPO_UTENSILE = 1394;

// Builds the template in dialog units with all nine input rows laid out, as for 2-D mode. The
// set-up row comes last, so that outside 2-D mode OnInitDialog can close the gap by moving up just
// what lies under the three hidden rows.
ModelloDialogo ModelloTempiCosti()
{
    ModelloDialogo m = CreaModelloDialogo(872, "Tempi e costi", 330, 220, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Button", "", IDC_TC_CORNICE_DATI, 3, 1, 164, 190, BS_GROUPBOX);
    // Costs and rapid speed, then the 2-D speeds and pierce time, then the set-up time.
    const int ordine[9] = {0, 1, 2, 3, 4, 6, 7, 8, 5};
    // Indexed by field like kCampiTempi, not by row. Labels that are read, renamed, moved or
    // hidden later have an id of their own; the others share IDC_STATIC.
    const int etichette[9] = {IDC_STATIC, 1338, 1339, IDC_STATIC, IDC_STATIC, IDC_TC_ETICHETTA_ATTREZZAGGIO,
                              kEtichetta2D[0], kEtichetta2D[1], kEtichetta2D[2]};
    for (int k = 0; k < 9; ++k) {
        const int i = ordine[k];
        const CampoTempi& c = kCampiTempi[i];
        // Rows are 17 units apart: the first 2-D row (k = 5) is at 94 and the set-up row (k = 8)
        // at 145, a difference of 51.
        const int y = 9 + k * 17;
        const DWORD nascosto = i >= 6 ? 0 : WS_VISIBLE;
        m.AggiungiControllo("Static", c.etichetta, etichette[i], 9, y + 2, 78, 8, nascosto);
        m.AggiungiControllo("Edit", "", c.id, 90, y, 55, 13, nascosto | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    }
    AggiungiVisibile(m, "Button", "Utensile", IDC_TC_GRUPPO_UTENSILE, 7, 160, 156, 27, BS_GROUPBOX);
    // WS_GROUP starts the radio group here, so choosing one of the two automatic buttons clears
    // the other.
    AggiungiVisibile(m, "Button", "Utensile al metro", IDC_TC_METRO, 11, 171, 74, 12, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Button", "Utensile al minuto", IDC_TC_MINUTO, 88, 171, 74, 12, BS_AUTORADIOBUTTON);
    const struct
    {
        int id;
        const char* testo;
        // Only the 1384 label has its own id, because OnInitDialog renames it in 2-D mode.
        int etichetta;
    } uscite[] = {{IDC_TC_TEMPO, "Tempo Totale", IDC_STATIC}, {IDC_TC_RAPIDO, "Rapido", IDC_STATIC},
                  {IDC_TC_MARCATURA, "Disimpegno", 1384},     {IDC_TC_LAVORO, "Lavoro", IDC_STATIC},
                  {IDC_TC_MATERIALE, "Materiale", IDC_STATIC}, {IDC_TC_MACCHINA, "Macchina", IDC_STATIC},
                  {IDC_TC_UTENSILE, "Utensile", IDC_STATIC},   {IDC_TC_OPERATORE, "Operatore", IDC_STATIC},
                  {IDC_TC_TOTALE, "Totale", IDC_STATIC}};
    int y = 9;
    for (const auto& u : uscite) {
        AggiungiVisibile(m, "Static", u.testo, u.etichetta, 175, y, 65, 8, 0);
        AggiungiVisibile(m, "Static", "", u.id, 245, y, 78, 8, 0);
        y += 15;
    }
    AggiungiVisibile(m, "Button", "Stampa", IDC_TC_STAMPA, 175, 198, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "OK", IDOK, 230, 198, 45, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Chiudi", IDCANCEL, 280, 198, 45, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

} // namespace

// Works without any window. Each time total contains the one before it: work, then machining, then
// machine, then the grand total with set-up. Example in 2-D with the default settings: 3 piercings
// and 1000 of work give 30 + 300 = 330 s, 500 of marking makes 360, 4000 of rapid makes 390, and
// 10 min of set-up makes 990.
RisultatoTempiCosti CalcolaTempiCosti(const LunghezzeTempiCosti& l, const ImpostazioniTempiCosti& s)
{
    // Starts with valido false and zero amounts, which is what the caller gets when a needed speed
    // is missing.
    RisultatoTempiCosti r;
    // A speed that a length needs must be above 0: no division by it.
    if ((l.rapido > 0 && s.velocitaRapido <= 0) ||
        (l.modo2D && ((l.lavoro > 0 && s.velocitaLavoro <= 0) || (l.marcatura > 0 && s.velocitaMarcatura <= 0))))
        return r;
    r.valido = true;
    // Speeds are per minute, hence the 60: 4000 at 8000 gives 30 s. A length of 0 returns before
    // the division, so its speed may be 0 too.
    auto tempo = [](double lunghezza, double velocita) { return lunghezza > 0 ? Arrotonda(lunghezza / velocita * 60) : 0; };
    if (l.modo2D) {
        r.secondiLavoro = Arrotonda(l.sfondamenti * s.tempoSfondamento) + tempo(l.lavoro, s.velocitaLavoro);
        r.secondiLavorazione = r.secondiLavoro + tempo(l.marcatura, s.velocitaMarcatura);
    } else {
        // Outside 2-D mode the caller supplies both times, so piercings and the work and marking
        // speeds play no part.
        r.secondiLavoro = l.secondiLavoro;
        r.secondiLavorazione = l.secondiLavorazione;
    }
    r.secondiMacchina = tempo(l.rapido, s.velocitaRapido) + r.secondiLavorazione;
    r.secondiTotali = Arrotonda(s.tempoAttrezzaggio * 60) + r.secondiMacchina;
    r.materiale = s.costoMateriale;
    // Hourly rates over seconds. The machine is charged without the set-up time, the operator with
    // it: at a rate of 1, 390 s cost about 0.108 and 990 s cost 0.275.
    r.macchina = r.secondiMacchina * s.costoMacchina / 3600;
    r.operatore = r.secondiTotali * s.costoOperatore / 3600;
    // Per metre, the work length is divided by 1000. Per minute, the integer division counts whole
    // minutes only, so 119 s count as 1.
    const double quantita = s.utensileMetro ? l.lavoro / 1000 : static_cast<double>(r.secondiLavoro / 60);
    r.utensile = quantita * s.costoUtensile;
    r.totale = r.materiale + r.macchina + r.utensile + r.operatore;
    return r;
}

// Hours are not wrapped into days: 3725 gives 01:02:05 and 90000 gives 25:00:00.
CString FormattaDurata(int secondi)
{
    CString t;
    t.Format("%.2d:%.2d:%.2d", secondi / 3600, (secondi % 3600) / 60, secondi % 60);
    return t;
}

CTempiCosti::CTempiCosti(CWnd* pParent) : CDialogoBase(872, pParent)
{
    m_modelloTempi = ModelloTempiCosti();
    // The base class gets a pointer to a member of this object, so the template stays valid as
    // long as the dialog does.
    m_modelloInMemoria = &m_modelloTempi;
}

BOOL CTempiCosti::OnInitDialog()
{
    // Setting the edit texts below sends EN_CHANGE. The flag keeps OnCommand from recalculating on
    // half-filled fields; one Ricalcola at the end does it instead.
    m_riempiendoTempi = true;
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    // The hourly suffix goes on the machine and operator labels after TraduciDialogo, so the
    // translation sees the plain label text.
    for (int id : {1338, 1339}) {
        CString t;
        GetDlgItemText(id, t);
        SetDlgItemText(id, t + "/h");
    }
    int metro = 1;
    // Without an application profile the fields are left unfilled and the per-metre choice stands.
    if (CProfiloApplicazione* app = ProfiloApplicazione()) {
        for (const CampoTempi& c : kCampiTempi)
            SetDlgItemText(c.id, DecimaleInMostra(app->GetProfileString(m_sezione, c.chiave, c.assente)));
        metro = static_cast<int>(app->GetProfileInt(m_sezione, "UtensileMetro", 1));
    }
    SetDlgItemText(IDC_TC_RAPIDO, FormattaNumero(m_lunghezze.rapido, false));
    SetDlgItemText(IDC_TC_MARCATURA, FormattaNumero(m_lunghezze.marcatura, m_lunghezze.modo2D));
    SetDlgItemText(IDC_TC_LAVORO, FormattaNumero(m_lunghezze.lavoro, false));
    if (m_lunghezze.modo2D) {
        SetDlgItemText(1384, TraduciTesto("Marcatura"));
        for (int i = 0; i < 3; ++i) {
            GetDlgItem(kEtichetta2D[i])->ShowWindow(SW_SHOW);
            GetDlgItem(kCampiTempi[6 + i].id)->ShowWindow(SW_SHOW);
        }
    } else {
        // Hidden outright: a control made without the visible style may still be shown with its dialog.
        for (int i = 0; i < 3; ++i) {
            GetDlgItem(kEtichetta2D[i])->ShowWindow(SW_HIDE);
            GetDlgItem(kCampiTempi[6 + i].id)->ShowWindow(SW_HIDE);
        }
        // The 2-D rows stay hidden: what lies under them moves up by their height (the set-up
        // field takes the first one's place) and the frame closes the gap.
        CRect primo, attrezzaggio;
        // Both positions are measured before anything moves. Only their difference is used, so
        // screen coordinates will do, and taking it in pixels follows the real size of the dialog
        // units.
        GetDlgItem(kCampiTempi[6].id)->GetWindowRect(&primo);
        GetDlgItem(1008)->GetWindowRect(&attrezzaggio);
        const int salto = attrezzaggio.top - primo.top;
        for (int id : {IDC_TC_GRUPPO_UTENSILE, IDC_TC_METRO, IDC_TC_MINUTO, 1008, IDC_TC_ETICHETTA_ATTREZZAGGIO})
            SpostaControlloTempi(id, -salto, -salto);
        // Only the bottom edge moves: the frame gets shorter while its top stays in place.
        SpostaControlloTempi(IDC_TC_CORNICE_DATI, 0, -salto);
    }
    CheckRadioButton(IDC_TC_METRO, IDC_TC_MINUTO, metro ? IDC_TC_METRO : IDC_TC_MINUTO);
    m_riempiendoTempi = false;
    Ricalcola();
    return TRUE;
}

// Equal amounts move the control, different ones resize it. MoveWindow expects coordinates of the
// parent's client area, hence the conversion from screen coordinates. An id with no control is
// ignored.
void CTempiCosti::SpostaControlloTempi(int id, int alto, int basso)
{
    CWnd* c = GetDlgItem(id);
    if (!c) return;
    CRect r;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    r.top += alto;
    r.bottom += basso;
    c->MoveWindow(&r);
}

// Fills s from the fields even when a speed is unusable; the verdict goes to velocitaValide, which
// may be null, and the return value is always true.
bool CTempiCosti::LeggiCampiTempiCosti(ImpostazioniTempiCosti& s, bool* velocitaValide)
{
    // Must keep the order of kCampiTempi, or a value lands in the wrong setting.
    double* valori[9] = {&s.costoMateriale, &s.costoMacchina,    &s.costoOperatore,    &s.costoUtensile, &s.velocitaRapido,
                         &s.tempoAttrezzaggio, &s.velocitaMarcatura, &s.velocitaLavoro, &s.tempoSfondamento};
    bool valide = true;
    for (int i = 0; i < 9; ++i) {
        CString t;
        GetDlgItemText(kCampiTempi[i].id, t);
        *valori[i] = TestoInNumero(t);
        // The marking and work speeds count only in 2-D mode; elsewhere their fields are hidden
        // and the user could not correct them. This test ignores the lengths, so it is stricter
        // than CalcolaTempiCosti: a rapid speed of 0 with no rapid length still gives a result but
        // cannot be saved.
        const bool velocita = i == 4 || (m_lunghezze.modo2D && (i == 6 || i == 7));
        if (velocita && *valori[i] <= 0) valide = false;
    }
    s.utensileMetro = IsDlgButtonChecked(IDC_TC_METRO) == BST_CHECKED;
    if (velocitaValide) *velocitaValide = valide;
    return true;
}

// Recomputes from the current field texts and keeps the outcome in m_risultato. The three length
// outputs are not touched, since they depend on m_lunghezze alone.
void CTempiCosti::Ricalcola()
{
    ImpostazioniTempiCosti s;
    LeggiCampiTempiCosti(s, nullptr);
    m_risultato = CalcolaTempiCosti(m_lunghezze, s);
    if (!m_risultato.valido) {
        // Dashes replace the earlier figures, which would otherwise stay on screen beside a speed
        // they no longer match.
        for (int id : {IDC_TC_TEMPO, IDC_TC_MATERIALE, IDC_TC_MACCHINA, IDC_TC_UTENSILE, IDC_TC_OPERATORE, IDC_TC_TOTALE})
            SetDlgItemText(id, "---");
        return;
    }
    SetDlgItemText(IDC_TC_TEMPO, FormattaDurata(m_risultato.secondiTotali));
    SetDlgItemText(IDC_TC_MATERIALE, FormattaValuta(m_risultato.materiale));
    SetDlgItemText(IDC_TC_MACCHINA, FormattaValuta(m_risultato.macchina));
    SetDlgItemText(IDC_TC_UTENSILE, FormattaValuta(m_risultato.utensile));
    SetDlgItemText(IDC_TC_OPERATORE, FormattaValuta(m_risultato.operatore));
    SetDlgItemText(IDC_TC_TOTALE, FormattaValuta(m_risultato.totale));
}

// Returns false only when a speed in use is 0 or less. The check comes before the first write, so
// a refused save leaves the stored settings as they were. With no application profile there is
// nothing to write and the result is true, which lets OnOK close the dialog.
bool CTempiCosti::SalvaImpostazioni(bool mostraErrori)
{
    CProfiloApplicazione* app = ProfiloApplicazione();
    if (!app) return true;
    ImpostazioniTempiCosti s;
    bool valide = true;
    LeggiCampiTempiCosti(s, &valide);
    if (!valide) {
        if (mostraErrori) AfxMessageBox(TraduciTesto("La velocit{a} deve essere maggiore di zero."), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Stores the field texts rather than the parsed numbers. Outside 2-D mode the hidden fields
    // are written too, with the texts loaded at opening.
    for (const CampoTempi& c : kCampiTempi) {
        CString t;
        GetDlgItemText(c.id, t);
        app->WriteProfileString(m_sezione, c.chiave, DecimaleInProfilo(t));
    }
    app->WriteProfileInt(m_sezione, "UtensileMetro", s.utensileMetro ? 1 : 0);
    return true;
}

void CTempiCosti::OnOK()
{
    // Enter saves as the close button does; a speed of 0 keeps the dialog open.
    if (SalvaImpostazioni(true)) EndDialog(IDOK);
}

void CTempiCosti::OnCancel()
{
    // Closing keeps valid settings; invalid ones are dropped rather than trapping the user.
    SalvaImpostazioni(false);
    // Closes whatever the save returned.
    EndDialog(IDCANCEL);
}

BOOL CTempiCosti::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    // While the fields are being filled, notifications skip these handlers and go straight to the
    // base class.
    if (!m_riempiendoTempi) {
        if (codice == EN_CHANGE && id >= 1003 && id <= 1011) {
            Ricalcola();
            return TRUE;
        }
        if (codice == BN_CLICKED && (id == IDC_TC_METRO || id == IDC_TC_MINUTO)) return TRUE;
        if (codice == BN_CLICKED && id == IDC_TC_STAMPA) {
            Stampa();
            return TRUE;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

bool CTempiCosti::Stampa()
{
    CPrintDialog dlg(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION, this);
    // The answer is kept first, so the handles are released after a cancel as well as after a
    // confirmation.
    const bool scelto = dlg.DoModal() == IDOK;
    // The setup's blocks belong to the caller.
    if (dlg.m_pd.hDevMode) ::GlobalFree(dlg.m_pd.hDevMode);
    if (dlg.m_pd.hDevNames) ::GlobalFree(dlg.m_pd.hDevNames);
    dlg.m_pd.hDevMode = dlg.m_pd.hDevNames = nullptr;
    if (!scelto) return false;
    CDCStampante dc;
    if (!dlg.CreaDCStampa(dc)) return false;
    CString titolo = TraduciTesto("Tempi e costi");
    if (m_pDocumento) titolo.Format("%s : %s", TraduciTesto("Tempi e costi").GetString(), m_pDocumento->GetTitle().GetString());
    DOCINFO info{};
    info.cbSize = sizeof info;
    // Points into titolo, which therefore has to stay alive and unchanged until StartDoc has used
    // it.
    info.lpszDocName = titolo;
    if (dc.StartDoc(&info) <= 0) return false;
    if (dc.StartPage() > 0) {
        DisegnaRapporto(&dc, dc.GetDeviceCaps(HORZSIZE), dc.GetDeviceCaps(VERTSIZE), dc.GetDeviceCaps(HORZRES),
                        dc.GetDeviceCaps(VERTRES));
        dc.EndPage();
    }
    dc.EndDoc();
    return true;
}

// Lays out the page from its size in millimetres and pixels. On a 200 mm width with 4800 pixels,
// kx is 24; if ky is the same, a text line is 96 pixels high (4 mm) and the margin 240 (10 mm).
void CTempiCosti::DisegnaRapporto(CDC* dc, int larghezzaMm, int altezzaMm, int larghezzaPx, int altezzaPx)
{
    // Guards the divisions that follow.
    if (larghezzaMm <= 0 || altezzaMm <= 0) return;
    const double kx = static_cast<double>(larghezzaPx) / larghezzaMm, ky = static_cast<double>(altezzaPx) / altezzaMm;
    const double k = std::max(kx, ky);
    // At least 1, because a font height of 0 makes Windows choose a default size.
    const int h = std::max(1, static_cast<int>(k * 4));
    CFont normale, grassetto, piccolo;
    normale.CreateFont(h, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    grassetto.CreateFont(h, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    piccolo.CreateFont(std::max(1, h / 2), 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    CPen penna;
    penna.CreatePen(static_cast<int>(PS_SOLID), std::max(1, static_cast<int>(k * 0.2)), static_cast<COLORREF>(0));
    CBrush bianco;
    bianco.CreateSolidBrush(0xFFFFFF);
    // The previous objects are kept so they can be selected back at the end, before the local pen,
    // brush and fonts are destroyed.
    CPen* vecchiaPenna = dc->SelectObject(&penna);
    CBrush* vecchioPennello = dc->SelectObject(&bianco);
    CFont* vecchioFont = dc->SelectObject(&normale);
    dc->SetBkMode(TRANSPARENT);
    const int mx = static_cast<int>(10 * kx), my = static_cast<int>(10 * ky);
    const CRect pagina(mx, my, larghezzaPx - mx, altezzaPx - my);
    const CRect intestazione(pagina.left, pagina.top, pagina.right, pagina.top + 2 * h);
    // A square page counts as landscape.
    const bool verticale = larghezzaMm < altezzaMm;
    CRect testo, figura;
    // Portrait puts a text strip eight lines high across the page with the drawing below it;
    // landscape gives the text the left quarter and the drawing the rest.
    if (verticale) {
        testo = CRect(pagina.left, intestazione.bottom, pagina.right, intestazione.bottom + 8 * h);
        figura = CRect(pagina.left, testo.bottom, pagina.right, pagina.bottom);
    } else {
        testo = CRect(pagina.left, intestazione.bottom, pagina.left + pagina.Width() / 4, pagina.bottom);
        figura = CRect(testo.right, intestazione.bottom, pagina.right, pagina.bottom);
    }
    // Rectangle also fills with the white brush, so the page comes before the figure frame, and
    // both before any text.
    dc->Rectangle(&pagina);
    dc->Rectangle(&figura);
    CString titolo = TraduciTesto("Tempi e costi");
    if (m_pDocumento) titolo.Format("%s : %s", TraduciTesto("Tempi e costi").GetString(), m_pDocumento->GetTitle().GetString());
    CRect interno = pagina;
    interno.DeflateRect(static_cast<int>(kx), static_cast<int>(ky));
    dc->DrawText(titolo, &interno, DT_LEFT | DT_TOP | DT_SINGLELINE);
    dc->DrawText(CTime::GetCurrentTime().Format("%c"), &interno, DT_RIGHT | DT_TOP | DT_SINGLELINE);
    testo.DeflateRect(static_cast<int>(kx), static_cast<int>(ky));
    const int colonna = static_cast<int>(30 * kx);
    // Prints one row, placed in line heights from the top of the text area; fractions leave room
    // after headings. The value is read from the dialog field, so dashes on screen appear in print
    // too. A campo of 0 makes a heading with no value.
    auto riga = [&](int x, double righe, const char* etichetta, int campo, bool forte) {
        dc->SelectObject(forte ? &grassetto : &normale);
        const int y = testo.top + static_cast<int>(righe * h);
        dc->TextOut(x, y, TraduciTesto(etichetta));
        if (campo) {
            CString valore;
            GetDlgItemText(campo, valore);
            dc->TextOut(x + colonna, y, valore);
        }
    };
    riga(testo.left, 0, "Totali Tempi e Lunghezze", 0, true);
    riga(testo.left, 1.5, "Tempo Totale", IDC_TC_TEMPO, false);
    riga(testo.left, 2.5, "Rapido", IDC_TC_RAPIDO, false);
    riga(testo.left, 3.5, m_lunghezze.modo2D ? "Marcatura" : "Disimpegno", IDC_TC_MARCATURA, false);
    riga(testo.left, 4.5, "Lavoro", IDC_TC_LAVORO, false);
    // Portrait sets the costs beside the times. Landscape stacks them from row 6, clear of the
    // times, whose last row starts at 4.5 and ends at 5.5.
    const int xc = verticale ? testo.left + testo.Width() / 2 : testo.left;
    const double y0 = verticale ? 0 : 6;
    riga(xc, y0, "Costo Totale", 0, true);
    riga(xc, y0 + 1.5, "Materiale", IDC_TC_MATERIALE, false);
    riga(xc, y0 + 2.5, "Macchina", IDC_TC_MACCHINA, false);
    riga(xc, y0 + 3.5, "Utensile", IDC_TC_UTENSILE, false);
    riga(xc, y0 + 4.5, "Operatore", IDC_TC_OPERATORE, false);
    riga(xc, y0 + 6, "Totale", IDC_TC_TOTALE, true);
    if (m_pDocumento) {
        CRect area = figura;
        // Two pixels inside on each side, so the area handed to the drawing does not touch the
        // frame's edge.
        area.DeflateRect(2, 2);
        m_pDocumento->DisegnaTutto(dc, &area, false, true, false, false);
    }
    dc->SelectObject(&piccolo);
    // With right alignment the x given is the end of the text, so the build line finishes flush
    // with the figure's right edge, in the margin just below it.
    dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(figura.right, figura.bottom, "Vantrel build " + LeggiBuild());
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->SelectObject(vecchioFont);
    dc->SelectObject(vecchiaPenna);
    dc->SelectObject(vecchioPennello);
}
