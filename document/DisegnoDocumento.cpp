// The drawing drawn into device contexts that no view owns: previews, thumbnails, reports and the
// preview picture of native files.
#include "document/CVantrelDoc.h"
#include "document/ImmagineSfondo.h"
#include "document/format/RegistroFormato.h"
#include "geometry/CScala.h"
#include "imaging/image/DisegnoImmagine.h"
#include "entities/CEnte.h"
#include "entities/ImpostazioniEnti.h"
#include "imaging/image/CxImageZev.h"
#include "integration/ServiziSistema.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/FinestraDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CWnd.h"
#include "integration/Sfondo.h"

namespace {

// The caller's rectangle wins. Without one, the client area of the window that owns the context is
// used; a memory context has no window, so its callers pass a rectangle.
CRect RettangoloDi(CDC* dc, const CRect* rettangolo)
{
    if (rettangolo) return *rettangolo;
    CRect r;
    if (CWnd* w = FinestraDelDC(dc)) w->GetClientRect(&r);
    return r;
}

} // namespace

// Measures the drawing and also stores the result in ingombroVisualizzazione, so the call changes
// the document as well as answering. With conIngombri the stored extents grow to take in the
// rectangles of ingombri too.
CQuadrotto CVantrelDoc::IngombroTotale(bool conIngombri)
{
    CQuadrotto q;
    CalcolaIngombro(q, false, false, true);
    if (conIngombri)
        for (INT_PTR i = 0; i < ingombri.GetSize(); ++i) q.Unisci(ingombri[i].rettangolo);
    ingombroVisualizzazione = q;
    return q;
}

// livelloVerifiche is left out of the loop and drawn last, so its entities lie on top of the other
// layers.
void CVantrelDoc::DisegnaLivelli(CDC* dc, const CScala& scala)
{
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
        if (livelli[i] != livelloVerifiche) livelli[i]->Disegna(dc, scala, livelloCorrente, 4095);
    if (livelloVerifiche) livelloVerifiche->Disegna(dc, scala, nullptr, 4095);
}

// The colour goes only to DisegnaStampa; livelloVerifiche is drawn with Disegna as in
// DisegnaLivelli and does not take it.
void CVantrelDoc::DisegnaLivelliConColore(CDC* dc, const CScala& scala, COLORREF colore)
{
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
        if (livelli[i] != livelloVerifiche) livelli[i]->DisegnaStampa(dc, scala, colore, livelloCorrente, 4095);
    if (livelloVerifiche) livelloVerifiche->Disegna(dc, scala, nullptr, 4095);
}

