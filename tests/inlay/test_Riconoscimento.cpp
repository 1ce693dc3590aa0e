// The recognition of the inlay pieces on small drawings: what it finds, the marks it leaves, the
// drawing left as it was, and the callers that take the results themselves.
#include <cmath>
#include <functional>
#include <vector>

#include "AmbienteIntarsio.h"
#include "document/SupportoDocumento.h"
#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "entities/CTesto.h"
#include "inlay/DialogoParametriIntarsio.h"
#include "inlay/Riconoscimento.h"
#include "platform/ui/ProvaDialoghi.h"
#include "document/CDatiSuole.h"
#include "document/EntiComposti.h"
#include "voronoi/VoronoiDisegno.h"
#include "platform/core/Hooks.h"
#include "ui/DialogoAvanzamento.h"

namespace {
class Riconoscimento : public AmbienteIntarsio
{
};

// One row of the table in TabellaDiDisegniPiccoli. The contours and the pieces are expected
// separately, and their sum is the value TrovaProfiliChiusi must return.
struct CasoRiconoscimento
{
    const char* nome;
    std::function<void(CVantrelDoc&)> disegna;
    int opzioni;
    int contorni;
    int pezzi;
    // Areas of the pieces, smallest first; empty: not checked.
    std::vector<double> aree;
};

// Takes the absolute values, since the sign of a profile's area can depend on the direction it is
// walked, and sorts them, so that the comparison does not depend on the order in which the pieces
// were numbered.
std::vector<double> AreeOrdinate(const CListaProfiliIntarsio& lista)
{
    std::vector<double> aree;
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) aree.push_back(std::fabs(lista[i]->Area));
    std::sort(aree.begin(), aree.end());
    return aree;
}

// Counts over all the layers and skips the cancelled entities: these stay in their layer's list
// with only a mark, so the size of the list would count them too.
int ContaEntiDisegno(CVantrelDoc& doc)
{
    int n = 0;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < doc.livelli[i]->enti.GetSize(); ++j)
            if (!doc.livelli[i]->enti[j]->Cancellato()) ++n;
    return n;
}

// Joins consecutive points only: n points give n - 1 segments and nothing closes the outline
// unless the caller repeats the first point. The test i + 1 < size() also keeps an empty list from
// wrapping round, the size being unsigned.
void Polilinea(CVantrelDoc& doc, const std::vector<CPuntoXYZ>& punti)
{
    for (size_t i = 0; i + 1 < punti.size(); ++i) doc.AggiungiEnteAlNumero(new CSegmento(punti[i], punti[i + 1]), 1, false);
}
} // namespace

