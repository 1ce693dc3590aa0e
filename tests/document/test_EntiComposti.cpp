// The document's side of blocks, hatches and dimensions, reached through the hooks their
// subsystems fill: here filled by fakes.
#include <gtest/gtest.h>

#include "SupportoDocumento.h"
#include "document/EntiComposti.h"
#include "geometry/Trasformazione.h"
#include "support/Messaggi.h"

namespace {

// An entity of any kind whose distance from a pick and whose member are set by the test.
class EnteFinto : public CEnte
{
public:
    // The counter is borrowed, so it must outlive every entity that points to it, copies included.
    // With no counter, destruction goes uncounted.
    EnteFinto(int tipo, int* distrutti = nullptr) : distrutti(distrutti)
    {
        geometria = ElementoSegmento(0, 0, 10, 0);
        Ricalcola();
        ImpostaTipo(tipo);
    }
    ~EnteFinto() override
    {
        // Counting each destructor run lets a test tell a leak (too few) from a double free (too
        // many).
        if (distrutti) ++*distrutti;
    }
    // The copy constructor carries over the block type, the fill and the counter pointer, so the
    // hooks answer for a copy as for its original, and its destruction adds to the same count.
    CEnte* Clona() override { return new EnteFinto(*this); }
    bool Trasforma(Trasformazione) override { return true; }
    // The answer ignores the pick and comes straight from the fields. The member is written only
    // when the caller passes a place for it, and a null member overwrites what was there.
    double DistanzaDaEnte(CEnte*, CEnte** vicino) override
    {
        if (vicino) *vicino = membro;
        return distanza;
    }
    int* distrutti;
    double distanza = 0;
    // Not owned: the destructor leaves it alone, so a test may point it at a local object.
    CEnte* membro = nullptr;
    int tipoBlocco = 0;
    int riempimento = -1;
};

// The hooks answer from the fake's fields; cleared when the test ends.
struct Servizi
{
    Servizi()
    {
        // The cast yields null for entities that are not fakes, and those get the neutral answer:
        // 0 here, -1 for the fill.
        EntiComposti().tipoBlocco = [](const CEnte* e) {
            auto* f = dynamic_cast<const EnteFinto*>(e);
            return f && e->Tipo() == ENTE_BLOCCO ? f->tipoBlocco : 0;
        };
        EntiComposti().tipoRiempimento = [](const CEnte* e) {
            auto* f = dynamic_cast<const EnteFinto*>(e);
            return f && e->Tipo() == ENTE_CAMPITURA ? f->riempimento : -1;
        };
    }
    // The hooks are shared by all tests. Assigning a fresh set also drops the ones a test
    // installed itself, whose captured locals are gone once it returns.
    ~Servizi() { EntiComposti() = ServiziEntiComposti(); }
};

} // namespace

TEST(EntiComposti, LaTabellaBlocchiTieneIPezziConQuantitaEIlDocumentoLiLiberaPerUltimi)
{
    Servizi servizi;
    int distrutti = 0;
    {
        CVantrelDoc doc(false, false, false, false, false, false);
        PreparaLivelli(doc, 1);
        auto* tabella = new CLivello(LIVELLO_BLOCCHI, "Blocchi", 0, 1, 0, 0);
        doc.livelli.Add(tabella);
        auto* conQuantita = new EnteFinto(ENTE_BLOCCO, &distrutti);
        // Both pieces have a negative type: -7 is the one with a quantity, -1 the one without.
        conQuantita->tipoBlocco = -7;
        auto* pezzo = new EnteFinto(ENTE_BLOCCO, &distrutti);
        pezzo->tipoBlocco = -1;
        ASSERT_TRUE(tabella->Aggiungi(conQuantita, true));
        ASSERT_TRUE(tabella->Aggiungi(pezzo, true));

        // A layer −3 alone keeps the piece with a quantity.
        {
            CLivello copia(*tabella, false);
            copia.Aggiungi(new EnteFinto(ENTE_BLOCCO, &distrutti), true);
        }
        // Only the block added to the copy has died with it; the two pieces in the table are still
        // alive.
        EXPECT_EQ(distrutti, 1);
        distrutti = 0;
        doc.DeleteContents();
        EXPECT_EQ(distrutti, 2); // both freed once, none leaked
    }
    // The document's destructor runs after its contents were already deleted, and must not free
    // the pieces a second time.
    EXPECT_EQ(distrutti, 2);
}

