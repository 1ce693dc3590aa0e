// The bevel passes of a profile: offsets and angles of each bevel type, the cutting order, the
// opposite sense, the varying bevel along an open profile, and a square bevel refused.
#include <string>
#include <vector>

#include "SupportoCostruzioni.h"
#include "../support/Messaggi.h"
#include "profiles/CProfilo.h"

namespace {

// Each test writes its settings under "Attacchi", calls doc.AngoliPartenzaArrivo on sorgente and
// reads the passes appended to lista. The settings outlive the call that wrote them, so a test
// that sets only some keys relies on TearDown having removed the rest.
class PassateCianfrino : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        doc.annulla.Close();
        // AngoliPartenzaArrivo returns 0 without this layer, as the last test checks, so the other
        // cases need it in place.
        AggiungiLivelloAttacchi();
        doc.spessoreMateriale = 20;
    }
    void TearDown() override
    {
        // A null value removes the key instead of storing an empty one, so the next test starts
        // from the defaults.
        for (const char* k : chiavi) profilo.WriteProfileString("Attacchi", k, nullptr);
        Libera();
        Costruzioni::TearDown();
    }
    void Imposta(const char* chiave, const std::string& valore)
    {
        profilo.WriteProfileString("Attacchi", chiave, valore.c_str());
    }
    void Quadrato()
    {
        const double x[5] = {0, 100, 100, 0, 0}, y[5] = {0, 0, 100, 100, 0};
        for (int i = 0; i < 4; ++i) sorgente.Add(new CSegmento(x[i], y[i], 0, x[i + 1], y[i + 1], 0));
        sorgente.Ricalcola(0.001);
    }
    // Frees what the test owns: the entities of each pass, then the pass itself, then the source's
    // entities. RemoveAll drops only the pointers, so it has to come after the deletes. The
    // function can be called repeatedly, and the loops below use it to empty lista before each
    // case.
    void Libera()
    {
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
            lista[i]->EliminaEnti();
            delete lista[i];
        }
        lista.RemoveAll();
        sorgente.EliminaEnti();
    }
    static double Reale(CEnte* e, int id)
    {
        // The start value stays in v when the read stores nothing, so -999 stands for a missing
        // attribute.
        double v = -999;
        e->LeggiAttributoReale(id, v);
        return v;
    }
    // A key written by a new test must be added here, or its value survives TearDown and reaches
    // later tests.
    const char* chiavi[9] = {"Cianfrino", "CianfrinoPar", "Angolo1", "Angolo2", "Angolo3",
                             "Tallone1",  "Tallone2",     "Laccio",  "RaggioMinimo"};
    CProfilo sorgente;
    CArray<CProfilo*, CProfilo*> lista;
    MessaggiRegistrati messaggi;
};

} // namespace

