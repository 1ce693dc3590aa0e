// The cutting order: nesting, nearest starts, marking chains first, the rapids drawn.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "inlay/Registra.h"

#include "SupportoCam.h"

namespace {

// The start of each ordered profile.
std::vector<std::pair<double, double>> Partenze(CRapidiAutomatici& r)
{
    std::vector<std::pair<double, double>> v;
    for (INT_PTR i = 0; i < r.profili.GetSize(); ++i) {
        CPuntoXYZ p;
        r.profili[i]->PuntoIniziale(p);
        v.emplace_back(p.x, p.y);
    }
    return v;
}

int ContaColore(CVantrelDoc& doc, COLORREF colore)
{
    int n = 0;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < doc.livelli[i]->enti.GetSize(); ++j)
            if (!doc.livelli[i]->enti[j]->Cancellato() && doc.livelli[i]->enti[j]->colore == colore) ++n;
    return n;
}

using Partenza = std::pair<double, double>;

TEST_F(DisegnoCam, IlForoPrimaDelContornoPoiIlPiuVicino)
{
    TaglioQuadrato(40, 0, 10);  // far right
    TaglioQuadrato(0, 0, 20);   // outer, start (-3, 10)
    TaglioQuadrato(7, 7, 6);    // hole, start (4, 10)
    TaglioQuadrato(-30, 0, 10); // far left
    NuovoPasso();
    const std::string prima = Dump(doc);
    CRapidiAutomatici r;
    ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
    // The hole first; from its end (5, 13) the outer start (-3, 10) is nearer than (37, 5) and
    // (-33, 5); then from the outer's end (-2, 14) the left one, then the right one.
    EXPECT_EQ(Partenze(r), (std::vector<Partenza>{{4, 10}, {-3, 10}, {-33, 5}, {37, 5}}));
    EXPECT_EQ(ContaColore(doc, CAM_RAPIDO), 3);
    // Each rapid runs from one profile's end to the next one's start.
    std::vector<Partenza> rapidi;
    for (INT_PTR j = 0; j < doc.livelli[0]->enti.GetSize(); ++j) {
        CEnte* e = doc.livelli[0]->enti[j];
        if (e->colore == CAM_RAPIDO) rapidi.emplace_back(e->geometria.x1, e->geometria.y1);
    }
    EXPECT_EQ(rapidi, (std::vector<Partenza>{{5, 13}, {-2, 13}, {-32, 8}}));
    // A second run finds the same order and draws no rapid over those drawn.
    {
        CRapidiAutomatici ancora;
        ASSERT_TRUE(ancora.Esegui(&doc, 0.001, nullptr));
        EXPECT_EQ(Partenze(ancora), (std::vector<Partenza>{{4, 10}, {-3, 10}, {-33, 5}, {37, 5}}));
        EXPECT_EQ(ContaColore(doc, CAM_RAPIDO), 3);
    }
    // Undo takes the rapids away.
    doc.annulla.Close();
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
}

// The views are told once, of the area of all the rapids drawn (told of each rapid, the view
// copied itself to the screen once per rapid: seconds on a sheet of thousands of parts).
TEST_F(DisegnoCam, IRapidiSiRidisegnanoInUnaVolta)
{
    TaglioQuadrato(40, 0, 10);
    TaglioQuadrato(0, 0, 20);
    TaglioQuadrato(7, 7, 6);
    TaglioQuadrato(-30, 0, 10);
    std::vector<CQuadrotto> aree;
    int altri = 0;
    const int chiave = doc.AggiungiOsservatore([&](LPARAM, CObject* oggetto) {
        if (auto* a = dynamic_cast<CAreaAggiornata*>(oggetto)) aree.push_back(a->area);
        else ++altri;
    });
    CRapidiAutomatici r;
    ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
    doc.TogliOsservatore(chiave);
    ASSERT_EQ(ContaColore(doc, CAM_RAPIDO), 3);
    EXPECT_EQ(altri, 0);
    ASSERT_EQ(aree.size(), 1u);
    for (INT_PTR j = 0; j < doc.livelli[0]->enti.GetSize(); ++j) {
        CEnte* e = doc.livelli[0]->enti[j];
        if (e->colore == CAM_RAPIDO) {
            EXPECT_TRUE(aree[0].ContieneQuadrotto(e->ingombro, -1e-9));
        }
    }
}

