// Layers, extents fractions, work fields, short entities and "Min" markers.
#include "SupportoCostruzioni.h"
#include "../support/Messaggi.h"
#include "blocks/CBlocco.h"
#include "construction/DatiLastra.h"
#include "construction/Registra.h"
#include "document/EntiComposti.h"

TEST_F(Costruzioni, LivelliEFrazioni)
{
    // A hidden layer cannot become current: the call fails and layer 0 stays current. The same
    // call succeeds once the flag is back.
    doc.livelli[1]->flag &= ~LIVELLO_VISIBILE;
    EXPECT_FALSE(doc.ImpostaLivelloCorrente(1));
    EXPECT_EQ(doc.NumeroLivelloCorrente(), 0);
    doc.livelli[1]->flag |= LIVELLO_VISIBILE;
    EXPECT_TRUE(doc.ImpostaLivelloCorrente(1));
    EXPECT_EQ(doc.NumeroLivelloCorrente(), 1);
    EXPECT_FALSE(doc.ImpostaLivelloCorrente(7));

    // A null value deletes the key, so the reads below give the built-in colours and not values
    // left in the profile.
    profilo.WriteProfileString("TaglioLastra", "LayerCol0", nullptr);
    profilo.WriteProfileString("TaglioLastra", "LayerCol1", nullptr);
    EXPECT_EQ(doc.LeggiStileLivelloLastra("TaglioLastra", 0)->colore, 0xFFFFu);
    EXPECT_EQ(doc.LeggiStileLivelloLastra("TaglioLastra", 1)->colore, 255u);
    EXPECT_EQ(doc.LeggiStileLivelloLastra("TaglioLastra", 9), nullptr);

    // No view extents are set yet, and the answer is 0 rather than a division by a zero width.
    EXPECT_EQ(doc.FrazioneX(5), 0);
    doc.ingombroVisualizzazione = CQuadrotto(0, 0, 10, 20);
    // Across 0..10 the centre is 5 and the half width 5, so 0 gives -1 and 10 gives 1; 50 would
    // give 9 and is held at 1. The vertical sense is reversed: the top, 20, gives -1.
    EXPECT_EQ(doc.FrazioneX(0), -1);
    EXPECT_EQ(doc.FrazioneX(10), 1);
    EXPECT_EQ(doc.FrazioneX(50), 1);
    EXPECT_EQ(doc.FrazioneY(20), -1);
    EXPECT_EQ(doc.FrazioneY(10), 0);
}

TEST_F(Costruzioni, IngombriCortiEMarcatori)
{
    // Supplies the answers to the questions asked further down, so it has to be in place before
    // them.
    MessaggiRegistrati messaggi;
    CQuadrotto r;
    EXPECT_FALSE(doc.RettangoloLastra(r));
    for (int i = 0; i < 3; ++i) {
        CIngombro c;
        // The widths 10, 11 and 12 tell the records apart: an xmax of 12 can only come from index
        // 2.
        c.rettangolo = CQuadrotto(0, 0, 10 + i, 10);
        doc.ingombri.Add(c);
    }
    doc.ingombroCorrente = 2;
    ASSERT_TRUE(doc.RettangoloLastra(r));
    EXPECT_EQ(r.xmax, 12);
    messaggi.Rispondi(IDNO);
    EXPECT_FALSE(doc.EliminaIngombroCorrente());
    messaggi.Rispondi(IDYES);
    EXPECT_TRUE(doc.EliminaIngombroCorrente());
    EXPECT_EQ(doc.ingombri.GetSize(), 2);
    // The deleted record was the last, so the current index moves back from 2 to 1 and stays
    // within the two that remain.
    EXPECT_EQ(doc.ingombroCorrente, 1);

    CEnte* corto = new CSegmento(0, 0, 0, 0.005, 0, 0);
    CEnte* lungo = new CSegmento(0, 0, 0, 0.02, 0, 0);
    ASSERT_TRUE(doc.AggiungiEnte(corto));
    ASSERT_TRUE(doc.AggiungiEnte(lungo));
    EXPECT_EQ(doc.EliminaCorti(0.01), 1);
    // Deletion only marks the entity, so the pointer can still be read and undo can bring it back.
    EXPECT_TRUE(corto->Cancellato());
    EXPECT_FALSE(lungo->Cancellato());

    auto* min = new CBlocco("Min", 0, 0);
    min->AggiungiEnte(new CSegmento(0, 0, 0, 1, 0, 0));
    min->Ricalcola();
    auto* altro = new CBlocco("Min", 0, 0);
    altro->AggiungiEnte(new CSegmento(0, 0, 0, 1, 0, 0));
    altro->Ricalcola();
    ASSERT_TRUE(doc.AggiungiEnte(min));
    ASSERT_TRUE(doc.AggiungiEnte(altro));
    // The two blocks share name and shape and differ only in this colour. The name alone does not
    // get a block deleted: altro must survive.
    min->colore = 0xFFFF;
    // Ends the step in progress, so that the Annulla below gives back the deletion alone and not
    // the additions before it.
    doc.annulla.Close();
    doc.EliminaMarcatoriMin(true);
    EXPECT_TRUE(min->Cancellato());
    EXPECT_FALSE(altro->Cancellato());
    EXPECT_TRUE(doc.Annulla());
    EXPECT_FALSE(min->Cancellato());

    // The full-edit mode 1 clears the whole of layer 0, in one step.
    CVantrelDoc::modoFullEdit = 1;
    doc.EliminaMarcatoriMin(true);
    // The mode is static and would reach later tests, so it is reset before the checks.
    CVantrelDoc::modoFullEdit = 0;
    EXPECT_TRUE(min->Cancellato());
    EXPECT_TRUE(altro->Cancellato());
    EXPECT_TRUE(lungo->Cancellato());
    EXPECT_TRUE(doc.Annulla());
    EXPECT_FALSE(altro->Cancellato());
    EXPECT_FALSE(lungo->Cancellato());
}

