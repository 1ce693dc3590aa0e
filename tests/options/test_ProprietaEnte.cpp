// Entity properties: typed values change the copy by kind and row, selecting rows changes nothing,
// an invalid formula and Cancel change nothing.
#include <gtest/gtest.h>

#include <memory>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "blocks/CBlocco.h"
#include "commands/DialoghiEnte.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "blocks/hatch/CCampitura.h"
#include "imaging/image/CxImageZev.h"
#include "options/ProprietaEnte.h"
#include "options/Registra.h"
#include "profiles/CProfilo.h"
#include "text/entity/CTestoDWG.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

// Fixture for the properties dialog: an emptied registry, the application profile, and recorders
// for dialogs and messages. The tests drive dialog 237 through handlers registered beforehand, or
// check the row table from RigheProprieta directly.
class ProprietaEnte : public ::testing::Test
{
protected:
    ProprietaEnte()
    {
        // Emptied for each test, so that settings written by one, such as the check colour, do not
        // reach the next.
        SvuotaRegistroSoftware();
        app.SetRegistryKey("Fendra");
    }
    CProfiloApplicazione app{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

// Types into the value field of a row and confirms.
std::unique_ptr<CEnte> Modifica(DialoghiRegistrati& dialoghi, CEnte& ente, int riga, const char* valore, bool ok = true)
{
    dialoghi.Registra(237, [&](CWnd& w) {
        // The row is selected first because the value field applies to the selected row; riga is a
        // 0-based index.
        ScegliVoce(w, 1063, riga);
        ImpostaTestoControllo(w, 1105, valore);
        CliccaControllo(w, ok ? IDOK : IDCANCEL);
    });
    CProprietaEnte dlg;
    // The handler runs inside this call, while the parameters it captured by reference are still
    // alive. The caller owns the result, which is null when ok is false.
    return std::unique_ptr<CEnte>(dlg.Esegui(&ente, nullptr));
}

} // namespace

TEST_F(ProprietaEnte, ValoreDigitatoPerTipoERiga)
{
    const struct
    {
        // caso picks the entity built in the loop, riga the row to type into, and campo the
        // geometry field that must then hold atteso.
        int caso, riga;
        const char* valore;
        double atteso;
        double ElementoGeometrico::*campo;
    } casi[] = {
        {0, 2, "7.5", 7.5, &ElementoGeometrico::zc},          // point ZC
        {1, 4, "30", 30, &ElementoGeometrico::x2},            // segment X2
        {1, 0, "90", 10, &ElementoGeometrico::y2},            // segment turned about its start: length 10 kept
        {2, 3, "2*(3+1)", 8, &ElementoGeometrico::raggio},    // circle radius from a formula
        {3, 1, "-4", -4, &ElementoGeometrico::yc},            // arc centre
    };
    for (const auto& c : casi) {
        std::unique_ptr<CEnte> ente;
        if (c.caso == 0) ente = std::make_unique<CPunto>(1, 2, 3);
        if (c.caso == 1) ente = std::make_unique<CSegmento>(0, 0, 0, 10, 0, 0);
        if (c.caso == 2) ente = std::make_unique<CCerchio>(0, 0, 0, 5);
        if (c.caso == 3) ente = std::make_unique<CArco>(0, 0, 0, 5, 0, 1.5);
        const auto copia = Modifica(dialoghi, *ente, c.riga, c.valore);
        ASSERT_TRUE(copia) << c.valore;
        // A tolerance is needed because turning the segment goes through floating-point
        // trigonometry.
        EXPECT_NEAR(copia->geometria.Elemento().*c.campo, c.atteso, 1e-9) << c.valore;
    }
}

TEST_F(ProprietaEnte, IlLivelloDellEnteSiVedeConNomeENumero)
{
    // Opened from the drawing's context menu: the layer field names the entity's layer, skipping a
    // deleted layer that kept the same number.
    CVantrelDoc doc;
    doc.livelli.Add(new CLivello(0, "Zero", 0, 1, 0, LIVELLO_STANDARD));
    // Placed before the valid layer with the same number, so a search that stopped at the first
    // match would show "Vecchio" and fail.
    doc.livelli.Add(new CLivello(1, "Vecchio", 0, 1, 0, LIVELLO_STANDARD | LIVELLO_SOSPESO));
    doc.livelli.Add(new CLivello(1, "Uno", 0, 1, 0, LIVELLO_STANDARD));
    // Sets up the shared DialoghiEnte callbacks, so the dialog is opened below through the
    // callback and with a document, unlike in the other tests.
    RegistraDialoghiOpzioni();
    const struct
    {
        int livello;
        // Number 7 belongs to no layer in the document, so the field must stay empty.
        const char* atteso;
    } casi[] = {{1, "Uno (1)"}, {0, "Zero (0)"}, {7, ""}};
    for (const auto& c : casi) {
        CSegmento s(0, 0, 0, 10, 0, 0);
        s.numeroLivello = c.livello;
        // A value the field is never expected to hold: for layer 7 the right answer is an empty
        // text, and an empty start would pass even if the handler had not run.
        CString visto = "?";
        dialoghi.Registra(237, [&](CWnd& w) {
            visto = TestoControllo(w, 1367);
            if (c.livello == 1) SalvaImmagineFinestra(w, "proprieta_ente_livello.png");
            CliccaControllo(w, IDCANCEL);
        });
        EXPECT_FALSE(DialoghiEnte().proprietaEnte(&s, &doc));
        EXPECT_EQ(visto, CString(c.atteso)) << c.livello;
    }
    // The callbacks are shared beyond this test, so they are reset before it ends.
    DialoghiEnte() = {};
}

TEST_F(ProprietaEnte, SelezionareLeRigheNonSpostaLaGeometria)
{
    // An angle that the shown decimals round: clicking through every row and OK keeps it exact.
    CSegmento s(0, 0, 0, 3, 1.234567891, 0);
    dialoghi.Registra(237, [&](CWnd& w) {
        // Selecting a row puts its rounded text into the value field, and that must not count as
        // typing. Taken as input at 4 decimals, for instance, it would turn y2 into 1.2346.
        for (int r = 0; r < 7; ++r) ScegliVoce(w, 1063, r);
        SalvaImmagineFinestra(w, "proprieta_ente.png");
        CliccaControllo(w, IDOK);
    });
    CProprietaEnte dlg;
    std::unique_ptr<CEnte> copia(dlg.Esegui(&s, nullptr));
    ASSERT_TRUE(copia);
    EXPECT_DOUBLE_EQ(copia->geometria.x2, 3);
    EXPECT_DOUBLE_EQ(copia->geometria.y2, 1.234567891);
}

TEST_F(ProprietaEnte, FormulaInvalidaEAnnullaNonCambianoNulla)
{
    CCerchio c(0, 0, 0, 5);
    dialoghi.Registra(237, [&](CWnd& w) {
        ScegliVoce(w, 1063, 3);
        ImpostaTestoControllo(w, 1105, "2*(3");
        EXPECT_EQ(TestoControllo(w, 1104), CString("???"));
        CliccaControllo(w, IDOK);
    });
    CProprietaEnte dlg;
    std::unique_ptr<CEnte> copia(dlg.Esegui(&c, nullptr));
    // OK is still accepted with a bad formula: a copy comes back, but with the radius it had.
    ASSERT_TRUE(copia);
    EXPECT_DOUBLE_EQ(copia->geometria.raggio, 5);
    // With Cancel even a valid value is dropped: no copy is returned, and the source circle keeps
    // radius 5.
    EXPECT_FALSE(Modifica(dialoghi, c, 3, "9", false));
    EXPECT_DOUBLE_EQ(c.geometria.raggio, 5);
}

TEST_F(ProprietaEnte, CurvaSenzaArchiNodoDopoNumPoli)
{
    const CPuntoXYZ punti[3] = {CPuntoXYZ(0, 0, 0), CPuntoXYZ(10, 5, 0), CPuntoXYZ(20, 0, 0)};
    CCurva curva(punti, 3, 0, false, 0.01, 0.1, 10, true);
    ASSERT_EQ(curva.NumeroPoli(), 3);
    std::vector<RigaProprieta> righe = RigheProprieta(curva, 4);
    // Stops the test before righe[5] is read if the table is shorter than expected.
    ASSERT_GE(righe.size(), 6u);
    EXPECT_EQ(righe[3].etichetta, CString("NumPoli")); // no "Raggio Min" without arcs
    EXPECT_EQ(righe[5].etichetta, CString("Y1"));
    // The index in righe is also the row number in the dialog. Labels count poles from 1 and
    // PuntoPolo from 0, so "Y1" is the y of pole 0.
    const auto copia = Modifica(dialoghi, curva, 5, "7");
    ASSERT_TRUE(copia);
    EXPECT_DOUBLE_EQ(static_cast<CCurva&>(*copia).PuntoPolo(0).y, 7);
}

namespace {
// Finds a row by label, so checks need not depend on its position. A missing label gives
// "<nessuna>", which shows up in the failed comparison.
CString ValoreRiga(const std::vector<RigaProprieta>& righe, const char* etichetta)
{
    for (const RigaProprieta& r : righe)
        if (r.etichetta == etichetta) return r.valore;
    return "<nessuna>";
}
} // namespace

TEST_F(ProprietaEnte, BloccoCampituraETestoFormattato)
{
    // A block: its name, angle, scales and insertion point; typed values are reached, not added.
    CBlocco blocco("B", 5, 5);
    // The segment starts at the block's insertion point (5,5), so the turn leaves that end in
    // place and the result is easy to work out.
    blocco.AggiungiEnte(new CSegmento(5, 5, 0, 15, 5, 0));
    blocco.Ricalcola();
    {
        const auto righe = RigheProprieta(blocco, 4);
        ASSERT_EQ(righe.size(), 7u);
        EXPECT_EQ(righe[0].valore, CString("B"));
        // The name is read-only and the angle editable; row 4, also editable, is the insertion X
        // typed into below.
        EXPECT_FALSE(righe[0].modificabile);
        EXPECT_TRUE(righe[1].modificabile);
        EXPECT_FALSE(righe[2].modificabile);
        EXPECT_EQ(ValoreRiga(righe, "SX"), CString("1"));
        EXPECT_EQ(ValoreRiga(righe, "XC"), CString("5"));
        EXPECT_TRUE(righe[4].modificabile);
    }
    dialoghi.Registra(237, [&](CWnd& w) {
        ScegliVoce(w, 1063, 1);
        ImpostaTestoControllo(w, 1105, "90");
        ScegliVoce(w, 1063, 4);
        // The insertion X goes from 5 to 20; a value that was added instead would give 25.
        ImpostaTestoControllo(w, 1105, "20");
        ScegliVoce(w, 1063, 1); // selecting the angle again changes nothing
        SalvaImmagineFinestra(w, "proprieta_blocco.png");
        CliccaControllo(w, IDOK);
    });
    CProprietaEnte dlg;
    std::unique_ptr<CEnte> nuovo(dlg.Esegui(&blocco, nullptr));
    ASSERT_TRUE(nuovo);
    auto& b = static_cast<CBlocco&>(*nuovo);
    // The angle is typed in degrees but Angolo returns radians, so 90 becomes pi / 2.
    EXPECT_NEAR(b.Angolo(), 3.141592653589793 / 2, 1e-12);
    EXPECT_NEAR(b.Inserimento().x, 20, 1e-9);
    EXPECT_NEAR(b.Inserimento().y, 5, 1e-9);
    const GeometriaEnte& s = b.enti[0]->geometria;
    // The segment (5,5)-(15,5) turned by 90 degrees about (5,5) ends at (5,15); moving the
    // insertion by 15 in X takes that end to (20,15).
    EXPECT_NEAR(s.x2, 20, 1e-9);
    EXPECT_NEAR(s.y2, 15, 1e-9);
    EXPECT_EQ(blocco.Angolo(), 0.0); // the source is untouched

    // A hatch: its reference point moves the whole hatch.
    auto* quadrato = new CProfilo;
    // Each side starts where the previous one ended and the last returns to (0,0), giving a closed
    // 10 by 10 contour.
    for (const auto& [a, b2] : {std::pair{CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)}, std::pair{CPuntoXYZ(10, 0), CPuntoXYZ(10, 10)},
                                std::pair{CPuntoXYZ(10, 10), CPuntoXYZ(0, 10)}, std::pair{CPuntoXYZ(0, 10), CPuntoXYZ(0, 0)}})
        quadrato->Add(new CSegmento(a.x, a.y, 0, b2.x, b2.y, 0));
    quadrato->Ricalcola(0.0002);
    CCampitura campitura;
    campitura.contorni.Add(quadrato);
    campitura.stileCampitura.tipoCampitura = CAMPITURA_PIENA;
    campitura.AnnidaProfili();
    // Contour, style and nesting are all in place before this call; the rows and extents compared
    // below rely on its success.
    ASSERT_TRUE(campitura.Calcola());
    const auto righeCampitura = RigheProprieta(campitura, 4);
    ASSERT_EQ(righeCampitura.size(), 3u);
    const double x0 = campitura.geometria.xc;
    const CQuadrotto prima = campitura.Estensione();
    CString valore;
    // 17 significant digits carry a double through text without loss, so the typed X is 5 from the
    // old one, well within the 1e-9 tolerance.
    valore.Format("%.17g", x0 + 5);
    std::unique_ptr<CEnte> spostata = Modifica(dialoghi, campitura, 0, valore);
    ASSERT_TRUE(spostata);
    // Only X was typed, so the hatch extents must shift by 5 there and not at all in Y.
    EXPECT_NEAR(spostata->Estensione().xmin, prima.xmin + 5, 1e-9);
    EXPECT_NEAR(spostata->Estensione().ymin, prima.ymin, 1e-9);

