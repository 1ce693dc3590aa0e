// The first page of the engraving wizard: the mode, the face of the work and the ".res" file.
#include <algorithm>

#include "document/CVantrelDoc.h"
#include "engraving/Incisione.h"
#include "engraving/pages/FigureIncisione.h"
#include "engraving/pages/PagineIncisione.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CBitmap.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/DataExchange.h"
#include "ui/filedialogs/ZevOpenDialog.h"

namespace {
// The radio ids of each group are consecutive, and the code relies on it: a mode is id minus 1297,
// so 1299 gives mode 2. The figure ids are not consecutive and have to be compared one by one.
constexpr int IDC_TIPO_MODO0 = 1297, IDC_TIPO_MODO1 = 1298, IDC_TIPO_MODO2 = 1299;
constexpr int IDC_TIPO_FIGURA0 = 1338, IDC_TIPO_FIGURA1 = 1339, IDC_TIPO_FIGURA2 = 1031;
// The five face radios run from 1355 to 1359 without gaps. The first four map to NumeroPiano 1 to
// 4, while the last stands for 5 or 6 depending on the mode.
constexpr int IDC_TIPO_FACCIA1 = 1355, IDC_TIPO_FACCIA5 = 1359;
constexpr int IDC_TIPO_IMMAGINE = 1050, IDC_TIPO_FILE = 1086, IDC_TIPO_SFOGLIA = 1084;
// This mask is the narrower one below plus the bits 512 and 1024. DisegnoUtilizzabile picks
// between the two.
constexpr int TIPI_DISEGNO_INCISIONE = 1 | 2 | 4 | 8 | 32 | 512 | 1024;
constexpr int TIPI_SENZA_BLOCCHI_INCISIONE = 1 | 2 | 4 | 8 | 32;
constexpr UINT IDS_APRI_INCISIONE = 62718;
// The position in this array is the mode, and also the index in immaginiModi that OnDrawItem
// draws, so the order of the ids matters.
constexpr UINT BITMAP_MODI_INCISIONE[3] = {726, 724, 725};
constexpr int LARGHEZZA_MODO_INCISIONE = 165, ALTEZZA_MODO_INCISIONE = 110;

// Builds the dialog in memory. WS_GROUP on the first radio of each set keeps the modes and the
// faces as two independent groups, so the order in which the controls are added has to be kept.
ModelloDialogo ModelloTipoIncisione()
{
    ModelloDialogo m = CreaModelloDialogo(126, "Tipo di incisione", 350, 230, WS_CHILD | DS_CONTROL);
    const DWORD radio = WS_TABSTOP | BS_AUTORADIOBUTTON;
    AggiungiVisibile(m, "Button", "Tipo di incisione", -1, 7, 4, 110, 194, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Piana", IDC_TIPO_MODO0, 14, 16, 60, 10, radio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Su profilo", IDC_TIPO_MODO1, 14, 76, 60, 10, radio);
    AggiungiVisibile(m, "Button", "Avvolta", IDC_TIPO_MODO2, 14, 136, 60, 10, radio);
    AggiungiVisibile(m, "Button", "Piano", IDC_TIPO_FIGURA0, 14, 28, 96, 44, BS_OWNERDRAW);
    AggiungiVisibile(m, "Button", "Profilo", IDC_TIPO_FIGURA1, 14, 88, 96, 44, BS_OWNERDRAW);
    AggiungiVisibile(m, "Button", "Avvolgimento", IDC_TIPO_FIGURA2, 14, 148, 96, 44, BS_OWNERDRAW);
    AggiungiVisibile(m, "Button", "Faccia", -1, 122, 4, 171, 164, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Sopra", IDC_TIPO_FACCIA1, 128, 16, 36, 10, radio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Destra", IDC_TIPO_FACCIA1 + 1, 166, 16, 38, 10, radio);
    AggiungiVisibile(m, "Button", "Sinistra", IDC_TIPO_FACCIA1 + 2, 206, 16, 40, 10, radio);
    AggiungiVisibile(m, "Button", "Dietro", IDC_TIPO_FACCIA1 + 3, 128, 28, 36, 10, radio);
    AggiungiVisibile(m, "Button", "Davanti", IDC_TIPO_FACCIA5, 166, 28, 60, 10, radio);
    // This static has no text and serves as a placeholder: the page reads its rectangle and paints
    // the faces there itself.
    AggiungiVisibile(m, "Static", "", IDC_TIPO_IMMAGINE, 128, 42, 160, 120, SS_NOTIFY);
    AggiungiVisibile(m, "Static", "Profilo 3D", -1, 7, 203, 60, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_TIPO_FILE, 7, 213, 262, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Button", "...", IDC_TIPO_SFOGLIA, 273, 213, 20, 13, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

} // namespace

BEGIN_MESSAGE_MAP(CPaginaTipoIncisione, CPaginaBase)
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CPaginaTipoIncisione::CPaginaTipoIncisione() : CPaginaBase(126)
{
    // The template is a member because the base class receives its address, so it has to live as
    // long as that pointer is in use.
    m_modello = ModelloTipoIncisione();
    m_modelloInMemoria = &m_modello;
}

// The cast is unchecked, so the page must belong to a CIncisione sheet.
CIncisione* CPaginaTipoIncisione::Wizard() const { return static_cast<CIncisione*>(Foglio()); }

void CPaginaTipoIncisione::DoDataExchange(CDataExchange* pDX)
{
    CPaginaBase::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TIPO_FILE, NomeFile3D);
}

BOOL CPaginaTipoIncisione::OnInitDialog()
{
    CPaginaBase::OnInitDialog();
    // Create expects an object with no list attached, so an earlier one is released first.
    immaginiModi.DeleteImageList();
    immaginiModi.Create(LARGHEZZA_MODO_INCISIONE, ALTEZZA_MODO_INCISIONE, ILC_COLOR8 | ILC_MASK, 3, 3);
    for (UINT id : BITMAP_MODI_INCISIONE) {
        CBitmap b;
        // Pure red becomes the mask, so those pixels take the list's background colour when drawn.
        // OnDrawItem uses this to highlight the current mode.
        if (b.LoadBitmap(id)) immaginiModi.Add(&b, RGB(255, 0, 0));
    }
    // The zones are positions on the picture.
    if (CWnd* immagine = GetDlgItem(IDC_TIPO_IMMAGINE)) {
        CRect r;
        immagine->GetWindowRect(&r);
        ScreenToClient(&r);
        // The zones start relative to the picture's corner and become page client coordinates
        // here, which lets ClicPagina test the mouse point against them directly. With the picture
        // at (200, 70), a zone starting at (10, 5) moves to (210, 75).
        for (CRect& z : zone) z.OffsetRect(r.left, r.top);
    }
    // Applying the stored mode after the window exists also sets the radios, the visible faces and
    // the last face's label. A value outside 0 to 2 leaves them as the template made them.
    if (TipoIncisione >= 0 && TipoIncisione <= 2) ScegliModo(TipoIncisione);
    TraduciDialogo(this);
    UpdateData(FALSE);
    return TRUE;
}

// Tells whether the document has a selected entity of an accepted type. Without a wizard or a
// document the answer is false.
bool CPaginaTipoIncisione::DisegnoUtilizzabile(bool conBlocchi) const
{
    CIncisione* w = Wizard();
    CVantrelDoc* doc = w ? w->documento : nullptr;
    return doc && doc->EnteSelezionato(true, conBlocchi ? TIPI_DISEGNO_INCISIONE : TIPI_SENZA_BLOCCHI_INCISIONE,
                                       false, -1) != nullptr;
}

BOOL CPaginaTipoIncisione::OnSetActive()
{
    CPaginaBase::OnSetActive();
    if (CPropertySheet* f = Foglio()) {
        // With no file named, Next depends on the drawing's selection. With a file, the button
        // keeps its current state. Both calls leave out the Back flag, so Back is disabled.
        if (NomeFile3D.IsEmpty()) f->SetWizardButtons(DisegnoUtilizzabile(true) ? PSWIZB_NEXT : 0);
        else if (CWnd* avanti = f->GetDlgItem(ID_WIZNEXT)) f->SetWizardButtons(avanti->IsWindowEnabled() ? PSWIZB_NEXT : 0);
    }
    return TRUE;
}

void CPaginaTipoIncisione::MostraFaccia()
{
    // CheckDlgButton does not clear the other radios of a group, so all five are cleared first.
    // Faces 5 and 6 share the last radio, and a number outside 1 to 6 leaves none checked.
    for (int id = IDC_TIPO_FACCIA1; id <= IDC_TIPO_FACCIA5; ++id) CheckDlgButton(id, 0);
    const int radio = NumeroPiano >= 1 && NumeroPiano <= 4 ? IDC_TIPO_FACCIA1 + NumeroPiano - 1
                      : NumeroPiano == 5 || NumeroPiano == 6 ? IDC_TIPO_FACCIA5
                                                              : 0;
    if (radio) CheckDlgButton(radio, 1);
    if (CWnd* immagine = GetDlgItem(IDC_TIPO_IMMAGINE)) {
        CRect r;
        immagine->GetWindowRect(&r);
        ScreenToClient(&r);
        // Only the picture's area is invalidated. The drawing happens later in OnPaint, which
        // reads NumeroPiano and TipoIncisione, so both must be set before this call.
        InvalidateRect(&r);
    }
}

void CPaginaTipoIncisione::OnPaint()
{
    CPaintDC dc(this);
    // The face picture: the zones are positions on it.
    if (CWnd* immagine = GetDlgItem(IDC_TIPO_IMMAGINE)) {
        CRect r;
        immagine->GetWindowRect(&r);
        ScreenToClient(&r);
        DisegnaFacceIncisione(dc, r, r.TopLeft(), NumeroPiano, TipoIncisione);
    }
}

void CPaginaTipoIncisione::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int figure[3] = {IDC_TIPO_FIGURA0, IDC_TIPO_FIGURA1, IDC_TIPO_FIGURA2};
    for (int i = 0; i < 3; ++i)
        if (nIDCtl == figure[i] && lpDrawItemStruct) {
            CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
            if (!dc) return;
            // The picture moved in by two pixels, on yellow for the current mode, fitted to the
            // button: drawn at its size, then scaled.
            CRect r(lpDrawItemStruct->rcItem);
            // The button colour fills the whole rectangle, leaving a two-pixel border around the
            // picture. It is also all that shows if the image is missing or the memory bitmap
            // cannot be created.
            dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
            r.DeflateRect(2, 2);
            CDC memoria;
            CBitmap immagine;
            if (i >= immaginiModi.GetImageCount() || !memoria.CreateCompatibleDC(dc) ||
                !immagine.CreateCompatibleBitmap(dc, LARGHEZZA_MODO_INCISIONE, ALTEZZA_MODO_INCISIONE))
                return;
            CBitmap* vecchia = memoria.SelectObject(&immagine);
            immaginiModi.SetBkColor(TipoIncisione == i ? RGB(255, 255, 0) : RGB(0, 0, 0));
            immaginiModi.Draw(&memoria, i, CPoint(0, 0), ILD_NORMAL);
            // The picture keeps its proportions in the button.
            const double scala = std::min(r.Width() / double(LARGHEZZA_MODO_INCISIONE), r.Height() / double(ALTEZZA_MODO_INCISIONE));
            const int w = static_cast<int>(LARGHEZZA_MODO_INCISIONE * scala), h = static_cast<int>(ALTEZZA_MODO_INCISIONE * scala);
            dc->FillSolidRect(&r, TipoIncisione == i ? RGB(255, 255, 0) : RGB(0, 0, 0));
            dc->SetStretchBltMode(HALFTONE);
            dc->StretchBlt(r.left + (r.Width() - w) / 2, r.top + (r.Height() - h) / 2, w, h, &memoria, 0, 0,
                           LARGHEZZA_MODO_INCISIONE, ALTEZZA_MODO_INCISIONE, SRCCOPY);
            // The bitmap must be out of the device context before both are destroyed at the end of
            // the scope.
            memoria.SelectObject(vecchia);
            return;
        }
    CPaginaBase::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

// Sets the mode and keeps the face consistent with it, then refreshes the controls. Radios,
// figures and OnInitDialog all come through here.
void CPaginaTipoIncisione::ScegliModo(int modo)
{
    if (modo < 0 || modo > 2) return;
    TipoIncisione = modo;
    if (modo == 2) {
        // Mode 2 accepts only faces 1 and 6. Going from mode 0 with face 3 to mode 2 gives 6, and
        // returning gives 5, so the original 3 is not restored.
        if (NumeroPiano != 1) NumeroPiano = 6;
    } else if (NumeroPiano == 6) {
        NumeroPiano = 5;
    }
    // Without a window only the stored mode and face change; OnInitDialog shows the mode later.
    if (!m_hWnd) return;
    MostraFaccia();
    CheckRadioButton(IDC_TIPO_MODO0, IDC_TIPO_MODO2, IDC_TIPO_MODO0 + modo);
    // Faces 2, 3 and 4 do not exist in mode 2, so their radios are hidden.
    for (int id = IDC_TIPO_FACCIA1 + 1; id <= IDC_TIPO_FACCIA1 + 3; ++id)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(modo == 2 ? SW_HIDE : SW_SHOW);
    SetDlgItemText(IDC_TIPO_FACCIA5, TraduciTesto(modo == 2 ? "Laterale" : "Davanti"));
    // All three figures are redrawn, because the one that was current has to lose its yellow
    // background too.
    for (int id : {IDC_TIPO_FIGURA0, IDC_TIPO_FIGURA1, IDC_TIPO_FIGURA2})
        if (CWnd* w = GetDlgItem(id)) w->Invalidate();
}

void CPaginaTipoIncisione::ScegliFaccia(int idRadio)
{
    // Id 1357, for example, gives face 3. The last radio is the exception, giving 6 in mode 2 and
    // 5 otherwise.
    if (idRadio >= IDC_TIPO_FACCIA1 && idRadio < IDC_TIPO_FACCIA5) NumeroPiano = idRadio - IDC_TIPO_FACCIA1 + 1;
    else if (idRadio == IDC_TIPO_FACCIA5) NumeroPiano = TipoIncisione == 2 ? 6 : 5;
    MostraFaccia();
}

// Takes a point in page client coordinates and checks the mode figures first, then the face zones.
// The first zone containing the point decides.
void CPaginaTipoIncisione::ClicPagina(CPoint punto)
{
    const int figure[3] = {IDC_TIPO_FIGURA0, IDC_TIPO_FIGURA1, IDC_TIPO_FIGURA2};
    for (int i = 0; i < 3; ++i)
        if (CWnd* w = GetDlgItem(figure[i])) {
            CRect r;
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            if (r.PtInRect(punto)) ScegliModo(i);
        }
    for (int z = 0; z < 5; ++z) {
        if (!zone[z].PtInRect(punto)) continue;
        // In mode 2 only the first and last zones can be chosen. The others beep and leave the
        // face unchanged.
        if (TipoIncisione == 2 && z != 0 && z != 4) {
            Beep(500, 100);
            return;
        }
        NumeroPiano = z == 4 && TipoIncisione == 2 ? 6 : z + 1;
        MostraFaccia();
        return;
    }
}

void CPaginaTipoIncisione::OnLButtonDown(UINT nFlags, CPoint point)
{
    ClicPagina(point);
    Default();
}

void CPaginaTipoIncisione::SfogliaFile3D()
{
    CString filtro;
    // GetString passes a plain character pointer, which is what %s needs in a variable argument
    // list.
    filtro.Format("%s (.res)|*.res||", TraduciTesto("Profilo 3D").GetString());
    // The open dialog with the drawings' preview, from the file chosen or the drawings' folder.
    CZevOpenDialog d(TRUE, "res", NomeFile3D, OFN_HIDEREADONLY, filtro, this);
    // The dialog works on a copy, so NomeFile3D changes only once a file has been confirmed.
    CString scelto = NomeFile3D;
    const CString iniziale = NomeFile3D.IsEmpty() ? LeggiPercorso("Disegni") : NomeFile3D;
    CPropertySheet* f = Foglio();
    if (d.Esegui(TraduciStringa(IDS_APRI_INCISIONE), iniziale, filtro, "res", &CVantrelDoc::AnteprimaFile, scelto)) {
        NomeFile3D = scelto;
        UpdateData(FALSE);
        if (f) f->SetWizardButtons(PSWIZB_NEXT);
        return;
    }
    // Cancelled: the file is forgotten; blocks and hatches do not count here.
    if (f) f->SetWizardButtons(DisegnoUtilizzabile(false) ? PSWIZB_NEXT : 0);
    NomeFile3D.Empty();
    UpdateData(FALSE);
}

// Handles the page's own controls and returns TRUE to stop there; whatever is not recognised goes
// to the base class.
BOOL CPaginaTipoIncisione::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (codice == BN_CLICKED) {
        if (id >= IDC_TIPO_MODO0 && id <= IDC_TIPO_MODO2) {
            ScegliModo(id - IDC_TIPO_MODO0);
            return TRUE;
        }
        if (id == IDC_TIPO_FIGURA0 || id == IDC_TIPO_FIGURA1 || id == IDC_TIPO_FIGURA2) {
            ScegliModo(id == IDC_TIPO_FIGURA0 ? 0 : id == IDC_TIPO_FIGURA1 ? 1 : 2);
            return TRUE;
        }
        if (id >= IDC_TIPO_FACCIA1 && id <= IDC_TIPO_FACCIA5) {
            ScegliFaccia(id);
            return TRUE;
        }
        if (id == IDC_TIPO_SFOGLIA) {
            SfogliaFile3D();
            return TRUE;
        }
    }
    // Typing in the box copies its text into NomeFile3D at each change, so the member follows the
    // edit box without waiting for the page to be left.
    if (id == IDC_TIPO_FILE && codice == EN_CHANGE) {
        UpdateData(TRUE);
        return TRUE;
    }
    return CPaginaBase::OnCommand(wParam, lParam);
}
