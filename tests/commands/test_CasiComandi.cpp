// The engine's own cases for single commands: the layers and kinds the wire commands search, the
// circular block of "Centra" under "Gravitato", the idle-time entity of the tangency and wire
// point commands, the right clicks with a rule of their own, and the keyboard placement of a
// slab defect from its command's clicks.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "ComandiProva.h"
#include "document/EntiComposti.h"
#include "entities/CCerchio.h"
#include "platform/ui/ProvaDialoghi.h"
#include "profiles/CProfilo.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// Three parallel segments on layers 0, 1 and 2 and a small circle on layer 0 just below them:
// from (70, 99.7) the circle is nearest, then the segments in layer order.
class CasiComandi : public ConUnDisegno
{
protected:
    void SetUp() override
    {
        ConUnDisegno::SetUp();
        if (HasFatalFailure()) return;
        PreparaLivelli(*doc, 3);
        for (int l = 0; l < 3; ++l) {
            s[l] = new CSegmento(CPuntoXYZ(20, 100 + l), CPuntoXYZ(120, 100 + l));
            ASSERT_TRUE(doc->AggiungiEnteAlLivello(s[l], l));
        }
        cerchio = new CCerchio(CPuntoXYZ(70, 98.6), 1);
        ASSERT_TRUE(doc->AggiungiEnteAlLivello(cerchio, 0));
        CGestoreComandi& g = a.G();
        g.Documento = doc;
        g.Vista = v;
    }
    void TearDown() override
    {
        CGestoreComandi::livelliFilo = nullptr;
        EntiComposti().tipoBlocco = tipoBloccoPrima;
    }
    // The command made current with its steps (the first listed asked first), the step of index
    // k pending; the answer of the snap or pick at the point.
    bool Aggancia(int comando, std::initializer_list<int> passi, int k, CPuntoXYZ clic)
    {
        CGestoreComandi& g = a.G();
        g.ImpostaComando(comando);
        for (int p : passi) g.AggiungiPasso(p);
        g.IndicePasso = k;
        g.PuntiPasso[k] = clic;
        g.EntiPasso[k] = nullptr;
        return g.Aggancia(true);
    }
    CSegmento* s[3] = {};
    CCerchio* cerchio = nullptr;
    std::function<int(const CEnte*)> tipoBloccoPrima = EntiComposti().tipoBlocco;
};

void PercorsiFilo(bool presenti)
{
    CGestoreComandi::livelliFilo = [presenti](CVantrelDoc*, int& inferiore, int& superiore) {
        inferiore = 1;
        superiore = 2;
        return presenti;
    };
}

} // namespace

