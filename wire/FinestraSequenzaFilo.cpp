// The wire sequence's tool window: tool bar 320, the tree of the steps, the details list of the
// selected step's members, and the commands 33187-33199 that change one step at a time.
#include <algorithm>
#include <unordered_set>

#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Cursori.h"
#include "platform/ui/DCSopraFigli.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/ui/Messaggi.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/CFiloStepCopia.h"
#include "wire/DialoghiLavorazione.h"
#include "wire/PassiContorno.h"
#include "wire/PassiPunto.h"

namespace {
// Both ids are used three times: in the template, when OnInitDialog attaches the controls, and in
// OnNotify to tell whose notification arrived.
constexpr int IDC_ALBERO_SEQUENZA_FILO = 1130, IDC_ELENCO_SEQUENZA_FILO = 1134;
constexpr UINT IDR_BARRA_SEQUENZA_FILO = 320, IDB_IMMAGINI_SEQUENZA_FILO = 315;
constexpr UINT ID_BARRA_SEQUENZA_FILO = 0xE801;
// Width in client units of the free strip between tree and list. Layout, hit test and the dragged
// line all use it, so the three stay in agreement.
constexpr int DIVISORE_SEQUENZA_FILO = 4;
// The range must stay contiguous: OnCommand takes whatever lies inside it, and the fallback tool
// bar makes one button for each id. The message map repeats the two numbers as literals, so a
// change here has to be made there too.
constexpr UINT PRIMO_COMANDO_SEQUENZA = 33187, ULTIMO_COMANDO_SEQUENZA = 33199;
// The images of the step items by kind (5 and 6 are the contour items).
constexpr int IMMAGINE_CILINDRICO = 3, IMMAGINE_CONICO = 4, IMMAGINE_XY = 5, IMMAGINE_UV = 6, IMMAGINE_PAUSA = 1;

// The positions given here are only a start, since Disponi lays the controls out again from the
// real client size. The list is added without AggiungiVisibile because the details pane may be
// closed; OnInitDialog and Disponi decide whether it shows.
ModelloDialogo ModelloSequenzaFilo()
{
    ModelloDialogo m = CreaModelloDialogo(CDialogoSequenzaFilo::IDD, "Sequenza", 240, 200,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW);
    AggiungiVisibile(m, "SysTreeView32", "", IDC_ALBERO_SEQUENZA_FILO, 0, 16, 240, 184,
                     WS_BORDER | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS |
                         TVS_SHOWSELALWAYS);
    m.AggiungiControllo("SysListView32", "", IDC_ELENCO_SEQUENZA_FILO, 120, 16, 120, 184,
                        WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    return m;
}

// Which contour(s) an item image means: 1 XY, 2 UV, 0 both.
int QualeContorno(int immagine) { return immagine == IMMAGINE_XY ? 1 : immagine == IMMAGINE_UV ? 2 : 0; }

// The result is more than decoration: PassoSelezionato reads the image back from the tree item,
// and 5 or 6 there means a contour item and not a step. For the point kinds the numbers match
// those of DescriviMembro, as tree and list share one image list. An unlisted kind gives -1.
int ImmaginePasso(int tipo)
{
    switch (tipo) {
    case PASSO_VAI: return 0;
    case PASSO_PAUSA: return IMMAGINE_PAUSA;
    case PASSO_STOP: return 2;
    case PASSO_CONICO: return IMMAGINE_CONICO;
    case PASSO_CILINDRICO: return IMMAGINE_CILINDRICO;
    case PASSO_STUB: return 11;
    case PASSO_SINCRONISMO: return 10;
    case PASSO_COPIA: return 14;
    default: return -1;
    }
}

// Every view of the document.
template <typename F> void PerOgniVistaFilo(CVantrelDoc* doc, F f)
{
    // GetNextView moves pos on by itself, so the loop ends when the document has no further view.
    // Views of another class fail the cast and are skipped.
    if (!doc) return;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos)
        if (auto* v = dynamic_cast<CVantrelView*>(doc->GetNextView(pos))) f(*v);
}

bool ElencoAttivoFilo(const CListCtrl& elenco)
{
    // Handles are compared and not CWnd pointers, so the answer holds even if the focused window
    // is wrapped by a different CWnd object.
    const CWnd* f = CWnd::GetFocus();
    return f && f->m_hWnd == elenco.m_hWnd;
}

bool ContieneEnte(const CProfilo& p, const CEnte* e)
{
    // The test is by identity: a different entity with the same geometry does not count as
    // contained.
    for (INT_PTR i = 0; i < p.GetSize(); ++i)
        if (p[i] == e) return true;
    return false;
}
} // namespace

// Writes the row's text into testo and returns the image index, -1 for no image. The index is
// printed from 0, and segments and arcs are described by their end point: a segment at index 2
// ending at (10, 5.5) reads "2) 10.000 ; 5.500". A null member returns -1 and leaves testo as it
// was.
int DescriviMembro(int indice, CString& testo, CEnte* membro)
{
    if (!membro) return -1;
    CPuntoXYZ p;
    switch (membro->Tipo()) {
    case ENTE_PUNTO:
        membro->Centro(p);
        testo.Format("%i) %.3f ; %.3f", indice, p.x, p.y);
        switch (RuoloEnte(membro)) {
        case RUOLO_VAI: return 0;
        case RUOLO_PAUSA: return 1;
        case RUOLO_STOP: return 2;
        case RUOLO_STUB: return 11;
        case RUOLO_SINCRONISMO: return 10;
        case RUOLO_COPIA: return 14;
        default: return -1;
        }
    case ENTE_SEGMENTO:
        membro->PuntoFinale(p);
        testo.Format("%i) %.3f ; %.3f", indice, p.x, p.y);
        return 12;
    case ENTE_ARCO:
        membro->PuntoFinale(p);
        testo.Format("%i) %.3f ; %.3f ; R%.3f", indice, p.x, p.y, membro->geometria.raggio);
        return 13;
    default: testo.Format("%i)", indice); return -1;
    }
}

