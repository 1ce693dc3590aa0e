// The spatial index against the scan: after random edits (adds, erasing, undo and redo, moves,
// rotations, copies) every pick and window selection answers as the scan does.
#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "SupportoDocumento.h"
#include "document/IndiceEnti.h"
#include "geometry/CScala.h"
#include "platform/gdi/DCRegistratore.h"

namespace {

struct Soglia
{
    explicit Soglia(INT_PTR s) : prima(SogliaIndiceEnti()) { SogliaIndiceEnti() = s; }
    ~Soglia() { SogliaIndiceEnti() = prima; }
    INT_PTR prima;
};

struct Differenza : ::testing::Test
{
    void SetUp() override
    {
        PreparaLivelli(doc, 2);
        doc.livelloCorrente = doc.livelli[0];
        for (int i = 0; i < 600; ++i) Aggiungi();
    }

    double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(caso); }

    void Aggiungi()
    {
        const double x = U(0, lato), y = U(0, lato);
        CEnte* e = nullptr;
        switch (caso() % 6) {
        case 0: e = new CPunto(CPuntoXYZ(x, y)); break;
        case 1: e = new CCerchio(CPuntoXYZ(x, y), U(0.5, 20)); break;
        case 2: e = new CArco(CPuntoXYZ(x, y), U(0.5, 20), U(0, 3), U(3.2, 6)); break;
        case 3: // long ones span many cells
            e = new CSegmento(x, y, 0, x + U(-400, 400), y + U(-400, 400), 0);
            break;
        default: e = new CSegmento(x, y, 0, x + U(-10, 10), y + U(-10, 10), 0); break;
        }
        doc.AggiungiEnteAlNumero(e, static_cast<int>(caso() % 2), false);
    }

    void SelezionaACaso(double quota)
    {
        for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
            for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i)
                doc.livelli[l]->enti[i]->Evidenzia(U(0, 1) < quota);
        doc.AggiornaSelezione(false);
    }

    void Modifica()
    {
        const int tipo = static_cast<int>(caso() % 8);
        if (tipo <= 1) {
            for (int i = 0, n = static_cast<int>(caso() % 200); i < n; ++i) Aggiungi();
            return;
        }
        if (tipo == 5) {
            doc.Annulla();
            return;
        }
        if (tipo == 6) {
            doc.Ripristina();
            return;
        }
        SelezionaACaso(0.05);
        if (tipo == 7) {
            // Without undo the selection moves in place.
            doc.annulla.SetEnabled(false);
            Trasformazione t;
            InizializzaTrasformazione(&t);
            ImpostaDestinazioneTrasformazione(&t, U(-300, 300), U(-300, 300));
            doc.TrasformaSelezione(1, t, false, false, false, nullptr, false);
            doc.annulla.SetEnabled(true);
            SelezionaACaso(0.02);
            return;
        }
        doc.annulla.New(&doc, nullptr);
        if (tipo == 2) {
            doc.EliminaSelezione(false);
        } else {
            Trasformazione t;
            InizializzaTrasformazione(&t);
            ImpostaDestinazioneTrasformazione(&t, U(-300, 300), U(-300, 300));
            if (tipo == 4) ImpostaAngoloTrasformazione(&t, U(0, 6));
            doc.TrasformaSelezione(tipo == 4 ? 2 : 1, t, tipo == 4, false, false, nullptr, false);
        }
        doc.annulla.Close();
        SelezionaACaso(0.02);
    }

    struct Esito
    {
        CEnte* ente;
        CPuntoXYZ punto;
        bool operator==(const Esito& o) const
        {
            return ente == o.ente && punto.x == o.punto.x && punto.y == o.punto.y;
        }
    };

    Esito Pick(INT_PTR soglia, CPuntoXYZ p, const CQuadrotto* finestra, int maschera, int flag)
    {
        Soglia s(soglia);
        CEnte* e = doc.CercaEnte(p, finestra, maschera, flag, false, -1, false, false, 0, 0, -1);
        return {e, p};
    }

    std::vector<bool> Evidenziati()
    {
        std::vector<bool> v;
        for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
            for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i)
                v.push_back(doc.livelli[l]->enti[i]->Evidenziato());
        return v;
    }

    CVantrelDoc doc;
    std::mt19937 caso{19};
    double lato = 4000;
};

