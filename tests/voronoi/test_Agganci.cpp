// The clean-up of self-crossing profiles and the merge of one crossing pair, through stand-ins for
// the closed-profile search and the crossing count of the higher layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "support/Messaggi.h"
#include "voronoi/Contorni.h"
#include "voronoi/VoronoiDisegno.h"

namespace
{
CProfilo* NuovoPoligono(const std::vector<Vertice>& v)
{
    CProfilo* p = new CProfilo;
    for (size_t i = 0; i < v.size(); ++i) {
        const Vertice &a = v[i], &b = v[(i + 1) % v.size()];
        p->Add(new CSegmento(a.x, a.y, 0, b.x, b.y, 0));
    }
    p->Ricalcola(TOLLERANZA_GEOMETRICA);
    return p;
}

// The hooks set for one test and restored after it.
struct Sostituti
{
    AgganciVoronoi salvati = Agganci();
    ~Sostituti() { Agganci() = salvati; }
};

// The entities of the temporary drawing a hook is given.
std::vector<CEnte*> EntiDel(CVantrelDoc& doc)
{
    std::vector<CEnte*> r;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i) r.push_back(doc.livelli[l]->enti[i]);
    return r;
}

double LatoMassimo(const std::vector<CEnte*>& enti)
{
    double m = 0;
    for (CEnte* e : enti)
        m = std::max({m, std::fabs(e->geometria.x1), std::fabs(e->geometria.y1), std::fabs(e->geometria.x2),
                      std::fabs(e->geometria.y2)});
    return m;
}

// The profile list of a command; the profiles the operation made own their members.
struct Lista
{
    CArrayProfili profili;
    std::set<CProfilo*> originali;
    std::vector<std::unique_ptr<CEnte>> enti;
    ~Lista()
    {
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
            if (!originali.count(profili[i])) profili[i]->EliminaEnti();
            delete profili[i];
        }
    }
    CProfilo* Aggiungi(const std::vector<Vertice>& v)
    {
        CProfilo* p = NuovoPoligono(v);
        for (INT_PTR i = 0; i < p->GetSize(); ++i) enti.emplace_back(p->GetAt(i));
        originali.insert(p);
        profili.Add(p);
        return p;
    }
    std::vector<double> Aree() const
    {
        std::vector<double> a;
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) a.push_back(std::round(std::fabs(profili[i]->Area)));
        return a;
    }
};

struct RisultatoAgganci
{
    CArrayEnti enti;
    ~RisultatoAgganci() { EliminaTuttiEnti(enti); }
};

const std::vector<Vertice> kContorno = Rettangolo(0, 0, 20, 20);
const std::vector<Vertice> kSinistra = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
const std::vector<Vertice> kDestra = {{10, 0}, {20, 0}, {20, 20}, {10, 20}};
} // namespace