// The item data is the bare step pointer, so a step must not be freed while its item is still in
// the tree. The handle is kept in elemento, which ComandoAbilitato uses to look for the
// neighbours. A step without a name shows its position number.
void CFiloStep::AggiungiAlbero(CTreeCtrl& albero)
{
    CString testo = nome;
    if (testo.IsEmpty()) testo.Format("%i", posizione);
    const int immagine = ImmaginePasso(tipo);
    elemento = albero.InsertItem(testo, immagine, immagine, TVI_ROOT, TVI_LAST);
    albero.SetItemData(elemento, reinterpret_cast<DWORD_PTR>(this));
    // Only a conical step gets child items. Both carry the same step pointer as their parent, so
    // the image alone tells the XY item from the UV one.
    if (tipo != PASSO_CONICO) return;
    for (int immagineContorno : {IMMAGINE_XY, IMMAGINE_UV}) {
        HTREEITEM h = albero.InsertItem(immagineContorno == IMMAGINE_XY ? "XY" : "UV", immagineContorno,
                                        immagineContorno, elemento, TVI_LAST);
        albero.SetItemData(h, reinterpret_cast<DWORD_PTR>(this));
    }
}

// filtro is the image of the selected tree item: 5 lists only the XY contour, 6 only the UV one,
// and any other value, -1 included, lists both. The rows hold bare entity pointers, so the list
// has to be filled again after the entities are replaced or removed.
void CFiloStep::ElencaPunti(CListCtrl& elenco, int filtro)
{
    elenco.DeleteAllItems();
    CArrayEnti xy, uv;
    RaccogliEnti(xy, &uv);
    int riga = 0;
    // riga runs on across the two contours while the printed index starts again for each. With
    // four XY members, the first UV member sits in row 4 but is labelled "0)".
    auto aggiungi = [&](const CArrayEnti& lista) {
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
            CString testo;
            const int immagine = DescriviMembro(static_cast<int>(i), testo, lista[i]);
            const int r = elenco.InsertItem(riga++, testo, immagine);
            elenco.SetItemData(r, reinterpret_cast<DWORD_PTR>(lista[i]));
        }
    };
    if (filtro != IMMAGINE_UV) aggiungi(xy);
    if (filtro != IMMAGINE_XY) aggiungi(uv);
}

BEGIN_MESSAGE_MAP(CDialogoSequenzaFilo, CDialogoBase)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCatturaPersa)
    ON_UPDATE_COMMAND_UI_RANGE(33187, 33199, OnAggiornaComando)
END_MESSAGE_MAP()

void CDialogoSequenzaFilo::MostraONascondi()
{
    // Closing through this command only hides the window, so the tree and its selection are still
    // there when it is shown again.
    if (m_hWnd && IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        return;
    }
    // The window is created at the first request. If creation fails nothing is marked as created,
    // and the next call tries again.
    if (!m_hWnd) {
        if (!CreateIndirect(ModelloSequenzaFilo(), AfxGetMainWnd())) return;
        finestraCreata = true;
        if (posizioneLetta) {
            WINDOWPLACEMENT wp = posizioneFinestra;
            // SetWindowPlacement also applies a show state. Forcing it to hidden restores only the
            // place and size and leaves the showing to the call below.
            wp.showCmd = SW_HIDE;
            ::SetWindowPlacement(m_hWnd, &wp);
        }
    }
    ShowWindow(SW_SHOW);
    if (documento) SetWindowText(documento->GetPathName().IsEmpty() ? documento->GetTitle() : documento->GetPathName());
    // This has to come after ShowWindow, because AggiornaElenco does nothing while the window is
    // hidden; changes made to the steps in the meantime reach the list here.
    AggiornaElenco();
}

BOOL CDialogoSequenzaFilo::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // The controls already exist from the template and are only attached to the members here.
    // Everything below, image lists, column and layout, needs their handles.
    albero.SubclassDlgItem(IDC_ALBERO_SEQUENZA_FILO, this);
    elenco.SubclassDlgItem(IDC_ELENCO_SEQUENZA_FILO, this);
    // The images are 16 pixels wide and the light grey of the bitmap becomes transparent. If the
    // bitmap does not load, both controls work without images being drawn.
    if (immagini.Create(IDB_IMMAGINI_SEQUENZA_FILO, 16, 0, RGB(0xC0, 0xC0, 0xC0))) {
        albero.SetImageList(&immagini, TVSIL_NORMAL);
        elenco.SetImageList(&immagini, LVSIL_SMALL);
    }
    elenco.InsertColumn(0, TraduciTesto("Membro"), LVCFMT_LEFT, 200);
    // If the bar is created but its resource does not load, the buttons are made from the command
    // range instead: 33199 - 33187 + 1 gives 13 ids in ascending order.
    if (barra.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                       CRect(0, 0, 0, 0), ID_BARRA_SEQUENZA_FILO) &&
        !barra.LoadToolBar(IDR_BARRA_SEQUENZA_FILO)) {
        UINT ids[ULTIMO_COMANDO_SEQUENZA - PRIMO_COMANDO_SEQUENZA + 1];
        for (UINT i = 0; i <= ULTIMO_COMANDO_SEQUENZA - PRIMO_COMANDO_SEQUENZA; ++i) ids[i] = PRIMO_COMANDO_SEQUENZA + i;
        barra.SetButtons(ids, static_cast<int>(std::size(ids)));
    }
    // Only a stored value of exactly 1 turns the option on. OnDestroy writes it back under the
    // same section and key.
    if (CProfiloApplicazione* profilo = ProfiloApplicazione())
        visualizzaAngoli = profilo->GetProfileInt("Filo", "VisualizzaAngoli", 0) == 1;
    elenco.ShowWindow(dettagliVisibili ? SW_SHOW : SW_HIDE);
    RiempiAlbero();
    Disponi();
    TraduciDialogo(this);
    return TRUE;
}

