/*
 * Prepares the background picture's options, applies its colour key and opacity, and provides the
 * snapshots that undo and redo exchange with it. A snapshot enters its address in a shared set
 * when built and leaves it when destroyed, so Da can tell it from other journal objects before
 * casting. Scambia trades contents in both directions, which lets the same call serve undo and
 * then redo.
 */
#include "document/CSfondo.h"

#include "integration/ServiziSistema.h"
#include "platform/registry/ProfiloApplicazione.h"

#include <unordered_set>
#include <utility>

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
    // Only the value 1 switches a flag on; 0, 2 or any other number leaves it off.
    StampaBitmap = ImpostazioneSfondo("StampaBitmap", 1) == 1;
    ModificaBitmap = ImpostazioneSfondo("ModificaBitmap", 0) == 1;
    TipoFile = ImpostazioneSfondo("TipoFile", 1);
}

void CSfondo::ApplicaChiaveEOpacita()
{
    if (!Immagine.IsValid()) return;
    if (ColoreChiaveAttivo) {
        // The channels are copied one by one because COLORREF has red in its lowest byte, while
        // RGBQUAD starts with blue.
        RGBQUAD chiave{};
        chiave.rgbRed = GetRValue(ColoreChiave);
        chiave.rgbGreen = GetGValue(ColoreChiave);
        chiave.rgbBlue = GetBValue(ColoreChiave);
        Immagine.SostituisciColore(chiave, chiave, 10, 255);
        Immagine.SetTransIndex(0);
        Immagine.SetTransColor(chiave);
    }
    if (Trasparente) {
        // The channel has to exist before its level is set. Opacita 4 gives 4 × 255 / 10 = 102.
        Immagine.AlphaCreate();
        Immagine.AlphaSet(AlfaOpacitaSfondo(Opacita));
    }
}

namespace {
std::unordered_set<const CObject*>& IstantaneeSfondoVive()
{
    static std::unordered_set<const CObject*> vive;
    return vive;
}
} // namespace

CIstantaneaSfondo::CIstantaneaSfondo(const CxImageZev& sorgente, bool soloPosizionamento)
    : SoloPosizionamento(soloPosizionamento)
{
    if (soloPosizionamento)
        CopiaPosizionamento(sorgente);
    else
        CxImageZev::operator=(sorgente);
    // The set holds CObject addresses, so insertion, removal and lookup all convert to that base;
    // a derived pointer could have a different address.
    IstantaneeSfondoVive().insert(static_cast<const CObject*>(this));
}

CIstantaneaSfondo::~CIstantaneaSfondo() { IstantaneeSfondoVive().erase(static_cast<const CObject*>(this)); }

bool CIstantaneaSfondo::Proprio(const CObject* oggetto) { return IstantaneeSfondoVive().count(oggetto) != 0; }

CIstantaneaSfondo* CIstantaneaSfondo::Da(CObject* oggetto)
{
    return Proprio(oggetto) ? static_cast<CIstantaneaSfondo*>(oggetto) : nullptr;
}

void CIstantaneaSfondo::TieniDiritta(const CxImageZev& diritta)
{
    m_diritta = diritta;
    m_conDiritta = true;
}

void CIstantaneaSfondo::Scambia(CSfondo& sfondo)
{
    CxImageZev& immagine = sfondo.Immagine;
    if (SoloPosizionamento) {
        std::swap(Posizionamento, immagine.Posizionamento);
        std::swap(Angolo, immagine.Angolo);
        for (int i = 0; i < 4; ++i) std::swap(Vertici[i], immagine.Vertici[i]);
        // A move or scale set the pixel sizes from the placement: they come back with it.
        const CQuadrotto& r = immagine.Posizionamento;
        // A placement 200 wide over 400 pixels gives 0.5 per pixel. An empty picture or rectangle
        // keeps the old sizes and avoids a division by zero.
        if (immagine.GetWidth() > 0 && immagine.GetHeight() > 0 && r.xmax > r.xmin && r.ymax > r.ymin) {
            sfondo.DimensionePixelX = (r.xmax - r.xmin) / immagine.GetWidth();
            sfondo.DimensionePixelY = (r.ymax - r.ymin) / immagine.GetHeight();
        }
        return;
    }
    CxImageZev attuale(immagine);
    immagine = static_cast<const CxImageZev&>(*this);
    // The base assignment is called by name because this class deletes its own.
    CxImageZev::operator=(attuale);
    if (m_conDiritta) {
        CxImageZev diritta(sfondo.ImmagineDiritta);
        sfondo.ImmagineDiritta = m_diritta;
        m_diritta = diritta;
    }
    // The colour key lives in the picture's transparent colour.
    sfondo.ColoreChiaveAttivo = immagine.GetTransIndex() >= 0;
    if (sfondo.ColoreChiaveAttivo) {
        const RGBQUAD c = immagine.GetTransColor();
        sfondo.ColoreChiave = RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    // By now the snapshot holds the former picture. The flag changes only when one of the two is
    // empty and the other is not.
    if (immagine.IsValid() && !IsValid()) sfondo.Presente = true;
    if (!immagine.IsValid() && IsValid()) sfondo.Presente = false;
}