TEST_F(DisegnoCam, APariDistanzaVinceIlPrimoPerArea)
{
    // Two equal squares at the same distance from the origin, the larger first by area.
    TaglioQuadrato(10, 0, 10);
    TaglioQuadrato(-20, 0, 12);
    CRapidiAutomatici r;
    ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
    // Starts (7, 5) and (-23, 6): the nearer to the origin wins regardless of area.
    EXPECT_EQ(Partenze(r).front(), Partenza(7, 5));
    EXPECT_EQ(r.ProfiloPiuVicino(0, 0, 0, 0), -2);
}

// Real ties: equal areas, and equal depth and layer, at equal distances. The exchange sorts leave
// the tied profiles in their own order, which a stable sort would not, and the earlier in the
// list is cut first.
TEST_F(DisegnoCam, APariAreaEProfonditaLOrdineDelloScambio)
{
    {
        SCOPED_TRACE("equal areas");
        // Two small squares drawn first, 45 from the origin, then a large one: by area the
        // exchanges give large, second small, first small.
        TaglioQuadrato(30, 32, 8);
        TaglioQuadrato(39, 23, 8);
        TaglioQuadrato(100, 100, 20);
        CRapidiAutomatici r;
        ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
        EXPECT_EQ(Partenze(r), (std::vector<Partenza>{{36, 27}, {27, 36}, {97, 110}}));
    }
    {
        SCOPED_TRACE("equal depth and layer");
        PreparaLivelli(doc, 3);
        doc.annulla.New(&doc, nullptr);
        // A small square on layer 0, two larger ones on layer 1 at equal distance from its end
        // (-2, 7). By area: the two on layer 1, the small one; by layer the exchanges leave the
        // second of layer 1 before the first.
        TaglioQuadrato(0, 0, 8, 0);
        TaglioQuadrato(1, 52, 10, 1);
        TaglioQuadrato(1, -48, 10, 1);
        CRapidiAutomatici r;
        ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
        EXPECT_EQ(Partenze(r), (std::vector<Partenza>{{-3, 4}, {-2, -43}, {-2, 57}}));
    }
}

TEST_F(DisegnoCam, LivelliMistiDopoQuelliVeri)
{
    TaglioQuadrato(0, 0, 10, 1);
    TaglioQuadrato(20, 0, 10, 0);
    // A profile whose cut members lie on two layers.
    TaglioQuadrato(40, 0, 10, 0);
    doc.livelli[0]->enti[doc.livelli[0]->enti.GetSize() - 3]->numeroLivello = 2;
    CRapidiAutomatici r;
    ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
    ASSERT_EQ(r.profili.GetSize(), 3);
    EXPECT_EQ(r.profili[0]->CodiceProfilo, 0);
    EXPECT_EQ(r.profili[1]->CodiceProfilo, 1);
    EXPECT_EQ(r.profili[2]->CodiceProfilo, CHIAVE_LIVELLI_MISTI);
}

TEST_F(DisegnoCam, SenzaUscitaMessaggioENessunCambio)
{
    TaglioQuadrato(0, 0, 10);
    // A chain ending with the lead-in colour: no lead-out.
    CEnte* e = Segmento(30, 5, 33, 5, CAM_ENTRATA);
    e->ImpostaAttributoIntero(-15, 1);
    Segmento(33, 5, 33, 10, CAM_TAGLIO);
    Segmento(33, 10, 36, 10, CAM_ENTRATA);
    const std::string prima = Dump(doc);
    CRapidiAutomatici r;
    EXPECT_FALSE(r.Esegui(&doc, 0.001, nullptr));
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(Dump(doc), prima);
}

TEST_F(DisegnoCam, SoloIlLivelloDatoEGliAltriComePrima)
{
    TaglioQuadrato(0, 0, 10, 0);
    TaglioQuadrato(20, 0, 10, 0);
    TaglioQuadrato(0, 30, 10, 1);
    TaglioQuadrato(20, 30, 10, 1);
    doc.livelli[2]->flag = LIVELLO_STANDARD | LIVELLO_BLOCCHI_NASCOSTI;
    std::vector<WORD> flag;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) flag.push_back(doc.livelli[i]->flag);
    CRapidiAutomatici r;
    ASSERT_TRUE(r.Esegui(&doc, 0.001, doc.livelli[1]));
    EXPECT_EQ(r.profili.GetSize(), 2);
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) EXPECT_EQ(doc.livelli[i]->flag, flag[static_cast<size_t>(i)]);
    EXPECT_EQ(ContaColore(doc, CAM_RAPIDO), 1);
    for (INT_PTR j = 0; j < doc.livelli[0]->enti.GetSize(); ++j) EXPECT_NE(doc.livelli[0]->enti[j]->colore, CAM_RAPIDO);
}

