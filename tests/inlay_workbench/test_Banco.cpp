// The workbench without its window: equal pieces, the tree and its selections, the piece under a
// point, split and join, joint inversion and the materials with their undo steps.
#include <vector>

#include "inlay/AmbienteIntarsio.h"
#include "inlay/workbench/BancoIntarsio.h"

namespace {
class Banco : public AmbienteIntarsio
{
};

// An inlay block built by hand, freed at the end.
struct BloccoBanco
{
    CDatiIntarsio d;
    BloccoBanco() { d.Parametri = INTARSIO_RIPETIZIONI; }
    ~BloccoBanco()
    {
        EliminaProfiliIntarsio(d.Pezzi);
        EliminaProfiliIntarsio(d.Contorni);
    }
    CProfilo* Contorno(double x0, double y0, double x1, double y1, CProfilo* pezzo = nullptr)
    {
        CProfilo* c = ProfiloRettangolo(x0, y0, x1, y1);
        c->Contenitore = pezzo;
        d.Contorni.Add(c);
        return c;
    }
    CProfilo* Pezzo(double x0, double y0, double x1, double y1, CProfilo* contorno, const char* materiale = "",
                    CProfilo* modello = nullptr)
    {
        CProfilo* p = ProfiloRettangolo(x0, y0, x1, y1);
        p->Contenitore = contorno;
        p->TestoAggiuntivo = materiale;
        p->Modello = modello;
        p->NumeroCopie = 1;
        d.Pezzi.Add(p);
        return p;
    }
};

std::vector<int> IndiciVoci(const CBancoIntarsio& b)
{
    std::vector<int> v;
    for (const VoceAlberoIntarsio& x : b.voci) v.push_back(x.indice);
    return v;
}
} // namespace

TEST_F(Banco, PezziEquivalentiNeiDueSensi)
{
    BloccoBanco b;
    CProfilo* c = b.Contorno(0, 0, 100, 10);
    CProfilo* m = b.Pezzo(0, 0, 10, 10, c, "A");
    CProfilo* r1 = b.Pezzo(10, 0, 20, 10, c, "A", m);
    CProfilo* r2 = b.Pezzo(20, 0, 30, 10, c, "A", m);
    CProfilo* altro = b.Pezzo(30, 0, 40, 10, c, "B", m);
    CProfilo* unico = b.Pezzo(40, 0, 50, 10, c, "A", m);
    unico->NumeroCopie = -1;
    CProfilo* estraneo = b.Pezzo(50, 0, 60, 10, c, "A");
    // r3 equals r1 by model but holds an island with a piece: deep comparison tells them apart,
    // whichever comes first.
    CProfilo* r3 = b.Pezzo(60, 0, 70, 10, c, "A", m);
    CProfilo* isola = b.Contorno(62, 2, 68, 8, r3);
    b.Pezzo(62, 2, 68, 8, isola, "C");
    CBancoIntarsio banco(b.d, nullptr);
    struct Caso
    {
        CProfilo *p, *q;
        bool materiale, profondo, atteso;
    };
    for (const Caso& k : {Caso{m, m, true, true, true}, Caso{m, r1, true, false, true}, Caso{r1, m, true, false, true},
                          Caso{r1, r2, true, false, true}, Caso{m, altro, true, false, false},
                          Caso{m, altro, false, false, true}, Caso{m, unico, false, false, false},
                          Caso{unico, unico, true, true, true}, Caso{m, estraneo, true, false, false},
                          Caso{r1, r3, true, false, true}, Caso{r1, r3, true, true, false},
                          Caso{r3, r1, true, true, false}, Caso{nullptr, m, true, true, false}}) {
        EXPECT_EQ(banco.PezziEquivalenti(k.p, k.q, k.materiale, k.profondo), k.atteso)
            << banco.IndiceDi(k.p) << " " << banco.IndiceDi(k.q) << " " << k.materiale << k.profondo;
    }
}

