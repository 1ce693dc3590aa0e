// Dialog 868 choosing a font of a drilling description, and the PILLA set converted from a face.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/core/FileSystem.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "text/dialogs/DialogoCaratteriForati.h"
#include "text/dialogs/DialogoImportaTTF.h"
#include "text/fonts/CFileFont.h"

namespace {
// A drilling description is turned into a font file in two stages: a dialog reads it and returns
// the index of the chosen font, then the conversion combines that font's boxes and holes with the
// outlines of a face, and the written file is opened again to check it. The second test builds a
// font from metafiles through a registered import function that draws known shapes. Dialog
// handlers, folders and the importer must be set before the call that uses them, because they are
// looked up while it runs.
const char DESCRIZIONE_PILLA[] = "NomeFNT : Uno\n"
                                 "Lettera : H\n"
                                 "Altezza : 25 Larghezza : 20 Spazio : 2 DimTTF : 48\n"
                                 "Foro 1          10          4\n"
                                 "Foro 2          0           7\n"
                                 "Foro 3          3           0\n"
                                 "NomeFNT : Due\n"
                                 "Lettera : H\n"
                                 "Altezza : 40 Larghezza : 30 Spazio : 3 DimTTF : 60\n"
                                 "a\nb\nc\n"
                                 "Lettera : I\n"
                                 "Altezza : 40 Larghezza : 8 Spazio : 3 DimTTF : 60\n"
                                 "Foro 1          20          4\n"
                                 "b\nc\n";
} // namespace

TEST(CaratteriForatiDialogo, SceltaDelFontEConversionePilla)
{
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    const CString descrizione = PercorsoTest("pilla.txt"), avv = PercorsoTest("pilla.avv");
    ScriviFile(descrizione, DESCRIZIONE_PILLA);
    ScriviFile(avv, "HI -0.5\n");
    // The handler is run by the modal dialog opened in LeggiCaratteri, so it has to be registered
    // first. OK stays disabled until a font is chosen; the list shows each font as its name and
    // height.
    dialoghi.Registra(IDD_CARATTERI_FORATI, [&](CWnd& w) {
        EXPECT_FALSE(w.GetDlgItem(IDOK)->IsWindowEnabled());
        ASSERT_TRUE(ScegliVoce(w, IDC_FORATI_LISTA, "Due (40)"));
        EXPECT_TRUE(w.GetDlgItem(IDOK)->IsWindowEnabled());
        CliccaControllo(w, IDOK);
    });
    CDialogoCaratteriForati lista;
    ASSERT_EQ(lista.LeggiCaratteri(descrizione, avv), IDOK);
    // The index is zero-based, so "Due" is 1, and it selects the same font in the conversion
    // below.
    EXPECT_EQ(lista.m_nFont, 1);
    // A description that does not exist gives 2, which is the value of IDCANCEL, and one message.
    // The successful reading before it must have shown none.
    EXPECT_EQ(CDialogoCaratteriForati().LeggiCaratteri(PercorsoTest("manca.txt"), ""), 2);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);

    const CString bersaglio = PercorsoTest("Roman.f2d");
    // The name of the written file has the pitch in brackets before the extension, which changes
    // from f2d to f3d, so fonts of different pitch do not overwrite each other.
    EXPECT_EQ(CDialogoImportaTTF::NomePilla(bersaglio, 30), PercorsoTest("Roman (30).f3d"));
    CDialogoImportaTTF conversione;
    ASSERT_TRUE(conversione.ConvertiPilla(lista.m_Descrizione, 1, 30, 0.1, "Liberation Sans", bersaglio));
    CFileFont f(CDialogoImportaTTF::NomePilla(bersaglio, 30), false);
    ASSERT_TRUE(f.Aperto());
    EXPECT_TRUE(f.PassoFisso());
    EXPECT_EQ(f.Passo(), 30);
    CArrayEnti l1, l2;
    double a = 0, t[256];
    ASSERT_TRUE(f.LeggiCarattere('I', &a, &l1, &l2, t));
    // The advance is the width plus the spacing of the description: 8 + 3 for the letter I.
    EXPECT_EQ(a, 11);
    // Stretched to its box from the origin, with the one hole as a point.
    double xmax = 0, ymax = 0;
    int punti = 0;
    for (INT_PTR i = 0; i < l1.GetSize(); ++i) {
        // The hole is described as "20 4" and is read back at x 4, y 20, so the first number is
        // the height. Points are left out of the extents, which must measure the outline alone.
        if (l1[i]->Tipo() == ENTE_PUNTO) {
            ++punti;
            EXPECT_EQ(l1[i]->geometria.xc, 4);
            EXPECT_EQ(l1[i]->geometria.yc, 20);
            continue;
        }
        xmax = std::max(xmax, l1[i]->Estensione().xmax);
        ymax = std::max(ymax, l1[i]->Estensione().ymax);
    }
    EXPECT_EQ(punti, 1);
    EXPECT_NEAR(xmax, 8, 1e-9);
    EXPECT_NEAR(ymax, 40, 1e-9);
    // The array does not free the entities read into it, so they are deleted explicitly.
    EliminaTuttiEnti(l1);
    EliminaTuttiEnti(l2);
    // Null arrays skip the geometry when only the advance and the pair table are wanted.
    ASSERT_TRUE(f.LeggiCarattere('H', &a, nullptr, nullptr, t));
    EXPECT_EQ(a, 33);
    EXPECT_DOUBLE_EQ(t['I'], 30 - 33 * 0.5);
}

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "text/entity/GlifiTesto.h"

