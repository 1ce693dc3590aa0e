// The hide handed back as "SLPelle.kvr", the archive of a bad shot, and the tolerances.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>

#include "document/StatoDocumento.h"
#include "imaging/hide/TolleranzePelle.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "support/Registro.h"
#include "tests/imaging_hide/SupportoPelle.h"

using namespace supporto_pelle;

namespace {

// Googletest builds a new fixture for each test, so the document, its layers and the exchange
// folder start fresh. The checks rely on that, because they compare whole files and exact counts.
struct PuntiPelle : ::testing::Test
{
    CVantrelDoc doc;
    // The exchange folder. File names are appended to it with nothing in between.
    CString T;
    void SetUp() override
    {
        RegistraBlocchi();
        InizializzaRisorse();
        // As the program wires them: closing a hide drawing hands the hide back.
        ServiziStato().modoPelle = [](CVantrelDoc& d) { return d.documentoPelle; };
        // The int result becomes the yes or no that closing needs: 0 keeps the drawing open,
        // anything else lets it close. ChiusuraConDomanda goes through this hook by way of
        // SaveModified, while the other tests call SalvaPuntiPelle directly.
        ServiziStato().salvaPuntiPelle = [](CVantrelDoc& d, bool chiedi) { return d.SalvaPuntiPelle(chiedi) != 0; };
        T = CartellaPelle();
        LivelliPelle(doc);
    }
};

} // namespace

TEST_F(PuntiPelle, UnContornoDiQuattroLatiSenzaSegni)
{
    // Corners sit on half pixels because half a pixel is taken off before writing, so 10.5 goes
    // out as 10. The -24 value is the true area, 50 by 30.
    Poligono(doc, 0, {{10.5, 10.5}, {60.5, 10.5}, {60.5, 40.5}, {10.5, 40.5}}, true, {{-20, 1}, {-21, -1}, {-24, 1500}});
    doc.SetModifiedFlag(TRUE);
    // Put there beforehand so that its absence at the end proves a removal.
    Scrivi(T + "SLBordo.kvr", "0\n0\n");
    EXPECT_EQ(doc.SalvaPuntiPelle(false), 1);
    // First comes the number of outlines, then a header with the point count, the -24 area and a 1
    // matching -20. Four corners give 5 points, because the first is repeated to close the
    // outline. The final 0 is the number of marks.
    EXPECT_EQ(Leggi(T + "SLPelle.kvr"), "1\r\n5  1500  1\r\n10  10\r\n60  10\r\n60  40\r\n10  40\r\n10  10\r\n0\r\n");
    EXPECT_FALSE(doc.IsModified());
    // The confirmed outline replaces the vision product's own.
    EXPECT_FALSE(Esiste(T + "SLBordo.kvr"));
}

// Half a pixel is subtracted and the rest rounded to the nearest integer, with halves going away
// from zero. 10.7 becomes 10.2 and then 10; 11.0 becomes 10.5 and then 11; 0.0 becomes -0.5 and
// then -1. Plain truncation would turn 11.0 into 10 and 0.0 into 0.
TEST_F(PuntiPelle, LeCoordinateSonoArrotondateMezzoPixelPrima)
{
    const struct
    {
        double c;
        int atteso;
    } casi[] = {{10.0, 10}, {10.7, 10}, {0.3, 0}, {0.0, -1}, {-3.2, -4}, {11.0, 11}, {-0.5, -1}};
    for (const auto& k : casi) {
        // Set up again on each pass, because the expected file starts with a count of one outline
        // and the triangle of the previous pass must be gone.
        LivelliPelle(doc);
        Poligono(doc, 0, {{k.c, k.c}, {k.c + 100, k.c}, {k.c, k.c + 100}}, true, {{-20, 1}, {-24, 5000}});
        ASSERT_EQ(doc.SalvaPuntiPelle(false), 1);
        char atteso[64];
        std::snprintf(atteso, sizeof atteso, "1\r\n4  5000  1\r\n%i  %i\r\n", k.atteso, k.atteso);
        // Only the count, the header and the first point are compared, as the other two corners
        // add nothing new about rounding.
        EXPECT_EQ(Leggi(T + "SLPelle.kvr").substr(0, std::strlen(atteso)), atteso) << k.c;
    }
}

