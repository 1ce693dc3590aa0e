// The computation of arrangements: spacing, copies along the path, ends, sides, several path
// entities, and what must not change when the path is reversed or the arrangement moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Disposizioni.h"
#include "entities/CCerchio.h"
#include "geometry/Trasformazione.h"

namespace {
// Gathers the insertion points of the copies at every depth, since a path of several entities puts
// them one level down, inside sub-arrangements. Sorting by x, then y, makes two results comparable
// whatever order the copies were made in.
std::vector<CPuntoXYZ> Inserimenti(CBlocco& d)
{
    std::vector<CPuntoXYZ> v;
    for (INT_PTR i = 0; i < d.enti.GetSize(); ++i)
        if (CBlocco* b = dynamic_cast<CBlocco*>(d.enti[i])) {
            // An arrangement is a block too, so it must be recognised first; otherwise its own
            // insertion point would be listed in place of its copies.
            if (ComeDisposizione(b)) {
                auto sotto = Inserimenti(*b);
                v.insert(v.end(), sotto.begin(), sotto.end());
            } else {
                v.push_back(b->Inserimento());
            }
        }
    std::sort(v.begin(), v.end(), [](const CPuntoXYZ& a, const CPuntoXYZ& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    return v;
}

void UgualiPunti(const std::vector<CPuntoXYZ>& a, const std::vector<CPuntoXYZ>& b)
{
    // The assertion leaves this function on a mismatch, before the loop could index past the end
    // of the shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-6) << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-6) << i;
    }
}
} // namespace

TEST(CalcoloDisposizione, Spaziatura)
{
    const struct
    {
        // Mode 0 starts from the count, 2 from the step, 1 from the overlap. Five copies on 100
        // leave four gaps of 25, and a block of 30 then overlaps by 5. A step of 30 needs 3.33
        // gaps, rounded up to 4, so the step shrinks to 25. An overlap as long as the block would
        // leave no advance and is treated as zero. The unknown mode 7 keeps the given step and
        // overlap and only raises the count to 2.
        const char* descrizione;
        int modo;
        double L, B;
        int conteggio;
        double sovrapposizione, passo;
        int attesoConteggio;
        double attesoPasso, attesaSovrapposizione;
    } casi[] = {
        {"conteggio 5 su 100, blocco corto", 0, 100, 10, 5, 0, 0, 5, 25, 0},
        {"conteggio 5 su 100, blocco lungo", 0, 100, 30, 5, 0, 0, 5, 25, 5},
        {"conteggio sotto 2", 0, 100, 10, 1, 0, 0, 2, 100, 0},
        {"passo 30 su 100", 2, 100, 10, 0, 0, 30, 5, 25, 0},
        {"passo esatto", 2, 100, 25, 0, 0, 25, 5, 25, 0},
        {"passo nullo", 2, 100, 10, 0, 0, 0, 2, 100, 0},
        {"sovrapposizione pari al blocco", 1, 100, 10, 0, 10, 0, 11, 10, 0},
        {"sovrapposizione 2 su blocco 12", 1, 100, 12, 0, 2, 0, 11, 10, 2},
        {"modo da file con conteggio 1", 7, 100, 10, 1, 3, 4, 2, 4, 3},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.descrizione);
        const SpaziaturaDisposizione s = CalcolaSpaziatura(c.modo, c.L, c.B, c.conteggio, c.sovrapposizione, c.passo);
        EXPECT_EQ(s.conteggio, c.attesoConteggio);
        EXPECT_NEAR(s.passo, c.attesoPasso, 1e-9);
        EXPECT_NEAR(s.sovrapposizione, c.attesaSovrapposizione, 1e-9);
    }
    // A tiny step cannot ask for unbounded copies.
    const SpaziaturaDisposizione s = CalcolaSpaziatura(2, 1e6, 1, 0, 0, 1e-3);
    // The length divided by the step asks for 1e9 gaps, so the limit decides the count.
    EXPECT_EQ(s.conteggio, MAX_COPIE_DISPOSIZIONE);
}

