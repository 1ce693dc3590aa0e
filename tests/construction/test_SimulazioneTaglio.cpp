// The profiles the cut simulation runs over: kept, reversed on a copy, or dropped by the colour
// classes of their ends; the drawing's directions stay as they were.
#include "SupportoCostruzioni.h"
#include "construction/SimulazioneTaglio.h"

TEST_F(Costruzioni, ProfiliDellaSimulazione)
{
    doc.annulla.Close();
    const COLORREF entrata = TabellaColori16[10], uscita = TabellaColori16[4], rapido = TabellaColori16[1],
                   altro = TabellaColori16[6];
    auto catena = [&](double y, COLORREF primo, COLORREF secondo) {
        auto* a = new CSegmento(0, y, 0, 10, y, 0);
        auto* b = new CSegmento(10, y, 0, 20, y + 5, 0);
        EXPECT_TRUE(doc.AggiungiEnte(a));
        EXPECT_TRUE(doc.AggiungiEnte(b));
        a->colore = primo;
        b->colore = secondo;
        return a;
    };
    CEnte* rovescia = catena(0, uscita, entrata);
    CEnte* tieni = catena(50, rapido, altro);
    catena(100, altro, altro);
    const std::string prima = Dump(doc);
    std::vector<ProfiloSimulato> lista;
    ProfiliSimulazione(doc, lista);
    ASSERT_EQ(lista.size(), 2u);
    int copie = 0;
    for (ProfiloSimulato& s : lista) {
        CEnte* primo = s.profilo->PrimoEnte();
        if (s.copia) {
            ++copie;
            // The reversed copy starts with the lead-in colour at the far end of the chain.
            EXPECT_EQ(primo->colore, entrata);
            CPuntoXYZ p;
            ASSERT_TRUE(primo->PuntoIniziale(p));
            EXPECT_NEAR(p.x, 20, 1e-9);
            EXPECT_NE(primo, rovescia);
        } else {
            EXPECT_EQ(primo, tieni);
        }
    }
    EXPECT_EQ(copie, 1);
    lista.clear();
    EXPECT_EQ(Dump(doc), prima);
}