// What the search finds in a self-crossing profile decides what replaces it.
TEST(AgganciVoronoi, PuliziaDeiProfiliIntrecciati)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::vector<Vertice>> trovati; // the first: the outline
        bool contenuto;                            // the cleaned profile lies in a hole
        std::vector<double> aree;                  // of the list on return, largest first
    };
    const std::vector<Caso> casi = {
        {"two profiles: kept as it is", {kContorno, kSinistra}, false, {400}},
        {"none shares a member with the outline: the outline", {kContorno, Rettangolo(1, 1, 9, 9), Rettangolo(11, 1, 19, 9)}, false, {400}},
        {"sharing: the pieces, those up to 5 across dropped", {kContorno, kSinistra, kDestra, {{0, 0}, {4, 0}, {0, 4}}}, false, {200, 200}},
        {"in a hole: only the second", {kContorno, kSinistra, kDestra}, true, {8100, 200}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        Sostituti s;
        int chiamate = 0;
        Agganci().trovaProfiliChiusi = [&](CVantrelDoc& doc, int opzioni, double tol, double chiusura, bool a, bool b,
                                          bool c, int livello, CArrayProfili& uscita) {
            ++chiamate;
            EXPECT_EQ(opzioni, 256);
            EXPECT_EQ(tol, 0.0002);
            EXPECT_EQ(chiusura, 0.001);
            EXPECT_FALSE(a);
            EXPECT_FALSE(b);
            EXPECT_TRUE(c);
            EXPECT_EQ(livello, -1);
            // Only the 20-square crosses itself.
            const std::vector<CEnte*> enti = EntiDel(doc);
            if (enti.size() != 4 || LatoMassimo(enti) != 20) return 0;
            for (const auto& v : caso.trovati) uscita.Add(NuovoPoligono(v));
            return static_cast<int>(uscita.GetSize());
        };
        Lista l;
        if (caso.contenuto) l.Aggiungi(Rettangolo(-40, -40, 50, 50));
        CProfilo* pulito = l.Aggiungi(kContorno);
        CVantrelDoc doc(false, false, false, false, true, true);
        RisultatoAgganci r;
        EXPECT_GE(doc.CalcolaVoronoi(nullptr, 0, 0, l.profili, r.enti, false, false, false), 0);
        EXPECT_EQ(chiamate, static_cast<int>(caso.contenuto ? 2 : 1));
        EXPECT_EQ(l.Aree(), caso.aree);
        const bool tenuto = std::find(l.profili.GetData(), l.profili.GetData() + l.profili.GetSize(), pulito) !=
                            l.profili.GetData() + l.profili.GetSize();
        EXPECT_EQ(tenuto, caso.trovati.size() < 3);
        if (!tenuto) l.originali.erase(pulito);
        // The replacements take the nesting of the profile they replace.
        for (INT_PTR i = 0; i < l.profili.GetSize(); ++i)
            if (std::fabs(l.profili[i]->Area) < 1000) {
                EXPECT_EQ(l.profili[i]->Profondita, caso.contenuto ? 0 : -1);
            }
    }
}

// One crossing pair, the smaller's centroid inside the larger, becomes the profiles the search
// finds in the two that share a member with their outline; more crossings leave both.
TEST(AgganciVoronoi, FusioneDiUnaCoppiaCheSiIncrocia)
{
    const std::vector<Vertice> unione = {{0, 0}, {20, 0}, {20, 5}, {24, 5}, {24, 15}, {20, 15}, {20, 20}, {0, 20}};
    for (int incroci : {2, 3}) {
        SCOPED_TRACE(incroci);
        Sostituti s;
        int conteggi = 0, ricerche = 0;
        Agganci().contaIntersezioni = [&](CVantrelDoc& doc, double tol, double minima) {
            ++conteggi;
            EXPECT_EQ(tol, 0.0002);
            EXPECT_EQ(minima, 0.0002);
            return EntiDel(doc).size() == 8 ? incroci : 0;
        };
        Agganci().trovaProfiliChiusi = [&](CVantrelDoc& doc, int, double, double, bool, bool, bool, int,
                                          CArrayProfili& uscita) {
            if (EntiDel(doc).size() != 8) return 0;
            ++ricerche;
            uscita.Add(NuovoPoligono(unione));
            uscita.Add(NuovoPoligono(unione));
            uscita.Add(NuovoPoligono(Rettangolo(12, 5, 20, 15)));
            return 3;
        };
        Lista l;
        l.Aggiungi(kContorno);
        l.Aggiungi(Rettangolo(12, 5, 24, 15));
        const std::set<CProfilo*> prima = l.originali;
        CVantrelDoc doc(false, false, false, false, true, true);
        RisultatoAgganci r;
        const int esito = doc.CalcolaVoronoi(nullptr, 0, 0, l.profili, r.enti, false, false, false);
        EXPECT_EQ(conteggi, 1);
        if (incroci < 3) {
            EXPECT_EQ(ricerche, 1);
            EXPECT_EQ(l.Aree(), std::vector<double>({440}));
            EXPECT_EQ(l.profili[0]->Profondita, -1);
            EXPECT_GT(esito, 0);
            l.originali.clear();
        } else {
            EXPECT_EQ(ricerche, 0);
            EXPECT_EQ(l.Aree(), std::vector<double>({400, 120}));
        }
    }
}

