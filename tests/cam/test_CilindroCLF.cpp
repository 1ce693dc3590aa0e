// The cut sequence wrapped on a cylinder: the side of the compensation.
#include <gtest/gtest.h>

#include "SupportoCam.h"

namespace {

class CilindroCLF : public DisegnoCam
{
protected:
    std::string Scrivi()
    {
        CRapidiAutomatici r;
        EXPECT_TRUE(r.Esegui(&doc, 0.001, nullptr));
        bool esito = false;
        std::string t = ScrittoCam([&](CScrittoreTesto* f) { esito = r.ScriviCLFSegmenti(f, &doc, 0, 0, 1, 1, 0); });
        EXPECT_TRUE(esito);
        return t;
    }
};

// A square of 20 cut from the middle of its left side, the straight lead-in square to it from
// outside (x < 0) or from inside, the cut running up or down that side. The lead-in's side of the
// travel is the compensation's.
struct CasoLato
{
    double xAttacco;
    bool su;
    const char* offset;
};

const CasoLato kCasiLato[] = {
    {-3, true, "4,OFFSET,LFT"},
    {3, true, "4,OFFSET,RGT"},
    {-3, false, "4,OFFSET,RGT"},
    {3, false, "4,OFFSET,LFT"},
};

TEST_F(CilindroCLF, LatoDellAttaccoSquadrato)
{
    for (const CasoLato& c : kCasiLato) {
        SCOPED_TRACE(std::to_string(c.xAttacco) + (c.su ? " up" : " down"));
        for (INT_PTR i = doc.livelli[0]->enti.GetSize() - 1; i >= 0; --i) doc.EliminaEnte(doc.livelli[0]->enti[i]);
        NuovoPasso();
        CEnte* entrata = Segmento(c.xAttacco, 10, 0, 10, CAM_ENTRATA);
        entrata->ImpostaAttributoIntero(-15, 1);
        if (c.su) {
            Segmento(0, 10, 0, 20, CAM_TAGLIO);
            Segmento(0, 20, 20, 20, CAM_TAGLIO);
            Segmento(20, 20, 20, 0, CAM_TAGLIO);
            Segmento(20, 0, 0, 0, CAM_TAGLIO);
            Segmento(0, 0, 0, 10, CAM_TAGLIO);
        } else {
            Segmento(0, 10, 0, 0, CAM_TAGLIO);
            Segmento(0, 0, 20, 0, CAM_TAGLIO);
            Segmento(20, 0, 20, 20, CAM_TAGLIO);
            Segmento(20, 20, 0, 20, CAM_TAGLIO);
            Segmento(0, 20, 0, 10, CAM_TAGLIO);
        }
        CEnte* uscita = Segmento(0, 10, c.xAttacco / 2, 12, CAM_USCITA);
        uscita->ImpostaAttributoIntero(-16, 1);
        const std::string testo = Scrivi();
        EXPECT_NE(testo.find(c.offset), std::string::npos) << testo;
        // The cut runs as drawn: up reaches y 20 before y 0.
        EXPECT_EQ(testo.find("2,LINE,0.000000,20.000000") < testo.find("2,LINE,0.000000,0.000000"), c.su) << testo;
    }
}

} // namespace
