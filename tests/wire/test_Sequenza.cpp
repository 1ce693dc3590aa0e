// The sequence: order, insertion as one undo step, expansion of copy blocks, the hooks.
#include <gtest/gtest.h>

#include "SequenzaProva.h"
#include "support/Messaggi.h"

namespace {
int EntiVivi(CLivello* l)
{
    int n = 0;
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
        if (!l->enti[i]->Cancellato()) ++n;
    return n;
}
} // namespace

TEST(Sequenza, Ordine)
{
    MessaggiRegistrati messaggi;
    DocumentoFilo d;
    CDialogoSequenzaFilo& s = d.Sequenza();
    const int posizioni[] = {3, 1, 2, 1};
    for (int p : posizioni) {
        auto* passo = new CFiloStepCopia(false);
        passo->posizione = p;
        s.AggiungiPasso(passo);
    }
    CFiloStep* primoUno = s.passi[1];
    s.OrdinaPassi(false);
    EXPECT_TRUE(messaggi.Testi().empty());
    ASSERT_EQ(s.passi.GetSize(), 4);
    EXPECT_EQ(s.passi[0], primoUno);
    EXPECT_EQ(s.passi[1]->posizione, 1);
    EXPECT_EQ(s.passi[2]->posizione, 2);
    EXPECT_EQ(s.passi[3]->posizione, 3);
    s.OrdinaPassi(true);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(s.CercaPassoTipo(0, PASSO_COPIA, 1), s.passi[1]);
    EXPECT_EQ(s.CercaPassoTipo(0, PASSO_COPIA, -1), nullptr);
}

TEST(Sequenza, InserimentoComeUnPassoAnnullabile)
{
    DocumentoFilo d;
    CDialogoSequenzaFilo& s = d.Sequenza();
    CArrayEnti enti;
    CSegmento* primo = d.Ente(new CSegmento(0, 0, 0, 10, 0, 0));
    enti.Add(primo);
    enti.Add(d.Ente(new CSegmento(10, 0, 0, 10, 10, 0)));
    auto* cilindrico = new CFiloStepCilindrico(CPuntoXYZ(5, 5, 0), enti, 2);
    cilindrico->posizione = 0;
    s.AggiungiPasso(cilindrico);
    s.prossimaPosizione = 1;
    const int prima = EntiVivi(d.doc.livelloFilo);

    // As the wire command does: the point joins the wire layer inside the same undo step.
    ASSERT_TRUE(d.doc.annulla.New(&d.doc, &d.doc));
    CPunto* punto = d.Punto(4, 0, RUOLO_PAUSA);
    auto* pausa = new CFiloStepPausa(CPuntoXYZ(4, 0, 0), punto, nullptr, 1, 2);
    CQuadrotto area;
    ASSERT_TRUE(s.InserisciPasso(pausa, area));
    d.doc.annulla.Close();
    // The step was replaced by a divided copy holding the pause; the member left for its pieces.
    ASSERT_EQ(s.passi.GetSize(), 1);
    auto* diviso = dynamic_cast<CFiloStepCilindrico*>(s.passi[0]);
    ASSERT_NE(diviso, nullptr);
    EXPECT_NE(diviso, cilindrico);
    ASSERT_EQ(diviso->sottoPassi.GetSize(), 1);
    EXPECT_EQ(diviso->sottoPassi[0], pausa);
    EXPECT_EQ(diviso->contorno.GetSize(), 4);
    EXPECT_TRUE(primo->Cancellato());
    EXPECT_EQ(EntiVivi(d.doc.livelloFilo), prima + 2);
    EXPECT_FALSE(area.Vuoto());

    // One undo takes it all back: the old step and its member, without the pieces.
    ASSERT_TRUE(d.doc.Annulla());
    ASSERT_EQ(s.passi.GetSize(), 1);
    EXPECT_EQ(s.passi[0], cilindrico);
    EXPECT_FALSE(primo->Cancellato());
    EXPECT_EQ(EntiVivi(d.doc.livelloFilo), prima);
}

