/*
 * Shows pieces and their cuts in a modeless window while the tile program or the ISO programs are
 * written. Drawing goes to a bitmap in memory that is then copied to the screen, so a repaint
 * needs no redrawing. Apri must come first: it makes the window and the bitmap, without which the
 * drawing methods return at once. For an ISO program MostraPezzo fits the view to the piece, and
 * the MostraTaglio calls after it draw in that view, each joined to the end of the cut before.
 * Program writers reach the window through callbacks, where false carries the user's wish to stop.
 */
#include "inlay/output/DialogoSimulazione.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "blocks/hatch/CCampitura.h"
#include "entities/CSegmento.h"
#include "geometry/CScala.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "profiles/CProfilo.h"

namespace {

ModelloDialogo ModelloSimulazioneIntarsio()
{
    // The style given here asks for no WS_SYSMENU, and so for no close box; as OnOK and OnCancel
    // are empty too, the window goes when Chiudi is called.
    ModelloDialogo m = CreaModelloDialogo(IDD_SIMULAZIONE_INTARSIO, "Simulazione", 220, 196,
                                          WS_POPUP | WS_CAPTION | DS_CENTER);
    AggiungiVisibile(m, "Static", "", IDC_ETICHETTA_SIMULAZIONE, 7, 7, 206, 10, SS_CENTER | SS_NOPREFIX);
    AggiungiVisibile(m, "msctls_progress32", "", IDC_BARRA_SIMULAZIONE, 7, 20, 206, 10, WS_BORDER);
    AggiungiVisibile(m, "Static", "", IDC_ANTEPRIMA_SIMULAZIONE, 7, 34, 206, 130, SS_BLACKFRAME | SS_SUNKEN);
    AggiungiVisibile(m, "Button", "Simulazione", IDC_CASELLA_SIMULAZIONE, 7, 168, 100, 10,
                     BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Premere ESC per interrompere", IDC_ESC_SIMULAZIONE, 7, 181, 206, 10, SS_CENTER);
    return m;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogoSimulazione, CDialogoBase)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDialogoSimulazione::CDialogoSimulazione(CWnd* pParent) : CDialogoBase(IDD_SIMULAZIONE_INTARSIO, pParent) {}

// The bitmap member is destroyed before the memory DC, being declared after it, and GDI does not
// delete a bitmap that is still selected: Chiudi has to take it out first. After an earlier Chiudi
// this call finds neither flag nor window and does nothing.
CDialogoSimulazione::~CDialogoSimulazione() { Chiudi(); }

// A second call keeps the window and bitmap and just resets caption, box and bar. False means the
// window could not be created; a missing bitmap still gives true, and m_bAnteprima then keeps the
// drawing methods idle.
bool CDialogoSimulazione::Apri(const char* titolo, int pezzi)
{
    if (!m_hWnd && !CreateIndirect(ModelloSimulazioneIntarsio(), m_pParentWnd ? m_pParentWnd : AfxGetMainWnd()))
        return false;
    // Translation comes before the caption is set, so that it cannot touch the project name.
    TraduciDialogo(this);
    if (titolo) SetWindowText(titolo);
    CheckDlgButton(IDC_CASELLA_SIMULAZIONE, BST_CHECKED);
    if (auto* barra = static_cast<CProgressCtrl*>(GetDlgItem(IDC_BARRA_SIMULAZIONE))) {
        // With 5 pieces the range is 0 to 4, so index 4 fills the bar; 0 or 1 pieces give 0 to 0.
        barra->SetRange32(0, pezzi > 1 ? pezzi - 1 : 0);
        barra->SetPos(0);
    }
    if (CWnd* area = GetDlgItem(IDC_ANTEPRIMA_SIMULAZIONE); area && !m_bAnteprima) {
        area->GetClientRect(&m_rcAnteprima);
        CClientDC dc(area);
        // The bitmap is made compatible with the area's DC: a new memory DC holds a monochrome
        // bitmap, and one made from it would have no colours.
        if (m_dcAnteprima.CreateCompatibleDC(&dc) &&
            m_bmpAnteprima.CreateCompatibleBitmap(&dc, m_rcAnteprima.Width(), m_rcAnteprima.Height())) {
            m_pBitmapPrecedente = m_dcAnteprima.SelectObject(&m_bmpAnteprima);
            m_bAnteprima = true;
            m_dcAnteprima.FillSolidRect(&m_rcAnteprima, RGB(0, 0, 0));
        }
    }
    ShowWindow(SW_SHOW);
    return true;
}

void CDialogoSimulazione::OnPaint()
{
    // The default handling validates the window first; the picture is then copied over it through
    // a client DC.
    Default();
    CopiaAnteprima();
}

void CDialogoSimulazione::CopiaAnteprima()
{
    CWnd* area = m_hWnd ? GetDlgItem(IDC_ANTEPRIMA_SIMULAZIONE) : nullptr;
    if (!area || !m_bAnteprima) return;
    // Drawn on the dialog under the frame: the frame paints only its border.
    CRect r;
    // GetWindowRect answers in screen coordinates, while the dialog's DC draws in client ones.
    area->GetWindowRect(&r);
    ScreenToClient(&r);
    CClientDC dc(this);
    dc.BitBlt(r.left, r.top, m_rcAnteprima.Width(), m_rcAnteprima.Height(), &m_dcAnteprima, 0, 0, SRCCOPY);
}

void CDialogoSimulazione::Pezzo(int indice, const char* etichetta)
{
    if (!m_hWnd) return;
    if (auto* barra = static_cast<CProgressCtrl*>(GetDlgItem(IDC_BARRA_SIMULAZIONE))) barra->SetPos(indice);
    SetDlgItemText(IDC_ETICHETTA_SIMULAZIONE, etichetta ? etichetta : "");
}

// Read from the box at each call, so the user can switch the animation on or off while the
// programs are being written; without a window the answer is false.
bool CDialogoSimulazione::Simulazione() const
{
    return m_hWnd && IsDlgButtonChecked(IDC_CASELLA_SIMULAZIONE) == BST_CHECKED;
}

// Plays the cut straight on the screen, not in the bitmap, so the caller must still draw the
// profile there to keep it. SimulaLavorazione answers true when interrupted, which leads to the
// question below.
bool CDialogoSimulazione::AnimaProfilo(CProfilo& p, int passi)
{
    CWnd* area = GetDlgItem(IDC_ANTEPRIMA_SIMULAZIONE);
    if (!area) return true;
    CRect r = m_rcAnteprima;
    r.DeflateRect(2, 2);
    for (;;) {
        {
            // The inner block releases the clipped DC before the message box opens.
            CClientDC schermo(area);
            schermo.IntersectClipRect(&r);
            if (!p.SimulaLavorazione(&schermo, m_vista, passi, false)) return true;
        }
        // Interrupted: OK abandons, Cancel plays the same cut again.
        if (AfxMessageBox(TraduciTesto("Annulla l'operazione in corso"), MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
            return false;
        // Copying the bitmap back wipes the half-played cut before it starts again.
        CopiaAnteprima();
    }
}

// Without window or bitmap the answer is true, so the program is written all the same. The box is
// read once here: a change made during the path counts from the next one.
bool CDialogoSimulazione::MostraPercorso(const CDatiIntarsio& d, PercorsoPiastrella& percorso)
{
    if (!m_hWnd || !m_bAnteprima) return true;
    const bool simula = Simulazione();
    CDC& dc = m_dcAnteprima;
    dc.FillSolidRect(&m_rcAnteprima, RGB(0, 0, 0));
    DisegnaAnteprimaPiastrella(dc, d, percorso, m_rcAnteprima, m_vista, false, simula);
    CopiaAnteprima();
    CPuntoXYZ fine(0, 0, 0);
    for (CProfilo* p : percorso.profili) {
        if (simula) {
            if (!AnimaProfilo(*p, -10)) return false;
            // Two halves of a long cut meet: the meeting point is marked.
            CPuntoXYZ e;
            if (p->PuntoFinale(e)) {
                if (std::fabs(e.x - fine.x) <= 0.0001 && std::fabs(e.y - fine.y) <= 0.0001) {
                    int x, y;
                    m_vista.MondoASchermoIntero(e.x, e.y, &x, &y);
                    // R2_NOT inverts what is already there, so the mark shows on any colour. GDI
                    // leaves out the right and bottom edges, hence x - 3 to x + 4 for a mark 7
                    // pixels wide. The old mode must come back before the profile is drawn.
                    const int modo = dc.SetROP2(R2_NOT);
                    dc.Ellipse(x - 3, y - 3, x + 4, y + 4);
                    dc.SetROP2(modo);
                }
                fine = e;
            }
        }
        p->Disegna(&dc, m_vista, true);
        CopiaAnteprima();
    }
    if (simula) {
        // The piece (and its partner) hatched in the tile colour over the finished cuts.
        for (CProfilo* base : {percorso.copia, percorso.partner}) {
            if (!base) continue;
            CCampitura campitura;
            // The hatch borrows these profiles as contours; RemoveAll below takes them out again
            // before the hatch is destroyed.
            campitura.contorni.Add(base);
            for (CProfilo* q : percorso.profili)
                if (q->Chiuso) campitura.contorni.Add(q);
            CStileCampitura& stile = campitura.stileCampitura;
            const COLORREF colore = (d.Parametri & INTARSIO_PIASTRELLE) ? static_cast<COLORREF>(d.ColorePiastrella)
                                                                        : RGB(255, 255, 255);
            stile.tipoCampitura = CAMPITURA_LINEE;
            stile.colore1 = colore;
            // Opposite angles keep the piece and its partner apart to the eye.
            stile.angolo1 = base == percorso.copia ? 45 : -45;
            // Fifty lines to the shorter tile side: a 300 by 600 tile gives a step of 6. Without
            // tile sizes the piece's width is used, taken as at least 1, so the step never falls
            // below 0.02.
            const double passo = std::min(d.PiastrellaX, d.PiastrellaY) / 50;
            stile.distanza1 = passo > 0 ? passo : std::max(base->Ingombro.Larghezza(), 1.0) / 50;
            campitura.ImpostaColore(colore);
            if (campitura.Calcola()) {
                campitura.Ricalcola();
                campitura.Disegna(&dc, m_vista);
            }
            campitura.contorni.RemoveAll();
        }
        CopiaAnteprima();
        Sleep(1000);
    }
    return true;
}

// Must precede the cuts of its piece: it sets the view and the side length MostraTaglio relies on,
// and clears m_tagliPrecedenti so that the first cut gets no rapid from the piece before.
void CDialogoSimulazione::MostraPezzo(CProfilo& pezzo, double margine, double sovramateriale)
{
    if (!m_bAnteprima) return;
    CRect r = m_rcAnteprima;
    r.DeflateRect(-2, -2);
    CQuadrotto estensione = pezzo.Ingombro;
    estensione.AllargaUniforme(margine);
    m_vista = CScala();
    m_vista.ImpostaEstensione(estensione);
    m_vista.ImpostaFinestra(r, TRUE);
    m_vista.CalcolaMarcatore(r);
    m_latoAnteprima = std::max(estensione.Larghezza(), estensione.Altezza());
    m_tagliPrecedenti = false;
    m_dcAnteprima.FillSolidRect(&m_rcAnteprima, RGB(0, 0, 0));
    m_dcAnteprima.SetBkMode(TRANSPARENT);
    // Tested in pixels: at 0.5 pixels per unit an extra of 3 gives 1.5 and is drawn, an extra of 1
    // gives 0.5 and is not. The scale's sign does not matter.
    if (std::fabs(m_vista.Scala() * sovramateriale) > 1) {
        if (CProfilo* o = pezzo.Offset(sovramateriale, 0, false, false, false)) {
            o->Evidenzia(false);
            for (INT_PTR i = 0; i < o->GetSize(); ++i)
                if (CEnte* e = o->GetAt(i)) {
                    e->ImpostaSpessore(1);
                    e->ImpostaStile(2);
                    e->ImpostaColore(RGB(128, 128, 0));
                }
            o->Disegna(&m_dcAnteprima, m_vista, false);
            o->EliminaEnti();
            delete o;
        }
    }
    // Drawn plain: its highlight comes back afterwards.
    const bool evidenziato = pezzo.GetSize() > 0 && pezzo[0] && pezzo[0]->Evidenziato();
    pezzo.Evidenzia(false);
    pezzo.Disegna(&m_dcAnteprima, m_vista, false);
    if (evidenziato) pezzo.Evidenzia(true);
    CopiaAnteprima();
}

// Gathers the rapid and the cut's own entities in a temporary profile, so that both are animated
// as one path. An empty cut, or one without end points, is passed over and leaves the last end
// point as it was.
bool CDialogoSimulazione::MostraTaglio(CProfilo& taglio)
{
    if (!m_hWnd || !m_bAnteprima || taglio.GetSize() == 0) return true;
    CPuntoXYZ inizio, fine;
    if (!taglio.PuntoIniziale(inizio) || !taglio.PuntoFinale(fine)) return true;
    CProfilo mostrato;
    std::unique_ptr<CSegmento> rapido;
    if (m_tagliPrecedenti) {
        // A rapid travels above the work: no tool width.
        rapido = std::make_unique<CSegmento>(m_fineTaglio.x, m_fineTaglio.y, 0.0, inizio.x, inizio.y, 0.0);
        rapido->ImpostaColore(0x00FFFF); // yellow
        rapido->ImpostaStile(0);
        rapido->ImpostaSpessore(1);
        // Still owned by the unique_ptr; the profile just borrows it, as it does the cut's
        // entities, until RemoveAll below.
        mostrato.Add(rapido.get());
    }
    std::vector<int> stili, spessori;
    for (INT_PTR i = 0; i < taglio.GetSize(); ++i) {
        CEnte* e = taglio.GetAt(i);
        stili.push_back(e->Stile());
        spessori.push_back(e->Spessore());
        e->ImpostaStile(0);
        e->ImpostaSpessore(1);
        mostrato.Add(e);
    }
    mostrato.Ricalcola(0.0002);
    bool continua = true;
    if (Simulazione() && m_latoAnteprima > 0) {
        // 200 steps for a length equal to the view's longer side: 300 units in a view of 600 give
        // 100 steps. A tiny path would round to 0, so 1 is the least.
        const int passi = static_cast<int>(std::lround(mostrato.Perimetro / m_latoAnteprima * 200));
        continua = AnimaProfilo(mostrato, std::max(passi, 1));
    }
    // Drawn and restored even when the user has abandoned: the answer waits until the entities
    // have their own styles and widths back.
    mostrato.Disegna(&m_dcAnteprima, m_vista, false);
    CopiaAnteprima();
    mostrato.RemoveAll();
    for (INT_PTR i = 0; i < taglio.GetSize(); ++i) {
        taglio.GetAt(i)->ImpostaStile(stili[static_cast<size_t>(i)]);
        taglio.GetAt(i)->ImpostaSpessore(spessori[static_cast<size_t>(i)]);
    }
    m_fineTaglio = fine;
    m_tagliPrecedenti = true;
    return continua;
}

EsitoProgrammiISO CDialogoSimulazione::ScriviISOConFinestra(const CDatiIntarsio& d, const std::vector<CProfilo*>& pezzi,
                                                            CWnd* genitore, const char* cartellaCommesse)
{
    if (pezzi.empty()) return EsitoProgrammiISO{};
    if (AfxMessageBox(TraduciTesto("Lancio simulazione delle lavorazioni selezionate"), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return ScriviISOIntarsio(d, pezzi, cartellaCommesse, nullptr);
    CDialogoSimulazione finestra(genitore);
    finestra.Apri(d.NomeProgetto, static_cast<int>(pezzi.size()));
    // With dt of 4, 6 and 5 and Incastro 2 the margin is 8.
    const double margine = std::max({d.dt[0], d.dt[1], d.dt[2]}) + d.Incastro;
    VistaProgrammiISO vista;
    bool primo = true;
    // The lambdas hold references to these locals, which is fine as they are used during the
    // ScriviISOIntarsio call below. The pause opens each piece after the first, so none follows
    // the last.
    vista.pezzo = [&](int k, const CString& etichetta, CProfilo& q) {
        // A second to look at the previous piece.
        if (!primo) Sleep(1000);
        primo = false;
        finestra.Pezzo(k, etichetta);
        finestra.MostraPezzo(q, margine, d.sovramateriale);
    };
    vista.taglio = [&](CProfilo& t) { return finestra.MostraTaglio(t); };
    const EsitoProgrammiISO esito = ScriviISOIntarsio(d, pezzi, cartellaCommesse, &vista);
    finestra.Chiudi();
    return esito;
}

void CDialogoSimulazione::Chiudi()
{
    if (m_bAnteprima) {
        if (m_pBitmapPrecedente) m_dcAnteprima.SelectObject(m_pBitmapPrecedente);
        m_pBitmapPrecedente = nullptr;
        m_bAnteprima = false;
    }
    if (!m_hWnd) return;
    ShowWindow(SW_HIDE);
    DestroyWindow();
}

// The callbacks keep this window and dati by reference: both must outlive the returned object. The
// caller adds inizia and chiudi itself.
VistaProgrammaPiastrelle CDialogoSimulazione::VistaPiastrelle(const CDatiIntarsio& dati)
{
    VistaProgrammaPiastrelle v;
    v.pezzo = [this](int k, const CString& etichetta, CProfilo&) { Pezzo(k, etichetta); };
    v.mostra = [this, &dati](CProfilo&, PercorsoPiastrella& p) { return MostraPercorso(dati, p); };
    return v;
}

// Moves just the bar and the label; no cut callback is set, so nothing is drawn in the preview.
VistaProgrammiISO CDialogoSimulazione::VistaISO()
{
    VistaProgrammiISO v;
    v.pezzo = [this](int k, const CString& etichetta, CProfilo&) { Pezzo(k, etichetta); };
    return v;
}
