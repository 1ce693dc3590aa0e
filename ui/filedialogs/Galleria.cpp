/*
 * Shows a modal grid of file previews from which the user picks one. Esegui stores the caller's
 * variables and runs the dialog; OnInitDialog gathers the names and Impagina computes the grid.
 * OnPaint draws the visible cells through DisegnaCella, which calls the preview once for each
 * cached cell and afterwards copies the stored bitmap. Keys become commands that scroll or change
 * the number of columns, and a new column count runs Impagina again, which drops the cache and the
 * selection. A click writes the name into the caller's buffer, and a double click also closes the
 * dialog.
 */
#include "ui/filedialogs/Galleria.h"

#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CPen.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/ui/Schermo.h"
#include "platform/ui/VirtualKeys.h"
#include "ui/filedialogs/FiltriApertura.h"

IMPLEMENT_DYNAMIC(CGalleria, CDialogoBase)

namespace {

ModelloControllo VoceGalleria(const char* classe, int id, DWORD stile)
{
    return ModelloControllo::Crea(classe, "", id, 0, 0, 10, 10, stile);
}

// A COLORREF holds red in its lowest byte, so 0x0000FF is red.
constexpr COLORREF ROSSO = 0x0000FF, BIANCO = 0xFFFFFF, NERO = 0;

} // namespace

// The template is built in memory and passed to InitModalIndirect. Its size is only a start:
// Impagina moves the window to the computed layout and AggiornaBarra places the scroll bar.
ModelloDialogo ModelloGalleria()
{
    ModelloDialogo m;
    m.id.numero = IDD_GALLERIA;
    m.cx = 200;
    m.cy = 150;
    m.stile = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    m.stileEsteso = WS_EX_TOOLWINDOW;
    m.titolo = "Galleria";
    m.font.presente = true;
    m.font.punti = 8;
    m.font.nome = "MS Sans Serif";
    m.controlli = {VoceGalleria("ListBox", IDC_GALLERIA_ELENCO, LBS_NOTIFY), VoceGalleria("ScrollBar", IDC_GALLERIA_SCORRIMENTO, SBS_VERT)};
    return m;
}

BEGIN_MESSAGE_MAP(CGalleria, CDialogoBase)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGalleria::CGalleria(CWnd* pParent) : CDialogoBase(IDD_GALLERIA, pParent) {}

// OnDestroy normally has emptied the cache already; a second call finds empty vectors and does
// nothing.
CGalleria::~CGalleria() { LiberaCache(); }

bool CGalleria::Esegui(const CString& titolo, CString& buffer, int minimo, int massimo, int& colonne,
                       FunzioneAnteprima anteprima, bool& scelto)
{
    m_strTitolo = titolo;
    m_pBuffer = &buffer;
    // Taken now because Impagina empties the buffer later. The empty pattern makes
    // UnisciCartellaModello add the closing separator, so DisegnaCella can append a file name
    // directly.
    m_strCartella = UnisciCartellaModello(buffer, "");
    m_pScelto = &scelto;
    scelto = false;
    m_pAnteprima = anteprima;
    // The limits are put in order first, because std::clamp needs a lower bound not above the
    // upper one. With limits 0 and 0 and 5 columns, all three become 1, so there is always at
    // least one column.
    m_nMinimo = std::max(minimo, 1);
    m_nMassimo = std::max(massimo, m_nMinimo);
    m_nColonne = std::clamp(colonne, m_nMinimo, m_nMassimo);
    InitModalIndirect(ModelloGalleria());
    const INT_PTR r = DoModal();
    // The column count goes back to the caller even after a cancel, so a changed zoom can be kept.
    colonne = m_nColonne;
    // Both pointers refer to the caller's variables and must not outlive this call; the other
    // methods test them before use.
    m_pBuffer = nullptr;
    m_pScelto = nullptr;
    return r == IDOK;
}

