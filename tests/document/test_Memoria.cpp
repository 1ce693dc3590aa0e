// Memory running out while a layer or the journal grows: the add fails, the message is the
// program's, and the journal says it once per step.
#include <gtest/gtest.h>

#include "SupportoDocumento.h"
#include "support/AllocatoreGuasto.h"
#include "support/Messaggi.h"

TEST(Memoria, LivelloCheNonCresceRifiutaLEnte)
{
    MessaggiRegistrati messaggi;
    CVantrelDoc doc;
    PreparaLivelli(doc, 1);
    doc.annulla.New(&doc, nullptr);
    CSegmento* s = new CSegmento(0, 0, 0, 1, 0, 0);
    allocazioniPrimaDelGuasto = 1;
    EXPECT_FALSE(doc.AggiungiEnte(s));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], CString("ERRORE DI SISTEMA: memoria insufficiente!"));
    EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(doc.livelli[0]->enti.GetSize(), 0);
    // Nothing was recorded: the step is dropped.
    EXPECT_TRUE(doc.annulla.PassoVuoto());
    doc.annulla.Close();
    EXPECT_EQ(doc.annulla.NumeroPassi(), 0);
    EXPECT_TRUE(doc.AggiungiEnte(new CSegmento(0, 0, 0, 1, 0, 0)));
}

TEST(Memoria, RegistroAvvisaUnaVoltaPerPasso)
{
    MessaggiRegistrati messaggi;
    CVantrelDoc doc;
    PreparaLivelli(doc, 1);
    doc.annulla.New(&doc, nullptr);
    CSegmento* a = new CSegmento(0, 0, 0, 1, 0, 0);
    ASSERT_TRUE(doc.livelli[0]->Aggiungi(a, false));
    allocazioniPrimaDelGuasto = 1;
    EXPECT_FALSE(doc.annulla.InsertNew(a));
    allocazioniPrimaDelGuasto = 1;
    EXPECT_FALSE(doc.annulla.InsertDeleted(a));
    const std::vector<CString> testi = messaggi.Testi();
    ASSERT_EQ(testi.size(), 3u);
    EXPECT_EQ(testi[1], CString("ERRORE DI SISTEMA: memoria insufficiente!"));
    EXPECT_NE(testi[2], testi[1]);
    EXPECT_TRUE(doc.annulla.InsertNew(a));
    doc.annulla.Close();
    // Armed again by the next step.
    messaggi.Svuota();
    doc.annulla.New(&doc, nullptr);
    allocazioniPrimaDelGuasto = 1;
    EXPECT_FALSE(doc.annulla.InsertNew(a));
    EXPECT_EQ(messaggi.Testi().size(), 2u);
    doc.annulla.Close();
}