TEST_F(CasiComandi, IComandiDelFiloCercanoSuiLivelliDelPercorso)
{
    struct Caso
    {
        const char* nome;
        int comando;
        int passi;
        int indice;
        int modo;
        bool conico;
        int datiFilo; // -1 none, 0 wire data without its layers in use, 1 with
        bool soloCorrente;
        bool livello0Modificabile;
        double y; // of the point answered
    };
    const Caso casi[] = {
        {"any other command: the circle", ID_PUNTO, 1, 0, BP_GRAVITATO, false, 1, false, true, 99.6},
        {"other command, current layer only", ID_PUNTO, 1, 0, BP_GRAVITATO, false, 1, true, true, 102},
        {"stub: segments and arcs only", 33173, 1, 0, BP_GRAVITATO, false, 1, false, true, 100},
        {"stub: editable layers only", 33173, 1, 0, BP_GRAVITATO, false, 1, false, false, 101},
        {"start, cylindrical: lower layer", 33069, 1, 0, BP_GRAVITATO, false, 1, false, true, 101},
        {"start, taper, XY point: lower layer", 33069, 2, 1, BP_GRAVITATO, true, 1, false, true, 101},
        {"start, taper, UV point: upper layer", 33069, 2, 0, BP_GRAVITATO, true, 1, false, true, 102},
        {"stop, wire layers not in use", 33071, 1, 0, BP_GRAVITATO, false, 0, false, true, 100},
        {"no wire data at all", 33071, 1, 0, BP_GRAVITATO, false, -1, false, true, 100},
        {"the layer wins over the current layer", 33070, 1, 0, BP_GRAVITATO, false, 1, true, true, 101},
        {"synchronisation, second point: upper", 33175, 2, 0, BP_GRAVITATO, false, 1, false, true, 102},
        {"synchronisation, first point: lower", 33175, 2, 1, BP_GRAVITATO, false, 1, false, true, 101},
        {"automatic, stub: the midpoint of a segment", 33173, 1, 0, BP_AUTOMATICO, false, 1, false, true, 100},
        {"automatic, pause: on the lower layer", 33070, 1, 0, BP_AUTOMATICO, false, 1, false, true, 101},
        {"automatic, other command: the circle", ID_PUNTO, 1, 0, BP_AUTOMATICO, false, 1, false, true, 99.6},
    };
    CGestoreComandi& g = a.G();
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        g.BasePunto = k.modo;
        g.FiloConico = k.conico;
        g.SoloLivelloCorrente = k.soloCorrente;
        doc->livelloCorrente = doc->livelli[2];
        doc->livelli[0]->flag = k.livello0Modificabile ? LIVELLO_STANDARD : (LIVELLO_STANDARD & ~LIVELLO_MODIFICABILE);
        if (k.datiFilo < 0) CGestoreComandi::livelliFilo = nullptr;
        else PercorsiFilo(k.datiFilo == 1);
        std::initializer_list<int> uno = {PASSO_PUNTO}, due = {PASSO_PUNTO, PASSO_PUNTO};
        ASSERT_TRUE(Aggancia(k.comando, k.passi == 1 ? uno : due, k.indice, CPuntoXYZ(70, 99.7)));
        EXPECT_NEAR(g.PuntiPasso[k.indice].x, 70, 1e-9);
        EXPECT_NEAR(g.PuntiPasso[k.indice].y, k.y, 1e-9);
    }
    g.SoloLivelloCorrente = 0;
    doc->livelli[0]->flag = LIVELLO_STANDARD;
    // The profile picks of a taper cut: the XY contour on the lower layer, the UV on the upper.
    PercorsiFilo(true);
    g.FiloConico = true;
    const int p = 0x18006;
    ASSERT_TRUE(Aggancia(33066, {p, p, p, p}, 3, CPuntoXYZ(70, 99.7)));
    EXPECT_EQ(g.EntiPasso[3], s[1]);
    ASSERT_TRUE(Aggancia(33066, {p, p, p, p}, 1, CPuntoXYZ(70, 99.7)));
    EXPECT_EQ(g.EntiPasso[1], s[2]);
    ASSERT_TRUE(Aggancia(33067, {p, p}, 1, CPuntoXYZ(70, 99.7)));
    EXPECT_EQ(g.EntiPasso[1], s[1]);
    g.FiloConico = false;
    ASSERT_TRUE(Aggancia(33067, {p}, 0, CPuntoXYZ(70, 99.7)));
    EXPECT_EQ(g.EntiPasso[0], s[1]);
}

TEST_F(CasiComandi, CentraPortaIlBloccoCircolareATangere)
{
    CGestoreComandi& g = a.G();
    auto* blocco = new CCerchio(CPuntoXYZ(0, 0), 5);
    int tipo = -3;
    EntiComposti().tipoBlocco = [&](const CEnte* e) { return e == blocco ? tipo : 0; };
    g.ListaTrascinamento.Add(blocco);
    g.BasePunto = BP_GRAVITATO;
    struct Caso
    {
        const char* nome;
        int comando;
        int tipo;
        bool altro; // a second entity dragged with it
        CPuntoXYZ cursore;
        CPuntoXYZ atteso;
    };
    const Caso casi[] = {
        {"stop block above: touches from above", ID_CENTRA, -3, false, {60, 130}, {60, 107}},
        {"clamp block below the segment", ID_CENTRA, -4, false, {60, 98}, {60, 97}},
        {"cursor on the entity: the foot", ID_CENTRA, -3, false, {60, 102}, {60, 102}},
        {"plain block: the foot", ID_CENTRA, 0, false, {60, 130}, {60, 102}},
        {"piece block: the foot", ID_CENTRA, -1, false, {60, 130}, {60, 102}},
        {"two entities dragged: the foot", ID_CENTRA, -3, true, {60, 130}, {60, 102}},
        {"another command: the foot", ID_PUNTO, -3, false, {60, 130}, {60, 102}},
    };
    // Only the top segment near the cursors: the others away from them.
    for (int l = 0; l < 2; ++l) s[l]->Cancella(true);
    cerchio->Cancella(true);
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        tipo = k.tipo;
        if (k.altro) g.ListaTrascinamento.Add(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 0)));
        ASSERT_TRUE(Aggancia(k.comando, {PASSO_PUNTO}, 0, k.cursore));
        EXPECT_EQ(g.EntiPasso[0], s[2]);
        EXPECT_NEAR(g.PuntiPasso[0].x, k.atteso.x, 1e-9);
        EXPECT_NEAR(g.PuntiPasso[0].y, k.atteso.y, 1e-9);
        if (k.altro) {
            delete g.ListaTrascinamento[1];
            g.ListaTrascinamento.RemoveAt(1);
        }
    }
}