TEST_F(Banco, AlberoConRipetizioniIsoleEContorniCopiati)
{
    for (bool uguali : {false, true}) {
        BloccoBanco b;
        b.d.Parametri = uguali ? INTARSIO_RIPETIZIONI : 0;
        CProfilo* c = b.Contorno(0, 0, 100, 100);
        CProfilo* grande = b.Pezzo(0, 0, 50, 50, c, "A");
        b.Pezzo(50, 0, 100, 50, c, "A", grande);
        CProfilo* terzo = b.Pezzo(0, 50, 50, 100, c, "T");
        CProfilo* isola = b.Contorno(10, 60, 20, 70, terzo);
        CProfilo* dentro = b.Pezzo(10, 60, 20, 70, isola, "B");
        // A copied contour adds nothing; an open piece is never listed.
        CProfilo* copia = b.Contorno(200, 0, 210, 10);
        copia->Modello = c;
        b.Pezzo(200, 0, 210, 10, copia);
        CProfilo* aperto = b.Pezzo(60, 60, 70, 70, c);
        aperto->Chiuso = false;
        dentro->Evidenzia(true);
        CBancoIntarsio banco(b.d, nullptr);
        banco.RiempiAlbero();
        const std::vector<int> attesi = uguali ? std::vector<int>{0, 2, 3} : std::vector<int>{0, 1, 2, 3};
        EXPECT_EQ(IndiciVoci(banco), attesi) << uguali;
        const VoceAlberoIntarsio& v = banco.voci.back();
        EXPECT_EQ(v.padre, static_cast<int>(banco.voci.size()) - 2);
        EXPECT_EQ(v.livello, 1);
        EXPECT_TRUE(v.spuntata);
        EXPECT_TRUE(banco.EsistonoPezziSpuntati());
        // Every closed piece of a shown level counts in the extents, listed or not.
        EXPECT_DOUBLE_EQ(banco.ingombroPezzi.xmax, 100);
        EXPECT_DOUBLE_EQ(banco.ingombroPezzi.ymax, 100);
    }
}

