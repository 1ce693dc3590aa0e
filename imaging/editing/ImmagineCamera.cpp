// A camera picture of the work table turned into the drawing's true-scale background with the
// settings stored for its device.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "document/CVantrelDoc.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "ui/DialogoAvanzamento.h"

namespace {

// The device's settings as stored by its dialogs; missing values take their defaults.
class ImpostazioniCamera
{
public:
    // The section name is built once here and shared by both readers, so a device called Tavolo
    // has its values under WebCam\Tavolo.
    explicit ImpostazioniCamera(const CString& dispositivo) : m_sezione("WebCam\\" + dispositivo) {}
    // Reals are stored as text and parsed with atof. The default stands in for a missing key or a
    // missing application object; stored text that does not start with a number reads as 0, not as
    // the default.
    double Reale(const char* chiave, const char* predefinito) const
    {
        CWinApp* app = AfxGetApp();
        return std::atof(app ? app->GetProfileString(m_sezione, chiave, predefinito) : CString(predefinito));
    }
    int Intero(const char* chiave, int predefinito) const
    {
        CWinApp* app = AfxGetApp();
        return app ? static_cast<int>(app->GetProfileInt(m_sezione, chiave, predefinito)) : predefinito;
    }

private:
    CString m_sezione;
};

// Coordinates are fractions of the picture in 1/16384 units, 16384 being the full width or height.
// Entries 0 to 3 are the four corners, entries 4 to 7 the middles of the bottom, top, left and
// right sides, so unset points describe the whole picture.
constexpr int PUNTI_PREDEFINITI_X[8] = {0, 16384, 16384, 0, 8192, 8192, 0, 16384};
constexpr int PUNTI_PREDEFINITI_Y[8] = {0, 0, 16384, 16384, 0, 16384, 8192, 8192};

// Points da..da+3 in pixels: (value × size) >> 14. A negative stored value is refused (false)
// instead of wrapping round as an unsigned number.
bool PuntiCamera(const ImpostazioniCamera& imp, int da, long larghezza, long altezza, int* xs, int* ys)
{
    // With a width of 1920 a stored 8192 gives 960 and 16384 gives 1920. The full value is thus
    // one past the last column: the results are edges, not pixel indexes.
    for (int i = 0; i < 4; ++i) {
        CString kx, ky;
        kx.Format("X%i", da + i);
        ky.Format("Y%i", da + i);
        const int vx = imp.Intero(kx, PUNTI_PREDEFINITI_X[da + i]), vy = imp.Intero(ky, PUNTI_PREDEFINITI_Y[da + i]);
        if (vx < 0 || vy < 0) return false;
        // The product is taken in 64 bits because a large stored value times the size may not fit
        // in 32.
        xs[i] = static_cast<int>((static_cast<std::uint64_t>(vx) * static_cast<std::uint64_t>(larghezza)) >> 14);
        ys[i] = static_cast<int>((static_cast<std::uint64_t>(vy) * static_cast<std::uint64_t>(altezza)) >> 14);
    }
    return true;
}

} // namespace

