// Selection transforms: each row one command on a small drawing, its result, and one undo.
#include <array>
#include <functional>

#include "SupportoComandiProfili.h"
#include "entities/CCurva.h"
#include "geometry/RegoleNumeriche.h"
#include "support/Messaggi.h"

namespace {

// Runs selection commands of CVantrelDoc on small drawings and checks the count each returns, the
// geometry it leaves and the way back through undo. Most tests build a drawing, keep a Dump() of
// it, run the command, look for the expected segments with Trova and hand the dump to
// AnnullaInUnPasso. The dump therefore has to be taken after the last setup step and before the
// command. Tests that need several drawings call SetUp() again between them. The later tests cover
// reassigning layers, exploding curves and placing a dragged list.
struct Trasformazioni : DisegnoComandi
{
};

struct CasoTrasformazione
{
    const char* nome;
    std::function<int(CVantrelDoc&)> comando;
    // The number the command returns, which need not be the number of segments left: "sposta copia
    // 3" returns 3 but leaves four, the original and its three copies.
    int contaAttesa;
    // The expected segments (x1, y1, x2, y2) afterwards, each found in either direction.
    std::vector<std::array<double, 4>> attesi;
};

TEST_F(Trasformazioni, TabellaSuSegmentoSelezionato)
{
    // Each row starts from the segment (1, 2) to (4, 6). Turning by 90 degrees maps (x, y) to (-y,
    // x), so the ends become (-2, 1) and (-6, 4). Scaling by 2 and 3 about (1, 2) keeps that end
    // and stretches the offset (3, 4) to (6, 12), which gives (7, 14). The diagonal mirror swaps x
    // and y.
    const CasoTrasformazione casi[] = {
        {"sposta", [](CVantrelDoc& d) { return d.Sposta({0, 0, 0}, {10, -1, 0}, 1, false, false, false, nullptr); },
         1, {{11, 1, 14, 5}}},
        {"sposta copia 3",
         [](CVantrelDoc& d) { return d.Sposta({0, 0, 0}, {10, 0, 0}, 3, true, false, false, nullptr); }, 3,
         {{1, 2, 4, 6}, {11, 2, 14, 6}, {21, 2, 24, 6}, {31, 2, 34, 6}}},
        {"ruota 90 su origine",
         [](CVantrelDoc& d) { return d.Ruota({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, false, false, false); }, 1,
         {{-2, 1, -6, 4}}},
        {"scala 2, 3", [](CVantrelDoc& d) { return d.Scala({1, 2, 0}, 2, 3, 1, false, false, false, false); }, 1,
         {{1, 2, 7, 14}}},
        {"centra con specchio X",
         [](CVantrelDoc& d) { return d.Centra({1, 2, 0}, {0, 0, 0}, 0, -1, 1, 1, 1, 1, false, false, false, nullptr); },
         1, {{0, 0, -3, 4}}},
        {"mirror 2 punti asse x",
         [](CVantrelDoc& d) { return d.MirrorDuePunti({0, 0, 0}, {5, 0, 0}, false, false); }, 1, {{1, -2, 4, -6}}},
        {"mirror 2 punti copia",
         [](CVantrelDoc& d) { return d.MirrorDuePunti({0, 0, 0}, {5, 0, 0}, true, false); }, 1,
         {{1, -2, 4, -6}, {1, 2, 4, 6}}},
        {"mirror 2 punti diagonale",
         [](CVantrelDoc& d) { return d.MirrorDuePunti({0, 0, 0}, {1, 1, 0}, false, false); }, 1, {{2, 1, 6, 4}}},
    };
    for (const CasoTrasformazione& c : casi) {
        SCOPED_TRACE(c.nome);
        // The rows share one test body, so the drawing is built anew for each; entities left from
        // the row before would upset the count of live ones below.
        SetUp();
        Segmento(1, 2, 4, 6);
        SelezionaTutto();
        const std::string prima = Dump();
        EXPECT_EQ(Comando([&] { return c.comando(doc); }), c.contaAttesa);
        // The count is checked as well as the positions, so an original left behind by a plain
        // move, or a surplus copy, fails even when the expected segments are all found.
        EXPECT_EQ(Vivi().size(), c.attesi.size());
        for (const auto& a : c.attesi) EXPECT_NE(Trova(ENTE_SEGMENTO, a[0], a[1], a[2], a[3], 1e-9), nullptr);
        AnnullaInUnPasso(prima);
    }
}

TEST_F(Trasformazioni, MirrorAsseArcoEdAsseNonSegmento)
{
    // An arc above the x axis mirrored in a line entity: the axis y = 0 as an infinite line.
    Aggiungi(new CArco(CPuntoXYZ(10, 5, 0), 2.0, 0.0, MEZZO_PI));
    // The axis is defined by the points x = 0 and x = 1 while the arc lies between x = 10 and x =
    // 12, so the mirror has to work beyond the two defining points.
    CRetta* asse = Aggiungi(new CRetta(CPuntoXYZ(0, 0, 0), CPuntoXYZ(1, 0, 0)), 1);
    // The axis is left unhighlighted and the selection below asks for arcs, so the expected count
    // of 1 stands for the arc alone.
    asse->Evidenzia(false);
    doc.SelezionaEnti(true, false, false, ENTE_ARCO, false, false, 0, 0);
    doc.AggiornaSelezione(false);
    const std::string prima = Dump();
    EXPECT_EQ(Comando([&] { return doc.MirrorAsse(asse, false, false); }), 1);
    CEnte* a = Vivi(ENTE_ARCO).at(0);
    EXPECT_NEAR(a->geometria.xc, 10, 1e-9);
    EXPECT_NEAR(a->geometria.yc, -5, 1e-9);
    CPuntoXYZ p;
    // The centre alone would not show whether the angles were mirrored. The quarter arc has its
    // middle at 45 degrees, (10 + √2, 5 + √2), which must land at y = -5 - √2; moving the centre
    // and keeping the angles would give -5 + √2.
    ASSERT_TRUE(a->PuntoMedio(p));
    EXPECT_NEAR(p.x, 10 + std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(p.y, -5 - std::sqrt(2.0), 1e-9);
    AnnullaInUnPasso(prima);
}

TEST_F(Trasformazioni, SenzaSelezione)
{
    Segmento(1, 2, 4, 6);
    const std::string prima = Dump();
    // With a segment present but not selected, these three commands return 0 and leave the dump as
    // it was. Ruota behaves differently: with no selection it turns the whole drawing, as the next
    // test shows.
    EXPECT_EQ(doc.Scala({0, 0, 0}, 2, 2, 1, false, false, false, false), 0);
    EXPECT_EQ(doc.MirrorDuePunti({0, 0, 0}, {1, 0, 0}, false, false), 0);
    EXPECT_EQ(doc.Centra({0, 0, 0}, {1, 1, 0}, 0, 1, 1, 1, 1, 1, false, false, false, nullptr), 0);
    EXPECT_EQ(Dump(), prima);
    // "Sposta" with nothing selected moves only the background image, which counts as one.
    int sfondi = 0;
    // The hook stands in for the background image: it checks that the shift from pivot to
    // destination is 3 in x, counts its calls and reports success, which gives Sposta its result
    // of 1.
    AgganciModifica().trasformaSfondo = [&](CVantrelDoc*, const Trasformazione& t) {
        EXPECT_EQ(t.destinazioneX - t.pernoX, 3);
        ++sfondi;
        return true;
    };
    EXPECT_EQ(doc.Sposta({0, 0, 0}, {3, 0, 0}, 1, false, false, false, nullptr), 1);
    EXPECT_EQ(sfondi, 1);
    EXPECT_EQ(Dump(), prima);
}

TEST_F(Trasformazioni, RuotaTuttoIlDisegnoConLivelliDiSistema)
{
    doc.CreaLivelliSistema();
    doc.livelloCorrente = doc.TrovaLivello(0);
    Segmento(1, 0, 2, 0);
    CSegmento* filo = new CSegmento(3, 0, 0, 4, 0, 0);
    // The second segment goes on the wire layer instead of the current one, to show that a
    // rotation without selection reaches system layers too.
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(filo, LIVELLO_FILO));
    CLivello* livelloFilo = doc.TrovaLivello(LIVELLO_FILO);
    ASSERT_NE(livelloFilo, nullptr);
    // The layer's flags are kept so that the test can tell whether the command, having reached the
    // entities of this layer, leaves the flags as it found them.
    const WORD flagFilo = livelloFilo->flag;
    const std::string prima = Dump();
    Comando([&] { return doc.Ruota({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, false, false, false); });
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 1, 0, 2, 1e-9), nullptr);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 3, 0, 4, 1e-9), nullptr) << "the wire layer turns too";
    EXPECT_EQ(doc.contaSelezionati, 0);
    EXPECT_EQ(livelloFilo->flag, flagFilo);
    AnnullaInUnPasso(prima);
}

