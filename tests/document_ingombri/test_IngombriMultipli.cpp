// The grid of page-sized extents over the drawing.
#include <gtest/gtest.h>

#include "document/IngombriMultipli.h"

namespace {

// One row of the table: the drawing, scale, overlap and alignments go in, and the other fields are
// what must come out. W, H and the origin are in drawing units.
struct Caso
{
    const char* nome;
    CQuadrotto disegno;
    double scala, sovrapposizione;
    int orizzontale, verticale;
    bool valida;
    int colonne, righe;
    double W, H, oX, oY;
};

} // namespace

TEST(IngombriMultipli, GrigliaSuPagina200x280)
{
    // A cell covers page size divided by scale, and each further cell adds that minus the overlap.
    // With overlap 10, three columns reach 3 * 190 + 10 = 580; at scale 2 a cell is 100 x 140,
    // hence 5 x 3. Alignment shifts the surplus: centred gives (500 - 600) / 2 = -50, top gives
    // 300 - 560 = -260. An overlap of 200 leaves no step between columns and is refused.
    const CQuadrotto d(0, 0, 500, 300);
    const Caso casi[] = {
        {"sinistra basso", d, 1, 0, ALLINEA_SINISTRA, ALLINEA_BASSO, true, 3, 2, 600, 560, 0, 0},
        {"centro alto", d, 1, 0, ALLINEA_CENTRO_X, ALLINEA_ALTO, true, 3, 2, 600, 560, -50, -260},
        {"destra centro", d, 1, 0, ALLINEA_DESTRA, ALLINEA_CENTRO_Y, true, 3, 2, 600, 560, -100, -130},
        {"sovrapposizione 10", d, 1, 10, ALLINEA_SINISTRA, ALLINEA_BASSO, true, 3, 2, 580, 550, 0, 0},
        {"scala 2", d, 2, 0, ALLINEA_SINISTRA, ALLINEA_BASSO, true, 5, 3, 500, 420, 0, 0},
        {"disegno piccolo", CQuadrotto(0, 0, 50, 50), 1, 0, ALLINEA_SINISTRA, ALLINEA_BASSO, true, 1, 1, 200, 280, 0, 0},
        {"disegno vuoto", CQuadrotto(), 1, 0, ALLINEA_SINISTRA, ALLINEA_BASSO, true, 1, 1, 200, 280, 0, 0},
        {"sovrapposizione 200", d, 1, 200, ALLINEA_SINISTRA, ALLINEA_BASSO, false, 0, 0, 0, 0, 0, 0},
        {"scala zero", d, 0, 0, ALLINEA_SINISTRA, ALLINEA_BASSO, false, 0, 0, 0, 0, 0, 0},
        {"scala negativa", d, -1, 0, ALLINEA_SINISTRA, ALLINEA_BASSO, false, 0, 0, 0, 0, 0, 0},
        {"troppe celle", d, 1e6, 0, ALLINEA_SINISTRA, ALLINEA_BASSO, false, 0, 0, 0, 0, 0, 0},
        {"allineamento assente", d, 1, 0, -1, ALLINEA_BASSO, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        GrigliaIngombri g;
        ASSERT_EQ(CalcolaGrigliaIngombri(c.disegno, 200, 280, c.scala, c.sovrapposizione, c.orizzontale,
                                         c.verticale, g),
                  c.valida);
        // Refused rows carry zeros only as filler, so the grid is not compared for them.
        if (!c.valida) continue;
        EXPECT_EQ(g.colonne, c.colonne);
        EXPECT_EQ(g.righe, c.righe);
        EXPECT_DOUBLE_EQ(g.larghezzaCoperta, c.W);
        EXPECT_DOUBLE_EQ(g.altezzaCoperta, c.H);
        EXPECT_DOUBLE_EQ(g.origineX, c.oX);
        EXPECT_DOUBLE_EQ(g.origineY, c.oY);
    }
}

TEST(IngombriMultipli, CelleInOrdineRigheEColonne)
{
    GrigliaIngombri g;
    ASSERT_TRUE(CalcolaGrigliaIngombri(CQuadrotto(0, 0, 500, 300), 200, 280, 1, 10, 0, 2, g));
    CArrayIngombri a;
    // An extent already in the array shows that the grid is appended after it; the cells therefore
    // start at index 1.
    a.Add(CIngombro());
    AggiungiGrigliaIngombri(a, g);
    ASSERT_EQ(a.GetSize(), 1 + 6);
    const CQuadrotto& primo = a[1].rettangolo;
    EXPECT_DOUBLE_EQ(primo.xmin, 0);
    EXPECT_DOUBLE_EQ(primo.xmax, 200);
    EXPECT_DOUBLE_EQ(primo.ymax, 280);
    // Second cell is the next column; the fourth starts the second row.
    EXPECT_DOUBLE_EQ(a[2].rettangolo.xmin, 190);
    // Three columns per row put the second row at index 4, one step of 280 - 10 = 270 up.
    EXPECT_DOUBLE_EQ(a[4].rettangolo.ymin, 270);
    const CQuadrotto& ultimo = a[6].rettangolo;
    // Third column, second row: 2 * 190 + 200 = 580 and 270 + 280 = 550, the full covered size.
    EXPECT_DOUBLE_EQ(ultimo.xmax, 580);
    EXPECT_DOUBLE_EQ(ultimo.ymax, 550);
    for (INT_PTR i = 1; i < a.GetSize(); ++i) {
        EXPECT_TRUE(a[i].nome.IsEmpty());
        EXPECT_EQ(a[i].flag, INGOMBRO_VISIBILE | INGOMBRO_STAMPABILE | INGOMBRO_STAMPA_CROCINI);
    }
}