void CVantrelDoc::ElaboraImmagineCamera(bool mostraAvanzamento, const CString& dispositivo, double spessore,
                                        bool togliOmbra)
{
    CxImageZev& im = sfondo.Immagine;
    // Ctrl held down skips every correction: the picture stays as taken, at one drawing unit per
    // pixel from the origin, and no device setting is read.
    if (GetKeyState(VK_CONTROL) & 0x8000) {
        sfondo.DimensionePixelX = sfondo.DimensionePixelY = 1.0;
        im.Posizionamento.Imposta(0, 0, im.GetWidth(), im.GetHeight());
        return;
    }
    CDialogoAvanzamento avanzamento;
    if (mostraAvanzamento) avanzamento.Apri(11, TraduciTesto("Elaborazione"));
    // Does nothing when the progress window was not opened, so the steps below can report without
    // testing mostraAvanzamento.
    const auto passo = [&](int n, const char* testo) {
        if (avanzamento.Aperto()) avanzamento.Avanza(n, TraduciTesto(testo));
    };
    const ImpostazioniCamera imp(dispositivo);
    // The scale is drawing units per pixel. It is needed at the very end, where it multiplies the
    // size the picture has after all the steps.
    sfondo.DimensionePixelX = imp.Reale("ScalaX", "1");
    sfondo.DimensionePixelY = imp.Reale("ScalaY", "1");
    const double origineX = imp.Reale("OrigineX", "1"), origineY = imp.Reale("OrigineY", "1");
    CWinApp* app = AfxGetApp();
    const CString filePar = app ? app->GetProfileString("WebCam\\" + dispositivo, "FilePar", "") : CString();
    // Compensation comes before the mirrors, the rotation and the crop, so it works on pixels
    // still in the positions the camera gave them.
    if (!filePar.IsEmpty()) {
        passo(1, "Compensazione");
        im.CaricaCompensazione(filePar);
    }
    if (const int tolleranza = imp.Intero("SfondoToll", 0); tolleranza > 0)
        im.MarcaFondo(imp.Intero("SfondoDa", 30), imp.Intero("SfondoA", 40), tolleranza);
    if (imp.Intero("MirX", 0) != 0) {
        passo(2, "Mirror X");
        im.Mirror(false, true);
    }
    if (imp.Intero("MirY", 0) != 0) {
        passo(3, "Mirror Y");
        im.Flip(false, true);
    }
    // Angles within 0.01 of zero are not worth resampling the picture for. The stored angle is
    // passed with its sign reversed: 2 becomes -2.
    if (const double angolo = imp.Reale("Angolo", "0"); std::fabs(angolo) > 0.01) {
        passo(4, "Rotazione");
        im.Rotate(static_cast<float>(-angolo));
    }
    if (const double focale = imp.Reale("Focale", "0"); focale > 1) {
        passo(5, "Focale");
        im.CorreggiFocale(static_cast<float>(focale), static_cast<float>(focale));
    }
    if (imp.Intero("Prospettiva", 0) != 0) {
        passo(5, "Prospettiva");
        int xs[4], ys[4];
        // The points are scaled by the size the picture has now, after mirrors, rotation and focal
        // correction. Moving this step among the others would change what the stored fractions
        // refer to.
        const bool punti = PuntiCamera(imp, 0, static_cast<long>(im.GetWidth()), static_cast<long>(im.GetHeight()), xs, ys);
        // A refused rectification is said: the picture then keeps its perspective.
        if (!punti || !im.RaddrizzaProspettiva(xs, ys, static_cast<int>(imp.Reale("PFocale", "0"))))
            AfxMessageBox(TraduciTesto("Raddrizzamento prospettico non riuscito"), MB_ICONEXCLAMATION);
        passo(6, "Proporzione");
        im.CorreggiProporzione(imp.Reale("RapportoXY", "0"));
    }
    if (imp.Intero("Trim", 0) != 0) {
        passo(7, "Taglia");
        const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
        int xs[4], ys[4];
        // Of points 4 and 5 the trim uses the y values, of points 6 and 7 the x values; the other
        // coordinates are ignored. The size is read again because earlier steps may have changed
        // it.
        if (im.IsValid() && PuntiCamera(imp, 4, w, h, xs, ys)) {
            // Taking the minimum and maximum makes the order of the two points irrelevant, and the
            // clamp keeps the cut inside the picture.
            const long sinistra = std::clamp<long>(std::min(xs[2], xs[3]), 0, w),
                       destra = std::clamp<long>(std::max(xs[2], xs[3]), 0, w);
            const long basso = std::clamp<long>(std::min(ys[0], ys[1]), 0, h),
                       alto = std::clamp<long>(std::max(ys[0], ys[1]), 0, h);
            // The points count rows from the bottom, Crop from the top: with h 1000, basso 100 and
            // alto 800 the rows 200 to 900 are kept. An empty rectangle, or one covering the whole
            // picture, is not cut.
            if (destra > sinistra && alto > basso && (destra - sinistra < w || alto - basso < h))
                im.Crop(sinistra, h - alto, destra, h - basso);
        }
    }
    if (const double piano = imp.Reale("Piano1", "0"); std::fabs(piano) > 0.01) {
        passo(8, "Posizione X");
        im.CorreggiPosizioneX(piano, imp.Reale("CY1", "0"), spessore);
    }
    if (const double piano = imp.Reale("Piano2", "0"); std::fabs(piano) > 0.01) {
        passo(9, "Posizione Y");
        im.CorreggiPosizioneY(piano, imp.Reale("CY2", "0"), spessore);
    }
    if (const int lato = imp.Intero("OmbraLato", 0); lato != 0 && togliOmbra) {
        passo(11, "Ombra");
        const double spessoreOmbra = imp.Reale("OmbraSpessore", "0");
        // A thickness of 0 gives no length to scale by: no shadow step.
        if (spessoreOmbra > 0) {
            // The shadow grows in proportion to the material: a length of 12 stored for a
            // thickness of 20 becomes 18 for a spessore of 30.
            const int lunghezza = Arrotonda(spessore * imp.Reale("OmbraLunghezza", "0") / spessoreOmbra);
            im.RimuoviOmbra(lato, static_cast<BYTE>(imp.Intero("OmbraTolleranza", 0) & 0xFF), lunghezza);
        }
    }
    // The placement is set last because rotation, rectification and crop change the size in
    // pixels. A picture left 2000 wide at a scale of 0.5 covers 1000 units from the origin.
    im.Posizionamento.Imposta(origineX, origineY, origineX + im.GetWidth() * sfondo.DimensionePixelX,
                              origineY + im.GetHeight() * sfondo.DimensionePixelY);
    avanzamento.Chiudi();
}