TEST_F(Trasformazioni, AllineaEStira)
{
    // A segment along +x from (10, 0) aligned by its start onto the start of a vertical one.
    CSegmento* a = Segmento(10, 0, 20, 0);
    CSegmento* b = Segmento(0, 0, 0, 5, 1);
    const std::string prima = Dump();
    // The picked points choose the ends: (11, 0) is nearer the start of a, (0, 1) nearer the start
    // of b. The start of a goes to (0, 0) and its direction follows b, but its length stays 10, so
    // it ends at (0, 10) and not at b's end (0, 5).
    EXPECT_EQ(Comando([&] { return doc.Allinea(a, {11, 0, 0}, b, {0, 1, 0}, false, false); }), 1);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 0, 0, 10, 1e-9), nullptr);
    AnnullaInUnPasso(prima);
    // Onto a circle: nothing.
    CCerchio* k = Aggiungi(new CCerchio(CPuntoXYZ(50, 50, 0), 3.0));
    EXPECT_EQ(doc.Allinea(a, {11, 0, 0}, k, {53, 50, 0}, false, false), 0);

    // The stretch needs a new drawing; a, b and k belong to the one before and are not used from
    // here on.
    SetUp();
    Segmento(0, 0, 10, 0);
    Segmento(20, 0, 30, 0);
    SelezionaTutto();
    const std::string prima2 = Dump();
    // The window spans x from 8 to 35, so it holds the end (10, 0) of the first segment but not
    // its start, and both ends of the second. Both entities count as changed, hence the result of
    // 2.
    CQuadrotto finestra(8, -1, 35, 1);
    EXPECT_EQ(Comando([&] { return doc.Stira({0, 0, 0}, {0, 5, 0}, finestra, false); }), 2);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 0, 10, 5, 1e-9), nullptr) << "only the end inside moves";
    EXPECT_NE(Trova(ENTE_SEGMENTO, 20, 5, 30, 5, 1e-9), nullptr) << "a whole entity inside moves";
    // Stira also empties the window passed to it, so a caller that wants to stretch again must set
    // the window anew.
    EXPECT_TRUE(finestra.Vuoto());
    EXPECT_EQ(doc.contaSelezionati, 0);
    AnnullaInUnPasso(prima2);
}

