// The connected line between two entities through the points given, its corners rounded.
#include <cmath>
#include <memory>

#include "construction/Supporto.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "geometry/CScala.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CView.h"
#include "profiles/CProfilo.h"

// Builds a polyline from the end of one entity to the end of the other, leaving each along its
// tangent for distanza before heading to the given points. The same distanza is passed on for
// rounding the corners. With a view the line is only drawn and then discarded; without one it
// joins the document, with its attributes taken from primo.
bool CVantrelDoc::CreaLineaRaccordata(CEnte* primo, CEnte* secondo, const CPuntoXYZ* punti, int quanti,
                                      double distanza, CView* vista)
{
    // Without an intermediate point the two end pieces would not be joined: no line.
    if (!primo || !secondo || !punti || quanti <= 0) return false;
    CPuntoXYZ fine1, fine2;
    double alfa1 = 0, alfa2 = 0;
    if (!primo->PuntoFinale(fine1) || !secondo->PuntoFinale(fine2) || !primo->AngoloTangente(1, alfa1) ||
        !secondo->AngoloTangente(1, alfa2))
        return false;
    // An end at (10, 0) with tangent angle 0 and distanza 5 puts A at (15, 0).
    const CPuntoXYZ A(fine1.x + distanza * std::cos(alfa1), fine1.y + distanza * std::sin(alfa1), fine1.z);
    const CPuntoXYZ B(fine2.x + distanza * std::cos(alfa2), fine2.y + distanza * std::sin(alfa2), fine2.z);
    CProfilo profilo;
    auto aggiungi = [&](CPuntoXYZ da, CPuntoXYZ a, bool sempre) {
        auto s = std::make_unique<CSegmento>(da, a);
        // Coinciding points, such as A falling on the first given point, would add an empty piece
        // between the others.
        if (!sempre && s->Tipo() == 0) return;
        profilo.Add(s.release());
    };
    aggiungi(fine1, A, true);
    aggiungi(A, punti[0], false);
    for (int i = 0; i + 1 < quanti; ++i) aggiungi(punti[i], punti[i + 1], false);
    aggiungi(punti[quanti - 1], B, false);
    aggiungi(B, fine2, true);
    profilo.Inverti(false);
    profilo.RaccordaSpigoli(distanza, 0.01, true, false);
    bool riuscita = true;
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        CEnte* e = profilo[i];
        e->CopiaAttributi(primo);
        e->CopiaTabellaAttributi(primo, false);
        // One member reduced to a point fails the whole line, so nothing partial reaches the
        // document.
        if (e->Tipo() == ENTE_PUNTO) riuscita = false;
    }
    if (vista) {
        if (auto* conScala = dynamic_cast<IVistaConScala*>(vista)) {
            CClientDC dc(vista);
            vista->OnPrepareDC(&dc);
            // R2_NOT inverts the pixels, so drawing the same line a second time erases it.
            const int prima = dc.SetROP2(R2_NOT);
            for (INT_PTR i = 0; i < profilo.GetSize(); ++i) profilo[i]->Disegna(&dc, conScala->ScalaVista());
            dc.SetROP2(prima);
        }
        profilo.EliminaEnti();
        return riuscita;
    }
    if (!riuscita) {
        profilo.EliminaEnti();
        return false;
    }
    // Joins a step that is already open; only a step opened here is closed here.
    const bool apri = !annulla.IsOpen() && annulla.New(this, nullptr);
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        CEnte* e = profilo[i];
        if (AggiungiEnte(e)) UpdateAllViews(nullptr, -1, e);
    }
    // The added entities now belong to the document, so the profile just lets go of them, unlike
    // EliminaEnti above.
    profilo.RemoveAll();
    if (apri) annulla.Close();
    return true;
}