TEST_F(Riconoscimento, TabellaDiDisegniPiccoli)
{
    // The threshold matters to the rows with INTARSIO_LATO_MINIMO: shapes of side 2 fall below 5
    // and are dropped, those of side 10 or 15 stay.
    ProfiloIntarsio().WriteProfileString("Intarsio", "LatoMinimo", "5");
    const int base = INTARSIO_NORMALIZZA | INTARSIO_ORDINA;
    const CasoRiconoscimento casi[] = {
        {"un cerchio", [](CVantrelDoc& d) { d.AggiungiEnteAlNumero(new CCerchio(0, 0, 0, 10), 1, false); }, base, 1, 1,
         {3.14159265358979 * 100}},
        {"due quadrati con un lato comune",
         [](CVantrelDoc& d) {
             // The side at x = 10 is drawn once, by this rectangle; the second square adds only
             // its three other sides. The pieces share that edge, so there are two of them inside
             // a single contour and the call returns 3.
             AggiungiRettangolo(d, 1, 0, 0, 10, 10);
             d.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(10, 0, 0), CPuntoXYZ(20, 0, 0)), 1, false);
             d.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(20, 0, 0), CPuntoXYZ(20, 10, 0)), 1, false);
             d.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(20, 10, 0), CPuntoXYZ(10, 10, 0)), 1, false);
         },
         base, 1, 2, {100, 100}},
        {"un'isola",
         [](CVantrelDoc& d) {
             // The outer piece is expected with area 900, not 800: a piece's Area is that of its
             // outer boundary and the island is not subtracted.
             AggiungiRettangolo(d, 1, 0, 0, 30, 30);
             AggiungiRettangolo(d, 2, 10, 10, 20, 20);
         },
         base, 2, 2, {100, 900}},
        {"una finestra con un arco",
         [](CVantrelDoc& d) {
             // The chord and the half circle of radius 10 meet at (-10, 0) and (10, 0), so the
             // area is half of 100 pi, that is 50 pi.
             d.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(-10, 0, 0), CPuntoXYZ(10, 0, 0)), 1, false);
             d.AggiungiEnteAlNumero(new CArco(0, 0, 0, 10, 0, 3.14159265358979), 1, false);
         },
         base, 1, 1, {3.14159265358979 * 50}},
        {"polilinea aperta tenuta",
         [](CVantrelDoc& d) { Polilinea(d, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}); }, base | INTARSIO_PROFILI_APERTI,
         1, 1, {}},
        {"lato minimo",
         [](CVantrelDoc& d) {
             // The small square loses its piece but keeps its contour: 2 contours and 1 piece, 3
             // in all.
             AggiungiRettangolo(d, 1, 0, 0, 10, 10);
             AggiungiRettangolo(d, 1, 20, 0, 22, 2);
         },
         base | INTARSIO_LATO_MINIMO, 2, 1, {100}},
        {"lato minimo anche per i profili aperti",
         [](CVantrelDoc& d) {
             // Unlike the small closed square of the row above, the open polyline of side 2 counts
             // in neither list: three outlines are drawn, but 2 contours and 2 pieces are
             // expected, those of the square and of the polyline of side 15.
             AggiungiRettangolo(d, 1, 0, 0, 10, 10);
             Polilinea(d, {{20, 0, 0}, {22, 0, 0}, {22, 2, 0}});
             Polilinea(d, {{30, 0, 0}, {45, 0, 0}, {45, 15, 0}});
         },
         base | INTARSIO_PROFILI_APERTI | INTARSIO_LATO_MINIMO, 2, 2, {}},
    };
    // Each row gets a document of its own, so neither entities nor an earlier inlay pass from one
    // case to the next.
    for (const CasoRiconoscimento& c : casi) {
        CVantrelDoc doc;
        NuovoDocumentoIntarsio(doc);
        c.disegna(doc);
        // Taken before the run, to be compared after it: the recognition may work on the entities
        // but must leave as many live ones as it found.
        const int enti = ContaEntiDisegno(doc);
        const int n = doc.TrovaProfiliChiusi(c.opzioni, nullptr, 0.001, 0.0015, false, false, false, -1);
        CDatiIntarsio& d = doc.datiIntarsio;
        EXPECT_EQ(n, c.contorni + c.pezzi) << c.nome;
        EXPECT_EQ(d.Contorni.GetSize(), c.contorni) << c.nome;
        EXPECT_EQ(d.Pezzi.GetSize(), c.pezzi) << c.nome;
        if (!c.aree.empty()) {
            const std::vector<double> aree = AreeOrdinate(d.Pezzi);
            // The sizes are asserted, not just expected, because the loop below indexes both
            // vectors with the same k.
            ASSERT_EQ(aree.size(), c.aree.size()) << c.nome;
            // Arcs count by their chords within the tolerance.
            for (size_t k = 0; k < aree.size(); ++k) EXPECT_NEAR(aree[k], c.aree[k], 2e-4 * c.aree[k]) << c.nome;
        }
        for (INT_PTR i = 0; i < d.Pezzi.GetSize(); ++i) {
            CProfilo* p = d.Pezzi[i];
            // Pieces come out clockwise whatever the direction they were drawn in, the open ones
            // included, and each one points to the profile that contains it.
            EXPECT_EQ(p->Verso, VERSO_ORARIO) << c.nome;
            EXPECT_NE(p->Contenitore, nullptr) << c.nome;
            // Open pieces are never numbered.
            EXPECT_EQ(p->TestoEtichetta.IsEmpty(), !p->Chiuso) << c.nome;
        }
        EXPECT_EQ(ContaEntiDisegno(doc), enti) << c.nome;
        EXPECT_TRUE(messaggi.Mostrati().empty()) << c.nome;
        // The messages pile up in the fixture, so they are emptied here; otherwise one unexpected
        // message would make all the following rows fail as well.
        messaggi.Svuota();
    }
}

TEST_F(Riconoscimento, LatoComuneMarcatoDaEntrambiILatiEIsolaNelPezzo)
{
    {
        CVantrelDoc doc;
        NuovoDocumentoIntarsio(doc);
        AggiungiRettangolo(doc, 1, 0, 0, 10, 10);
        doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(10, 0, 0), CPuntoXYZ(20, 0, 0)), 1, false);
        doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(20, 0, 0), CPuntoXYZ(20, 10, 0)), 1, false);
        doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(20, 10, 0), CPuntoXYZ(10, 10, 0)), 1, false);
        ASSERT_EQ(doc.TrovaProfiliChiusi(INTARSIO_ORDINA, nullptr, 0.001, 0.0015, false, false, false, -1), 3);
        // Every side of every entity walked: the shared edge by both pieces, the outline by a
        // piece and the contour.
        CLivello* l = LivelloIntarsio(doc, 1);
        // Bits 4 and 8 of the flag stand for the two sides of an entity. Both must be set, hence
        // the comparison with 0xC: a test for non-zero would also accept an edge walked on one
        // side only.
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) EXPECT_EQ(l->enti[i]->geometria.flag & 0xC, 0xC) << i;
    }
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    // Two whole rectangles this time, so the edge at x = 10 exists twice, once in each outline.
    AggiungiRettangolo(doc, 1, 0, 0, 10, 10);
    AggiungiRettangolo(doc, 1, 10, 0, 20, 10);
    const int enti = ContaEntiDisegno(doc);
    // Two outlines drawn over each other on the shared edge: the clean-up splits and keeps one.
    const int n = doc.TrovaProfiliChiusi(INTARSIO_PULIZIA | INTARSIO_ORDINA, nullptr, 0.001, 0.0015, false, false,
                                         false, -1);
    // One contour and two pieces, the same result as with the edge drawn once.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(doc.datiIntarsio.Pezzi.GetSize(), 2);
    // The clean-up is undone: both outlines are there again, the drawing as it was.
    int comuni = 0;
    CLivello* l = LivelloIntarsio(doc, 1);
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) {
        CEnte* e = l->enti[i];
        // Both ends of the box at x = 10 pick out the vertical segments lying on the shared edge;
        // the horizontal sides touch x = 10 with one end only.
        if (!e->Cancellato() && std::fabs(e->ingombro.xmin - 10) < 1e-9 && std::fabs(e->ingombro.xmax - 10) < 1e-9)
            ++comuni;
    }
    EXPECT_EQ(comuni, 2);
    EXPECT_EQ(ContaEntiDisegno(doc), enti);

    CVantrelDoc isola;
    NuovoDocumentoIntarsio(isola);
    AggiungiRettangolo(isola, 1, 0, 0, 30, 30);
    AggiungiRettangolo(isola, 1, 10, 10, 20, 20);
    // Two contours and two pieces: the inner square is both a contour, as the hole of the ring,
    // and the boundary of a piece of its own.
    ASSERT_EQ(isola.TrovaProfiliChiusi(INTARSIO_ORDINA, nullptr, 0.001, 0.0015, false, false, false, -1), 4);
    CDatiIntarsio& d = isola.datiIntarsio;
    // Contours by increasing area: the inner one is an island of the ring (the piece bounded by
    // the outer square).
    CProfilo* interno = d.Contorni[0];
    CProfilo* esterno = d.Contorni[1];
    // Contenitore forms a chain that alternates between the lists: inner contour, ring piece,
    // outer contour, then null. Code that climbs it must stop at the null of an outermost contour.
    ASSERT_NE(interno->Contenitore, nullptr);
    EXPECT_NEAR(std::fabs(interno->Contenitore->Area), 900, 1e-6);
    EXPECT_EQ(interno->Contenitore->Contenitore, esterno);
    EXPECT_EQ(esterno->Contenitore, nullptr);
    // The ring's label lies in the ring, not in the hole.
    CPuntoXYZ etichetta = interno->Contenitore->PuntoRiferimento;
    // Both checks are needed, because ContienePunto looks at one boundary only: a point in the
    // hole is also inside the outer square.
    EXPECT_TRUE(interno->Contenitore->ContienePunto(etichetta));
    EXPECT_FALSE(interno->ContienePunto(etichetta));
}