TEST(CalcoloDisposizione, CopieLungoUnSegmento)
{
    for (double gradi : {0.0, 30.0, -135.0}) {
        SCOPED_TRACE(gradi);
        const double a = gradi * PI_GRECO / 180;
        // The end point is always 100 from the origin, so spacing is the same at each angle and
        // only direction varies.
        const CPuntoXYZ fine(100 * std::cos(a), 100 * std::sin(a));
        CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), fine});
        d->modo = DISPOSIZIONE_CONTEGGIO;
        d->conteggio = 5;
        LavoroDisposizione lavoro;
        // The return value is the number of copies made, which for a single path entity are direct
        // children of the arrangement.
        ASSERT_EQ(CalcolaDisposizione(*d, lavoro), 5);
        ASSERT_EQ(d->enti.GetSize(), 5);
        for (int j = 0; j < 5; ++j) {
            CBlocco* b = dynamic_cast<CBlocco*>(d->enti[j]);
            ASSERT_NE(b, nullptr);
            // Five copies share four gaps, so copy j sits at j/4 of the path and the last one
            // exactly on its end.
            EXPECT_NEAR(b->Inserimento().x, fine.x * j / 4, 1e-9);
            EXPECT_NEAR(b->Inserimento().y, fine.y * j / 4, 1e-9);
            // Perpendicular mode: each copy follows the path.
            EXPECT_NEAR(std::remainder(b->Angolo() - a, 2 * PI_GRECO), 0, 1e-9);
        }
        // With one path entity the computed step and overlap are written back into the
        // arrangement's own fields.
        EXPECT_NEAR(d->passo, 25, 1e-9);
        EXPECT_EQ(d->sovrapposizione, 0);
        // The insertion point of the arrangement is the centre of its extents.
        EXPECT_NEAR(d->Inserimento().x, d->Estensione().CentroX(), 1e-9);

        // Fixed orientation: the copies keep the block's own.
        d->orientamentoFisso = true;
        CalcolaDisposizione(*d, lavoro);
        // The angle stays 0 for the paths at 30 and -135 degrees as well.
        for (int j = 0; j < 5; ++j) EXPECT_NEAR(static_cast<CBlocco*>(d->enti[j])->Angolo(), 0, 1e-12);
        delete d;
    }
}

TEST(CalcoloDisposizione, EstremiAccorciati)
{
    // Keeping the ends shortens the path by the block's overhang: the last copy ends on the end.
    CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)});
    d->modo = DISPOSIZIONE_CONTEGGIO;
    d->conteggio = 4;
    d->salvaInizio = d->salvaFine = true;
    d->accorciaInizio = 5;
    LavoroDisposizione lavoro;
    CalcolaDisposizione(*d, lavoro);
    // Overhang of the block before and after its insertion point: the bar runs from 0 to 10, so
    // nothing sticks out behind and 10 in front.
    EXPECT_DOUBLE_EQ(lavoro.prima, 0);
    EXPECT_DOUBLE_EQ(lavoro.dopo, 10);
    // The start is trimmed to 5 and the end pulled back by the overhang to 90. Four copies share
    // the 85 between in three gaps of 28.33: 5, 33.33, 61.67, 90.
    UgualiPunti(Inserimenti(*d), {CPuntoXYZ(5, 0), CPuntoXYZ(33.333333333333336, 0), CPuntoXYZ(61.666666666666671, 0),
                                  CPuntoXYZ(90, 0)});
    // The last bar covers 90 to 100 and so ends on the path's end.
    EXPECT_NEAR(d->Estensione().xmax, 100, 1e-9);
    // The arrangement's own path is left as it was.
    EXPECT_NEAR(d->percorso[0]->geometria.lunghezza, 100, 1e-9);
    delete d;
}

TEST(CalcoloDisposizione, InvertireIlPercorsoNonCambiaLeCopie)
{
    CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(60, 0), CPuntoXYZ(60, 40)});
    d->modo = DISPOSIZIONE_PASSO;
    d->passo = 20;
    // Keeps the running direction out of the copies' angle, because the path is reversed further
    // down.
    d->orientamentoFisso = true;
    LavoroDisposizione lavoro;
    CalcolaDisposizione(*d, lavoro);
    const auto avanti = Inserimenti(*d);
    // One sub-arrangement per path entity; copies meet at the joint.
    ASSERT_EQ(d->enti.GetSize(), 2);
    // At step 20 the side of 60 takes 4 copies and the side of 40 takes 3. Each side has a copy on
    // both its ends, so (60, 0) occurs twice.
    EXPECT_EQ(avanti.size(), 4u + 3u);
    EXPECT_EQ(std::count_if(avanti.begin(), avanti.end(),
                            [](const CPuntoXYZ& p) { return std::fabs(p.x - 60) < 1e-9 && std::fabs(p.y) < 1e-9; }),
              2);
    // Several entities: the fields keep the requested step.
    EXPECT_DOUBLE_EQ(d->passo, 20);
    d->percorso.Inverti(false);
    d->percorso.Ricalcola(0.001);
    CalcolaDisposizione(*d, lavoro);
    // The sizes are compared too, so this also shows that computing again replaces the earlier
    // copies and does not add to them.
    UgualiPunti(Inserimenti(*d), avanti);
    delete d;
}

