// Random sequences of catalogue commands with random answers and clicks on a fixture drawing:
// every execution that changed the drawing added exactly one undo step, none is ever left open,
// and undoing everything then redoing everything gives the same native file byte for byte.
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "SupportoCatalogo.h"
#include "blocks/hatch/RegistraCampiture.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "support/Messaggi.h"

namespace {

// Plays up to 150 rounds, each starting a command drawn from a table with one of its answer lists
// and then clicking one to five times. A text fingerprint of the live entities, taken around each
// click, tells whether the drawing changed, and the growth of the undo index must agree with it.
// The fixture supplies the drawing, points biased towards its entities, and the saved files that
// are compared after the full undo and redo.
struct Voce
{
    int id;
    std::vector<std::string> risposte[3]; // one answer list is drawn at random
};

// Covers layer index, geometry and colour of the entities not deleted, in layer order. A command
// that changes only some other property would look like no change here, so such a property must be
// added before that command joins the table.
std::string Impronta(CVantrelDoc* d)
{
    std::ostringstream s;
    // The stream's default of six digits would print 1234.567 as 1234.57 and hide small moves.
    s.precision(12);
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < d->livelli[i]->enti.GetSize(); ++j) {
            CEnte* e = d->livelli[i]->enti[j];
            if (e->Cancellato()) continue;
            const GeometriaEnte& g = e->geometria;
            s << i << ' ' << g.tipo << ' ' << g.xc << ' ' << g.yc << ' ' << g.raggio << ' ' << g.x1 << ' ' << g.y1 << ' '
              << g.x2 << ' ' << g.y2 << ' ' << e->Colore() << ';';
        }
    return s.str();
}