TEST_F(Riconoscimento, ProfiloApertoFermaORestaAperto)
{
    // The same open drawing is run twice. Silent or not, it gives 0 and no inlay; the silent flag,
    // the last but one argument, only decides whether the message is shown.
    for (int silenzioso = 0; silenzioso < 2; ++silenzioso) {
        CVantrelDoc doc;
        NuovoDocumentoIntarsio(doc);
        Polilinea(doc, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
        EXPECT_EQ(doc.TrovaProfiliChiusi(INTARSIO_ORDINA, nullptr, 0.001, 0.0015, false, false, silenzioso != 0, -1), 0);
        EXPECT_TRUE(doc.datiIntarsio.Vuoto());
        EXPECT_EQ(messaggi.Mostrati().size(), silenzioso ? 0u : 1u);
        if (!silenzioso) {
            EXPECT_NE(messaggi.Testi()[0].Find("esterno aperto"), -1);
        }
        messaggi.Svuota();
    }
    // A dead end hanging in a region is an open inner profile.
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 1, 0, 0, 10, 10);
    // The segment starts at a corner of the square and ends at (5, 5), touching nothing there. One
    // such dead end stops the whole recognition: the result is 0 even though the square itself is
    // closed.
    Polilinea(doc, {{0, 0, 0}, {5, 5, 0}});
    EXPECT_EQ(doc.TrovaProfiliChiusi(INTARSIO_ORDINA, nullptr, 0.001, 0.0015, false, false, false, -1), 0);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("interno aperto"), -1);
    messaggi.Svuota();
    // Kept open: one contour and one piece, both open, the piece in the contour.
    CVantrelDoc aperto;
    NuovoDocumentoIntarsio(aperto);
    Polilinea(aperto, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}});
    // Without INTARSIO_PROFILI_APERTI this kind of drawing stops with a message; with it the same
    // chain becomes one contour and one piece, hence 2.
    ASSERT_EQ(aperto.TrovaProfiliChiusi(INTARSIO_PROFILI_APERTI, nullptr, 0.001, 0.0015, false, false, false, -1), 2);
    CProfilo* p = aperto.datiIntarsio.Pezzi[0];
    EXPECT_FALSE(p->Chiuso);
    // Four points joined by three segments: no closing segment is added to an open piece.
    EXPECT_EQ(p->GetSize(), 3);
    EXPECT_EQ(p->Contenitore, aperto.datiIntarsio.Contorni[0]);
}

