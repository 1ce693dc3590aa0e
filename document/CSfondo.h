// The drawing's background picture as the document keeps and stores it: flags, opacity, colour
// key, pixel size, the shown picture with its placement, its unrotated copy and the acquisition
// device that feeds it.
#pragma once

#include <memory>

#include "imaging/image/CxImageZev.h"
#include "platform/core/CString.h"

// The camera or scanner object of the imaging library above the document; the document only
// holds it, so it links no camera library.
class CAcquisizione;

struct CSfondo
{
    // Print, follow and file type come from the "Sfondo" settings.
    CSfondo();

    bool Presente = false; // a picture was loaded, grabbed or read into Immagine
    bool StampaBitmap = true;
    bool Trasparente = false; // Immagine carries an alpha channel of level Opacita
    bool Visibile = true;     // shown; the view's key toggles it, the file keeps the picture
    bool ModificaBitmap = false;
    int TipoFile = 1; // image type in the low 4 bits, JPEG quality above
    BYTE Opacita = 10; // 1 to 10, 10 opaque
    CString Percorso;
    double DimensionePixelX = 1;
    double DimensionePixelY = 1;
    CxImageZev Immagine;
    CxImageZev ImmagineDiritta; // the unrotated copy while Immagine is shown rotated
    bool DaDispositivo = false; // bound to the device: its live picture is shown while no picture is present
    CString NomeDispositivo;
    std::shared_ptr<CAcquisizione> Acquisizione; // made by the imaging library when first needed
    bool ColoreChiaveAttivo = false;
    COLORREF ColoreChiave = 0xFFFFFF;

    // Drawn, printed and edited: present, shown and with pixels.
    bool HaImmagine() const { return Presente && Visibile && Immagine.IsValid(); }
    // Goes along with moves and rotations of the drawing.
    bool SegueModifiche() const { return HaImmagine() && ModificaBitmap; }
    // After a load or a read: pixels near the key colour take it exactly and become the
    // transparent colour; a transparent picture gets its alpha at the opacity level.
    void ApplicaChiaveEOpacita();
    // Where the picture lies in the drawing.
    const CQuadrotto& Rettangolo() const { return Immagine.Posizionamento; }
};

// A copy of the background picture, or of its placement only, kept by the undo step that
// recorded it (the journal owns and frees it); undo and redo swap it with the document's picture.
class CIstantaneaSfondo : public CxImageZev
{
public:
    CIstantaneaSfondo(const CxImageZev& sorgente, bool soloPosizionamento);
    ~CIstantaneaSfondo() override;
    CIstantaneaSfondo(const CIstantaneaSfondo&) = delete;
    CIstantaneaSfondo& operator=(const CIstantaneaSfondo&) = delete;
    // Whether the object is one of these (known without touching it: a step may hold anything).
    static bool Proprio(const CObject* oggetto);
    static CIstantaneaSfondo* Da(CObject* oggetto);
    // A picture that comes back with pixels is present again; one that comes back empty is not.
    void Scambia(CSfondo& sfondo);
    // The unrotated copy as well, for an edit of a turned picture that reaches the copy too.
    void TieniDiritta(const CxImageZev& diritta);

    const bool SoloPosizionamento;

private:
    CxImageZev m_diritta;
    bool m_conDiritta = false;
};

// The document has a background picture, shown or hidden: present with pixels. What the inlay
// output asks before it replaces the picture.
inline bool SfondoPresente(const CSfondo& s) { return s.Presente && s.Immagine.IsValid(); }

// The alpha value of an opacity level 1 to 10: trunc(level × 25.5).
inline BYTE AlfaOpacitaSfondo(int livello)
{
    if (livello < 1) livello = 1;
    if (livello > 10) livello = 10;
    return static_cast<BYTE>(livello * 255 / 10);
}