TEST_F(Differenza, PickEFinestreComeLaScansione)
{
    const int maschere[] = {TUTTI_I_TIPI, ENTE_SEGMENTO | ENTE_ARCO, ENTE_CERCHIO, ENTE_PUNTO};
    const int flags[] = {1, 2, 4, 8, 14, 1 | CERCA_SOLO_SELEZIONATI, 3};
    int provati = 0, trovati = 0;
    for (int giro = 0; giro < 60; ++giro) {
        Modifica();
        for (int k = 0; k < 12; ++k) {
            const CPuntoXYZ p(U(-200, lato + 200), U(-200, lato + 200));
            const double v = k % 3 == 0 ? lato * 1.2 : U(5, 600);
            const CQuadrotto vista(p.x - v / 2 + U(-v / 4, v / 4), p.y - v / 2, p.x + v / 2, p.y + v / 2 + U(-v / 4, v / 4));
            const CQuadrotto* f = k % 4 == 3 ? nullptr : &vista;
            const int m = maschere[caso() % 4];
            const int fl = flags[caso() % 7];
            const Esito indice = Pick(0, p, f, m, fl);
            const Esito scansione = Pick(1 << 30, p, f, m, fl);
            ASSERT_TRUE(indice == scansione) << "giro " << giro << " pick " << k;
            ++provati;
            trovati += scansione.ente != nullptr;

            FinestraSelezione w;
            w.finestra = vista;
            w.attraversa = k % 2 == 0;
            w.mascheraTipi = m;
            const std::vector<bool> prima = Evidenziati();
            int conteggio[2];
            std::vector<bool> dopo[2];
            for (int modo = 0; modo < 2; ++modo) {
                Soglia s(modo == 0 ? 0 : 1 << 30);
                conteggio[modo] = doc.SelezionaFinestra(w);
                dopo[modo] = Evidenziati();
                // Back to the state before, for the other way.
                doc.SelezionaFinestra(w);
            }
            ASSERT_EQ(conteggio[0], conteggio[1]);
            ASSERT_EQ(dopo[0], dopo[1]);
            ASSERT_EQ(Evidenziati(), prima);
        }
    }
    EXPECT_GT(trovati, provati / 2);
}

TEST_F(Differenza, RettangoloInOrdineDiScansione)
{
    Soglia s(0);
    for (int giro = 0; giro < 20; ++giro) {
        Modifica();
        const CQuadrotto r(U(0, lato), U(0, lato), U(0, lato), U(0, lato));
        for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
            CLivello* livello = doc.livelli[l];
            std::vector<INT_PTR> attese, trovate;
            for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i)
                if (livello->enti[i]->ingombro.Interseca(r, 0)) attese.push_back(i);
            livello->EntiInRettangolo(r, trovate);
            ASSERT_EQ(trovate, attese);
        }
    }
}


// What a layer drew, primitive by primitive, in device units.
std::vector<std::vector<long>> Tratti(const CDCRegistratore& dc)
{
    std::vector<std::vector<long>> v;
    for (const RecordDC& r : dc.Record()) {
        std::vector<long> t{static_cast<long>(r.tipo), r.rettangolo.left, r.rettangolo.top, r.rettangolo.right,
                            r.rettangolo.bottom, static_cast<long>(r.colorePenna)};
        for (const CPoint& p : r.punti) t.insert(t.end(), {p.x, p.y});
        v.push_back(std::move(t));
    }
    return v;
}

TEST_F(Differenza, DisegnoComeLaScansione)
{
    // Whole-drawing views take the scan; zoomed ones the index (its candidates in array order).
    int zoomati = 0;
    CQuadrotto ingombroVecchio;
    for (int giro = 0; giro < 25; ++giro) {
        if (giro % 5 == 0) ingombroVecchio = doc.IngombroTotale(false);
        Modifica();
        const double v = giro % 5 == 0 ? lato * 1.5 : U(20, 400);
        const CPuntoXYZ c(U(0, lato), U(0, lato));
        CScala scala;
        scala.ImpostaEstensione(CQuadrotto(c.x - v / 2, c.y - v / 2, c.x + v / 2, c.y + v / 2));
        scala.ImpostaFinestra(CRect(0, 0, 640, 480), TRUE);
        scala.AggiornaAreaVisibile();
        // Each pass of the view (hatches, then the rest) and single kinds, present or not.
        const int maschera = std::vector<int>{TUTTI_I_TIPI, 0x400, 0xBFF, ENTE_CERCHIO, ENTE_PUNTO | ENTE_ARCO}[giro % 5];
        for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
            CLivello* livello = doc.livelli[l];
            CDCRegistratore indice(640, 480), scansione(640, 480), conIngombro(640, 480);
            {
                Soglia s(0);
                livello->Disegna(&indice, scala, doc.livelloCorrente, maschera);
                zoomati += livello->Indice().Stima(scala.AreaVisibile()) < livello->enti.GetSize() / 4.0;
                // Extents said to hold the layer, some too small (taken before the last edits):
                // whether the window holds them or not, the picture is the scan's.
                const CQuadrotto dato = giro % 2 ? doc.IngombroTotale(false) : ingombroVecchio;
                livello->Disegna(&conIngombro, scala, doc.livelloCorrente, maschera, &dato);
            }
            {
                Soglia s(1 << 30);
                livello->Disegna(&scansione, scala, doc.livelloCorrente, maschera);
            }
            ASSERT_EQ(Tratti(indice), Tratti(scansione)) << "giro " << giro << " livello " << l;
            ASSERT_EQ(Tratti(conIngombro), Tratti(scansione)) << "giro " << giro << " livello " << l;
        }
    }
    EXPECT_GT(zoomati, 20);
}

} // namespace

