// The other face of bevelled cuts: flattened copies of lead-in groups on the checks layer, none for
// ordinary groups, none without bevel angles when only looking.
#include "SupportoCostruzioni.h"

namespace {

class Simulazione3D : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        doc.annulla.Close();
        attacchi = AggiungiLivelloAttacchi();
        verifiche = AggiungiLivelloVerifiche();
        doc.spessoreMateriale = 20;
    }
    // A square cut at x0 with a lead-in, in a lead-in group or an ordinary one.
    void Taglio(double x0, bool entrata, bool faccia)
    {
        auto aggiungi = [&](CEnte* e) {
            e->numeroLivello = LIVELLO_ATTACCHI;
            e->geometria.ImpostaZEstremi(5, 5);
            ASSERT_TRUE(attacchi->Aggiungi(e, true));
        };
        auto* in = new CSegmento(x0 - 5, 0, 0, x0, 0, 0);
        if (entrata) in->ImpostaAttributoIntero(-15, 1);
        if (faccia) in->ImpostaAttributoIntero(-50, 1);
        aggiungi(in);
        const double x[5] = {x0, x0 + 10, x0 + 10, x0, x0}, y[5] = {0, 0, 10, 10, 0};
        for (int i = 0; i < 4; ++i) aggiungi(new CSegmento(x[i], y[i], 0, x[i + 1], y[i + 1], 0));
    }
    std::vector<CEnte*> Provvisori() const
    {
        std::vector<CEnte*> v;
        for (INT_PTR i = 0; i < verifiche->enti.GetSize(); ++i)
            if (!verifiche->enti[i]->Cancellato()) v.push_back(verifiche->enti[i]);
        return v;
    }
    CLivello* attacchi = nullptr;
    CLivello* verifiche = nullptr;
};

} // namespace

TEST_F(Simulazione3D, FacceDeiGruppi)
{
    // Ordinary groups only: nothing.
    Taglio(0, false, false);
    doc.Simulazione3D(true);
    EXPECT_TRUE(Provvisori().empty());

    // A lead-in group without -50: a flattened copy of itself, style 2, thickness 1, not journalled.
    Taglio(50, true, false);
    const bool annullabilePrima = doc.annulla.CanUndo();
    doc.Simulazione3D(true);
    const std::vector<CEnte*> v = Provvisori();
    ASSERT_EQ(v.size(), 5u);
    for (CEnte* e : v) {
        EXPECT_EQ(e->stile, 2);
        EXPECT_EQ(e->spessore, 1);
        EXPECT_EQ(e->geometria.Z1(), 0);
        EXPECT_EQ(e->geometria.Z2(), 0);
        EXPECT_GE(e->geometria.x1, 45);
    }
    EXPECT_EQ(doc.annulla.CanUndo(), annullabilePrima);
    // The drawing's own entities are untouched.
    EXPECT_EQ(attacchi->enti[5]->geometria.Z1(), 5);
    doc.RimuoviMarcatori(0xF0000000);
    for (INT_PTR i = 0; i < verifiche->enti.GetSize(); ++i) delete verifiche->enti[i];
    verifiche->enti.RemoveAll();

    // Only looking: a lead-in group with -50 but no bevel angles gets no other face.
    Taglio(100, true, true);
    doc.Simulazione3D(false);
    EXPECT_TRUE(Provvisori().empty());
}
