// Printing and the print preview: each printed page through PaginaStampata.
#include "commands/view/CVantrelView.h"

#include <algorithm>
#include <ctime>

#include "commands/CGestoreComandi.h"
#include "blocks/CBlocco.h"
#include "commands/view/LogicaVista.h"
#include "construction/DialogoRaccordo.h"
#include "document/ImmagineSfondo.h"
#include "ui/finestre/ElaborazioneMessaggi.h"
#include "ui/finestre/EtichettaForma.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CPenna.h"
#include "geometry/DisegnoClippato.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/SostitutoNero.h"
#include "platform/ui/AnteprimaStampa.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "commands/view/detail/PaginaStampata.h"

// Prepares the scale and the shared entity settings for one printed page, and carries a print or
// preview job from its question to its end. ControllaIngombriStampa runs before either job and
// leaves m_StampaIngombri and the count of printable areas, which OnPreparePrinting turns into the
// number of pages. OnPrint then notes which page is due, and this constructor picks the matching
// area, fits the scale to it and writes the page texts. The destructor puts back the settings, so
// the object has to live as long as the page is being drawn. The window's view is saved here and
// returns only in OnEndPrinting.
CVantrelView::PaginaStampata::PaginaStampata(CVantrelView& vista, CVantrelDoc& doc, CDC* dc, const CRect& foglio) : v(vista)
{
    CScala& s = v.m_Scala;
    // Only the value 1 turns on black and white; without the key the colours stay.
    biancoNero = LeggiProfiloIntero("", "StampaBW", 0) == 1;
    // Set before the drawing area is worked out below, because that step multiplies the widest pen
    // by this factor.
    s.ImpostaFattorePenna(FattorePennaStampa(LeggiProfiloIntero("", "ScalaStampa", 2), dc->GetDeviceCaps(LOGPIXELSX),
                                             dc->GetDeviceCaps(LOGPIXELSY)));
    ImpostazioniEnti& imp = Impostazioni();
    // Impostazioni() hands out settings shared with the rest of the program, so the old values are
    // kept here before they are overwritten and the destructor writes them back.
    fontEtichette = imp.fontEtichette;
    nomeFont = imp.nomeFont;
    dimensioneFont = imp.dimensioneFont;
    imp.nomeFont = "Lucida console";
    // Computed from the saved size, so a size of 10 prints as 30.
    imp.dimensioneFont = dimensioneFont * 3;
    font.CreateFont(imp.dimensioneFont, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, imp.nomeFont);
    // From here the shared settings point into this object, so the destructor has to replace the
    // pointer before the font member goes away.
    imp.fontEtichette = &font;
    marcatore = s.Marcatore();
    s.ImpostaMarcatore(marcatore * 6);
    verifiche = imp.verifiche;
    composti = imp.composti;
    if (biancoNero) {
        // Both structures were copied whole just above, so the destructor can bring the colours
        // back whether or not they were forced to black.
        imp.verifiche.colore1 = imp.verifiche.colore2 = RGB(0, 0, 0);
        imp.composti.colore1 = imp.composti.colore2 = RGB(0, 0, 0);
    }
    margine = s.Margine();
    s.ImpostaMargine(0);
    // The box of the page: the printable extent area of this page, or the whole drawing.
    const CIngombro* area = nullptr;
    if (v.m_StampaIngombri) {
        // With one page per area the view is saved on the first page alone. Saving on a later page
        // would store the extent of the page before it, and OnEndPrinting would then show that
        // instead of the user's view.
        if (v.m_PrimaPagina) s.SalvaVista();
        int numero = 0;
        // Pages count printable areas only, starting from 1. With three areas of which the second
        // is not printable, page 2 takes the third. If no area matches, the pointer stays null and
        // the whole drawing is used.
        for (INT_PTR i = 0; i < doc.ingombri.GetSize() && !area; ++i)
            if (doc.ingombri[i].IsStampabile() && ++numero == v.m_PaginaStampa) area = &doc.ingombri[i];
    } else {
        s.SalvaVista();
    }
    CQuadrotto box;
    if (area) {
        box = area->rettangolo;
    } else {
        box = doc.IngombroTotale(false);
        const CSfondo& f = doc.sfondo;
        // The background picture widens the box only when it is set to be printed and has a real
        // rectangle.
        if (f.HaImmagine() && f.StampaBitmap && !f.Rettangolo().Vuoto()) {
            // An empty box is replaced, not joined, so that its corners do not count in the union.
            if (box.Vuoto()) box = f.Rettangolo();
            else box.Unisci(f.Rettangolo());
        }
        // An empty drawing still gets a box of 1000 by 1000 around the origin, so the scale is not
        // asked to fit an empty extent.
        if (box.Vuoto()) box = CQuadrotto(-500, -500, 500, 500);
    }
    s.ImpostaEstensione(box);
    // The widest pen is passed in device units, for example thickness 4 with a factor of 3 gives
    // 12, so that the drawing area can allow for thick lines.
    areaDisegno = AreaDisegnoSullaPagina(foglio, PennaPiuLarga(doc) * s.FattorePenna());
    const bool nome = LeggiProfiloIntero("", "StampaNome", 0) != 0, data = LeggiProfiloIntero("", "StampaData", 0) != 0;
    // With no text to write the device context is left untouched. A page for an area goes on even
    // with both options off, because the area's name is written.
    if (!nome && !data && !area) return;
    CString testoNome, testoData;
    // A document that was never saved has no path, so its title stands in.
    if (nome) testoNome = doc.GetPathName().IsEmpty() ? doc.GetTitle() : doc.GetPathName();
    if (data) {
        const std::time_t ora = OraCorrente();
        char testo[128] = "";
        // localtime may return null; the text then stays empty and no date is written.
        if (const std::tm* t = std::localtime(&ora)) std::strftime(testo, sizeof testo, "%c", t);
        testoData = testo;
    }
    // Colour, font, alignment and background mode are kept and put back below, so the drawing that
    // follows finds the context as it was.
    const COLORREF colore = dc->SetTextColor(RGB(0, 0, 0));
    CFont* prima = dc->SelectObject(&font);
    const UINT allinea = dc->GetTextAlign();
    const int fondo = dc->SetBkMode(TRANSPARENT);
    for (const TestoPagina& t :
         TestiPagina(foglio.Width(), foglio.Height(), testoNome, testoData, area ? static_cast<const char*>(area->nome) : nullptr)) {
        // Each text has its own alignment, which decides what its x and y refer to, so it is set
        // before the text goes out.
        dc->SetTextAlign(t.allineamento);
        dc->TextOut(t.x, t.y, t.testo);
    }
    dc->SetBkMode(fondo);
    dc->SetTextAlign(allinea);
    // The font has to leave the context before it is destroyed, since GDI does not allow deleting
    // a selected font.
    dc->SelectObject(prima);
    dc->SetTextColor(colore);
}

