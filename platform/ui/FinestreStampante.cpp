// The printer setup and page setup windows, built from our own controls so that every text in
// them is the program's Italian: printer or PDF file, paper, orientation, margins and the page
// preview that a derived page setup draws through OnDrawPage.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/core/Hooks.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/Appunti.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Stampanti.h"

namespace {

// The papers offered, upright, in millimetres, with the spooler's codes.
struct CartaImpostazione
{
    const char* nome;
    short codice;
    double larghezza, altezza;
};
constexpr CartaImpostazione kCarteImpostazione[] = {
    {"A3", DMPAPER_A3, 297.0, 420.0},         {"A4", DMPAPER_A4, 210.0, 297.0},
    {"A5", DMPAPER_A5, 148.0, 210.0},         {"Lettera", DMPAPER_LETTER, 215.9, 279.4},
    {"Legale", DMPAPER_LEGAL, 215.9, 355.6},
};
// Stored as the paper code when no paper of the table fits; the real size is then carried by the
// width and length fields alone.
constexpr short DMPAPER_PERSONALIZZATO = 256;
constexpr const char* TESTO_STAMPA_SU_FILE = "Stampa su file (PDF)";

// Refuses a null handle and also the value -1, so that neither reaches the Global functions.
bool BloccoImpostazioneValido(HGLOBAL h) { return h && h != reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(-1)); }

// Index in the table of the paper that differs by less than 1 mm on both sides, or -1. A size
// rounded to 216 x 279 still gives "Lettera" (off by 0.1 and 0.4). The sides must come upright:
// 297 x 210 finds nothing, so callers keep the orientation apart.
int CartaNota(double larghezza, double altezza)
{
    for (int i = 0; i < static_cast<int>(std::size(kCarteImpostazione)); ++i)
        if (std::fabs(kCarteImpostazione[i].larghezza - larghezza) < 1.0 &&
            std::fabs(kCarteImpostazione[i].altezza - altezza) < 1.0)
            return i;
    return -1;
}

// One decimal, dropped when it is zero: 215.9 gives "215.9", 210.0 gives "210".
CString NumeroImpostazione(double v)
{
    CString t;
    t.Format("%.1f", v);
    if (t.Right(2) == ".0") t = t.Left(t.GetLength() - 2);
    return t;
}

// The paper combo: the known papers, and the given one when it is none of them (item data: the
// index in the table, or -1 for that one).
void RiempiCarte(CComboBox& combo, double larghezza, double altezza)
{
    combo.ResetContent();
    for (int i = 0; i < static_cast<int>(std::size(kCarteImpostazione)); ++i) {
        const CartaImpostazione& c = kCarteImpostazione[i];
        const int v = combo.AddString(CString(c.nome) + " (" + NumeroImpostazione(c.larghezza) + " x " +
                                      NumeroImpostazione(c.altezza) + " mm)");
        combo.SetItemData(v, static_cast<DWORD_PTR>(i));
    }
    // A paper outside the table gets an entry of its own, so the combo always has something to
    // select and the size in use isn't silently replaced by a standard one.
    int scelta = CartaNota(larghezza, altezza);
    if (scelta < 0) {
        scelta = combo.AddString(CString("Personalizzato (") + NumeroImpostazione(larghezza) + " x " +
                                 NumeroImpostazione(altezza) + " mm)");
        combo.SetItemData(scelta, static_cast<DWORD_PTR>(-1));
    }
    combo.SetCurSel(scelta);
}

// The paper the combo shows; unchanged for the own one.
void LeggiCarta(const CComboBox& combo, double& larghezza, double& altezza)
{
    const int s = combo.GetCurSel();
    if (s < 0) return;
    // Read back as a signed number, so that the own paper's item data is -1 again and the range
    // check below leaves the caller's size alone.
    const auto i = static_cast<intptr_t>(combo.GetItemData(s));
    if (i < 0 || i >= static_cast<intptr_t>(std::size(kCarteImpostazione))) return;
    larghezza = kCarteImpostazione[i].larghezza;
    altezza = kCarteImpostazione[i].altezza;
}