TEST_F(PuntiPelle, SegniDirezioniSimmetrieEAree)
{
    // Every kind of mark in one file, in the order the layers are walked.
    CBlocco* decorato = Poligono(doc, 2, {{0.5, 0.5}, {20.5, 0.5}, {20.5, 20.5}}, true, {{-21, -1}, {-22, 3}});
    // With 0x80 on all its entities the block has no corners to write. It goes out as a single
    // point, -1 -1, which is what coordinate 0 turns into.
    for (INT_PTR i = 0; i < decorato->enti.GetSize(); ++i) decorato->enti[i]->geometria.flag |= 0x80;
    auto* direzione = new CBlocco("Riferimento", CPuntoXYZ(20, 30));
    auto* punto = new CPunto(CPuntoXYZ(20, 30));
    auto* cerchio = new CCerchio(CPuntoXYZ(20, 30), 1.0);
    // Both entities carry 0x80 like those of the block above, so this mark is also written as one
    // point: 20 30, from 19.5 and 29.5 rounded away from zero.
    punto->geometria.flag |= 0x80;
    cerchio->geometria.flag |= 0x80;
    direzione->AggiungiEnte(punto);
    direzione->AggiungiEnte(cerchio);
    direzione->Ricalcola();
    direzione->ImpostaAttributoIntero(-21, 1);
    direzione->ImpostaAttributoIntero(-22, 80);
    direzione->ImpostaAttributoIntero(-23, 0);
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(direzione, 1, false));
    // Qualities 2 to 5 as the vision product numbers them; the direction rounded.
    CBlocco* q2 = Poligono(doc, 2, {{0.5, 0.5}, {10.5, 0.5}, {10.5, 10.5}}, true, {{-21, -1}, {-22, 2}});
    // A fractional value, so that the 90 in the file can only come from rounding.
    q2->ImpostaAttributoReale(-23, 89.6);
    Poligono(doc, 3, {{0.5, 0.5}, {10.5, 0.5}, {10.5, 10.5}}, true, {{-21, -1}, {-22, 3}});
    Poligono(doc, 4, {{0.5, 0.5}, {10.5, 0.5}, {10.5, 10.5}}, true, {{-21, -1}, {-22, 4}});
    Poligono(doc, 5, {{0.5, 0.5}, {10.5, 0.5}, {10.5, 10.5}}, true, {{-21, -2}, {-22, 5}});
    // Errors are not handed back.
    Poligono(doc, 6, {{0.5, 0.5}, {10.5, 0.5}, {10.5, 10.5}}, true, {{-21, -1}, {-22, 6}});
    // Left open by the false argument, so it is written with its three corners and no repeated
    // first point.
    Poligono(doc, 98, {{0.5, 0.5}, {10.5, 0.5}, {10.5, 10.5}}, false, {{-21, 0}, {-22, 98}});
    // An area keeps the outline's -20 but goes only into the marks.
    Poligono(doc, 99, {{0.5, 0.5}, {30.5, 0.5}, {30.5, 30.5}}, true, {{-20, 1}, {-21, -1}, {-22, 99}, {-24, 450}});
    ASSERT_EQ(doc.SalvaPuntiPelle(false), 1);
    // No outline, then 8 marks. Each header holds -23, the quality, -21, the point count and a
    // last field. The qualities are renumbered from -22: 2 stays 2, 3 becomes 5, 4 becomes 3 and 5
    // becomes 4, while 80, 98 and 99 pass unchanged. A mark without -23, or with it at 0 like the
    // direction, gets -1 in the first field.
    const std::string atteso = "0\r\n"
                               "8\r\n"
                               "-1  80  1  1  0\r\n20  30\r\n"
                               "-1  5  -1  1  0\r\n-1  -1\r\n"
                               "90  2  -1  4  0\r\n0  0\r\n10  0\r\n10  10\r\n0  0\r\n"
                               "-1  5  -1  4  0\r\n0  0\r\n10  0\r\n10  10\r\n0  0\r\n"
                               "-1  3  -1  4  0\r\n0  0\r\n10  0\r\n10  10\r\n0  0\r\n"
                               "-1  4  -2  4  0\r\n0  0\r\n10  0\r\n10  10\r\n0  0\r\n"
                               "-1  98  0  3  10\r\n0  0\r\n10  0\r\n10  10\r\n"
                               "-1  99  -1  4  0\r\n0  0\r\n30  0\r\n30  30\r\n0  0\r\n";
    EXPECT_EQ(Leggi(T + "SLPelle.kvr"), atteso);
}