TEST_F(CasiComandi, LEnteVivoSegueIlPuntoNelTempoLibero)
{
    CGestoreComandi& g = a.G();
    // A stand-in of the tangency circle: its picture is the entity the point lands on. It keeps
    // to the draw flag as a picture may; the idle time draws without it, and the picture shows.
    ComportamentoComando tangenza;
    tangenza.avvia = [](CGestoreComandi& gg) { gg.AggiungiPasso(PASSO_PUNTO); };
    tangenza.anteprima = [](CGestoreComandi& gg, CVistaComandi* vv, int i, bool disegna) {
        if (gg.EntiPasso[i] && disegna) vv->EvidenziaEnte(gg.EntiPasso[i], 0);
    };
    RegistraComando(32819, tangenza);
    RegistraComando(33070, tangenza);
    RegistraComando(33071, tangenza);
    // The entity of the step, and it alone, shown highlighted.
    auto mostrato = [&](CEnte* e) {
        const CQuadrotto q = e->Estensione();
        char chiave[200];
        std::snprintf(chiave, sizeof chiave, "ente %.4f %.4f %.4f %.4f %.4f", q.xmin, q.ymin, q.xmax, q.ymax, 0.0);
        int evidenziati = 0;
        for (const auto& voce : v->schermo) evidenziati += voce.first.rfind("ente ", 0) == 0;
        return g.EntiPasso[g.IndicePasso] == e && v->schermo.count(chiave) == 1 && evidenziati == 1;
    };
    g.BasePunto = BP_CURSORE;
    g.AvviaComando(32819);
    // Points on whole device pixels: the view rounds the cursor to them.
    a.Muovi(v, CPuntoXYZ(70, 99));
    g.ValoriCorrenti();
    EXPECT_TRUE(mostrato(cerchio));
    a.Muovi(v, CPuntoXYZ(70, 103));
    EXPECT_TRUE(mostrato(cerchio)); // a move keeps the entity until the idle time
    g.ValoriCorrenti();
    EXPECT_TRUE(mostrato(s[2]));
    EXPECT_EQ(v->SulloSchermo(), 2); // the entity and the cursor cross; the circle erased
    g.DisegnaAnteprima(nullptr, true, true);
    EXPECT_EQ(v->SulloSchermo(), 0);

    // The wire pause and stop: only while the snap looks for ends or midpoints, on the path layer.
    struct Caso
    {
        int comando;
        int modo;
        bool filo;
        CEnte* atteso;
    };
    const Caso casi[] = {
        {33070, BP_FINE_ENTE, false, cerchio},
        {33071, BP_META_ENTE, false, cerchio},
        {33071, BP_META_ENTE, true, s[1]},
        {33070, BP_CURSORE, false, nullptr},
        {33070, BP_CENTRO, false, nullptr},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::to_string(k.comando) + " " + std::to_string(k.modo));
        CGestoreComandi::livelliFilo = nullptr;
        if (k.filo) PercorsiFilo(true);
        g.BasePunto = BP_CURSORE;
        g.AvviaComando(ID_PUNTO);
        g.AvviaComando(k.comando);
        g.BasePunto = k.modo;
        g.EntiPasso[0] = nullptr;
        a.Muovi(v, CPuntoXYZ(70, 99));
        g.ValoriCorrenti();
        EXPECT_EQ(g.EntiPasso[0], k.atteso);
    }
    g.AvviaComando(ID_SELEZIONE_SINGOLA);
    EXPECT_EQ(v->SulloSchermo(), 0);
    TogliComando(32819);
    TogliComando(33070);
    TogliComando(33071);
}