// The nesting survives the clean-up: a profile the search splits in two is deleted and its halves
// appended, the list re-sorted, and the hole of another profile still belongs to that profile.
TEST(AgganciVoronoi, NidoTenutoDopoLaPulizia)
{
    Sostituti s;
    MessaggiRegistrati messaggi;
    Agganci().trovaProfiliChiusi = [&](CVantrelDoc& doc, int, double, double, bool, bool, bool, int,
                                      CArrayProfili& uscita) {
        const std::vector<CEnte*> enti = EntiDel(doc);
        if (enti.size() != 4 || LatoMassimo(enti) != 160) return 0;
        uscita.Add(NuovoPoligono({{100, 0}, {130, 0}, {160, 0}, {160, 60}, {130, 60}, {100, 60}}));
        uscita.Add(NuovoPoligono(Rettangolo(100, 0, 130, 60)));
        uscita.Add(NuovoPoligono(Rettangolo(130, 0, 160, 60)));
        return 3;
    };
    Lista l;
    l.Aggiungi(Rettangolo(100, 0, 160, 60));
    CProfilo* quadrato = l.Aggiungi(Rettangolo(0, 0, 30, 30));
    CProfilo* foro = l.Aggiungi(Rettangolo(10, 10, 20, 20));
    CVantrelDoc doc(false, false, false, false, true, true);
    RisultatoAgganci r;
    EXPECT_GT(doc.CalcolaVoronoi(nullptr, 0, 0, l.profili, r.enti, false, false, false), 0);
    EXPECT_TRUE(messaggi.Testi().empty());
    EXPECT_EQ(l.Aree(), std::vector<double>({1800, 1800, 900, 100}));
    INT_PTR posto = -1;
    for (INT_PTR i = 0; i < l.profili.GetSize(); ++i)
        if (l.profili[i] == quadrato) posto = i;
    ASSERT_EQ(l.profili[3], foro);
    EXPECT_EQ(foro->Profondita, posto);
    // The square is traced around its hole: no piece of the axis inside it.
    for (INT_PTR i = 0; i < r.enti.GetSize(); ++i) {
        const GeometriaEnte& g = r.enti[i]->geometria;
        for (const auto& [x, y] : {std::pair{g.x1, g.y1}, std::pair{g.x2, g.y2}})
            EXPECT_FALSE(x > 10 + 1e-6 && x < 20 - 1e-6 && y > 10 + 1e-6 && y < 20 - 1e-6) << x << " " << y;
    }
}

