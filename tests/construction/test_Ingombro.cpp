// The footprint: pixel size by extents, nothing without live lead-in entities, the outline of the
// cut with its holes, far lead-ins and rapid moves left out, a second run replacing the first.
#include "SupportoCostruzioni.h"
#include "blocks/CBlocco.h"
#include "construction/Ingombro.h"
#include "imaging/image/CxImageZev.h"
#include "../support/Messaggi.h"

namespace {

class Ingombro : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        doc.annulla.Close();
        // No progress window without an application.
        doc.stato = false;
        attacchi = AggiungiLivelloAttacchi();
        verifiche = AggiungiLivelloVerifiche();
        profilo.WriteProfileInt("Attacchi", "iColoreRapidi", 12);
    }
    void TearDown() override
    {
        profilo.WriteProfileString("Attacchi", "iColoreRapidi", nullptr);
        Costruzioni::TearDown();
    }
    void Quadrato(double x0, double y0, double lato)
    {
        const double x[5] = {x0, x0 + lato, x0 + lato, x0, x0}, y[5] = {y0, y0, y0 + lato, y0 + lato, y0};
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(doc.AggiungiEnte(new CSegmento(x[i], y[i], 0, x[i + 1], y[i + 1], 0)));
    }
    CEnte* Attacco(double x0, double y0, double x1, double y1)
    {
        auto* s = new CSegmento(x0, y0, 0, x1, y1, 0);
        s->numeroLivello = LIVELLO_ATTACCHI;
        EXPECT_TRUE(attacchi->Aggiungi(s, true));
        return s;
    }
    std::vector<CBlocco*> Blocchi()
    {
        std::vector<CBlocco*> v;
        for (INT_PTR i = 0; i < verifiche->enti.GetSize(); ++i)
            if (!verifiche->enti[i]->Cancellato()) v.push_back(dynamic_cast<CBlocco*>(verifiche->enti[i]));
        return v;
    }
    CLivello* attacchi = nullptr;
    CLivello* verifiche = nullptr;
};

} // namespace

TEST(PassoIngombro, PerLatoMaggiore)
{
    struct Caso
    {
        double larghezza, altezza, passo;
    };
    for (const Caso& c : {Caso{200, 100, 0.5}, Caso{6000, 3000, 2}, Caso{400, 10, 1}, Caso{3000, 3000, 1},
                          Caso{100, 300, 0.75}}) {
        SCOPED_TRACE(c.larghezza);
        EXPECT_DOUBLE_EQ(PassoPixelIngombro(CQuadrotto(0, 0, c.larghezza, c.altezza)), c.passo);
    }
}

TEST_F(Ingombro, SenzaAttacchiVivi)
{
    Quadrato(0, 0, 100);
    EXPECT_EQ(doc.CreaIngombro(false), 0);
    CEnte* a = Attacco(-10, 0, 0, 0);
    doc.EliminaEnte(a);
    EXPECT_EQ(doc.CreaIngombro(false), 0);
    EXPECT_TRUE(Blocchi().empty());
    doc.livelloAttacchi = nullptr;
    EXPECT_EQ(doc.CreaIngombro(true), 0);
    doc.livelloAttacchi = attacchi;
}

