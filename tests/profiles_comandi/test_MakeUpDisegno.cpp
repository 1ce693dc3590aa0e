// Drawing repair: a closed drawing, gaps closed by extension, an arc closing into a circle, a
// stray piece deleted, an end no repair reaches reported and selected.
#include "SupportoComandiProfili.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"
#include "profiles/edit/MakeUpDisegno.h"

namespace {

// Runs the drawing repair on small drawings and checks both the repaired geometry and the report.
// The fixture diverts message boxes into a list, and its run helper opens an undo step, repairs,
// selects what is still discontinuous, copies the report lines and closes the step. Tests draw
// first and then call that helper with a minimum and a maximum gap, which decide whether an
// opening counts as closed, gets repaired or is left and reported.
struct MakeUpDisegno : DisegnoComandi
{
    void SetUp() override
    {
        DisegnoComandi::SetUp();
        // Answering IDOK at once keeps a message box from waiting for a user; the handler found
        // before is kept so that it can be put back.
        precedente = ImpostaGestoreMessaggi([this](const RichiestaMessaggio& r) {
            messaggi.push_back(static_cast<const char*>(r.testo));
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The handler holds this fixture's pointer, so it must not outlive the fixture.
        ImpostaGestoreMessaggi(precedente);
        DisegnoComandi::TearDown();
    }
    // One run in one undo step: the report's two lines.
    std::pair<std::string, std::string> Esegui(double minimo, double massimo, std::vector<int>* passi = nullptr)
    {
        doc.annulla.New(&doc, nullptr);
        std::pair<std::string, std::string> righe;
        {
            // The inner braces end the life of m before the undo step closes, which is why the
            // report and the steps are copied out here.
            CMakeUp m(&doc, 14);
            m.Esegui(minimo, massimo, false);
            m.SelectDiscontinuousEntities();
            righe = {static_cast<const char*>(m.rigaReport1), static_cast<const char*>(m.rigaReport2)};
            if (passi) *passi = m.passiEseguiti;
        }
        doc.annulla.Close();
        return righe;
    }
    // The gap opens the corner at (lato, 0) on both sides: with 10 and 0.5 the bottom stops at
    // (9.5, 0) and the right side starts at (10, 0.5).
    void Quadrato(double lato, double buco = 0)
    {
        Segmento(0, 0, lato - buco, 0);
        Segmento(lato, buco, lato, lato);
        Segmento(lato, lato, 0, lato);
        Segmento(0, lato, 0, 0);
    }
    std::vector<std::string> messaggi;
    GestoreMessaggi precedente;
};

TEST_F(MakeUpDisegno, DisegnoChiusoPerfetto)
{
    Quadrato(10);
    Aggiungi(new CCerchio(CPuntoXYZ(5, 5, 0), 2.0));
    const std::string prima = Dump();
    std::vector<int> passi;
    const auto righe = Esegui(0.01, 1.0, &passi);
    EXPECT_EQ(righe.first, "");
    EXPECT_NE(righe.second.find("perfetto"), std::string::npos);
    EXPECT_EQ(passi.size(), 5u) << "steps 6 to 21 need a discontinuity";
    EXPECT_EQ(Dump(), prima);
    ASSERT_EQ(messaggi.size(), 1u);
    for (CEnte* e : Vivi()) EXPECT_EQ(e->marca, 0);
}

TEST_F(MakeUpDisegno, BuchiChiusiAllungando)
{
    // Two segments stop 0.5 short of their common corner.
    Quadrato(10, 0.5);
    const std::string prima = Dump();
    std::vector<int> passi;
    const auto righe = Esegui(0.01, 1.0, &passi);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 0, 10, 0, 1e-6), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 10, 0, 10, 10, 1e-6), nullptr);
    EXPECT_EQ(Vivi().size(), 4u);
    EXPECT_EQ(passi.size(), 12u) << "no discontinuity left after the extension";
    // Each loose end counts, so one open corner makes two discontinuities. The accented letters
    // are single bytes, not UTF-8, and the comparison is byte by byte.
    EXPECT_EQ(righe.first, "Il disegno aveva 2 discontinuit\xe0");
    EXPECT_EQ(righe.second, "Ora il disegno \xe8 perfetto!");
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(), prima);
}