// The steps stay in passi after the window is gone. Their tree handles are cleared so that none of
// them points into a tree that no longer exists; a new window sets them again through
// RiempiAlbero.
void CDialogoSequenzaFilo::OnDestroy()
{
    if (CProfiloApplicazione* profilo = ProfiloApplicazione())
        profilo->WriteProfileInt("Filo", "VisualizzaAngoli", visualizzaAngoli ? 1 : 0);
    for (INT_PTR i = 0; i < passi.GetSize(); ++i)
        if (passi[i]) passi[i]->elemento = nullptr;
    CDialogoBase::OnDestroy();
}

// Places the bar on top and the panes below it. With the details closed the tree takes the full
// width; otherwise tree, divider strip and list share it.
void CDialogoSequenzaFilo::Disponi()
{
    // A size message can arrive before OnInitDialog has attached the tree, and there is nothing to
    // place then.
    if (!m_hWnd || !albero.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int alto = 0;
    if (barra.m_hWnd) {
        const CSize dimensione = barra.CalcFixedLayout(FALSE, TRUE);
        alto = dimensione.cy;
        barra.MoveWindow(0, 0, client.Width(), alto, TRUE);
    }
    // A window shorter than its bar would give a negative height, so the panes shrink to 0
    // instead.
    const int altezza = std::max(0, client.Height() - alto);
    if (!dettagliVisibili) {
        albero.MoveWindow(0, alto, client.Width(), altezza, TRUE);
        elenco.ShowWindow(SW_HIDE);
        return;
    }
    // The limit applies to a local copy. larghezzaAlbero keeps the width that was asked for, so
    // the tree gets it back when a narrowed window is widened again.
    const int larghezza = std::clamp(larghezzaAlbero, 0, std::max(0, client.Width()));
    albero.MoveWindow(0, alto, larghezza, altezza, TRUE);
    // With larghezzaAlbero 200 and a client 400 wide, the list starts at 204 and is 196 wide. With
    // a client 150 wide the tree takes 150, the rest is -4 and the list is hidden.
    const int resto = client.Width() - larghezza - DIVISORE_SEQUENZA_FILO;
    if (resto < 0) {
        elenco.ShowWindow(SW_HIDE);
        return;
    }
    elenco.MoveWindow(larghezza + DIVISORE_SEQUENZA_FILO, alto, resto, altezza, TRUE);
    elenco.ShowWindow(SW_SHOW);
}

void CDialogoSequenzaFilo::OnSize(UINT nType, int cx, int cy)
{
    CDialogoBase::OnSize(nType, cx, cy);
    Disponi();
}

bool CDialogoSequenzaFilo::SulDivisore(CPoint punto)
{
    // The strip belongs to neither pane, so mouse messages over it reach the dialog itself. It
    // starts at the tree's right edge and counts only from the tree's top downwards, which leaves
    // the tool bar out.
    if (!dettagliVisibili || !albero.m_hWnd) return false;
    CRect r;
    albero.GetWindowRect(&r);
    ScreenToClient(&r);
    return punto.x >= r.right && punto.x < r.right + DIVISORE_SEQUENZA_FILO && punto.y >= r.top;
}

// Keeps the whole strip inside the client area: with a width of 400 the result lies between 0 and
// 396. The inner maximum keeps the limits in order when the window is narrower than the strip.
int CDialogoSequenzaFilo::PosizioneDivisore(int x) const
{
    CRect client;
    GetClientRect(&client);
    return std::clamp(x, 0, std::max(0, client.Width() - DIVISORE_SEQUENZA_FILO));
}

// Inverting the same rectangle twice restores the pixels, so one function both draws and erases
// the line. Each drawing must therefore be matched by a second call with the same x before
// anything below it is repainted. A negative x means no line.
void CDialogoSequenzaFilo::InvertiLineaDivisore(int x)
{
    if (x < 0 || !albero.m_hWnd) return;
    CRect r;
    albero.GetWindowRect(&r);
    ScreenToClient(&r);
    CRect client;
    GetClientRect(&client);
    // Over the tree and the list too: the line shows wherever it is dragged.
    CDCSopraFigli dc(this);
    const CRect linea(x, r.top, x + DIVISORE_SEQUENZA_FILO, client.bottom);
    dc.InvertRect(&linea);
}

void CDialogoSequenzaFilo::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (SulDivisore(point)) {
        CRect r;
        albero.GetWindowRect(&r);
        ScreenToClient(&r);
        m_trascinaDivisore = true;
        // The distance between the mouse and the strip's left edge, 0 to 3. It is taken off every
        // later mouse position, so the line does not jump when the drag begins.
        m_presaDivisore = static_cast<int>(point.x - r.right);
        m_lineaDivisore = static_cast<int>(r.right);
        InvertiLineaDivisore(m_lineaDivisore);
        SetCapture();
        return;
    }
    CDialogoBase::OnLButtonDown(nFlags, point);
}

BOOL CDialogoSequenzaFilo::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Only the dialog's own surface counts. Over the tree, the list or the bar pWnd is the child,
    // which keeps its own cursor. Returning TRUE ends the handling, otherwise the default would
    // set the arrow again.
    if (pWnd == this && nHitTest == HTCLIENT) {
        CPoint punto;
        ::GetCursorPos(&punto);
        ScreenToClient(&punto);
        if (m_trascinaDivisore || SulDivisore(punto)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
    }
    return CDialogoBase::OnSetCursor(pWnd, nHitTest, message);
}

