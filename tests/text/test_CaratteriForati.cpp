// Makers' drilled-character files: the description and approach parsers as tables, mutants of
// both, and round drilling marks found on synthetic profiles.
#include <gtest/gtest.h>

#include <random>

#include "FontProva.h"
#include "geometry/RegoleNumeriche.h"
#include "support/Mutazioni.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "text/import/CaratteriForati.h"

namespace {
// Cuts at each newline and drops it. An empty line in the middle stays as an empty entry, so it
// still counts as a line for the parsers; a last line without a newline is kept if it holds
// anything.
std::vector<CString> Righe(const char* testo)
{
    std::vector<CString> r;
    CString riga;
    for (const char* p = testo; *p; ++p) {
        if (*p == '\n') {
            r.push_back(riga);
            riga.Empty();
        } else {
            riga += *p;
        }
    }
    if (!riga.IsEmpty()) r.push_back(riga);
    return r;
}

// Four character records under two headers. The first A has three hole rows with numbers and then
// a line of plain text; the others have three short lines where the hole rows would be.
const char DESCRIZIONE[] = "NomeFNT : Roman\n"
                           "Lettera : A\n"
                           "Altezza : 25 Larghezza : 20.5 Spazio : 2 DimTTF : 48\n"
                           "Foro 1          10.5        4\n"
                           "Foro 2          0           7\n"
                           "Foro 3          3           0\n"
                           "commento\n"
                           "Lettera : V\n"
                           "Altezza : 25 Larghezza : 18 Spazio : 1 DimTTF : 48\n"
                           "x\ny\nz\n"
                           "Lettera : B\n"
                           "Altezza : 25 Larghezza : 18 Spazio : 1\n"
                           "x\ny\nz\n"
                           "NomeFNT : Roman\n"
                           "Lettera : A\n"
                           "Altezza : 40.5 Larghezza : 30 Spazio : 3 DimTTF : 60\n"
                           "a\nb\nc\n";

// A closed ring of n segments round (cx, cy) of radius r.
CProfilo* Anello(double cx, double cy, double r, int n, std::vector<std::unique_ptr<CEnte>>& enti)
{
    // The caller deletes the profile, but its segments belong to enti: the profile must be emptied
    // with RemoveAll before it is deleted, or the two could free the same segments.
    auto* p = new CProfilo;
    for (int k = 0; k < n; ++k) {
        // The end angle of one segment is computed just as the start angle of the next, so
        // neighbours share identical coordinates. The last end uses 2*pi instead of 0 and meets
        // the first point only to within rounding.
        const double a = 2 * M_PI * k / n, b = 2 * M_PI * (k + 1) / n;
        enti.emplace_back(new CSegmento(cx + r * std::cos(a), cy + r * std::sin(a), 0, cx + r * std::cos(b),
                                        cy + r * std::sin(b), 0));
        p->Add(enti.back().get());
    }
    p->Ricalcola(TOLLERANZA_GEOMETRICA);
    return p;
}
} // namespace

TEST(CaratteriForati, DescrizioneEAvvicinamenti)
{
    DescrizioneForature d;
    LeggiDescrizioneForature(Righe(DESCRIZIONE), d);
    // Two headers of the same name: two entries; the record without DimTTF is dropped.
    ASSERT_EQ(d.fonts.size(), 2u);
    // The name joins the header's text with the height found in the records below it, which is
    // what keeps the two "Roman" fonts apart.
    EXPECT_EQ(d.fonts[0], "Roman (25)");
    EXPECT_EQ(d.fonts[1], "Roman (40.5)");
    ASSERT_EQ(d.caratteri.size(), 3u);
    const CCarattereForato& a = d.caratteri[0];
    EXPECT_EQ(a.codice, 'A');
    EXPECT_EQ(a.font, 0);
    EXPECT_EQ(a.larghezza, 20.5);
    EXPECT_EQ(a.dimensione, 48);
    // The first number of a hole row is Y and the second X: "10.5 4" gives foroY 10.5 and foroX 4.
    EXPECT_EQ(a.foroY[0], 10.5);
    EXPECT_EQ(a.foroX[0], 4);
    EXPECT_EQ(a.foroY[1], 0);
    EXPECT_EQ(a.foroX[2], 0);
    EXPECT_EQ(d.caratteri[1].codice, 'V');
    // "x" lines are shorter than the hole columns: read as no hole.
    EXPECT_EQ(d.caratteri[1].foroY[0], 0);
    // The B record left no gap, so the third character is the A under the second header, and its
    // font is an index into d.fonts.
    EXPECT_EQ(d.caratteri[2].font, 1);

    // The pairs work on characters already read, since the result depends on their width and
    // spacing; the description must therefore be parsed first.
    ApplicaAvvicinamenti(Righe("  AV -0.1\nA\nVA 0.5\nZZ 1\n"), d);
    // The pair's first letter picks the record, the second the place in its table. The value is
    // the width less a share of width plus spacing: 20.5 - 22.5 * 0.1 = 18.25. One "AV" line
    // reaches the A of both fonts, the second giving 30 - 3.3 = 26.7.
    EXPECT_DOUBLE_EQ(d.caratteri[0].tabella['V'], 20.5 - (20.5 + 2) * 0.1);
    EXPECT_DOUBLE_EQ(d.caratteri[2].tabella['V'], 30 - 33 * 0.1);
    // The factor is positive here and negative for AV, yet both reduce the width: 18 - 9.5 = 8.5.
    EXPECT_DOUBLE_EQ(d.caratteri[1].tabella['A'], 18 - 19 * 0.5);
    // No line gives the pair AA, and the lone "A" is too short to be one, so the entry stays zero.
    EXPECT_EQ(d.caratteri[0].tabella['A'], 0.0);
}

