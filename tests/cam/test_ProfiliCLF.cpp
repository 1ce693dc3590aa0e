// The cut sequence of a drawn job against its golden text; the kerf, the marking and the rapids.
#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "support/LocaleVirgola.h"

namespace {

class ProfiliCLF : public DisegnoCam
{
protected:
    // An outline with a hole, a marking chain, a full circle cut with its leads.
    void Lavoro()
    {
        TaglioQuadrato(0, 0, 20);
        TaglioQuadrato(7, 7, 6);
        Segmento(30, 0, 35, 0, CAM_MARCATURA);
        Segmento(35, 0, 35, 4, CAM_MARCATURA);
        Segmento(38, 0, 40, 2, CAM_MARCATURA); // a second chain, apart
        CEnte* entrata = Segmento(62, 10, 65, 10, CAM_ENTRATA);
        entrata->ImpostaAttributoIntero(-15, 1);
        entrata->ImpostaAttributoIntero(-18, -2);
        entrata->ImpostaAttributoReale(-19, 3);
        CEnte* cerchio = Arco(70, 10, 5, M_PI, M_PI, CAM_TAGLIO);
        cerchio->ImpostaAttributoIntero(-63, 2);
        CEnte* uscita = Arco(62.5, 10, 2.5, 0, M_PI / 2, CAM_USCITA);
        uscita->ImpostaAttributoIntero(-16, 1);
    }
    std::string Scrivi(CRapidiAutomatici& r, bool conEsegui = true)
    {
        if (conEsegui) EXPECT_TRUE(r.Esegui(&doc, 0.001, nullptr));
        bool esito = false;
        std::string testo = ScrittoCam([&](CScrittoreTesto* f) { esito = r.ScriviCLFProfili(f, &doc, false); });
        EXPECT_TRUE(esito);
        return testo;
    }
};

TEST_F(ProfiliCLF, LavoroConKerfZero)
{
    Lavoro();
    CRapidiAutomatici r;
    ConfrontaOro("lavoro_kerf0.clf", Scrivi(r));
}

TEST_F(ProfiliCLF, LavoroConKerfInVirgola)
{
    LocaleVirgola virgola;
    Lavoro();
    kerf = 0.5;
    CRapidiAutomatici r;
    ConfrontaOro("lavoro_kerf05.clf", Scrivi(r));
}

} // namespace