// The pick is 0.5 from the segment and -2 from the hatch. Compared with its sign, -2 is the
// smaller and the hatch wins (fills 3 and 4); by size, 2 is more than 0.5 and the segment wins
// (fill 0).
TEST(EntiComposti, IlRiempimentoPienoVinceConLaDistanzaConSegno)
{
    Servizi servizi;
    for (int riempimento : {0, 3, 4}) {
        CVantrelDoc doc(false, false, false, false, false, false);
        PreparaLivelli(doc, 1);
        auto* segmento = new CSegmento(CPuntoXYZ(0, 0.5), CPuntoXYZ(10, 0.5));
        auto* campitura = new EnteFinto(ENTE_CAMPITURA);
        campitura->distanza = -2; // inside the filled area
        campitura->riempimento = riempimento;
        ASSERT_TRUE(doc.AggiungiEnte(segmento));
        ASSERT_TRUE(doc.AggiungiEnte(campitura));
        // The filled area around the pick.
        campitura->ingombro.xmin = 0, campitura->ingombro.ymin = -5;
        campitura->ingombro.xmax = 10, campitura->ingombro.ymax = 5;
        CPuntoXYZ p(5, 0);
        CEnte* trovato = doc.CercaEnte(p, nullptr, TUTTI_I_TIPI, CERCA_PUNTO_STESSO, false, -1, false, false, 0, 0, -1);
        EXPECT_EQ(trovato, riempimento == 0 ? static_cast<CEnte*>(segmento) : campitura) << riempimento;
    }
}

TEST(EntiComposti, IlMembroDiUnBloccoChiedeSeDividerlo)
{
    Servizi servizi;
    struct Caso
    {
        int risposta;
        int tipoBlocco;
        int flag;
        bool chiede, esplode;
    } casi[] = {
        {IDYES, 0, CERCA_PUNTO_STESSO | CERCA_ESPLODI_BLOCCO, true, true},
        {IDNO, 0, CERCA_PUNTO_STESSO | CERCA_ESPLODI_BLOCCO, true, false},
        // A piece (negative type) and a search without the flag give the member as it is.
        {IDYES, -1, CERCA_PUNTO_STESSO | CERCA_ESPLODI_BLOCCO, false, false},
        {IDYES, 0, CERCA_PUNTO_STESSO, false, false},
    };
    for (const Caso& c : casi) {
        CVantrelDoc doc(false, false, false, false, false, false);
        PreparaLivelli(doc, 1);
        auto* blocco = new EnteFinto(ENTE_BLOCCO);
        blocco->tipoBlocco = c.tipoBlocco;
        CSegmento membro(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0));
        // The mask below admits segments only and the document holds just this block, so a hit can
        // come only through the member.
        blocco->membro = &membro;
        ASSERT_TRUE(doc.AggiungiEnte(blocco));
        CSegmento sostituto(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0));
        int esplosi = 0, evidenziati = 0;
        bool passoAperto = false;
        EntiComposti().evidenziaInVista = [&](CEnte* e) {
            EXPECT_EQ(e, blocco);
            ++evidenziati;
        };
        // The step is sampled inside the hook because it is closed again by the time the search
        // returns. The entity returned here takes the member's place as the search's answer.
        EntiComposti().esplodiBlocco = [&](CVantrelDoc* d, CEnte* b, CEnte* m) -> CEnte* {
            EXPECT_EQ(d, &doc);
            EXPECT_EQ(b, blocco);
            EXPECT_EQ(m, &membro);
            passoAperto = doc.annulla.IsOpen();
            ++esplosi;
            return &sostituto;
        };
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(c.risposta);
        CPuntoXYZ p(5, 0);
        CEnte* trovato = doc.CercaEnte(p, nullptr, ENTE_SEGMENTO, c.flag, false, -1, false, false, 0, 0, -1);
        EXPECT_EQ(messaggi.Testi().size(), c.chiede ? 1u : 0u);
        if (c.chiede) {
            EXPECT_EQ(messaggi.Testi()[0], CString("L'ente selezionato appartiene ad un blocco.\nDivido il blocco?"));
        }
        // Two calls go with each question, whichever the answer, and both name the block rather
        // than its member.
        EXPECT_EQ(evidenziati, c.chiede ? 2 : 0);
        EXPECT_EQ(esplosi, c.esplode ? 1 : 0);
        if (c.esplode) {
            EXPECT_TRUE(passoAperto);
        }
        EXPECT_FALSE(doc.annulla.IsOpen());
        // Yes gives the entity from the split, No gives nothing, and no question gives the member
        // itself.
        CEnte* atteso = c.esplode ? &sostituto : (c.chiede ? nullptr : static_cast<CEnte*>(&membro));
        EXPECT_EQ(trovato, atteso);
        EXPECT_EQ(membro.marca, 0);
    }
}