TEST(CaratteriForati, MutantiDeiFile)
{
    RegoleMutazione regole;
    // Pieces the parsers look for, so that mutants get past the first keyword, and a number close
    // to the largest double.
    regole.pezzi = {"NomeFNT :", "Lettera :", "Altezza :", "Larghezza :", "Spazio :", "DimTTF :", "\n", "1e308"};
    regole.massimoMutazioni = 8;
    regole.massimaSequenza = 30;
    std::mt19937 caso(SemeFuzz(5));
    for (int giro = 0; giro < GiriFuzz(400); ++giro) {
        DescrizioneForature d;
        LeggiDescrizioneForature(Righe(MutaTesto(DESCRIZIONE, caso, regole).c_str()), d);
        ApplicaAvvicinamenti(Righe(MutaTesto("AV -0.1\nVA 0.5\n", caso, regole).c_str()), d);
        for (const CCarattereForato& c : d.caratteri) {
            EXPECT_GE(c.font, 0);
            // With no header left in the mutant the list of fonts is empty; index 0 is still
            // accepted then, hence the lower limit of 1 on the bound.
            EXPECT_LT(static_cast<size_t>(c.font), std::max<size_t>(1, d.fonts.size()));
        }
    }
}

TEST(CaratteriForati, SegniTondi)
{
    std::vector<std::unique_ptr<CEnte>> enti;
    CArrayProfili profili;
    // Two small rings (marks), a third ring (over the two taken), a long square outline, an open chain.
    profili.Add(Anello(0, 0, 1.5, 24, enti));
    profili.Add(Anello(10, 0, 1.0, 24, enti));
    profili.Add(Anello(20, 0, 1.2, 24, enti));
    // With four segments the ring is a square standing on a corner, 60 from corner to corner.
    profili.Add(Anello(5, 5, 30, 4, enti));
    struct Caso
    {
        CriteriSegnoTondo criteri;
        std::vector<double> centri;
    };
    // Smallest first: radius 1.0, then 1.2.
    const Caso casi[] = {{SEGNI_VEZZANI, {10, 20}}, {SEGNI_CAGGIATI, {10, 20}},
                         // Nominal size 10: heights must stay under 2.
                         {CriteriSegnoTondo{1.0, 0, 10}, {}}};
    for (const Caso& c : casi) {
        const auto segni = TrovaSegniTondi(profili, c.criteri);
        ASSERT_EQ(segni.size(), c.centri.size());
        for (size_t i = 0; i < segni.size(); ++i) EXPECT_NEAR(segni[i]->Ingombro.CentroX(), c.centri[i], 1e-9);
    }
    // Few members: not a CAGGIATI mark.
    CArrayProfili quadrati;
    // Four sides and 1.2 across: small enough for both sets of criteria, so the number of members
    // is what separates the two results.
    quadrati.Add(Anello(0, 0, 0.6, 4, enti));
    EXPECT_EQ(TrovaSegniTondi(quadrati, SEGNI_CAGGIATI).size(), 0u);
    EXPECT_EQ(TrovaSegniTondi(quadrati, SEGNI_VEZZANI).size(), 1u);
    // RemoveAll detaches the segments, which enti frees at the end of the test.
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        profili[i]->RemoveAll();
        delete profili[i];
    }
    quadrati[0]->RemoveAll();
    delete quadrati[0];
}