TEST_F(Differenza, PickConPareggiComeLaScansione)
{
    // Entities on a unit grid, many repeated or overlapping, some selected: distances tie
    // exactly, so the answer rests on the scan's order and its tie rules.
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i) delete doc.livelli[l]->enti[i];
        doc.livelli[l]->enti.RemoveAll();
    }
    auto g = [&](int n) { return static_cast<double>(caso() % n); };
    for (int i = 0; i < 3000; ++i) {
        const double x = g(60), y = g(60);
        CEnte* e = nullptr;
        switch (caso() % 5) {
        case 0: e = new CPunto(CPuntoXYZ(x, y)); break;
        case 1: e = new CCerchio(CPuntoXYZ(x, y), 1 + g(3)); break;
        case 2: e = new CArco(CPuntoXYZ(x, y), 1 + g(3), 0, 3.14159265358979); break;
        default: e = new CSegmento(x, y, 0, x + g(5) - 2, y + g(5) - 2, 0); break;
        }
        doc.AggiungiEnteAlNumero(e, static_cast<int>(caso() % 2), false);
    }
    SelezionaACaso(0.3);
    const int flags[] = {1, 2, 4, 3, 7, 2 | CERCA_SOLO_SELEZIONATI};
    int trovati = 0;
    for (int k = 0; k < 400; ++k) {
        const CPuntoXYZ p(g(130) / 2, g(130) / 2);
        const double v = k % 2 ? 60 : 2 + g(20);
        const CQuadrotto vista(p.x - v / 2, p.y - v / 2, p.x + v / 2, p.y + v / 2);
        const CQuadrotto* f = k % 5 == 4 ? nullptr : &vista;
        const int fl = flags[caso() % 6];
        const Esito indice = Pick(0, p, f, TUTTI_I_TIPI, fl);
        const Esito scansione = Pick(1 << 30, p, f, TUTTI_I_TIPI, fl);
        ASSERT_TRUE(indice == scansione) << "pick " << k;
        trovati += scansione.ente != nullptr;
    }
    EXPECT_GT(trovati, 300);
}