TEST(Sequenza, EspansioneBlocchi)
{
    DocumentoFilo d;
    CDialogoSequenzaFilo& s = d.Sequenza();
    CArrayEnti punti;
    for (int i = 1; i <= 3; ++i) punti.Add(d.Punto(100.0 * i, 0, RUOLO_COPIA));
    s.AggiungiPasso(new CFiloStepCopia(true, &punti));
    s.AggiungiPasso(new CFiloStepVai(d.Punto(0, 0, RUOLO_VAI), nullptr, 1));
    CArrayEnti c;
    c.Add(d.Ente(new CSegmento(0, 0, 0, 10, 0, 0)));
    s.AggiungiPasso(new CFiloStepCilindrico(CPuntoXYZ(5, 5, 0), c, 2));
    s.AggiungiPasso(new CFiloStepCopia(false));
    s.AggiungiPasso(new CFiloStepStop(CPuntoXYZ(7, 7, 0), d.Punto(7, 7, RUOLO_STOP), nullptr, 1));
    CArrayPassi* espansi = s.EspandiPassi();
    ASSERT_EQ(espansi->GetSize(), 9);
    // The block at each point, moved from its go-to point; the copies own their entities.
    for (int k = 0; k < 4; ++k) {
        auto* vai = dynamic_cast<CFiloStepVai*>((*espansi)[2 * k]);
        ASSERT_NE(vai, nullptr);
        EXPECT_NE(vai->puntoXY, dynamic_cast<CFiloStepVai*>(s.passi[1])->puntoXY);
        EXPECT_NEAR(InizioEnte(vai->puntoXY).x, 100.0 * k, 1e-9);
        auto* cil = dynamic_cast<CFiloStepCilindrico*>((*espansi)[2 * k + 1]);
        ASSERT_NE(cil, nullptr);
        EXPECT_NEAR(InizioEnte(cil->contorno[0]).x, 100.0 * k, 1e-9);
    }
    EXPECT_NE(dynamic_cast<CFiloStepStop*>((*espansi)[8]), nullptr);
    CDialogoSequenzaFilo::RilasciaSequenzaEspansa(espansi);
    // The drawing's own steps did not move.
    EXPECT_NEAR(InizioEnte(dynamic_cast<CFiloStepCilindrico*>(s.passi[2])->contorno[0]).x, 0, 1e-9);
    // Their extents: the copy points, the start, the contour and the stop.
    CQuadrotto area;
    area.Azzera();
    s.EstensionePassi(area);
    EXPECT_NEAR(area.xmin, 0, 0.001);
    EXPECT_NEAR(area.xmax, 300, 0.001);
    EXPECT_NEAR(area.ymax, 7, 0.001);
}

TEST(Sequenza, RilascioUnaVolta)
{
    CObArray oggetti;
    auto* a = new CFiloStepCopia(false);
    oggetti.Add(a);
    oggetti.Add(a);
    CPunto p(1, 1);
    oggetti.Add(&p);
    // The same step in the records of a later journal step too: deleted once, when both are gone.
    CObArray dopo;
    dopo.Add(a);
    EliminaOggettiUnaVolta(dopo, false);
    EliminaOggettiUnaVolta(oggetti, true);
    EXPECT_EQ(oggetti[0], nullptr);
    EXPECT_EQ(oggetti[2], &p);
    SvuotaOggettiEliminati();
}

TEST(Sequenza, SpostaOrigineAnnullataRiportaIPassi)
{
    // The drawing's origin moved, then the move undone and redone: the wire steps go and come
    // back with the drawing's own lines.
    MessaggiRegistrati messaggi;
    DocumentoFilo d;
    CDialogoSequenzaFilo& s = d.Sequenza();
    CSegmento* linea = new CSegmento(100, 50, 0, 300, 50, 0);
    ASSERT_TRUE(d.doc.AggiungiEnte(linea));
    const int livello = linea->numeroLivello;
    ASSERT_NE(livello, d.doc.numeroLivelloFilo);
    CPunto* vai = d.Punto(80, 50, RUOLO_VAI);
    s.AggiungiPasso(new CFiloStepVai(vai, nullptr, 1));
    CArrayEnti lati;
    lati.Add(d.Ente(new CSegmento(100, 50, 0, 300, 50, 0)));
    lati.Add(d.Ente(new CSegmento(300, 50, 0, 100, 50, 0)));
    auto* passo = new CFiloStepCilindrico(CPuntoXYZ(200, 60, 0), lati, 1);
    s.AggiungiPasso(passo);
    // Where the drawing's line starts, and where the step's contour and its start point are.
    auto dove = [&] {
        CLivello* l = d.doc.TrovaLivello(livello);
        CPuntoXYZ p(1e9, 1e9, 0);
        for (INT_PTR i = 0; l && i < l->enti.GetSize(); ++i)
            if (!l->enti[i]->Cancellato()) p = InizioEnte(l->enti[i]);
        const CPuntoXYZ c = InizioEnte(passo->contorno[0]);
        const CPuntoXYZ v = InizioEnte(vai);
        return std::vector<double>{p.x, p.y, c.x, c.y, v.x, v.y};
    };
    const std::vector<double> prima = dove();
    ASSERT_EQ(prima, (std::vector<double>{100, 50, 100, 50, 80, 50}));
    d.doc.SpostaOrigine(CPuntoXYZ(100, 50, 0), nullptr);
    EXPECT_EQ(dove(), (std::vector<double>{0, 0, 0, 0, -20, 0}));
    ASSERT_TRUE(d.doc.Annulla());
    EXPECT_EQ(dove(), prima);
    ASSERT_TRUE(d.doc.Ripristina());
    EXPECT_EQ(dove(), (std::vector<double>{0, 0, 0, 0, -20, 0}));
}