TEST_F(Trasformazioni, InvertiEnteTreUsi)
{
    // Both rows follow one cycle of three states: left to right, right to left, right to left with
    // the two-way bit, then left to right again. They only enter it at different points. From 0 to
    // 10 the starts are 10, 10, 0 with the bit set after the second use; from 10 to 0 they are 10,
    // 0, 10 with the bit set after the first.
    struct Caso
    {
        double x1, x2;
        // After each use: start x and the two-way bit.
        double inizio[3];
        int bit[3];
    } casi[] = {
        {0, 10, {10, 10, 0}, {0, FLAG_AUSILIARIO, 0}}, // left to right: reversed, two-way, first again
        {10, 0, {10, 0, 10}, {FLAG_AUSILIARIO, 0, 0}}, // right to left: two-way, reversed, reversed again
    };
    for (const Caso& c : casi) {
        SetUp();
        CEnte* e = Segmento(c.x1, 0, c.x2, 0);
        for (int uso = 0; uso < 3; ++uso) {
            SCOPED_TRACE(uso);
            const std::string prima = Dump();
            Comando([&] {
                doc.InvertiEnte(e);
                return 0;
            });
            ASSERT_EQ(Vivi().size(), 1u);
            // The entity is taken from the drawing again after the command and after redo, so the
            // test does not rely on the same object staying in place.
            e = Vivi()[0];
            EXPECT_EQ(e->geometria.x1, c.inizio[uso]);
            EXPECT_EQ(e->geometria.flag & FLAG_AUSILIARIO, c.bit[uso]);
            const std::string dopo = Dump();
            AnnullaInUnPasso(prima);
            // Redo brings back the state after this use, because the next use has to start from
            // it; from the undone state each round would repeat the first step.
            ASSERT_TRUE(doc.Ripristina());
            EXPECT_EQ(Dump(), dopo);
            e = Vivi()[0];
        }
    }
}