    // A formatted text: height, reference point and the stored angle.
    CTestoDWG testo("AB");
    testo.altezzaTesto = 2.5;
    testo.ImpostaInserimento(3, 4);
    // More than a full turn on purpose: the row must show the stored 412.5, not the equivalent
    // 52.5.
    testo.ImpostaAngoloGradi(412.5);
    testo.Ricalcola();
    const auto righeTesto = RigheProprieta(testo, 4);
    ASSERT_EQ(righeTesto.size(), 5u);
    EXPECT_EQ(ValoreRiga(righeTesto, "H"), CString("2.5"));
    EXPECT_EQ(ValoreRiga(righeTesto, "XC"), CString("3"));
    // \xB0 is the degree sign as a single byte in the Western code page, so the label depends on
    // that encoding.
    EXPECT_EQ(ValoreRiga(righeTesto, "A\xB0"), CString("412.5"));
    std::unique_ptr<CEnte> spostato = Modifica(dialoghi, testo, 2, "-1");
    ASSERT_TRUE(spostato);
    EXPECT_NEAR(static_cast<CTestoDWG&>(*spostato).InserimentoY(), -1, 1e-9);
    // Typing Y must leave the X of the insertion point alone.
    EXPECT_NEAR(static_cast<CTestoDWG&>(*spostato).InserimentoX(), 3, 1e-9);
}