void CDialogoSequenzaFilo::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_trascinaDivisore) {
        // Only the inverted line follows the mouse; the panes keep their size until the release.
        const int x = PosizioneDivisore(static_cast<int>(point.x) - m_presaDivisore);
        // The old line is erased before m_lineaDivisore changes, then the new one is drawn. When x
        // has not changed nothing is inverted, which avoids flicker and keeps the drawing calls
        // paired.
        if (x != m_lineaDivisore) {
            InvertiLineaDivisore(m_lineaDivisore);
            m_lineaDivisore = x;
            InvertiLineaDivisore(m_lineaDivisore);
        }
        return;
    }
    CDialogoBase::OnMouseMove(nFlags, point);
}

void CDialogoSequenzaFilo::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_trascinaDivisore) {
        // The line is erased first, while the panes are still where they were when it was drawn;
        // moving them earlier would leave inverted pixels behind. The grab distance is still valid
        // afterwards: a strip grabbed 2 pixels in and released at 252 gives the tree a width of
        // 250.
        FineTrascinamentoDivisore();
        larghezzaAlbero = PosizioneDivisore(static_cast<int>(point.x) - m_presaDivisore);
        Disponi();
        return;
    }
    CDialogoBase::OnLButtonUp(nFlags, point);
}

void CDialogoSequenzaFilo::FineTrascinamentoDivisore()
{
    // The flag is cleared before the capture is released, because ReleaseCapture sends
    // WM_CAPTURECHANGED and so leads back to OnCatturaPersa. With the flag still set the line
    // would be inverted once more and stay on the screen.
    m_trascinaDivisore = false;
    InvertiLineaDivisore(m_lineaDivisore);
    m_lineaDivisore = -1;
    if (GetCapture() == this) ReleaseCapture();
}

LRESULT CDialogoSequenzaFilo::OnCatturaPersa(WPARAM, LPARAM)
{
    // Another window took the mouse: the line goes, the panes stay as they were.
    if (m_trascinaDivisore) FineTrascinamentoDivisore();
    return 0;
}

// Rebuilds the whole tree from passi, in its order. The old item handles become invalid at the
// deletion, and AggiungiAlbero stores a new one in each step. The details are refreshed at the end
// because the former selection is gone.
void CDialogoSequenzaFilo::RiempiAlbero()
{
    if (!albero.m_hWnd) return;
    albero.DeleteAllItems();
    for (INT_PTR i = 0; i < passi.GetSize(); ++i)
        if (passi[i]) passi[i]->AggiungiAlbero(albero);
    AggiornaElenco();
}

// Returns the step behind the selected item and, if asked, the item's image, which tells whether
// the step itself or one of its contours is selected. With nothing selected *immagine is not
// written, so the callers set it to -1 beforehand.
CFiloStep* CDialogoSequenzaFilo::PassoSelezionato(int* immagine) const
{
    if (!albero.m_hWnd) return nullptr;
    HTREEITEM h = albero.GetSelectedItem();
    if (!h) return nullptr;
    int i = -1, s = -1;
    albero.GetItemImage(h, i, s);
    if (immagine) *immagine = i;
    return reinterpret_cast<CFiloStep*>(albero.GetItemData(h));
}

void CDialogoSequenzaFilo::AggiornaElenco()
{
    // A hidden window or a closed details pane is skipped, so whoever shows either of them has to
    // call this again, as MostraONascondi and command 33199 do.
    if (!m_hWnd || !elenco.m_hWnd || !IsWindowVisible() || !dettagliVisibili) return;
    elenco.DeleteAllItems();
    int immagine = -1;
    if (CFiloStep* p = PassoSelezionato(&immagine)) p->ElencaPunti(elenco, immagine);
}

// Only the root items are searched, so this selects a step and not one of its contours. A null
// step, or one without a root item, leaves the selection as it is.
void CDialogoSequenzaFilo::SelezionaPasso(CFiloStep* passo)
{
    if (!albero.m_hWnd) return;
    for (HTREEITEM h = albero.GetRootItem(); h; h = albero.GetNextSiblingItem(h))
        if (reinterpret_cast<CFiloStep*>(albero.GetItemData(h)) == passo) {
            albero.SelectItem(h);
            return;
        }
}

int CDialogoSequenzaFilo::RigaSelezionata() const
{
    if (!elenco.m_hWnd) return -1;
    // The list allows a single selection, so the first selected row is also the only one. The
    // result is -1 when none is selected.
    return elenco.GetNextItem(-1, LVNI_SELECTED);
}

void CDialogoSequenzaFilo::Evidenzia(CEnte* ente)
{
    PerOgniVistaFilo(documento, [ente](CVantrelView& v) { v.EvidenziaEnte(ente, 0); });
}