// Undoes the constructor's changes to the shared settings, the marker size and the margin. The
// extent is left alone: the next page sets its own, and OnEndPrinting brings back the window's.
CVantrelView::PaginaStampata::~PaginaStampata()
{
    ImpostazioniEnti& imp = Impostazioni();
    imp.fontEtichette = fontEtichette;
    imp.nomeFont = nomeFont;
    imp.dimensioneFont = dimensioneFont;
    imp.verifiche = verifiche;
    imp.composti = composti;
    v.m_Scala.ImpostaMarcatore(marcatore);
    v.m_Scala.ImpostaMargine(margine);
}

// Gives the widest line that may be drawn, between 1 and 1000. Layers that are not visible are
// left out, and a visible area counts twice its thickness, so an area of thickness 3 weighs as 6.
int CVantrelView::PaginaStampata::PennaPiuLarga(const CVantrelDoc& doc)
{
    int piuLarga = 1;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        const CLivello* l = doc.livelli[i];
        if (!l->Visibile(doc.livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) piuLarga = std::max(piuLarga, l->enti[j]->Spessore());
    }
    for (INT_PTR i = 0; i < doc.ingombri.GetSize(); ++i)
        if (doc.ingombri[i].IsVisibile()) piuLarga = std::max(piuLarga, doc.ingombri[i].spessore * 2);
    // A thickness from a file may be anything: the page keeps at least half of itself.
    return std::min(piuLarga, 1000);
}