TEST_F(Costruzioni, LivelloCorrenteRiempieLaComboEStileSalvato)
{
    int riempimenti = 0;
    // The hook must run after the layer has changed, since it reads the current layer from the
    // document. The refused change to layer 7 must not call it, hence a count of 1 at the end.
    EntiComposti().riempiComboLivelli = [&](CVantrelDoc* d) {
        EXPECT_EQ(d, &doc);
        EXPECT_EQ(d->NumeroLivelloCorrente(), 1);
        ++riempimenti;
    };
    EXPECT_TRUE(doc.ImpostaLivelloCorrente(1));
    EXPECT_FALSE(doc.ImpostaLivelloCorrente(7));
    // The lambda refers to a local variable, so it must not stay installed after the test.
    EntiComposti().riempiComboLivelli = nullptr;
    EXPECT_EQ(riempimenti, 1);

    // Saved from one drawing, read back into the same layer of another.
    doc.livelli[1]->colore = 0x123456;
    doc.livelli[1]->spessore = 3;
    doc.livelli[1]->stile = 2;
    EXPECT_EQ(doc.SalvaStileLivello("ProvaStile", 1), doc.livelli[1]);
    EXPECT_EQ(doc.SalvaStileLivello("ProvaStile", 9), nullptr);
    // A second document shares only the profile with the first, so the values can reach it no
    // other way.
    CVantrelDoc altro;
    PreparaLivelli(altro, 2);
    CLivello* letto = altro.LeggiStileLivelloLastra("ProvaStile", 1);
    ASSERT_NE(letto, nullptr);
    EXPECT_EQ(letto->colore, 0x123456u);
    EXPECT_EQ(letto->spessore, 3);
    EXPECT_EQ(letto->stile, 2);
    // Removes the saved keys, whose names end in the layer number.
    for (const char* k : {"LayerCol1", "LayerWidth1", "LayerStyle1"}) profilo.WriteProfileString("ProvaStile", k, nullptr);
}

