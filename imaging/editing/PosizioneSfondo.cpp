// Where the background picture lies: carried along by moves, turned from its unrotated copy so
// that repeated turns never blur it, rectified in perspective from four picks.
#include <cmath>

#include "document/CSfondo.h"
#include "document/CVantrelDoc.h"
#include "entities/CPunto.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Trasformazione.h"

namespace {

// The placement copy goes into the step the caller holds open.
void RegistraIstantaneaPosizione(CVantrelDoc& d, CIstantaneaSfondo* istantanea)
{
    // The snapshot is null when undo is off. One refused by the undo list remains owned here and
    // is freed.
    if (istantanea && !d.annulla.InsertReplaced(istantanea)) delete istantanea;
}

constexpr double GRADI_PER_RADIANTE = 57.29577951308232;

} // namespace

bool CVantrelDoc::TrasformaSfondo(Trasformazione t)
{
    if (!sfondo.HaImmagine()) return false;
    CxImageZev& im = sfondo.Immagine;
    // Taken before anything moves. The true limits it to the placement, since a transformation
    // here leaves the pixels alone.
    auto* istantanea = annulla.Abilitato() ? new CIstantaneaSfondo(im, true) : nullptr;
    im.Posizionamento.Trasforma(t);
    // The corners must follow the placement, because RuotaSfondo turns them from where they stand
    // and derives the new placement from them.
    for (CPuntoXYZ& v : im.Vertici) v.Trasforma(t);
    if (im.GetWidth() > 0 && im.GetHeight() > 0) {
        // The pixel count is fixed, so a change of scale shows up in the pixel size: 500 units
        // over 1000 columns give 0.5.
        sfondo.DimensionePixelX = (im.Posizionamento.xmax - im.Posizionamento.xmin) / im.GetWidth();
        sfondo.DimensionePixelY = (im.Posizionamento.ymax - im.Posizionamento.ymin) / im.GetHeight();
    }
    RegistraIstantaneaPosizione(*this, istantanea);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0);
    return true;
}

