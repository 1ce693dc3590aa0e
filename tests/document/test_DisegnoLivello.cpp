// What a layer draws: visibility rules, printers, the view window and the kind mask.
#include <gtest/gtest.h>

#include "SupportoDocumento.h"
#include "geometry/CScala.h"
#include "platform/gdi/DCRegistratore.h"

namespace {
struct Vista
{
    CScala scala;
    // The visible world is computed when the window is fitted.
    Vista()
    {
        scala.ImpostaEstensione(CQuadrotto(0, 0, 200, 150));
        scala.ImpostaFinestra(CRect(0, 0, 400, 300), TRUE);
    }
};

// Lines drawn: each segment is one.
int Linee(const CDCRegistratore& dc)
{
    return dc.Conta(TipoRecordDC::Linea) + dc.Conta(TipoRecordDC::Polilinea);
}
} // namespace

TEST(DisegnoLivello, StampanteVisibilitaFinestraETipi)
{
    Vista v;
    CLivello l(3, "x", 0x0000FF, 1, 0, LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE | LIVELLO_MODIFICABILE);
    l.Aggiungi(new CSegmento(10, 10, 0, 50, 50, 0), false);
    l.Aggiungi(new CSegmento(5000, 5000, 0, 5001, 5001, 0), false); // outside the view
    CSegmento* cancellato = new CSegmento(20, 10, 0, 60, 50, 0);
    l.Aggiungi(cancellato, false);
    cancellato->Cancella(true);
    l.Aggiungi(new CCerchio(100, 100, 0, 10), false);

    CDCRegistratore dc;
    l.Disegna(&dc, v.scala, nullptr, TUTTI_I_TIPI);
    // The segment and the circle; neither the far segment nor the erased one.
    const size_t tutto = dc.Record().size();
    dc.Svuota();
    l.Disegna(&dc, v.scala, nullptr, ENTE_SEGMENTO);
    const size_t segmenti = dc.Record().size();
    EXPECT_EQ(Linee(dc), 1);
    EXPECT_EQ(segmenti, 1u);
    EXPECT_GT(tutto, segmenti);
    dc.Svuota();
    l.Disegna(&dc, v.scala, nullptr, ENTE_CERCHIO);
    EXPECT_EQ(dc.Record().size(), tutto - segmenti);

    // Not printed on printers, drawn on the screen.
    dc.Svuota();
    dc.ImpostaStampa(true);
    l.Disegna(&dc, v.scala, nullptr, TUTTI_I_TIPI);
    EXPECT_TRUE(dc.Record().empty());
    l.flag |= LIVELLO_STAMPATO;
    l.DisegnaStampa(&dc, v.scala, 0x00FF00, nullptr, TUTTI_I_TIPI);
    ASSERT_FALSE(dc.Record().empty());
    EXPECT_EQ(dc.Record()[0].colorePenna, 0x00FF00u);
    dc.ImpostaStampa(false);

    // Shown only while current.
    CLivello altro;
    l.flag |= LIVELLO_SOLO_CORRENTE;
    dc.Svuota();
    l.Disegna(&dc, v.scala, &altro, TUTTI_I_TIPI);
    EXPECT_TRUE(dc.Record().empty());
    l.Disegna(&dc, v.scala, &l, TUTTI_I_TIPI);
    EXPECT_FALSE(dc.Record().empty());
    // Suspended: nothing at all.
    dc.Svuota();
    l.Sospendi(true);
    l.Disegna(&dc, v.scala, nullptr, TUTTI_I_TIPI);
    l.DisegnaConSpessore(&dc, v.scala, 4, nullptr);
    EXPECT_TRUE(dc.Record().empty());
}
