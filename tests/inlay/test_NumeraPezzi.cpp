// The numbering of the pieces: groups by model and material, unique marks, rows, tile pairs and
// label points.
#include <vector>

#include "AmbienteIntarsio.h"
#include "inlay/Riconoscimento.h"

namespace {
class NumeraPezziIntarsio : public AmbienteIntarsio
{
};

// A block of pieces freed at the end.
struct BloccoProva
{
    CDatiIntarsio d;
    ~BloccoProva()
    {
        EliminaProfiliIntarsio(d.Pezzi);
        EliminaProfiliIntarsio(d.Contorni);
    }
    CProfilo* Pezzo(double x, double y, const char* materiale, CProfilo* modello = nullptr, int quantita = 1)
    {
        CProfilo* p = ProfiloRettangolo(x, y, x + 10, y + 10);
        p->TestoAggiuntivo = materiale;
        p->Modello = modello;
        p->NumeroCopie = quantita;
        d.Pezzi.Add(p);
        return p;
    }
};

struct CasoNumera
{
    const char* nome;
    // Each piece: x, material, index of its model (-1 none), quantity before.
    struct Pezzo
    {
        double x;
        const char* materiale;
        int modello;
        int quantita;
    };
    std::vector<Pezzo> pezzi;
    bool tieniUnici;
    // Per piece in the input order: label and quantity after.
    std::vector<const char*> etichette;
    std::vector<int> quantita;
};
} // namespace

TEST_F(NumeraPezziIntarsio, GruppiUniciERighe)
{
    const CasoNumera casi[] = {
        {"tre ripetizioni, un materiale", {{0, "A", -1, 1}, {20, "A", 0, 1}, {40, "A", 0, 1}}, false,
         {"1.1", "1.2", "1.3"}, {3, 0, 0}},
        {"due materiali, due gruppi", {{0, "A", -1, 1}, {20, "B", 0, 1}, {40, "A", 0, 1}, {60, "B", 0, 1}}, false,
         {"1.1", "2.1", "1.2", "2.2"}, {2, 2, 0, 0}},
        {"ripetizione d'altro materiale da sola", {{0, "A", -1, 1}, {20, "B", 0, 1}}, false, {"1", "2"}, {1, 1}},
        // Two repetitions of one model: counted once, under the first of them that heads.
        {"contato una volta", {{0, "X", -1, 1}, {20, "A", 0, 1}, {40, "A", 0, 1}, {60, "A", 0, 1}}, false,
         {"2", "1.1", "1.2", "1.3"}, {1, 3, 0, 0}},
        {"unico tenuto", {{0, "A", -1, 1}, {20, "A", 0, -1}, {40, "A", 0, 1}}, true, {"1.1", "2", "1.2"}, {2, -1, 0}},
        {"unico dimenticato", {{0, "A", -1, 1}, {20, "A", 0, -1}, {40, "A", 0, 1}}, false, {"1.1", "1.2", "1.3"},
         {3, 0, 0}},
    };
    for (const CasoNumera& c : casi) {
        BloccoProva b;
        std::vector<CProfilo*> ordine;
        for (const auto& p : c.pezzi)
            ordine.push_back(b.Pezzo(p.x, 0, p.materiale, p.modello >= 0 ? ordine[static_cast<size_t>(p.modello)] : nullptr,
                                     p.quantita));
        NumeraPezzi(b.d, c.tieniUnici, false);
        for (size_t i = 0; i < ordine.size(); ++i) {
            EXPECT_EQ(ordine[i]->TestoEtichetta, c.etichette[i]) << c.nome << " " << i;
            EXPECT_EQ(ordine[i]->NumeroCopie, c.quantita[i]) << c.nome << " " << i;
        }
    }
}

TEST_F(NumeraPezziIntarsio, RigheDallAltoEDaSinistra)
{
    BloccoProva b;
    CProfilo* basso = b.Pezzo(0, 0, "A");
    CProfilo* altoDestra = b.Pezzo(20, 50, "A");
    // Less than 1 % of the inlay's height lower: the same row.
    CProfilo* altoSinistra = b.Pezzo(0, 49.7, "A");
    NumeraPezzi(b.d, true, false);
    EXPECT_EQ(altoSinistra->NumeroProfilo, 1);
    EXPECT_EQ(altoDestra->NumeroProfilo, 2);
    EXPECT_EQ(basso->NumeroProfilo, 3);
    EXPECT_EQ(b.d.Pezzi[0], altoSinistra);
}

TEST_F(NumeraPezziIntarsio, CoppiaDiPiastrelleEPuntoEtichetta)
{
    BloccoProva b;
    CProfilo* p = b.Pezzo(100, 0, "Rosso<RGB(255,0,0)>");
    CProfilo* q = b.Pezzo(120, 0, "Blu<RGB(0,0,255)>");
    p->CodiceFigura = q->CodiceFigura = 4;
    p->GetAt(1)->ImpostaAttributoIntero(ATTRIBUTO_DISEGNO_INTARSIO, 5);
    q->GetAt(3)->ImpostaAttributoIntero(ATTRIBUTO_DISEGNO_INTARSIO, 5);
    NumeraPezzi(b.d, false, true);
    // Blue sorts first and heads the pair; each label names its own material.
    EXPECT_EQ(q->NumeroProfilo, 1);
    EXPECT_EQ(p->NumeroProfilo, 1);
    EXPECT_EQ(q->TestoEtichetta, "1.Blu");
    EXPECT_EQ(p->TestoEtichetta, "1.Rosso");
    EXPECT_EQ(q->Modello, p);
    EXPECT_EQ(p->NumeroCopie, 0);
    // The label point is inside the piece, at its middle.
    EXPECT_TRUE(p->ContienePunto(p->PuntoRiferimento));
    EXPECT_NEAR(p->PuntoRiferimento.x, 105, 0.2);
    EXPECT_NEAR(p->PuntoRiferimento.y, 5, 0.2);
    // A U-shaped piece: the label lies in its arms, never in the notch.
    CProfilo u;
    const double punti[8][2] = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    for (int i = 0; i < 8; ++i)
        u.Add(new CSegmento(CPuntoXYZ(punti[i][0], punti[i][1], 0), CPuntoXYZ(punti[(i + 1) % 8][0], punti[(i + 1) % 8][1], 0)));
    u.Ricalcola(0.001);
    CPuntoXYZ etichetta;
    ASSERT_TRUE(PuntoEtichettaPerErosione(u, CArray<CProfilo*, CProfilo*>(), etichetta));
    EXPECT_TRUE(u.ContienePunto(etichetta));
    EXPECT_FALSE(etichetta.x > 10 && etichetta.x < 20 && etichetta.y > 10);
    // A square with a square hole in the middle: the label goes round the hole.
    CProfilo* anello = ProfiloRettangolo(0, 0, 30, 30);
    CProfilo* buco = ProfiloRettangolo(5, 5, 25, 25);
    CArray<CProfilo*, CProfilo*> isole;
    isole.Add(buco);
    ASSERT_TRUE(PuntoEtichettaPerErosione(*anello, isole, etichetta));
    EXPECT_TRUE(anello->ContienePunto(etichetta));
    EXPECT_FALSE(buco->ContienePunto(etichetta));
    for (CProfilo* x : {anello, buco}) {
        x->EliminaEnti();
        delete x;
    }
    u.EliminaEnti();
}
