// Chained, freehand, point-list and filleted lines; the operations of other parts through
// stand-ins that record what they are given.
#include <cmath>

#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CSegmento.h"

namespace {

struct Tratto
{
    int chiamate = 0;
    bool livelloZero = false;
    int flag = -1;
    double lunghezza = 0;
    int pezzi = 0;
};

// Replaces the two stroke operations with recorders, so the tests see which one a command chooses
// and with what pieces, without the real processing.
class Spezzate : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        ServiziCatalogo& s = OperazioniCatalogo();
        s.elaboraTrattoLivelloZero = [this](CVantrelDoc*, CArrayEnti& l, int flag) { Registra(l, flag, true); };
        s.elaboraTrattoPelle = [this](CVantrelDoc*, CArrayEnti& l, int flag, int) { Registra(l, flag, false); };
    }
    void TearDown() override
    {
        // The whole table goes back to its defaults, because the lambdas hold this and the fixture
        // is destroyed after each test.
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    // Calls and length add up over the test, while flag, level and number of pieces are those of
    // the last call. The length is the straight distance between the ends of each piece, which is
    // exact for segments.
    void Registra(CArrayEnti& l, int flag, bool zero)
    {
        ++tratto.chiamate;
        tratto.flag = flag;
        tratto.livelloZero = zero;
        tratto.pezzi = static_cast<int>(l.GetSize());
        for (INT_PTR i = 0; i < l.GetSize(); ++i) {
            CPuntoXYZ a, b;
            l[i]->PuntoIniziale(a);
            l[i]->PuntoFinale(b);
            tratto.lunghezza += a.DistanzaPiana(b);
        }
    }
    Tratto tratto;
};

TEST_F(Spezzate, SpezzataTreSegmentiCollegatiUnPassoCiascuno)
{
    const int prima = doc->annulla.IndiceAnnulla();
    Avvia(32872);
    // Four points give three segments, since each click after the first closes one and starts the
    // next.
    for (CPuntoXYZ p : {CPuntoXYZ(10, 10), CPuntoXYZ(50, 10), CPuntoXYZ(50, 50), CPuntoXYZ(90, 50)}) Clic(p);
    const std::vector<CEnte*> enti = Presenti(doc);
    ASSERT_EQ(enti.size(), 3u);
    for (size_t i = 1; i < enti.size(); ++i) {
        CPuntoXYZ fine, inizio;
        ASSERT_TRUE(enti[i - 1]->PuntoFinale(fine) && enti[i]->PuntoIniziale(inizio));
        EXPECT_LT(fine.DistanzaPiana(inizio), 1e-9);
    }
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 3);
    // The command does not end by itself: it keeps asking for the next point from the last one.
    EXPECT_EQ(G().IndicePasso, 0);
    EXPECT_TRUE(doc->Annulla());
    // One undo removes only the last segment and leaves the other two.
    EXPECT_EQ(Presenti(doc).size(), 2u);
}

TEST_F(Spezzate, ManoLiberaUnPassoPerTrattoEAllaPelleLeCopie)
{
    const int prima = doc->annulla.IndiceAnnulla();
    Avvia(32873);
    // The message carries device pixels, with y running down: 290 in a view 300 high is y 10, the
    // point (10, 10) where the first piece starts.
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 290));
    EXPECT_FALSE(doc->annulla.IsOpen());
    catalogo::TrattoManoLibera(G(), v, CPuntoXYZ(10, 10), CPuntoXYZ(20, 10));
    catalogo::TrattoManoLibera(G(), v, CPuntoXYZ(20, 10), CPuntoXYZ(20, 20));
    catalogo::TrattoManoLibera(G(), v, CPuntoXYZ(20, 20), CPuntoXYZ(30, 30));
    // While the button is down the pieces are not in the drawing; they enter it together at the
    // release, in a single undo step.
    EXPECT_TRUE(Presenti(doc).empty());
    a.Rilascia(v, CPuntoXYZ(30, 30));
    EXPECT_EQ(Presenti(doc).size(), 3u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    EXPECT_EQ(tratto.chiamate, 1);
    EXPECT_TRUE(tratto.livelloZero);
    EXPECT_EQ(tratto.flag, 1);
    // Two pieces of 10 and a diagonal of 10 by 10, about 14.14, make 34.14 in all.
    EXPECT_NEAR(tratto.lunghezza, 20 + std::sqrt(200.0), 1e-9);
    // The release must also empty the drag list and take the temporary drawing off the screen, or
    // the next stroke would start with the pieces of this one.
    EXPECT_EQ(G().ListaTrascinamento.GetSize(), 0);
    EXPECT_EQ(v->SulloSchermo(), 0);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_TRUE(Presenti(doc).empty());
}

