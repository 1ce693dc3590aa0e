// The Voronoi engine with the real closed-profile search: a profile that touches or crosses itself
// gives the offsets of the closed regions it holds, as those regions drawn on their own do.
#include <memory>
#include <set>
#include <vector>

#include "AmbienteIntarsio.h"
#include "voronoi/VoronoiDisegno.h"

namespace {
// Runs the Voronoi calculation twice for each case, first on the separate regions and then on the
// one contour that holds them, and expects the same number of entities and the same total length.
// Two small holders own the profiles and the results, and free them when they go out of scope.
class VoronoiIntarsio : public AmbienteIntarsio
{
};

struct VerticeIntarsio
{
    double x, y;
};

// Profiles of new segments; the ones given keep their members here, the engine's own are freed.
struct ListaVoronoiIntarsio
{
    CArrayProfili profili;
    std::set<CProfilo*> originali;
    std::vector<std::unique_ptr<CEnte>> enti;
    // Segments of the profiles added here belong to enti, which releases them after this body has
    // run; calling EliminaEnti on those profiles too would free them twice.
    ~ListaVoronoiIntarsio()
    {
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
            if (!originali.count(profili[i])) profili[i]->EliminaEnti();
            delete profili[i];
        }
    }
    void Aggiungi(const std::vector<VerticeIntarsio>& v)
    {
        auto* p = new CProfilo;
        for (size_t i = 0; i < v.size(); ++i) {
            // The modulo joins the last vertex to the first: with four vertices, the fourth
            // segment runs from 3 to 0.
            const VerticeIntarsio &a = v[i], &b = v[(i + 1) % v.size()];
            auto* s = new CSegmento(a.x, a.y, 0, b.x, b.y, 0);
            enti.emplace_back(s);
            p->Add(s);
        }
        p->Ricalcola(0.0002);
        originali.insert(p);
        profili.Add(p);
    }
};

struct EntiVoronoiIntarsio
{
    CArrayEnti enti;
    ~EntiVoronoiIntarsio()
    {
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) delete enti[i];
    }
    double Lunghezza() const
    {
        double l = 0;
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) l += enti[i]->geometria.lunghezza;
        return l;
    }
};
} // namespace

TEST_F(VoronoiIntarsio, ProfiloCheSiToccaDaLeOffsetDelleRegioni)
{
    ASSERT_TRUE(Agganci().trovaProfiliChiusi);
    struct Caso
    {
        const char* nome;
        std::vector<VerticeIntarsio> contorno;
        std::vector<std::vector<VerticeIntarsio>> regioni;
    };
    // In the figure eight the two diagonals cross at (5,5), a point the contour does not list but
    // both of its regions do.
    const std::vector<Caso> casi = {
        {"touching at a corner",
         {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}},
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}},
        {"figure eight",
         {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
         {{{0, 0}, {5, 5}, {0, 10}}, {{10, 0}, {10, 10}, {5, 5}}}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CVantrelDoc doc(false, false, false, false, true, true);
        EntiVoronoiIntarsio atteso;
        {
            ListaVoronoiIntarsio l;
            for (const auto& v : caso.regioni) l.Aggiungi(v);
            // Without a result here, two empty runs would compare as equal.
            ASSERT_GT(doc.CalcolaVoronoi(nullptr, 0, -1.0, l.profili, atteso.enti, false, false, false), 0);
        }
        ListaVoronoiIntarsio l;
        l.Aggiungi(caso.contorno);
        EntiVoronoiIntarsio r;
        EXPECT_EQ(doc.CalcolaVoronoi(nullptr, 0, -1.0, l.profili, r.enti, false, false, false), atteso.enti.GetSize());
        EXPECT_TRUE(messaggi.Testi().empty());
        // The total length does not depend on the order in which the entities come out.
        EXPECT_NEAR(r.Lunghezza(), atteso.Lunghezza(), 1e-6);
    }
}
