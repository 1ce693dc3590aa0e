/*
 * Lets the user set brightness and contrast on two scroll bars, with a preview in the drawing's
 * first view. A bar movement or a reset button leads to Aggiorna, which adjusts a copy of the
 * background picture and has it painted in place of the real one for a moment. The document is
 * changed for good on OK, when Aggiorna is called without a bar. Esegui must supply the document
 * first, because without it the bars move but nothing is previewed or applied.
 */
#include "imaging/editing/DialogoLuminosita.h"

#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/ControlliComuni.h"
#include "ui/controls/PulsanteImmagine.h"

BEGIN_MESSAGE_MAP(CDialogoLuminosita, CDialogoBase)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_AZZERA_LUMINOSITA, OnAzzeraLuminosita)
    ON_BN_CLICKED(IDC_AZZERA_CONTRASTO, OnAzzeraContrasto)
END_MESSAGE_MAP()

namespace {

constexpr UINT ICONA_AZZERA_LUMINOSITA = 1023, ICONA_AZZERA_CONTRASTO = 1039;
// Used both as the page size given to the bars and as the step of a click beside the thumb, so the
// two stay in agreement.
constexpr int PAGINA_LUMINOSITA = 16;

ModelloDialogo ModelloLuminositaSfondo()
{
    // The template is built in memory, so no dialog resource is needed. The control identifiers
    // must match those in the message map and in Aggiorna.
    ModelloDialogo m =
        CreaModelloDialogo(IDD_LUMINOSITA_SFONDO, "Luminosit\xe0 e contrasto", 240, 96, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Button", "Luminosit\xe0", 1001, 7, 5, 226, 28, BS_GROUPBOX);
    AggiungiVisibile(m, "ScrollBar", "", IDC_BARRA_LUMINOSITA, 14, 16, 188, 11, SBS_HORZ | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "0", IDC_AZZERA_LUMINOSITA, 208, 14, 18, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Contrasto", 1002, 7, 37, 226, 28, BS_GROUPBOX);
    AggiungiVisibile(m, "ScrollBar", "", IDC_BARRA_CONTRASTO, 14, 48, 188, 11, SBS_HORZ | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "0", IDC_AZZERA_CONTRASTO, 208, 46, 18, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 66, 74, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 124, 74, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

void PreparaBarraLuminosita(CWnd* barra, int minimo, int massimo)
{
    auto* b = static_cast<CScrollBar*>(barra);
    if (!b) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // The mask covers range and page but not position, which is why the position is set separately
    // afterwards.
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = minimo;
    si.nMax = massimo;
    si.nPage = PAGINA_LUMINOSITA;
    b->SetScrollInfo(&si, TRUE);
    b->SetScrollPos(0, TRUE);
}

int PosizioneBarraLuminosita(CWnd* dialogo, int id)
{
    auto* b = static_cast<CScrollBar*>(dialogo->GetDlgItem(id));
    // A missing bar reads as 0, which is also the neutral position both bars start from.
    return b ? b->GetScrollPos() : 0;
}

} // namespace

CDialogoLuminosita::CDialogoLuminosita(CWnd* pParent) : CDialogoBase(IDD_LUMINOSITA_SFONDO, pParent)
{
    InitModalIndirect(ModelloLuminositaSfondo(), pParent);
}

INT_PTR CDialogoLuminosita::Esegui(CVantrelDoc* documento)
{
    // Stored before DoModal, which does not return until the dialog closes; the handlers that run
    // meanwhile depend on it.
    m_pDocumento = documento;
    return DoModal();
}

BOOL CDialogoLuminosita::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    // The icons when the resources have them, else the buttons keep their "0".
    for (const auto& [id, icona] : {std::pair{IDC_AZZERA_LUMINOSITA, ICONA_AZZERA_LUMINOSITA},
                                    std::pair{IDC_AZZERA_CONTRASTO, ICONA_AZZERA_CONTRASTO}}) {
        HICON h = CaricaIcona16(icona);
        if (h) SendDlgItemMessage(id, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(h));
    }
    PreparaBarraLuminosita(GetDlgItem(IDC_BARRA_LUMINOSITA), -255, 255);
    PreparaBarraLuminosita(GetDlgItem(IDC_BARRA_CONTRASTO), -100, 100);
    return TRUE;
}

void CDialogoLuminosita::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The pointer is null when the message comes from a window's own scroll bar rather than from a
    // control.
    if (pScrollBar) {
        const int pos = pScrollBar->GetScrollPos();
        // A click on an arrow or the page area ends no drag, so it previews at once; a dragged
        // thumb previews when let go.
        switch (nSBCode) {
        // A scroll bar control does not move its thumb by itself, so each case sets the new
        // position before Aggiorna reads it. Windows keeps the position within the range.
        case SB_LINELEFT: pScrollBar->SetScrollPos(pos - 1); Aggiorna(pScrollBar); break;
        case SB_LINERIGHT: pScrollBar->SetScrollPos(pos + 1); Aggiorna(pScrollBar); break;
        case SB_PAGELEFT: pScrollBar->SetScrollPos(pos - PAGINA_LUMINOSITA); Aggiorna(pScrollBar); break;
        case SB_PAGERIGHT: pScrollBar->SetScrollPos(pos + PAGINA_LUMINOSITA); Aggiorna(pScrollBar); break;
        // The message carries the position in 16 bits, so -100 arrives as 65436 and the cast to
        // short makes it negative again. The preview is left to the SB_ENDSCROLL that follows.
        case SB_THUMBPOSITION: pScrollBar->SetScrollPos(static_cast<short>(nPos)); break;
        case SB_ENDSCROLL: Aggiorna(pScrollBar); break;
        default: break;
        }
    }
    CDialogoBase::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CDialogoLuminosita::Azzera(int idBarra)
{
    auto* b = static_cast<CScrollBar*>(GetDlgItem(idBarra));
    if (!b) return;
    b->SetScrollPos(0, TRUE);
    // Just the one bar goes back to 0. Aggiorna reads both, so the other setting stays in the
    // preview.
    Aggiorna(b);
}

void CDialogoLuminosita::OnAzzeraLuminosita() { Azzera(IDC_BARRA_LUMINOSITA); }

void CDialogoLuminosita::OnAzzeraContrasto() { Azzera(IDC_BARRA_CONTRASTO); }

void CDialogoLuminosita::Aggiorna(CScrollBar* barra)
{
    // A bar that is neither of the two is ignored. Null passes on purpose, as it is the request to
    // apply the values.
    if (barra && barra != GetDlgItem(IDC_BARRA_LUMINOSITA) && barra != GetDlgItem(IDC_BARRA_CONTRASTO)) return;
    const int luminosita = PosizioneBarraLuminosita(this, IDC_BARRA_LUMINOSITA);
    const int contrasto = PosizioneBarraLuminosita(this, IDC_BARRA_CONTRASTO);
    if (!m_pDocumento) return;
    if (!barra) {
        // The values go to the document itself here, with no copy and no preview.
        m_pDocumento->LuminositaContrastoSfondo(luminosita, contrasto);
        return;
    }
    // Each preview starts from the document's own picture.
    CxImageZev copia(m_pDocumento->sfondo.Immagine);
    // Since the copy is fresh, moving from 10 to 20 shows 20 and not the sum of both.
    if (copia.IsValid()) copia.Light(luminosita, contrasto);
    MostraAnteprima(copia);
}

void MostraSfondoInAnteprima(CVantrelDoc& documento, const CxImageZev& immagine)
{
    if (!documento.sfondo.Immagine.IsValid()) return;
    POSITION pos = documento.GetFirstViewPosition();
    auto* vista = dynamic_cast<CVantrelView*>(pos ? documento.GetNextView(pos) : nullptr);
    // All the early exits stand before the swap below. A return added between the swap and the
    // restoring line would leave the preview as the document's picture.
    if (!vista || !vista->m_hWnd) return;
    CxImageZev& attuale = documento.sfondo.Immagine;
    CxImageZev salvata(attuale);
    // The view draws whatever the document holds, so the preview takes that place while it is
    // painted and the saved copy is put back straight after.
    attuale = immagine;
    {
        CClientDC dc(vista);
        // Sets the view's mapping and origin on the device context, without which the picture
        // would not land where the drawing has it.
        vista->OnPrepareDC(&dc);
        vista->DisegnaSfondo(&dc);
    }
    attuale = salvata;
}

void CDialogoLuminosita::MostraAnteprima(const CxImageZev& immagine)
{
    if (m_pDocumento) MostraSfondoInAnteprima(*m_pDocumento, immagine);
}

void CDialogoLuminosita::OnOK()
{
    // Applied before the base class ends the dialog, while the bars can still be read. Cancel does
    // not come through here, so the document's picture stays as it was.
    Aggiorna(nullptr);
    CDialogoBase::OnOK();
}