std::string LeggiFile(const CString& percorso)
{
    // Binary mode keeps the bytes as written, with no newline conversion.
    std::ifstream f(static_cast<const char*>(percorso), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class Proprieta : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        RegistraCampiture();
        ServiziCatalogo& s = OperazioniCatalogo();
        // Turns the two points into a transformation with its pivot on the base and its
        // destination on the second point, then applies it to the selection. The other document
        // offered by the hook is ignored.
        s.sposta = [](CVantrelDoc* d, CPuntoXYZ base, CPuntoXYZ destinazione, int n, bool copia, bool livelli,
                      bool attributi, CVantrelDoc*) {
            Trasformazione t;
            InizializzaTrasformazione(&t);
            ImpostaPernoTrasformazione(&t, base.x, base.y);
            ImpostaDestinazioneTrasformazione(&t, destinazione.x, destinazione.y);
            return d->TrasformaSelezione(n, t, copia, livelli, attributi, nullptr, false);
        };
        // Four segments close a rectangle of 160 by 120. The circle, arc and loose segment after
        // it also stay within the range from which random points are drawn.
        Aggiungi(new CSegmento(CPuntoXYZ(20, 20), CPuntoXYZ(180, 20)));
        Aggiungi(new CSegmento(CPuntoXYZ(180, 20), CPuntoXYZ(180, 140)));
        Aggiungi(new CSegmento(CPuntoXYZ(180, 140), CPuntoXYZ(20, 140)));
        Aggiungi(new CSegmento(CPuntoXYZ(20, 140), CPuntoXYZ(20, 20)));
        Aggiungi(new CCerchio(CPuntoXYZ(280, 100), 40));
        Aggiungi(new CArco(CPuntoXYZ(300, 220), 50, 0, 2));
        Aggiungi(new CSegmento(CPuntoXYZ(220, 250), CPuntoXYZ(380, 270)));
    }
    void TearDown() override
    {
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    // A point on a live entity, or anywhere in the view.
    CPuntoXYZ PuntoCasuale(std::mt19937& caso)
    {
        const std::vector<CEnte*> enti = Presenti(doc);
        CPuntoXYZ p(std::uniform_int_distribution<int>(5, 395)(caso), std::uniform_int_distribution<int>(5, 295)(caso));
        // About two draws in three aim at an entity. An empty drawing skips this test, which also
        // avoids a remainder by zero below.
        if (!enti.empty() && caso() % 3 != 0) {
            CEnte* e = enti[caso() % enti.size()];
            CPuntoXYZ q;
            // The midpoint is preferred and the start point is the fallback; if neither is given,
            // the random point stands.
            if ((e->HaPuntoMedio() && e->PuntoMedio(q)) || (e->HaPuntoIniziale() && e->PuntoIniziale(q))) p = q;
        }
        return p;
    }
    CString Scrivi(const char* nome)
    {
        const CString percorso = CartellaTest() + nome;
        EXPECT_TRUE(doc->ScriviDisegno(percorso, 0, false));
        return LeggiFile(percorso).c_str();
    }
};

TEST_F(Proprieta, SequenzeCasualiUnPassoPerCambiamentoEAnnullaRipristinaIdentici)
{
    // An entry written with {} still has three answer lists, all empty, so drawing one of the
    // three is valid for it too.
    const std::vector<Voce> voci = {
        {32812, {}},
        {32857, {}},
        {32860, {{"5"}, {"0"}, {"12.5"}}},
        {32862, {}},
        {32863, {}},
        {32866, {}},
        {32813, {{"10"}, {"0"}, {"40"}}},
        {32815, {}},
        {32816, {{"30"}, {"200"}, {"5"}}},
        {32817, {}},
        {32818, {}},
        {32820, {{"5"}, {"15"}, {"0"}}},
        {32822, {{"0.5"}, {"2"}, {"1"}}},
        {32823, {{"3"}, {"4"}, {"2"}}},
        {32919, {{"0|90|20"}, {"45|300|10"}, {"0|180|0"}}},
        {32921, {{"0|270"}, {"90|180"}, {"10|20"}}},
        {32923, {}},
        {32924, {}},
        {32928, {}},
        {32929, {}},
        {32930, {}},
        {32931, {{"1"}, {"0.2"}, {"3"}}},
        {32872, {}},
        {ID_SPOSTA, {}},
        {33015, {}},
        {33022, {}},
        {ID_SELEZIONE_SINGOLA, {}},
        {32895, {}},
        {32896, {}},
        {32897, {}},
        {32899, {}},
        {32903, {}},
        {32904, {}},
        {32961, {{"10"}, {"3"}, {"0"}}},
        {32963, {{"5|5"}, {"2|8"}, {"0|0"}}},
        {33567, {{"5|45"}, {"3|30"}, {"1|60"}}},
        {33072, {}},
        {33073, {}},
        {33074, {}},
        {33103, {}},
        {33514, {}},
        {33512, {}},
        {33328, {}},
        {32990, {}},
        {33982, {}},
        {33740, {{"2|4|0"}, {"1|2|90"}, {"3|3|45"}}},
        {33534, {}},
    };
    const CString iniziale = Scrivi("iniziale.qdx");
    // A failed read gives an empty text, and two empty texts would compare equal at the end.
    ASSERT_GT(iniziale.GetLength(), 200);
    MessaggiRegistrati messaggi;
    // The fixed seed makes a failure repeatable. Adding an entry to the table or one more draw
    // shifts everything that follows.
    std::mt19937 caso(20261214);
    int esecuzioni = 0;
    // Below the journal's cap, so that undoing everything reaches the start.
    for (int giro = 0; giro < 150 && doc->annulla.IndiceAnnulla() < CAnnullaRipeti::LIMITE_PASSI - 10; ++giro) {
        const Voce& voce = voci[caso() % voci.size()];
        SCOPED_TRACE(voce.id);
        Avvia(voce.id, voce.risposte[caso() % 3]);
        G().CopiaAbilitata = caso() % 2 == 0;
        const int clic = 1 + static_cast<int>(caso() % 5);
        for (int k = 0; k < clic; ++k) {
            // Taken for each click and after the command has started, so every click is judged
            // alone and the start is not measured.
            const std::string prima = Impronta(doc);
            const int passi = doc->annulla.IndiceAnnulla();
            const CPuntoXYZ p = PuntoCasuale(caso);
            if (voce.id == ID_SELEZIONE_SINGOLA) {
                // This command is exercised with a drag between two points, not with a click.
                a.Trascina(v, p, PuntoCasuale(caso));
            } else {
                Muovi(p);
                Clic(p);
            }
            // Stops at the first open step, since the index counts after it would mean little.
            ASSERT_FALSE(doc->annulla.IsOpen());
            const bool cambiato = Impronta(doc) != prima;
            // A click that only picks must not leave an empty step, and one that changes several
            // entities must still add just one.
            EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, cambiato ? 1 : 0) << "clic " << k;
            esecuzioni += cambiato;
        }
        if (caso() % 4 == 0) a.Destro(v);
    }
    // Guards against a run in which hardly anything changed and the rule held trivially.
    EXPECT_GT(esecuzioni, 50);
    const CString finale = Scrivi("finale.qdx");
    // Loops until nothing is left to undo. The match with the first file requires the fixture's
    // own entities to stay out of the journal.
    while (doc->Annulla()) {
    }
    // Saving here comes between undo and redo, so writing the file must not disturb the steps
    // waiting to be redone.
    EXPECT_EQ(Scrivi("annullato.qdx"), iniziale);
    while (doc->Ripristina()) {
    }
    EXPECT_EQ(Scrivi("ripristinato.qdx"), finale);
}

} // namespace