TEST_F(PassateCianfrino, TipiEOrdine)
{
    struct Passata
    {
        double angolo, offset;
        bool invertita;
    };
    struct Caso
    {
        const char* nome;
        int tipo;
        unsigned F;
        double A1, A2, T1, T2;
        std::vector<Passata> attese;
    };
    const double t30 = std::tan(PI_GRECO / 6);
    // Angles are in degrees, and attese is in cutting order because pass k is compared with
    // lista[k]. With a thickness of 20, "V spostato" expects -20 * tan(45°) = -20. In "X, P2
    // prima" the second offset is (tan 45° + tan 30°) * 5, about 7.89, and in "K 2,3,1" it is tan
    // 30° * (5 + 5), about 5.77.
    const std::vector<Caso> casi = {
        {"V diritto", 1, 0, 45, 0, 0, 0, {{45, 0, false}}},
        {"V spostato", 2, 0, 45, 0, 0, 0, {{45, -20, false}}},
        {"Y senza tallone", 5, 0, 45, 0, 0, 0, {{0, 20, false}}},
        {"K senza talloni", 10, 0, 45, 30, 0, 0, {{-30, 0, false}}},
        {"X, P2 prima", 7, 1u << 12, 45, 30, 5, 0, {{45, 0, false}, {-30, (1 + t30) * 5, false}}},
        {"X discorde", 8, 0x40, 45, 30, 5, 0, {{-30, t30 * 5, false}, {-45, -5, true}}},
        {"K 2,3,1", 11, 3u << 16, 45, 30, 5, 5, {{45, -5, false}, {-30, t30 * 10, false}, {0, 0, false}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Libera();
        Quadrato();
        Imposta("Cianfrino", std::to_string(c.tipo));
        Imposta("CianfrinoPar", std::to_string(c.F));
        Imposta("Angolo1", std::to_string(c.A1));
        Imposta("Angolo2", std::to_string(c.A2));
        Imposta("Tallone1", std::to_string(c.T1));
        Imposta("Tallone2", std::to_string(c.T2));
        const std::string prima = Dump(doc);
        const int n = doc.AngoliPartenzaArrivo(sorgente, lista, 1);
        // A wrong count has to stop the test here, because the loop indexes both lista and attese
        // with k.
        ASSERT_EQ(n, static_cast<int>(c.attese.size()));
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            CProfilo& p = *lista[k];
            ASSERT_GT(p.GetSize(), 0);
            for (INT_PTR m = 0; m < p.GetSize(); ++m) {
                // Attribute -58 holds the angle at the start of a member and -59 the angle at its
                // end. These bevels are constant, so both carry the same value on every side.
                EXPECT_NEAR(Reale(p[m], -58), c.attese[k].angolo, 1e-9);
                EXPECT_NEAR(Reale(p[m], -59), c.attese[k].angolo, 1e-9);
                EXPECT_NEAR(Reale(p[m], -61), c.attese[k].offset, 1e-9);
            }
            // An offset moves every side of the square by its distance.
            p.Ricalcola(0.001);
            // Two opposite sides move, so the width changes by twice the offset: -20 gives a
            // difference of 40 from the original 100. The sign is lost here and is covered by the
            // check on -61.
            EXPECT_NEAR(std::fabs(p.Ingombro.Larghezza() - 100), 2 * std::fabs(c.attese[k].offset), 1e-6);
            CPuntoXYZ a, b;
            ASSERT_TRUE(p[0]->PuntoIniziale(a));
            ASSERT_TRUE(p[0]->PuntoFinale(b));
            // The source square runs counter-clockwise; a reversed pass runs the other way.
            const double giro = (b.x - a.x) * (p.Ingombro.CentroY() - a.y) - (b.y - a.y) * (p.Ingombro.CentroX() - a.x);
            // giro is the cross product of the first side with the vector from its start to the
            // centre, positive when the centre lies on the left. For the side (0,0)-(100,0) and
            // centre (50,50) it is 100 * 50 - 0 * 50 = 5000, so counter-clockwise.
            EXPECT_EQ(giro < 0, c.attese[k].invertita);
        }
        // Neither the profile nor the drawing changed.
        EXPECT_EQ(Dump(doc), prima);
        EXPECT_EQ(sorgente.GetSize(), 4);
        EXPECT_TRUE(messaggi.Mostrati().empty());
    }
}

TEST_F(PassateCianfrino, AngoloRettoRifiutato)
{
    // tan(90°) has no finite offset: nothing is appended and the person is told.
    for (int tipo : {1, 2, 4, 7}) {
        SCOPED_TRACE(tipo);
        Libera();
        Quadrato();
        messaggi.Svuota();
        Imposta("Cianfrino", std::to_string(tipo));
        Imposta("CianfrinoPar", "0");
        // Type 4 gets its square angle through Angolo2, and negative, while the others get it
        // through Angolo1. The remaining angle is a harmless 10, so the refusal can only come from
        // the square one.
        Imposta("Angolo1", tipo == 4 ? "10" : "90");
        Imposta("Angolo2", tipo == 4 ? "-90" : "10");
        EXPECT_EQ(doc.AngoliPartenzaArrivo(sorgente, lista, 1), 0);
        EXPECT_EQ(lista.GetSize(), 0);
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    }
}

TEST_F(PassateCianfrino, EvolutivoESenzaLivello)
{
    // Two members 10 and 30 long, bevel from 10 to 50 degrees along the profile.
    sorgente.Add(new CSegmento(0, 0, 0, 10, 0, 0));
    sorgente.Add(new CSegmento(10, 0, 0, 10, 30, 0));
    sorgente.Ricalcola(0.001);
    Imposta("Cianfrino", "13");
    Imposta("Angolo1", "10");
    Imposta("Angolo3", "50");
    ASSERT_EQ(doc.AngoliPartenzaArrivo(sorgente, lista, 1), 1);
    CProfilo& p = *lista[0];
    ASSERT_EQ(p.GetSize(), 2);
    EXPECT_NEAR(Reale(p[0], -58), 10, 1e-9);
    // The bevel grows with the length travelled: 40 degrees over a total length of 40 is one
    // degree per unit. The first member, 10 long, ends at 10 + 10 = 20, and the second starts
    // there and reaches 50.
    EXPECT_NEAR(Reale(p[0], -59), 20, 1e-9);
    EXPECT_NEAR(Reale(p[1], -58), 20, 1e-9);
    EXPECT_NEAR(Reale(p[1], -59), 50, 1e-9);
    // The source keeps no bevel attributes.
    EXPECT_NEAR(Reale(sorgente[0], -58), -999, 0);

    // Without the lead-in layer nothing happens.
    doc.livelli.RemoveAt(doc.livelli.GetSize() - 1);
    // The layer is taken out of doc.livelli before it is deleted, and the pointer is cleared
    // afterwards, so neither is left holding a freed address.
    delete doc.livelloAttacchi;
    doc.livelloAttacchi = nullptr;
    EXPECT_EQ(doc.AngoliPartenzaArrivo(sorgente, lista, 1), 0);
    // The one pass is still that of the first call, since results are appended to lista and this
    // call added none.
    EXPECT_EQ(lista.GetSize(), 1);
}
