// Picking and selection over drawings with overlapping entities and layers that are hidden,
// suspended or not selectable.
#include <gtest/gtest.h>

#include "SupportoDocumento.h"
#include "support/Messaggi.h"

namespace {
// Checks which entity a pick finds and which entities a selection command changes, on a small
// drawing with four layers. A pick goes through filters for kind, layer, colour, radius and
// window, then the nearest candidate wins, with ties settled by kind and by what is already
// selected. Window and polygon selection toggle the entities they take. The search may write the
// snapped position into the point it receives, so tests set the point again before another search.
// The selection commands update the document's count, while highlights set directly on an entity
// need a recount.
CSegmento* SegmentoSelezione(double x1, double y1, double x2, double y2)
{
    return new CSegmento(x1, y1, 0, x2, y2, 0);
}

struct Disegno : ::testing::Test
{
    void SetUp() override { PreparaLivelli(doc, 4); }
    // Takes the point by value, so a snapped position is lost; tests that check it call the
    // document's search directly. The two -1 arguments mean no required layer and no excluded
    // layer.
    CEnte* Cerca(CPuntoXYZ p, int flag = CERCA_PUNTO_STESSO, int maschera = TUTTI_I_TIPI,
                 const CQuadrotto* finestra = &vista)
    {
        return doc.CercaEnte(p, finestra, maschera, flag, false, -1, false, false, 0, 0, -1);
    }
    CVantrelDoc doc;
    // Static because a default argument cannot name an ordinary member.
    static inline CQuadrotto vista{-100, -100, 100, 100};
};
} // namespace

TEST_F(Disegno, PuntoSulSegmentoPreferitoAlSegmento)
{
    doc.AggiungiEnte(SegmentoSelezione(0, 0, 10, 0));
    CPunto* p = new CPunto(5, 0);
    doc.AggiungiEnte(p);
    // Both lie 0.5 from the pick, so distance cannot decide and the point wins over the segment
    // under it.
    EXPECT_EQ(Cerca(CPuntoXYZ(5, 0.5, 0)), p);
}

TEST_F(Disegno, SovrappostiSiAlternanoConLaSelezione)
{
    CSegmento* a = SegmentoSelezione(0, 0, 10, 0);
    CSegmento* b = SegmentoSelezione(0, 0, 10, 0);
    doc.AggiungiEnte(a);
    doc.AggiungiEnte(b);
    // The two segments coincide; the selected one gives way, so repeated picks can reach the
    // other.
    a->Evidenzia(true);
    EXPECT_EQ(Cerca(CPuntoXYZ(5, 1, 0)), b);
    a->Evidenzia(false);
    b->Evidenzia(true);
    EXPECT_EQ(Cerca(CPuntoXYZ(5, 1, 0)), a);
    // On a tie the smaller kind wins: a circle through the same point loses to the segment.
    b->Evidenzia(false);
    doc.AggiungiEnte(new CCerchio(5, -2, 0, 2));
    // The circle has centre (5,-2) and radius 2, so it passes through (5,0) at the same zero
    // distance as the segments.
    EXPECT_EQ(Cerca(CPuntoXYZ(5, 0, 0))->Tipo(), ENTE_SEGMENTO);
}

TEST_F(Disegno, OltreLaFineNonSiTrova)
{
    CSegmento* s = SegmentoSelezione(0, 0, 10, 0);
    doc.AggiungiEnte(s);
    CPuntoXYZ p(10.5, 0.1, 0);
    // Even with the end point inside the window, the body does not reach the pick.
    EXPECT_EQ(doc.CercaEnte(p, &vista, TUTTI_I_TIPI, CERCA_ESTREMI, false, -1, false, false, 0, 0, -1), nullptr);
    // A search that finds nothing leaves the point as it was.
    EXPECT_DOUBLE_EQ(p.x, 10.5);
}