TEST_F(Riconoscimento, ConElencoDeiRisultatiLIntarsioRestaEIlDocumentoNonChiede)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 1, 0, 0, 10, 10);
    ASSERT_EQ(doc.TrovaProfiliChiusi(INTARSIO_ORDINA, nullptr, 0.001, 0.0015, false, false, false, -1), 2);
    // The pointer is kept to tell later whether the document's inlay is the very same object and
    // not an equal one built again.
    CProfilo* vecchio = doc.datiIntarsio.Pezzi[0];
    // Drawn after the inlay was made, so the next run finds twice as many profiles as the document
    // holds.
    AggiungiRettangolo(doc, 1, 20, 0, 30, 10);
    CArrayProfili risultati;
    // Through the hook the cutting output and the blocks call.
    ASSERT_TRUE(CVantrelDoc::trovaProfiliChiusi);
    // Two squares give two contours and two pieces. They go into the list passed in, while the
    // document keeps its single old piece.
    EXPECT_EQ(CVantrelDoc::trovaProfiliChiusi(&doc, 0, risultati, 0.001, 0.0015), 4);
    ASSERT_EQ(risultati.GetSize(), 4);
    // The contours come first, with depth 0, and the pieces after them, with depth 1.
    EXPECT_EQ(risultati[0]->Profondita, 0);
    EXPECT_EQ(risultati[3]->Profondita, 1);
    EXPECT_EQ(doc.datiIntarsio.Pezzi.GetSize(), 1);
    EXPECT_EQ(doc.datiIntarsio.Pezzi[0], vecchio);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    // Profiles returned in a list belong to the caller. The entities each one holds are freed
    // first, through the profile, and then the profile itself.
    for (INT_PTR i = 0; i < risultati.GetSize(); ++i) {
        risultati[i]->EliminaEnti();
        delete risultati[i];
    }
    // The Voronoi engine's hook, on a drawing of its own.
    ASSERT_TRUE(Agganci().trovaProfiliChiusi);
    CArrayProfili voronoi;
    // The same document is passed, by reference and with the result list last, so the four
    // profiles are again two contours and two pieces, and they are freed in the same way.
    EXPECT_EQ(Agganci().trovaProfiliChiusi(doc, 256, 0.0002, 0.001, false, false, true, -1, voronoi), 4);
    for (INT_PTR i = 0; i < voronoi.GetSize(); ++i) {
        voronoi[i]->EliminaEnti();
        delete voronoi[i];
    }
}

TEST_F(Riconoscimento, RipetizioniENumerazione)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    // Three equal squares in a row, a rectangle, and a square turned a quarter.
    for (int i = 0; i < 3; ++i) AggiungiRettangolo(doc, 1, 20.0 * i, 0, 20.0 * i + 10, 10);
    AggiungiRettangolo(doc, 1, 0, 20, 15, 30);
    ASSERT_EQ(doc.TrovaProfiliChiusi(INTARSIO_ORDINA | INTARSIO_RIPETIZIONI, nullptr, 0.001, 0.0015, false, false,
                                     false, -1),
              8);
    CDatiIntarsio& d = doc.datiIntarsio;
    int teste = 0, contati = 0;
    for (INT_PTR i = 0; i < d.Pezzi.GetSize(); ++i) {
        CProfilo* p = d.Pezzi[i];
        // The area tells the shapes apart: 100 for the squares, 150 for the rectangle, which has
        // no equal and so stays with one copy and no model.
        if (std::fabs(std::fabs(p->Area) - 100) > 1e-6) {
            EXPECT_EQ(p->NumeroCopie, 1);
            EXPECT_EQ(p->Modello, nullptr);
            continue;
        }
        // The quantity of a group is gathered on its head and the other members are set to 0, so
        // adding NumeroCopie over all the pieces still gives their real number: 3 + 0 + 0 + 1 = 4.
        if (p->NumeroCopie == 3) ++teste;
        if (p->NumeroCopie == 0) ++contati;
    }
    EXPECT_EQ(teste, 1);
    EXPECT_EQ(contati, 2);
    // Higher rows first: the rectangle is 1, the squares 2.1, 2.2, 2.3 from the left.
    EXPECT_EQ(d.Pezzi[0]->TestoEtichetta, "1");
    EXPECT_EQ(d.Pezzi[1]->TestoEtichetta, "2.1");
    EXPECT_EQ(d.Pezzi[2]->TestoEtichetta, "2.2");
    EXPECT_EQ(d.Pezzi[3]->TestoEtichetta, "2.3");
}

TEST_F(Riconoscimento, ComandiDellIntarsio)
{
    // The commands must be registered as immediate and have a function to start, since the calls
    // below go straight through avvia.
    for (int id : {33631, 33632, 33633}) {
        const ComportamentoComando* c = TrovaComando(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_TRUE(c->immediato) << id;
        EXPECT_TRUE(c->avvia) << id;
    }
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 1, 0, 0, 10, 10);
    CGestoreComandi g;
    g.Documento = &doc;
    // Create: dialog 626 answered "Vai" gives the options the registry keeps (islands ordered),
    // then the workbench opens (and is closed).
    DialoghiRegistrati dialoghi;
    // The answer is registered before the command runs, because the dialog opens and closes inside
    // avvia.
    dialoghi.Registra(IDD_PARAMETRI_INTARSIO, [](CWnd& w) { CliccaControllo(w, IDOK); });
    TrovaComando(33631)->avvia(g);
    // Two dialogs in order, the parameters and then the workbench, which is why the workbench is
    // read at index 1.
    ASSERT_EQ(dialoghi.Aperti().size(), 2u);
    EXPECT_EQ(dialoghi.Aperti()[1].idModello, 440u);
    // The mask limits the comparison to these three options; other bits of Parametri may differ
    // without failing.
    EXPECT_EQ(doc.datiIntarsio.Parametri & (INTARSIO_NORMALIZZA | INTARSIO_ORDINA | INTARSIO_RIPETIZIONI),
              INTARSIO_NORMALIZZA | INTARSIO_ORDINA | INTARSIO_RIPETIZIONI);
    EXPECT_EQ(doc.datiIntarsio.Pezzi.GetSize(), 1);
    EXPECT_TRUE(doc.HaIntarsio());
    EXPECT_EQ(doc.datiIntarsio.NomeProgetto, doc.datiIntarsio.NomeDisegno);
    // Delete, answered No then Yes.
    messaggi.Rispondi(IDNO);
    TrovaComando(33633)->avvia(g);
    EXPECT_TRUE(doc.HaIntarsio());
    messaggi.Rispondi(IDYES);
    TrovaComando(33633)->avvia(g);
    EXPECT_FALSE(doc.HaIntarsio());
    // One question for each deletion and none from the creation, or the count would be higher than
    // 2.
    ASSERT_EQ(messaggi.Mostrati().size(), 2u);
}