TEST_F(Spezzate, UnRilascioPersoNonLasciaPassiAperti)
{
    Avvia(32873);
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 290));
    catalogo::TrattoManoLibera(G(), v, CPuntoXYZ(10, 10), CPuntoXYZ(20, 10));
    // Another command starts with the button's release never received: the pending piece must be
    // dropped, not added, and the new command must work normally.
    Avvia(32857);
    EXPECT_FALSE(doc->annulla.IsOpen());
    EXPECT_TRUE(Presenti(doc).empty());
    Clic(CPuntoXYZ(10, 10));
    Clic(CPuntoXYZ(40, 10));
    EXPECT_EQ(Presenti(doc).size(), 1u);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_TRUE(Presenti(doc).empty());
}

TEST_F(Spezzate, SpezzataDellaPelleTagliaILatiInPezziDiDieciPixel)
{
    doc->livelloCorrente = doc->livelli[1];
    Avvia(33788);
    for (CPuntoXYZ p : {CPuntoXYZ(10, 10), CPuntoXYZ(50, 10), CPuntoXYZ(50, 50), CPuntoXYZ(90, 50)}) Clic(p);
    a.DoppioClic(v, CPuntoXYZ(90, 50));
    EXPECT_EQ(tratto.chiamate, 1);
    EXPECT_FALSE(tratto.livelloZero);
    EXPECT_EQ(tratto.flag, 0);
    // Three sides of 40 cut every 10 give 4 pieces each, 12 in all. The double click falls on the
    // last vertex and adds no length, so the total stays 120.
    EXPECT_EQ(tratto.pezzi, 12);
    EXPECT_NEAR(tratto.lunghezza, 120, 1e-9);
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    // The pieces are only handed to the operation, which here records them and adds nothing to the
    // drawing.
    EXPECT_TRUE(Presenti(doc).empty());
}

class Raccordata : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        s1 = Aggiungi(new CSegmento(CPuntoXYZ(0, 100), CPuntoXYZ(100, 100)));
        s2 = Aggiungi(new CSegmento(CPuntoXYZ(200, 200), CPuntoXYZ(200, 100)));
        OperazioniCatalogo().creaLineaRaccordata = [this](CVantrelDoc* d, CEnte* secondo, CEnte* primo,
                                                          const CPuntoXYZ* punti, int conta, double raggio,
                                                          CVistaComandi* vista) {
            ++chiamate;
            if (!riesce) return false;
            CPuntoXYZ da, a;
            primo->PuntoFinale(da);
            secondo->PuntoFinale(a);
            // The segment s1 runs from (0, 100) to (100, 100), so a final point at (0, 100) means
            // that it was handed over reversed.
            primoInvertito = da.DistanzaPiana(CPuntoXYZ(0, 100)) < 1e-9;
            ultimoRaggio = raggio;
            // A view is passed for a preview only: the call succeeds without touching the
            // document.
            if (vista) return true;
            for (int i = 0; i < conta; ++i) {
                d->CreaSegmento(da, punti[i]);
                da = punti[i];
            }
            d->CreaSegmento(da, a);
            return true;
        };
    }
    void TearDown() override
    {
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    CPuntoXYZ Inizio(CEnte* e) const
    {
        CPuntoXYZ p;
        e->PuntoIniziale(p);
        return p;
    }
    CEnte* s1 = nullptr;
    CEnte* s2 = nullptr;
    int chiamate = 0;
    // Set to false by a test to make each join fail.
    bool riesce = true;
    bool primoInvertito = false;
    double ultimoRaggio = 0;
};

