// The selection commands: window against crossing, Ctrl, a click, the polygon closed by a double
// click or End, and the profile pick.
#include "SupportoCatalogo.h"
#include "entities/CSegmento.h"

namespace {

class Selezione : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        s1 = Aggiungi(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(30, 10)));
        s2 = Aggiungi(new CSegmento(CPuntoXYZ(50, 10), CPuntoXYZ(70, 10)));
        quadrato[0] = Aggiungi(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(150, 100)));
        quadrato[1] = Aggiungi(new CSegmento(CPuntoXYZ(150, 100), CPuntoXYZ(150, 150)));
        quadrato[2] = Aggiungi(new CSegmento(CPuntoXYZ(150, 150), CPuntoXYZ(100, 150)));
        quadrato[3] = Aggiungi(new CSegmento(CPuntoXYZ(100, 150), CPuntoXYZ(100, 100)));
    }
    LPARAM Pos(CPuntoXYZ p) const
    {
        const CPoint d = v->Dispositivo(p);
        return MAKELPARAM(d.x, d.y);
    }
    void Trascina(CPuntoXYZ da, CPuntoXYZ a, bool ctrl = false)
    {
        const WPARAM k = ctrl ? MK_CONTROL : 0;
        v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | k, Pos(da));
        v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | k, Pos(a));
        v->SendMessage(WM_LBUTTONUP, k, Pos(a));
    }
    std::vector<CEnte*> Selezionati() const
    {
        std::vector<CEnte*> r;
        for (CEnte* e : Presenti(doc))
            if (e->Evidenziato()) r.push_back(e);
        return r;
    }
    CEnte* s1 = nullptr;
    CEnte* s2 = nullptr;
    CEnte* quadrato[4] = {};
};

TEST_F(Selezione, FinestraAttraversamentoECtrlComeTabella)
{
    struct Passo
    {
        const char* nome;
        CPuntoXYZ da, a;
        bool ctrl;
        std::vector<int> attesi; // 0 = s1, 1 = s2
        bool stira;              // FinestraStira not empty
    };
    const Passo passi[] = {
        {"a destra prende solo il contenuto", {5, 5}, {40, 20}, false, {0}, false},
        {"a sinistra prende cio' che tocca", {60, 20}, {25, 5}, false, {0, 1}, true},
        {"un clic lascia esattamente quello", {60, 10}, {60, 10}, false, {1}, false},
        {"ctrl e clic aggiunge", {20, 10}, {20, 10}, true, {0, 1}, false},
        {"ctrl e clic su un selezionato lo toglie", {20, 10}, {20, 10}, true, {1}, false},
        {"due pixel contano come clic nel vuoto", {5, 40}, {7, 42}, false, {}, false},
        {"attraversamento con ctrl", {35, 20}, {25, 5}, true, {0}, true},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.nome);
        Trascina(p.da, p.a, p.ctrl);
        std::vector<CEnte*> attesi;
        for (int i : p.attesi) attesi.push_back(i == 0 ? s1 : s2);
        EXPECT_EQ(Selezionati(), attesi);
        EXPECT_EQ(doc->contaSelezionati, static_cast<int>(attesi.size()));
        EXPECT_EQ(!G().FinestraStira.Vuoto(), p.stira);
        EXPECT_EQ(G().Comando, ID_SELEZIONE_SINGOLA);
        EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    }
}

TEST_F(Selezione, DueAttraversamentiConCtrlAccumulanoLaFinestraDiStiramento)
{
    Trascina(CPuntoXYZ(35, 20), CPuntoXYZ(25, 5));
    Trascina(CPuntoXYZ(75, 20), CPuntoXYZ(65, 5), true);
    EXPECT_DOUBLE_EQ(G().FinestraStira.xmin, 25);
    EXPECT_DOUBLE_EQ(G().FinestraStira.xmax, 75);
    EXPECT_EQ(Selezionati().size(), 2u);
    Trascina(CPuntoXYZ(5, 5), CPuntoXYZ(40, 20));
    EXPECT_TRUE(G().FinestraStira.Vuoto());
}

