#include "platform/ui/DialoghiComuni.h"

#include <QColorDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/Stampante.h"
#include "platform/ui/CView.h"
#include "platform/ui/Stampanti.h"
#include "platform/ui/detail/Finestra.h"

namespace {

QWidget* GenitoreQt(CWnd* w) { return w ? w->Widget() : nullptr; }

} // namespace

// ---- CCommonDialog ----

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

ModelloDialogo CCommonDialog::ModelloFinestra() const
{
    ModelloDialogo m;
    m.stile = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    m.cx = 200;
    m.cy = 40;
    m.titolo = m_titoloFinestra;
    return m;
}

INT_PTR CCommonDialog::DoModal()
{
    CicloAnnidato annidato;
    m_copiaModello = ModelloFinestra();
    m_nIDTemplate = m_nTipo;
    const bool propria = FinestraPropria();
    // Our own window belongs to the program's window as every modal dialog does.
    CWnd* genitore = propria ? ProprietarioModale(m_pGenitore, this) : m_pGenitore;
    if (!CreaDaModello(m_copiaModello, genitore, true)) return -1;
    const HWND hGenitore = genitore ? genitore->m_hWnd : nullptr;
    const bool riabilita = propria && DisabilitaProprietarioModale(*this, hGenitore);
    if (!m_terminato && !AffidaFinestraModale(*this, m_nTipo)) {
        if (propria) {
            QEventLoop ciclo;
            m_ciclo = &ciclo;
            ciclo.exec();
            m_ciclo = nullptr;
        } else {
            // On screen: the Qt dialog asks, our window stays out of sight.
            if (QWidget* w = Widget()) w->hide();
            EndDialog(static_cast<int>(EseguiQt()));
        }
    }
    if (!m_terminato) EndDialog(IDCANCEL);
    if (riabilita && ::IsWindow(hGenitore)) ::EnableWindow(hGenitore, TRUE);
    const INT_PTR risultato = m_nModalResult;
    Concluso(risultato);
    FinestraModaleChiusa(*this, m_nTipo, risultato);
    if (m_hWnd) DestroyWindow();
    return risultato;
}

// ---- CColorDialog ----

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

COLORREF* CColorDialog::GetSavedCustomColors()
{
    static COLORREF personalizzati[16] = {};
    return personalizzati;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_nTipo = IDD_DIALOGO_COLORE;
    m_titoloFinestra = "Colore";
    m_cc.lStructSize = sizeof(CHOOSECOLOR);
    m_cc.rgbResult = clrInit;
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags | (clrInit ? CC_RGBINIT : 0);
}

INT_PTR CColorDialog::EseguiQt()
{
    const QColor c = QColorDialog::getColor(QColor(GetRValue(m_cc.rgbResult), GetGValue(m_cc.rgbResult), GetBValue(m_cc.rgbResult)),
                                            GenitoreQt(m_pGenitore));
    if (!c.isValid()) return IDCANCEL;
    m_cc.rgbResult = RGB(c.red(), c.green(), c.blue());
    return IDOK;
}

// ---- CFontDialog ----

IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, void*, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_nTipo = IDD_DIALOGO_FONT;
    m_titoloFinestra = "Carattere";
    if (lplfInitial) m_lf = *lplfInitial;
    m_cf.lStructSize = sizeof(CHOOSEFONT);
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags | (lplfInitial ? CF_INITTOLOGFONTSTRUCT : 0);
    m_cf.iPointSize = m_lf.lfHeight ? static_cast<INT>(std::abs(m_lf.lfHeight) * 72 * 10 / 96) : 100;
}

void CFontDialog::ScegliFont(const char* nome, int decimiPunto, int peso, BOOL corsivo)
{
    std::snprintf(m_lf.lfFaceName, sizeof m_lf.lfFaceName, "%s", nome ? nome : "");
    m_cf.iPointSize = std::max(decimiPunto, 10);
    m_lf.lfWeight = peso;
    m_lf.lfItalic = corsivo ? 1 : 0;
}