TEST_F(Riconoscimento, MaterialiDaiTestiNelleRegioni)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    for (int i = 0; i < 4; ++i) AggiungiRettangolo(doc, 1, 20.0 * i, 0, 20.0 * i + 10, 10);
    // The text goes straight into the layer's list, so its box is set by hand: 2 by 2, centred on
    // (x, 5), which falls inside a square of the row.
    auto scrivi = [&](double x, const char* testo) {
        auto* t = new CTesto;
        t->testo = testo;
        t->ingombro.xmin = x - 1;
        t->ingombro.xmax = x + 1;
        t->ingombro.ymin = 4;
        t->ingombro.ymax = 6;
        LivelloIntarsio(doc, 1)->enti.Add(t);
    };
    // The same word in two regions, another word, and a region holding two words.
    scrivi(5, " noce ");
    scrivi(25, "NOCE");
    scrivi(45, "acero");
    // Both x = 64 and x = 66 fall in the fourth square, which runs from 60 to 70.
    scrivi(64, "noce");
    scrivi(66, "acero");
    ASSERT_EQ(doc.TrovaProfiliChiusi(INTARSIO_ORDINA | INTARSIO_COLORI_AUTOMATICI, nullptr, 0.001, 0.0015, false,
                                     false, false, -1),
              8);
    std::vector<CString> materiali(4);
    for (INT_PTR i = 0; i < doc.datiIntarsio.Pezzi.GetSize(); ++i) {
        CProfilo* p = doc.datiIntarsio.Pezzi[i];
        // The square is recovered from its position, so the order of the pieces does not matter.
        // Adding 0.5 before the cut rounds to the nearest: an xmin of 19.999 gives 1.49995 and
        // still index 1.
        materiali[static_cast<size_t>(p->Ingombro.xmin / 20 + 0.5)] = p->TestoAggiuntivo;
    }
    // Colours follow the distinct words, not the regions: NOCE takes entry 1 for both its squares
    // and ACERO entry 2. The region with two different words gets the red error material instead
    // of one of them.
    EXPECT_EQ(materiali[0], MaterialeColore("NOCE", TabellaColori16[1]));
    EXPECT_EQ(materiali[1], materiali[0]);
    EXPECT_EQ(materiali[2], MaterialeColore("ACERO", TabellaColori16[2]));
    EXPECT_EQ(materiali[3], "errore<RGB(255,0,0)>");
}

TEST_F(Riconoscimento, TestoNellIsolaNonDaMaterialeAlPezzoCheLaCirconda)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    // A frame with a square hole, the hole a piece of its own, a word written in each.
    AggiungiRettangolo(doc, 1, 0, 0, 100, 100);
    AggiungiRettangolo(doc, 1, 40, 40, 70, 70);
    auto scrivi = [&](double x, double y, const char* testo) {
        auto* t = new CTesto;
        t->testo = testo;
        t->ingombro.xmin = x - 1;
        t->ingombro.xmax = x + 1;
        t->ingombro.ymin = y - 1;
        t->ingombro.ymax = y + 1;
        LivelloIntarsio(doc, 1)->enti.Add(t);
    };
    scrivi(20, 50, "marmo");
    // This point is inside the outer square too. If the frame looked only at its own outer
    // boundary it would find two words, marmo and onice, and end as an error.
    scrivi(55, 55, "onice");
    ASSERT_GT(doc.TrovaProfiliChiusi(INTARSIO_ORDINA | INTARSIO_COLORI_AUTOMATICI, nullptr, 0.001, 0.0015, false,
                                     false, false, -1),
              0);
    ASSERT_EQ(doc.datiIntarsio.Pezzi.GetSize(), 2);
    for (INT_PTR i = 0; i < 2; ++i) {
        CProfilo* p = doc.datiIntarsio.Pezzi[i];
        // The frame starts at x = 0 and the inner square at x = 40, which is enough to tell them
        // apart.
        const bool cornice = p->Ingombro.xmin < 1;
        EXPECT_EQ(p->TestoAggiuntivo, cornice ? MaterialeColore("MARMO", TabellaColori16[1])
                                              : MaterialeColore("ONICE", TabellaColori16[2]))
            << (cornice ? "frame" : "hole");
    }
}