BOOL CDialogoSequenzaFilo::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm) return CDialogoBase::OnNotify(wParam, lParam, pResult);
    if (static_cast<int>(nm->idFrom) == IDC_ALBERO_SEQUENZA_FILO) {
        switch (nm->code) {
        case TVN_SELCHANGED:
            AggiornaElenco();
            // The bar is told to update its buttons at once, so that they follow the new selection
            // without waiting for idle time.
            if (barra.m_hWnd) barra.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
            *pResult = 0;
            return TRUE;
        case TVN_BEGINLABELEDIT: {
            // Only a step's own item carries its name; its contours' items do not.
            const TVITEM& item = reinterpret_cast<NMTVDISPINFO*>(lParam)->item;
            *pResult = albero.GetParentItem(item.hItem) ? 1 : 0;
            return TRUE;
        }
        // The text is null when the user gives up the edit; the name then stays and the result 0
        // makes the tree keep its old label. With a text, 1 accepts the new label.
        case TVN_ENDLABELEDIT: {
            const TVITEM& item = reinterpret_cast<NMTVDISPINFO*>(lParam)->item;
            auto* passo = reinterpret_cast<CFiloStep*>(albero.GetItemData(item.hItem));
            if (item.pszText && passo) {
                passo->nome = item.pszText;
                if (documento) documento->SetModifiedFlag(true);
            }
            *pResult = item.pszText ? 1 : 0;
            return TRUE;
        }
        // A double click on a step highlights the members of both contours; on an XY or UV item it
        // highlights only that contour's members, by the same rule ElencaPunti uses for its rows.
        case NM_DBLCLK: {
            int immagine = -1;
            if (CFiloStep* p = PassoSelezionato(&immagine)) {
                CArrayEnti xy, uv;
                p->RaccogliEnti(xy, &uv);
                if (immagine != IMMAGINE_UV)
                    for (INT_PTR i = 0; i < xy.GetSize(); ++i) Evidenzia(xy[i]);
                if (immagine != IMMAGINE_XY)
                    for (INT_PTR i = 0; i < uv.GetSize(); ++i) Evidenzia(uv[i]);
            }
            *pResult = 0;
            return TRUE;
        }
        default: break;
        }
    } else if (static_cast<int>(nm->idFrom) == IDC_ELENCO_SEQUENZA_FILO && nm->code == NM_DBLCLK) {
        const int r = RigaSelezionata();
        if (r >= 0) Evidenzia(reinterpret_cast<CEnte*>(elenco.GetItemData(r)));
        *pResult = 0;
        return TRUE;
    }
    return CDialogoBase::OnNotify(wParam, lParam, pResult);
}

// The one place that decides whether a command may run. The buttons ask it through
// OnAggiornaComando and OnCommand asks it again, which is why the cases there use the selected
// step without testing it for null. A condition loosened here must be checked against those cases.
bool CDialogoSequenzaFilo::ComandoAbilitato(UINT id, int* spunta)
{
    int immagine = -1;
    CFiloStep* p = PassoSelezionato(&immagine);
    const bool contornoScelto = immagine == IMMAGINE_XY || immagine == IMMAGINE_UV;
    // The index is -1 for a step that is not itself in passi, such as a sub-step. Such a step
    // cannot be moved, but it can still be deleted.
    const INT_PTR indice = p ? IndicePasso(p) : -1;
    const bool elencoAttivo = dettagliVisibili && elenco.m_hWnd && ElencoAttivoFilo(elenco) && RigaSelezionata() >= 0;
    auto contorno = dynamic_cast<CFiloStepContorno*>(p);
    switch (id) {
    case 33187:
    case 33188: {
        const int verso = id == 33187 ? 1 : -1;
        // With the focus on a row of the list, the two move commands rotate the contour's start
        // instead of moving the step. That is offered only on the contour's go-to point, and only
        // if at least one of the step's contours is closed, since an open one has a fixed start.
        if (elencoAttivo && contorno) {
            auto* e = reinterpret_cast<CEnte*>(elenco.GetItemData(RigaSelezionata()));
            if (!e || RuoloEnte(e) != RUOLO_VAI) return false;
            return contorno->contorno.Chiuso || (contorno->ContornoUV() && contorno->ContornoUV()->Chiuso);
        }
        if (!p || contornoScelto || p->posizione < 0 || indice < 0) return false;
        HTREEITEM h = p->elemento;
        if (!h || !(verso > 0 ? albero.GetNextSiblingItem(h) : albero.GetPrevSiblingItem(h))) return false;
        if (verso > 0) {
            if (indice >= passi.GetSize() - 1) return false;
            // The copy-end that closes a copy-start here.
            auto* prossimo = dynamic_cast<CFiloStepCopia*>(passi[indice + 1]);
            if (prossimo && !prossimo->inizio && p->tipo == PASSO_COPIA) return false;
            return true;
        }
        if (indice <= 0) return false;
        auto* precedente = dynamic_cast<CFiloStepCopia*>(passi[indice - 1]);
        // The mirror case going up: a copy step directly after a copy-start stays where it is,
        // otherwise an end would land before its start.
        return !(p->tipo == PASSO_COPIA && precedente && precedente->inizio);
    }
    case 33189:
        return p && !contornoScelto &&
               (p->tipo == PASSO_VAI || p->tipo == PASSO_CILINDRICO || p->tipo == PASSO_CONICO);
    case 33190: return contorno != nullptr;
    case 33191:
    // Both offset commands need a contour that is not compensated yet, so an offset is not applied
    // on top of another.
    case 33192: return offsetAbilitato && contorno && contorno->Concorde() && !contorno->Compensato();
    case 33193: return p && !contornoScelto;
    case 33194: return albero.m_hWnd && albero.GetCount() > 0;
    case 33195: return contorno != nullptr;
    case 33196:
    // An empty name means that no machining is assigned, the same test with which
    // PreparaLavorazioni refuses a job. Copying and clearing need a machining on the step; pasting
    // needs one in the window's copy.
    case 33198: return contorno && !contorno->lavorazione.nome.IsEmpty();
    case 33197: return contorno && !lavorazioneCopiata.nome.IsEmpty();
    case 33199:
        if (spunta) *spunta = dettagliVisibili ? 1 : 0;
        return true;
    default: return false;
    }
}

void CDialogoSequenzaFilo::OnAggiornaComando(CCmdUI* ui)
{
    int spunta = 0;
    ui->Enable(ComandoAbilitato(ui->m_nID, &spunta));
    if (ui->m_nID == 33199) ui->SetCheck(spunta);
}