TEST_F(DisegnoCam, MarcatureInTestaEConcatenate)
{
    TaglioQuadrato(0, 0, 10);
    // A marking chain of three, the middle one drawn backwards.
    Segmento(50, 0, 55, 0, CAM_MARCATURA);
    Segmento(60, 5, 55, 0, CAM_MARCATURA);
    Segmento(60, 5, 65, 5, CAM_MARCATURA);
    NuovoPasso();
    const std::string prima = Dump(doc);
    CRapidiAutomatici r;
    ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
    ASSERT_EQ(r.profili.GetSize(), 2);
    ASSERT_EQ(r.profili[0]->GetSize(), 3);
    CPuntoXYZ a, b;
    r.profili[0]->PuntoIniziale(a);
    r.profili[0]->PuntoFinale(b);
    EXPECT_EQ(a.x, 50);
    EXPECT_EQ(b.x, 65);
    // The reversal is undoable: the step holds it.
    doc.annulla.Close();
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
}

// The automatic leads are placed as the lead-in commands place them: on the scrap side, never
// across the part nor out of a hole. A plate with a hole smaller than the lead-in and one larger:
// the small one gets no lead and the user is told; every lead drawn starts and ends in the scrap.
TEST_F(DisegnoCam, AttacchiAutomaticiSoloNelloSfrido)
{
    RegistraIntarsio();
    profilo.WriteProfileInt("Attacchi", "Automatici", 1);
    CRapidiAutomatici::chiediParametriAttacco = [](double v[3]) {
        v[0] = 10;
        v[1] = 10;
        v[2] = 0;
        return true;
    };
    const std::vector<std::array<double, 4>> rettangoli = {{0, 0, 200, 100}, {20, 47, 26, 53}, {100, 30, 140, 70}};
    for (const auto& [x1, y1, x2, y2] : rettangoli) {
        Segmento(x1, y1, x2, y1, CAM_TAGLIO);
        Segmento(x2, y1, x2, y2, CAM_TAGLIO);
        Segmento(x2, y2, x1, y2, CAM_TAGLIO);
        Segmento(x1, y2, x1, y1, CAM_TAGLIO);
    }
    NuovoPasso();
    CRapidiAutomatici r;
    r.Esegui(&doc, 0.001, nullptr);
    CRapidiAutomatici::chiediParametriAttacco = nullptr;
    profilo.WriteProfileInt("Attacchi", "Automatici", 0);
    // Scrap: outside the plate or inside a hole; where a lead joins its contour is on the contour.
    const auto scarto = [&](double x, double y) {
        int dentro = 0;
        for (const auto& [x1, y1, x2, y2] : rettangoli) {
            const bool vicino = x > x1 - 1e-6 && x < x2 + 1e-6 && y > y1 - 1e-6 && y < y2 + 1e-6;
            const bool interno = x > x1 + 1e-6 && x < x2 - 1e-6 && y > y1 + 1e-6 && y < y2 - 1e-6;
            if (vicino && !interno) return true;
            dentro += interno ? 1 : 0;
        }
        return dentro % 2 == 0;
    };
    int attacchi = 0;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < doc.livelli[i]->enti.GetSize(); ++j) {
            CEnte* e = doc.livelli[i]->enti[j];
            if (e->Cancellato() || (e->colore != CAM_ENTRATA && e->colore != CAM_USCITA)) continue;
            ++attacchi;
            CPuntoXYZ a, b, m;
            ASSERT_TRUE(e->PuntoIniziale(a) && e->PuntoFinale(b) && e->PuntoAParametro(0.5, m));
            for (const CPuntoXYZ& p : {a, b, m}) EXPECT_TRUE(scarto(p.x, p.y)) << p.x << " " << p.y;
        }
    EXPECT_GT(attacchi, 0);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    const std::string testo = messaggi.Testi()[0].GetString();
    EXPECT_NE(testo.find("non sta nello sfrido"), std::string::npos) << testo;
    EXPECT_NE(testo.find("L1 10"), std::string::npos) << testo;
}