// A pick exactly on the point where two pieces meet (an ellipse's drawn arcs meet at its axes) lies
// on both: one of them is found, not something farther away.
TEST_F(Disegno, SulGiuntoDiDuePezziSiTrova)
{
    CSegmento* a = SegmentoSelezione(0, 0, 10, 0);
    CSegmento* b = SegmentoSelezione(10, 0, 10, 10);
    doc.AggiungiEnte(a);
    doc.AggiungiEnte(b);
    // The nearest point of this circle is (10,-3), 3 away from the joint. It would be returned if
    // both segments rejected a pick on their shared end.
    doc.AggiungiEnte(new CCerchio(10, -5, 0, 2));
    CEnte* trovato = Cerca(CPuntoXYZ(10, 0, 0));
    EXPECT_TRUE(trovato == a || trovato == b);
}

TEST_F(Disegno, LontanoMaNellaFinestra)
{
    CSegmento* s = SegmentoSelezione(0, 0, 10, 0);
    doc.AggiungiEnte(s);
    // The distance of 60 does not matter: the window decides what can be picked, and the segment
    // crosses it. The small window below does not touch the segment, so nothing is found.
    EXPECT_EQ(Cerca(CPuntoXYZ(5, 60, 0)), s);
    CQuadrotto piccola(20, 20, 30, 30);
    EXPECT_EQ(Cerca(CPuntoXYZ(5, 60, 0), CERCA_PUNTO_STESSO, TUTTI_I_TIPI, &piccola), nullptr);
}

TEST_F(Disegno, AgganciEstremiMedioCentro)
{
    CSegmento* s = SegmentoSelezione(0, 0, 10, 0);
    doc.AggiungiEnte(s);
    CQuadrotto finestra(8, -5, 20, 5); // only the end lies inside
    CPuntoXYZ p(2, 1, 0);
    EXPECT_EQ(doc.CercaEnte(p, &finestra, TUTTI_I_TIPI, CERCA_ESTREMI, false, -1, false, false, 0, 0, -1), s);
    // The pick at (2,1) is nearer to the end at (0,0), but that end is outside the window, so the
    // snap goes to (10,0).
    EXPECT_DOUBLE_EQ(p.x, 10);
    CQuadrotto fuori(30, 30, 40, 40);
    p = CPuntoXYZ(2, 1, 0);
    EXPECT_EQ(doc.CercaEnte(p, &fuori, TUTTI_I_TIPI, CERCA_ESTREMI, false, -1, false, false, 0, 0, -1), nullptr);
    p = CPuntoXYZ(2, 1, 0);
    // The middle of the segment from 0 to 10 is x = 5.
    EXPECT_EQ(doc.CercaEnte(p, &vista, TUTTI_I_TIPI, CERCA_PUNTO_MEDIO, false, -1, false, false, 0, 0, -1), s);
    EXPECT_DOUBLE_EQ(p.x, 5);

    CCerchio* c = new CCerchio(50, 50, 0, 5);
    doc.AggiungiEnte(c);
    p = CPuntoXYZ(54, 51, 0);
    EXPECT_EQ(doc.CercaEnte(p, &vista, ENTE_CERCHIO, CERCA_PUNTO_MEDIO, false, -1, false, false, 0, 0, -1), c);
    // On a circle the midpoint snap gives a point on an axis: with centre (50,50) and radius 5,
    // the one nearest to the pick is (55,50).
    EXPECT_NEAR(p.x, 55, 1e-9);
    EXPECT_NEAR(p.y, 50, 1e-9);
    p = CPuntoXYZ(54, 51, 0);
    EXPECT_EQ(doc.CercaEnte(p, &vista, ENTE_CERCHIO, CERCA_CENTRO, false, -1, false, false, 0, 0, -1), c);
    EXPECT_NEAR(p.x, 50, 1e-9);
}

