// The hide border along a traced outline and the symmetry group of layer 98.
#include <gtest/gtest.h>

#include "blocks/BordoPelle.h"
#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"

namespace {

// A drawing with the given layers and a hide on layer 0: the anticlockwise square 0..100 whose
// members are bottom, right, top and left in that order.
struct Pelle
{
    CVantrelDoc doc;
    CBlocco* pelle = nullptr;

    explicit Pelle(std::initializer_list<int> numeri)
    {
        RegistraBordoPelle();
        doc.DeleteContents();
        for (int n : numeri) {
            CString nome;
            nome.Format("L%i", n);
            doc.livelli.Add(new CLivello(n, nome, TabellaColori16[n % 16], 1, 0, LIVELLO_STANDARD));
        }
        doc.livelloCorrente = doc.livelli[0];
        pelle = new CBlocco;
        const CPuntoXYZ v[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        for (int i = 0; i < 4; ++i) pelle->AggiungiEnte(new CSegmento(v[i], v[(i + 1) % 4]));
        pelle->Ricalcola();
        EXPECT_TRUE(doc.AggiungiEnteAlNumero(pelle, 0, false));
    }

    std::vector<CEnte*> Enti(int numero)
    {
        std::vector<CEnte*> r;
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
            if (doc.livelli[i]->numero == numero)
                for (INT_PTR j = 0; j < doc.livelli[i]->enti.GetSize(); ++j) r.push_back(doc.livelli[i]->enti[j]);
        return r;
    }

    // The outline's members as they are now.
    std::vector<std::array<double, 4>> Contorno()
    {
        std::vector<std::array<double, 4>> r;
        for (INT_PTR i = 0; i < pelle->enti.GetSize(); ++i) {
            const auto& g = pelle->enti[i]->geometria;
            r.push_back({g.x1, g.y1, g.x2, g.y2});
        }
        return r;
    }

    int Attributo(CEnte* e, int id)
    {
        int v = -999;
        e->LeggiAttributoIntero(id, v);
        return v;
    }
};

} // namespace

TEST(BordoPelle, IlBordoSegueIlTrattoTraIPuntiAllInternoDellaPelle)
{
    struct Caso
    {
        CPuntoXYZ a, b;
        CQuadrotto atteso; // the strip's extents, EdgeFromHide inside the outline
    };
    // A on the right side, B on the left: over the top; the other way round the run wraps past
    // the end of the chain and goes along the bottom.
    const Caso casi[] = {
        {{103, 50}, {-2, 50}, CQuadrotto(10, 50, 90, 90)},
        {{-2, 50}, {103, 50}, CQuadrotto(10, 10, 90, 50)},
    };
    for (const Caso& c : casi) {
        Pelle p({0, 5});
        const auto prima = p.Contorno();
        CPuntoXYZ a = c.a, b = c.b;
        p.doc.annulla.New(&p.doc, nullptr);
        p.doc.CreaBordoPelle(p.pelle, a, b);
        p.doc.annulla.Close();
        // The points are moved onto the outline.
        EXPECT_NEAR(a.x, c.a.x > 50 ? 100 : 0, 1e-9);
        EXPECT_NEAR(b.x, c.b.x > 50 ? 100 : 0, 1e-9);
        const auto bordi = p.Enti(5);
        ASSERT_EQ(bordi.size(), 1u);
        CEnte* bordo = bordi[0];
        EXPECT_EQ(bordo->Tipo(), ENTE_BLOCCO);
        EXPECT_EQ(p.Attributo(bordo, -21), 0);
        EXPECT_EQ(p.Attributo(bordo, -22), 5);
        const CQuadrotto q = bordo->Estensione();
        EXPECT_NEAR(q.xmin, c.atteso.xmin, 1e-6);
        EXPECT_NEAR(q.ymin, c.atteso.ymin, 1e-6);
        EXPECT_NEAR(q.xmax, c.atteso.xmax, 1e-6);
        EXPECT_NEAR(q.ymax, c.atteso.ymax, 1e-6);
        // The hide keeps its own members, and the step records the one new block.
        EXPECT_EQ(p.Contorno(), prima);
        EXPECT_TRUE(p.doc.annulla.CanUndo());
    }
}

TEST(BordoPelle, SenzaTrattoOSenzaLivelloCinqueNonNasceNulla)
{
    struct Caso
    {
        std::initializer_list<int> livelli;
        CPuntoXYZ a, b;
    };
    const Caso casi[] = {
        {{0, 5}, {30, -1}, {70, -1}},  // both on the first member
        {{0, 5}, {100, 30}, {100, 70}}, // both on another member
        {{0}, {103, 50}, {-2, 50}},     // no layer 5
    };
    for (const Caso& c : casi) {
        Pelle p(c.livelli);
        const auto prima = p.Contorno();
        CPuntoXYZ a = c.a, b = c.b;
        p.doc.annulla.New(&p.doc, nullptr);
        p.doc.CreaBordoPelle(p.pelle, a, b);
        p.doc.annulla.Close();
        EXPECT_TRUE(p.Enti(5).empty());
        EXPECT_EQ(p.Enti(0).size(), 1u);
        EXPECT_EQ(p.Contorno(), prima);
        EXPECT_FALSE(p.doc.annulla.CanUndo());
    }
}

TEST(BordoPelle, IlGruppoDiSimmetriaCopiaGliEntiInUnBloccoSulLivello98)
{
    Pelle p({0, 98});
    auto* s = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(40, 0));
    auto* c = new CCerchio(CPuntoXYZ(40, 20), 10);
    ASSERT_TRUE(p.doc.AggiungiEnteAlNumero(s, 0, false));
    ASSERT_TRUE(p.doc.AggiungiEnteAlNumero(c, 0, false));
    CArrayEnti lista;
    lista.Add(s);

