#include "document/CSfondo.h"

#include "integration/ServiziSistema.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {

// The "Sfondo" setting of the application, or of the user's registry key when there is none yet.
int ImpostazioneSfondo(const char* chiave, int predefinito)
{
    if (CProfiloApplicazione* profilo = ProfiloApplicazione())
        return static_cast<int>(profilo->GetProfileInt("Sfondo", chiave, predefinito));
    return static_cast<int>(LeggiRegistroIntero(RadiceRegistro() + "\\Vantrel\\Sfondo", predefinito, chiave, nullptr, false));
}

} // namespace

CSfondo::CSfondo()
{
    StampaBitmap = ImpostazioneSfondo("StampaBitmap", 1) == 1;
    ModificaBitmap = ImpostazioneSfondo("ModificaBitmap", 0) == 1;
    TipoFile = ImpostazioneSfondo("TipoFile", 1);
}

void CSfondo::ApplicaChiaveEOpacita()
{
    if (!Immagine.IsValid()) return;
    if (ColoreChiaveAttivo) {
        RGBQUAD chiave{};
        chiave.rgbRed = GetRValue(ColoreChiave);
        chiave.rgbGreen = GetGValue(ColoreChiave);
        chiave.rgbBlue = GetBValue(ColoreChiave);
        Immagine.SostituisciColore(chiave, chiave, 10, 255);
        Immagine.SetTransIndex(0);
        Immagine.SetTransColor(chiave);
    }
    if (Trasparente) {
        Immagine.AlphaCreate();
        Immagine.AlphaSet(AlfaOpacitaSfondo(Opacita));
    }
}