TEST_F(Disegno, LivelliNascostiSospesiNonSelezionabili)
{
    CSegmento* nascosto = SegmentoSelezione(0, 0, 10, 0);
    CSegmento* sospeso = SegmentoSelezione(0, 0.1, 10, 0.1);
    CSegmento* bloccato = SegmentoSelezione(0, 0.2, 10, 0.2);
    CSegmento* fisso = SegmentoSelezione(0, 0.3, 10, 0.3);
    CSegmento* libero = SegmentoSelezione(0, 5, 10, 5);
    doc.AggiungiEnteAlNumero(nascosto, 1, false);
    doc.AggiungiEnteAlNumero(sospeso, 2, false);
    doc.AggiungiEnteAlNumero(bloccato, 3, false);
    doc.AggiungiEnteAlNumero(libero, 0, false);
    // Each of the three nearer segments is ruled out for a different reason: hidden, suspended or
    // not selectable layer. They are 0, 0.1 and 0.2 from the pick, yet the free one, 5 away, must
    // be found.
    doc.livelli[1]->flag &= static_cast<WORD>(~LIVELLO_VISIBILE);
    doc.livelli[2]->Sospendi(true);
    doc.livelli[3]->flag &= static_cast<WORD>(~LIVELLO_SELEZIONABILE);
    EXPECT_EQ(Cerca(CPuntoXYZ(5, 0, 0)), libero);

    // A visible, selectable but not editable layer is picked only when editing is not asked.
    doc.livelli.Add(new CLivello(4, "F", 0, 1, 0, LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE));
    doc.AggiungiEnteAlNumero(fisso, 4, false);
    CPuntoXYZ p(5, 0, 0);
    EXPECT_EQ(doc.CercaEnte(p, &vista, TUTTI_I_TIPI, CERCA_PUNTO_STESSO, false, -1, false, false, 0, 0, -1), fisso);
    p = CPuntoXYZ(5, 0, 0);
    // The fifth argument asks for an editable layer, which rules out the segment 0.3 away.
    EXPECT_EQ(doc.CercaEnte(p, &vista, TUTTI_I_TIPI, CERCA_PUNTO_STESSO, true, -1, false, false, 0, 0, -1), libero);
    // Only layer / excluded layer, with the layer found.
    CLivello* trovato = nullptr;
    p = CPuntoXYZ(5, 0, 0);
    EXPECT_EQ(doc.CercaEnte(p, &vista, TUTTI_I_TIPI, CERCA_PUNTO_STESSO, false, -1, false, false, 0, 0, 4, &trovato),
              libero);
    // The optional last argument receives the layer of the entity found.
    EXPECT_EQ(trovato, doc.livelli[0]);
    p = CPuntoXYZ(5, 5, 0);
    // The pick lies exactly on the free segment, but only layer 4 is allowed.
    EXPECT_EQ(doc.CercaEnte(p, &vista, TUTTI_I_TIPI, CERCA_PUNTO_STESSO, false, 4, false, false, 0, 0, -1), fisso);

    // Selection by kind skips them all the same.
    EXPECT_EQ(doc.SelezionaEnti(false, false, true, TUTTI_I_TIPI, false, false, 0, 0), 1);
    EXPECT_TRUE(libero->Evidenziato());
    EXPECT_FALSE(nascosto->Evidenziato() || sospeso->Evidenziato() || bloccato->Evidenziato() || fisso->Evidenziato());
}