TEST_F(Differenza, CerchioFuoriDallaFinestraComeLaScansione)
{
    // A circle's quarter points are not held to the window: one lying outside a small window
    // is still the answer for midpoints, through the index as through the scan.
    for (int i = 0; i < 6000; ++i) {
        const double x = U(0, lato), y = U(0, lato);
        doc.AggiungiEnteAlNumero(new CSegmento(x, y, 0, x + 1, y + 1, 0), i % 2, false);
    }
    auto* cerchio = new CCerchio(CPuntoXYZ(-750, -450), 10);
    doc.AggiungiEnteAlNumero(cerchio, 1, false);
    const CPuntoXYZ p(-450, -450);
    const CQuadrotto vista(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
    for (int flag : {4, 4 | 2}) {
        const Esito indice = Pick(0, p, &vista, TUTTI_I_TIPI, flag);
        EXPECT_EQ(indice.ente, cerchio) << flag;
        EXPECT_TRUE(indice == Pick(1 << 30, p, &vista, TUTTI_I_TIPI, flag)) << flag;
    }
}

// One layer of 4000 short segments in a lattice of 100 x 40, current: large enough to be indexed.
void LivelloDiSegmenti(CVantrelDoc& doc)
{
    PreparaLivelli(doc, 1);
    doc.livelloCorrente = doc.livelli[0];
    for (int i = 0; i < 4000; ++i) {
        const double x = (i % 100) * 3.0, y = (i / 100) * 3.0;
        doc.AggiungiEnteAlNumero(new CSegmento(x, y, 0, x + 2, y + 1, 0), 0, false);
    }
}

TEST(IndiceDisegno, UnTipoAggiuntoDopoLaCostruzioneSiDisegna)
{
    // A layer of segments only, indexed: the circle pass finds none; a circle appended since
    // (and one put in place of a segment by an edit) is drawn by that pass as the scan draws it.
    CVantrelDoc doc;
    LivelloDiSegmenti(doc);
    CLivello* livello = doc.livelli[0];
    CScala scala;
    scala.ImpostaEstensione(CQuadrotto(20, 20, 60, 50));
    scala.ImpostaFinestra(CRect(0, 0, 320, 240), TRUE);
    scala.AggiornaAreaVisibile();
    auto tratti = [&](INT_PTR soglia) {
        Soglia s(soglia);
        CDCRegistratore dc(320, 240);
        livello->Disegna(&dc, scala, doc.livelloCorrente, ENTE_CERCHIO);
        return Tratti(dc);
    };
    EXPECT_TRUE(tratti(0).empty());
    doc.AggiungiEnteAlNumero(new CCerchio(CPuntoXYZ(40, 35), 2), 0, false);
    EXPECT_FALSE(tratti(0).empty());
    const auto prima = tratti(0);
    EXPECT_EQ(prima, tratti(1 << 30));
    CEnte* vecchio = livello->enti[1234];
    livello->enti[1234] = new CCerchio(CPuntoXYZ(30, 25), 1);
    GeometriaEntiCambiata();
    delete vecchio;
    const auto dopo = tratti(0);
    EXPECT_EQ(dopo, tratti(1 << 30));
    EXPECT_GT(dopo.size(), prima.size());
}

namespace {

// Entities appended after the index was built are picked as the scan picks them, wherever they
// lie: inside the built grid, far outside it, across all of it, or appended and then taken back.
TEST(IndiceAggiunti, PickDegliAggiuntiComeLaScansione)
{
    struct Caso
    {
        const char* nome;
        double x1, y1, x2, y2; // the appended segment
        bool annulla;          // its adding undone before the picks
    };
    const Caso casi[] = {
        {"inside the grid", 100.5, 100.5, 102.5, 101.5, false},
        {"far outside the grid", 5000, -7000, 5003, -6998, false},
        {"across the whole grid", -50, -50, 400, 400, false},
        {"appended then undone", 100.5, 100.5, 102.5, 101.5, true},
        {"outside then undone", 5000, -7000, 5003, -6998, true},
    };
    for (const Caso& c : casi) {
        CVantrelDoc doc;
        LivelloDiSegmenti(doc);
        auto pick = [&](INT_PTR soglia, CPuntoXYZ p) {
            Soglia s(soglia);
            CEnte* e = doc.CercaEnte(p, nullptr, TUTTI_I_TIPI, CERCA_PUNTO_STESSO, false, -1, false, false, 0, 0, -1);
            return std::make_tuple(e, p.x, p.y);
        };
        // The index is built by a first pick, then a few hundred entities come after it.
        (void)pick(0, CPuntoXYZ(1, 1));
        doc.annulla.SetEnabled(true);
        doc.annulla.New(&doc, nullptr);
        auto* s = new CSegmento(c.x1, c.y1, 0, c.x2, c.y2, 0);
        doc.AggiungiEnteAlNumero(s, 0, false);
        doc.annulla.Close();
        for (int i = 0; i < 300; ++i) {
            const double x = 0.7 + (i % 20) * 3.0, y = 0.9 + (i / 20) * 3.0;
            doc.AggiungiEnteAlNumero(new CSegmento(x, y, 0, x + 1, y - 0.5, 0), 0, false);
        }
        const CPuntoXYZ sonde[] = {
            {(c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2}, {c.x1, c.y1}, {c.x2 + 0.1, c.y2}, {1.2, 0.65}, {30.5, 20.7}, {-900, 12000}};
        for (const CPuntoXYZ& p : sonde)
            EXPECT_EQ(pick(0, p), pick(1 << 30, p)) << c.nome << " at " << p.x << " " << p.y;
        if (!c.annulla) {
            CPuntoXYZ medio((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2);
            EXPECT_EQ(std::get<0>(pick(0, medio)), s) << c.nome;
            continue;
        }
        doc.Annulla();
        for (const CPuntoXYZ& p : sonde)
            EXPECT_EQ(pick(0, p), pick(1 << 30, p)) << c.nome << " undone, at " << p.x << " " << p.y;
        // Appended again after the undo: the index follows the array, not what it had put in.
        doc.AggiungiEnteAlNumero(new CSegmento(c.x1 + 1, c.y1, 0, c.x2 + 1, c.y2, 0), 0, false);
        for (const CPuntoXYZ& p : sonde)
            EXPECT_EQ(pick(0, p), pick(1 << 30, p)) << c.nome << " added again, at " << p.x << " " << p.y;
    }
}

} // namespace