TEST_F(Riconoscimento, PezzoPiccoloChiestoEAggiornamentoFermatoTieneIlVecchio)
{
    ProfiloIntarsio().WriteProfileString("Intarsio", "LatoMinimo", "5");
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 1, 0, 0, 10, 10);
    AggiungiRettangolo(doc, 1, 20, 0, 30, 10);
    AggiungiRettangolo(doc, 1, 40, 0, 42, 2);
    const int opzioni = INTARSIO_ORDINA | INTARSIO_LATO_MINIMO;
    bool aggiorna = false;
    // This stands in for the parameters dialog. It captures by reference, so changing aggiorna
    // between the runs switches from a new recognition to an update, and an update is asked for
    // only where the run allows it. Returning true lets the run go on.
    DialogoRiconoscimento() = [&](CVantrelDoc&, ParametriRiconoscimento& p) {
        p.opzioni = opzioni;
        p.aggiorna = aggiorna && p.aggiornaAmmesso;
        return true;
    };
    // Yes: the small piece is dropped and the recognition goes on.
    messaggi.Rispondi(IDYES);
    // The options passed are 0 and the real ones come from the dialog. The three squares keep
    // their contours and the small one loses its piece: 3 + 2 = 5.
    EXPECT_EQ(doc.TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, true, false, -1), 5);
    EXPECT_EQ(doc.datiIntarsio.Pezzi.GetSize(), 2);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("troppo piccolo"), -1);
    messaggi.Svuota();
    CProfilo* vecchio = doc.datiIntarsio.Pezzi[0];
    // An update stopped by No keeps the inlay there was, without asking to delete it.
    aggiorna = true;
    messaggi.Rispondi(IDNO);
    EXPECT_EQ(doc.TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, true, false, -1), 0);
    ASSERT_EQ(doc.datiIntarsio.Pezzi.GetSize(), 2);
    EXPECT_EQ(doc.datiIntarsio.Pezzi[0], vecchio);
    // The only question is the one about the small piece; a second message would mean that the
    // update had asked to delete the inlay.
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    messaggi.Svuota();
    // A new recognition asks first; stopped by No after Yes, it leaves no inlay.
    aggiorna = false;
    // The answers are used in order: Yes to deleting the old inlay, then No to going on without
    // the small piece. By then the old inlay is already gone, so nothing is left to keep.
    messaggi.Rispondi(IDYES);
    messaggi.Rispondi(IDNO);
    EXPECT_EQ(doc.TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, true, false, -1), 0);
    EXPECT_TRUE(doc.datiIntarsio.Vuoto());
    ASSERT_EQ(messaggi.Mostrati().size(), 2u);
    EXPECT_NE(messaggi.Testi()[0].Find("eliminare l'intarsio"), -1);
    // The hook outlives the test, while the lambda refers to local variables; it has to be cleared
    // before they go out of scope.
    DialogoRiconoscimento() = nullptr;
}

TEST_F(Riconoscimento, AggiornaRiportaIMateriali)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 1, 0, 0, 10, 10);
    AggiungiRettangolo(doc, 1, 20, 0, 30, 10);
    bool aggiorna = false;
    DialogoRiconoscimento() = [&](CVantrelDoc&, ParametriRiconoscimento& p) {
        p.opzioni = INTARSIO_ORDINA;
        p.aggiorna = aggiorna && p.aggiornaAmmesso;
        return true;
    };
    ASSERT_EQ(doc.TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, false, false, -1), 4);
    for (INT_PTR i = 0; i < doc.datiIntarsio.Pezzi.GetSize(); ++i) {
        CProfilo* p = doc.datiIntarsio.Pezzi[i];
        // Materials are written by hand on the pieces, which the drawing knows nothing about, so
        // after the update they can only come from the old inlay.
        p->TestoAggiuntivo = p->Ingombro.xmin < 15 ? "Noce<RGB(1,2,3)>" : "Acero<RGB(4,5,6)>";
    }
    // The right square moved by more than half its side loses its material; the left one keeps it.
    CLivello* l = LivelloIntarsio(doc, 1);
    // Entities 4 to 7 are the sides of the second square, added after the four of the first.
    // Cancelling leaves them in the list, so the indices do not shift during the loop.
    for (INT_PTR i = 4; i < 8; ++i) l->enti[i]->Cancella(true);
    // From 20 to 26 is a shift of 6, beyond the 5 that is half the side, so the new square no
    // longer counts as the old piece.
    AggiungiRettangolo(doc, 1, 26, 0, 36, 10);
    aggiorna = true;
    ASSERT_EQ(doc.TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, false, false, -1), 4);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    for (INT_PTR i = 0; i < doc.datiIntarsio.Pezzi.GetSize(); ++i) {
        CProfilo* p = doc.datiIntarsio.Pezzi[i];
        EXPECT_EQ(p->TestoAggiuntivo, p->Ingombro.xmin < 15 ? "Noce<RGB(1,2,3)>" : "") << i;
    }
    DialogoRiconoscimento() = nullptr;
}