TEST_F(Selezione, UnRilascioSenzaLaSuaPressioneNonSelezionaNulla)
{
    // The press went elsewhere (the start picture takes it to close itself): the release alone
    // keeps the selection, with or without Ctrl; the old corner (5,5) would take s2 as well.
    Trascina(CPuntoXYZ(5, 5), CPuntoXYZ(40, 20));
    ASSERT_EQ(Selezionati(), std::vector<CEnte*>{s1});
    for (WPARAM k : {WPARAM(0), WPARAM(MK_CONTROL)}) {
        v->SendMessage(WM_LBUTTONUP, k, Pos(CPuntoXYZ(80, 20)));
        EXPECT_EQ(Selezionati(), std::vector<CEnte*>{s1}) << k;
        EXPECT_EQ(doc->contaSelezionati, 1) << k;
    }
    // The next press and release select as ever.
    Trascina(CPuntoXYZ(45, 5), CPuntoXYZ(80, 20));
    EXPECT_EQ(Selezionati(), std::vector<CEnte*>{s2});
}

TEST_F(Selezione, IlPoligonoSiChiudeColDoppioClicOConFine)
{
    G().FiltroSelezione(ID_SELEZIONE_POLIGONO);
    ASSERT_EQ(G().Comando, ID_SELEZIONE_POLIGONO);
    // Two clicks and a double click: the triangle around s1.
    Clic(CPuntoXYZ(0, 0));
    Clic(CPuntoXYZ(60, 0));
    Clic(CPuntoXYZ(20, 40));
    a.DoppioClic(v, CPuntoXYZ(20, 40));
    EXPECT_EQ(Selezionati(), std::vector<CEnte*>{s1});
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    EXPECT_EQ(Beep(), 0);
    // End with two vertices beeps and starts over.
    Clic(CPuntoXYZ(0, 0));
    Clic(CPuntoXYZ(60, 0));
    a.Tasto(v, VK_END);
    EXPECT_EQ(Beep(), 1);
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    // A right click takes back the last vertex.
    Clic(CPuntoXYZ(0, 0));
    Clic(CPuntoXYZ(60, 0));
    a.Destro(v);
    EXPECT_EQ(G().PassiDati(), 1);
    // The same command again gives back the interrupted one.
    G().FiltroSelezione(ID_SELEZIONE_POLIGONO);
    EXPECT_EQ(G().Comando, ID_SELEZIONE_SINGOLA);
}

TEST_F(Selezione, IlProfiloSelezionaTuttoIlQuadratoEConCtrlLoToglie)
{
    G().FiltroSelezione(ID_SELEZIONE_PROFILO);
    Clic(CPuntoXYZ(125, 100));
    a.Rilascia(v, CPuntoXYZ(125, 100));
    EXPECT_EQ(Selezionati(), std::vector<CEnte*>(quadrato, quadrato + 4));
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, Pos(CPuntoXYZ(150, 125)));
    v->SendMessage(WM_LBUTTONUP, MK_CONTROL, Pos(CPuntoXYZ(150, 125)));
    EXPECT_TRUE(Selezionati().empty());
    EXPECT_EQ(doc->contaSelezionati, 0);
}

} // namespace
namespace {

// A vertex at the origin counts for the polygon's bounds like any other.
TEST_F(Selezione, UnVerticeNellOrigineNonSiPerde)
{
    const CPuntoXYZ t[] = {CPuntoXYZ(0, 0), CPuntoXYZ(60, 0), CPuntoXYZ(20, 40)};
    EXPECT_EQ(doc->SelezionaFinestre(t, 3, 0xFFF, false, false, false, 0, 0), 1);
    EXPECT_TRUE(s1->Evidenziato());
}

} // namespace
