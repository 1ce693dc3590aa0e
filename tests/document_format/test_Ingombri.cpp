// Work-field extents and the grid and display settings.
#include <gtest/gtest.h>

#include "Disegni.h"
#include "platform/registry/ProfiloApplicazione.h"

TEST(Ingombri, PredefinitiCopiaEAssegnazione)
{
    CIngombro a;
    EXPECT_TRUE(a.IsVisibile());
    EXPECT_TRUE(a.IsStampabile());
    EXPECT_FALSE(a.IsBloccato());
    EXPECT_EQ(a.flag, 0x0007);
    EXPECT_EQ(a.stile, 1);
    EXPECT_EQ(a.spessore, 1);
    EXPECT_EQ(a.colore, 0u);
    EXPECT_EQ(a.coloreSfondo, 0xFFFFFFu);
    EXPECT_TRUE(a.rettangolo.Vuoto());

    CIngombro storto;
    storto.rettangolo.xmin = 10;
    storto.rettangolo.xmax = -10;
    storto.rettangolo.ymax = 5;
    CArrayIngombri lista;
    lista.Add(storto);
    EXPECT_DOUBLE_EQ(lista[0].rettangolo.xmin, -10);
    lista.Add(a);
    lista[1] = storto;
    EXPECT_DOUBLE_EQ(lista[1].rettangolo.xmin, 10);
    storto.flag = INGOMBRO_BLOCCATO;
    EXPECT_TRUE(storto.IsBloccato());
}

TEST(Ingombri, ImpostazioniGrigliaDalProfilo)
{
    CProfiloApplicazione profilo("Vantrel");
    profilo.SetRegistryKey("ProvaGriglia");
    {
        CVantrelDoc doc;
        doc.LeggiImpostazioniGriglia();
        doc.LeggiImpostazioniColori();
        EXPECT_FALSE(doc.griglia.visualizza || doc.griglia.stampa || doc.griglia.aggancia);
        EXPECT_TRUE(doc.griglia.abilita);
        EXPECT_DOUBLE_EQ(doc.griglia.passo1, 10);
        EXPECT_DOUBLE_EQ(doc.griglia.passo2, 100);
        EXPECT_EQ(doc.griglia.colore1, 0x727272u);
        EXPECT_EQ(doc.griglia.colore2, 0x909090u);
        EXPECT_TRUE(doc.coloriSfondo.sfumato);
        EXPECT_EQ(doc.coloriSfondo.sfondo2, 0x800000u);
        EXPECT_EQ(Visualizzazione().coloriAttacchi[0], 0x00FF00u);
    }
    profilo.WriteProfileInt("Griglia", "Tipo1", 2);
    profilo.WriteProfileInt("Griglia", "Visualizza", 2);
    profilo.WriteProfileString("Griglia", "Passo1", "2.5");
    profilo.WriteProfileString("Griglia", "Passo2", "2,5");
    profilo.WriteProfileInt("Attacchi", "iColoreEntrata", 12);
    profilo.WriteProfileInt("Attacchi", "iColoreUscita", 99);
    {
        CVantrelDoc doc;
        doc.LeggiImpostazioniGriglia();
        doc.LeggiImpostazioniGriglia();
        doc.LeggiImpostazioniColori();
        EXPECT_FALSE(doc.griglia.tipo1);
        EXPECT_TRUE(doc.griglia.visualizza);
        EXPECT_DOUBLE_EQ(doc.griglia.passo1, 2.5);
        EXPECT_DOUBLE_EQ(doc.griglia.passo2, 2);
        EXPECT_NE(doc.griglia.penna1.GetSafeHandle(), nullptr);
        EXPECT_EQ(Visualizzazione().coloriAttacchi[0], 0x0000FFu);
        // An index past the table keeps the default colour.
        EXPECT_EQ(Visualizzazione().coloriAttacchi[1], 0x000080u);
    }
    profilo.WriteProfileString("Griglia", nullptr, nullptr);
    profilo.WriteProfileString("Attacchi", nullptr, nullptr);
}
