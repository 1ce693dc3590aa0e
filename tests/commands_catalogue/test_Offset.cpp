// Offsets: the sign of the distance each command passes, the distance kept, the selection offset
// on a yes; the array acting at once.
#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CCerchio.h"
#include "support/Messaggi.h"

namespace {

// Replaces three catalogue operations with recorders, so these tests check what the commands pass
// on and not the resulting geometry. The offsets log their distances, the array counts its calls,
// and the drawing holds one circle to pick.
class Offset : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        OperazioniCatalogo().offsetProfilo = [this](CVantrelDoc*, CEnte*, CPuntoXYZ, CEnte* secondo, double d, double,
                                                    int, bool, bool, bool, bool, bool) {
            distanze.push_back(d);
            secondi.push_back(secondo);
            return 1;
        };
        OperazioniCatalogo().offsetSelezione = [this](CVantrelDoc*, double d, double, int, bool, bool, bool) {
            selezione.push_back(d);
            return 1;
        };
        OperazioniCatalogo().matrice = [this](CVantrelDoc*, double, bool) { ++matrici; };
        cerchio = Aggiungi(new CCerchio(CPuntoXYZ(100, 100), 30));
    }
    void TearDown() override
    {
        // The recorders capture this fixture while the table of operations outlives it, so it must
        // be reset here or a later call would reach a destroyed object.
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    std::vector<double> distanze, selezione;
    std::vector<CEnte*> secondi;
    int matrici = 0;
    CEnte* cerchio = nullptr;
};

TEST_F(Offset, InternoPassaMenoCinqueEsternoCinqueEntrambiTengonoCinque)
{
    Avvia(33011, {"5"});
    // On the circle: centre x 100 plus radius 30.
    Clic(CPuntoXYZ(130, 100));
    Avvia(33010, {"5"});
    Clic(CPuntoXYZ(130, 100));
    // The same typed 5 arrives as -5 from the inner command and as 5 from the outer one. The
    // stored setting stays positive, so the sign belongs to the call only.
    EXPECT_EQ(distanze, (std::vector<double>{-5, 5}));
    EXPECT_EQ(secondi, (std::vector<CEnte*>{nullptr, nullptr}));
    EXPECT_DOUBLE_EQ(G().DistanzaImpostata, 5);
}

TEST_F(Offset, ConUnaSelezioneEUnSiTuttiIProfiliSelezionati)
{
    cerchio->Evidenzia(true);
    doc->AggiornaSelezione(false);
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDYES);
    // Away from the circle, so it is the selection that brings it in.
    Muovi(CPuntoXYZ(10, 10));
    Avvia(33011, {"2"});
    EXPECT_EQ(selezione, (std::vector<double>{-2}));
    EXPECT_EQ(G().Comando, 33011);
}

TEST_F(Offset, MatriceAgisceSubitoEIlComandoContinua)
{
    Avvia(32857);
    Clic(CPuntoXYZ(10, 10));
    Avvia(33201);
    // The array ran during its start, and the command already active kept its one point.
    EXPECT_EQ(matrici, 1);
    EXPECT_EQ(G().Comando, 32857);
    EXPECT_EQ(G().PassiDati(), 1);
}

} // namespace
