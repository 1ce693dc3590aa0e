// Splitting at crossings: what replaces what, the count, markers, minimum length, the selection,
// ESC and the undo step.
#include "SupportoCostruzioni.h"
#include "../support/Messaggi.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "platform/ui/CView.h"
#include "platform/ui/VirtualKeys.h"

namespace {

struct VistaMarcatori : CView
{
    void OnDraw(CDC*) override {}
};

class Intersezioni : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        doc.annulla.Close();
        doc.livelli.Add(new CLivello(LIVELLO_VERIFICHE, "Verifiche", 0, 1, 0, LIVELLO_STANDARD));
    }
    CEnte* Aggiungi(CEnte* e, int livello = 0)
    {
        EXPECT_TRUE(doc.AggiungiEnteAlNumero(e, livello, false));
        return e;
    }
    // Present kinds of the plain layers, sorted.
    std::vector<int> Tipi()
    {
        std::vector<int> v;
        for (CEnte* e : Presenti(doc))
            if (e->numeroLivello >= 0) v.push_back(e->Tipo());
        std::sort(v.begin(), v.end());
        return v;
    }
    int Marcatori(unsigned tipo)
    {
        int n = 0;
        for (CEnte* e : Presenti(doc))
            if (e->numeroLivello == LIVELLO_VERIFICHE && (static_cast<unsigned>(e->geometria.flag) & 0xF0000000u) == tipo)
                ++n;
        return n;
    }
};

} // namespace

