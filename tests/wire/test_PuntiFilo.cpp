// The document's placing of point steps and copy blocks.
#include <gtest/gtest.h>

#include <set>

#include "SequenzaProva.h"
#include "support/Messaggi.h"

TEST(PuntiFilo, PuntoSulContorno)
{
    DocumentoFilo d;
    CDialogoSequenzaFilo& s = d.Sequenza();
    CArrayEnti enti;
    CSegmento* primo = d.Ente(new CSegmento(0, 0, 0, 10, 0, 0));
    enti.Add(primo);
    auto* cilindrico = new CFiloStepCilindrico(CPuntoXYZ(5, 5, 0), enti, 2);
    cilindrico->posizione = 0;
    s.AggiungiPasso(cilindrico);
    s.prossimaPosizione = 1;
    ASSERT_TRUE(d.doc.annulla.New(&d.doc, &d.doc));
    // The click near the segment puts the stop on it.
    ASSERT_TRUE(d.doc.CreaPuntoFilo(33071, primo, CPuntoXYZ(4, 0.3, 0), nullptr, nullptr, 2, false, 0));
    // A stub placed on an entity has no point entities and stays a free step.
    ASSERT_TRUE(d.doc.CreaPuntoFilo(33174, primo, CPuntoXYZ(8, 0.3, 0), nullptr, nullptr, 1, false, 0));
    d.doc.annulla.Close();
    ASSERT_EQ(s.passi.GetSize(), 2);
    auto* diviso = dynamic_cast<CFiloStepCilindrico*>(s.passi[0]);
    ASSERT_NE(diviso, nullptr);
    ASSERT_EQ(diviso->sottoPassi.GetSize(), 1);
    auto* stop = dynamic_cast<CFiloStepStop*>(diviso->sottoPassi[0]);
    ASSERT_NE(stop, nullptr);
    CPuntoXYZ p;
    stop->puntoXY->Centro(p);
    EXPECT_NEAR(p.x, 4, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    auto* stub = dynamic_cast<CFiloStepStub*>(s.passi[1]);
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->puntoXY, nullptr);

    // Written and read back, the stub without points is kept.
    const CString percorso = PercorsoTest("punti.qdx");
    ASSERT_TRUE(d.doc.ScriviDisegno(percorso, 0, false));
    DocumentoFilo b;
    ASSERT_TRUE(b.doc.LeggiDisegno(percorso));
    ASSERT_NE(SequenzaDi(b.doc), nullptr);
    EXPECT_EQ(SequenzaDi(b.doc)->passi.GetSize(), 2);

    MessaggiRegistrati messaggi;
    EXPECT_FALSE(d.doc.CreaPuntoFilo(32857, primo, CPuntoXYZ(), nullptr, nullptr, 1, false, 0));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], CString("FILO: tipo punto inesistente"));
}

TEST(PuntiFilo, BloccoDiCopia)
{
    DocumentoFilo d;
    const CPuntoXYZ punti[] = {CPuntoXYZ(1, 0, 0), CPuntoXYZ(2, 0, 0), CPuntoXYZ(3, 0, 0)};
    ASSERT_TRUE(d.doc.annulla.New(&d.doc, &d.doc));
    ASSERT_TRUE(d.doc.CreaPassoCopia(punti, 3));
    d.doc.annulla.Close();
    CDialogoSequenzaFilo& s = *SequenzaDi(d.doc);
    ASSERT_EQ(s.passi.GetSize(), 2);
    auto* copia = dynamic_cast<CFiloStepCopia*>(s.passi[0]);
    ASSERT_NE(copia, nullptr);
    ASSERT_EQ(copia->enti.GetSize(), 3);
    // Listed last first: C, B, A.
    EXPECT_NEAR(InizioEnte(copia->enti[0]).x, 3, 1e-12);
    EXPECT_NEAR(InizioEnte(copia->enti[2]).x, 1, 1e-12);
    EXPECT_FALSE(dynamic_cast<CFiloStepCopia*>(s.passi[1])->inizio);
    EXPECT_EQ(copia->enti[0]->geometria.flag, RUOLO_COPIA);
}

