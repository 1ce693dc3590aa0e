// The small drawing of the trim and corner tests for the document operations of the profiles: a
// dump with the element flags (to four decimals), the selection of everything, one undo checked,
// and the hooks emptied after each test.
#pragma once

#include "profiles/edit/AgganciModifica.h"
#include "profiles_spigoli/SupportoSpigoli.h"

struct DisegnoComandi : Disegno
{
    void TearDown() override { AgganciModifica() = ServiziModifica(); }

    void SelezionaTutto()
    {
        doc.SelezionaEnti(true, false, false, 0xFFF, false, false, 0, 0);
        doc.AggiornaSelezione(false);
    }

    // Geometry, attributes and layer of every live entity (not the selection).
    std::string Dump()
    {
        std::string s;
        char riga[400];
        for (CEnte* e : Vivi()) {
            const GeometriaEnte& g = e->geometria;
            std::snprintf(riga, sizeof riga, "%d %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %d %06x %d %d\n",
                          e->Tipo(), g.x1, g.y1, g.x2, g.y2, g.xc, g.yc, g.raggio, g.angolo1, g.angolo2,
                          static_cast<int>(e->stile), static_cast<unsigned>(e->colore),
                          static_cast<int>(e->numeroLivello), g.flag);
            s += riga;
        }
        return s;
    }

    // The command run in one step, then one undo gives the drawing back.
    void AnnullaInUnPasso(const std::string& prima)
    {
        ASSERT_TRUE(doc.Annulla());
        EXPECT_EQ(Dump(), prima) << "one undo restores the drawing";
    }
};