BOOL CDialogoSequenzaFilo::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id < PRIMO_COMANDO_SEQUENZA || id > ULTIMO_COMANDO_SEQUENZA) return CDialogoBase::OnCommand(wParam, lParam);
    // A command can also arrive without its button, for instance by a posted message. One that is
    // not enabled is consumed here without effect.
    if (!ComandoAbilitato(id)) return TRUE;
    int immagine = -1;
    CFiloStep* p = PassoSelezionato(&immagine);
    const int quale = QualeContorno(immagine);
    switch (id) {
    case 33187: Sposta(1); break;
    case 33188: Sposta(-1); break;
    case 33189:
        // Clona(false) gives a copy that shares the entities with the original, so a plain delete
        // is enough when the change fails. Clona(true) has entities of its own, which have to be
        // freed with EliminaEnti before the delete. The last argument of Sostituisci must match
        // the kind of copy.
        if (CFiloStep* c = p->Clona(false)) {
            if (c->InvertiVelocita()) Sostituisci(p, c, false);
            else delete c;
        }
        break;
    case 33190:
        if (CFiloStep* c = p->Clona(true)) {
            if (c->InvertiProfilo(quale)) Sostituisci(p, c, true);
            else {
                c->EliminaEnti();
                delete c;
            }
        }
        break;
    case 33191:
        // Compensa itself returns the new step, or null when there is none. Its entities are its
        // own, hence the exchange of entities here.
        if (CFiloStep* c = p->Compensa(distanzaOffset, opzioneOffset)) Sostituisci(p, c, true);
        break;
    case 33192:
        if (CFiloStep* c = p->Clona(false)) {
            if (c->InvertiLatoOffset(quale)) Sostituisci(p, c, false);
            else delete c;
        }
        break;
    case 33193: CancellaPasso(); break;
    case 33194: CancellaSequenza(); break;
    case 33195: {
        // The dialog edits a copy, so a cancelled edit leaves the step's machining and the
        // document's modified flag untouched.
        CLavorazioneFilo copia(p->lavorazione);
        if (ModificaLavorazioneFilo(this, copia)) {
            p->lavorazione.Copia(copia);
            if (documento) documento->SetModifiedFlag(true);
        }
        break;
    }
    case 33196: lavorazioneCopiata.Copia(p->lavorazione); break;
    case 33197:
        p->lavorazione.Copia(lavorazioneCopiata);
        if (documento) documento->SetModifiedFlag(true);
        break;
    case 33198:
        p->lavorazione.Svuota();
        if (documento) documento->SetModifiedFlag(true);
        break;
    case 33199:
        dettagliVisibili = !dettagliVisibili;
        if (dettagliVisibili) {
            CRect client;
            GetClientRect(&client);
            // Opening the details gives the tree half of the client less the strip: with 404 the
            // tree gets 198 and the list 202.
            larghezzaAlbero = std::max(0, static_cast<int>(client.Width() / 2 - DIVISORE_SEQUENZA_FILO));
        }
        Disponi();
        AggiornaElenco();
        break;
    default: break;
    }
    if (barra.m_hWnd) barra.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    return TRUE;
}

// Puts nuovo in the place of vecchio as one undo step and takes ownership of nuovo: it ends either
// in passi or deleted here. The old step is handed to the undo journal and not freed.
// scambiaEntita says that nuovo has entities of its own, which replace the old ones in the
// document.
void CDialogoSequenzaFilo::Sostituisci(CFiloStep* vecchio, CFiloStep* nuovo, bool scambiaEntita)
{
    const INT_PTR k = IndicePasso(vecchio);
    // The new entities need the wire layer: without it they would be freed under the step.
    if (!documento || k < 0 || (scambiaEntita && !documento->livelloFilo)) {
        if (scambiaEntita) nuovo->EliminaEnti();
        delete nuovo;
        return;
    }
    CVantrelDoc& doc = *documento;
    // A new undo step is opened only if none is open, and passo remembers it. Only a step opened
    // here is closed here, so a caller that already has one open keeps everything in a single
    // undo.
    const bool passo = !doc.annulla.IsOpen() && doc.annulla.New(&doc, nullptr);
    CQuadrotto area;
    // The area is asked for before the exchange and again after it, so that the views redraw the
    // place of the old shape as well as that of the new one.
    AreaPasso(k, area);
    nuovo->posizione = vecchio->posizione;
    if (scambiaEntita) {
        CArrayEnti xy, uv;
        vecchio->RaccogliEnti(xy, &uv);
        for (CArrayEnti* l : {&xy, &uv})
            for (INT_PTR i = 0; i < l->GetSize(); ++i) doc.EliminaEnte(l->GetAt(i));
        // RaccogliEnti adds to the arrays it is given. Without emptying them the old entities,
        // just removed, would be put into the document again.
        xy.RemoveAll();
        uv.RemoveAll();
        nuovo->RaccogliEnti(xy, &uv);
        for (CArrayEnti* l : {&xy, &uv})
            for (INT_PTR i = 0; i < l->GetSize(); ++i) doc.AggiungiEnteAlNumero(l->GetAt(i), doc.livelloFilo->numero, false);
    }
    passi[k] = nuovo;
    // Sub-steps of a deep copy are its own: the journal keeps each side's, once.
    CArrayPassi sottoNuovi, sottoVecchi;
    nuovo->RaccogliSottoPassi(sottoNuovi);
    vecchio->RaccogliSottoPassi(sottoVecchi);
    auto contiene = [](const CArrayPassi& a, const CFiloStep* p) {
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            if (a[i] == p) return true;
        return false;
    };
    // Sub-steps found on both sides are left out of the journal, since they neither come nor go.
    // If the copy shares s1 and s2 with the original, nothing is recorded; if it has n1 and n2
    // instead, these go in as new and s1 and s2 as deleted.
    for (INT_PTR i = 0; i < sottoNuovi.GetSize(); ++i)
        if (!contiene(sottoVecchi, sottoNuovi[i])) doc.annulla.InsertNew(sottoNuovi[i]);
    for (INT_PTR i = 0; i < sottoVecchi.GetSize(); ++i)
        if (!contiene(sottoNuovi, sottoVecchi[i])) doc.annulla.InsertDeleted(sottoVecchi[i]);
    doc.annulla.InsertNew(nuovo);
    doc.annulla.InsertDeleted(vecchio);
    if (passo && doc.annulla.IsOpen()) doc.annulla.Close();
    // The step is recalculated before the second AreaPasso, so that the area belongs to its final
    // shape.
    nuovo->Ricalcola();
    AreaPasso(k, area);
    OrdinaPassi(true);
    SelezionaPasso(nuovo);
    doc.SetModifiedFlag(true);
    doc.ImpostaModificaSistema(true);
    doc.UpdateAllViews(nullptr, 1, area);
}