TEST_F(Disegno, SoloSelezionatiFiltroColoreERaggio)
{
    CCerchio* piccolo = new CCerchio(0, 0, 0, 1);
    CCerchio* grande = new CCerchio(0, 0, 0, 3);
    CSegmento* s = SegmentoSelezione(-10, 2, 10, 2);
    doc.AggiungiEnte(piccolo);
    doc.AggiungiEnte(grande);
    doc.AggiungiEnte(s);
    CPuntoXYZ p(0, 2.05, 0);
    // The segment is 0.05 from the pick and passes because it has no radius to test; the circle of
    // radius 3, the only one inside the range, is 0.95 away.
    EXPECT_EQ(doc.CercaEnte(p, &vista, TUTTI_I_TIPI, CERCA_PUNTO_STESSO, false, -1, false, true, 2.5, 3.5, -1), s);
    p = CPuntoXYZ(0, 2.6, 0);
    EXPECT_EQ(doc.CercaEnte(p, &vista, TUTTI_I_TIPI, CERCA_PUNTO_STESSO | CERCA_SOLO_SELEZIONATI, false, -1, false,
                            false, 0, 0, -1),
              nullptr);
    grande->Evidenzia(true);
    p = CPuntoXYZ(0, 2.6, 0);
    // The large circle is 0.4 from the pick and is now the only candidate, as nothing else is
    // selected.
    EXPECT_EQ(doc.CercaEnte(p, &vista, TUTTI_I_TIPI, CERCA_PUNTO_STESSO | CERCA_SOLO_SELEZIONATI, false, -1, false,
                            false, 0, 0, -1),
              grande);
    s->colore = 0x123456;
    p = CPuntoXYZ(0, 2.05, 0);
    // With the colour filter on, the recoloured segment is dropped although it is still the
    // nearest.
    EXPECT_NE(doc.CercaEnte(p, &vista, TUTTI_I_TIPI, CERCA_PUNTO_STESSO, false, -1, true, false, 0, 0, -1), s);

    // The radius filter leaves segments alone and skips circles outside the range.
    grande->Evidenzia(false);
    // The call inverts, so the large circle must start unselected: had it been selected, a wrong
    // inversion would leave it looking skipped.
    EXPECT_EQ(doc.SelezionaEnti(false, false, true, TUTTI_I_TIPI, false, true, 0.5, 1.5), 2);
    EXPECT_TRUE(piccolo->Evidenziato());
    EXPECT_FALSE(grande->Evidenziato());
    EXPECT_TRUE(s->Evidenziato());
}

TEST_F(Disegno, InvertiTuttoENessuno)
{
    CSegmento* a = SegmentoSelezione(0, 0, 1, 0);
    CSegmento* b = SegmentoSelezione(0, 1, 1, 1);
    CSegmento* c = SegmentoSelezione(0, 2, 1, 2);
    doc.AggiungiEnte(a);
    doc.AggiungiEnte(b);
    doc.AggiungiEnte(c);
    doc.EliminaEnte(c);
    a->Evidenzia(true);
    doc.AggiornaSelezione(false);
    // The result counts the entities changed, not those selected: a goes off and b comes on, which
    // makes 2 with only one selected. The erased c is ignored.
    EXPECT_EQ(doc.SelezionaEnti(false, false, true, TUTTI_I_TIPI, false, false, 0, 0), 2);
    EXPECT_FALSE(a->Evidenziato());
    EXPECT_TRUE(b->Evidenziato());
    EXPECT_FALSE(c->Evidenziato());
    EXPECT_EQ(doc.contaSelezionati, 1);
    // Neither all nor invert: everything deselected.
    EXPECT_EQ(doc.SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0), 1);
    EXPECT_EQ(doc.contaSelezionati, 0);
    // Selecting all takes the two live segments; the erased one stays out.
    EXPECT_EQ(doc.SelezionaEnti(true, false, false, ENTE_SEGMENTO, false, false, 0, 0), 2);
    doc.AggiornaSelezione(false);
    EXPECT_EQ(doc.contaSelezionati, 2);
}