TEST(CalcoloDisposizione, SottoDisposizioniConGliEstremiGiusti)
{
    // Three sides of a square make three sub-arrangements: a first, a middle and a last one, each
    // with its own rule for the ends.
    CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(50, 0), CPuntoXYZ(50, 50), CPuntoXYZ(0, 50)});
    d->accorciaInizio = 1;
    d->accorciaFine = 2;
    d->salvaInizio = d->salvaFine = true;
    d->tipoBlocco = 0;
    // The arrangement's own type is 0, so the 5 found in the sub-arrangements can only come from
    // the contained block.
    d->bloccoContenuto.tipoBlocco = 5;
    d->bloccoContenuto.nomeTipo = "Cinque";
    LavoroDisposizione lavoro;
    CalcolaDisposizione(*d, lavoro);
    ASSERT_EQ(d->enti.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CDisposizione* s = ComeDisposizione(d->enti[i]);
        ASSERT_NE(s, nullptr);
        // Trims and kept ends belong to the whole path. Only the first part takes those of the
        // start and only the last those of the end; the joints stay untouched.
        EXPECT_DOUBLE_EQ(s->accorciaInizio, i == 0 ? 1 : 0);
        EXPECT_DOUBLE_EQ(s->accorciaFine, i == 2 ? 2 : 0);
        EXPECT_EQ(s->salvaInizio, i == 0);
        EXPECT_EQ(s->salvaFine, i == 2);
        EXPECT_EQ(s->tipoBlocco, 5);
        EXPECT_EQ(s->nomeTipo, CString("Cinque"));
        ASSERT_EQ(s->percorso.GetSize(), 1);
        EXPECT_NEAR(s->Inserimento().x, s->Estensione().CentroX(), 1e-9);
    }
    delete d;
}

TEST(CalcoloDisposizione, LatoDellaNuovaDisposizione)
{
    CDisposizione chiusa;
    chiusa.percorso.Add(new CCerchio(0, 0, 0, 10));
    chiusa.percorso.Ricalcola(0.001);
    ASSERT_TRUE(chiusa.percorso.Chiuso);
    // Inside the circle of radius 10, which gives side 1; the later point (20, 1) lies outside and
    // gives -1.
    chiusa.puntoScelta = CPuntoXYZ(1, 1);
    ImpostaLatoDisposizione(chiusa);
    EXPECT_EQ(chiusa.lato, 1);
    // On a closed path the direction follows the sense in which the path turns, while an open one
    // gets -1 below.
    EXPECT_EQ(chiusa.direzione, chiusa.percorso.Verso < 0 ? -1 : 1);
    chiusa.puntoScelta = CPuntoXYZ(20, 1);
    ImpostaLatoDisposizione(chiusa);
    EXPECT_EQ(chiusa.lato, -1);

    CDisposizione* aperta = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)});
    for (double y : {5.0, -5.0, 0.0}) {
        aperta->puntoScelta = CPuntoXYZ(50, y);
        ImpostaLatoDisposizione(*aperta);
        EXPECT_EQ(aperta->direzione, -1);
        // The side is the sign of the path's distance to the picked point, with 1e-8 either way
        // counted as on the path. Reading the sign from Distanza leaves open which side is
        // positive.
        const double segno = aperta->percorso.Distanza(aperta->puntoScelta);
        EXPECT_EQ(aperta->lato, segno > 1e-8 ? 1 : segno < -1e-8 ? -1 : 0) << y;
    }
    // The copies lie at the offset on the chosen side.
    aperta->lato = 1;
    aperta->offset = 3;
    aperta->modo = DISPOSIZIONE_CONTEGGIO;
    aperta->conteggio = 2;
    LavoroDisposizione lavoro;
    CalcolaDisposizione(*aperta, lavoro);
    const auto punti = Inserimenti(*aperta);
    ASSERT_EQ(punti.size(), 2u);
    // Only the amount of the offset is checked here; the next line makes sure both copies lie on
    // the same side.
    EXPECT_NEAR(std::fabs(punti[0].y), 3, 1e-6);
    EXPECT_NEAR(punti[0].y, punti[1].y, 1e-9);
    delete aperta;
}