// Esc: one pressed before the run does not stop it; one pressed once it runs stops it, a new
// recognition leaving no inlay and an update keeping the old one; the repetition search alone
// stops on it and otherwise fills its progress.
TEST_F(Riconoscimento, EscFermaIlRiconoscimento)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 1, 0, 0, 10, 10);
    AggiungiRettangolo(doc, 1, 20, 0, 30, 10);
    bool premi = false, aggiorna = false;
    DialogoRiconoscimento() = [&](CVantrelDoc&, ParametriRiconoscimento& p) {
        p.opzioni = INTARSIO_ORDINA | INTARSIO_RIPETIZIONI;
        p.aggiorna = aggiorna && p.aggiornaAmmesso;
        // Esc is pressed and released inside the dialog, once the call has already begun; this is
        // what sets it apart from the press made before the call.
        if (premi) {
            ImpostaStatoTasto(VK_ESCAPE, true);
            ImpostaStatoTasto(VK_ESCAPE, false);
        }
        return true;
    };
    // Pressed and released before the run: a stale key like this must be discarded, and the
    // recognition gives its full 2 + 2 profiles.
    ImpostaStatoTasto(VK_ESCAPE, true);
    ImpostaStatoTasto(VK_ESCAPE, false);
    EXPECT_EQ(doc.TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, false, false, -1), 4);
    ASSERT_EQ(doc.datiIntarsio.Pezzi.GetSize(), 2);
    CProfilo* vecchio = doc.datiIntarsio.Pezzi[0];

    // Stopped during an update: the result is 0, but the piece is the same object as before.
    premi = aggiorna = true;
    EXPECT_EQ(doc.TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, false, false, -1), 0);
    ASSERT_EQ(doc.datiIntarsio.Pezzi.GetSize(), 2);
    EXPECT_EQ(doc.datiIntarsio.Pezzi[0], vecchio);

    aggiorna = false;
    // premi is still true, so Esc arrives again, but a new recognition first asks to delete the
    // inlay. The answer is Yes, and the stop then leaves the document empty.
    messaggi.Rispondi(IDYES);
    EXPECT_EQ(doc.TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, false, false, -1), 0);
    EXPECT_TRUE(doc.datiIntarsio.Vuoto());
    DialogoRiconoscimento() = nullptr;
    // Clears what is left of the key presses, which would otherwise stop the repetition search
    // called directly below.
    AzzeraStatoTasti();

    CArray<CProfilo*, CProfilo*> pezzi, contorni;
    for (int i = 0; i < 3; ++i) pezzi.Add(ProfiloRettangolo(i * 20, 0, i * 20 + 10, 10));
    CDialogoAvanzamento avanzamento;
    ASSERT_TRUE(CercaRipetizioni(pezzi, contorni, INTARSIO_RIPETIZIONI, 0.01, 0.0015, &avanzamento));
    // The range is the number of pieces, and a search that ends normally takes the position all
    // the way to it.
    EXPECT_EQ(avanzamento.Range(), 3);
    EXPECT_EQ(avanzamento.Posizione(), 3);
    // The search alone leaves 2 on the first of three equal squares; the full recognition, which
    // also numbers the pieces, leaves 3 on the head of such a group.
    EXPECT_EQ(pezzi[0]->NumeroCopie, 2);
    // Undoes the links and counts of the first search, so the second starts from pieces not yet
    // matched.
    for (int i = 0; i < 3; ++i) pezzi[i]->Modello = nullptr, pezzi[i]->NumeroCopie = 0;
    ImpostaStatoTasto(VK_ESCAPE, true);
    ImpostaStatoTasto(VK_ESCAPE, false);
    EXPECT_FALSE(CercaRipetizioni(pezzi, contorni, INTARSIO_RIPETIZIONI, 0.01, 0.0015, &avanzamento));
    AzzeraStatoTasti();
    avanzamento.Chiudi();
    // The pieces are not in any document, so they are handed over to a list of the type that
    // EliminaProfiliIntarsio takes and freed here.
    CListaProfiliIntarsio lista;
    for (int i = 0; i < 3; ++i) lista.Add(pezzi[i]);
    EliminaProfiliIntarsio(lista);
}

// With male/female joints, two strips recognised side by side get opposite colours on their
// shared edge and on each strip's two long sides.
TEST_F(Riconoscimento, ParquetDaDueListelli)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 1, 0, 0, 10, 1);
    // Three sides only: the top of the first strip, at y = 1, is also the bottom of the second.
    doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(10, 1, 0), CPuntoXYZ(10, 2, 0)), 1, false);
    doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(10, 2, 0), CPuntoXYZ(0, 2, 0)), 1, false);
    doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(0, 2, 0), CPuntoXYZ(0, 1, 0)), 1, false);
    // Set before the recognition, to the height of the strips drawn here.
    doc.datiIntarsio.LarghezzaListelli = 1;
    ASSERT_EQ(doc.TrovaProfiliChiusi(INTARSIO_ORDINA | INTARSIO_MASCHIO_FEMMINA, nullptr, 0.001, 0.0015, false, false,
                                     false, -1),
              3);
    ASSERT_EQ(doc.datiIntarsio.Pezzi.GetSize(), 2);
    // The colour of each piece's horizontal sides at the heights 0, 1 and 2.
    std::vector<std::vector<COLORREF>> colori(3);
    for (INT_PTR i = 0; i < 2; ++i) {
        CProfilo* p = doc.datiIntarsio.Pezzi[i];
        EXPECT_TRUE(p->NomeProfilo.Find("ERRORE") < 0);
        for (INT_PTR k = 0; k < p->GetSize(); ++k) {
            const GeometriaEnte& g = p->GetAt(k)->geometria;
            // Equal y at both ends means a horizontal side, and its rounded height, 0, 1 or 2, is
            // the index of the row it is filed under.
            if (std::fabs(g.y1 - g.y2) < 1e-9) colori[static_cast<size_t>(std::lround(g.y1))].push_back(p->GetAt(k)->Colore());
        }
    }
    // The shared edge is drawn once but appears twice here, once in each piece, and that is how
    // its two sides can carry different colours.
    ASSERT_EQ(colori[1].size(), 2u);
    EXPECT_NE(colori[1][0], colori[1][1]);
    for (const auto& riga : colori)
        for (COLORREF c : riga) EXPECT_TRUE(c == 0x00FF00 || c == 0x0000FF) << c;
}