// A profile that touches or crosses itself: refused with a message and no result while the
// closed-profile search is missing; with it, the offsets are those of the closed regions it holds.
TEST(AgganciVoronoi, ProfiloCheSiToccaRifiutatoOPulito)
{
    struct Caso
    {
        const char* nome;
        std::vector<Vertice> contorno;
        std::vector<Vertice> sagoma; // the search's outline of the regions, sharing their sides
        std::vector<std::vector<Vertice>> regioni;
    };
    const std::vector<Caso> casi = {
        {"touching at a corner",
         {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}},
         {Rettangolo(0, 0, 10, 10), Rettangolo(10, 10, 20, 20)}},
        {"figure eight",
         {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
         {{0, 0}, {5, 5}, {10, 0}, {10, 10}, {5, 5}, {0, 10}},
         {{{0, 0}, {5, 5}, {0, 10}}, {{10, 0}, {10, 10}, {5, 5}}}},
        {"notch down to the opposite side",
         {{0, 0}, {10, 0}, {10, 10}, {5.5, 10}, {5, 0}, {4.5, 10}, {0, 10}},
         {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5.5, 10}, {5, 0}, {4.5, 10}, {0, 10}},
         {{{0, 0}, {5, 0}, {4.5, 10}, {0, 10}}, {{5, 0}, {10, 0}, {10, 10}, {5.5, 10}}}},
    };
    auto misura = [](CArrayEnti& enti) {
        double l = 0;
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) l += enti[i]->geometria.lunghezza;
        return l;
    };
    // Loops at 1, and pocket passes 1 apart.
    for (const Caso& caso : casi)
        for (const bool ripeti : {false, true}) {
            const double d = ripeti ? 1.0 : -1.0;
            SCOPED_TRACE(std::string(caso.nome) + (ripeti ? " passes" : " loops"));
            CVantrelDoc doc(false, false, false, false, true, true);
            // The regions on their own.
            RisultatoAgganci atteso;
            {
                Lista l;
                for (const auto& v : caso.regioni) l.Aggiungi(v);
                ASSERT_GT(doc.CalcolaVoronoi(nullptr, 0, d, l.profili, atteso.enti, false, ripeti, false), 0);
            }
            {
                Sostituti s;
                Agganci().trovaProfiliChiusi = nullptr;
                MessaggiRegistrati messaggi;
                Lista l;
                l.Aggiungi(caso.contorno);
                RisultatoAgganci r;
                EXPECT_EQ(doc.CalcolaVoronoi(nullptr, 0, d, l.profili, r.enti, false, ripeti, false), -1);
                EXPECT_EQ(r.enti.GetSize(), 0);
                ASSERT_EQ(messaggi.Testi().size(), 1u);
                EXPECT_EQ(messaggi.Testi()[0], "Un profilo tocca o attraversa se stesso: nessun percorso calcolato.");
            }
            {
                Sostituti s;
                MessaggiRegistrati messaggi;
                Agganci().trovaProfiliChiusi = [&](CVantrelDoc&, int, double, double, bool, bool, bool, int,
                                                  CArrayProfili& uscita) {
                    uscita.Add(NuovoPoligono(caso.sagoma));
                    for (const auto& v : caso.regioni) uscita.Add(NuovoPoligono(v));
                    return static_cast<int>(uscita.GetSize());
                };
                Lista l;
                l.Aggiungi(caso.contorno);
                RisultatoAgganci r;
                EXPECT_EQ(doc.CalcolaVoronoi(nullptr, 0, d, l.profili, r.enti, false, ripeti, false),
                          atteso.enti.GetSize());
                EXPECT_TRUE(messaggi.Testi().empty());
                EXPECT_NEAR(misura(r.enti), misura(atteso.enti), 1e-6);
            }
        }
}

// The centre line of a glyph outline that the clean-up splits in three frees the profiles it made
// with their members (the leak checker reports what is left).
TEST(AgganciVoronoi, LineaCentraleLiberaIProfiliDellaPulizia)
{
    Sostituti s;
    int chiamate = 0;
    Agganci().trovaProfiliChiusi = [&](CVantrelDoc& doc, int, double, double, bool, bool, bool, int,
                                      CArrayProfili& uscita) {
        if (EntiDel(doc).size() != 4) return 0;
        ++chiamate;
        uscita.Add(NuovoPoligono({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 30}, {20, 30}, {10, 30}, {0, 30}}));
        for (double x : {0.0, 10.0, 20.0}) uscita.Add(NuovoPoligono(Rettangolo(x, 0, x + 10, 30)));
        return 4;
    };
    std::vector<std::unique_ptr<CEnte>> enti;
    CProfilo* p = NuovoPoligono(Rettangolo(0, 0, 30, 30));
    for (INT_PTR i = 0; i < p->GetSize(); ++i) enti.emplace_back(p->GetAt(i));
    CArrayProfili profili;
    profili.Add(p);
    CVantrelDoc doc(false, false, false, false, true, true);
    RisultatoAgganci r;
    EXPECT_GT(doc.LineaCentraleVoronoi(profili, 0, r.enti), 0);
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(profili.GetSize(), 0);
}