namespace {

// Stand-ins for commands whose work is elsewhere: only their steps.
void RegistraPassi(int id, std::initializer_list<int> passi)
{
    std::vector<int> lista(passi);
    ComportamentoComando c;
    c.avvia = [lista](CGestoreComandi& g) {
        for (int p : lista) g.AggiungiPasso(p);
    };
    RegistraComando(id, c);
}

} // namespace

TEST_F(CasiComandi, IlTastoDestroDeiComandiConRegolaPropria)
{
    CGestoreComandi& g = a.G();
    g.BasePunto = BP_CURSORE;
    // A dimension alignment runs nested in slot 1: the right click gives the dimension back as
    // it was; a second alignment started inside the first keeps the slot.
    RegistraPassi(33084, {0x8192});
    RegistraPassi(33085, {0x8192});
    g.AvviaComando(ID_LINEA);
    a.Clic(v, CPuntoXYZ(10, 10));
    g.AvviaComando(33084);
    EXPECT_FALSE(g.Salvataggi[1].Libero);
    g.AvviaComando(33085);
    a.Destro(v);
    EXPECT_EQ(g.Comando, ID_LINEA);
    EXPECT_EQ(g.IndicePasso, 0);
    EXPECT_NEAR(g.PuntiPasso[1].x, 10, 1e-9);
    EXPECT_TRUE(g.Salvataggi[1].Libero);
    EXPECT_TRUE(g.Salvataggi[0].Libero);

    // "Rapidi" starting from a lead-in's end: a right click asks the start of the rapid too; one
    // more leaves the command.
    ComportamentoComando rapidi;
    rapidi.avvia = [](CGestoreComandi& gg) {
        gg.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO);
        gg.PuntiPasso[1] = CPuntoXYZ(5, 5);
        gg.IndicePasso = 0;
    };
    RegistraComando(33401, rapidi);
    g.AvviaComando(33401);
    a.Destro(v);
    EXPECT_EQ(g.Comando, 33401);
    EXPECT_EQ(g.IndicePasso, 1);
    a.Destro(v);
    EXPECT_EQ(g.Comando, ID_SELEZIONE_SINGOLA);
    EXPECT_EQ(g.ComandoPrecedente, 33401);

    // The dimensions: the element step taken back takes the pending one's kind and loses its
    // entity; the placement taken back gives the snap mode back.
    g.ImpostaComando(33072);
    g.AggiungiPasso(0x44000).AggiungiPasso(0x8CFF).AggiungiPasso(PASSO_PUNTO);
    g.IndicePasso = 1;
    g.EntiPasso[2] = s[0];
    a.Destro(v);
    EXPECT_EQ(g.IndicePasso, 2);
    EXPECT_EQ(g.Passi[2], 0x8CFF);
    EXPECT_EQ(g.EntiPasso[2], nullptr);
    g.IndicePasso = 0;
    g.BasePuntoSalvato = BP_FINE_ENTE;
    g.BasePunto = BP_CURSORE;
    a.Destro(v);
    EXPECT_EQ(g.IndicePasso, 1);
    EXPECT_EQ(g.BasePunto, BP_FINE_ENTE);
    g.BasePunto = BP_CURSORE;

    // A chain of dimensions ended at index 2: the list reopens there; with an element pending
    // the previous element takes its kind.
    g.ImpostaComando(33078);
    g.AggiungiPasso(0x44000).AggiungiPasso(0x44000).AggiungiPasso(0x8CFF).AggiungiPasso(0x8CFF).AggiungiPasso(PASSO_PUNTO);
    g.IndiceFineCatena = 2;
    g.IndicePasso = 0;
    a.Destro(v);
    EXPECT_EQ(g.IndicePasso, 2);
    g.EntiPasso[3] = s[1];
    a.Destro(v);
    EXPECT_EQ(g.IndicePasso, 3);
    EXPECT_EQ(g.Passi[3], 0x8CFF);
    EXPECT_EQ(g.EntiPasso[3], nullptr);

    // The profiles of a taper cut: taking back the pick that completed the XY contour clears the
    // selection its profile took; taking back a UV pick leaves it.
    g.FiloConico = true;
    for (int caso = 0; caso < 2; ++caso) {
        SCOPED_TRACE(caso);
        g.ImpostaComando(33066);
        for (int i = 0; i < 4; ++i) g.AggiungiPasso(0x18006);
        g.IndicePasso = caso == 0 ? 1 : 0;
        g.Documento = doc;
        doc->SelezionaEnti(true, false, false, TUTTI_I_TIPI, false, false, 0, 0);
        doc->AggiornaSelezione(false);
        ASSERT_EQ(doc->contaSelezionati, 4);
        const int ridisegni = v->ridisegni;
        a.Destro(v);
        EXPECT_EQ(g.IndicePasso, caso == 0 ? 2 : 1);
        doc->AggiornaSelezione(false);
        EXPECT_EQ(doc->contaSelezionati, caso == 0 ? 0 : 4);
        EXPECT_EQ(v->ridisegni > ridisegni, caso == 0);
    }
    g.FiloConico = false;
    doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    // Every rule changed the steps between an erase and a draw: nothing stays on screen.
    g.AvviaComando(ID_SELEZIONE_SINGOLA);
    EXPECT_EQ(v->SulloSchermo(), 0);
    TogliComando(33084);
    TogliComando(33085);
    TogliComando(33401);
}