BOOL CGalleria::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    m_Elenco.SubclassDlgItem(IDC_GALLERIA_ELENCO, this);
    m_Barra.SubclassDlgItem(IDC_GALLERIA_SCORRIMENTO, this);
    // Names supplied in m_aNomi come first; the buffer is used as a search pattern only when there
    // are none.
    m_nomi = m_aNomi;
    if (m_nomi.empty() && m_pBuffer)
        for (const FileGalleria& f : CercaFileGalleria(*m_pBuffer)) m_nomi.push_back(f.nome);
    for (const CString& n : m_nomi) m_Elenco.AddString(n);
    if (m_nomi.empty()) {
        MessaggioDaId(IDS_GALLERIA_VUOTA);
        if (m_pBuffer) m_pBuffer->Empty();
        // Nothing to show: the window would only be an empty frame.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SetWindowText(m_strTitolo);
    // Metrics set beforehand are kept; otherwise they are read from the system.
    if (!m_bMetricheImpostate) {
        m_metriche.schermoLarghezza = GetSystemMetrics(SM_CXSCREEN);
        m_metriche.schermoAltezza = GetSystemMetrics(SM_CYSCREEN);
        m_metriche.barraVerticale = GetSystemMetrics(SM_CXVSCROLL);
        m_metriche.corniceX = GetSystemMetrics(SM_CXDLGFRAME);
        m_metriche.corniceY = GetSystemMetrics(SM_CYDLGFRAME);
        const int didascalia = GetSystemMetrics(SM_CYSMCAPTION);
        // If the system reports no small caption height, three quarters of the normal one is used:
        // 20 gives 15.
        m_metriche.didascaliaPiccola = didascalia > 0 ? didascalia : GetSystemMetrics(SM_CYCAPTION) * 3 / 4;
    }
    // The font must exist before the average letter width is measured below, since LarghezzaTesto
    // selects it.
    m_font.CreateFont(10, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS, CLIP_CHARACTER_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    {
        const CString alfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        // The average over the 52 letters, at least 1. AccorciaNome receives it when a clicked
        // name has to fit its cell.
        m_nLarghezzaMedia = std::max(LarghezzaTesto(alfabeto) / 52, 1);
    }
    Impagina();
    TraduciDialogo(this);
    return TRUE;
}

// Measures in the same font that DisegnaCella uses for the names under which files appear, and
// puts the old font back before the context goes.
int CGalleria::LarghezzaTesto(const CString& testo)
{
    CClientDC dc(this);
    CFont* prima = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    const int l = dc.GetTextExtent(testo).cx;
    if (prima) dc.SelectObject(prima);
    return l;
}

void CGalleria::LiberaCache()
{
    // Each cached bitmap is still selected into its context, and GDI does not delete a selected
    // bitmap. The original one is therefore put back before contexts and bitmaps are released.
    for (size_t i = 0; i < m_dcCache.size(); ++i)
        if (m_dcCache[i] && i < m_bmpPrima.size() && m_bmpPrima[i]) m_dcCache[i]->SelectObject(m_bmpPrima[i]);
    m_dcCache.clear();
    m_bmpCache.clear();
    m_bmpPrima.clear();
}

// Must run after every change of the names or the column count. It sets up layout, scrolling,
// window size, selection and cache together, because all of them depend on the cell size or the
// cell indices.
void CGalleria::Impagina()
{
    m_impaginazione = CalcolaImpaginazione(Conteggio(), m_nColonne, m_metriche);
    m_scorrimento.Imposta(m_impaginazione.cella, m_impaginazione.righe, m_impaginazione.righeVisibili);
    Invalidate();
    if (m_hWnd) SpostaFinestraFissa(*this, m_impaginazione.x, m_impaginazione.y, m_impaginazione.larghezza,
                                    m_impaginazione.altezza);
    // A previous click is forgotten.
    m_nSelezionato = -1;
    m_strNomeMostrato.Empty();
    // An empty buffer means that nothing is chosen, which OnLButtonDblClk relies on.
    if (m_pBuffer) m_pBuffer->Empty();
    // The stored bitmaps have the old cell size, so they cannot be reused. The three vectors are
    // then given one place per name, which DisegnaCella needs when it stores by index.
    LiberaCache();
    m_dcCache.resize(m_nomi.size());
    m_bmpCache.resize(m_nomi.size());
    m_bmpPrima.assign(m_nomi.size(), nullptr);
    CRect c;
    GetClientRect(&c);
    m_scorrimento.Dimensiona(std::min(c.Height(), m_impaginazione.altezza));
    AggiornaBarra();
}

void CGalleria::OnSize(UINT nType, int cx, int cy)
{
    m_scorrimento.Dimensiona(cy);
    AggiornaBarra();
    Invalidate();
}

void CGalleria::AggiornaBarra()
{
    // WM_SIZE can arrive before OnInitDialog has attached the scroll bar.
    if (!m_Barra.m_hWnd) return;
    if (m_scorrimento.MassimoScorrimento() <= 0) {
        m_Barra.ShowWindow(SW_HIDE);
        return;
    }
    CRect c;
    GetClientRect(&c);
    // The bar lies inside the client area, along its right edge and over the full height.
    m_Barra.MoveWindow(c.right - m_metriche.barraVerticale, 0, m_metriche.barraVerticale, c.Height());
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = m_scorrimento.MassimoScorrimento();
    si.nPage = static_cast<UINT>(m_scorrimento.Pagina());
    si.nPos = m_scorrimento.Posizione();
    m_Barra.SetScrollInfo(&si);
    m_Barra.ShowWindow(SW_SHOW);
}

// The argument only moves the bar's thumb. OnPaint reads the position from m_scorrimento, so that
// object must be changed before the repaint.
void CGalleria::Scorri(int nuovaPosizione)
{
    if (m_Barra.m_hWnd) m_Barra.SetScrollPos(nuovaPosizione);
    Invalidate();
}

void CGalleria::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    switch (nSBCode) {
    case SB_LINEUP: Scorri(m_scorrimento.RigaSu()); break;
    case SB_LINEDOWN: Scorri(m_scorrimento.RigaGiu()); break;
    case SB_PAGEUP: Scorri(m_scorrimento.PaginaSu()); break;
    case SB_PAGEDOWN: Scorri(m_scorrimento.PaginaGiu()); break;
    case SB_THUMBPOSITION: Scorri(m_scorrimento.Rilascia(static_cast<int>(nPos))); break;
    default: break; // tracking the thumb does nothing
    }
}

