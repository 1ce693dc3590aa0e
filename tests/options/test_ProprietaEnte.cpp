// Entity properties: typed values change the copy by kind and row, selecting rows changes nothing,
// an invalid formula and Cancel change nothing.
#include <gtest/gtest.h>

#include <memory>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "options/ProprietaEnte.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

class ProprietaEnte : public ::testing::Test
{
protected:
    ProprietaEnte()
    {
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
        ScegliVoce(w, 1063, riga);
        ImpostaTestoControllo(w, 1105, valore);
        CliccaControllo(w, ok ? IDOK : IDCANCEL);
    });
    CProprietaEnte dlg;
    return std::unique_ptr<CEnte>(dlg.Esegui(&ente, nullptr));
}

} // namespace

TEST_F(ProprietaEnte, ValoreDigitatoPerTipoERiga)
{
    const struct
    {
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
        EXPECT_NEAR(copia->geometria.*c.campo, c.atteso, 1e-9) << c.valore;
    }
}

TEST_F(ProprietaEnte, SelezionareLeRigheNonSpostaLaGeometria)
{
    // An angle that the shown decimals round: clicking through every row and OK keeps it exact.
    CSegmento s(0, 0, 0, 3, 1.234567891, 0);
    dialoghi.Registra(237, [&](CWnd& w) {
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
    ASSERT_TRUE(copia);
    EXPECT_DOUBLE_EQ(copia->geometria.raggio, 5);
    EXPECT_FALSE(Modifica(dialoghi, c, 3, "9", false));
    EXPECT_DOUBLE_EQ(c.geometria.raggio, 5);
}

TEST_F(ProprietaEnte, CurvaSenzaArchiNodoDopoNumPoli)
{
    const CPuntoXYZ punti[3] = {CPuntoXYZ(0, 0, 0), CPuntoXYZ(10, 5, 0), CPuntoXYZ(20, 0, 0)};
    CCurva curva(punti, 3, 0, false, 0.01, 0.1, 10, true);
    ASSERT_EQ(curva.NumeroPoli(), 3);
    std::vector<RigaProprieta> righe = RigheProprieta(curva, 4);
    ASSERT_GE(righe.size(), 6u);
    EXPECT_EQ(righe[3].etichetta, CString("NumPoli")); // no "Raggio Min" without arcs
    EXPECT_EQ(righe[5].etichetta, CString("Y1"));
    const auto copia = Modifica(dialoghi, curva, 5, "7");
    ASSERT_TRUE(copia);
    EXPECT_DOUBLE_EQ(static_cast<CCurva&>(*copia).PuntoPolo(0).y, 7);
}
