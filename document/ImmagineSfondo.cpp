/*
 * Draws the document's background picture, loads it from its file and reads its colour at a point
 * of the drawing. Drawing takes one of three routes: the running device's current frame when the
 * document has no picture of its own, the imaging kit for transparent or quality drawing, or a
 * direct copy of just the visible pixels. CaricaSfondo finds the file, fills the picture and sizes
 * its placement from the pixel size; ColoreSfondoInPunto uses that placement to turn a point into
 * a column and row. Rows are counted from the bottom, in step with the drawing's y.
 */
#include "document/ImmagineSfondo.h"

#include <algorithm>
#include <cmath>

#include "document/CVantrelDoc.h"
#include "geometry/CScala.h"
#include "imaging/image/CxImageZev.h"
#include "imaging/image/DisegnoImmagine.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CRgn.h"

// Divides distances from the picture's lower left corner by the size of one pixel. With 100
// columns placed on x 0 to 200 a pixel is 2 wide, so a view from 50 to 90 gives 25 and 45, widened
// to x0 = 24 and x1 = 46.
bool PixelVisibiliSfondo(const CQuadrotto& r, int larghezza, int altezza, const CQuadrotto& v, int* x0, int* y0,
                         int* x1, int* y1)
{
    // Written as a negated comparison so that NaN limits are refused too, along with the empty
    // placements that would make the pixel size zero.
    if (larghezza <= 0 || altezza <= 0 || !(r.xmax > r.xmin) || !(r.ymax > r.ymin)) return false;
    const double pw = (r.xmax - r.xmin) / larghezza, ph = (r.ymax - r.ymin) / altezza;
    // Limited to the picture's own rows and columns, so the copy never reads past its bits.
    auto limita = [](double valore, int massimo) {
        // NaN and negative values become 0, and large ones are cut before the cast, because
        // converting a double outside the int range is undefined.
        if (!(valore > 0)) return 0;
        return valore >= massimo ? massimo : static_cast<int>(valore);
    };
    *x0 = limita(std::floor((v.xmin - r.xmin) / pw) - 1, larghezza);
    *x1 = limita(std::ceil((v.xmax - r.xmin) / pw) + 1, larghezza);
    *y0 = limita(std::floor((v.ymin - r.ymin) / ph) - 1, altezza);
    *y1 = limita(std::ceil((v.ymax - r.ymin) / ph) + 1, altezza);
    return *x1 > *x0 && *y1 > *y0;
}

namespace {

// A turned picture fills its extents with the corners it was turned out of: only the quadrilateral
// of its four corners is drawn. Restores the device context when it goes.
class RitaglioVerticiSfondo
{
public:
    // The clip lasts as long as this object, so it must be a named local that outlives the drawing
    // calls.
    RitaglioVerticiSfondo(CDC* dc, const CScala& scala, const CxImageZev& immagine) : m_dc(dc)
    {
        if (std::fabs(immagine.Angolo) <= 0.0001) return;
        POINT punti[4];
        bool validi = false;
        for (int i = 0; i < 4; ++i) {
            const CPuntoXYZ& v = immagine.Vertici[i];
            validi = validi || v.x != 0 || v.y != 0;
            int x = 0, y = 0;
            scala.MondoASchermoIntero(v.x, v.y, &x, &y);
            punti[i] = POINT{x, y};
        }
        // Corners all at zero enclose no area, and clipping to them would hide the whole picture.
        if (!validi) return;
        CRgn regione;
        if (!regione.CreatePolygonRgn(punti, 4, ALTERNATE)) return;
        // The state is saved before the clip is narrowed, and RGN_AND keeps the clip the caller
        // had set. SaveDC answers 0 on failure, which the destructor takes as nothing to restore.
        // The context keeps its own copy of the region, so the local one may go.
        m_salvato = dc->SaveDC();
        dc->SelectClipRgn(&regione, RGN_AND);
    }
    ~RitaglioVerticiSfondo()
    {
        if (m_salvato) m_dc->RestoreDC(m_salvato);
    }
    RitaglioVerticiSfondo(const RitaglioVerticiSfondo&) = delete;
    RitaglioVerticiSfondo& operator=(const RitaglioVerticiSfondo&) = delete;

private:
    CDC* m_dc;
    int m_salvato = 0;
};

} // namespace