TEST_F(CasiComandi, IlTastoDestroDelleCampitureTogliePickEProfilo)
{
    CGestoreComandi& g = a.G();
    // A closed square taken by a first pick (its members highlighted, one of them drawn against
    // the chain), and a segment highlighted by another pick.
    const CPuntoXYZ q[4] = {{200, 200}, {240, 200}, {240, 240}, {200, 240}};
    CSegmento* lati[4];
    for (int i = 0; i < 4; ++i) {
        lati[i] = i == 2 ? new CSegmento(q[(i + 1) % 4], q[i]) : new CSegmento(q[i], q[(i + 1) % 4]);
        ASSERT_TRUE(doc->AggiungiEnte(lati[i]));
        lati[i]->Evidenzia(true);
    }
    s[0]->Evidenzia(true);
    CPuntoXYZ inizi[4];
    for (int i = 0; i < 4; ++i) lati[i]->PuntoIniziale(inizi[i]);
    g.ImpostaComando(33513);
    for (int i = 0; i < 3; ++i) g.AggiungiPasso(0x1800E);
    g.IndicePasso = 1;
    g.EntiPasso[2] = lati[0];
    g.PuntiPasso[2] = CPuntoXYZ(210, 200);
    g.Documento = doc;
    a.Destro(v);
    EXPECT_EQ(g.Comando, 33513);
    EXPECT_EQ(g.IndicePasso, 2);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(lati[i]->Evidenziato());
        CPuntoXYZ p;
        lati[i]->PuntoIniziale(p);
        EXPECT_NEAR(p.x, inizi[i].x, 1e-9);
        EXPECT_NEAR(p.y, inizi[i].y, 1e-9);
    }
    EXPECT_TRUE(s[0]->Evidenziato());
    // No pick given: out of the command as the general rule goes.
    a.Destro(v);
    EXPECT_EQ(g.Comando, ID_SELEZIONE_SINGOLA);
    EXPECT_EQ(g.ComandoPrecedente, 33513);
    EXPECT_EQ(v->SulloSchermo(), 0);
}