    // One entity is not a group.
    p.doc.RaggruppaInBlocco(lista);
    EXPECT_TRUE(p.Enti(98).empty());
    EXPECT_FALSE(p.doc.annulla.CanUndo());

    lista.Add(c);
    p.doc.RaggruppaInBlocco(lista);
    const auto gruppi = p.Enti(98);
    ASSERT_EQ(gruppi.size(), 1u);
    auto* gruppo = dynamic_cast<CBlocco*>(gruppi[0]);
    ASSERT_NE(gruppo, nullptr);
    ASSERT_EQ(gruppo->enti.GetSize(), 2);
    EXPECT_NE(gruppo->enti[0], s);
    EXPECT_EQ(gruppo->enti[0]->Tipo(), s->Tipo());
    EXPECT_EQ(gruppo->enti[1]->Tipo(), c->Tipo());
    EXPECT_NEAR(gruppo->Inserimento().x, 25, 1e-9);
    EXPECT_NEAR(gruppo->Inserimento().y, 15, 1e-9);
    EXPECT_EQ(p.Attributo(gruppo, -21), 0);
    EXPECT_EQ(p.Attributo(gruppo, -22), 98);
    EXPECT_EQ(p.Enti(0).size(), 3u); // the originals stay
    EXPECT_FALSE(s->Cancellato());
    EXPECT_TRUE(p.doc.annulla.CanUndo());
    EXPECT_FALSE(p.doc.annulla.IsOpen());
}

TEST(BordoPelle, SenzaLivello98IlPassoVuotoVieneScartato)
{
    Pelle p({0});
    auto* s = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(40, 0));
    auto* t = new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(40, 5));
    ASSERT_TRUE(p.doc.AggiungiEnteAlNumero(s, 0, false));
    ASSERT_TRUE(p.doc.AggiungiEnteAlNumero(t, 0, false));
    const int passi = p.doc.annulla.NumeroPassi();
    CArrayEnti lista;
    lista.Add(s);
    lista.Add(t);
    p.doc.RaggruppaInBlocco(lista);
    EXPECT_EQ(p.doc.annulla.NumeroPassi(), passi);
    EXPECT_FALSE(p.doc.annulla.CanUndo());
    EXPECT_EQ(p.Enti(0).size(), 3u);
}