// A picked member marked as run twice goes and comes back; a second automatic start at the same
// place is not added, the first one joins the second contour: in one undo step or in two, the
// replaced start is released once (the sanitizer watches).
TEST(PuntiFilo, PassoProfiloAndataRitornoEStartUnico)
{
    for (const bool unPasso : {true, false}) {
        SCOPED_TRACE(unPasso);
        MessaggiRegistrati messaggi;
        DocumentoFilo d;
        d.Sequenza();
        CSegmento a(0, 0, 0, 10, 0, 0), b(10, 0, 0, 10, 10, 0);
        b.geometria.flag |= FLAG_AUSILIARIO;
        CProfilo p;
        p.Add(&a);
        p.Add(&b);
        p.Ricalcola(0.001);
        if (unPasso) ASSERT_TRUE(d.doc.annulla.New(&d.doc, &d.doc));
        for (int volta = 0; volta < 2; ++volta) {
            if (!unPasso) ASSERT_TRUE(d.doc.annulla.New(&d.doc, &d.doc));
            ASSERT_TRUE(d.doc.CreaPassoProfilo(p, nullptr, CPuntoXYZ(5, 5, 0), nullptr, 2, true, false));
            if (!unPasso) d.doc.annulla.Close();
        }
        if (unPasso) d.doc.annulla.Close();
        p.RemoveAll();
        CDialogoSequenzaFilo& s = *SequenzaDi(d.doc);
        int profili = 0;
        for (INT_PTR i = 0; i < s.passi.GetSize(); ++i) {
            auto* c = dynamic_cast<CFiloStepCilindrico*>(s.passi[i]);
            if (!c) continue;
            ++profili;
            // The members without the start's point: there and back along the marked one.
            std::vector<CEnte*> linee;
            for (INT_PTR k = 0; k < c->contorno.GetSize(); ++k)
                if (!EntePunto(c->contorno[k])) linee.push_back(c->contorno[k]);
            ASSERT_EQ(linee.size(), 3u);
            EXPECT_NEAR(InizioEnte(linee[2]).y, 10, 1e-9);
            EXPECT_NEAR(FineEnte(linee[2]).y, 0, 1e-9);
            for (CEnte* e : linee) EXPECT_EQ(e->geometria.flag & FLAG_AUSILIARIO, 0);
        }
        EXPECT_EQ(profili, 2);
        std::set<CFiloStep*> vai;
        CArrayPassi tutti;
        for (INT_PTR i = 0; i < s.passi.GetSize(); ++i) {
            tutti.Add(s.passi[i]);
            s.passi[i]->RaccogliSottoPassi(tutti);
        }
        for (INT_PTR i = 0; i < tutti.GetSize(); ++i)
            if (tutti[i]->tipo == PASSO_VAI) vai.insert(tutti[i]);
        EXPECT_EQ(vai.size(), 1u);
        // The start joined the second contour: a sub-step only, its sequence in order.
        for (INT_PTR i = 0; i < s.passi.GetSize(); ++i) EXPECT_NE(s.passi[i]->tipo, PASSO_VAI);
        EXPECT_TRUE(messaggi.Testi().empty()) << messaggi.Testi()[0].GetString();
    }
}

// The picked drawing entities stay as they were: their colour index travels on the step's clones
// only. Marked in the drawing, they kept the mark after Ctrl+Z (the saved drawing grew attribute
// records) and their cutting programs changed.
TEST(PuntiFilo, PassoProfiloLasciaIntattiGliEntiDelDisegno)
{
    MessaggiRegistrati messaggi;
    DocumentoFilo d;
    d.Sequenza();
    CSegmento a(0, 0, 0, 10, 0, 0), b(10, 0, 0, 0, 0, 0);
    a.ImpostaColore(RGB(255, 0, 0));
    b.ImpostaColore(RGB(0, 0, 255));
    b.ImpostaAttributoIntero(-17, 7);
    CProfilo p;
    p.Add(&a);
    p.Add(&b);
    p.Ricalcola(0.001);
    ASSERT_TRUE(d.doc.annulla.New(&d.doc, &d.doc));
    ASSERT_TRUE(d.doc.CreaPassoProfilo(p, nullptr, CPuntoXYZ(5, 1, 0), nullptr, 1, false, false));
    d.doc.annulla.Close();
    p.RemoveAll();
    int valore = 0;
    EXPECT_LT(a.LeggiAttributoIntero(-17, valore), 0);
    ASSERT_GE(b.LeggiAttributoIntero(-17, valore), 0);
    EXPECT_EQ(valore, 7);
    CDialogoSequenzaFilo& s = *SequenzaDi(d.doc);
    ASSERT_EQ(s.passi.GetSize(), 1);
    auto* c = dynamic_cast<CFiloStepCilindrico*>(s.passi[0]);
    ASSERT_NE(c, nullptr);
    std::vector<int> indici;
    for (INT_PTR k = 0; k < c->contorno.GetSize(); ++k) {
        int v = -1;
        EXPECT_GE(c->contorno[k]->LeggiAttributoIntero(-17, v), 0);
        indici.push_back(v);
    }
    EXPECT_EQ(indici, (std::vector<int>{12, 7})); // red is the table's 12
}
