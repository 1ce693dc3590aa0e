#include "document/ImmagineSfondo.h"

#include <algorithm>
#include <cmath>

#include "document/CVantrelDoc.h"
#include "geometry/CScala.h"
#include "imaging/image/CxImageZev.h"
#include "imaging/image/DisegnoImmagine.h"
#include "integration/ServiziSistema.h"
#include "platform/gdi/CDC.h"

bool PixelVisibiliSfondo(const CQuadrotto& r, int larghezza, int altezza, const CQuadrotto& v, int* x0, int* y0,
                         int* x1, int* y1)
{
    if (larghezza <= 0 || altezza <= 0 || !(r.xmax > r.xmin) || !(r.ymax > r.ymin)) return false;
    const double pw = (r.xmax - r.xmin) / larghezza, ph = (r.ymax - r.ymin) / altezza;
    // Limited to the picture's own rows and columns, so the copy never reads past its bits.
    auto limita = [](double valore, int massimo) {
        if (!(valore > 0)) return 0;
        return valore >= massimo ? massimo : static_cast<int>(valore);
    };
    *x0 = limita(std::floor((v.xmin - r.xmin) / pw) - 1, larghezza);
    *x1 = limita(std::ceil((v.xmax - r.xmin) / pw) + 1, larghezza);
    *y0 = limita(std::floor((v.ymin - r.ymin) / ph) - 1, altezza);
    *y1 = limita(std::ceil((v.ymax - r.ymin) / ph) + 1, altezza);
    return *x1 > *x0 && *y1 > *y0;
}

bool DisegnaImmagineSfondo(CVantrelDoc& doc, CDC* dc, const CScala& scala, int qualita)
{
    CSfondo& sfondo = doc.sfondo;
    const CQuadrotto& r = sfondo.Rettangolo();
    if (!sfondo.HaImmagine() || r.Vuoto() || !r.Interseca(scala.AreaVisibile(), 0.0002)) return false;
    CxImageZev& immagine = sfondo.immagini[0];
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    scala.MondoASchermoIntero(r.xmin, r.ymax, &x1, &y1);
    scala.MondoASchermoIntero(r.xmax, r.ymin, &x2, &y2);
    ModoDisegnoImmagine modo;
    if (sfondo.trasparenza || qualita) {
        if (!sfondo.trasparenza) ImpostaCursoreAttesa(true);
        modo.liscio = qualita != 0;
        modo.opacita = sfondo.trasparenza ? static_cast<BYTE>(255 - std::min<int>(sfondo.livelloTrasparenza, 10) * 25) : 255;
        DisegnaCxImage(immagine, dc->GetSafeHdc(), x1, y1, x2 - x1, y2 - y1, modo);
        if (!sfondo.trasparenza) ImpostaCursoreAttesa(false);
        return true;
    }
    const int larghezza = static_cast<int>(immagine.GetWidth()), altezza = static_cast<int>(immagine.GetHeight());
    int px0, py0, px1, py1;
    if (!PixelVisibiliSfondo(r, larghezza, altezza, scala.AreaVisibile(), &px0, &py0, &px1, &py1)) return true;
    const double pw = r.Larghezza() / larghezza, ph = r.Altezza() / altezza;
    int sx0, sy0, sx1, sy1;
    scala.MondoASchermoIntero(r.xmin + px0 * pw, r.ymin + py1 * ph, &sx0, &sy0);
    scala.MondoASchermoIntero(r.xmin + px1 * pw, r.ymin + py0 * ph, &sx1, &sy1);
    const std::vector<BYTE> info = InfoDibImmagine(immagine);
    const int stretch = dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchDIBits(sx0, sy0, sx1 - sx0, sy1 - sy0, px0, py0, px1 - px0, py1 - py0, immagine.DatiPixel(),
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
    dc->SetStretchBltMode(stretch);
    return true;
}
