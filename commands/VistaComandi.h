// What the command engine asks of a view: its document, its transform, the visible and pick
// areas, the mouse capture, and the exclusive-or primitives of the preview (drawing any of them
// twice with the same arguments restores the screen).
#pragma once

#include "document/CVantrelDoc.h"
#include "geometry/CQuadrotto.h"

class CEnte;
class CWnd;

class CVistaComandi : public IVistaConScala
{
public:
    virtual CVantrelDoc* GetDocument() const = 0;
    // The window that takes the messages; a mouse move waiting in its queue stops long searches.
    virtual CWnd* FinestraVista() = 0;

    virtual void DisegnaLineaXor(CPuntoXYZ da, CPuntoXYZ a, int flag) = 0;
    // Style 0 solid, 1 dashed; the rectangle grows by the pixels given on each side.
    virtual void DisegnaRettangoloXor(CPuntoXYZ a, CPuntoXYZ b, int gonfia, int stile) = 0;
    virtual void DisegnaFrecciaXor(CPuntoXYZ da, CPuntoXYZ a) = 0;
    virtual void DisegnaCroce(CPuntoXYZ punto) = 0;
    virtual void DisegnaCerchioXor(CPuntoXYZ centro, double raggio) = 0;
    virtual void DisegnaTestoXor(const char* testo, CPuntoXYZ punto) = 0;
    // The entity drawn inverted; modes 1 and 2 add direction marks.
    virtual void EvidenziaEnte(CEnte* ente, int modo) = 0;

    // The cursor shape for the engine's state.
    virtual void ImpostaCursore() = 0;
    // A temporary point marker in the document.
    virtual void AggiungiMarcatore(CPuntoXYZ punto) = 0;
    virtual double MostraDistanza(CPuntoXYZ a, CPuntoXYZ b) = 0;
    virtual void ScriviEtichetta(CPuntoXYZ punto, const char* testo, int scostamento) = 0;
    // Undoes the document's last step as the menu does.
    virtual bool Annulla(int modo) = 0;

    // The view's own transform, for the view commands that zoom and pan it; none when the view
    // does not let the engine change it.
    virtual CScala* ScalaDaModificare() { return nullptr; }
    // The whole view repainted (the XOR pictures on it are gone).
    virtual void Ridisegna() = 0;
    virtual CQuadrotto RettangoloVisibile() const = 0;
    // The world rectangle of the pick tolerance around the point.
    virtual CQuadrotto AreaPick(CPuntoXYZ punto) const = 0;
    virtual bool HaCattura() const = 0;
    // A mouse move waits in the view's queue.
    virtual bool MovimentoInAttesa() const = 0;
};