TEST(CalcoloDisposizione, UnaDisposizioneSpostataSiRicalcolaDoveSta)
{
    CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(40, 0), CPuntoXYZ(40, 40)});
    d->modo = DISPOSIZIONE_PASSO;
    d->passo = 10;
    LavoroDisposizione lavoro;
    CalcolaDisposizione(*d, lavoro);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    // Only a destination is set on the fresh transformation, which makes it a plain move by (50,
    // -20).
    ImpostaDestinazioneTrasformazione(&t, 50, -20);
    d->Trasforma(t);
    // Taken after the move but before the new computation, which can reproduce these points only
    // if the path moved along with the copies.
    const auto spostate = Inserimenti(*d);
    CalcolaDisposizione(*d, lavoro);
    UgualiPunti(Inserimenti(*d), spostate);
    // The picked point travels too, from 0 to 50.
    EXPECT_DOUBLE_EQ(d->puntoScelta.x, 50);
    // The sub-arrangements' paths moved with them.
    CDisposizione* sotto = ComeDisposizione(d->enti[0]);
    ASSERT_NE(sotto, nullptr);
    EXPECT_NEAR(sotto->percorso[0]->geometria.x1, 50, 1e-9);
    delete d;
}

TEST(CalcoloDisposizione, SenzaBloccoNessunaCopia)
{
    CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)});
    d->bloccoContenuto.SvuotaEnti();
    LavoroDisposizione lavoro;
    EXPECT_EQ(CalcolaDisposizione(*d, lavoro), 0);
    EXPECT_EQ(d->enti.GetSize(), 0);
    d->percorso.EliminaEnti();
    CBlocco* b = BloccoBarra("B", 3);
    // The block is filled again so that the second zero can come only from the empty path.
    d->bloccoContenuto.Copia(*b);
    delete b;
    EXPECT_EQ(CalcolaDisposizione(*d, lavoro), 0);
    delete d;
}

// An arrangement offset to one side of its path, mirrored either way (or turned) and then computed
// again, keeps its copies where the mirror put them: the mirror turns the path round, and the
// copies went over to its other side (an open path kept the sign of its side, a closed one the
// running direction it had).
TEST(CalcoloDisposizione, UnaDisposizioneSpecchiataSiRicalcolaDoveSta)
{
    // The first case only turns and serves as a control. Mirroring one axis swaps left and right
    // of the path; mirroring both amounts to a half turn and does not.
    struct Caso
    {
        double angolo;
        short specchioX, specchioY;
    } casi[] = {{0.6, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0.6, -1, -1}, {0.6, -1, 1}};
    for (bool chiuso : {false, true}) {
        for (const Caso& c : casi) {
            // The closed path is a triangle whose last point repeats the first.
            CDisposizione* d =
                chiuso ? NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(50, 0), CPuntoXYZ(50, 30), CPuntoXYZ(0, 0)})
                       : NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)});
            ASSERT_EQ(d->percorso.Chiuso, chiuso);
            // Both points lie off the path, outside the triangle in the closed case, so a side is
            // really chosen and the offset has a direction.
            d->puntoScelta = chiuso ? CPuntoXYZ(80, 0) : CPuntoXYZ(50, 7);
            // Must come after the picked point is set and before the computation, which uses the
            // side and direction found here.
            ImpostaLatoDisposizione(*d);
            d->offset = 3;
            d->modo = DISPOSIZIONE_CONTEGGIO;
            d->conteggio = 5;
            LavoroDisposizione lavoro;
            CalcolaDisposizione(*d, lavoro);
            Trasformazione t;
            InizializzaTrasformazione(&t);
            // The pivot is off the path and differs from the destination, so turn, mirror and move
            // all shift the copies.
            ImpostaPernoTrasformazione(&t, 10, 5);
            ImpostaDestinazioneTrasformazione(&t, 60, -20);
            ImpostaAngoloTrasformazione(&t, c.angolo);
            ImpostaSpecchioTrasformazione(&t, c.specchioX, c.specchioY);
            d->Trasforma(t);
            // The reference is where the transformation itself put the copies. With an offset of
            // 3, computing on the wrong side would land them 6 away, far beyond the tolerance.
            const auto trasformate = Inserimenti(*d);
            CalcolaDisposizione(*d, lavoro);
            SCOPED_TRACE(testing::Message() << (chiuso ? "closed" : "open") << " " << c.angolo << " " << c.specchioX
                                            << " " << c.specchioY);
            UgualiPunti(Inserimenti(*d), trasformate);
            delete d;
        }
    }
}