TEST_F(Trasformazioni, SpostaOrigineInUnPasso)
{
    Segmento(5, 5, 6, 6);
    doc.ingombri.Add(CIngombro());
    doc.ingombri[0].rettangolo = CQuadrotto(5, 5, 7, 7);
    CScala scala(0, 0, 1);
    const std::string prima = Dump();
    // The point (5, 5) becomes the new origin, so everything shifts by -5 in x and y: the segment
    // ends at (1, 1) and the extents start at 0. The call is made directly, not through Comando,
    // and still has to undo in one step.
    doc.SpostaOrigine({5, 5, 0}, &scala);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 0, 1, 1, 1e-9), nullptr);
    EXPECT_EQ(doc.ingombri[0].rettangolo.xmin, 0);
    EXPECT_EQ(doc.contaSelezionati, 0);
    AnnullaInUnPasso(prima);
    // The extents record goes back with its entities, and forward again on redo.
    EXPECT_EQ(doc.ingombri[0].rettangolo.xmin, 5);
    EXPECT_EQ(doc.ingombri[0].rettangolo.ymax, 7);
    ASSERT_TRUE(doc.Ripristina());
    EXPECT_EQ(doc.ingombri[0].rettangolo.xmin, 0);
    EXPECT_NE(Trova(ENTE_SEGMENTO, 0, 0, 1, 1, 1e-9), nullptr);
}

TEST_F(Trasformazioni, RiassegnaLivelliPerNome)
{
    CArrayLivelli sorgente;
    // The numbers 7 and 8 have meaning only within this source array; the name links a source
    // layer to the drawing. "L1" is found there as layer 1, while "Nuovo" is not and is added as
    // layer 2 with its colour.
    sorgente.Add(new CLivello(7, "L1", 0x123456, 3, 1, LIVELLO_STANDARD));
    sorgente.Add(new CLivello(8, "Nuovo", 0x654321, 2, 4, LIVELLO_STANDARD));
    CArrayEnti lista;
    CSegmento a(0, 0, 0, 1, 1, 0), b(0, 0, 0, 2, 2, 0), c(0, 0, 0, 3, 3, 0);
    a.numeroLivello = 7;
    b.numeroLivello = 8;
    c.numeroLivello = 99; // no source layer: unchanged
    lista.Add(&a);
    lista.Add(&b);
    lista.Add(&c);
    doc.RiassegnaLivelli(lista, sorgente);
    EXPECT_EQ(a.numeroLivello, 1);
    EXPECT_EQ(b.numeroLivello, 2);
    EXPECT_EQ(c.numeroLivello, 99);
    CLivello* nuovo = doc.TrovaLivello(2);
    ASSERT_NE(nuovo, nullptr);
    EXPECT_EQ(nuovo->nome, "Nuovo");
    EXPECT_EQ(nuovo->colore, 0x654321u);
    EXPECT_EQ(nuovo->flag, 0x8B);
    // The source layers still belong to the caller after the call, so they are deleted here.
    for (INT_PTR i = 0; i < sorgente.GetSize(); ++i) delete sorgente[i];
}

} // namespace