bool CVantrelDoc::RuotaSfondo(CPuntoXYZ perno, double angolo)
{
    if (!sfondo.HaImmagine()) return false;
    CxImageZev& im = sfondo.Immagine;
    CxImageZev& master = sfondo.ImmagineDiritta;
    const auto origine = [](const CPuntoXYZ& p) { return p.x == 0 && p.y == 0; };
    // Corners still at the origin mark the first turn, when the unrotated copy is made. Later
    // turns skip this block and reuse that copy.
    if (origine(master.Vertici[0]) && origine(master.Vertici[3])) {
        const CQuadrotto& r = im.Posizionamento;
        // The order, top left, bottom left, bottom right, top right, has to stay the same
        // everywhere the corners are used.
        im.Vertici[0] = r.AltoSinistra();
        im.Vertici[1] = r.BassoSinistra();
        im.Vertici[2] = r.BassoDestra();
        im.Vertici[3] = r.AltoDestra();
        // Copied after the corners are set, so the copy carries them too and the test above finds
        // it made the next time.
        master = im;
        // Square pixels, so that the turn keeps the picture's proportions.
        const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
        double& px = sfondo.DimensionePixelX;
        double& py = sfondo.DimensionePixelY;
        if (px > 0 && py > 0 && px != py) {
            if (px > py) {
                // The coarser axis gets more pixels until both have the finer size: with px 0.5,
                // py 0.25 and w 1000 the copy becomes 2000 columns of 0.25, still 500 units wide.
                master.Resample2(static_cast<long>(w * px / py), h, CxImage::IM_BICUBIC2, CxImage::OM_REPEAT);
                px = py;
            } else {
                master.Resample2(w, static_cast<long>(h * py / px), CxImage::IM_BICUBIC2, CxImage::OM_REPEAT);
                py = px;
            }
        }
    }
    // The full picture is kept, pixels included, because it is about to be replaced by a fresh
    // rendering.
    auto* istantanea = annulla.Abilitato() ? new CIstantaneaSfondo(im, false) : nullptr;
    if (!master.IsValid()) {
        delete istantanea;
        return false;
    }
    // Total angle and corners are saved before the assignment from master overwrites them. With
    // the picture at 0.3 radians and a turn of 0.2, the pixels are rendered at 0.5 from the copy,
    // while the corners, already at 0.3, turn by just 0.2.
    const double totale = angolo + im.Angolo;
    CPuntoXYZ vertici[4];
    for (int i = 0; i < 4; ++i) vertici[i] = im.Vertici[i];
    im = master;
    // The kit turns counter-clockwise for a positive angle, as the drawing's angles go: the
    // pixels turn the same way as the corners.
    if (std::fabs(totale) > 0.0001)
        im.Rotate2(static_cast<float>(totale * GRADI_PER_RADIANTE), nullptr, CxImage::IM_BILINEAR, CxImage::OM_BACKGROUND, nullptr, true,
                   false);
    im.Angolo = totale;
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, perno.x, perno.y);
    ImpostaAngoloTrasformazione(&t, angolo);
    for (int i = 0; i < 4; ++i) {
        vertici[i].Trasforma(t);
        im.Vertici[i] = vertici[i];
    }
    // The placement becomes the upright box around the turned corners, which is the area the
    // enlarged bitmap covers.
    im.Posizionamento.xmin = MinimoDi4(vertici[0].x, vertici[1].x, vertici[2].x, vertici[3].x);
    im.Posizionamento.ymin = MinimoDi4(vertici[0].y, vertici[1].y, vertici[2].y, vertici[3].y);
    im.Posizionamento.xmax = MassimoDi4(vertici[0].x, vertici[1].x, vertici[2].x, vertici[3].x);
    im.Posizionamento.ymax = MassimoDi4(vertici[0].y, vertici[1].y, vertici[2].y, vertici[3].y);
    RegistraIstantaneaPosizione(*this, istantanea);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0);
    return true;
}

bool CVantrelDoc::ProspettivaSfondo(CPuntoXYZ punti[4], int focale)
{
    CxImageZev& im = sfondo.Immagine;
    // A copy, so that the way back to the drawing below uses the placement from before the
    // rectification.
    const CQuadrotto r = im.Posizionamento;
    const double larghezza = r.xmax - r.xmin, altezza = r.ymax - r.ymin;
    // An empty placement or picture cannot be mapped: refused.
    if (!im.IsValid() || !(larghezza > 0) || !(altezza > 0)) return false;
    int xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = static_cast<int>((punti[i].x - r.xmin) / larghezza * im.GetWidth());
        ys[i] = static_cast<int>((punti[i].y - r.ymin) / altezza * im.GetHeight());
    }
    // The snapshot is taken before the attempt and thrown away if the rectification is refused, so
    // a failure leaves no undo record.
    auto* istantanea = annulla.Abilitato() ? new CIstantaneaSfondo(im, false) : nullptr;
    if (!im.RaddrizzaProspettiva(xs, ys, focale)) {
        delete istantanea;
        return false;
    }
    // xs and ys are read again after the call, together with the size the picture now has. The
    // results overwrite the caller's punti and are also shown as provisional points.
    for (int i = 0; i < 4; ++i) {
        // Back to the drawing at the pixel's centre.
        punti[i].x = (xs[i] + 0.5) * larghezza / im.GetWidth() + r.xmin;
        // The half pixel picks the centre: row 100 of 400 over a height of 200 gives 50.25 above
        // ymin.
        punti[i].y = (ys[i] + 0.5) * altezza / im.GetHeight() + r.ymin;
        AggiungiProvvisorio(new CPunto(punti[i]), nullptr);
    }
    RegistraIstantaneaPosizione(*this, istantanea);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0);
    return true;
}
