// The catalogue's commands on the profiles' document operations, as the program registers them:
// each command one undo step.
#include <cmath>

#include "SupportoCatalogo.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CSegmento.h"
#include "profiles/edit/AgganciModifica.h"

namespace {

class OperazioniProfili : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        RegistraOperazioniProfili();
    }
    void TearDown() override
    {
        OperazioniCatalogo() = ServiziCatalogo();
        AgganciModifica() = ServiziModifica();
        CVantrelDoc::segmentoDaRetta = nullptr;
        ConCatalogo::TearDown();
    }
    CEnte* Trova(double x1, double y1, double x2, double y2) const
    {
        for (CEnte* e : Presenti(doc)) {
            const ElementoGeometrico& g = e->geometria;
            auto vicino = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
            if ((vicino(g.x1, x1) && vicino(g.y1, y1) && vicino(g.x2, x2) && vicino(g.y2, y2)) ||
                (vicino(g.x1, x2) && vicino(g.y1, y2) && vicino(g.x2, x1) && vicino(g.y2, y1)))
                return e;
        }
        return nullptr;
    }
};

TEST_F(OperazioniProfili, MirrorDuePuntiInUnPasso)
{
    CEnte* s = Aggiungi(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(20, 20)));
    s->Evidenzia(true);
    doc->AggiornaSelezione(false);
    const int prima = doc->annulla.IndiceAnnulla();
    Avvia(32914);
    Clic(CPuntoXYZ(0, 0));
    Clic(CPuntoXYZ(10, 0));
    EXPECT_NE(Trova(10, -10, 20, -20), nullptr);
    EXPECT_EQ(Trova(10, 10, 20, 20), nullptr);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_NE(Trova(10, 10, 20, 20), nullptr);
    EXPECT_EQ(Trova(10, -10, 20, -20), nullptr);
}

TEST_F(OperazioniProfili, ScaricoLineareDalComando)
{
    Aggiungi(new CSegmento(CPuntoXYZ(50, 50), CPuntoXYZ(150, 50)));
    Aggiungi(new CSegmento(CPuntoXYZ(150, 50), CPuntoXYZ(150, 150)));
    G().SpigoloAutomatico = false;
    G().TrimEnti = false;
    Avvia(32965, {"4"});
    const int prima = doc->annulla.IndiceAnnulla();
    Clic(CPuntoXYZ(140, 50));
    Clic(CPuntoXYZ(150, 60));
    const double d = G().DistanzaImpostata / std::sqrt(2.0);
    EXPECT_NE(Trova(150, 50, 150 + d, 50 - d), nullptr) << G().DistanzaImpostata;
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
}

// The selection's offset reaches the constructions' profile chaining: a selected square gives its
// offset, in one undo step.
TEST_F(OperazioniProfili, OffsetDellaSelezioneConIProfiliDelleCostruzioni)
{
    const CPuntoXYZ v[4] = {CPuntoXYZ(0, 0), CPuntoXYZ(10, 0), CPuntoXYZ(10, 10), CPuntoXYZ(0, 10)};
    for (int i = 0; i < 4; ++i) Aggiungi(new CSegmento(v[i], v[(i + 1) % 4]))->Evidenzia(true);
    doc->AggiornaSelezione(false);
    ASSERT_EQ(doc->contaSelezionati, 4);
    const int prima = doc->annulla.IndiceAnnulla();
    ASSERT_GT(doc->OffsetSelezione(1, 0.001, 1, true, 0, false), 0);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    // The square outward by 1 with sharp corners.
    EXPECT_NE(Trova(-1, -1, 11, -1), nullptr);
    EXPECT_NE(Trova(11, 11, -1, 11), nullptr);
}

} // namespace