TEST_F(Banco, SelezioniDalleCaselleEDaiPulsanti)
{
    BloccoBanco b;
    CProfilo* c = b.Contorno(0, 0, 100, 100);
    CProfilo* m = b.Pezzo(0, 0, 10, 10, c, "A");
    CProfilo* isola = b.Contorno(2, 2, 8, 8, m);
    CProfilo* dentro = b.Pezzo(2, 2, 8, 8, isola, "C");
    CProfilo* c2 = b.Contorno(200, 0, 300, 100);
    CProfilo* r = b.Pezzo(200, 0, 210, 10, c2, "A", m);
    CProfilo* altro = b.Pezzo(20, 0, 30, 10, c, "B");
    CBancoIntarsio banco(b.d, nullptr);
    banco.RiempiAlbero();
    ASSERT_EQ(IndiciVoci(banco), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(banco.voci[1].padre, 0);
    // Ticking the model ticks its repetition listed on another level.
    banco.voci[0].spuntata = true;
    banco.ClicCasella(0);
    EXPECT_TRUE(banco.voci[0].spuntata);
    EXPECT_TRUE(CBancoIntarsio::PezzoEvidenziato(m));
    EXPECT_TRUE(CBancoIntarsio::PezzoEvidenziato(r));
    EXPECT_FALSE(CBancoIntarsio::PezzoEvidenziato(altro));
    CString materiale;
    EXPECT_TRUE(banco.MaterialeComune(materiale));
    EXPECT_EQ(materiale, "A");
    EXPECT_EQ(banco.testoRipetizioni, "1");
    EXPECT_EQ(banco.testoDimensioni, "(10 x 10)");
    // Same material as the selected item: exactly the "A" pieces.
    banco.SelezionaVoce(banco.VoceDiIndice(banco.IndiceDi(altro)));
    EXPECT_TRUE(banco.SelezionaStessoMateriale());
    EXPECT_TRUE(CBancoIntarsio::PezzoEvidenziato(altro));
    EXPECT_FALSE(CBancoIntarsio::PezzoEvidenziato(m));
    EXPECT_TRUE(banco.AnnullaSelezione());
    EXPECT_FALSE(banco.AnnullaSelezione());
    // The branch without a selected item: everything.
    banco.SelezionaVoce(-1);
    EXPECT_TRUE(banco.SelezionaRamo());
    for (const VoceAlberoIntarsio& v : banco.voci) EXPECT_TRUE(v.spuntata);
    EXPECT_TRUE(banco.MaterialeComune(materiale));
    EXPECT_EQ(materiale, "");
    // The level of the selected item only.
    banco.AnnullaSelezione();
    banco.SelezionaVoce(0);
    EXPECT_TRUE(banco.SelezionaLivello());
    EXPECT_TRUE(banco.voci[0].spuntata);
    EXPECT_TRUE(banco.voci[2].spuntata);
    EXPECT_TRUE(banco.voci[3].spuntata);
    EXPECT_FALSE(banco.voci[1].spuntata);
    EXPECT_FALSE(CBancoIntarsio::PezzoEvidenziato(dentro));
}

TEST_F(Banco, PezzoNelPuntoEGesti)
{
    BloccoBanco b;
    CProfilo* c = b.Contorno(0, 0, 100, 100);
    CProfilo* grande = b.Pezzo(0, 0, 100, 100, c);
    CProfilo* isola = b.Contorno(40, 40, 60, 60, grande);
    CProfilo* piccolo = b.Pezzo(40, 40, 60, 60, isola);
    CBancoIntarsio banco(b.d, nullptr);
    EXPECT_EQ(banco.PezzoNelPunto(CPuntoXYZ(50, 50, 0)), piccolo);
    EXPECT_EQ(banco.PezzoNelPunto(CPuntoXYZ(10, 10, 0)), grande);
    EXPECT_EQ(banco.PezzoNelPunto(CPuntoXYZ(150, 10, 0)), nullptr);
    // A click moves less than 6 pixels both ways; a flat wide band is not a click.
    struct Caso
    {
        int dx, dy;
        bool clic;
    };
    for (const Caso& k : {Caso{0, 0, true}, Caso{5, -5, true}, Caso{6, 0, false}, Caso{100, 2, false}, Caso{-2, 40, false}})
        EXPECT_EQ(CBancoIntarsio::EClic(k.dx, k.dy), k.clic) << k.dx << "," << k.dy;
    // The eased centring starts still and ends on the centre, half way at the middle.
    EXPECT_DOUBLE_EQ(CBancoIntarsio::PassoCentratura(80, 0), 0);
    EXPECT_DOUBLE_EQ(CBancoIntarsio::PassoCentratura(80, 10), 40);
    EXPECT_DOUBLE_EQ(CBancoIntarsio::PassoCentratura(80, 20), 80);
    for (int k = 1; k <= 20; ++k)
        EXPECT_GE(CBancoIntarsio::PassoCentratura(80, k), CBancoIntarsio::PassoCentratura(80, k - 1));
    // The rubber band toggles the pieces wholly inside it.
    banco.RiempiAlbero();
    CQuadrotto r;
    r.xmin = 30;
    r.ymin = 30;
    r.xmax = 70;
    r.ymax = 70;
    EXPECT_TRUE(banco.SelezionaRettangolo(r));
    EXPECT_TRUE(CBancoIntarsio::PezzoEvidenziato(piccolo));
    EXPECT_FALSE(CBancoIntarsio::PezzoEvidenziato(grande));
}

TEST_F(Banco, DividiEUnisciSegnanoLaModifica)
{
    BloccoBanco b;
    CProfilo* c = b.Contorno(0, 0, 100, 10);
    CProfilo* m = b.Pezzo(0, 0, 10, 10, c, "A");
    CProfilo* r1 = b.Pezzo(20, 0, 30, 10, c, "A", m);
    CProfilo* r2 = b.Pezzo(40, 0, 50, 10, c, "A", m);
    CBancoIntarsio banco(b.d, nullptr);
    NumeraPezzi(b.d, true, false);
    EXPECT_EQ(m->NumeroCopie, 3);
    EXPECT_FALSE(banco.modificato);
    ASSERT_TRUE(banco.ClicDividi(r2));
    EXPECT_TRUE(banco.modificato);
    EXPECT_EQ(m->NumeroCopie, 2);
    EXPECT_EQ(r2->NumeroCopie, -1);
    EXPECT_FALSE(banco.ClicDividi(r2));
    banco.modificato = false;
    ASSERT_TRUE(banco.ClicUnisci(r2));
    EXPECT_TRUE(banco.modificato);
    EXPECT_EQ(m->NumeroCopie, 3);
    EXPECT_FALSE(banco.ClicUnisci(r1));
    // The bulk split of the selected pieces.
    r1->Evidenzia(true);
    r2->Evidenzia(true);
    EXPECT_EQ(banco.ContaPezziEvidenziati(), 2);
    banco.RendiUniciEvidenziati();
    EXPECT_EQ(r1->NumeroCopie, -1);
    EXPECT_EQ(r2->NumeroCopie, -1);
    EXPECT_EQ(m->NumeroCopie, 1);
}

TEST_F(Banco, InvertiIncastroSiPropagaEdETornaIndietro)
{
    constexpr COLORREF verde = 0x00FF00, rosso = 0x0000FF;
    BloccoBanco b;
    b.d.Parametri = INTARSIO_MASCHIO_FEMMINA;
    b.d.Tolleranza = 0.001;
    CProfilo* c = b.Contorno(0, 0, 30, 30);
    // Three strips side by side, 10 wide; every edge red.
    CProfilo* a = b.Pezzo(0, 0, 10, 30, c);
    CProfilo* m = b.Pezzo(10, 0, 20, 30, c);
    CProfilo* z = b.Pezzo(20, 0, 30, 30, c);
    for (CProfilo* p : {a, m, z})
        for (INT_PTR k = 0; k < p->GetSize(); ++k) p->GetAt(k)->ImpostaColore(rosso);
    CBancoIntarsio banco(b.d, nullptr);
    // a's right side (member 1) turns green; m's left side (member 3) takes the old red.
    ASSERT_TRUE(banco.InvertiIncastro(a, 1));
    EXPECT_EQ(a->GetAt(1)->Colore(), verde);
    EXPECT_EQ(m->GetAt(3)->Colore(), rosso);
    EXPECT_EQ(m->GetAt(1)->Colore(), rosso);
    EXPECT_TRUE(banco.modificato);
    // Again: back to red, and any colour other than red becomes red.
    ASSERT_TRUE(banco.InvertiIncastro(a, 1));
    EXPECT_EQ(a->GetAt(1)->Colore(), rosso);
    a->GetAt(0)->ImpostaColore(0x123456);
    ASSERT_TRUE(banco.InvertiIncastro(a, 0));
    EXPECT_EQ(a->GetAt(0)->Colore(), rosso);
    // With the strip width set, m passes the flip to its other long side:
    // m's right side takes green again and z's left side red.
    b.d.LarghezzaListelli = 10;
    for (CProfilo* p : {a, m, z}) {
        p->CodiceFigura = 8;
        for (INT_PTR k = 0; k < p->GetSize(); ++k) p->GetAt(k)->ImpostaColore(rosso);
    }
    ASSERT_TRUE(banco.InvertiIncastro(a, 1));
    EXPECT_EQ(m->GetAt(3)->Colore(), rosso);
    EXPECT_EQ(m->GetAt(1)->Colore(), verde);
    EXPECT_EQ(z->GetAt(3)->Colore(), rosso);
    EXPECT_EQ(z->GetAt(1)->Colore(), verde);
    EXPECT_FALSE(banco.InvertiIncastro(a, 9));
}

TEST_F(Banco, MaterialiPennelloEAnnulla)
{
    BloccoBanco b;
    CProfilo* c = b.Contorno(0, 0, 100, 10);
    CProfilo* p1 = b.Pezzo(0, 0, 10, 10, c, "");
    CProfilo* p2 = b.Pezzo(20, 0, 30, 10, c, "Noce<RGB(1,2,3)>");
    CProfilo* p3 = b.Pezzo(40, 0, 50, 10, c, "Acero<RGB(9,9,9)>");
    CBancoIntarsio banco(b.d, nullptr);
    std::vector<CProfilo*> dipinti;
    banco.dipingi = [&](CProfilo* p) { dipinti.push_back(p); };
    banco.RiempiAlbero();
    p1->Evidenzia(true);
    p2->Evidenzia(true);
    ASSERT_TRUE(banco.ApplicaAiSpuntati("Rovere<RGB(5,5,5)>"));
    EXPECT_EQ(dipinti.size(), 2u);
    EXPECT_EQ(p1->TestoAggiuntivo, "Rovere<RGB(5,5,5)>");
    EXPECT_FALSE(banco.ApplicaAiSpuntati("Rovere<RGB(5,5,5)>"));
    ASSERT_TRUE(banco.Pennello(p3, "Rovere<RGB(5,5,5)>"));
    EXPECT_FALSE(banco.Pennello(p3, "Rovere<RGB(5,5,5)>"));
    EXPECT_EQ(banco.PassiAnnulla(), 2u);
    ASSERT_TRUE(banco.Annulla());
    EXPECT_EQ(p3->TestoAggiuntivo, "Acero<RGB(9,9,9)>");
    ASSERT_TRUE(banco.Annulla());
    // An empty material comes back empty, never as the transparent text.
    EXPECT_EQ(p1->TestoAggiuntivo, "");
    EXPECT_EQ(p2->TestoAggiuntivo, "Noce<RGB(1,2,3)>");
    EXPECT_FALSE(banco.Annulla());
    // At most 101 steps: the oldest goes.
    for (int i = 0; i < 105; ++i) {
        CString m;
        m.Format("M%i<RGB(%i,0,0)>", i, i);
        banco.Pennello(p1, m);
    }
    EXPECT_EQ(banco.PassiAnnulla(), 101u);
    // Removing all materials is one step.
    banco.modificato = false;
    ASSERT_TRUE(banco.CancellaTuttiIMateriali());
    EXPECT_TRUE(banco.modificato);
    EXPECT_EQ(p2->TestoAggiuntivo, "");
    ASSERT_TRUE(banco.Annulla());
    EXPECT_EQ(p2->TestoAggiuntivo, "Noce<RGB(1,2,3)>");
}

TEST_F(Banco, MaterialiDistintiELibreria)
{
    BloccoBanco b;
    CProfilo* c = b.Contorno(0, 0, 100, 10);
    CProfilo* x = b.Pezzo(0, 0, 10, 10, c, "B<RGB(0,0,1)>");
    CProfilo* y = b.Pezzo(20, 0, 30, 10, c, "A<RGB(0,0,2)>", x);
    y->NumeroCopie = 0;
    x->NumeroCopie = 1;
    b.Pezzo(40, 0, 50, 10, c, "B<RGB(0,0,1)>");
    b.Pezzo(60, 0, 70, 10, c, "(Trasparente)");
    b.Pezzo(80, 0, 90, 10, c, "");
    CBancoIntarsio banco(b.d, nullptr);
    EXPECT_EQ(banco.MaterialiDistinti(false), (std::vector<CString>{"A<RGB(0,0,2)>", "B<RGB(0,0,1)>"}));
    EXPECT_EQ(banco.MaterialiDistinti(true),
              (std::vector<CString>{"A<RGB(0,0,2)> & B<RGB(0,0,1)>", "B<RGB(0,0,1)>"}));
    // Ten keys, then five: five read back.
    std::vector<CString> dieci, cinque;
    for (int i = 0; i < 10; ++i) {
        CString k;
        k.Format("M%i<RGB(%i,0,0)>", i, i);
        dieci.push_back(k);
        if (i < 5) cinque.push_back(k);
    }
    ScriviLibreriaMateriali(dieci, "(Trasparente)");
    EXPECT_EQ(LeggiLibreriaMateriali(), dieci);
    cinque.push_back("(Trasparente)");
    ScriviLibreriaMateriali(cinque, "(Trasparente)");
    cinque.pop_back();
    EXPECT_EQ(LeggiLibreriaMateriali(), cinque);
    CString nome;
    unsigned long colore = 0;
    ASSERT_TRUE(ColoreDaChiave("Noce<RGB(10,20,30)>", nome, colore));
    EXPECT_EQ(nome, "Noce");
    EXPECT_EQ(colore, 0x1E140Au);
    EXPECT_FALSE(ColoreDaChiave("Noce<c:\\x.bmp>", nome, colore));
}