TEST_F(Costruzioni, DatiLastraAlGestionaleDopoLaScrittura)
{
    std::vector<DatiLastraGestionale> inviati;
    InvioDatiLastra() = [&](const DatiLastraGestionale& d) { inviati.push_back(d); };
    // Has to come before the first write, which reaches the sender through the registered hooks.
    RegistraCostruzioni();
    doc.spessoreMateriale = 20;
    CIngombro max;
    max.nome = "Max";
    max.rettangolo = CQuadrotto(0, 0, 300, 200);
    doc.ingombri.Add(max);
    CIngombro min;
    min.nome = "Min";
    min.rettangolo = CQuadrotto(10, 10, 110, 60);
    doc.ingombri.Add(min);
    // Its box equals the "Max" rectangle, 300 by 200, so the drawing can stand in for the records
    // once they are removed below.
    ASSERT_TRUE(doc.AggiungiEnte(new CSegmento(0, 0, 0, 300, 200, 0)));
    doc.annulla.Close();
    const CString file = CartellaTest() + "/lastra.qdx";

    // Not from the management program: nothing is sent.
    ASSERT_TRUE(doc.ScriviDisegno(file, 0xFFFF, true));
    EXPECT_TRUE(inviati.empty());
    // This text marks the drawing as coming from the management program and is sent on as the
    // order.
    doc.percorsoGestionale = "ORD42";
    ASSERT_TRUE(doc.ScriviDisegno(file, 0xFFFF, true));
    ASSERT_EQ(inviati.size(), 1u);
    const DatiLastraGestionale& d = inviati[0];
    EXPECT_STREQ(d.ordine, "ORD42");
    EXPECT_DOUBLE_EQ(d.larghezzaEsterna, 300);
    EXPECT_DOUBLE_EQ(d.altezzaEsterna, 200);
    EXPECT_DOUBLE_EQ(d.areaEsterna, 60000);
    EXPECT_DOUBLE_EQ(d.larghezzaInterna, 100);
    EXPECT_DOUBLE_EQ(d.altezzaInterna, 50);
    // From the "Min" record: (110 - 10) * (60 - 10) = 100 * 50 = 5000.
    EXPECT_DOUBLE_EQ(d.areaInterna, 5000);
    EXPECT_DOUBLE_EQ(d.spessore, 20);

    // A piece block named "Min" gives the inner area and size it carries.
    auto* pezzo = new CBlocco("Min", 0, 0);
    pezzo->AggiungiEnte(new CSegmento(0, 0, 0, 40, 30, 0));
    pezzo->Ricalcola();
    pezzo->tipoBlocco = BLOCCO_PEZZO;
    // Set by hand to a value that is not the area of the 40 by 30 box, 1200, so 1111 can only have
    // been read from this field.
    pezzo->enti.Area = 1111;
    ASSERT_TRUE(doc.AggiungiEnte(pezzo));
    doc.ComunicaDatiLastra();
    ASSERT_EQ(inviati.size(), 2u);
    EXPECT_DOUBLE_EQ(inviati[1].areaInterna, 1111);
    EXPECT_DOUBLE_EQ(inviati[1].larghezzaInterna, pezzo->Estensione().Larghezza());
    EXPECT_DOUBLE_EQ(inviati[1].areaEsterna, 60000);

    // The slab's rectangles: the records first, then the drawing for both.
    CQuadrotto fuori, dentro;
    double spessore = 0;
    doc.RettangoliLastra(fuori, dentro, spessore);
    EXPECT_DOUBLE_EQ(fuori.xmax, 300);
    // The record wins over the "Min" block just added, which would start at 0.
    EXPECT_DOUBLE_EQ(dentro.xmin, 10);
    EXPECT_DOUBLE_EQ(dentro.ymax, 60);
    EXPECT_DOUBLE_EQ(spessore, 20);
    doc.ingombri.RemoveAll();
    doc.RettangoliLastra(fuori, dentro, spessore);
    EXPECT_NEAR(fuori.xmax, 300, 1e-9);
    EXPECT_NEAR(fuori.ymax, 200, 1e-9);
    // With no records left, the inner rectangle is the same as the outer one.
    EXPECT_DOUBLE_EQ(dentro.xmax, fuori.xmax);
    EXPECT_DOUBLE_EQ(dentro.ymin, fuori.ymin);
    // Entities on layer 0 only.
    EXPECT_TRUE(doc.HaEntiDaLivello(0));
    EXPECT_FALSE(doc.HaEntiDaLivello(1));
    // The sender writes into the local vector, and these hooks are shared by the whole program, so
    // they are all taken out before the vector goes away.
    InvioDatiLastra() = nullptr;
    EntiComposti().verificaFileCollegato = nullptr;
    EntiComposti().comunicaDatiLastra = nullptr;
}
