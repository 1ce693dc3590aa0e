// Slab cutting: free cuts, defects on layer 1 in the slab-cutting style, the stair question.
#include <cmath>
#include <vector>

#include "SupportoCatalogo.h"
#include "blocks/CBlocco.h"
#include "profiles/CProfilo.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "support/Messaggi.h"

namespace {

class Lastra : public ConCatalogo
{
protected:
    // The segment's ends as text, for comparing chains.
    static std::string Estremi(CEnte* e)
    {
        CPuntoXYZ a, b;
        e->PuntoIniziale(a);
        e->PuntoFinale(b);
        char t[96];
        std::snprintf(t, sizeof t, "%g,%g-%g,%g", a.x, a.y, b.x, b.y);
        return t;
    }
};

} // namespace

TEST_F(Lastra, TaglioLiberoSegmentoRipetuto)
{
    Avvia(33918);
    const auto prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    Clic(CPuntoXYZ(0, 0));
    Clic(CPuntoXYZ(10, 5));
    Clic(CPuntoXYZ(20, 0));
    Clic(CPuntoXYZ(20, 30));
    const auto nuovi = Nuovi(prima);
    ASSERT_EQ(nuovi.size(), 2u);
    EXPECT_EQ(Estremi(nuovi[0]), "0,0-10,5");
    EXPECT_EQ(Estremi(nuovi[1]), "20,0-20,30");
    EXPECT_EQ(G().Comando, 33918);
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_TRUE(nuovi[1]->Cancellato());
    EXPECT_FALSE(nuovi[0]->Cancellato());
    EXPECT_GE(doc->annulla.IndiceAnnulla(), passi);
}

TEST_F(Lastra, DifettiSulLivelloUnoConLoStileDelTaglio)
{
    CLivello* uno = doc->TrovaLivello(1);
    ASSERT_NE(uno, nullptr);
    uno->colore = RGB(1, 2, 3);
    uno->spessore = 1;
    uno->stile = 0;
    CLivello* corrente = doc->livelloCorrente;
    ASSERT_NE(corrente, uno);
    struct Caso
    {
        int id;
        std::vector<CPuntoXYZ> clic;
        int segmenti, cerchi;
    };
    const Caso casi[] = {
        // The linear defect chains: three clicks, two segments.
        {34017, {CPuntoXYZ(0, 0), CPuntoXYZ(10, 0), CPuntoXYZ(10, 10)}, 2, 0},
        {34019, {CPuntoXYZ(0, 0), CPuntoXYZ(10, 20)}, 4, 0},
        {34020, {CPuntoXYZ(5, 5), CPuntoXYZ(40, 5)}, 0, 2},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.id);
        Avvia(c.id, {"7"});
        const auto prima = Presenti(doc);
        for (const CPuntoXYZ& p : c.clic) Clic(p);
        int segmenti = 0, cerchi = 0;
        for (CEnte* e : Nuovi(prima)) {
            EXPECT_EQ(e->numeroLivello, 1);
            EXPECT_EQ(e->colore, static_cast<COLORREF>(255));
            if (e->Tipo() == ENTE_SEGMENTO) ++segmenti;
            if (e->Tipo() == ENTE_CERCHIO) {
                ++cerchi;
                EXPECT_DOUBLE_EQ(std::fabs(e->geometria.raggio), 7);
            }
        }
        EXPECT_EQ(segmenti, c.segmenti);
        EXPECT_EQ(cerchi, c.cerchi);
        // Layer 1 keeps its own style, the current layer stays.
        EXPECT_EQ(uno->colore, RGB(1, 2, 3));
        EXPECT_EQ(doc->livelloCorrente, corrente);
        EXPECT_EQ(G().Comando, c.id);
        Avvia(ID_SELEZIONE_SINGOLA);
    }
    // The chain: the second segment starts where the first ended.
    Avvia(34017);
    const auto prima = Presenti(doc);
    Clic(CPuntoXYZ(100, 0));
    Clic(CPuntoXYZ(110, 0));
    Clic(CPuntoXYZ(110, 10));
    const auto catena = Nuovi(prima);
    ASSERT_EQ(catena.size(), 2u);
    EXPECT_EQ(Estremi(catena[0]), "100,0-110,0");
    EXPECT_EQ(Estremi(catena[1]), "110,0-110,10");
}

// The defect commands measure from the slab outline, the first block named "Max" that is not
// erased: without it the distances were never shown in the program.
TEST_F(Lastra, IDifettiPrendonoIlContornoDelBloccoMax)
{
    auto blocco = [&](const char* nome, double lato) {
        auto* b = new CBlocco(nome, 0, 0);
        const CPuntoXYZ v[4] = {CPuntoXYZ(0, 0), CPuntoXYZ(lato, 0), CPuntoXYZ(lato, lato), CPuntoXYZ(0, lato)};
        for (int i = 0; i < 4; ++i) b->AggiungiEnte(new CSegmento(v[i], v[(i + 1) % 4]));
        b->Ricalcola();
        EXPECT_TRUE(doc->AggiungiEnteAlLivello(b, 2));
        return b;
    };
    Avvia(34019);
    ASSERT_NE(G().ProfiloLastra, nullptr);
    EXPECT_EQ(G().ProfiloLastra->GetSize(), 0);
    Avvia(ID_SELEZIONE_SINGOLA);
    blocco("Altro", 50);
    blocco("Max", 10)->Cancella(true);
    blocco("Max", 300);
    Avvia(34019);
    ASSERT_EQ(G().ProfiloLastra->GetSize(), 4);
    EXPECT_DOUBLE_EQ(G().ProfiloLastra->GetAt(1)->geometria.x2, 300);
    EXPECT_TRUE(G().ProfiloLastra->ContienePunto(CPuntoXYZ(150, 150)));
}

