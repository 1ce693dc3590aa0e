// Offset commands and the array copy.
#include <algorithm>
#include <array>
#include <vector>

#include "SupportoComandiProfili.h"
#include "profiles/CProfilo.h"

namespace {

// Checks offsets of a profile, a circle and a selection, and the array copy with its pitch modes,
// mirroring, nesting, collision check and rapids. Tests draw a simple shape, fill the hooks that
// stand for the selection's profiles or for the array dialog, run the command and look for the
// expected entities by position. The hooks must be set before the command, which calls them while
// it runs. Tables start each row with a fresh SetUp, since the live entities are counted.
struct OffsetMatrice : DisegnoComandi
{
    void Quadrato()
    {
        primo = Segmento(0, 0, 10, 0);
        Segmento(10, 0, 10, 10);
        Segmento(10, 10, 0, 10);
        Segmento(0, 10, 0, 0);
    }
    // The extents of the live entities other than the source square's, when any.
    CQuadrotto IngombroNuovi(const std::vector<CEnte*>& vecchi)
    {
        CQuadrotto q;
        // New entities are told from old ones by pointer. If there are none, the rectangle is
        // returned as it was constructed.
        for (CEnte* e : Vivi())
            if (std::find(vecchi.begin(), vecchi.end(), e) == vecchi.end()) q.Unisci(e->Estensione());
        return q;
    }
    CSegmento* primo = nullptr;
};

TEST_F(OffsetMatrice, OffsetProfiloRipetizioni)
{
    struct Caso
    {
        int ripetizioni;
        bool copia;
        // Live entities at the end: with copy the square stays beside its offsets, 4 + 3 × 4 = 16;
        // without copy a single offset takes its place, so 4 whatever the repetitions.
        size_t attesi;
    } casi[] = {{1, false, 4}, {3, true, 16}, {3, false, 4}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.ripetizioni);
        SetUp();
        Quadrato();
        const std::vector<CEnte*> vecchi = Vivi();
        const std::string prima = Dump();
        Comando([&] {
            doc.OffsetProfilo(primo, {5, 0, 0}, nullptr, 1, 0.01, c.ripetizioni, c.copia, 0, false, false, false);
            return 0;
        });
        EXPECT_EQ(Vivi().size(), c.attesi);
        // The old pointers can still be read because a replaced entity is marked as deleted and
        // not freed, which also lets the undo bring it back.
        for (CEnte* v : vecchi) EXPECT_EQ(v->Cancellato(), !c.copia);
        const CQuadrotto q = IngombroNuovi(vecchi);
        // The picked point lies on the side itself, so either side is accepted. Outwards, three
        // copies reach a width of 10 + 2 × 3 = 16; inwards the first copy is the widest, 10 - 2 =
        // 8, however many follow.
        const int n = c.copia ? c.ripetizioni : 1;
        // The outermost or innermost offset: k times the distance on one side.
        EXPECT_TRUE(std::fabs(q.Larghezza() - (10 + 2 * n)) < 1e-6 || std::fabs(q.Larghezza() - 8) < 1e-6)
            << q.Larghezza();
        AnnullaInUnPasso(prima);
    }
}

// Without copy the offset replaces the profile; an inner offset the square is too small for
// makes nothing, and the square stays.
TEST_F(OffsetMatrice, OffsetSenzaCopiaCheSvanisce)
{
    for (const bool selezione : {false, true}) {
        // Both signs are tried so that one of them goes inwards whichever way the square runs.
        // Outwards the width becomes 10 + 12 = 22; inwards it would be 10 - 12, below zero, so no
        // offset exists.
        for (const double distanza : {6.0, -6.0}) {
            SCOPED_TRACE(selezione);
            SCOPED_TRACE(distanza);
            SetUp();
            Quadrato();
            if (selezione) {
                SelezionaTutto();
                // Stands for the grouping of the selection into profiles: it builds one profile
                // from the first selected entity and hands it over through the array, after which
                // the test no longer frees it.
                AgganciModifica().profiliDaSelezione = [](CVantrelDoc* d, CArrayProfili& profili, double t, bool) {
                    CProfilo* p = new CProfilo;
                    CEnte* inizio = d->EnteSelezionato(true, TUTTI_I_TIPI, true, -1);
                    d->CostruisciProfilo(inizio, nullptr, nullptr, *p, t, -1, false, false, 0, true, true);
                    profili.Add(p);
                    return 1;
                };
            }
            const std::string prima = Dump();
            Comando([&] {
                if (selezione) return doc.OffsetSelezione(distanza, 0.01, 1, false, 0, false);
                doc.OffsetProfilo(primo, {5, 0, 0}, nullptr, distanza, 0.01, 1, false, 0, false, false, false);
                // Both paths of the lambda must return the same type, so the one whose command
                // gives no result returns 0.
                return 0;
            });
            const std::vector<CEnte*> vivi = Vivi();
            ASSERT_EQ(vivi.size(), 4u);
            CQuadrotto q;
            for (CEnte* e : vivi) q.Unisci(e->Estensione());
            // A width of 10 means that no offset was made, and then the whole dump must match, not
            // just the size.
            if (std::fabs(q.Larghezza() - 10) < 1e-6) EXPECT_EQ(Dump(), prima);
            else EXPECT_NEAR(q.Larghezza(), 22, 1e-6);
        }
    }
}