TEST_F(ProprietaEnte, FiguraConInumeriDegliEstremi)
{
    // The picture marks the start and end points with "1" and "2" in the check colour.
    app.WriteProfileInt("Verifiche", "Colore2", 0x00FF00);
    CSegmento segmento(0, 0, 0, 10, 5, 0);
    // Colours are stored as 0x00BBGGRR, so this is red: the segment's own line cannot be counted
    // among the green pixels.
    segmento.ImpostaColore(0x0000FF);
    // Stays at -1 if the handler stops at a failed ASSERT, so the final check fails too.
    int verdi = -1;
    dialoghi.Registra(237, [&](CWnd& w) {
        ASSERT_TRUE(SalvaImmagineFinestra(w, "proprieta_figura.png"));
        // The figure is checked through the saved picture, read back from the same file name.
        CxImageZev immagine;
        ASSERT_TRUE(immagine.Carica("proprieta_figura.png"));
        verdi = 0;
        for (DWORD y = 0; y < immagine.GetHeight(); ++y)
            for (DWORD x = 0; x < immagine.GetWidth(); ++x) {
                const RGBQUAD c = immagine.GetPixelColor(static_cast<long>(x), static_cast<long>(y));
                // The condition adds 1 or 0. The limits accept slightly blended green but reject
                // white, whose red and blue are high as well.
                verdi += c.rgbGreen > 200 && c.rgbRed < 60 && c.rgbBlue < 60;
            }
        CliccaControllo(w, IDCANCEL);
    });
    CProprietaEnte dlg;
    std::unique_ptr<CEnte> nessuno(dlg.Esegui(&segmento, nullptr));
    EXPECT_FALSE(nessuno);
    // Only the amount of green is tested, not the shape or place of the digits.
    EXPECT_GT(verdi, 5);
}