namespace {
// The stand-in of the metafile import: a 20-unit square, with a pin ring for the letter A only.
bool ImportaMetafileProva(CVantrelDoc& doc, const char* percorso)
{
    const CString p = percorso;
    // The path alone decides what is drawn, so the files need no real metafile content.
    const bool conAnello = p.Find("CA25") >= 0;
    std::vector<CEnte*> enti;
    const double q[5][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
    // The square is shifted to start at (50, 7). The advance of 20 expected later therefore has to
    // come from the width of the shape and not from its right edge at 70.
    for (int k = 0; k < 4; ++k) enti.push_back(new CSegmento(q[k][0] + 50, q[k][1] + 7, 0, q[k + 1][0] + 50, q[k + 1][1] + 7, 0));
    if (conAnello)
        for (int k = 0; k < 24; ++k) {
            // Twenty-four chords of radius 1.5 form a closed ring around (60, 17), the centre of
            // the shifted square.
            const double a = 2 * M_PI * k / 24, b = 2 * M_PI * (k + 1) / 24;
            enti.push_back(new CSegmento(60 + 1.5 * std::cos(a), 17 + 1.5 * std::sin(a), 0, 60 + 1.5 * std::cos(b),
                                         17 + 1.5 * std::sin(b), 0));
        }
    for (CEnte* e : enti) {
        if (!doc.AggiungiEnte(e)) return false;
        e->colore = 0;
    }
    return true;
}
} // namespace

TEST(CaratteriForatiDialogo, CaggiatiDaMetafile)
{
    MessaggiRegistrati messaggi;
    const CString sorgente = PercorsoTest("caggiati"), fonts = PercorsoTest("fonts_caggiati");
    mkdir(sorgente, 0700);
    mkdir(fonts, 0700);
    for (const char* f : {"CA25.wmf", "CB25.wmf"}) ScriviFile(sorgente + "/" + f, "wmf");
    ImpostaCartellaCaggiati(sorgente);
    ImpostaCartellaFont(fonts);
    RegistraImportatoreMetafile(ImportaMetafileProva);
    CDialogoImportaTTF d;
    // Families without metafiles are reported; the one present is written.
    EXPECT_FALSE(d.ImportaCaggiati());
    int anomali = 0;
    for (const auto& m : messaggi.Mostrati()) anomali += m.testo == "Numero di punti anomalo!";
    // Only the B has no pin ring, and it is reported once and left out of the font; the A is kept.
    EXPECT_EQ(anomali, 1);
    CFileFont f(fonts + "/Corsivo 25.f2d", false);
    ASSERT_TRUE(f.Aperto());
    EXPECT_TRUE(f.PassoFisso());
    EXPECT_EQ(f.Passo(), 25);
    CArrayEnti l;
    double a = 0;
    ASSERT_TRUE(f.LeggiCarattere('A', &a, &l, nullptr, nullptr));
    EXPECT_NEAR(a, 20, 1e-6);
    int punti = 0;
    for (INT_PTR i = 0; i < l.GetSize(); ++i) punti += l[i]->Tipo() == ENTE_PUNTO;
    // The 24 segments of the ring have become a single point.
    EXPECT_EQ(punti, 1);
    EliminaTuttiEnti(l);
    EXPECT_FALSE(f.LeggiCarattere('B', &a, nullptr, nullptr, nullptr));
    // The importer and the font folder outlast the test, so they are reset for the tests that
    // follow.
    RegistraImportatoreMetafile(nullptr);
    ImpostaCartellaFont("");
}