TEST_F(OffsetMatrice, OffsetCerchioDalLatoScelto)
{
    for (double r : {5.0, -5.0}) {
        // The picked point decides the side: x = 7 is outside the circle of radius 5 and gives 6,
        // x = 3 is inside and gives 4. A negative radius must not swap the two.
        for (double x : {7.0, 3.0}) {
            SCOPED_TRACE(r);
            SCOPED_TRACE(x);
            SetUp();
            CCerchio* k = Aggiungi(new CCerchio(CPuntoXYZ(0, 0, 0), r));
            Comando([&] {
                doc.OffsetProfilo(k, {x, 0, 0}, k, 1, 0.01, 1, true, 0, false, false, false);
                return 0;
            });
            std::vector<CEnte*> cerchi = Vivi(ENTE_CERCHIO);
            ASSERT_EQ(cerchi.size(), 2u);
            EXPECT_NEAR(std::fabs(cerchi[1]->geometria.raggio), x > 5 ? 6 : 4, 1e-9) << "the picked side";
        }
    }
}

TEST_F(OffsetMatrice, OffsetSelezione)
{
    Quadrato();
    // Runs before anything is selected and before the hook is set, so the command has to stop by
    // itself.
    EXPECT_EQ(doc.OffsetSelezione(1, 0.01, 1, true, 0, false), 0) << "nothing selected";
    SelezionaTutto();
    AgganciModifica().profiliDaSelezione = [](CVantrelDoc* d, CArrayProfili& profili, double t, bool) {
        CProfilo* p = new CProfilo;
        CEnte* inizio = d->EnteSelezionato(true, TUTTI_I_TIPI, true, -1);
        // If no profile can be built it is freed here, because it has not been handed over yet.
        if (!d->CostruisciProfilo(inizio, nullptr, nullptr, *p, t, -1, false, false, 0, true, true)) {
            p->RemoveAll();
            delete p;
            return 0;
        }
        profili.Add(p);
        return 1;
    };
    const std::string prima = Dump();
    // The result is 1 for the one profile, not 2 for the repetitions; the copies show in the live
    // entities, 4 + 2 × 4 = 12.
    EXPECT_EQ(Comando([&] { return doc.OffsetSelezione(1, 0.01, 2, true, 0, false); }), 1);
    EXPECT_EQ(Vivi().size(), 12u);
    ASSERT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(), prima);
}