void CFontDialog::Concluso(INT_PTR risultato)
{
    // The height for the screen: negative, the character height in pixels at 96 dots per inch.
    if (risultato == IDOK) m_lf.lfHeight = -static_cast<LONG>((m_cf.iPointSize * 96 + 360) / 720);
}

INT_PTR CFontDialog::EseguiQt()
{
    QFont iniziale(InQString(CString(m_lf.lfFaceName)));
    iniziale.setPointSizeF(m_cf.iPointSize / 10.0);
    iniziale.setBold(m_lf.lfWeight >= 600);
    iniziale.setItalic(m_lf.lfItalic != 0);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, iniziale, GenitoreQt(m_pGenitore));
    if (!ok) return IDCANCEL;
    ScegliFont(DaQString(f.family()), static_cast<int>(f.pointSizeF() * 10.0 + 0.5), f.bold() ? 700 : 400, f.italic());
    return IDOK;
}

// ---- CPrintDialog ----

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_soloImpostazione(bPrintSetupOnly)
{
    m_nTipo = IDD_DIALOGO_STAMPA;
    m_titoloFinestra = bPrintSetupOnly ? "Imposta stampante" : "Stampa";
    m_pd.lStructSize = sizeof(PRINTDLG);
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = m_pd.nMaxPage = 1;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() { delete m_propria; }

QPrinter* CPrintDialog::Stampante()
{
    if (m_stampanteEsterna) return m_stampanteEsterna;
    if (!m_propria) m_propria = new QPrinter(QPrinter::HighResolution);
    return m_propria;
}

CString CPrintDialog::GetDeviceName() const
{
    if (!m_pdf.IsEmpty()) return "PDF";
    const QPrinter* p = m_stampanteEsterna ? m_stampanteEsterna : m_propria;
    return p ? DaQString(p->printerName()) : CString();
}

INT_PTR CPrintDialog::DoModal()
{
    // The caller's settings start the dialog; a file printer named there keeps its file.
    ApplicaImpostazioni(*Stampante(), m_pd.hDevMode, m_pd.hDevNames);
    CString driver, dispositivo, porta;
    if (m_pdf.IsEmpty() && LeggiDevNames(m_pd.hDevNames, driver, dispositivo, porta) && dispositivo == STAMPANTE_PDF)
        m_pdf = porta;
    return CCommonDialog::DoModal();
}

void CPrintDialog::Concluso(INT_PTR risultato)
{
    if (risultato != IDOK) return;
    QPrinter* p = Stampante();
    if (m_pd.hDevMode && m_pd.hDevMode != reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)) &&
        GlobalSize(m_pd.hDevMode) >= sizeof(DEVMODE))
        ScriviDevMode(*p, m_pd.hDevMode);
    else
        m_pd.hDevMode = CreaBloccoDevMode(*p);
    CString driver, dispositivo, porta;
    const CString nome = DaQString(p->printerName());
    const bool letti = LeggiDevNames(m_pd.hDevNames, driver, dispositivo, porta);
    // A file printer: its names say so, the file as the port.
    if (!m_pdf.IsEmpty()) {
        if (!letti || dispositivo != STAMPANTE_PDF || porta != m_pdf) {
            if (HGLOBAL nuovo = CreaBloccoDevNames(STAMPANTE_PDF, STAMPANTE_PDF, m_pdf)) {
                if (m_pd.hDevNames && m_pd.hDevNames != reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
                    GlobalFree(m_pd.hDevNames);
                m_pd.hDevNames = nuovo;
            }
        }
        return;
    }
    if (letti && dispositivo == STAMPANTE_PDF) {
        // Back from a file to a printer: the printer's names, no file.
        driver.Empty();
        dispositivo.Empty();
        porta.Empty();
    }
    // A new printer chosen: its names replace the block's.
    if (!letti || dispositivo.IsEmpty() || (!nome.IsEmpty() && nome != dispositivo)) {
        HGLOBAL nuovo = CreaBloccoDevNames(driver, nome.IsEmpty() ? dispositivo.GetString() : nome.GetString(), porta);
        if (nuovo) {
            if (m_pd.hDevNames && m_pd.hDevNames != reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
                GlobalFree(m_pd.hDevNames);
            m_pd.hDevNames = nuovo;
        }
    }
}

DEVMODE* CPrintDialog::GetDevMode() const
{
    if (!m_pd.hDevMode || GlobalSize(m_pd.hDevMode) < sizeof(DEVMODE)) return nullptr;
    auto* dm = static_cast<DEVMODE*>(GlobalLock(m_pd.hDevMode));
    GlobalUnlock(m_pd.hDevMode);
    return dm;
}

CString CPrintDialog::GetDriverName() const
{
    CString d, v, p;
    return LeggiDevNames(m_pd.hDevNames, d, v, p) ? d : CString();
}

CString CPrintDialog::GetPortName() const
{
    CString d, v, p;
    return LeggiDevNames(m_pd.hDevNames, d, v, p) ? p : CString();
}

void CPrintDialog::StampaSuPdf(const char* percorso) { m_pdf = percorso ? percorso : ""; }

BOOL CPrintDialog::CreaDCStampa(CDCStampante& dc)
{
    if (!m_pdf.IsEmpty()) {
        const QPageLayout pagina = Stampante()->pageLayout();
        const QSizeF mm = pagina.pageSize().size(QPageSize::Millimeter);
        const bool orizzontale = pagina.orientation() == QPageLayout::Landscape;
        return dc.CreaPdf(m_pdf, orizzontale ? mm.height() : mm.width(), orizzontale ? mm.width() : mm.height(), 300);
    }
    return dc.CreaSuStampante(Stampante());
}

INT_PTR CPrintDialog::EseguiQt()
{
    QPrinter* p = Stampante();
    QPrintDialog d(p, GenitoreQt(m_pGenitore));
    d.setWindowTitle(InQString(m_titoloFinestra));
    d.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
    d.setFromTo(m_pd.nFromPage, m_pd.nToPage);
    if (d.exec() != QDialog::Accepted) return IDCANCEL;
    if (d.printRange() == QAbstractPrintDialog::PageRange) {
        m_pd.Flags |= PD_PAGENUMS;
        m_pd.nFromPage = static_cast<WORD>(d.fromPage());
        m_pd.nToPage = static_cast<WORD>(d.toPage());
    }
    if (p->outputFormat() == QPrinter::PdfFormat && !p->outputFileName().isEmpty()) m_pdf = DaQString(p->outputFileName());
    return IDOK;
}

// ---- CDialogoCartella ----

IMPLEMENT_DYNAMIC(CDialogoCartella, CCommonDialog)

CDialogoCartella::CDialogoCartella(LPCTSTR titolo, LPCTSTR iniziale, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_nTipo = IDD_DIALOGO_CARTELLA;
    m_titoloFinestra = titolo ? titolo : "Cartella";
    m_cartella = iniziale ? iniziale : "";
}

INT_PTR CDialogoCartella::EseguiQt()
{
    const QString c = QFileDialog::getExistingDirectory(GenitoreQt(m_pGenitore), InQString(m_titoloFinestra), InQString(m_cartella));
    if (c.isEmpty()) return IDCANCEL;
    m_cartella = DaQString(c);
    return IDOK;
}

struct ITEMIDLIST__
{
    CString percorso;
};

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* bi)
{
    CDialogoCartella d(bi ? bi->lpszTitle : nullptr, nullptr, bi ? CWnd::FromHandle(bi->hwndOwner) : nullptr);
    if (d.DoModal() != IDOK || d.GetPath().IsEmpty()) return nullptr;
    if (bi && bi->pszDisplayName) {
        // The display name buffer is MAX_PATH long by contract.
        std::snprintf(bi->pszDisplayName, 260, "%s", DaQString(QFileInfo(InQString(d.GetPath())).fileName()).GetString());
    }
    return new ITEMIDLIST__{d.GetPath()};
}

BOOL SHGetPathFromIDList(LPITEMIDLIST pidl, LPSTR pszPath)
{
    if (!pidl || !pszPath) return FALSE;
    std::snprintf(pszPath, 260, "%s", pidl->percorso.GetString());
    return pidl->percorso.GetLength() < 260;
}

void LiberaPidl(LPITEMIDLIST pidl) { delete pidl; }