TEST(EntiComposti, LaCopiaRipetutaScalaLeQuoteENumeraIPezzi)
{
    Servizi servizi;
    std::vector<double> fattori;
    // The document is declared after the captured locals, so it is destroyed while they still
    // exist.
    EntiComposti().scalaStileQuota = [&](CEnte*, double f) { fattori.push_back(f); };
    int riempimenti = 0;
    EntiComposti().riempiComboLivelli = [&](CVantrelDoc*) { ++riempimenti; };
    CVantrelDoc doc(false, false, false, false, false, false);
    PreparaLivelli(doc, 1);
    auto* quota = new EnteFinto(ENTE_QUOTA);
    auto* pezzo = new EnteFinto(ENTE_BLOCCO);
    pezzo->tipoBlocco = -7;
    ASSERT_TRUE(doc.AggiungiEnte(quota));
    ASSERT_TRUE(doc.AggiungiEnte(pezzo));
    quota->marca = 5;
    quota->Evidenzia(true);
    pezzo->Evidenzia(true);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaScalaTrasformazione(&t, 2.5, 2.5);
    doc.annulla.New(&doc, nullptr);
    // Two selected entities copied twice make 4.
    EXPECT_EQ(doc.TrasformaSelezione(2, t, true, false, false, nullptr, true), 4);
    doc.annulla.Close();
    // Each copy of the dimension is scaled by the plain 2.5; the second does not get a compounded
    // 6.25.
    EXPECT_EQ(fattori, (std::vector<double>{2.5, 2.5}));
    // The layer list is refilled once for the whole operation, not once per copy.
    EXPECT_EQ(riempimenti, 1);
    int copie = 0;
    for (INT_PTR i = 0; i < doc.livelli[0]->enti.GetSize(); ++i) {
        CEnte* e = doc.livelli[0]->enti[i];
        // The originals stay in the layer beside their copies and would spoil the count.
        if (e == quota || e == pezzo) continue;
        if (e->Tipo() == ENTE_QUOTA) {
            EXPECT_EQ(e->marca, 5);
        }
        if (e->Tipo() != ENTE_BLOCCO) continue;
        ++copie;
        // Starting from -1 shows that the 0 expected below was really read from the attribute.
        int numero = -1;
        EXPECT_GE(e->LeggiAttributoIntero(ATTRIBUTO_NUMERO_RIPETIZIONI, numero), 0);
        EXPECT_EQ(numero, 0);
    }
    // Also proves that the checks in the loop ran: the other two of the four copies are
    // dimensions.
    EXPECT_EQ(copie, 2);
}