// A cut closing back on its lead-in's point without a lead-out, as drawings saved before a
// lead-out of length 0 was marked hold it: it is a profile, and the drawing is never marked for it.
TEST_F(DisegnoCam, ChiusoSullAttaccoSenzaSegnareIlDisegno)
{
    Segmento(-3, 5, 0, 5, CAM_ENTRATA);
    Segmento(0, 5, 0, 10, CAM_TAGLIO);
    Segmento(0, 10, 10, 10, CAM_TAGLIO);
    Segmento(10, 10, 10, 0, CAM_TAGLIO);
    Segmento(10, 0, 0, 0, CAM_TAGLIO);
    Segmento(0, 0, 0, 5, CAM_TAGLIO);
    NuovoPasso();
    CRapidiAutomatici r;
    ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
    EXPECT_EQ(r.profili.GetSize(), 1);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    for (INT_PTR j = 0; j < doc.livelli[0]->enti.GetSize(); ++j) {
        int n = 0;
        EXPECT_LT(doc.livelli[0]->enti[j]->LeggiAttributoIntero(-16, n), 0) << "entity " << j;
    }
}

TEST_F(DisegnoCam, NessunAttaccoNessunRapido)
{
    Segmento(0, 0, 10, 0, CAM_TAGLIO);
    CRapidiAutomatici r;
    EXPECT_FALSE(r.Esegui(&doc, 0.001, nullptr));
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

} // namespace