// Returns false only when the user gives up. Otherwise m_StampaIngombri and the count are ready
// for OnPreparePrinting.
bool CVantrelView::ControllaIngombriStampa()
{
    CVantrelDoc* doc = GetDocument();
    m_NumeroIngombriStampabili = 0;
    if (doc)
        for (INT_PTR i = 0; i < doc->ingombri.GetSize(); ++i) m_NumeroIngombriStampabili += doc->ingombri[i].IsStampabile();
    // With no printable area there is nothing to choose, so no question is asked and the drawing
    // goes on one page.
    if (m_NumeroIngombriStampabili == 0) {
        m_StampaIngombri = false;
        return true;
    }
    switch (AfxMessageBox(62926, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: m_StampaIngombri = true; return true;
    case IDNO: m_StampaIngombri = false; return true;
    // Cancel, or closing the box, leaves the earlier choice as it was and stops the job.
    default: return false;
    }
}

void CVantrelView::StampaFile()
{
    // The question comes first because the base class leads to OnPreparePrinting, which needs the
    // answer.
    if (ControllaIngombriStampa()) CView::OnFilePrint();
}

void CVantrelView::AnteprimaFile()
{
    if (!ControllaIngombriStampa()) return;
    auto& s = ServiziDellaVista();
    // Remembered so that OnEndPrintPreview shows again only the bars that were visible before.
    // Without the service a bar counts as hidden.
    m_SchedeVisibili = s.barraVisibile && s.barraVisibile(0);
    m_TastiVisibili = s.barraVisibile && s.barraVisibile(1);
    if (s.mostraBarra) {
        if (m_SchedeVisibili) s.mostraBarra(0, false);
        if (m_TastiVisibili) s.mostraBarra(1, false);
    }
    CView::OnFilePrintPreview();
}

BOOL CVantrelView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // Three printable areas give pages 1 to 3, the same numbers the page constructor counts by.
    pInfo->SetMaxPage(m_StampaIngombri ? static_cast<UINT>(m_NumeroIngombriStampabili) : 1);
    return DoPreparePrinting(pInfo);
}

void CVantrelView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    m_PaginaStampa = static_cast<int>(pInfo->m_nCurPage);
    // The first page is the first of the chosen range, not page 1. Printing from page 3 must save
    // the view at page 3.
    m_PrimaPagina = pInfo->m_nCurPage == pInfo->GetFromPage();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ElaboraMessaggiSenzaBackup();
    // The bar's controls exist only in the preview, so real printing skips this part.
    if (pInfo->m_bPreview && pInfo->m_pFinestraAnteprima)
        if (CWnd* barra = pInfo->m_pFinestraAnteprima->GetDlgItem(AFX_IDW_PREVIEW_BAR)) {
            if (CWnd* pagine = barra->GetDlgItem(AFX_ID_PREVIEW_NUMPAGE)) pagine->ShowWindow(SW_HIDE);
            for (CWnd* figlio = barra->GetWindow(GW_CHILD); figlio; figlio = figlio->GetNextWindow()) {
                const CString classe = figlio->GetClassName();
                // Window class names ignore case, so the comparison does too. Only labels and
                // buttons have a text to translate.
                if (classe.CompareNoCase("Static") != 0 && classe.CompareNoCase("Button") != 0) continue;
                CString testo;
                figlio->GetWindowText(testo);
                figlio->SetWindowText(TraduciTesto(testo, "&"));
            }
        }
    // The base class calls OnDraw, so the page number and the first-page flag must be set by now.
    CView::OnPrint(pDC, pInfo);
}

void CVantrelView::OnEndPrinting(CDC*, CPrintInfo*)
{
    // Brings back the view that the page constructor saved.
    m_Scala.ScambiaVista();
    Invalidate();
}

void CVantrelView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT punto, CPreviewView* anteprima)
{
    CView::OnEndPrintPreview(pDC, pInfo, punto, anteprima);
    // The flags come from AnteprimaFile, so a bar that was already hidden before the preview stays
    // hidden.
    if (auto& s = ServiziDellaVista(); s.mostraBarra) {
        if (m_SchedeVisibili) s.mostraBarra(0, true);
        if (m_TastiVisibili) s.mostraBarra(1, true);
    }
}