// Paper (upright) and orientation of a DEVMODE block; false when there is none.
bool CartaDaDevMode(HGLOBAL h, double& larghezza, double& altezza, bool& orizzontale)
{
    DEVMODE dm{};
    // On false, no output has been touched, so the values the caller set beforehand stand.
    if (!LeggiDevMode(h, dm)) return false;
    if (dm.dmFields & DM_ORIENTATION) orizzontale = dm.dmOrientation == DMORIENT_LANDSCAPE;
    // A known paper code wins over the width and length fields, which are looked at only when the
    // code is absent or not in the table.
    for (const CartaImpostazione& c : kCarteImpostazione)
        if ((dm.dmFields & DM_PAPERSIZE) && dm.dmPaperSize == c.codice) {
            larghezza = c.larghezza;
            altezza = c.altezza;
            return true;
        }
    // These fields are in tenths of a millimetre: 2159 becomes 215.9. Sides under 100, that is
    // under 10 mm, are taken as not filled in.
    if ((dm.dmFields & DM_PAPERWIDTH) && (dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperWidth >= 100 &&
        dm.dmPaperLength >= 100) {
        larghezza = dm.dmPaperWidth / 10.0;
        altezza = dm.dmPaperLength / 10.0;
    }
    // True means only that there was a block to read. Fields it doesn't flag leave the outputs as
    // they came, so callers must set a sensible paper and orientation first.
    return true;
}

// The choice written into a DEVMODE: orientation, paper code and size.
void CartaInDevMode(DEVMODE& dm, double larghezza, double altezza, bool orizzontale)
{
    // CartaDaDevMode heeds only the fields flagged here, so a value written without its flag would
    // be lost on the way back.
    dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm.dmOrientation = orizzontale ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const int i = CartaNota(larghezza, altezza);
    dm.dmPaperSize = i >= 0 ? kCarteImpostazione[i].codice : DMPAPER_PERSONALIZZATO;
    // Tenths of a millimetre, rounded and held within a short: 297.0 becomes 2970. The sides stay
    // upright in landscape too; only dmOrientation tells the turn.
    dm.dmPaperWidth = static_cast<short>(std::clamp(larghezza * 10.0 + 0.5, 0.0, 32767.0));
    dm.dmPaperLength = static_cast<short>(std::clamp(altezza * 10.0 + 0.5, 0.0, 32767.0));
}

// A new block with the same bytes, which the caller must free or hand on; null when the handle is
// not usable or the block is empty.
HGLOBAL CopiaBloccoImpostazione(HGLOBAL h)
{
    if (!BloccoImpostazioneValido(h)) return nullptr;
    const SIZE_T n = GlobalSize(h);
    if (!n) return nullptr;
    HGLOBAL copia = GlobalAlloc(GMEM_MOVEABLE, n);
    void* d = GlobalLock(copia);
    const void* o = GlobalLock(h);
    if (d && o) std::memcpy(d, o, n);
    if (o) GlobalUnlock(h);
    if (d) GlobalUnlock(copia);
    return d ? copia : nullptr;
}

// A margin in hundredths of a millimetre from an edit's millimetres (a comma taken as the point);
// -1 when it is no number.
LONG MargineDaTesto(CString t)
{
    t.Trim();
    t.Replace(',', '.');
    if (t.IsEmpty()) return -1;
    char* fine = nullptr;
    const double v = std::strtod(t, &fine);
    // The whole text must be a number: "12,5" gives 1250, while "12 mm" stops at the space and
    // gives -1. The negated comparison also refuses NaN, and the upper limit of 10000 mm keeps
    // infinity and huge values away from the conversion to LONG.
    if (!fine || *fine || !(v >= 0.0) || v > 10000.0) return -1;
    return static_cast<LONG>(v * 100.0 + 0.5);
}

// x and y are the corner of the group box, and the buttons are placed from it. WS_GROUP on the
// first button alone puts both in one group, so checking one clears the other.
void AggiungiOrientamento(ModelloDialogo& m, int x, int y)
{
    AggiungiVisibile(m, "Button", "Orientamento", IDC_STATIC, x, y, 80, 38, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Verticale", IDC_IMPOSTA_VERTICALE, x + 6, y + 12, 70, 10,
                     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Orizzontale", IDC_IMPOSTA_ORIZZONTALE, x + 6, y + 24, 70, 10, BS_AUTORADIOBUTTON);
}

// The combo starts 50 units in and is cx - 56 wide, which leaves 6 units before the right edge of
// the box for whatever cx is given.
void AggiungiCarta(ModelloDialogo& m, int x, int y, int cx)
{
    AggiungiVisibile(m, "Button", "Carta", IDC_STATIC, x, y, cx, 30, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Dimensioni:", IDC_STATIC, x + 6, y + 14, 42, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_IMPOSTA_CARTA, x + 50, y + 12, cx - 56, 100,
                     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
}

} // namespace

// ---- The printer setup window of CPrintDialog ----

ModelloDialogo CPrintDialog::ModelloFinestra() const
{
    // Only the setup form is built here; the print form, which shares the class, comes from the
    // base. The other overrides make the same distinction before touching these controls.
    if (!m_soloImpostazione) return CCommonDialog::ModelloFinestra();
    ModelloDialogo m = CreaModelloDialogo(m_nTipo, m_titoloFinestra, 270, 114, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Button", "Stampante", IDC_STATIC, 7, 4, 256, 46, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Nome:", IDC_STATIC, 13, 18, 30, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_IMPOSTA_STAMPANTE_NOME, 45, 16, 212, 120,
                     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "File:", IDC_STATIC, 13, 34, 30, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_IMPOSTA_FILE, 45, 32, 212, 12, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    AggiungiCarta(m, 7, 54, 170);
    AggiungiOrientamento(m, 183, 54);
    AggiungiVisibile(m, "Button", "OK", IDOK, 158, 96, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 213, 96, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// Fills the controls from the live QPrinter and m_pdf. OnOK writes them back to the same two
// places, so cancelling changes neither.
BOOL CPrintDialog::OnInitDialog()
{
    CCommonDialog::OnInitDialog();
    if (!m_soloImpostazione) return TRUE;
    QPrinter* p = Stampante();
    auto* nomi = static_cast<CComboBox*>(GetDlgItem(IDC_IMPOSTA_STAMPANTE_NOME));
    if (nomi) {
        // The printers there are, then the PDF file (item data 1).
        int scelta = -1;
        for (const QString& n : QPrinterInfo::availablePrinterNames()) {
            const int i = nomi->AddString(DaQString(n));
            nomi->SetItemData(i, 0);
            if (m_pdf.IsEmpty() && n == p->printerName()) scelta = i;
        }
        const int file = nomi->AddString(TESTO_STAMPA_SU_FILE);
        nomi->SetItemData(file, 1);
        // With a PDF name the file entry is chosen. Without one and with no printer matching, it
        // is the first printer if there is one. With two printers, file is 2 and the choice 0;
        // with none, file is 0 and is itself the choice.
        if (!m_pdf.IsEmpty() || scelta < 0) scelta = m_pdf.IsEmpty() && file > 0 ? 0 : file;
        nomi->SetCurSel(scelta);
    }
    SetDlgItemText(IDC_IMPOSTA_FILE, m_pdf);
    // The page size is upright whatever the orientation, which the layout keeps separately; this
    // is the form RiempiCarte needs to recognise the paper.
    const QPageLayout pagina = p->pageLayout();
    const QSizeF mm = pagina.pageSize().size(QPageSize::Millimeter);
    if (auto* carta = static_cast<CComboBox*>(GetDlgItem(IDC_IMPOSTA_CARTA))) RiempiCarte(*carta, mm.width(), mm.height());
    CheckRadioButton(IDC_IMPOSTA_VERTICALE, IDC_IMPOSTA_ORIZZONTALE,
                     pagina.orientation() == QPageLayout::Landscape ? IDC_IMPOSTA_ORIZZONTALE : IDC_IMPOSTA_VERTICALE);
    // Comes after the printer combo has its selection, since the state of the file edit is worked
    // out from it.
    AggiornaFileStampa();
    return TRUE;
}

// The file name can be edited only while the PDF entry, the one with item data 1, is selected. No
// combo or no selection counts as a printer and disables the edit.
void CPrintDialog::AggiornaFileStampa()
{
    const auto* nomi = static_cast<CComboBox*>(GetDlgItem(IDC_IMPOSTA_STAMPANTE_NOME));
    const bool file = nomi && nomi->GetCurSel() >= 0 && nomi->GetItemData(nomi->GetCurSel()) == 1;
    if (CWnd* e = GetDlgItem(IDC_IMPOSTA_FILE)) e->EnableWindow(file);
}

BOOL CPrintDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_soloImpostazione && LOWORD(wParam) == IDC_IMPOSTA_STAMPANTE_NOME && HIWORD(wParam) == CBN_SELCHANGE) {
        AggiornaFileStampa();
        return TRUE;
    }
    return CCommonDialog::OnCommand(wParam, lParam);
}

// Checks the file name first, then moves the choice into the printer and closes. A PDF choice
// without a name returns before anything is stored, and the window stays open with the focus on
// the edit.
void CPrintDialog::OnOK()
{
    if (!m_soloImpostazione) {
        CCommonDialog::OnOK();
        return;
    }
    QPrinter* p = Stampante();
    const auto* nomi = static_cast<CComboBox*>(GetDlgItem(IDC_IMPOSTA_STAMPANTE_NOME));
    const int s = nomi ? nomi->GetCurSel() : -1;
    if (s >= 0 && nomi->GetItemData(s) == 1) {
        // A PDF file: it needs a name, which ends in ".pdf".
        CString file;
        GetDlgItemText(IDC_IMPOSTA_FILE, file);
        file.Trim();
        if (file.IsEmpty()) {
            MessageBeep(MB_ICONEXCLAMATION);
            if (CWnd* e = GetDlgItem(IDC_IMPOSTA_FILE)) GotoDlgCtrl(e);
            return;
        }
        // The ending is compared without regard to case: "prova.PDF" stays, "prova" becomes
        // "prova.pdf" and "prova.txt" becomes "prova.txt.pdf".
        if (!InQString(file).endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) file += ".pdf";
        m_pdf = file;
    } else if (s >= 0) {
        CString nome;
        nomi->GetLBText(s, nome);
        // A name left in m_pdf would make OnInitDialog select the PDF entry again the next time,
        // in spite of the printer chosen here.
        m_pdf.Empty();
        p->setPrinterName(InQString(nome));
    }
    double larghezza = 210.0, altezza = 297.0;
    // The printer's present paper is the starting value, because LeggiCarta changes nothing when
    // the combo shows the own paper or has no selection.
    const QSizeF mm = p->pageLayout().pageSize().size(QPageSize::Millimeter);
    larghezza = mm.width();
    altezza = mm.height();
    if (const auto* carta = static_cast<CComboBox*>(GetDlgItem(IDC_IMPOSTA_CARTA))) LeggiCarta(*carta, larghezza, altezza);
    const int i = CartaNota(larghezza, altezza);
    // A paper of the table is set through its spooler code, so Qt knows it as that standard paper;
    // any other is passed by its upright size in millimetres.
    p->setPageSize(i >= 0 ? QPageSize(QPageSize::id(kCarteImpostazione[i].codice))
                          : QPageSize(QSizeF(larghezza, altezza), QPageSize::Millimeter));
    p->setPageOrientation(IsDlgButtonChecked(IDC_IMPOSTA_ORIZZONTALE) == BST_CHECKED ? QPageLayout::Landscape
                                                                                     : QPageLayout::Portrait);
    EndDialog(IDOK);
}

HDC CPrintDialog::CreatePrinterDC() { return CreaDCDaImpostazioni(m_pd.hDevNames, m_pd.hDevMode); }

// ---- CPageSetupDialog ----

IMPLEMENT_DYNAMIC(CPageSetupDialog, CCommonDialog)

BEGIN_MESSAGE_MAP(CPageSetupDialog, CCommonDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPageSetupDialog::CPageSetupDialog(DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_nTipo = IDD_DIALOGO_PAGINA;
    m_titoloFinestra = "Imposta pagina";
    m_psd.lStructSize = sizeof(PAGESETUPDLG);
    // Both flags are added whatever the caller asks for: sizes and margins are handled in
    // hundredths of a millimetre throughout, and OnDrawPage is called only with the paint hook
    // flag set.
    m_psd.Flags = dwFlags | PSD_INHUNDREDTHSOFMILLIMETERS | PSD_ENABLEPAGEPAINTHOOK;
    // A4 upright with margins of 10 mm, until the caller puts other values in before showing the
    // window.
    m_psd.ptPaperSize = POINT{21000, 29700};
    m_psd.rtMargin = RECT{1000, 1000, 1000, 1000};
}

CPageSetupDialog::~CPageSetupDialog()
{
    // Only the blocks the window made itself, also when the caller put others in their place;
    // the caller's stay the caller's.
    if (m_modoProprio) GlobalFree(m_modoProprio);
    if (m_nomiPropri) GlobalFree(m_nomiPropri);
}

// Values are in hundredths of a millimetre, and either pointer may be null when that rectangle
// isn't wanted. The margins change only when OnOK accepts all four, so typing in the window
// doesn't show here.
void CPageSetupDialog::GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const
{
    if (lpRectMargins) *lpRectMargins = m_psd.rtMargin;
    if (lpRectMinMargins) *lpRectMinMargins = m_psd.rtMinMargin;
}

// This and the next two read the same names block, which yields driver, device and port together,
// and return one part each; an empty string when the block can't be read.
CString CPageSetupDialog::GetDeviceName() const
{
    CString d, v, p;
    return LeggiDevNames(m_psd.hDevNames, d, v, p) ? v : CString();
}

CString CPageSetupDialog::GetDriverName() const
{
    CString d, v, p;
    return LeggiDevNames(m_psd.hDevNames, d, v, p) ? d : CString();
}

CString CPageSetupDialog::GetPortName() const
{
    CString d, v, p;
    return LeggiDevNames(m_psd.hDevNames, d, v, p) ? p : CString();
}

// Points into the settings' block itself, not to a copy, so the caller must not free it. Null when
// there is no block or it is shorter than a DEVMODE.
DEVMODE* CPageSetupDialog::GetDevMode() const
{
    if (!BloccoImpostazioneValido(m_psd.hDevMode) || GlobalSize(m_psd.hDevMode) < sizeof(DEVMODE)) return nullptr;
    auto* dm = static_cast<DEVMODE*>(GlobalLock(m_psd.hDevMode));
    GlobalUnlock(m_psd.hDevMode);
    return dm;
}

HDC CPageSetupDialog::CreatePrinterDC() { return CreaDCDaImpostazioni(m_psd.hDevNames, m_psd.hDevMode); }

// A derived class returns nonzero here to stop the whole preview; 0 lets the drawing steps go on.
UINT CPageSetupDialog::PreDrawPage(WORD, WORD, LPPAGESETUPDLG) { return 0; }

// Called once for each drawing step with its rectangle. Nonzero means the derived class has drawn
// that step itself; 0 asks for the standard drawing.
UINT CPageSetupDialog::OnDrawPage(CDC*, UINT, LPRECT) { return 0; }

ModelloDialogo CPageSetupDialog::ModelloFinestra() const
{
    ModelloDialogo m = CreaModelloDialogo(m_nTipo, m_titoloFinestra, 270, 190, STILE_DIALOGO_MODALE);
    // An empty control that only reserves the place: OnPaint takes its rectangle and draws the
    // page there.
    AggiungiVisibile(m, "Static", "", IDC_IMPOSTA_ANTEPRIMA, 75, 5, 120, 80, 0);
    AggiungiCarta(m, 7, 88, 256);
    AggiungiOrientamento(m, 7, 122);
    AggiungiVisibile(m, "Button", "Margini (millimetri)", IDC_STATIC, 93, 122, 170, 38, BS_GROUPBOX);
    const DWORD edit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
    AggiungiVisibile(m, "Static", "Sinistro:", IDC_STATIC, 99, 136, 38, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_IMPOSTA_SINISTRO, 139, 134, 36, 12, edit);
    AggiungiVisibile(m, "Static", "Destro:", IDC_STATIC, 181, 136, 36, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_IMPOSTA_DESTRO, 221, 134, 36, 12, edit);
    AggiungiVisibile(m, "Static", "Superiore:", IDC_STATIC, 99, 148, 38, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_IMPOSTA_SUPERIORE, 139, 146, 36, 12, edit);
    AggiungiVisibile(m, "Static", "Inferiore:", IDC_STATIC, 181, 148, 36, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_IMPOSTA_INFERIORE, 221, 146, 36, 12, edit);
    AggiungiVisibile(m, "Button", "OK", IDOK, 103, 170, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 158, 170, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Stampante...", IDC_IMPOSTA_STAMPANTE, 213, 170, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

BOOL CPageSetupDialog::OnInitDialog()
{
    CCommonDialog::OnInitDialog();
    // The paper and orientation of the settings; without them the paper size given.
    m_orizzontale = m_psd.ptPaperSize.x > m_psd.ptPaperSize.y;
    m_cartaL = std::min(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y) / 100.0;
    m_cartaA = std::max(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y) / 100.0;
    // A short side under 10 mm, which includes a size of zero, falls back to A4.
    if (m_cartaL < 10.0) {
        m_cartaL = 210.0;
        m_cartaA = 297.0;
    }
    // Must follow the defaults above: it replaces only what the block really holds, and nothing
    // when there is no block.
    CartaDaDevMode(m_psd.hDevMode, m_cartaL, m_cartaA, m_orizzontale);
    if (auto* carta = static_cast<CComboBox*>(GetDlgItem(IDC_IMPOSTA_CARTA))) RiempiCarte(*carta, m_cartaL, m_cartaA);
    CheckRadioButton(IDC_IMPOSTA_VERTICALE, IDC_IMPOSTA_ORIZZONTALE,
                     m_orizzontale ? IDC_IMPOSTA_ORIZZONTALE : IDC_IMPOSTA_VERTICALE);
    const LONG margini[4] = {m_psd.rtMargin.left, m_psd.rtMargin.top, m_psd.rtMargin.right, m_psd.rtMargin.bottom};
    const int id[4] = {IDC_IMPOSTA_SINISTRO, IDC_IMPOSTA_SUPERIORE, IDC_IMPOSTA_DESTRO, IDC_IMPOSTA_INFERIORE};
    for (int i = 0; i < 4; ++i) {
        SetDlgItemText(id[i], NumeroImpostazione(margini[i] / 100.0));
        if (CWnd* e = GetDlgItem(id[i])) e->EnableWindow(!(m_psd.Flags & PSD_DISABLEMARGINS));
    }
    if (CWnd* c = GetDlgItem(IDC_IMPOSTA_CARTA)) c->EnableWindow(!(m_psd.Flags & PSD_DISABLEPAPER));
    for (int r : {IDC_IMPOSTA_VERTICALE, IDC_IMPOSTA_ORIZZONTALE})
        if (CWnd* c = GetDlgItem(r)) c->EnableWindow(!(m_psd.Flags & PSD_DISABLEORIENTATION));
    if (CWnd* c = GetDlgItem(IDC_IMPOSTA_STAMPANTE)) c->ShowWindow(m_psd.Flags & PSD_DISABLEPRINTER ? SW_HIDE : SW_SHOW);
    return TRUE;
}

// Brings the paper and orientation members in line with the controls; without a window they stay
// as they are. The margins are not read here, since the preview and OnOK each take them from the
// edits.
void CPageSetupDialog::LeggiScelta()
{
    if (!m_hWnd) return;
    if (const auto* carta = static_cast<CComboBox*>(GetDlgItem(IDC_IMPOSTA_CARTA))) LeggiCarta(*carta, m_cartaL, m_cartaA);
    m_orizzontale = IsDlgButtonChecked(IDC_IMPOSTA_ORIZZONTALE) == BST_CHECKED;
}

BOOL CPageSetupDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), codice = HIWORD(wParam);
    switch (id) {
    case IDC_IMPOSTA_CARTA:
        if (codice != CBN_SELCHANGE) break;
        LeggiScelta();
        Invalidate();
        return TRUE;
    case IDC_IMPOSTA_VERTICALE:
    case IDC_IMPOSTA_ORIZZONTALE:
    case IDC_IMPOSTA_SINISTRO:
    case IDC_IMPOSTA_DESTRO:
    case IDC_IMPOSTA_SUPERIORE:
    case IDC_IMPOSTA_INFERIORE:
        // The radio buttons announce a change with BN_CLICKED and the edits with EN_CHANGE, so one
        // test serves both. Other notifications go on to the base class.
        if (codice != BN_CLICKED && codice != EN_CHANGE) break;
        LeggiScelta();
        Invalidate();
        return TRUE;
    case IDC_IMPOSTA_STAMPANTE:
        ImpostaStampante();
        return TRUE;
    default: break;
    }
    return CCommonDialog::OnCommand(wParam, lParam);
}

void CPageSetupDialog::ImpostaStampante()
{
    // Picks up what the controls show now, so that the printer window opens with the same paper
    // and orientation.
    LeggiScelta();
    // On copies of the settings: the caller's blocks are not freed under it; ours replace them.
    CPrintDialog d(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION, this);
    d.m_pd.hDevMode = CopiaBloccoImpostazione(m_psd.hDevMode);
    d.m_pd.hDevNames = CopiaBloccoImpostazione(m_psd.hDevNames);
    if (d.m_pd.hDevMode) {
        auto* dm = static_cast<DEVMODE*>(GlobalLock(d.m_pd.hDevMode));
        if (dm && GlobalSize(d.m_pd.hDevMode) >= sizeof(DEVMODE)) CartaInDevMode(*dm, m_cartaL, m_cartaA, m_orizzontale);
        if (dm) GlobalUnlock(d.m_pd.hDevMode);
    } else {
        // With no DEVMODE to carry the choice, it goes straight to the printer object that the
        // setup window reads when it opens.
        d.Stampante()->setPageSize(QPageSize(QSizeF(m_cartaL, m_cartaA), QPageSize::Millimeter));
        d.Stampante()->setPageOrientation(m_orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    // On cancel the blocks held by the setup window are released and the settings keep the ones
    // they had.
    if (d.DoModal() != IDOK) {
        GlobalFree(d.m_pd.hDevMode);
        GlobalFree(d.m_pd.hDevNames);
        return;
    }
    // The earlier blocks of our own go only now, after their copies were made and the new choice
    // accepted. Ownership of the new ones passes to the two members that the destructor frees;
    // both m_psd handles are replaced at once, so neither points to a freed block.
    if (m_modoProprio) GlobalFree(m_modoProprio);
    if (m_nomiPropri) GlobalFree(m_nomiPropri);
    m_psd.hDevMode = m_modoProprio = d.m_pd.hDevMode;
    m_psd.hDevNames = m_nomiPropri = d.m_pd.hDevNames;
    // The setup window may have changed paper and orientation, so the controls are filled again;
    // the combo is rebuilt because the new paper may need an own entry.
    CartaDaDevMode(m_psd.hDevMode, m_cartaL, m_cartaA, m_orizzontale);
    if (auto* carta = static_cast<CComboBox*>(GetDlgItem(IDC_IMPOSTA_CARTA))) RiempiCarte(*carta, m_cartaL, m_cartaA);
    CheckRadioButton(IDC_IMPOSTA_VERTICALE, IDC_IMPOSTA_ORIZZONTALE,
                     m_orizzontale ? IDC_IMPOSTA_ORIZZONTALE : IDC_IMPOSTA_VERTICALE);
    Invalidate();
}

void CPageSetupDialog::OnOK()
{
    LeggiScelta();
    const int id[4] = {IDC_IMPOSTA_SINISTRO, IDC_IMPOSTA_SUPERIORE, IDC_IMPOSTA_DESTRO, IDC_IMPOSTA_INFERIORE};
    LONG v[4] = {};
    for (int i = 0; i < 4; ++i) {
        CString t;
        GetDlgItemText(id[i], t);
        v[i] = MargineDaTesto(t);
    }
    // The sides as turned, since the margins refer to the turned page: A4 in landscape gives 29700
    // x 21000.
    const LONG larghezza = static_cast<LONG>((m_orizzontale ? m_cartaA : m_cartaL) * 100.0 + 0.5);
    const LONG altezza = static_cast<LONG>((m_orizzontale ? m_cartaL : m_cartaA) * 100.0 + 0.5);
    // Margins that are numbers and leave some paper between them; the first wrong one takes the focus.
    for (int i = 0; i < 4; ++i) {
        const bool orizzontali = i == 0 || i == 2;
        // With the order left, top, right, bottom, two places on is the opposite side: 0 pairs
        // with 2 and 1 with 3. On upright A4, 10500 left and 10500 right make 21000 and are
        // refused; 10500 and 10499 pass. An opposite margin that is no number is skipped here and
        // caught on its own turn.
        const LONG opposto = v[(i + 2) % 4];
        if (v[i] < 0 || (opposto >= 0 && v[i] + opposto >= (orizzontali ? larghezza : altezza))) {
            MessageBeep(MB_ICONEXCLAMATION);
            if (CWnd* e = GetDlgItem(id[i])) GotoDlgCtrl(e);
            return;
        }
    }
    // Nothing is stored before all four margins have passed, so a refused OK leaves the settings
    // as they were.
    m_psd.rtMargin = RECT{v[0], v[1], v[2], v[3]};
    m_psd.ptPaperSize = POINT{larghezza, altezza};
    // The choice into the settings: the caller's block in place, else one of our own.
    if (!BloccoImpostazioneValido(m_psd.hDevMode) || GlobalSize(m_psd.hDevMode) < sizeof(DEVMODE)) {
        // A block of our own can still exist here when the caller has put another handle in its
        // place; it is freed before its member is overwritten.
        if (m_modoProprio) GlobalFree(m_modoProprio);
        // Zeroed, so no field counts as set until CartaInDevMode flags the ones it writes.
        m_psd.hDevMode = m_modoProprio = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
        if (auto* dm = static_cast<DEVMODE*>(GlobalLock(m_psd.hDevMode))) {
            dm->dmSize = sizeof(DEVMODE);
            std::snprintf(dm->dmDeviceName, sizeof dm->dmDeviceName, "%s", GetDeviceName().GetString());
            GlobalUnlock(m_psd.hDevMode);
        }
    }
    if (auto* dm = static_cast<DEVMODE*>(GlobalLock(m_psd.hDevMode))) {
        CartaInDevMode(*dm, m_cartaL, m_cartaA, m_orizzontale);
        GlobalUnlock(m_psd.hDevMode);
    }
    EndDialog(IDOK);
}

// Draws the page in steps, from the back to the front: whole page, minimum margins, margins, lines
// of text. Each is first offered to OnDrawPage, and the standard drawing follows only if that
// declines. It reads the margin edits directly, so the picture follows the typing before OK.
void CPageSetupDialog::DisegnaAnteprima(CDC& dc, const RECT& area)
{
    const CRect a(area);
    if (m_psd.Flags & PSD_DISABLEPAGEPAINTING) return;
    const int nota = CartaNota(m_cartaL, m_cartaA);
    const auto codice = static_cast<WORD>(nota >= 0 ? kCarteImpostazione[nota].codice : DMPAPER_PERSONALIZZATO);
    if ((m_psd.Flags & PSD_ENABLEPAGEPAINTHOOK) && PreDrawPage(codice, static_cast<WORD>(m_orizzontale ? 1 : 0), &m_psd))
        return;
    // The page as turned, as large as the area allows with room for its shadow.
    const double l = m_orizzontale ? m_cartaA : m_cartaL, h = m_orizzontale ? m_cartaL : m_cartaA;
    // The smaller ratio makes both sides fit. For upright A4 in 120 x 80 pixels, 114/210 is about
    // 0.54 and 74/297 about 0.25, so the height decides and the page is 52 pixels wide, starting
    // 34 from the left.
    const double scala = std::min((a.Width() - 6) / l, (a.Height() - 6) / h);
    // An area of 6 pixels or less on either side leaves no room for a page, so nothing is drawn.
    if (!(scala > 0)) return;
    const int pl = static_cast<int>(l * scala), ph = static_cast<int>(h * scala);
    CRect pagina(a.left + (a.Width() - pl) / 2, a.top + (a.Height() - ph) / 2, 0, 0);
    pagina.right = pagina.left + pl;
    pagina.bottom = pagina.top + ph;
    // Insets the page by margins in hundredths of a millimetre, turned into pixels and rounded:
    // 1000 at a scale of 0.25 is 10 mm, or 2.5 pixels, and moves the edge by 3.
    auto rientro = [&](const RECT& m) {
        return CRect(pagina.left + static_cast<int>(m.left / 100.0 * scala + 0.5),
                     pagina.top + static_cast<int>(m.top / 100.0 * scala + 0.5),
                     pagina.right - static_cast<int>(m.right / 100.0 * scala + 0.5),
                     pagina.bottom - static_cast<int>(m.bottom / 100.0 * scala + 0.5));
    };
    RECT margini = m_psd.rtMargin;
    if (m_hWnd) {
        const int id[4] = {IDC_IMPOSTA_SINISTRO, IDC_IMPOSTA_SUPERIORE, IDC_IMPOSTA_DESTRO, IDC_IMPOSTA_INFERIORE};
        LONG* campo[4] = {&margini.left, &margini.top, &margini.right, &margini.bottom};
        for (int i = 0; i < 4; ++i) {
            CString t;
            GetDlgItemText(id[i], t);
            // While an edit is empty or holds no number, that side keeps the stored margin, so the
            // preview doesn't jump during typing.
            if (const LONG v = MargineDaTesto(t); v >= 0) *campo[i] = v;
        }
    }
    const bool gancio = (m_psd.Flags & PSD_ENABLEPAGEPAINTHOOK) != 0;
    // The rectangle is taken by value: a derived class may alter the one it gets without moving
    // the steps that follow.
    auto passo = [&](UINT messaggio, CRect r) { return gancio && OnDrawPage(&dc, messaggio, &r) != 0; };

    if (!passo(WM_PSD_FULLPAGERECT, pagina)) {
        // The shadow goes first, 3 pixels down and to the right, and the white page then covers
        // all but its edge.
        dc.FillSolidRect(pagina.left + 3, pagina.top + 3, pl, ph, RGB(128, 128, 128));
        dc.FillSolidRect(&pagina, RGB(255, 255, 255));
        CPen bordo(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* prima = dc.SelectObject(&bordo);
        CGdiObject* pennello = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&pagina);
        // The earlier brush and pen go back before the local pen is destroyed at the end of the
        // block; a pen must not be deleted while selected in a DC.
        dc.SelectObject(pennello);
        dc.SelectObject(prima);
    }
    // The result is not used, because the minimum margins have no standard drawing.
    passo(WM_PSD_MINMARGINRECT, rientro(m_psd.rtMinMargin));
    const CRect testo = rientro(margini);
    if (!passo(WM_PSD_MARGINRECT, testo)) {
        CPen punti(PS_DOT, 1, RGB(128, 128, 128));
        CPen* prima = dc.SelectObject(&punti);
        CGdiObject* pennello = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&testo);
        dc.SelectObject(pennello);
        dc.SelectObject(prima);
    }
    if (!passo(WM_PSD_GREEKTEXTRECT, testo) && testo.Width() > 4 && testo.Height() > 4) {
        // Lines of "text", a short one ending each paragraph of five.
        CPen riga(PS_SOLID, 1, RGB(160, 160, 160));
        CPen* prima = dc.SelectObject(&riga);
        int n = 0;
        for (int y = testo.top + 3; y < testo.bottom - 2; y += 3, ++n) {
            // Every fifth line, where n is 4, 9, 14 and so on, stops at half the width.
            const int fine = n % 5 == 4 ? testo.left + testo.Width() / 2 : testo.right - 2;
            dc.MoveTo(testo.left + 2, y);
            dc.LineTo(fine, y);
        }
        dc.SelectObject(prima);
    }
}

void CPageSetupDialog::OnPaint()
{
    // The ordinary painting comes first; drawn before it, the preview could be painted over.
    Default();
    CWnd* area = GetDlgItem(IDC_IMPOSTA_ANTEPRIMA);
    if (!area) return;
    CRect r;
    area->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while the DC below works in those of the dialog's
    // client area.
    ScreenToClient(&r);
    // Drawn aside and copied whole under the preview's place, so it never shows half drawn.
    CClientDC schermo(this);
    CDC memoria;
    CBitmap figura;
    if (!memoria.CreateCompatibleDC(&schermo) || !figura.CreateCompatibleBitmap(&schermo, r.Width(), r.Height())) return;
    CBitmap* prima = memoria.SelectObject(&figura);
    // A new bitmap has no defined contents, so the dialog's face colour is laid down first; it
    // stays visible around the page and when the preview draws nothing.
    memoria.FillSolidRect(0, 0, r.Width(), r.Height(), GetSysColor(COLOR_3DFACE));
    // In the preview's own coordinates, as the page-paint steps get them.
    DisegnaAnteprima(memoria, CRect(0, 0, r.Width(), r.Height()));
    schermo.BitBlt(r.left, r.top, r.Width(), r.Height(), &memoria, 0, 0, SRCCOPY);
    // The bitmap is declared after the memory DC and so is destroyed before it; it has to be out
    // of the DC by then.
    memoria.SelectObject(prima);
}
