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

#include <set>

#include "document/IndiceEnti.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "support/AllocatoreGuasto.h"

namespace {
// The entities a paint asks to draw themselves.
std::set<const CEnte*>& EntiDisegnatiContati()
{
    static std::set<const CEnte*> s;
    return s;
}

struct PuntoContatoDisegno : CPunto
{
    using CPunto::CPunto;
    void Disegna(CDC* dc, const CScala& s) override
    {
        EntiDisegnatiContati().insert(this);
        CPunto::Disegna(dc, s);
    }
};

struct SegmentoContatoDisegno : CSegmento
{
    using CSegmento::CSegmento;
    void Disegna(CDC* dc, const CScala& s) override
    {
        EntiDisegnatiContati().insert(this);
        CSegmento::Disegna(dc, s);
    }
};

// A 100 × 100 grid of points 10 apart, each with a short segment beside it: no entity lies
// near the edges of the windows below, so what meets a window is unambiguous.
void RiempiGrigliaContata(CVantrelDoc& doc)
{
    PreparaLivelli(doc, 1);
    doc.livelloCorrente = doc.livelli[0];
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            doc.AggiungiEnteAlNumero(new PuntoContatoDisegno(10.0 * i, 10.0 * j), 0, false);
            doc.AggiungiEnteAlNumero(new SegmentoContatoDisegno(10.0 * i + 1, 10.0 * j + 5, 0, 10.0 * i + 9, 10.0 * j + 5, 0),
                                     0, false);
        }
}
} // namespace

TEST(DisegnoLivello, ZoomDisegnaEsattamenteGliEntiNellaFinestra)
{
    CVantrelDoc doc;
    RiempiGrigliaContata(doc);
    CLivello* livello = doc.livelli[0];
    ASSERT_GE(livello->enti.GetSize(), SogliaIndiceEnti());
    struct Caso
    {
        CQuadrotto finestra;
        size_t attesi;
    };
    // Points 210..390 × 310..490 (19 × 19) and the segments of rows 30..49 from columns 20..39.
    const Caso casi[] = {{CQuadrotto(205, 305, 395, 495), 19 * 19 + 20 * 20},
                         // A corner: points 0..40 × 0..40, segments of rows 0..3, columns 0..4.
                         {CQuadrotto(-20, -20, 43, 43), 5 * 5 + 4 * 5},
                         // The whole drawing.
                         {CQuadrotto(-50, -50, 1050, 1050), 20000}};
    for (const Caso& c : casi) {
        // The fit leaves a margin: the extent is narrowed so that the visible world is the window.
        CScala scala;
        CQuadrotto estensione = c.finestra;
        for (int passo = 0; passo < 2; ++passo) {
            scala.ImpostaEstensione(estensione);
            scala.ImpostaFinestra(CRect(0, 0, 500, 500), TRUE);
            scala.AggiornaAreaVisibile();
            const double k = c.finestra.Larghezza() / scala.AreaVisibile().Larghezza();
            const CPuntoXYZ centro = c.finestra.Centro();
            const double mezza = estensione.Larghezza() * k / 2;
            estensione = CQuadrotto(centro.x - mezza, centro.y - mezza, centro.x + mezza, centro.y + mezza);
        }
        const CQuadrotto v = scala.AreaVisibile();
        ASSERT_NEAR(v.xmin, c.finestra.xmin, 0.5) << c.attesi;
        ASSERT_NEAR(v.ymax, c.finestra.ymax, 0.5) << c.attesi;
        std::set<const CEnte*> attesi;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i)
            if (livello->enti[i]->ingombro.Interseca(v, 0)) attesi.insert(livello->enti[i]);
        ASSERT_EQ(attesi.size(), c.attesi);
        EntiDisegnatiContati().clear();
        CDCRegistratore dc(500, 500);
        livello->Disegna(&dc, scala, doc.livelloCorrente, TUTTI_I_TIPI);
        EXPECT_EQ(EntiDisegnatiContati(), attesi) << c.attesi;
    }
}

