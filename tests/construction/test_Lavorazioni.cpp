// The cutting sequence on the lead-in layer: the cut nearest a point with and without its leads,
// counts from the file that exceed the cut, and undoing the last cut or rapid move.
#include "SupportoCostruzioni.h"
#include "profiles/CProfilo.h"

namespace {

class Lavorazioni : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        doc.annulla.Close();
        AggiungiLivelloAttacchi();
    }
    void Aggiungi(CEnte* e)
    {
        e->numeroLivello = LIVELLO_ATTACCHI;
        ASSERT_TRUE(doc.livelloAttacchi->Aggiungi(e, true));
    }
    // A square cut at x0 with one lead-in and one lead-out segment.
    void Taglio(double x0, int entrata = 1, int uscita = 1)
    {
        auto* in = new CSegmento(x0 - 5, -5, 0, x0, 0, 0);
        in->ImpostaAttributoIntero(-15, entrata, "Entrata");
        Aggiungi(in);
        const double x[5] = {x0, x0 + 10, x0 + 10, x0, x0}, y[5] = {0, 0, 10, 10, 0};
        for (int i = 0; i < 4; ++i) Aggiungi(new CSegmento(x[i], y[i], 0, x[i + 1], y[i + 1], 0));
        auto* out = new CSegmento(x0, 0, 0, x0 - 5, 5, 0);
        out->ImpostaAttributoIntero(-16, uscita, "Uscita");
        Aggiungi(out);
    }
};

} // namespace

TEST_F(Lavorazioni, TrovaEdAnnulla)
{
    Taglio(0);
    Taglio(100);
    CProfilo p;
    CEnte* entrata = nullptr;
    EXPECT_EQ(doc.TrovaLavorazione(CPuntoXYZ(110, 5, 0), &entrata, p, false), 4);
    EXPECT_EQ(entrata, doc.livelloAttacchi->enti[6]);
    EXPECT_EQ(p[0], doc.livelloAttacchi->enti[7]);
    p.RemoveAll();
    EXPECT_EQ(doc.TrovaLavorazione(CPuntoXYZ(110, 5, 0), &entrata, p, true), 6);
    p.RemoveAll();
    // Nearer A's lead-out than anything of B.
    EXPECT_EQ(doc.TrovaLavorazione(CPuntoXYZ(-4, 4, 0), &entrata, p, false), 4);
    EXPECT_EQ(entrata, doc.livelloAttacchi->enti[0]);
    p.RemoveAll();

    const std::string prima = Dump(doc);
    EXPECT_EQ(doc.AnnullaAttacchi(false), 2);
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_EQ(doc.AnnullaAttacchi(true), 2);
    EXPECT_EQ(Presenti(doc).size(), 6u);
    EXPECT_EQ(doc.AnnullaAttacchi(true), 1);
    EXPECT_EQ(Presenti(doc).size(), 0u);
    EXPECT_TRUE(doc.Annulla());
    EXPECT_TRUE(doc.Annulla());
    EXPECT_EQ(Dump(doc), prima);
    // A rapid move after the last cut goes first, the cut stays.
    ASSERT_TRUE(doc.CreaRapido(CPuntoXYZ(110, 0, 0), CPuntoXYZ(200, 0, 0)));
    EXPECT_EQ(doc.AnnullaAttacchi(true), 2);
    EXPECT_EQ(Dump(doc), prima);
}

TEST_F(Lavorazioni, ConteggiDalFileOltreIlTaglio)
{
    // A cut without a lead-out marker: nothing.
    auto* in = new CSegmento(0, 0, 0, 1, 0, 0);
    in->ImpostaAttributoIntero(-15, 1);
    Aggiungi(in);
    Aggiungi(new CSegmento(1, 0, 0, 2, 0, 0));
    CProfilo p;
    CEnte* entrata = nullptr;
    EXPECT_EQ(doc.TrovaLavorazione(CPuntoXYZ(1.5, 0, 0), &entrata, p, false), 0);
    EXPECT_EQ(p.GetSize(), 0);
    // Lead counts larger than the cut never remove past its members.
    PreparaLivelli(doc, 1);
    SetUp();
    Taglio(0, 50, 70);
    EXPECT_EQ(doc.TrovaLavorazione(CPuntoXYZ(5, 5, 0), &entrata, p, false), 0);
    EXPECT_EQ(doc.CreaAttaccoSuMembro(nullptr, nullptr, CPuntoXYZ(), 0, 1), false);
    EXPECT_EQ(doc.AnnullaLavorazioni(1, 1), 0);
}