BOOL CGalleria::PreTranslateMessage(MSG* pMsg)
{
    // The gallery's keys come first.
    if (pMsg->message == WM_KEYDOWN && (pMsg->hwnd == m_hWnd || ::GetParent(pMsg->hwnd) == m_hWnd)) {
        UINT comando = 0;
        switch (pMsg->wParam) {
        case VK_ADD:
        case VK_OEM_PLUS: comando = ID_GALLERIA_PIU; break;
        case VK_SUBTRACT:
        case VK_OEM_MINUS: comando = ID_GALLERIA_MENO; break;
        case VK_PRIOR: comando = ID_GALLERIA_PAGINA_SU; break;
        case VK_NEXT: comando = ID_GALLERIA_PAGINA_GIU; break;
        case VK_UP: comando = ID_GALLERIA_RIGA_SU; break;
        case VK_DOWN: comando = ID_GALLERIA_RIGA_GIU; break;
        default: break;
        }
        if (comando) {
            // Sent as a command, so OnCommand holds the only code for these actions. Returning
            // TRUE keeps the key from the dialog's own handling, where arrows would move the
            // focus.
            SendMessage(WM_COMMAND, comando, 0);
            return TRUE;
        }
    }
    return CDialogoBase::PreTranslateMessage(pMsg);
}

BOOL CGalleria::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_GALLERIA_PIU:
        // At a limit there is only a beep; the layout, the cache and the selection stay as they
        // are.
        if (m_nColonne >= m_nMassimo) {
            MessageBeep(0xFFFFFFFF);
        } else {
            ++m_nColonne;
            Impagina();
        }
        return TRUE;
    case ID_GALLERIA_MENO:
        if (m_nColonne <= m_nMinimo) {
            MessageBeep(0xFFFFFFFF);
        } else {
            --m_nColonne;
            Impagina();
        }
        return TRUE;
    case ID_GALLERIA_PAGINA_SU: Scorri(m_scorrimento.PaginaSu()); return TRUE;
    case ID_GALLERIA_PAGINA_GIU: Scorri(m_scorrimento.PaginaGiu()); return TRUE;
    case ID_GALLERIA_RIGA_SU: Scorri(m_scorrimento.RigaSu()); return TRUE;
    case ID_GALLERIA_RIGA_GIU: Scorri(m_scorrimento.RigaGiu()); return TRUE;
    default: return CDialogoBase::OnCommand(wParam, lParam);
    }
}