// Fits the drawing to the rectangle through the document's own scalaDocumento, which keeps that
// setting after the call. From back to front it draws the background, picture, layers, checks
// layer and ingombri.
void CVantrelDoc::DisegnaTutto(CDC* dc, const CRect* rettangolo, bool riempiSfondo, bool unColore, bool includiSistema,
                               bool lineeSottili, const CQuadrotto* ingombroNoto)
{
    if (!dc) return;
    ImpostaCursoreAttesa(true);
    CRect r = RettangoloDi(dc, rettangolo);
    // In this mode the picture alone is shown, on black and without a margin. The branch returns
    // before the extents are measured, so ingombroVisualizzazione keeps its earlier value, and it
    // must switch off the wait cursor itself.
    if (anteprimaGrafica && sfondo.HaImmagine() && !sfondo.Rettangolo().Vuoto()) {
        scalaDocumento.Reimposta();
        scalaDocumento.ImpostaMargine(0);
        scalaDocumento.ImpostaEstensione(sfondo.Rettangolo());
        scalaDocumento.ImpostaFinestra(r, TRUE);
        scalaDocumento.CalcolaMarcatore(r);
        dc->FillSolidRect(&r, RGB(0, 0, 0));
        DisegnaImmagineSfondo(*this, dc, scalaDocumento, 1);
        ImpostaCursoreAttesa(false);
        return;
    }
    CQuadrotto estensione;
    // Extents the caller already knows save a pass over the entities. Both branches refresh
    // ingombroVisualizzazione before the picture is merged, so the picture widens only the local
    // extents.
    if (ingombroNoto) ingombroVisualizzazione = estensione = *ingombroNoto;
    else estensione = IngombroTotale(false);
    if (sfondo.HaImmagine()) estensione.Unisci(sfondo.Rettangolo());
    scalaDocumento.Reimposta();
    scalaDocumento.ImpostaEstensione(estensione);
    if (riempiSfondo) DisegnaSfondo(dc, r, TRUE);
    // Over the background black and dark entities stand out as in the view; the picture stored in
    // the file keeps the drawing's own colours.
    const ColoriContrastati contrasto(riempiSfondo && !unColore && !AnteprimaFileInCorso ? dc : nullptr,
                                      FondoProgramma(), TabellaColori16);
    // Done after the background fill, so the fill reaches the edges while the drawing keeps a
    // 2-pixel margin: a 200 x 100 rectangle leaves 196 x 96 to draw in.
    r.DeflateRect(2, 2);
    scalaDocumento.ImpostaFinestra(r, TRUE);
    scalaDocumento.CalcolaMarcatore(r);
    DisegnaImmagineSfondo(*this, dc, scalaDocumento, 1);
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (l->numero == LIVELLO_VERIFICHE || (l->numero == LIVELLO_ASSI && !includiSistema)) continue;
        // lineeSottili is tested first, so with both flags set the layers are drawn thin and
        // unColore has no effect here.
        if (lineeSottili) l->DisegnaConSpessore(dc, scalaDocumento, 1, nullptr, &estensione);
        else if (unColore) l->DisegnaStampa(dc, scalaDocumento, RGB(0, 0, 0), nullptr, 4095, &estensione);
        else l->Disegna(dc, scalaDocumento, nullptr, 4095, &estensione);
    }
    if (includiSistema && livelloVerifiche) livelloVerifiche->Disegna(dc, scalaDocumento, nullptr, 4095);
    for (INT_PTR i = 0; i < ingombri.GetSize(); ++i)
        if (ingombri[i].IsVisibile()) ingombri[i].Disegna(dc, scalaDocumento, i == ingombroCorrente);
    ImpostaCursoreAttesa(false);
}

// Renders into a temporary 32-bit bitmap of the image's own size, then loads the result back into
// the image. The caller must therefore size the image first; with a zero size, or when GDI cannot
// make the context or bitmap, it stays as it was.
void DisegnaAnteprimaDocumento(CVantrelDoc& doc, CxImageZev& immagine, const CQuadrotto* ingombroNoto)
{
    const int larghezza = static_cast<int>(immagine.GetWidth()), altezza = static_cast<int>(immagine.GetHeight());
    CDC memoria;
    if (larghezza <= 0 || altezza <= 0 || !memoria.CreateCompatibleDC(nullptr)) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = larghezza;
    info.bmiHeader.biHeight = altezza;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bit = nullptr;
    HBITMAP bitmap = CreateDIBSection(memoria.GetSafeHdc(), &info, DIB_RGB_COLORS, &bit, nullptr, 0);
    if (!bitmap) return;
    HGDIOBJ vecchia = SelectObject(memoria.GetSafeHdc(), bitmap);

    // The picture shows the drawing as it is, not the user's selection or the block labels: while
    // the flag is up, entities draw as if not selected (no pass over the drawing to clear them).
    const int nomeBlocco = Visualizzazione().nomeBlocco;
    Visualizzazione().nomeBlocco = 0;
    // The earlier value is put back rather than zero, so a preview made inside another does not
    // end the outer one's mode.
    const BYTE anteprima = AnteprimaFileInCorso;
    AnteprimaFileInCorso = 1;
    const CRect r(0, 0, larghezza, altezza);
    doc.DisegnaTutto(&memoria, &r, true, false, false, false, ingombroNoto);
    AnteprimaFileInCorso = anteprima;
    Visualizzazione().nomeBlocco = nomeBlocco;

    // GDI cannot delete a bitmap that is still selected into a context, so the old one goes back
    // first.
    SelectObject(memoria.GetSafeHdc(), vecchia);
    CaricaCxImageDaBitmap(immagine, bitmap);
    DeleteObject(bitmap);
}