TEST_F(PuntiPelle, IlFileSiRileggeComeContorni)
{
    Poligono(doc, 0, {{100.5, 100.5}, {300.5, 100.5}, {300.5, 250.5}, {100.5, 250.5}}, true, {{-20, 1}, {-21, -1}, {-24, 30000}});
    // The hole, -20 at 2, runs clockwise while the hide around it runs anticlockwise.
    Poligono(doc, 0, {{150.5, 150.5}, {150.5, 200.5}, {200.5, 200.5}}, true, {{-20, 2}, {-21, -1}, {-24, 1250}});
    Poligono(doc, 3, {{120.5, 120.5}, {140.5, 120.5}, {140.5, 140.5}}, true, {{-21, -1}, {-22, 3}});
    ASSERT_EQ(doc.SalvaPuntiPelle(false), 1);
    // The reading document holds nothing but a current layer 0, so the blocks found below can only
    // come from the file.
    CVantrelDoc letto;
    letto.DeleteContents();
    letto.livelli.Add(new CLivello(0, "0", 0, 1, 0, LIVELLO_STANDARD));
    letto.livelloCorrente = letto.livelli[0];
    ASSERT_TRUE(letto.ImportaContorni(T + "SLPelle.kvr"));
    std::vector<std::vector<std::pair<double, double>>> vertici;
    // The first call, with true, starts the walk over the blocks; the calls with false continue it
    // until null.
    for (CEnte* e = letto.EnteSelezionato(true, ENTE_BLOCCO, false, -1); e; e = letto.EnteSelezionato(false, 0, false, 0)) {
        std::vector<std::pair<double, double>> v;
        CArrayEnti& m = *e->SottoEnti();
        // Only the start point of each part is taken. The five points compared for the hide
        // therefore need at least five parts in its block, the fifth starting back at 100,100.
        for (INT_PTR i = 0; i < m.GetSize(); ++i) v.emplace_back(m[i]->geometria.x1, m[i]->geometria.y1);
        vertici.push_back(v);
    }
    // The written points are read back: each outline starts at its first point again.
    ASSERT_EQ(vertici.size(), 3u);
    const std::vector<std::pair<double, double>> pelle = {{100, 100}, {300, 100}, {300, 250}, {100, 250}, {100, 100}};
    using Vertici = std::vector<std::pair<double, double>>;
    EXPECT_EQ(Vertici(vertici[0].begin(), vertici[0].begin() + 5), pelle);
    EXPECT_EQ(vertici[1].front(), (std::pair<double, double>{150, 150}));
    EXPECT_EQ(vertici[2].front(), (std::pair<double, double>{120, 120}));
}

