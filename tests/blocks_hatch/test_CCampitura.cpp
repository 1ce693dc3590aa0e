// The hatch entity: attribute setters, picking distance, copies, equality and transforms.
#include <gtest/gtest.h>

#include <memory>

#include "Supporto.h"
#include "blocks/hatch/RegistraCampiture.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CPunto.h"

namespace {

CCampitura* CampituraPiena(std::initializer_list<CProfilo*> profili, short tipo = CAMPITURA_PIENA)
{
    auto* h = new CCampitura;
    for (CProfilo* p : profili) h->contorni.Add(p);
    h->stileCampitura.tipoCampitura = tipo;
    h->stileCampitura.fileImmagine = "immagine.png";
    h->AnnidaProfili();
    EXPECT_TRUE(h->Calcola());
    return h;
}

double Distanza(CCampitura& h, double x, double y)
{
    CPunto p(x, y, 0);
    return h.DistanzaDaEnte(&p);
}

} // namespace

TEST(CCampitura, ColoreStileESpessorePassanoAlRiempimento)
{
    std::unique_ptr<CCampitura> h(CampituraLinee({Quadrato(0, 0, 100)}, 0, 10));
    ASSERT_GT(h->riempimento.GetSize(), 0);
    // While the document reads the hatch, the pattern keeps its own colours.
    h->stileCampitura.coloriMotivo = 1;
    h->ImpostaInInserimento(true);
    EXPECT_EQ(h->ImpostaColore(0x00FF00), 0u);
    EXPECT_EQ(h->stileCampitura.coloriMotivo, 1);
    EXPECT_EQ(h->stileCampitura.colore1, 0x00FF00u);
    EXPECT_EQ(h->stileCampitura.coloreRiempimento, 0x00FF00u);
    EXPECT_NE(h->riempimento[0]->Colore(), 0x00FF00u);
    h->ImpostaInInserimento(false);
    // Outside reading a change turns the pattern to the hatch's own colour.
    h->ImpostaColore(0x123456);
    EXPECT_EQ(h->stileCampitura.coloriMotivo, 0);
    for (INT_PTR i = 0; i < h->riempimento.GetSize(); ++i) EXPECT_EQ(h->riempimento[i]->Colore(), 0x123456u);
    EXPECT_EQ(h->ImpostaSpessore(0), 1);
    EXPECT_EQ(h->spessore, 1);
    h->ImpostaSpessore(3);
    h->ImpostaStile(2);
    EXPECT_EQ(h->riempimento[0]->spessore, 3);
    EXPECT_EQ(h->riempimento[0]->stile, 2);

    // A colour index attribute gives one of the sixteen colours and goes away; a bad index is ignored.
    h->ImpostaAttributoIntero(ATTRIBUTO_INDICE_COLORE, 12);
    h->ImpostaColore(0x111111);
    EXPECT_EQ(h->Colore(), 0x0000FFu);
    int valore = 0;
    EXPECT_LT(h->LeggiAttributoIntero(ATTRIBUTO_INDICE_COLORE, valore), 0);
    h->ImpostaAttributoIntero(ATTRIBUTO_INDICE_COLORE, 99);
    h->ImpostaColore(0x222222);
    EXPECT_EQ(h->Colore(), 0x222222u);
}

TEST(CCampitura, DistanzaRiempimentoPienoConForiEIsole)
{
    std::unique_ptr<CCampitura> h(
        CampituraPiena({Quadrato(0, 0, 100), Quadrato(20, 20, 60), Quadrato(40, 40, 20)}));
    EXPECT_EQ(h->contaVertici.GetSize(), 3);
    EXPECT_EQ(h->verticiPoligoni.GetSize(), 12);
    EXPECT_NEAR(Distanza(*h, 10, 50), 10 - 0.001, 1e-9);  // in the region: nearest member, a little nearer
    EXPECT_EQ(Distanza(*h, 30, 50), -1);                   // in the hole: none
    EXPECT_NEAR(Distanza(*h, 50, 50), 10 - 0.001, 1e-9);  // on the island: filled again
    EXPECT_NEAR(Distanza(*h, 130, 50), 30, 1e-9);          // outside: the outline's distance
    EXPECT_NEAR(Distanza(*h, 0, 50), -0.001, 1e-9);       // on the outline
    // A line fill measures to its lines.
    std::unique_ptr<CCampitura> linee(CampituraLinee({Quadrato(0, 0, 100)}, 0, 10));
    EXPECT_NEAR(Distanza(*linee, 50, 13), 3, 1e-9);
    std::unique_ptr<CCampitura> tondo(CampituraPiena({Cerchio(0, 0, 10)}));
    ASSERT_EQ(tondo->contaVertici.GetSize(), 1);
    EXPECT_GE(tondo->contaVertici[0], 6);
    ASSERT_EQ(tondo->verticiPoligoni.GetSize(), tondo->contaVertici[0]);
    for (INT_PTR i = 0; i < tondo->verticiPoligoni.GetSize(); ++i)
        EXPECT_NEAR(std::hypot(tondo->verticiPoligoni[i].x, tondo->verticiPoligoni[i].y), 10, 1e-9);
}