// Turns a client point into an index into m_nomi, or -1 when it hits no file. With cells of 100, 3
// columns and a scroll position of 50, the point (250,180) becomes y 230, column 2 and row 2, so
// index 8, valid only with at least 9 files.
int CGalleria::CellaNelPunto(CPoint punto) const
{
    const int cella = m_impaginazione.cella;
    if (cella <= 0 || punto.x < 0 || punto.y < 0) return -1;
    const int x = punto.x, y = punto.y + m_scorrimento.Posizione();
    // Multiples of the cell size are the grid lines, which belong to no cell.
    if (x % cella == 0 || y % cella == 0) return -1;
    const int colonna = x / cella, riga = y / cella;
    // Without the column test, a point right of the grid would give a file of the next row.
    if (colonna >= m_nColonne || riga >= m_impaginazione.righe) return -1;
    const int indice = riga * m_nColonne + colonna;
    return indice < Conteggio() ? indice : -1;
}

void CGalleria::OnLButtonDown(UINT, CPoint point)
{
    const int indice = CellaNelPunto(point);
    // A click beside the files leaves the earlier selection and the buffer unchanged.
    if (indice < 0) return;
    m_nSelezionato = indice;
    const CString& nome = m_nomi[static_cast<size_t>(indice)];
    // The caller gets the full name without the folder; the shortened form below is only for
    // display.
    if (m_pBuffer) *m_pBuffer = nome;
    m_strNomeMostrato = AccorciaNome(nome, m_impaginazione.cella, m_nLarghezzaMedia,
                                     [this](const CString& t) { return LarghezzaTesto(t); });
    Invalidate();
}

void CGalleria::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    OnLButtonDown(nFlags, point);
    // The buffer stays empty until a file has been clicked, so a double click before that does not
    // close the dialog.
    if (m_pBuffer && !m_pBuffer->IsEmpty()) {
        if (m_pScelto) *m_pScelto = true;
        EndDialog(IDOK);
    }
}

void CGalleria::OnDestroy()
{
    LiberaCache();
    CDialogoBase::OnDestroy();
}

