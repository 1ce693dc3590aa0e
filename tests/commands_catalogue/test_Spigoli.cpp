// Corner commands: one pick with the automatic corner, two without; chamfer by length and angle.
#include <cmath>

#include "SupportoCatalogo.h"
#include "entities/CSegmento.h"

namespace {

class Spigoli : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        a1 = Aggiungi(new CSegmento(CPuntoXYZ(50, 50), CPuntoXYZ(150, 50)));
        a2 = Aggiungi(new CSegmento(CPuntoXYZ(150, 50), CPuntoXYZ(150, 150)));
    }
    int Archi() const
    {
        int n = 0;
        for (CEnte* e : Presenti(doc)) n += e->Tipo() == ENTE_ARCO;
        return n;
    }
    CEnte* a1 = nullptr;
    CEnte* a2 = nullptr;
};

TEST_F(Spigoli, RaccordoAutomaticoConUnaSceltaEManualeConDue)
{
    Avvia(32961, {"10"});
    EXPECT_EQ(G().PassoIniziale, 0);
    // Near the corner: the other entity lies within the pick area.
    Clic(CPuntoXYZ(147, 50));
    EXPECT_EQ(Archi(), 1);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), 0);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Archi(), 0);
    // Switched off while it runs: the start again pushes two picks.
    G().SpigoloAutomatico = false;
    G().AvviaComando(1);
    EXPECT_EQ(G().PassoIniziale, 1);
    Clic(CPuntoXYZ(140, 50));
    Clic(CPuntoXYZ(150, 60));
    EXPECT_EQ(Archi(), 1);
}

TEST_F(Spigoli, SmussoLunghezzaEAngolo)
{
    G().SpigoloAutomatico = false;
    Avvia(33567, {"5|45"});
    EXPECT_DOUBLE_EQ(G().LarghezzaImpostata, 5);
    EXPECT_DOUBLE_EQ(G().AngoloImpostato, 45);
    Clic(CPuntoXYZ(140, 50));
    Clic(CPuntoXYZ(150, 60));
    EXPECT_EQ(Beep(), 0);
    EXPECT_EQ(Presenti(doc).size(), 3u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), 0);
}

TEST_F(Spigoli, UnaSceltaSenzaSpigoloSuonaENonCambiaNulla)
{
    Aggiungi(new CSegmento(CPuntoXYZ(50, 250), CPuntoXYZ(100, 250)));
    Avvia(32961, {"10"});
    Clic(CPuntoXYZ(75, 250));
    EXPECT_EQ(Beep(), 1);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), -1);
}

} // namespace