TEST_F(Intersezioni, TabellaDeiTagli)
{
    const int S = ENTE_SEGMENTO, A = ENTE_ARCO;
    struct Caso
    {
        const char* nome;
        std::vector<std::function<CEnte*()>> enti;
        double minima;
        int contati;   // checking mode
        int risultato; // modifying mode in its own step: 0 when nothing was cut
        std::vector<int> tipi;
    };
    const Caso casi[] = {
        {"due segmenti incrociati", {[] { return new CSegmento(0, 0, 0, 10, 10, 0); }, [] { return new CSegmento(0, 10, 0, 10, 0, 0); }},
         0.0002, 1, 1, {S, S, S, S}},
        {"segmento e cerchio", {[] { return new CSegmento(-10, 0, 0, 10, 0, 0); }, [] { return new CCerchio(0, 0, 0, 5); }},
         0.0002, 2, 2, {S, S, S, A, A}},
        {"estremi che si toccano", {[] { return new CSegmento(0, 0, 0, 10, 0, 0); }, [] { return new CSegmento(10, 0, 0, 10, 10, 0); }},
         0.0002, 1, 0, {S, S}},
        {"nessun incrocio", {[] { return new CSegmento(0, 0, 0, 10, 0, 0); }, [] { return new CSegmento(0, 1, 0, 10, 1, 0); }},
         0.0002, 0, 0, {S, S}},
        // The second piece of the segment (9..10) is short: it ends at the crossing.
        {"secondo pezzo corto", {[] { return new CSegmento(0, 0, 0, 10, 0, 0); }, [] { return new CSegmento(9, -5, 0, 9, 5, 0); }},
         2, 1, 1, {S, S, S}},
        // The first piece (0..1) is short: the segment stays whole; the other is cut.
        {"primo pezzo corto", {[] { return new CSegmento(0, 0, 0, 10, 0, 0); }, [] { return new CSegmento(1, -5, 0, 1, 5, 0); }},
         2, 1, 1, {S, S, S}},
        // Cut in three with the first piece short: the short piece goes, the rest replaces it.
        {"tre pezzi, il primo corto", {[] { return new CSegmento(-1, 0, 0, 20, 0, 0); }, [] { return new CCerchio(4.5, 0, 0, 5); }},
         2, 2, 2, {S, S, A, A}},
        {"tre segmenti per un punto", {[] { return new CSegmento(-5, 0, 0, 5, 0, 0); }, [] { return new CSegmento(0, -5, 0, 0, 5, 0); },
                                        [] { return new CSegmento(-5, -5, 0, 5, 5, 0); }},
         0.0002, 3, 3, {S, S, S, S, S, S}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        PreparaLivelli(doc, 2);
        doc.livelli.Add(new CLivello(LIVELLO_VERIFICHE, "Verifiche", 0, 1, 0, LIVELLO_STANDARD));
        doc.annulla.Clear();
        for (const auto& crea : c.enti) Aggiungi(crea(), 1);
        const std::string prima = Dump(doc);
        EXPECT_EQ(doc.DivideIntersezioni(0.0002, c.minima, false, false, nullptr, nullptr, nullptr, true), c.contati);
        EXPECT_EQ(Dump(doc), prima);
        EXPECT_EQ(doc.DivideIntersezioni(0.0002, c.minima, false, true, nullptr, nullptr, nullptr, true), c.risultato);
        EXPECT_EQ(Tipi(), c.tipi);
        EXPECT_FALSE(doc.annulla.IsOpen());
        if (Dump(doc) != prima) {
            // One undo gives back the drawing.
            EXPECT_TRUE(doc.Annulla());
            EXPECT_EQ(Dump(doc), prima);
        } else {
            EXPECT_FALSE(doc.annulla.CanUndo());
        }
    }
}

TEST_F(Intersezioni, PezziConAttributiMarcatoriESelezione)
{
    auto* a = static_cast<CSegmento*>(Aggiungi(new CSegmento(0, 0, 0, 10, 10, 0), 1));
    a->ImpostaColore(0x0000FF);
    a->ImpostaStile(2);
    Aggiungi(new CSegmento(0, 10, 0, 10, 0, 0), 0);
    // Checking mode with a view: markers only; extra entities count and are marked, never cut.
    VistaMarcatori vista;
    const std::string prima = Dump(doc);
    CSegmento extra(5, -5, 0, 5, 20, 0);
    CArrayEnti lista;
    lista.Add(&extra);
    EXPECT_EQ(doc.DivideIntersezioni(0.0002, 0.0002, false, false, &vista, nullptr, &lista, true), 3);
    EXPECT_EQ(Marcatori(0x70000000u), 3);
    EXPECT_EQ(Marcatori(0x60000000u), 2);
    EXPECT_EQ(doc.RimuoviMarcatori(0x60000000u), 2);
    CQuadrotto area;
    EXPECT_EQ(doc.RimuoviMarcatori(0x70000000u, &area), 3);
    EXPECT_NEAR(area.xmin, 5, 0.001);
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_EQ(extra.geometria.y1, -5);
    // Selected only: the unselected segment is neither cut nor cut against.
    a->Evidenzia(true);
    EXPECT_EQ(doc.DivideIntersezioni(0.0002, 0.0002, true, true, nullptr, nullptr, nullptr, true), 0);
    EXPECT_EQ(Dump(doc), prima);
    // Everything: the pieces keep their entity's layer, colour and style.
    EXPECT_EQ(doc.DivideIntersezioni(0.0002, 0.0002, false, true, nullptr, nullptr, nullptr, true), 1);
    int rossi = 0;
    for (CEnte* e : Presenti(doc))
        if (e->numeroLivello == 1) {
            EXPECT_EQ(e->colore, 0x0000FFu);
            EXPECT_EQ(e->stile, 2);
            ++rossi;
        }
    EXPECT_EQ(rossi, 2);
}

TEST_F(Intersezioni, EscNegativoUnPassoSolo)
{
    for (int i = 0; i < 10; ++i) Aggiungi(new CSegmento(i, -1, 0, i + 0.5, 20, 0), 1);
    Aggiungi(new CSegmento(-1, 10, 0, 30, 10, 0), 1);
    const std::string prima = Dump(doc);
    VistaMarcatori vista;
    int passi = 0;
    CVantrelDoc::avanzamentoProfili = [&](int azione, int) {
        if (azione == 1 && ++passi == 4) ImpostaStatoTasto(VK_ESCAPE, true);
    };
    const int n = doc.DivideIntersezioni(0.0002, 0.0002, false, true, &vista, nullptr, nullptr, true);
    ImpostaStatoTasto(VK_ESCAPE, false);
    AzzeraStatoTasti();
    CVantrelDoc::avanzamentoProfili = nullptr;
    EXPECT_EQ(n, -3);
    EXPECT_FALSE(doc.annulla.IsOpen());
    EXPECT_EQ(doc.RimuoviMarcatori(0xF0000000u), 3);
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_FALSE(doc.annulla.CanUndo());
}

// Many crossings through the grid give the same result as the same drawing split with few
// entities at a time, and no crossing is counted twice.
TEST_F(Intersezioni, GrigliaRetinato)
{
    const int n = 20;
    for (int i = 0; i < n; ++i) {
        Aggiungi(new CSegmento(-1, i, 0, n, i + 0.1, 0), 1);
        Aggiungi(new CSegmento(i + 0.05, -1, 0, i - 0.05, n, 0), 1);
    }
    EXPECT_EQ(doc.DivideIntersezioni(0.0002, 0.0002, false, true, nullptr, nullptr, nullptr, true), n * n);
    // Every crossing cuts both: each line in n + 1 pieces.
    EXPECT_EQ(Presenti(doc).size(), static_cast<size_t>(2 * n * (n + 1)));
    // A second run finds only touching ends, and cuts nothing.
    const std::string dopo = Dump(doc);
    doc.DivideIntersezioni(0.0002, 0.0002, false, true, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(Dump(doc), dopo);
}