TEST_F(Disegno, FinestraEIntersezione)
{
    CSegmento* dentro = SegmentoSelezione(1, 1, 2, 2);
    CSegmento* attraversa = SegmentoSelezione(4, 1, 8, 1);
    CSegmento* fuori = SegmentoSelezione(10, 10, 12, 12);
    doc.AggiungiEnte(dentro);
    doc.AggiungiEnte(attraversa);
    doc.AggiungiEnte(fuori);
    FinestraSelezione f;
    f.finestra = CQuadrotto(0, 0, 5, 5);
    // Without crossing, an entity must lie wholly inside: the segment from x = 4 to 8 passes the
    // edge at 5 and is left out.
    EXPECT_EQ(doc.SelezionaFinestra(f), 1);
    EXPECT_TRUE(dentro->Evidenziato());
    EXPECT_FALSE(attraversa->Evidenziato());
    // The same window again deselects.
    EXPECT_EQ(doc.SelezionaFinestra(f), 1);
    EXPECT_FALSE(dentro->Evidenziato());
    f.attraversa = true;
    // The previous call left nothing selected, so the toggle now selects both the inner segment
    // and the one that crosses the edge.
    EXPECT_EQ(doc.SelezionaFinestra(f), 2);
    EXPECT_TRUE(attraversa->Evidenziato());
    EXPECT_FALSE(fuori->Evidenziato());
    EXPECT_EQ(doc.contaSelezionati, 2);
    f.soloLivelloCorrente = 1;
    doc.livelloCorrente = doc.livelli[1];
    // The three segments are not on layer 1, so limiting the window to the current layer finds
    // none.
    EXPECT_EQ(doc.SelezionaFinestra(f), 0);
}

TEST_F(Disegno, PoligonoConcavo)
{
    // A U open at the top; the last vertex repeats the first and is dropped.
    const CPuntoXYZ u[] = {CPuntoXYZ(0, 0), CPuntoXYZ(10, 0), CPuntoXYZ(10, 10), CPuntoXYZ(7, 10), CPuntoXYZ(7, 3),
                           CPuntoXYZ(3, 3), CPuntoXYZ(3, 10), CPuntoXYZ(0, 10), CPuntoXYZ(0, 0)};
    CSegmento* fondo = SegmentoSelezione(1, 1, 9, 1);
    CSegmento* ponte = SegmentoSelezione(1, 1, 9, 4); // midpoint in the bottom bar, crosses the inner sides
    CSegmento* braccio = SegmentoSelezione(1, 4, 1, 8);
    doc.AggiungiEnte(fondo);
    doc.AggiungiEnte(ponte);
    doc.AggiungiEnte(braccio);
    // The bridge has both ends and its midpoint (5,2.5) inside the U, but passes through the
    // notch, leaving at y = 3 near x = 6.3 and entering the right arm at x = 7. Only a test
    // against the sides can reject it.
    EXPECT_EQ(doc.SelezionaFinestre(u, 9, TUTTI_I_TIPI, false, false, false, 0, 0), 2);
    EXPECT_TRUE(fondo->Evidenziato());
    EXPECT_FALSE(ponte->Evidenziato());
    EXPECT_TRUE(braccio->Evidenziato());
    EXPECT_EQ(doc.contaSelezionati, 2);
}

TEST_F(Disegno, PoligonoLatoDiChiusura)
{
    // The closing side runs from (0,0) back to (5,5), inside the bounds; a segment that crosses
    // only that side, with its midpoint inside, is not taken.
    const CPuntoXYZ q[] = {CPuntoXYZ(5, 5), CPuntoXYZ(10, 0), CPuntoXYZ(10, 10), CPuntoXYZ(0, 10), CPuntoXYZ(0, 0)};
    CSegmento* s = SegmentoSelezione(1, 4, 3, 1);
    CSegmento* dentro = SegmentoSelezione(1, 6, 3, 8);
    doc.AggiungiEnte(s);
    doc.AggiungiEnte(dentro);
    // The segment s has its midpoint (2,2.5) inside and meets the closing side at (2.2,2.2). The
    // first vertex is not repeated in this array, so the side from the last vertex to the first
    // must be added by the selection itself.
    EXPECT_EQ(doc.SelezionaFinestre(q, 5, TUTTI_I_TIPI, false, false, false, 0, 0), 1);
    EXPECT_FALSE(s->Evidenziato());
    EXPECT_TRUE(dentro->Evidenziato());
}