std::function<const CxImageZev*(CVantrelDoc&)>& FotogrammaDalVivo()
{
    static std::function<const CxImageZev*(CVantrelDoc&)> fotogramma;
    return fotogramma;
}

bool DisegnaImmagineSfondo(CVantrelDoc& doc, CDC* dc, const CScala& scala, int qualita)
{
    CSfondo& sfondo = doc.sfondo;
    const CQuadrotto& r = sfondo.Rettangolo();
    if (!sfondo.Presente && sfondo.DaDispositivo && sfondo.Visibile && FotogrammaDalVivo() && !r.Vuoto() &&
        r.Interseca(scala.AreaVisibile(), 0.0002)) {
        const CxImageZev* dalVivo = FotogrammaDalVivo()(doc);
        if (!dalVivo || !dalVivo->IsValid()) return false;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        scala.MondoASchermoIntero(r.xmin, r.ymax, &x1, &y1);
        scala.MondoASchermoIntero(r.xmax, r.ymin, &x2, &y2);
        ModoDisegnoImmagine modo;
        modo.liscio = qualita != 0;
        DisegnaCxImage(*dalVivo, dc->GetSafeHdc(), x1, y1, x2 - x1, y2 - y1, modo);
        return true;
    }
    if (!sfondo.HaImmagine() || r.Vuoto() || !r.Interseca(scala.AreaVisibile(), 0.0002)) return false;
    CxImageZev& immagine = sfondo.Immagine;
    // Built before the drawing routes below part, so the kit and the direct copy are both clipped
    // and every return restores the context.
    const RitaglioVerticiSfondo ritaglio(dc, scala, immagine);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    scala.MondoASchermoIntero(r.xmin, r.ymax, &x1, &y1);
    scala.MondoASchermoIntero(r.xmax, r.ymin, &x2, &y2);
    ModoDisegnoImmagine modo;
    if (sfondo.Trasparente || qualita) {
        if (!sfondo.Trasparente) ImpostaCursoreAttesa(true);
        modo.liscio = qualita != 0;
        // The picture's alpha channel carries the level; a transparent picture without one (its
        // pixels replaced since) is drawn at that level once.
        modo.opacita = sfondo.Trasparente && !immagine.AlphaIsValid() ? AlfaOpacitaSfondo(sfondo.Opacita) : 255;
        DisegnaCxImage(immagine, dc->GetSafeHdc(), x1, y1, x2 - x1, y2 - y1, modo);
        if (!sfondo.Trasparente) ImpostaCursoreAttesa(false);
        return true;
    }
    const int larghezza = static_cast<int>(immagine.GetWidth()), altezza = static_cast<int>(immagine.GetHeight());
    int px0, py0, px1, py1;
    if (!PixelVisibiliSfondo(r, larghezza, altezza, scala.AreaVisibile(), &px0, &py0, &px1, &py1)) return true;
    const double pw = r.Larghezza() / larghezza, ph = r.Altezza() / altezza;
    int sx0, sy0, sx1, sy1;
    // The target corners come from the same pixel borders as the source, so the part copied lands
    // where it would in the whole picture: column 24 of 2-unit pixels starts at xmin + 48. py1,
    // the upper row limit, gives the top edge.
    scala.MondoASchermoIntero(r.xmin + px0 * pw, r.ymin + py1 * ph, &sx0, &sy0);
    scala.MondoASchermoIntero(r.xmin + px1 * pw, r.ymin + py0 * ph, &sx1, &sy1);
    const std::vector<BYTE> info = InfoDibImmagine(immagine);
    // COLORONCOLOR drops surplus rows and columns instead of blending them. The context belongs to
    // the caller, so its mode is put back afterwards.
    const int stretch = dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchDIBits(sx0, sy0, sx1 - sx0, sy1 - sy0, px0, py0, px1 - px0, py1 - py0, immagine.DatiPixel(),
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
    dc->SetStretchBltMode(stretch);
    return true;
}

void CVantrelDoc::CaricaSfondo(const char* percorsoDisegno)
{
    CSfondo& s = sfondo;
    if (!fileSfondo || s.Percorso.IsEmpty()) return;
    const CString disegno = percorsoDisegno && *percorsoDisegno ? CString(percorsoDisegno) : GetPathName();
    char unita[16] = {}, cartella[4096] = {}, nome[1024] = {}, estensione[256] = {};
    _splitpath(s.Percorso, unita, cartella, nome, estensione);
    // A path that is not absolute (no drive, no root) or is gone: the same name in the drawing's folder.
    const bool assoluto = unita[0] != 0 || cartella[0] == '/' || cartella[0] == '\\';
    // For example, "foto.bmp" with the drawing in "C:\lavori\" is looked for as
    // "C:\lavori\foto.bmp", and so is "D:\vecchi\foto.bmp" once it is gone.
    if (!assoluto || _access(s.Percorso, 0) != 0) {
        char unitaDisegno[16] = {}, cartellaDisegno[4096] = {}, scarto[1024] = {}, scartoEst[256] = {};
        _splitpath(disegno, unitaDisegno, cartellaDisegno, scarto, scartoEst);
        CString vicino;
        vicino.Format("%s%s%s%s", unitaDisegno, cartellaDisegno, nome, estensione);
        if (_access(vicino, 0) == 0) {
            s.Percorso = vicino;
        } else if (!avvisaErroriLettura) {
            // With warnings off nobody is asked: the picture is marked absent and the load is not
            // tried.
            s.Presente = false;
            return;
        } else {
            CString scelto = vicino;
            // If the choice is cancelled the path stays unchanged and the load below is still
            // tried with it.
            if (Apertura().scegliFileImmagine && Apertura().scegliFileImmagine(scelto)) s.Percorso = scelto;
        }
    }
    ImpostaCursoreAttesa(true);
    const DWORD formato = s.Immagine.Carica(s.Percorso);
    ImpostaCursoreAttesa(false);
    if (formato != 0) {
        CQuadrotto& r = s.Immagine.Posizionamento;
        // The lower left corner stays fixed and the size follows the pixels: 800 columns of 0.5
        // give a width of 400.
        r.xmax = r.xmin + s.Immagine.GetWidth() * s.DimensionePixelX;
        r.ymax = r.ymin + s.Immagine.GetHeight() * s.DimensionePixelY;
        s.ApplicaChiaveEOpacita();
        s.TipoFile = static_cast<int>(formato);
        return;
    }
    if (avvisaErroriLettura) {
        CString testo;
        testo.Format("%s\n\n%s", TraduciTesto("Impossibile aprire il file").GetString(), s.Percorso.GetString());
        AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
        s.Presente = false;
    }
}

COLORREF CVantrelDoc::ColoreSfondoInPunto(const CPuntoXYZ& punto)
{
    CxImageZev& im = sfondo.Immagine;
    const CQuadrotto& r = im.Posizionamento;
    // An empty placement gives a position outside the picture, whose colour the kit answers.
    long colonna = -1, riga = -1;
    if (r.xmax > r.xmin && r.ymax > r.ymin) {
        const double x = im.GetWidth() * (punto.x - r.xmin) / (r.xmax - r.xmin);
        const double y = im.GetHeight() * (punto.y - r.ymin) / (r.ymax - r.ymin);
        // The bound keeps the casts within a 32-bit long for points far from the picture.
        if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e9 && std::fabs(y) < 1e9) {
            colonna = static_cast<long>(x);
            riga = static_cast<long>(y);
        }
    }
    const RGBQUAD c = im.GetPixelColor(colonna, riga, true);
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}