TEST_F(MakeUpDisegno, ArcoQuasiChiusoDiventaCerchio)
{
    // The opening is 0.002 radians at radius 3, about 0.006 long, which is under the minimum of
    // 0.01.
    Aggiungi(new CArco(CPuntoXYZ(5, 5, 0), 3.0, 0.001, DUE_PI - 0.001));
    Esegui(0.01, 1.0);
    std::vector<CEnte*> cerchi = Vivi(ENTE_CERCHIO);
    ASSERT_EQ(cerchi.size(), 1u);
    EXPECT_NEAR(cerchi[0]->geometria.xc, 5, 1e-12);
    EXPECT_NEAR(cerchi[0]->geometria.raggio, 3, 1e-12);
    EXPECT_EQ(Vivi(ENTE_ARCO).size(), 0u);
}

TEST_F(MakeUpDisegno, EstremoIrraggiungibileSegnalato)
{
    Quadrato(10);
    // A spur far from everything: both ends free, longer than max, nothing within max.
    CSegmento* ramo = Segmento(30, 0, 30, 20);
    int marcatori = 0;
    CQuadrotto zoom;
    // These hooks hold references to locals of the test; TearDown empties the hooks, so they are
    // gone before the next test.
    AgganciModifica().aggiungiMarcatore = [&](CVantrelDoc*, CPuntoXYZ) { ++marcatori; };
    AgganciModifica().mostraRettangolo = [&](CVantrelDoc*, const CQuadrotto& q) { zoom = q; };
    const auto righe = Esegui(0.01, 1.0);
    EXPECT_EQ(marcatori, 2);
    EXPECT_EQ(zoom.xmin, 30);
    EXPECT_EQ(zoom.ymax, 20);
    EXPECT_EQ(righe.second, "Ci sono ancora 2 discontinuit\xe0");
    EXPECT_FALSE(ramo->Cancellato());
    EXPECT_TRUE(ramo->Evidenziato());
    // Both ends of the spur are loose, yet it is one entity and counts once in the selection.
    EXPECT_EQ(doc.contaSelezionati, 1);
}

TEST_F(MakeUpDisegno, PezzoIsolatoCortoEliminato)
{
    Quadrato(10);
    // Shorter than max, far from all: KillMedium removes it once.
    CSegmento* pezzo = Segmento(40, 40, 40.5, 40);
    // The piece is 0.5 long against a maximum of 1.0, whereas a spur of length 20 is kept and
    // reported.
    const auto righe = Esegui(0.01, 1.0);
    EXPECT_TRUE(pezzo->Cancellato());
    EXPECT_EQ(righe.second, "Ora il disegno \xe8 perfetto!");
}

TEST_F(MakeUpDisegno, EstremiViciniUniti)
{
    // Two open ends 0.3 apart, neither meets the other when extended: moved to their middle.
    Segmento(0, 0, 10, 0);
    // The ends (10, 0) and (10.2, 0.2) are about 0.28 apart, between the minimum of 0.01 and the
    // maximum of 1.0.
    Segmento(10.2, 0.2, 10.2, 10);
    Segmento(10.2, 10, 0, 10);
    Segmento(0, 10, 0, 0);
    Esegui(0.01, 1.0);
    EXPECT_EQ(Vivi().size(), 4u);
    for (CEnte* e : Vivi()) {
        CPuntoXYZ a, b;
        e->PuntoIniziale(a);
        e->PuntoFinale(b);
        // Counts the ends of the other entities that coincide with the two ends of this one. In a
        // closed loop each end meets exactly one other, so the count is 2; a lower one means an
        // open end.
        int vicini = 0;
        for (CEnte* f : Vivi()) {
            if (f == e) continue;
            CPuntoXYZ c, d;
            f->PuntoIniziale(c);
            f->PuntoFinale(d);
            for (const CPuntoXYZ& p : {a, b})
                for (const CPuntoXYZ& q : {c, d})
                    if (Ipotenusa(p.x - q.x, p.y - q.y) < 1e-6) ++vicini;
        }
        EXPECT_EQ(vicini, 2) << "every end meets another";
    }
}

} // namespace