TEST_F(Riconoscimento, ColoriDalleRegioniDelDisegno)
{
    // Seventeen design regions in a row; the pieces' label points lie in regions 1, 2, 16 and 17,
    // and in an eighteenth region drawn over the first (the later region wins).
    CArray<CProfilo*, CProfilo*> regioni;
    for (int k = 0; k < 17; ++k) {
        CProfilo* r = ProfiloRettangolo(10.0 * k, 0, 10.0 * k + 10, 10);
        r->Profondita = 1;
        regioni.Add(r);
    }
    // The contour, of depth 0, covers every region and comes after the seventeen, so it would win
    // everywhere if it counted. It must be skipped in the numbering too: the profile added next is
    // the nineteenth in the list but is named Colore18.
    CProfilo* contorno = ProfiloRettangolo(0, 0, 170, 10);
    contorno->Profondita = 0;
    regioni.Add(contorno);
    // Covers only the upper half of the first region, so (5, 2) still belongs to region 1 while
    // (5, 8) lies in both and takes the later one.
    CProfilo* sopra = ProfiloRettangolo(0, 5, 10, 10);
    sopra->Profondita = 1;
    regioni.Add(sopra);
    struct Caso
    {
        double x, y;
        CString atteso;
    };
    // The colours repeat every sixteen regions: region 17 has the entry of region 1, 13, and
    // region 18 that of region 2, 12, but both get a numbered name instead of the colour's. A
    // point outside every region leaves the material empty.
    const Caso casi[] = {
        {5, 2, MaterialeColore("Fucsia", TabellaColori16[13])},
        {15, 5, MaterialeColore("Rosso", TabellaColori16[12])},
        {155, 5, MaterialeColore("Giallo", TabellaColori16[14])},
        {165, 5, MaterialeColore("Colore17", TabellaColori16[13])},
        {5, 8, MaterialeColore("Colore18", TabellaColori16[12])},
        {500, 5, ""},
    };
    CArray<CProfilo*, CProfilo*> pezzi;
    for (const Caso& c : casi) {
        CProfilo* p = ProfiloRettangolo(c.x - 1, c.y - 1, c.x + 1, c.y + 1);
        // The material is looked up by the label point, which the numbering would normally set;
        // here it is given by hand.
        p->PuntoRiferimento = CPuntoXYZ(c.x, c.y, 0);
        pezzi.Add(p);
    }
    MaterialiDaRegioni(pezzi, regioni);
    for (size_t i = 0; i < std::size(casi); ++i) EXPECT_EQ(pezzi[static_cast<INT_PTR>(i)]->TestoAggiuntivo, casi[i].atteso) << i;
    // The argument counts the regions from 1 and the index goes down from 13: region 14 reaches 0,
    // region 15 wraps round to 15, and region 16 has 14, as in the table above.
    EXPECT_EQ(IndiceColoreRegione(14), 0);
    EXPECT_EQ(IndiceColoreRegione(15), 15);
    for (auto* lista : {&pezzi, &regioni})
        for (INT_PTR i = 0; i < lista->GetSize(); ++i) {
            (*lista)[i]->EliminaEnti();
            delete (*lista)[i];
        }
}

// With the selection only, the gaps of the selected outline are repaired (on copies) before the
// pieces are found; an unselected outline with the same gap is left open; the drawing comes back,
// and a redo after the run does not bring the repair (the run's own step) into it.
TEST_F(Riconoscimento, DiscontinuitaRiparateNellaSelezione)
{
    for (const bool seleziona : {false, true}) {
        CVantrelDoc doc;
        NuovoDocumentoIntarsio(doc);
        for (const double x : {0.0, 20.0}) {
            // The last point stops 0.005 short of the first. That is more than both tolerances,
            // 0.001 and 0.0015, so the outline stays open unless the gap is repaired.
            Polilinea(doc, {{x, 0, 0}, {x + 10, 0, 0}, {x + 10, 10, 0}, {x, 10, 0}, {x, 0.005, 0}});
        }
        CLivello* l = LivelloIntarsio(doc, 1);
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
            if (l->enti[i]->ingombro.xmax <= 10) l->enti[i]->Evidenzia(seleziona);
        doc.AggiornaSelezione(false);
        // Taken after the selection is set, so that the comparisons below show only what the run
        // itself changes.
        const std::string prima = Dump(doc);
        const int opzioni = INTARSIO_ORDINA | INTARSIO_DISCONTINUITA | INTARSIO_ENTI_SELEZIONATI;
        doc.TrovaProfiliChiusi(opzioni, nullptr, 0.001, 0.0015, false, false, false, -1);
        // With nothing selected there is nothing to work on and no piece is found; with the left
        // outline selected only its own piece appears, and the bound on xmax keeps out the one at
        // x = 20.
        EXPECT_EQ(doc.datiIntarsio.Pezzi.GetSize(), seleziona ? 1 : 0) << seleziona;
        for (INT_PTR i = 0; i < doc.datiIntarsio.Pezzi.GetSize(); ++i)
            EXPECT_LT(doc.datiIntarsio.Pezzi[i]->Ingombro.xmax, 10.5);
        EXPECT_EQ(Dump(doc), prima) << seleziona;
        // Undoing the repair is not enough, since an undone step could still be redone. The redo
        // list must be empty, and calling Ripristina must leave the drawing unchanged.
        EXPECT_FALSE(doc.annulla.CanRedo()) << seleziona;
        doc.Ripristina();
        EXPECT_EQ(Dump(doc), prima) << seleziona;
    }
}