// Draws one cell, from the cache if possible. Otherwise it builds the picture in a memory context,
// copies it to the screen and stores it under the file's index.
void CGalleria::DisegnaCella(CDC& dc, int indice, const CRect& cella)
{
    const auto i = static_cast<size_t>(indice);
    if (i < m_dcCache.size() && m_dcCache[i]) {
        dc.BitBlt(cella.left, cella.top, cella.Width(), cella.Height(), m_dcCache[i].get(), 0, 0, SRCCOPY);
        return;
    }
    const CString& nome = m_nomi[i];
    const CString percorso = m_strCartella + nome;
    auto memoria = std::make_unique<CDC>();
    auto bitmap = std::make_unique<CBitmap>();
    if (!memoria->CreateCompatibleDC(&dc) || !bitmap->CreateCompatibleBitmap(&dc, cella.Width(), cella.Height())) {
        // Without a memory bitmap the preview draws straight to the screen. Nothing is cached, so
        // the next paint tries again.
        if (m_pAnteprima) m_pAnteprima(&dc, percorso, cella, &dc, cella);
        return;
    }
    // While the preview is read the cell says so.
    const int cellaPixel = m_impaginazione.cella;
    // The waiting text goes straight to the screen, since the preview call below may take long and
    // the finished picture replaces it.
    CRect attesa(cella.left + 1, cella.top + 1, cella.left + 1 + cellaPixel - 4, cella.top + 1 + cellaPixel - 5);
    dc.FillSolidRect(&attesa, NERO);
    CString lettura;
    lettura.Format("\n%s\n%s", TraduciTesto("Lettura di").GetString(), nome.GetString());
    dc.SetTextColor(BIANCO);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(lettura, &attesa, DT_CENTER | DT_WORDBREAK);

    CBitmap* prima = memoria->SelectObject(bitmap.get());
    const CRect tutto(0, 0, cella.Width(), cella.Height());
    memoria->FillSolidRect(&tutto, NERO);
    // The preview starts 14 pixels down, leaving a strip for the name. It also gets the screen
    // context and the cell, so its progress text shows while the picture is still being built in
    // memory.
    if (m_pAnteprima) m_pAnteprima(memoria.get(), percorso, CRect(0, 14, cella.Width(), cella.Height()), &dc, cella);
    CFont* fontPrima = m_font.GetSafeHandle() ? memoria->SelectObject(&m_font) : nullptr;
    memoria->SetBkMode(TRANSPARENT);
    memoria->SetTextColor(BIANCO);
    CRect testo(0, 1, cella.Width(), cella.Height());
    // Drawn after the preview, so a name that wraps into a second line lies over the picture.
    memoria->DrawText(nome, &testo, DT_CENTER | DT_WORDBREAK);
    if (fontPrima) memoria->SelectObject(fontPrima);
    dc.BitBlt(cella.left, cella.top, cella.Width(), cella.Height(), memoria.get(), 0, 0, SRCCOPY);
    // The bitmap stays selected in the cached context, ready for BitBlt, and LiberaCache needs the
    // original one to undo that. Moving the unique_ptrs leaves the objects at their addresses, so
    // the selection stays valid.
    m_bmpPrima[i] = prima;
    m_dcCache[i] = std::move(memoria);
    m_bmpCache[i] = std::move(bitmap);
}

void CGalleria::OnPaint()
{
    CPaintDC dc(this);
    const int cella = m_impaginazione.cella;
    // Before the first layout the cell size may be 0, and the division below needs a positive one.
    if (cella <= 0 || m_nomi.empty()) return;
    dc.SetBkMode(TRANSPARENT);
    const int posizione = m_scorrimento.Posizione();
    // The first row may be partly scrolled out: with cells of 100 and position 250 it is row 2,
    // drawn from y -50. The loop therefore goes one row past the visible count to fill the bottom.
    const int prima = posizione / cella;
    // Every visible row is drawn: the cache makes it cheap, and an uncovered window shows whole.
    for (int riga = prima; riga <= prima + m_impaginazione.righeVisibili && riga < m_impaginazione.righe; ++riga)
        for (int colonna = 0; colonna < m_nColonne; ++colonna) {
            const int indice = riga * m_nColonne + colonna;
            // The last row may be incomplete; its remaining cells stay blank.
            if (indice >= Conteggio()) break;
            const int x = colonna * cella, y = riga * cella - posizione;
            // The picture is inset so that it does not cover the frame drawn next.
            DisegnaCella(dc, indice, CRect(x + 1, y + 1, x + cella - 1, y + cella - 2));
            dc.MoveTo(x, y);
            dc.LineTo(x + cella, y);
            dc.LineTo(x + cella, y + cella - 1);
            dc.LineTo(x, y + cella - 1);
            dc.LineTo(x, y);
            // The red mark and name go on the screen over the copied cell, not into the cached
            // bitmap, so a new selection needs no new preview.
            if (indice == m_nSelezionato) {
                CPen rossa(PS_SOLID, 2, ROSSO);
                CPen* pennaPrima = dc.SelectObject(&rossa);
                CGdiObject* pennelloPrima = dc.SelectStockObject(NULL_BRUSH);
                dc.Rectangle(x + 2, y + 2, x + cella - 1, y + cella - 2);
                // The pen is local to this block and must leave the context before it is
                // destroyed.
                dc.SelectObject(pennaPrima);
                if (pennelloPrima) dc.SelectObject(pennelloPrima);
                CRect t(x + 2, y + 2, x + cella - 2, y + cella - 3);
                dc.SetTextColor(ROSSO);
                dc.DrawText(m_strNomeMostrato, &t, DT_CENTER | DT_WORDBREAK);
            }
        }
}