TEST(CCampitura, LaSceltaPrendeIRiempimentiPieniConIlSegno)
{
    RegistraCampiture();
    struct Caso
    {
        short tipo;
        double x, y;
        bool campitura; // the hatch is picked rather than the segment on its edge
    };
    const Caso casi[] = {
        {CAMPITURA_PIENA, 50, 0, true},      // on its outline the filled hatch wins over the segment there
        {CAMPITURA_IMMAGINE, 50, 0, true},
        {CAMPITURA_LINEE, 50, 0, false},     // a line fill measures its lines as they are
        {CAMPITURA_PIENA, 50, 50, false},    // in the hole there is nothing of it
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.tipo << " at " << c.x << "," << c.y);
        CVantrelDoc doc;
        doc.disegnoModello = false;
        doc.OnNewDocument();
        CCampitura* h = c.tipo == CAMPITURA_LINEE ? CampituraLinee({Quadrato(0, 0, 100), Quadrato(30, 30, 40)}, 0, 10)
                                                  : CampituraPiena({Quadrato(0, 0, 100), Quadrato(30, 30, 40)}, c.tipo);
        EXPECT_EQ(EntiComposti().tipoRiempimento(h), c.tipo);
        auto* s = new CSegmento(0, 0, 0, 100, 0, 0);
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(s, 1));
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(h, 1));
        CPuntoXYZ punto(c.x, c.y);
        const CQuadrotto finestra(-200, -200, 300, 300);
        CEnte* e = doc.CercaEnte(punto, &finestra, ENTE_SEGMENTO | ENTE_CAMPITURA, CERCA_PUNTO_STESSO, false, -1, false,
                                 false, 0, 0, -1);
        EXPECT_EQ(e, c.campitura ? static_cast<CEnte*>(h) : static_cast<CEnte*>(s));
    }
    EXPECT_EQ(EntiComposti().tipoRiempimento(nullptr), -1);
}

TEST(CCampitura, CopiaUgualeETrasformazione)
{
    std::unique_ptr<CCampitura> h(CampituraLinee({Quadrato(0, 0, 100), Quadrato(30, 30, 40)}, 30, 7, 3, 4));
    h->ImpostaAttributoIntero(5, 9);
    h->conSottoprogrammi = true;
    h->profiliSottoprogrammi.Add(Quadrato(0, 0, 1));
    auto* posti = new CArrayPuntiCampitura;
    posti->Add(new CPuntoXYZ(1, 2, 0));
    h->posizioniSottoprogrammi.Add(posti);
    std::unique_ptr<CCampitura> copia(static_cast<CCampitura*>(h->Clona()));
    ASSERT_TRUE(copia);
    EXPECT_NE(copia->contorni[0], h->contorni[0]);
    EXPECT_EQ(copia->riempimento.GetSize(), h->riempimento.GetSize());
    EXPECT_NE(copia->riempimento[0], h->riempimento[0]);
    ASSERT_EQ(copia->posizioniSottoprogrammi.GetSize(), 1);
    EXPECT_EQ((*copia->posizioniSottoprogrammi[0])[0]->y, 2);
    int v = 0;
    EXPECT_GE(copia->LeggiAttributoIntero(5, v), 0);
    EXPECT_TRUE(copia->Uguale(*h));
    EXPECT_TRUE(h->Uguale(*copia));

    // Moving it moves the boundaries, not the pattern's anchor: the lines are recomputed in place.
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, 0, 0);
    ImpostaDestinazioneTrasformazione(&t, 0, 0.5);
    copia->Trasforma(t);
    EXPECT_NEAR(copia->Estensione().ymin, 0.5, 1e-9);
    EXPECT_EQ(copia->stileCampitura.origineY, 4);
    EXPECT_FALSE(copia->Uguale(*h));
    copia->stileCampitura.origineY = 4.5;
    EXPECT_TRUE(copia->Uguale(*h));
    copia->stileCampitura.angolo1 = 31;
    EXPECT_FALSE(copia->Uguale(*h));

    EXPECT_EQ(h->ProfiloPiuVicino(CPuntoXYZ(50, 49)), 1);
    EXPECT_EQ(h->ProfiloPiuVicino(CPuntoXYZ(50, -3)), 0);
    CPuntoXYZ centro;
    EXPECT_TRUE(h->Centro(centro));
    EXPECT_EQ(centro.x, 3);
    EXPECT_EQ(h->Tipo(), ENTE_CAMPITURA);
    EXPECT_EQ(h->ContaEnti(), h->riempimento.GetSize());
}