TEST_F(OffsetMatrice, Matrice)
{
    struct Caso
    {
        const char* nome;
        ImpostazioniMatrice s;
        std::vector<double> xAttese; // start x of the copies of a segment from (0, 0) to (4, 0)
        bool specchiati;
    };
    ImpostazioniMatrice destra3;
    // The directions are bits that can be combined: 8 copies to the right and 2 to the left. With
    // both set, the repetitions apply to each side, so 2 gives four copies.
    destra3.direzioni = 8;
    destra3.ripetizioniX = 3;
    destra3.distanzaX = 10;
    ImpostazioniMatrice dueLati = destra3;
    dueLati.direzioni = 2 | 8;
    dueLati.ripetizioniX = 2;
    ImpostazioniMatrice specchio = destra3;
    // In this mode the distance is the gap between copies and not the whole pitch: the segment is
    // 4 long, so a gap of 1 gives a pitch of 5 and copies at 5, 10 and 15.
    specchio.modoPassoX = 1;
    specchio.distanzaX = 1;
    specchio.specchioOX = true;
    const Caso casi[] = {
        {"destra 3 passo 10", destra3, {10, 20, 30}, false},
        {"sinistra e destra 2", dueLati, {-20, -10, 10, 20}, false},
        {"specchio colonne dispari", specchio, {5, 10, 15}, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        Segmento(0, 0, 4, 0);
        SelezionaTutto();
        // Stands for the dialog: it fills in the settings of the row, and true means confirmed.
        AgganciModifica().dialogoMatrice = [&](bool, ImpostazioniMatrice& s) {
            s = c.s;
            return true;
        };
        const std::string prima = Dump();
        EXPECT_EQ(doc.Matrice(false), static_cast<int>(c.xAttese.size()));
        EXPECT_EQ(Vivi().size(), c.xAttese.size() + 1);
        for (size_t i = 0; i < c.xAttese.size(); ++i) {
            const double x = c.xAttese[i];
            // A mirrored column runs the other way.
            const bool specchiato = c.specchiati && i % 2 == 0;
            // Trova matches a segment drawn either way, so the direction needs its own check. The
            // first and third columns, at 5 and 15, are mirrored and the one at 10 is not.
            CEnte* e = Trova(ENTE_SEGMENTO, x, 0, x + 4, 0, 1e-9);
            EXPECT_NE(e, nullptr) << x;
            if (e && c.specchiati) {
                EXPECT_EQ(e->geometria.x1 > e->geometria.x2, specchiato) << x;
            }
        }
        AnnullaInUnPasso(prima);
    }
}

TEST_F(OffsetMatrice, MatriceIncastro)
{
    // A parallelogram 15 wide whose sides lean by 5: its copies nest at a pitch of 10 (+ 1).
    Segmento(0, 0, 10, 0);
    Segmento(10, 0, 15, 10);
    Segmento(15, 10, 5, 10);
    Segmento(5, 10, 0, 0);
    SelezionaTutto();
    ImpostazioniMatrice s;
    s.direzioni = 8;
    s.ripetizioniX = 2;
    // This mode nests the real outlines. The shape is 10 wide at every height, so the pitch is 10
    // + 1 = 11 and the copies start at 11 and 22; the full width of 15 would have given 16.
    s.modoPassoX = 2;
    s.distanzaX = 1;
    AgganciModifica().dialogoMatrice = [&](bool, ImpostazioniMatrice& i) {
        i = s;
        return true;
    };
    // The result counts entities, not repetitions: two copies of four segments.
    EXPECT_EQ(doc.Matrice(false), 8);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 11, 0, 21, 0, 1e-6), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 22, 0, 32, 0, 1e-6), nullptr);
    // ESC during the search: nothing.
    AgganciModifica().escPremuto = [] { return true; };
    const size_t prima = Vivi().size();
    EXPECT_EQ(doc.Matrice(false), 0);
    EXPECT_EQ(Vivi().size(), prima);
}

// Copies at 10, 20 … 50 of a stroke 4 long: each copy is left out exactly when it crosses an
// obstacle, whether the obstacle is small, spans many cells of the check or only its box reaches.
TEST_F(OffsetMatrice, MatriceCollisioneTabella)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::array<double, 4>> ostacoli;
        std::vector<int> saltate; // copy starts left out
    };
    // The two slanted lines show why the box is not enough. The first crosses y = 0 at x = 28, in
    // the gap between 24 and 30, so no copy is lost; the second crosses at x = 41, inside the copy
    // from 40 to 44.
    const Caso casi[] = {
        {"far away", {{100, 100, 101, 101}}, {}},
        {"across one copy", {{22, -1, 22, 1}}, {20}},
        {"in the gap between copies", {{25, -1, 25, 1}}, {}},
        {"across two copies", {{12, -1, 12, 1}, {42, -1, 42, 1}}, {10, 40}},
        {"long, over many cells", {{32, -500, 32, 500}}, {30}},
        {"box over every copy, line through a gap", {{3, -50, 53, 50}}, {}},
        {"box over every copy, crossing one", {{-9, -50, 91, 50}}, {40}},
    };
    for (const Caso& c : casi) {
        SetUp();
        Segmento(0, 0, 4, 0);
        std::vector<CSegmento*> ostacoli;
        for (const auto& o : c.ostacoli) ostacoli.push_back(Segmento(o[0], o[1], o[2], o[3], 1));
        for (CSegmento* o : ostacoli) o->Evidenzia(false);
        doc.SelezionaEnti(true, false, false, 0xFFF, false, false, 0, 0);
        // Only the stroke may be copied, so the obstacles are taken out after SelezionaEnti and
        // before AggiornaSelezione brings the selection up to date.
        for (CSegmento* o : ostacoli) o->Evidenzia(false);
        doc.AggiornaSelezione(false);
        ImpostazioniMatrice s;
        s.direzioni = 8;
        s.ripetizioniX = 5;
        s.distanzaX = 10;
        s.controlloCollisione = true;
        AgganciModifica().dialogoMatrice = [&](bool, ImpostazioniMatrice& i) {
            i = s;
            return true;
        };
        EXPECT_EQ(doc.Matrice(false), 5 - static_cast<int>(c.saltate.size())) << c.nome;
        for (int x = 10; x <= 50; x += 10) {
            const bool saltata = std::find(c.saltate.begin(), c.saltate.end(), x) != c.saltate.end();
            EXPECT_EQ(Trova(ENTE_SEGMENTO, x, 0, x + 4, 0, 1e-9) == nullptr, saltata) << c.nome << ", copy at " << x;
        }
    }
}

