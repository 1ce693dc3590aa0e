// Edits of the background picture's pixels, each kept for undo as a full copy of the picture.
#include <cmath>
#include <functional>

#include "document/CLivello.h"
#include "document/CSfondo.h"
#include "document/CVantrelDoc.h"
#include "platform/core/WinBitmap.h"

namespace {

// The pixel under a drawing point, rows from the bottom; false outside the placement or with an
// empty placement or picture.
bool PixelModificaSfondo(const CxImageZev& immagine, const CPuntoXYZ& punto, long& x, long& y)
{
    const CQuadrotto& r = immagine.Posizionamento;
    const double larghezza = r.xmax - r.xmin, altezza = r.ymax - r.ymin;
    if (!immagine.IsValid() || !(larghezza > 0) || !(altezza > 0) || !r.ContienePunto(punto, 0)) return false;
    const long w = static_cast<long>(immagine.GetWidth()), h = static_cast<long>(immagine.GetHeight());
    x = static_cast<long>((punto.x - r.xmin) / larghezza * w);
    y = static_cast<long>((punto.y - r.ymin) / altezza * h);
    // The far edges belong to the last column and row.
    if (x >= w) x = w - 1;
    if (y >= h) y = h - 1;
    return x >= 0 && y >= 0;
}

RGBQUAD ColoreLivelloModificaSfondo(const CVantrelDoc& d)
{
    return ColorrefInRGBQuad(d.livelloCorrente ? d.livelloCorrente->colore : 0);
}

// The common course: snapshot, change, undo record, modified flag, views. passoProprio opens a
// step unless the caller holds one open.
void ModificaConIstantanea(CVantrelDoc& d, bool passoProprio, const std::function<void(CxImageZev&)>& modifica)
{
    CIstantaneaSfondo* istantanea = d.annulla.Abilitato() ? new CIstantaneaSfondo(d.sfondo.Immagine, false) : nullptr;
    modifica(d.sfondo.Immagine);
    if (istantanea) {
        const bool apri = passoProprio && !d.annulla.IsOpen();
        if (apri) d.annulla.New(&d, nullptr);
        if (!d.annulla.InsertReplaced(istantanea)) delete istantanea;
        if (apri) d.annulla.Close();
    }
    d.SetModifiedFlag(true);
    d.UpdateAllViews(nullptr, 0);
}

} // namespace

void CVantrelDoc::RiempiSfondo(const CPuntoXYZ& punto, BYTE tolleranza)
{
    long x = 0, y = 0;
    if (!PixelModificaSfondo(sfondo.Immagine, punto, x, y)) return;
    const RGBQUAD colore = ColoreLivelloModificaSfondo(*this);
    ModificaConIstantanea(*this, false,
                          [&](CxImageZev& im) { im.FloodFill(x, y, colore, tolleranza, 255, false, 255); });
}

void CVantrelDoc::CambiaColoreSfondo(const CPuntoXYZ& punto, BYTE tolleranza)
{
    long x = 0, y = 0;
    if (!PixelModificaSfondo(sfondo.Immagine, punto, x, y)) return;
    const RGBQUAD scelto = sfondo.Immagine.GetPixelColor(x, y, true);
    const RGBQUAD colore = ColoreLivelloModificaSfondo(*this);
    ModificaConIstantanea(*this, false, [&](CxImageZev& im) { im.SostituisciColore(scelto, colore, tolleranza, 255); });
}

void CVantrelDoc::TrasparenzaSfondo(const CPuntoXYZ& punto)
{
    long x = 0, y = 0;
    const bool dentro = PixelModificaSfondo(sfondo.Immagine, punto, x, y);
    // The pick changes pixels: kept for undo and marked as a change, in the command's step.
    ModificaConIstantanea(*this, false, [&](CxImageZev& im) {
        if (dentro) {
            RGBQUAD c = im.GetPixelColor(x, y, true);
            c.rgbReserved = 0;
            sfondo.ColoreChiave = RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
            sfondo.ColoreChiaveAttivo = true;
            im.SostituisciColore(c, c, 10, 255);
            im.SetTransIndex(0);
            im.SetTransColor(c);
        } else {
            sfondo.ColoreChiaveAttivo = false;
            im.SetTransIndex(-1);
        }
    });
}

void CVantrelDoc::LuminositaContrastoSfondo(int luminosita, int contrasto)
{
    // -999 asks the values in the brightness dialog, which calls back with them.
    if (luminosita == -999) return;
    ModificaConIstantanea(*this, true, [&](CxImageZev& im) {
        if (im.IsValid()) im.Light(luminosita, contrasto);
    });
}

void CVantrelDoc::SfondoInGrigi()
{
    ModificaConIstantanea(*this, true, [](CxImageZev& im) {
        if (im.IsValid()) im.GrayScale();
    });
}

void CVantrelDoc::SogliaSfondo(BYTE livello)
{
    ModificaConIstantanea(*this, true, [&](CxImageZev& im) {
        if (im.IsValid()) im.Threshold(livello);
    });
}

void CVantrelDoc::CompensaColoriSfondo(int guadagnoRosso, int guadagnoVerde, int guadagnoBlu, int offsetRosso,
                                       int offsetVerde, int offsetBlu)
{
    ModificaConIstantanea(*this, true, [&](CxImageZev& im) {
        if (!im.IsValid()) return;
        if (guadagnoRosso || guadagnoVerde || guadagnoBlu)
            im.GammaRGB(1 + guadagnoRosso / 256.0f, 1 + guadagnoVerde / 256.0f, 1 + guadagnoBlu / 256.0f);
        if (offsetRosso || offsetVerde || offsetBlu) im.ShiftRGB(offsetRosso, offsetVerde, offsetBlu);
    });
}

void CVantrelDoc::EliminaSfondo()
{
    if (!sfondo.Presente) return;
    const bool apri = !annulla.IsOpen() && annulla.New(this, nullptr);
    if (annulla.Abilitato()) {
        auto* istantanea = new CIstantaneaSfondo(sfondo.Immagine, false);
        if (!annulla.InsertReplaced(istantanea)) delete istantanea;
    }
    if (apri) annulla.Close();
    sfondo.Presente = false;
    sfondo.Immagine.Destroy();
    sfondo.Immagine.Posizionamento.Azzera();
    SetModifiedFlag(true);
}