TEST_F(PuntiPelle, ChiusuraConDomanda)
{
    struct Caso
    {
        int risposta;
        int risultato;
        bool file;
    };
    // No still lets the drawing close, but the old file goes, so a rejected result is not left to
    // be picked up. Cancel stops the closing and leaves the old file as it was. The file exists
    // after both Yes and Cancel, hence the separate checks of its content below.
    const Caso casi[] = {{IDYES, 1, true}, {IDNO, 1, false}, {IDCANCEL, 0, true}};
    for (const Caso& c : casi) {
        Scrivi(T + "SLPelle.kvr", "vecchio");
        LivelliPelle(doc);
        Poligono(doc, 0, {{0.5, 0.5}, {50.5, 0.5}, {50.5, 50.5}}, true, {{-20, 1}, {-24, 1250}});
        // Set on each pass, since a successful hand-back clears it.
        doc.SetModifiedFlag(TRUE);
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(c.risposta);
        // Closing a hide drawing asks this, not the drawing's own save question.
        EXPECT_EQ(doc.SaveModified() ? 1 : 0, c.risultato);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_EQ(messaggi.Testi()[0], "Confermate questa elaborazione?");
        EXPECT_EQ(Esiste(T + "SLPelle.kvr"), c.file);
        if (c.risposta == IDCANCEL) {
            EXPECT_EQ(Leggi(T + "SLPelle.kvr"), "vecchio");
        }
        if (c.risposta == IDYES) {
            EXPECT_NE(Leggi(T + "SLPelle.kvr"), "vecchio");
        }
    }
    // Not a hide drawing: nothing handed back.
    doc.documentoPelle = false;
    // Called directly, past the modoPelle hook, so the method itself has to check documentoPelle.
    EXPECT_EQ(doc.SalvaPuntiPelle(true), 0);
}

TEST_F(PuntiPelle, UnaScritturaFallitaLoDiceELasciaIlDisegnoModificato)
{
    Poligono(doc, 0, {{0.5, 0.5}, {50.5, 0.5}, {50.5, 50.5}}, true, {{-20, 1}, {-24, 1250}});
    doc.SetModifiedFlag(TRUE);
    Scrivi(T + "SLBordo.kvr", "0\n0\n");
    // A folder stands where the file goes: it cannot be replaced.
    std::filesystem::create_directory(std::string(T + "SLPelle.kvr"));
    MessaggiRegistrati messaggi;
    EXPECT_EQ(doc.SalvaPuntiPelle(false), 0);
    // The failure is the only message: with false no question comes before it.
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Impossibile scrivere il file\n" + T + "SLPelle.kvr");
    // The drawing stays modified and the earlier outline stays on disk, because both are given up
    // only once the new file is written. Clearing them sooner would lose the hide on a failed
    // write.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(Esiste(T + "SLBordo.kvr"));
}