TEST(DisegnoLivello, DopoUnoSpostamentoTuttoInVistaScandisceSenzaIndice)
{
    // A layer the last picture showed whole, or a good share of (a move's picture, the part moved
    // out of the window), is drawn again by scanning after its geometry changed, its index left
    // unbuilt; a window showing a small part of it builds the index at the next picture.
    CVantrelDoc doc;
    RiempiGrigliaContata(doc);
    CLivello* livello = doc.livelli[0];
    ASSERT_GE(livello->enti.GetSize(), SogliaIndiceEnti());
    auto disegna = [&](const CQuadrotto& finestra) {
        CScala scala;
        scala.ImpostaEstensione(finestra);
        scala.ImpostaFinestra(CRect(0, 0, 500, 500), TRUE);
        scala.AggiornaAreaVisibile();
        std::set<const CEnte*> attesi;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i)
            if (livello->enti[i]->ingombro.Interseca(scala.AreaVisibile(), 0)) attesi.insert(livello->enti[i]);
        EntiDisegnatiContati().clear();
        CDCRegistratore dc(500, 500);
        livello->Disegna(&dc, scala, doc.livelloCorrente, TUTTI_I_TIPI);
        EXPECT_EQ(EntiDisegnatiContati(), attesi);
    };
    const CQuadrotto tutto(-50, -50, 1050, 1050), angolo(-20, -20, 43, 43), meta(-50, -50, 600, 600);
    disegna(tutto);
    EXPECT_TRUE(livello->scansioneTuttaInVista);
    GeometriaEntiCambiata();
    disegna(meta);
    EXPECT_TRUE(livello->IndiceDaRicostruire());
    EXPECT_TRUE(livello->scansioneTuttaInVista);
    GeometriaEntiCambiata();
    disegna(tutto);
    EXPECT_TRUE(livello->IndiceDaRicostruire());
    disegna(angolo);
    EXPECT_FALSE(livello->scansioneTuttaInVista);
    disegna(angolo);
    EXPECT_FALSE(livello->IndiceDaRicostruire());
}

TEST(DisegnoLivello, RidisegnoSenzaAllocazioniPerEnte)
{
    // Allocations of a repaint (pens warmed by a first one) do not grow with the drawing.
    auto allocazioni = [](int enti, double quota) {
        CVantrelDoc doc;
        PreparaLivelli(doc, 1);
        doc.livelloCorrente = doc.livelli[0];
        for (int i = 0; i < enti; ++i) {
            const double x = (i % 100) * 3.0, y = (i / 100) * 3.0;
            CEnte* e = nullptr;
            switch (i % 4) {
            case 0: e = new CSegmento(x, y, 0, x + 2, y + 1, 0); break;
            case 1: e = new CArco(CPuntoXYZ(x, y), 1.2, 0.3, 2.9); break;
            case 2: e = new CCerchio(CPuntoXYZ(x, y), 0.8); break;
            default: e = new CPunto(x, y); break;
            }
            e->colore = RGB(40 * (i % 5), 255, 0);
            doc.AggiungiEnteAlNumero(e, 0, false);
        }
        const CQuadrotto t = doc.IngombroTotale(false);
        CScala scala;
        // The share of the drawing's width around its lower left part.
        if (quota >= 1)
            scala.ImpostaEstensione(t);
        else
            scala.ImpostaEstensione(CQuadrotto(t.xmin, t.ymin, t.xmin + t.Larghezza() * quota, t.ymin + t.Larghezza() * quota));
        scala.ImpostaFinestra(CRect(0, 0, 800, 800), TRUE);
        scala.AggiornaAreaVisibile();
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, 800, 800);
        CBitmap* vecchia = dc.SelectObject(&bitmap);
        doc.livelli[0]->Disegna(&dc, scala, doc.livelloCorrente, TUTTI_I_TIPI);
        const long long prima = allocazioniContate.load();
        doc.livelli[0]->Disegna(&dc, scala, doc.livelloCorrente, TUTTI_I_TIPI);
        const long long fatte = allocazioniContate.load() - prima;
        dc.SelectObject(vecchia);
        return fatte;
    };
    EXPECT_EQ(allocazioni(10000, 1), allocazioni(20000, 1));
    // Zoomed in on the same corner: the index's answer (its list growing) is all that allocates.
    const long long zoom = allocazioni(10000, 0.2);
    EXPECT_EQ(zoom, allocazioni(20000, 0.2));
    EXPECT_LE(zoom, 32);
}