TEST_F(OffsetMatrice, MatriceCollisioneERapidi)
{
    Segmento(0, 0, 4, 0);
    CSegmento* ostacolo = Segmento(22, -1, 22, 1, 1);
    ostacolo->Evidenzia(false);
    doc.SelezionaEnti(true, false, false, 0xFFF, false, false, 0, 0);
    ostacolo->Evidenzia(false);
    doc.AggiornaSelezione(false);
    ImpostazioniMatrice s;
    s.direzioni = 8;
    s.ripetizioniX = 3;
    s.distanzaX = 10;
    s.controlloCollisione = true;
    AgganciModifica().dialogoMatrice = [&](bool, ImpostazioniMatrice& i) {
        i = s;
        return true;
    };
    EXPECT_EQ(doc.Matrice(false), 2) << "the copy at 20 crosses the obstacle";
    EXPECT_EQ(Trova(ENTE_SEGMENTO, 20, 0, 24, 0, 1e-9), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 30, 0, 34, 0, 1e-9), nullptr);

    // Rapids: the lead-in path copied, each copy joined to the previous one.
    SetUp();
    doc.CreaLivelliSistema();
    doc.livelloCorrente = doc.TrovaLivello(0);
    CSegmento* attacco = new CSegmento(0, 0, 0, 4, 0, 0);
    // An entity on this layer is what makes the command tell the dialog that lead-ins are present,
    // which the hook records.
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(attacco, LIVELLO_ATTACCHI));
    s.controlloCollisione = false;
    s.rapidiAutomatici = true;
    s.ripetizioniX = 2;
    bool offerti = false;
    AgganciModifica().dialogoMatrice = [&](bool conAttacchi, ImpostazioniMatrice& i) {
        offerti = conAttacchi;
        i = s;
        return true;
    };
    // The copies start at 10 and 20, and the rapids fill 4 to 10 and 14 to 20. They are drawn but
    // not counted in the result.
    EXPECT_EQ(doc.Matrice(false), 2);
    EXPECT_TRUE(offerti);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 4, 0, 10, 0, 1e-9), nullptr) << "rapid from the group's end to the first copy";
    EXPECT_NE(Trova(ENTE_SEGMENTO, 14, 0, 20, 0, 1e-9), nullptr);

    // Two directions: copies, but no rapid is drawn.
    SetUp();
    doc.CreaLivelliSistema();
    doc.livelloCorrente = doc.TrovaLivello(0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(new CSegmento(0, 0, 0, 4, 0, 0), LIVELLO_ATTACCHI));
    // The hook from the previous part is still set and holds s by reference, so these changes
    // reach the command. Two more columns and one more row make a grid of 3 × 2, that is five
    // copies beside the source.
    s.direzioni = 8 | 1;
    s.ripetizioniY = 1;
    s.distanzaY = 10;
    const size_t prima = Vivi().size();
    EXPECT_EQ(doc.Matrice(false), 5);
    EXPECT_EQ(Vivi().size(), prima + 5) << "the five copies, no rapid";
}

} // namespace