namespace {

// Lists an archive through Python's zipfile, a reader independent of the code that wrote it. Each
// entry gives its name, compression type and first line, in the archive's own order. A damaged
// archive trips the assert before anything is printed, so the list comes back empty and the
// caller's comparison fails.
QStringList VociZip(const CString& percorso)
{
    QProcess p;
    p.start("/usr/bin/python3", {"-c",
                                 "import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "assert z.testzip() is None\n"
                                 "for i in z.infolist(): print(i.filename, i.compress_type, z.read(i.filename).decode('latin-1').split('\\r\\n')[0])\n",
                                 QString::fromLocal8Bit(percorso.GetString())});
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(PuntiPelle, LArchivioHaLeCinqueVociInOrdine)
{
    // Each file contains its own name, so contents stored under the wrong entry would show.
    for (const char* nome : {"SLPelle.bmp", "SLBordo.bmp", "SLDifetti.bmp", "SLBordo.kvr"}) Scrivi(T + nome, std::string(nome) + "\r\n");
    // Differs from the default of 10, which shows that Tolleranze.txt is filled from the document.
    doc.TollEdge = 17;
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDYES);
    doc.ArchiviaPelle();
    // The question comes first and the outcome second, so only one answer is queued.
    ASSERT_EQ(messaggi.Testi().size(), 2u);
    EXPECT_EQ(messaggi.Testi()[1], "Memorizzata in " + T + "Hide0.zip");
    const QStringList voci = VociZip(T + "Hide0.zip");
    // Deflate (8), each with its file's first line.
    EXPECT_EQ(voci, (QStringList{"SLPelle.bmp 8 SLPelle.bmp", "SLBordo.bmp 8 SLBordo.bmp", "SLDifetti.bmp 8 SLDifetti.bmp",
                                 "SLBordo.kvr 8 SLBordo.kvr", "Tolleranze.txt 8 TollEdge 17"}));
    EXPECT_EQ(Leggi(T + "Tolleranze.txt"),
              "TollEdge 17\r\nTollLinkPelle 2\r\nTollLinkGlifo 10\r\nTollOnEdge 20\r\nTollCloseOnEdge 20\r\n"
              "HideMinArea 250\r\nHideMinSize 50\r\nMinSignLength 110\r\nMinBranchLength 8\r\nClosedRatio 20\r\n"
              "EdgeFromHide 10\r\nQualitaB 1\r\nQualitaC 1\r\nQualitaD 1\r\n");
}

TEST_F(PuntiPelle, NumerazioneDegliArchivi)
{
    struct Caso
    {
        std::vector<int> presenti;
        const char* atteso;
    };
    // The lowest free number is taken, not the one after the highest: with 2 missing among 0 to 4
    // the archive is Hide2, not Hide5.
    const Caso casi[] = {{{0, 1, 2, 3, 4}, "Hide5.zip"}, {{0, 1, 3, 4}, "Hide2.zip"}, {{}, "Hide0.zip"}};
    for (const Caso& c : casi) {
        // A folder without archives for each case; leftovers would shift the numbers, and the last
        // case expects Hide0.
        T = CartellaPelle();
        for (int n : c.presenti) Scrivi(T + "Hide" + std::to_string(n).c_str() + ".zip", "x");
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(IDYES);
        doc.ArchiviaPelle();
        // The archive is made even though none of the four exchange files is there.
        EXPECT_TRUE(Esiste(T + c.atteso)) << c.atteso;
        // A missing exchange file is said, not hidden behind "Memorizzata".
        ASSERT_EQ(messaggi.Testi().size(), 2u);
        EXPECT_NE(messaggi.Testi()[1].Find("Mancano:\nSLPelle.bmp\nSLBordo.bmp\nSLDifetti.bmp\nSLBordo.kvr"), -1);
    }
    // No: nothing written.
    T = CartellaPelle();
    {
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(IDNO);
        doc.ArchiviaPelle();
        EXPECT_FALSE(Esiste(T + "Hide0.zip"));
        EXPECT_FALSE(Esiste(T + "Tolleranze.txt"));
    }
    // A thousand archives: refused until old ones go.
    for (int n = 0; n < 1000; ++n) Scrivi(T + "Hide" + std::to_string(n).c_str() + ".zip", "");
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDYES);
    doc.ArchiviaPelle();
    ASSERT_EQ(messaggi.Testi().size(), 2u);
    // Numbers run from 0 to 999. The archives here are empty files, so it is their presence that
    // counts, not their content.
    EXPECT_EQ(messaggi.Testi()[1], "Ci sono 1000 pelli memorizzate in: " + T + "\nDovete cancellare quelle vecchie!");
    EXPECT_FALSE(Esiste(T + "Hide1000.zip"));
}

TEST(TolleranzePelle, ProfiloVuotoTestoEInteri)
{
    // Values stored by earlier tests would otherwise replace the defaults checked here.
    SvuotaRegistroSoftware();
    {
        // Without the application: the defaults.
        CVantrelDoc doc;
        EXPECT_EQ(doc.MinBranchLength, 8);
        EXPECT_EQ(doc.HideMinArea, 250);
    }
    // Documents read their tolerances from the application's profile while being constructed, so
    // the application has to exist before them.
    CWinApp app{"ProvaPelle"};
    app.SetRegistryKey("Prove");
    {
        CVantrelDoc doc;
        const CVantrelDoc::TolleranzaPelle* t = CVantrelDoc::TolleranzePelle();
        // Goes through the table by member pointer, so a tolerance added to it is checked here
        // too.
        for (int i = 0; i < CVantrelDoc::NUMERO_TOLLERANZE_PELLE; ++i) EXPECT_EQ(doc.*t[i].membro, t[i].predefinito) << t[i].chiave;
        EXPECT_EQ(doc.MinBranchLength, 8);
        EXPECT_EQ(doc.QualitaD, 1);
    }
    // Text is read up to the first character that is not a digit: "12abc" gives 12. "abc" gives 0,
    // not the default of 2, because the default applies only to a missing key, as with QualitaB.
    app.WriteProfileString("Saberline2", "TollEdge", "12abc");
    app.WriteProfileString("Saberline2", "TollLinkPelle", "abc");
    app.WriteProfileInt("Saberline2", "QualitaC", 0);
    CVantrelDoc doc(false, false, false, false, false, false);
    EXPECT_EQ(doc.TollEdge, 12);
    EXPECT_EQ(doc.TollLinkPelle, 0);
    EXPECT_EQ(doc.QualitaC, 0);
    EXPECT_EQ(doc.QualitaB, 1);
}

