// Work-field extents and the grid and display settings.
#include <gtest/gtest.h>

#include "Disegni.h"
#include "geometry/CScala.h"
#include "platform/gdi/DCRegistratore.h"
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

// A work field is a frame in its own pen, twice as wide when current; on a printer that asks for
// them, crop marks at the corners instead of the frame.
TEST(Ingombri, CorniceECrociniDiStampa)
{
    CScala scala;
    scala.ImpostaEstensione(CQuadrotto(0, 0, 200, 150));
    scala.ImpostaFinestra(CRect(0, 0, 400, 300), TRUE);
    CIngombro campo;
    campo.rettangolo.Imposta(10, 10, 100, 80);
    campo.stile = 0;
    campo.spessore = 3;
    campo.colore = 0x0000FF;
    const struct
    {
        bool stampa;
        WORD flag;
        bool corrente;
        bool crocini;
    } casi[] = {
        {false, INGOMBRO_VISIBILE | INGOMBRO_STAMPA_CROCINI, false, false},
        {false, INGOMBRO_VISIBILE, true, false},
        {true, INGOMBRO_VISIBILE | INGOMBRO_STAMPA_CROCINI, false, true},
        {true, INGOMBRO_VISIBILE | INGOMBRO_STAMPABILE, true, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(static_cast<int>(&c - casi));
        CDCRegistratore dc;
        dc.ImpostaStampa(c.stampa);
        campo.flag = c.flag;
        campo.Disegna(&dc, scala, c.corrente);
        const auto linee = dc.DiTipo(TipoRecordDC::Linea);
        if (c.crocini) {
            // Two strokes and a circle at each corner, in a thin black pen.
            EXPECT_EQ(linee.size(), 8u);
            EXPECT_GT(dc.Record().size(), linee.size());
            for (const RecordDC* r : linee) EXPECT_EQ(r->colorePenna, 0u);
            continue;
        }
        ASSERT_EQ(linee.size(), 4u);
        for (const RecordDC* r : linee) {
            EXPECT_EQ(r->colorePenna, 0x0000FFu);
            EXPECT_EQ(r->larghezzaPenna, campo.spessore * scala.FattorePenna() * (c.corrente ? 2 : 1));
        }
        // The frame closes on its first corner.
        EXPECT_EQ(linee[0]->punti[0], linee[3]->punti[1]);
    }
    campo.Disegna(nullptr, scala, true);
}