namespace {

// Every profile of the run: a cut one takes no marking or rapid and ends in the lead-out colour,
// a marking one holds marking strokes only; no entity is in two profiles. The marking strokes
// found, counted.
int ControllaCatene(CRapidiAutomatici& r)
{
    std::set<const CEnte*> visti;
    int marcature = 0;
    for (INT_PTR i = 0; i < r.profili.GetSize(); ++i) {
        CProfilo* p = r.profili[i];
        const bool marcatura = p->GetSize() > 0 && p->PrimoEnte()->colore == CAM_MARCATURA;
        for (INT_PTR m = 0; m < p->GetSize(); ++m) {
            const CEnte* e = p->GetAt(m);
            EXPECT_TRUE(visti.insert(e).second) << "an entity in two profiles, profile " << i;
            EXPECT_FALSE(e->Cancellato());
            if (marcatura) {
                EXPECT_EQ(e->colore, CAM_MARCATURA) << "profile " << i;
                ++marcature;
            } else {
                EXPECT_NE(e->colore, CAM_MARCATURA) << "profile " << i;
                EXPECT_NE(e->colore, CAM_RAPIDO) << "profile " << i;
            }
        }
        if (!marcatura) EXPECT_EQ(p->UltimoEnte()->colore, CAM_USCITA) << "profile " << i;
    }
    return marcature;
}

// A marking stroke ending on a cut square's corner stays out of the cut chain, which keeps its
// four sides and its lead-out; the stroke is marked once.
TEST_F(DisegnoCam, UnaMarcaturaSullAngoloNonEntraNelTaglio)
{
    for (const bool indietro : {false, true}) {
        SCOPED_TRACE(indietro);
        PreparaLivelli(doc, 3);
        doc.annulla.New(&doc, nullptr);
        TaglioQuadrato(0, 0, 10);
        if (indietro) Segmento(0, 10, -5, 15, CAM_MARCATURA);
        else Segmento(-5, 15, 0, 10, CAM_MARCATURA);
        Segmento(10, 0, 14, -4, CAM_MARCATURA); // on the lower right corner, leaving it
        NuovoPasso();
        CRapidiAutomatici r;
        ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
        EXPECT_EQ(ControllaCatene(r), 2);
        ASSERT_EQ(r.profili.GetSize(), 3);
        EXPECT_EQ(r.profili[2]->GetSize(), 7);
    }
}

// No marking stroke is marked twice: a chain holding a stroke drawn backwards with another after
// it, and two chains whose strokes are drawn interleaved.
TEST_F(DisegnoCam, NessunaMarcaturaDueVolte)
{
    Segmento(0, 0, 10, 0, CAM_MARCATURA);
    Segmento(20, 0, 10, 0, CAM_MARCATURA); // backwards
    Segmento(20, 0, 30, 0, CAM_MARCATURA);
    Segmento(100, 0, 110, 0, CAM_MARCATURA);
    Segmento(200, 0, 210, 0, CAM_MARCATURA);
    Segmento(110, 0, 120, 0, CAM_MARCATURA);
    Segmento(210, 0, 220, 0, CAM_MARCATURA);
    NuovoPasso();
    CRapidiAutomatici r;
    ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
    EXPECT_EQ(ControllaCatene(r), 7);
    EXPECT_EQ(r.profili.GetSize(), 3);
    // The run leaves no stroke taken.
    for (INT_PTR j = 0; j < doc.livelli[0]->enti.GetSize(); ++j) EXPECT_EQ(doc.livelli[0]->enti[j]->marca, 0);
}

// Many marking strokes: the collection shows its progress and ESC, confirmed, stops it with no
// chain; not confirmed, it goes on to the end.
TEST_F(DisegnoCam, MoltiTrattiDiMarcaturaConAvanzamentoEdEsc)
{
    for (int k = 0; k < 1500; ++k) Segmento(k * 3.0, 0, k * 3.0 + 1, 1, CAM_MARCATURA);
    NuovoPasso();
    std::vector<int> avanzamenti;
    CVantrelDoc::avanzamentoProfili = [&](int azione, int) { avanzamenti.push_back(azione); };
    int chieste = 0;
    CRapidiAutomatici::interrompiCLF = [&] { return ++chieste == 2; };
    messaggi.Rispondi(IDYES);
    {
        CRapidiAutomatici r;
        EXPECT_FALSE(r.Esegui(&doc, 0.001, nullptr));
        EXPECT_TRUE(r.marcatureInterrotte);
        EXPECT_EQ(r.profili.GetSize(), 0);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_EQ(std::string(messaggi.Testi()[0].GetString()), "Annulla l'operazione in corso");
    }
    ASSERT_FALSE(avanzamenti.empty());
    EXPECT_EQ(avanzamenti.front(), 0);
    EXPECT_EQ(avanzamenti.back(), 2);
    chieste = 0;
    messaggi.Rispondi(IDNO);
    {
        CRapidiAutomatici r;
        EXPECT_TRUE(r.Esegui(&doc, 0.001, nullptr));
        EXPECT_FALSE(r.marcatureInterrotte);
        EXPECT_EQ(ControllaCatene(r), 1500);
    }
    CRapidiAutomatici::interrompiCLF = nullptr;
    CVantrelDoc::avanzamentoProfili = nullptr;
}

// Two cuts whose lead-outs end at one point (an island's leads laid beside its hole's): each
// chain ends in its own lead-out and never runs on, turned round, into the other's, whether the
// lead-outs carry their count or only their colour.
TEST_F(DisegnoCam, UnaCatenaNonPrendeLUscitaDiUnAltro)
{
    for (bool conteggio : {true, false}) {
        SCOPED_TRACE(conteggio);
        Svuota();
        // A: from the left of the square 0..10, its lead-out to (-5, 0).
        Segmento(-3, 5, 0, 5, CAM_ENTRATA);
        Segmento(0, 5, 0, 10, CAM_TAGLIO);
        Segmento(0, 10, 10, 10, CAM_TAGLIO);
        Segmento(10, 10, 10, 0, CAM_TAGLIO);
        Segmento(10, 0, 0, 0, CAM_TAGLIO);
        Segmento(0, 0, 0, 5, CAM_TAGLIO);
        CEnte* uscitaA = Segmento(0, 5, -5, 0, CAM_USCITA);
        // B: from the right of the square -20..-10, its lead-out to (-5, 0) as well.
        Segmento(-7, 5, -10, 5, CAM_ENTRATA);
        Segmento(-10, 5, -10, 0, CAM_TAGLIO);
        Segmento(-10, 0, -20, 0, CAM_TAGLIO);
        Segmento(-20, 0, -20, 10, CAM_TAGLIO);
        Segmento(-20, 10, -10, 10, CAM_TAGLIO);
        Segmento(-10, 10, -10, 5, CAM_TAGLIO);
        CEnte* uscitaB = Segmento(-10, 5, -5, 0, CAM_USCITA);
        if (conteggio) {
            uscitaA->ImpostaAttributoIntero(-16, 1);
            uscitaB->ImpostaAttributoIntero(-16, 1);
        }
        NuovoPasso();
        CRapidiAutomatici r;
        ASSERT_TRUE(r.Esegui(&doc, 0.001, nullptr));
        ASSERT_EQ(r.profili.GetSize(), 2);
        for (INT_PTR i = 0; i < r.profili.GetSize(); ++i) {
            EXPECT_EQ(r.profili[i]->GetSize(), 7);
            CEnte* ultimo = r.profili[i]->GetAt(r.profili[i]->GetSize() - 1);
            EXPECT_TRUE(ultimo == uscitaA || ultimo == uscitaB);
        }
    }
}

} // namespace