// Exchanges the selected step with its neighbour, verso being 1 or -1. Neither step is altered:
// two copies take their places and the originals go to the journal, with their old position
// numbers, so undo can bring them back.
void CDialogoSequenzaFilo::Sposta(int verso)
{
    const bool elencoAttivo = dettagliVisibili && elenco.m_hWnd && ElencoAttivoFilo(elenco) && RigaSelezionata() >= 0;
    if (elencoAttivo) {
        RuotaContorno(verso);
        return;
    }
    CFiloStep* a = PassoSelezionato();
    const INT_PTR i = a ? IndicePasso(a) : -1;
    const INT_PTR j = i + verso;
    // The test on i is needed besides the one on j: with i at -1 and verso 1, j is 0 and would
    // look valid.
    if (i < 0 || j < 0 || j >= passi.GetSize() || !documento) return;
    CFiloStep* b = passi[j];
    CFiloStep* nuovoA = a->Clona(false);
    CFiloStep* nuovoB = b->Clona(false);
    if (!nuovoA || !nuovoB) {
        delete nuovoA;
        delete nuovoB;
        return;
    }
    CVantrelDoc& doc = *documento;
    const bool passo = !doc.annulla.IsOpen() && doc.annulla.New(&doc, nullptr);
    CQuadrotto area;
    AreaPasso(i, area);
    AreaPasso(j, area);
    // The copies exchange position numbers as well as places in the array. A step at position 3
    // moved down past one at 4 gets 4, and the other gets 3.
    nuovoA->posizione = b->posizione;
    nuovoB->posizione = a->posizione;
    passi[i] = nuovoB;
    passi[j] = nuovoA;
    for (CFiloStep* n : {nuovoA, nuovoB}) doc.annulla.InsertNew(n);
    for (CFiloStep* v : {a, b}) doc.annulla.InsertDeleted(v);
    if (passo && doc.annulla.IsOpen()) doc.annulla.Close();
    OrdinaPassi(true);
    AreaPasso(i, area);
    AreaPasso(j, area);
    SelezionaPasso(nuovoA);
    doc.SetModifiedFlag(true);
    doc.ImpostaModificaSistema(true);
    doc.UpdateAllViews(nullptr, 1, area);
}