TEST(TolleranzePelle, IlDialogoScriveDocumentoEProfilo)
{
    SvuotaRegistroSoftware();
    CWinApp app{"ProvaPelle"};
    app.SetRegistryKey("Prove");
    CVantrelDoc doc;
    {
        // "Predefinito" with Yes fills the defaults in; Cancel afterwards changes nothing.
        doc.TollEdge = 77;
        DialoghiRegistrati dialoghi;
        CString mostrato;
        // The callback runs while ModificaTolleranzePelle has the dialog open, so it must be
        // registered first and has to end by clicking OK or Cancel.
        dialoghi.Registra(IDD_TOLLERANZE_PELLE, [&](CWnd& d) {
            EXPECT_EQ(TestoControllo(d, 1003), "77");
            MessaggiRegistrati messaggi;
            messaggi.Rispondi(IDNO);
            CliccaControllo(d, IDC_PREDEFINITO_PELLE);
            EXPECT_EQ(TestoControllo(d, 1003), "77");
            messaggi.Rispondi(IDYES);
            CliccaControllo(d, IDC_PREDEFINITO_PELLE);
            // Copied out because the control is gone once the dialog closes.
            mostrato = TestoControllo(d, 1003);
            if (!messaggi.Testi().empty()) {
                EXPECT_EQ(messaggi.Testi()[0], "Ripristino tutti i valori predefiniti per \"SABERLINE\"?");
            }
            CliccaControllo(d, IDCANCEL);
        });
        doc.ModificaTolleranzePelle();
        EXPECT_EQ(mostrato, "10");
        EXPECT_EQ(doc.TollEdge, 77);
    }
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_TOLLERANZE_PELLE, [](CWnd& d) {
            // Looked at: the letters B, C, D bold in their colours.
            SalvaImmagineFinestra(d, VANTREL_CARTELLA_BUILD "/tolleranze_pelle.png");
            ImpostaTestoControllo(d, 1003, "33");
            // Control 1013 holds EdgeFromHide, and text without digits is stored as 0. The click
            // on 1102 turns QualitaC from 1 to 0.
            ImpostaTestoControllo(d, 1013, "x");
            CliccaControllo(d, 1102);
            CliccaControllo(d, IDOK);
        });
        doc.ModificaTolleranzePelle();
    }
    EXPECT_EQ(doc.TollEdge, 33);
    EXPECT_EQ(doc.EdgeFromHide, 0);
    EXPECT_EQ(doc.QualitaC, 0);
    EXPECT_EQ(app.GetProfileString("Saberline2", "TollEdge", ""), "33");
    // Not touched in the dialog, yet stored: OK writes unchanged tolerances as well.
    EXPECT_EQ(app.GetProfileString("Saberline2", "HideMinArea", ""), "250");
    // The fallback 7 is neither 0 nor 1, so a missing key could not pass for a stored value.
    EXPECT_EQ(app.GetProfileInt("Saberline2", "QualitaC", 7), 0u);
    // The drawings made later start from them.
    CVantrelDoc dopo;
    EXPECT_EQ(dopo.TollEdge, 33);
    EXPECT_EQ(dopo.QualitaC, 0);
}