namespace {

struct TrasformazioniComposti : DisegnoComandi
{
};

TEST_F(TrasformazioniComposti, EsplodiSelezioneInUnPasso)
{
    const CPuntoXYZ punti[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    CCurva* curva = new CCurva(punti, 3, CURVA_SEGMENTI, false, 0.01, 0.001, 5, true);
    Aggiungi(curva, 1);
    // The number of members is read before the explosion, since it is the number of separate
    // entities expected afterwards.
    const int membri = static_cast<int>(curva->SottoEnti()->GetSize());
    ASSERT_GT(membri, 0);
    const std::string prima = Dump();
    EXPECT_EQ(doc.EsplodiSelezione(false), 1) << "nothing selected: every curve";
    // The exploded curve is marked as cancelled, not freed, so its pointer can still be read here
    // and undo can bring it back.
    EXPECT_TRUE(curva->Cancellato());
    std::vector<CEnte*> nuovi = Vivi();
    ASSERT_EQ(static_cast<int>(nuovi.size()), membri);
    for (CEnte* e : nuovi) {
        EXPECT_TRUE(e->Evidenziato());
        EXPECT_EQ(e->numeroLivello, 0) << "the current layer";
    }
    EXPECT_EQ(doc.contaSelezionati, membri);
    AnnullaInUnPasso(prima);
}

// Asked first: "No" changes nothing, "Yes" explodes the selected curve only.
TEST_F(TrasformazioniComposti, EsplodiSelezioneChiedePrima)
{
    const CPuntoXYZ punti[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    CCurva* scelta = new CCurva(punti, 3, CURVA_SEGMENTI, false, 0.01, 0.001, 5, true);
    CCurva* altra = new CCurva(punti, 3, CURVA_SEGMENTI, false, 0.01, 0.001, 5, true);
    Aggiungi(scelta, 1);
    Aggiungi(altra, 1);
    scelta->Evidenzia(true);
    doc.AggiornaSelezione(false);
    const std::string prima = Dump();
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDNO);
    EXPECT_EQ(doc.EsplodiSelezione(true), 0);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    // The low four bits of a message box type hold the set of buttons; the mask drops the icon and
    // the other options.
    EXPECT_EQ(messaggi.Mostrati()[0].tipo & 0xF, MB_YESNO);
    EXPECT_EQ(Dump(), prima);
    messaggi.Rispondi(IDYES);
    EXPECT_EQ(doc.EsplodiSelezione(true), 1);
    EXPECT_TRUE(scelta->Cancellato());
    EXPECT_FALSE(altra->Cancellato());
    AnnullaInUnPasso(prima);
}

TEST_F(TrasformazioniComposti, PosizionaTrascinamentoPerCodice)
{
    doc.livelloCorrente->colore = RGB(9, 9, 9);
    CSegmento a(0, 0, 0, 1, 0, 0), b(0, 0, 0, 2, 0, 0), c(0, 0, 0, 3, 0, 0);
    // The mark selects what a placed entity keeps: -2 takes the attributes of the current layer,
    // -1 keeps its own colour but goes on the current layer, and 0 keeps its own layer.
    a.marca = -2;
    b.marca = -1;
    c.marca = 0;
    c.numeroLivello = 1;
    for (CSegmento* s : {&a, &b, &c}) s->colore = RGB(1, 1, 1);
    CArrayEnti lista;
    lista.Add(&a);
    lista.Add(&b);
    lista.Add(&c);
    // Each segment is turned by 90 degrees about (0, 0) and moved to (5, 5), so a length n along x
    // ends at (5, 5 + n). The lengths 1, 2 and 3 tell the three results apart.
    doc.PosizionaTrascinamento({0, 0, 0}, {5, 5, 0}, lista, 90, 1, 1);
    ASSERT_EQ(Vivi().size(), 3u);
    CEnte* na = Trova(ENTE_SEGMENTO, 5, 5, 5, 6, 1e-9);
    CEnte* nb = Trova(ENTE_SEGMENTO, 5, 5, 5, 7, 1e-9);
    CEnte* nc = Trova(ENTE_SEGMENTO, 5, 5, 5, 8, 1e-9);
    ASSERT_TRUE(na && nb && nc);
    EXPECT_EQ(na->colore, RGB(9, 9, 9)) << "the current layer's attributes";
    EXPECT_EQ(nb->colore, RGB(1, 1, 1));
    EXPECT_EQ(nb->numeroLivello, 0);
    EXPECT_EQ(nc->numeroLivello, 1) << "its own layer";
    for (CEnte* e : {na, nb, nc}) EXPECT_EQ(e->marca, 0);
    ASSERT_TRUE(doc.Annulla()) << "its own undo step";
    EXPECT_TRUE(Vivi().empty());
}

} // namespace