// Moves the start of a closed contour by one member without changing its shape. Member 0, the
// go-to point, stays first: from V a b c, forward gives V b c a and backward gives V c a b.
void CDialogoSequenzaFilo::RuotaContorno(int verso)
{
    auto* c = dynamic_cast<CFiloStepContorno*>(PassoSelezionato());
    const int riga = RigaSelezionata();
    if (!c || riga < 0) return;
    auto* ente = reinterpret_cast<CEnte*>(elenco.GetItemData(riga));
    CProfilo* contorno = &c->contorno;
    // A step can have two contours shown in the same list. The selected entity tells which is
    // meant: if the XY contour does not contain it, the UV one is rotated.
    if (c->ContornoUV() && !ContieneEnte(c->contorno, ente)) contorno = c->ContornoUV();
    // Besides the go-to point at least two members are needed, otherwise there is nothing to
    // rotate.
    if (contorno->GetSize() < 3) return;
    if (verso > 0) {
        CEnte* m = contorno->GetAt(1);
        contorno->RemoveAt(1);
        contorno->Add(m);
    } else {
        CEnte* m = contorno->GetAt(contorno->GetSize() - 1);
        contorno->RemoveAt(contorno->GetSize() - 1);
        contorno->InsertAt(1, m);
    }
    // The go-to point moves to where the new first member starts.
    if (ente && EntePunto(ente)) {
        const CPuntoXYZ dove = InizioEnte(contorno->GetAt(1));
        CPuntoXYZ era;
        ente->Centro(era);
        ente->Trasforma(TraslazioneTrasformazione(0, 0, dove.x - era.x, dove.y - era.y));
    }
    c->Ricalcola();
    CQuadrotto area;
    const INT_PTR k = IndicePasso(c);
    if (k >= 0) AreaPasso(k, area);
    if (documento) {
        documento->SetModifiedFlag(true);
        documento->ImpostaModificaSistema(true);
        documento->UpdateAllViews(nullptr, 1, area);
    }
    // The rows are listed again in the new order, which drops the selection. ComandoAbilitato
    // wants both the focus in the list and a selected row, so both are restored and the command
    // can be repeated at once.
    AggiornaElenco();
    elenco.SetFocus();
    if (elenco.GetItemCount() > 0) elenco.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Handles three cases: an ordinary step, one end of a copy block, whose other end goes with it,
// and a sub-step, which is not in passi and has to be taken out of its owner.
void CDialogoSequenzaFilo::CancellaPasso()
{
    CFiloStep* p = PassoSelezionato();
    if (!p || !documento) return;
    CVantrelDoc& doc = *documento;
    INT_PTR indice = IndicePasso(p);
    // A copy block goes whole.
    CFiloStep* compagno = nullptr;
    if (auto* copia = dynamic_cast<CFiloStepCopia*>(p); copia && indice >= 0) {
        // A copy-start looks forwards and a copy-end backwards, up to the first copy step of the
        // opposite kind. If there is none, only the selected step is removed.
        for (INT_PTR i = indice + (copia->inizio ? 1 : -1); i >= 0 && i < passi.GetSize(); i += copia->inizio ? 1 : -1)
            if (auto* altro = dynamic_cast<CFiloStepCopia*>(passi[i]); altro && altro->inizio != copia->inizio) {
                compagno = altro;
                break;
            }
    }
    const bool passo = !doc.annulla.IsOpen() && doc.annulla.New(&doc, nullptr);
    CQuadrotto area;
    CFiloStep* selezione = nullptr;
    // Removes one step: its entities and those of its sub-steps leave the document, and the steps
    // go to the journal, which needs them for undo, so nothing is deleted here. The index is
    // looked up at this point because removing one end of a copy block shifts the other.
    auto togli = [&](CFiloStep* s) {
        CArrayEnti xy, uv;
        s->RaccogliEnti(xy, &uv);
        for (CArrayEnti* l : {&xy, &uv})
            for (INT_PTR i = 0; i < l->GetSize(); ++i) doc.EliminaEnte(l->GetAt(i));
        CArrayPassi sotto;
        s->RaccogliSottoPassi(sotto);
        for (INT_PTR i = 0; i < sotto.GetSize(); ++i) {
            CArrayEnti e;
            sotto[i]->RaccogliEnti(e, nullptr);
            for (INT_PTR k = 0; k < e.GetSize(); ++k) doc.EliminaEnte(e[k]);
            doc.annulla.InsertDeleted(sotto[i]);
        }
        doc.annulla.InsertDeleted(s);
        const INT_PTR k = IndicePasso(s);
        if (k >= 0) {
            // The area is taken while the step is still in passi, as AreaPasso works by index.
            AreaPasso(k, area);
            passi.RemoveAt(k);
        }
    };
    if (indice < 0) {
        // A sub-step: its owner, without it, takes the owner's place.
        CFiloStep* proprietario = nullptr;
        for (INT_PTR i = 0; i < passi.GetSize() && !proprietario; ++i) {
            CArrayPassi sotto;
            passi[i]->RaccogliSottoPassi(sotto);
            for (INT_PTR k = 0; k < sotto.GetSize(); ++k)
                if (sotto[k] == p) proprietario = passi[i];
        }
        // The owner is not changed in place. A copy loses the sub-step and replaces it, while the
        // owner goes to the journal complete, so undo restores it with the sub-step.
        CFiloStep* copia = proprietario ? proprietario->Clona(false) : nullptr;
        if (!copia || !copia->RimuoviSottoPasso(p)) {
            AfxMessageBox("WIRE ERROR: found nothing!", MB_OK);
            delete copia;
            // The undo step opened above has to be closed on this way out too, or later changes
            // would be collected in it.
            if (passo && doc.annulla.IsOpen()) doc.annulla.Close();
            return;
        }
        indice = IndicePasso(proprietario);
        CArrayEnti e;
        p->RaccogliEnti(e, nullptr);
        for (INT_PTR k = 0; k < e.GetSize(); ++k) doc.EliminaEnte(e[k]);
        doc.annulla.InsertDeleted(p);
        passi[indice] = copia;
        doc.annulla.InsertNew(copia);
        doc.annulla.InsertDeleted(proprietario);
        AreaPasso(indice, area);
        selezione = copia;
    } else {
        togli(p);
        if (compagno) togli(compagno);
        // The step now at the same index, else the one before.
        indice = std::min<INT_PTR>(indice, passi.GetSize() - 1);
        selezione = indice >= 0 && indice < passi.GetSize() ? passi[indice] : nullptr;
    }
    if (passo && doc.annulla.IsOpen()) doc.annulla.Close();
    OrdinaPassi(true);
    SelezionaPasso(selezione);
    AggiornaElenco();
    doc.SetModifiedFlag(true);
    doc.ImpostaModificaSistema(true);
    doc.UpdateAllViews(nullptr, 0);
}

void CDialogoSequenzaFilo::CancellaSequenza()
{
    if (!documento || passi.GetSize() == 0) return;
    // Only an explicit yes goes on. The question comes before the undo step is opened, so a
    // refusal leaves no trace there.
    if (MessaggioDaIdPredefinito(61651, "Cancello l'intera sequenza?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CVantrelDoc& doc = *documento;
    const bool passo = !doc.annulla.IsOpen() && doc.annulla.New(&doc, nullptr);
    // The steps are taken from the end, so no removal shifts the ones still to do.
    while (passi.GetSize() > 0) {
        CFiloStep* s = passi[passi.GetSize() - 1];
        CArrayEnti xy, uv;
        s->RaccogliEnti(xy, &uv);
        CArrayPassi sotto;
        s->RaccogliSottoPassi(sotto);
        for (INT_PTR i = 0; i < sotto.GetSize(); ++i) {
            // The sub-steps' entities are added to the same array as the step's own, so all of
            // them are removed together below.
            sotto[i]->RaccogliEnti(xy, nullptr);
            doc.annulla.InsertDeleted(sotto[i]);
        }
        // The same entity may be gathered both through the step and through its sub-steps. The set
        // lets each one be removed from the document once.
        std::unordered_set<CEnte*> visti;
        for (CArrayEnti* l : {&xy, &uv})
            for (INT_PTR i = 0; i < l->GetSize(); ++i)
                if (visti.insert(l->GetAt(i)).second) doc.EliminaEnte(l->GetAt(i));
        doc.annulla.InsertDeleted(s);
        passi.RemoveAt(passi.GetSize() - 1);
    }
    if (passo && doc.annulla.IsOpen()) doc.annulla.Close();
    RiempiAlbero();
    doc.SetModifiedFlag(true);
    doc.ImpostaModificaSistema(true);
    doc.UpdateAllViews(nullptr, 0);
}