TEST_F(Ingombro, ContornoConForoEAttacchiLontani)
{
    Quadrato(0, 0, 100);
    Quadrato(30, 30, 40);
    Attacco(-10, 50, 0, 50);
    // The check only answers.
    EXPECT_EQ(doc.CreaIngombro(true), 1);
    EXPECT_TRUE(Blocchi().empty());

    ASSERT_EQ(doc.CreaIngombro(false), 2);
    std::vector<CBlocco*> b = Blocchi();
    ASSERT_EQ(b.size(), 2u);
    // The outer border runs round the square and its lead-in, within a few pixels of them.
    const double w = PassoPixelIngombro(CQuadrotto(-10, 0, 100, 100));
    CQuadrotto fuori = b[0]->enti.Area > b[1]->enti.Area ? b[0]->enti.Ingombro : b[1]->enti.Ingombro;
    CQuadrotto foro = b[0]->enti.Area > b[1]->enti.Area ? b[1]->enti.Ingombro : b[0]->enti.Ingombro;
    EXPECT_NEAR(fuori.xmin, -10, 5 * w);
    EXPECT_NEAR(fuori.xmax, 100, 5 * w);
    EXPECT_NEAR(fuori.ymin, 0, 5 * w);
    EXPECT_NEAR(fuori.ymax, 100, 5 * w);
    EXPECT_NEAR(foro.xmin, 30, 5 * w);
    EXPECT_NEAR(foro.xmax, 70, 5 * w);
    EXPECT_LT(foro.xmin - fuori.xmin, 45);

    // A lead-in far from the cut and a rapid move: the first is traced and dropped, the second
    // is not painted; the run replaces the blocks of the first.
    Attacco(300, 300, 310, 300);
    CEnte* rapido = Attacco(50, -30, 50, -1);
    rapido->colore = 0x0000FF;
    const int indice = IndiceColore16(rapido->colore);
    profilo.WriteProfileInt("Attacchi", "iColoreRapidi", indice);
    ASSERT_EQ(doc.CreaIngombro(false), 2);
    b = Blocchi();
    ASSERT_EQ(b.size(), 2u);
    const double w2 = PassoPixelIngombro(CQuadrotto(-10, -30, 310, 300));
    for (CBlocco* x : b) {
        EXPECT_LT(x->Estensione().xmax, 100 + 5 * w2);
        EXPECT_GT(x->Estensione().ymin, -5 * w2);
    }
}

TEST_F(Ingombro, TroppiBordiDetti)
{
    // 2,500 small squares: their borders need more than the chain array holds. The person is
    // told and no footprint is placed.
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j) Quadrato(i * 30, j * 30, 10);
    Attacco(-5, 5, 0, 5);
    MessaggiRegistrati messaggi;
    EXPECT_EQ(doc.CreaIngombro(false), -1);
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_TRUE(Blocchi().empty());
}

TEST_F(Ingombro, FacceInclinateDegliAttacchi)
{
    // A cut along the square's lower edge, inclined 45° in a sheet 10 thick: the face leans out
    // of the square on side 2 and into it on side 0.
    doc.spessoreMateriale = 10;
    Quadrato(0, 0, 100);
    for (int lato : {0, 2}) {
        SCOPED_TRACE(lato);
        for (INT_PTR i = 0; i < attacchi->enti.GetSize(); ++i) delete attacchi->enti[i];
        attacchi->enti.RemoveAll();
        CEnte* taglio = Attacco(0, 0, 100, 0);
        taglio->ImpostaAttributoReale(-58, 45);
        taglio->ImpostaAttributoReale(-59, 45);
        taglio->ImpostaAttributoIntero(-57, lato);
        ASSERT_GE(doc.CreaIngombro(false), 1);
        double ymin = 1e9;
        for (CBlocco* b : Blocchi()) ymin = std::min(ymin, b->Estensione().ymin);
        const double w = PassoPixelIngombro(CQuadrotto(0, lato == 2 ? -10 : 0, 100, 100));
        EXPECT_NEAR(ymin, lato == 2 ? -10 : 0, 5 * w);
    }
    // The footprint of side 2 over the square, to look at: the outline runs 10 below its edge.
    for (CEnte* e : Presenti(doc)) e->colore = 0xFFFFFF;
    for (CBlocco* b : Blocchi())
        for (INT_PTR i = 0; i < b->enti.GetSize(); ++i) {
            CEnte* copia = b->enti[i]->Clona();
            copia->colore = 0x00FFFF;
            ASSERT_TRUE(doc.AggiungiEnte(copia));
            copia->colore = 0x00FFFF;
        }
    CxImageZev immagine;
    ASSERT_TRUE(immagine.Create(600, 600, 24));
    const CQuadrotto vista(-20, -20, 120, 120);
    DisegnaAnteprimaDocumento(doc, immagine, &vista);
    EXPECT_TRUE(immagine.Save(VANTREL_CARTELLA_BUILD "/ingombro_facce.png", CXIMAGE_FORMAT_PNG));
}