TEST_F(CasiComandi, IlDifettoSiPiazzaDaiClicDelComando)
{
    CGestoreComandi& g = a.G();
    // A stand-in of the linear defect with the readout mode: free point, side, free point, side;
    // it makes the segment between the two placed points.
    ComportamentoComando difetto;
    difetto.avvia = [](CGestoreComandi& gg) {
        const int libero = gg.BasePunto == BP_COORDINATE_DIFETTO ? PASSO_PUNTO_LIBERO : PASSO_PUNTO;
        gg.AggiungiPasso(libero).AggiungiPasso(PASSO_PUNTO);
        if (gg.BasePunto == BP_COORDINATE_DIFETTO) gg.AggiungiPasso(PASSO_PUNTO_LIBERO).AggiungiPasso(PASSO_PUNTO);
    };
    difetto.esegui = [](CGestoreComandi& gg, CVistaComandi*) {
        gg.Documento->AggiungiEnte(new CSegmento(gg.PuntiPasso[3], gg.PuntiPasso[1]));
        gg.IndicePasso = gg.PassoIniziale;
    };
    RegistraComando(34017, difetto);
    CGestoreComandi::contornoMax = [](CVantrelDoc*, CProfilo& profilo) {
        const CPuntoXYZ p[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        for (int i = 0; i < 4; ++i) profilo.Add(new CSegmento(p[i], p[(i + 1) % 4]));
        return true;
    };
    g.BasePunto = BP_COORDINATE_DIFETTO;
    g.AvviaComando(34017);
    CGestoreComandi::contornoMax = nullptr;
    ASSERT_EQ(g.PassoIniziale, 3);
    const int prima = EntiVivi(doc);
    DialoghiRegistrati dialoghi;
    CString proposti[2];
    auto risponde = [&](const char* x, const char* y, int tasto) {
        dialoghi.RegistraProssimo([&, x, y, tasto](CWnd& d) {
            proposti[0] = TestoControllo(d, kRigheDescrizioneFinestra[0].formula);
            proposti[1] = TestoControllo(d, kRigheDescrizioneFinestra[1].formula);
            if (x) ImpostaTestoControllo(d, kRigheDescrizioneFinestra[0].formula, x);
            if (y) ImpostaTestoControllo(d, kRigheDescrizioneFinestra[1].formula, y);
            CliccaControllo(d, tasto);
        });
    };
    // The first point placed once its side is given: 10 from the right, 5 from the top.
    a.Clic(v, CPuntoXYZ(30, 20));
    EXPECT_EQ(dialoghi.Aperti().size(), 0u);
    risponde("10", "5", IDOK);
    a.Clic(v, CPuntoXYZ(60, 40));
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(proposti[0], "70");
    EXPECT_EQ(proposti[1], "30");
    EXPECT_EQ(g.IndicePasso, 1);
    EXPECT_NEAR(g.PuntiPasso[3].x, 90, 1e-9);
    EXPECT_NEAR(g.PuntiPasso[3].y, 45, 1e-9);
    // The second point towards the lower left; cancelled, nothing is made and the side is
    // asked again.
    a.Clic(v, CPuntoXYZ(50, 10));
    risponde(nullptr, nullptr, IDCANCEL);
    a.Clic(v, CPuntoXYZ(20, 5));
    ASSERT_EQ(dialoghi.Aperti().size(), 2u);
    EXPECT_EQ(proposti[0], "50");
    EXPECT_EQ(proposti[1], "10");
    EXPECT_EQ(g.IndicePasso, 0);
    EXPECT_EQ(EntiVivi(doc), prima);
    // Confirmed unchanged: the defect from the first placed point to (50, 10).
    risponde(nullptr, nullptr, IDOK);
    a.Clic(v, CPuntoXYZ(21, 5));
    ASSERT_EQ(EntiVivi(doc), prima + 1);
    CEnte* fatto = doc->livelli[0]->enti[doc->livelli[0]->enti.GetSize() - 1];
    CPuntoXYZ da, fino;
    fatto->PuntoIniziale(da);
    fatto->PuntoFinale(fino);
    EXPECT_NEAR(da.x, 90, 1e-9);
    EXPECT_NEAR(da.y, 45, 1e-9);
    EXPECT_NEAR(fino.x, 50, 1e-9);
    EXPECT_NEAR(fino.y, 10, 1e-9);
    EXPECT_EQ(g.IndicePasso, g.PassoIniziale);

    // A start without the blocks' outline keeps nothing of the last one.
    g.AvviaComando(ID_PUNTO);
    g.AvviaComando(34017);
    EXPECT_TRUE(!g.ProfiloLastra || g.ProfiloLastra->GetSize() == 0);
    // Without a slab outline there is nothing to measure from: no form, the points as clicked.
    CGestoreComandi::contornoMax = [](CVantrelDoc*, CProfilo&) { return false; };
    g.AvviaComando(ID_PUNTO);
    g.AvviaComando(34017);
    CGestoreComandi::contornoMax = nullptr;
    for (CPuntoXYZ p : {CPuntoXYZ(130, 20), CPuntoXYZ(160, 40), CPuntoXYZ(150, 10), CPuntoXYZ(120, 5)}) a.Clic(v, p);
    EXPECT_EQ(dialoghi.Aperti().size(), 3u);
    EXPECT_EQ(EntiVivi(doc), prima + 2);
    g.BasePunto = BP_CURSORE;
    TogliComando(34017);
}