TEST_F(Raccordata, LeScelteNonSiInvertonoNelDisegnoFuoriDalPassoDiAnnulla)
{
    Avvia(33963, {"3"});
    Clic(CPuntoXYZ(5, 100)); // near the start: the join needs it reversed
    Muovi(CPuntoXYZ(100, 150));
    Clic(CPuntoXYZ(200, 195));
    Muovi(CPuntoXYZ(150, 150));
    Clic(CPuntoXYZ(150, 150));
    EXPECT_GT(chiamate, 0);
    EXPECT_TRUE(primoInvertito);
    // Picks and previews left the drawing as it was.
    EXPECT_LT(Inizio(s1).DistanzaPiana(CPuntoXYZ(0, 100)), 1e-9);
    // The index is -1 while no undo step has been recorded, so neither the picks nor the previews
    // made one.
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), -1);
    const std::vector<CEnte*> prima = Presenti(doc);
    a.DoppioClic(v, CPuntoXYZ(150, 150));
    EXPECT_DOUBLE_EQ(ultimoRaggio, 3);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), 0);
    // The reversal belongs to the undo step of the join: the original is deleted there, not turned
    // around in place, and so the undo can bring it back with its direction.
    EXPECT_TRUE(s1->Cancellato());
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    // One undo: the original back with its own direction.
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc), prima);
    EXPECT_LT(Inizio(s1).DistanzaPiana(CPuntoXYZ(0, 100)), 1e-9);
}

TEST_F(Raccordata, UnaGiunzioneFallitaSuonaRendeLUltimoPuntoENonCambiaNulla)
{
    riesce = false;
    Avvia(33963, {"3"});
    Clic(CPuntoXYZ(5, 100));
    Clic(CPuntoXYZ(200, 195));
    Clic(CPuntoXYZ(150, 150));
    const int dati = G().PassiDati();
    a.DoppioClic(v, CPuntoXYZ(150, 150));
    EXPECT_EQ(Beep(), 1);
    // The failed join gives back one point and keeps the other answers, so the user can try a
    // different point without starting over.
    EXPECT_EQ(G().PassiDati(), dati - 1);
    EXPECT_FALSE(s1->Cancellato());
    EXPECT_LT(Inizio(s1).DistanzaPiana(CPuntoXYZ(0, 100)), 1e-9);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), -1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    EXPECT_EQ(Presenti(doc).size(), 2u);
}

TEST_F(Raccordata, LineaRaccordataConLaCostruzione)
{
    RegistraOperazioniProfili();
    Avvia(33963, {"0.5"});
    // Both picked near their ends: nothing to reverse.
    Clic(CPuntoXYZ(95, 100));
    Muovi(CPuntoXYZ(200, 150));
    Clic(CPuntoXYZ(200, 105));
    // Below both ends: the legs leave each end turning at most a right angle, as a fillet as
    // wide as the step off the end needs.
    Muovi(CPuntoXYZ(150, 50));
    Clic(CPuntoXYZ(150, 50));
    const std::vector<CEnte*> prima = Presenti(doc);
    // The picks and the moves have drawn previews only, so the drawing still holds just the two
    // segments.
    EXPECT_EQ(prima.size(), 2u);
    a.DoppioClic(v, CPuntoXYZ(150, 50));
    const std::vector<CEnte*> nuovi = Nuovi(prima);
    int archi = 0, segmenti = 0;
    for (CEnte* e : nuovi) {
        // The comparison counts as 1 or 0, so each entity raises at most one of the two totals.
        archi += e->Tipo() == ENTE_ARCO;
        segmenti += e->Tipo() == ENTE_SEGMENTO;
    }
    // Four legs, their three corners rounded.
    EXPECT_EQ(archi, 3);
    EXPECT_EQ(segmenti, 4);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), 0);
    EXPECT_FALSE(doc->annulla.IsOpen());
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc), prima);
}

} // namespace