TEST(CaratteriForati, PerniVezzaniEGlifiCaggiati)
{
    // A letter 20 high as a square outline with a pin ring of radius 1 at (5, 5).
    std::vector<std::unique_ptr<CEnte>> tenuti;
    CArrayEnti piano;
    auto quadrato = [](CArrayEnti& l, double x0, double y0, double lato, COLORREF colore) {
        // The first corner is repeated as the fifth point, so four edges taken from neighbouring
        // pairs close the outline exactly.
        const double p[5][2] = {{x0, y0}, {x0 + lato, y0}, {x0 + lato, y0 + lato}, {x0, y0 + lato}, {x0, y0}};
        for (int k = 0; k < 4; ++k) {
            auto* s = new CSegmento(p[k][0], p[k][1], 0, p[k + 1][0], p[k + 1][1], 0);
            s->colore = colore;
            l.Add(s);
        }
    };
    auto anello = [](CArrayEnti& l, double cx, double cy, double r, int n) {
        for (int k = 0; k < n; ++k) {
            const double a = 2 * M_PI * k / n, b = 2 * M_PI * (k + 1) / n;
            l.Add(new CSegmento(cx + r * std::cos(a), cy + r * std::sin(a), 0, cx + r * std::cos(b), cy + r * std::sin(b), 0));
        }
    };
    quadrato(piano, 0, 0, 20, 0);
    anello(piano, 5, 5, 0.8, 12);
    CArrayEnti pieno;
    EXPECT_EQ(PuntiVezzani(piano, 25, 0.0, pieno), 1);
    ASSERT_EQ(pieno.GetSize(), 1);
    EXPECT_NEAR(pieno[0]->geometria.xc, 5, 1e-9);
    EXPECT_NEAR(pieno[0]->geometria.yc, 5, 1e-9);
    // The list is emptied before it is used again, so that pieno[0] below can only be the pin of
    // the second call.
    EliminaTuttiEnti(pieno);
    // The shift factor moves the pin towards the middle by its share of the glyph's size.
    EXPECT_EQ(PuntiVezzani(piano, 25, 2.0, pieno), 1);
    // The square's middle is at 10 and its side is 20: 5 - 2 * (5 - 10) / 20 = 5.5.
    EXPECT_NEAR(pieno[0]->geometria.xc, 5 - 2.0 * (5 - 10) / 20, 1e-6);
    EliminaTuttiEnti(pieno);
    EliminaTuttiEnti(piano);

    // CAGGIATI: a red construction line is not part of the glyph; the smallest x and y become 0.
    CVantrelDoc doc(false, false, false, false, true, true);
    auto* livello = new CLivello(1, "", 0xFFFFFF, 1, 0, 0x8B);
    doc.livelli.Add(livello);
    doc.livelloCorrente = livello;
    CArrayEnti disegno;
    quadrato(disegno, 100, 50, 20, 0x202020);
    anello(disegno, 110, 60, 1.5, 24);
    disegno.Add(new CSegmento(0, 0, 0, 300, 300, 0));
    // COLORREF keeps red in the low byte, so this is pure red. The line runs from (0, 0) to (300,
    // 300), far outside the square: if it counted, the advance and the origin checked below would
    // both be wrong.
    disegno[disegno.GetSize() - 1]->colore = 0x0000FF;
    // Added entities take the layer's colour: the drawing's own colours are set afterwards.
    std::vector<COLORREF> colori;
    for (INT_PTR i = 0; i < disegno.GetSize(); ++i) colori.push_back(disegno[i]->colore);
    for (INT_PTR i = 0; i < disegno.GetSize(); ++i) {
        ASSERT_TRUE(doc.AggiungiEnte(disegno[i]));
        disegno[i]->colore = colori[static_cast<size_t>(i)];
    }
    CArrayEnti glifo;
    double avanzamento = 0;
    EXPECT_EQ(GlifoCaggiati(doc, 25, glifo, avanzamento), 1);
    // The advance is the width of the square, 120 - 100.
    EXPECT_NEAR(avanzamento, 20, 1e-6);
    // Starting values far above any coordinate: if the glyph came back without an outline, the
    // checks for zero at the end would fail.
    double xmin = 1e9, ymin = 1e9;
    int punti = 0;
    for (INT_PTR i = 0; i < glifo.GetSize(); ++i) {
        if (glifo[i]->Tipo() == ENTE_PUNTO) {
            ++punti;
            // The ring has become one point at its centre, moved with the outline: 110 - 100 and
            // 60 - 50. Points are kept out of the minimum, which must come from the outline alone.
            EXPECT_NEAR(glifo[i]->geometria.xc, 10, 1e-6);
            EXPECT_NEAR(glifo[i]->geometria.yc, 10, 1e-6);
            continue;
        }
        xmin = std::min(xmin, glifo[i]->Estensione().xmin);
        ymin = std::min(ymin, glifo[i]->Estensione().ymin);
    }
    EXPECT_EQ(punti, 1);
    EXPECT_NEAR(xmin, 0, 1e-6);
    EXPECT_NEAR(ymin, 0, 1e-6);
    EliminaTuttiEnti(glifo);
}