TEST_F(Lastra, RaggioAnnullatoEScalinata)
{
    Avvia(33918);
    Avvia(34020, {""});
    EXPECT_EQ(G().Comando, 33918);

    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDNO);
    Avvia(33843);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_NE(messaggi.Mostrati()[0].testo.Find("scalinata"), -1);
    // Immediate: the running command stays.
    EXPECT_EQ(G().Comando, 33918);
    Avvia(33841);
    Avvia(33842);
    EXPECT_EQ(G().Comando, 33918);
}

namespace {

void QuadratoLastra(CVantrelDoc* d, double x0, double y0, double lato)
{
    const CPuntoXYZ p[4] = {CPuntoXYZ(x0, y0), CPuntoXYZ(x0 + lato, y0), CPuntoXYZ(x0 + lato, y0 + lato),
                            CPuntoXYZ(x0, y0 + lato)};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(d->AggiungiEnte(new CSegmento(p[i], p[(i + 1) % 4])));
}

} // namespace

// "Copia Icone": the piece under the pick is copied into the drag list and placed with "Centra"
// (with its holes for "Copia icone con interni"); the crossings split to chain it are undone, so
// the drawing keeps its entities; a right click in "Centra" copies again. An open entity beeps.
TEST_F(Lastra, CopiaIconeNellaListaDiTrascinamento)
{
    QuadratoLastra(doc, 0, 0, 100);
    QuadratoLastra(doc, 40, 40, 20);
    // A cut across the outline: split to chain the piece, then put back.
    ASSERT_TRUE(doc->AggiungiEnte(new CSegmento(CPuntoXYZ(-10, 80), CPuntoXYZ(20, 80))));
    const auto prima = Presenti(doc);
    struct Caso
    {
        int id;
        int copiati;
    };
    for (const Caso c : {Caso{33922, 4}, Caso{33923, 8}}) {
        SCOPED_TRACE(c.id);
        Avvia(c.id);
        ASSERT_EQ(G().Comando, c.id);
        Clic(CPuntoXYZ(50, 0));
        EXPECT_EQ(G().Comando, 32915);
        EXPECT_EQ(G().ComandoPrecedente, c.id);
        // The outline split at the cut comes as five pieces: 5 sides (+ the hole).
        EXPECT_EQ(G().NumeroTrascinati(), c.copiati + 1);
        EXPECT_EQ(Presenti(doc).size(), prima.size());
        for (CEnte* e : prima) EXPECT_FALSE(e->Cancellato());
        G().RiavviaComando(true);
    }
    // An open cut chains no piece.
    Avvia(33922);
    const int beep = Beep();
    Clic(CPuntoXYZ(-5, 80));
    EXPECT_EQ(Beep(), beep + 1);
    EXPECT_EQ(G().Comando, 33922);
    EXPECT_EQ(Presenti(doc).size(), prima.size());
}

// The cut-sequence commands hold their steps; the last click does nothing to the drawing and
// the command stays current.
TEST_F(Lastra, ComandiDiSequenzaSoloPassi)
{
    QuadratoLastra(doc, 0, 0, 100);
    const auto prima = Presenti(doc);
    struct Caso
    {
        int id;
        std::vector<CPuntoXYZ> clic;
    };
    const Caso casi[] = {
        {33871, {CPuntoXYZ(50, 0)}},
        {33894, {CPuntoXYZ(50, 0), CPuntoXYZ(50, 30)}},
        {33895, {CPuntoXYZ(30, 30)}},
        {33898, {CPuntoXYZ(50, 0), CPuntoXYZ(100, 50)}},
        {33899, {CPuntoXYZ(50, 0)}},
        {33900, {CPuntoXYZ(50, 0)}},
        {33901, {CPuntoXYZ(90, 0), CPuntoXYZ(130, 5)}},
        {33908, {CPuntoXYZ(50, 0)}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.id);
        Avvia(c.id);
        ASSERT_EQ(G().Comando, c.id);
        const int passi = G().PassoIniziale + 1;
        EXPECT_EQ(passi, static_cast<int>(c.clic.size()));
        const int annulla = doc->annulla.IndiceAnnulla();
        for (const CPuntoXYZ& p : c.clic) Clic(p);
        EXPECT_EQ(G().Comando, c.id);
        EXPECT_EQ(doc->annulla.IndiceAnnulla(), annulla);
        EXPECT_EQ(Presenti(doc).size(), prima.size());
        G().RiavviaComando(true);
    }
}
