// The sail path strategy: connections that continue tangentially, the unwinding codes, and whole
// runs on drawn sails checked on the lead-in layer and through the cutting program.
#include <cmath>

#include <QImage>

#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "cam/Tervado.h"
#include "document/CLivello.h"
#include "entities/CArco.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/detail/BitmapQt.h"
#include "integration/ServiziSistema.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Registro.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

double TangenteInizioProva(CEnte* e)
{
    double a = 0;
    e->AngoloTangente(0, a);
    return a;
}
double TangenteFineProva(CEnte* e)
{
    double a = 0;
    e->AngoloTangente(1, a);
    return a;
}
double ScartoAngoloProva(double a, double b)
{
    return std::fabs(std::remainder(a - b, 2 * PI_GRECO));
}

// The drawing as it looks, saved among the build folder's pictures.
void SalvaDisegnoVele(CVantrelDoc& doc, const char* nome)
{
    const int l = 900, a = 600;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, l, a);
    CBitmap* vecchia = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, l, a, RGB(0, 0, 0));
    CRect r(0, 0, l, a);
    doc.DisegnaTutto(&dc, &r, false, false, false, false);
    dc.SelectObject(vecchia);
    EXPECT_TRUE(ImmagineDaBitmap(bitmap).save(QString::fromLocal8Bit(ImmagineCam(nome).GetString())));
}

struct CasoRaccordo
{
    const char* nome;
    CPuntoXYZ p1;
    double a1;
    CPuntoXYZ p2;
    double a2;
    double raggio;
    std::vector<int> tipi;
    bool tangente = true;
};

const CasoRaccordo kCasiRaccordo[] = {
    {"raggio nullo: diritto", {0, 0}, 0, {0, 50}, PI_GRECO, 0, {ENTE_SEGMENTO}, false},
    {"inversione stretta: tre archi", {0, 0}, 0, {0, 40}, PI_GRECO, 70, {ENTE_ARCO, ENTE_ARCO, ENTE_ARCO}},
    {"inversione larga: arco segmento arco", {0, 0}, 0, {0, 400}, PI_GRECO, 70, {ENTE_ARCO, ENTE_SEGMENTO, ENTE_ARCO}},
    {"cambio di corsia lontano", {0, 0}, 0, {1000, 300}, 0, 70, {ENTE_ARCO, ENTE_SEGMENTO, ENTE_ARCO}},
    {"di fianco", {0, 0}, 0, {500, 60}, 0, 70, {ENTE_ARCO, ENTE_SEGMENTO, ENTE_ARCO}},
    // Circles too close for a tangent: lengthened straight, then joined straight.
    {"troppo vicino", {0, 0}, 0, {40, 10}, 0, 70, {ENTE_SEGMENTO, ENTE_SEGMENTO}, false},
};

TEST(RaccordoVele, OgniPezzoContinuaIlPrecedente)
{
    for (const CasoRaccordo& c : kCasiRaccordo) {
        SCOPED_TRACE(c.nome);
        RaccordoVele r = CostruisciRaccordoVele(c.p1, c.a1, c.p2, c.a2, c.raggio);
        std::vector<int> tipi;
        for (CEnte* e : r.pezzi) tipi.push_back(e->Tipo());
        EXPECT_EQ(tipi, c.tipi);
        ASSERT_FALSE(r.pezzi.empty());
        ASSERT_GE(r.centrale, 0);
        ASSERT_LT(r.centrale, static_cast<int>(r.pezzi.size()));
        CPuntoXYZ a, b;
        r.pezzi.front()->PuntoIniziale(a);
        r.pezzi.back()->PuntoFinale(b);
        EXPECT_LT(a.DistanzaPiana(c.p1), 1e-6);
        EXPECT_LT(b.DistanzaPiana(c.p2), 1e-6);
        if (c.tangente) {
            EXPECT_LT(ScartoAngoloProva(TangenteInizioProva(r.pezzi.front()), c.a1), 1e-6);
            EXPECT_LT(ScartoAngoloProva(TangenteFineProva(r.pezzi.back()), c.a2), 1e-3);
        }
        for (size_t i = 0; i + 1 < r.pezzi.size(); ++i) {
            r.pezzi[i]->PuntoFinale(a);
            r.pezzi[i + 1]->PuntoIniziale(b);
            EXPECT_LT(a.DistanzaPiana(b), 1e-6) << i;
            if (c.tangente) {
                EXPECT_LT(ScartoAngoloProva(TangenteFineProva(r.pezzi[i]), TangenteInizioProva(r.pezzi[i + 1])), 1e-6) << i;
            }
        }
        // The turn's first and last arcs sweep at most half a turn.
        if (c.tipi.size() == 3 && c.tipi[1] == ENTE_ARCO) {
            EXPECT_LE(static_cast<CArco*>(r.pezzi[0])->Ampiezza(), PI_GRECO);
            EXPECT_LE(static_cast<CArco*>(r.pezzi[2])->Ampiezza(), PI_GRECO);
        }
        for (CEnte* e : r.pezzi) delete e;
    }
}

TEST(RaccordoVele, SrotolamentoOltreUnGiro)
{
    // A path that turns counter-clockwise round a centre four times, with a travel piece per turn.
    CProfilo percorso;
    for (int giro = 0; giro < 4; ++giro) {
        auto* arco = new CArco(CPuntoXYZ(0, 0), 100, 0, PI_GRECO);
        auto* ritorno = new CArco(CPuntoXYZ(0, 0), 100, PI_GRECO, 0);
        ritorno->ImpostaAttributoIntero(-57, 1);
        percorso.Add(arco);
        percorso.Add(ritorno);
    }
    percorso.Ricalcola(0.001);
    const double resto = SrotolamentoVele(percorso, 0);
    int codici = 0;
    for (INT_PTR i = 0; i < percorso.GetSize(); ++i) {
        int v = 0;
        if (percorso[i]->LeggiAttributoIntero(-63, v) >= 0) {
            EXPECT_EQ(v, -360);
            ++codici;
        }
    }
    // 8 pi turned: three codes bring the angle back within one turn.
    EXPECT_EQ(codici, 3);
    EXPECT_NEAR(resto, 2 * PI_GRECO, 1e-6);
    percorso.EliminaEnti();
}

class Tervado : public DisegnoCam
{
protected:
    void SetUp() override
    {
        DisegnoCam::SetUp();
        SvuotaRegistroSoftware();
        doc.CreaLivelliSistema();
        L(0)->nome = "1";
        L(1)->nome = "1001";
        L(2)->nome = "1002";
        // The panel: 1000 x 600 from (50, 50), clockwise; the path lines drawn as polylines.
        Segmento(50, 50, 50, 650, CAM_TAGLIO, 0);
        Segmento(50, 650, 1050, 650, CAM_TAGLIO, 0);
        Segmento(1050, 650, 1050, 50, CAM_TAGLIO, 0);
        Segmento(1050, 50, 50, 50, CAM_TAGLIO, 0);
        Polilinea(150, 250, 950, 250, 1);
        Polilinea(150, 350, 950, 350, 1);
        Polilinea(950, 500, 150, 500, 2);
        NuovoPasso();
        doc.annulla.Close();
    }
    void TearDown() override
    {
        SvuotaRegistroSoftware();
        DisegnoCam::TearDown();
    }
    // Runs the strategy with the form confirmed (or cancelled).
    void Esegui(bool conferma = true)
    {
        dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [conferma](CWnd& w) { CliccaControllo(w, conferma ? IDOK : IDCANCEL); });
        CTervado t(&doc, nullptr);
        t.Esegui();
    }
    std::vector<CEnte*> Uscite()
    {
        std::vector<CEnte*> v;
        for (INT_PTR i = 0; i < doc.livelloAttacchi->enti.GetSize(); ++i)
            if (!doc.livelloAttacchi->enti[i]->Cancellato()) v.push_back(doc.livelloAttacchi->enti[i]);
        return v;
    }
    // A "Polyline" block of two collinear pieces on the layer.
    void Polilinea(double x1, double y1, double x2, double y2, int livello)
    {
        auto* b = new CBlocco("Polyline", x1, y1);
        const double xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
        for (auto* s : {new CSegmento(CPuntoXYZ(x1, y1), CPuntoXYZ(xm, ym)), new CSegmento(CPuntoXYZ(xm, ym), CPuntoXYZ(x2, y2))}) {
            s->numeroLivello = livello;
            b->AggiungiEnte(s);
        }
        b->Ricalcola();
        b->numeroLivello = livello;
        EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(b));
    }
    // The drawing's layer of that number (the system layers stand before them).
    CLivello* L(int numero)
    {
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
            if (doc.livelli[i]->numero == numero) return doc.livelli[i];
        return nullptr;
    }
    static int Intero(CEnte* e, int id)
    {
        int v = -999;
        e->LeggiAttributoIntero(id, v);
        return v;
    }
    int Disegnati()
    {
        int n = 0;
        for (int l = 0; l < 3; ++l) n += static_cast<int>(L(l)->enti.GetSize());
        return n;
    }

    DialoghiRegistrati dialoghi;
};

TEST_F(Tervado, ContornoMarcatoPoiUnSoloPercorso)
{
    Esegui();
    const std::vector<CEnte*> u = Uscite();
    ASSERT_GT(u.size(), 8u);
    // A rapid from the origin, the outline's four sides as marking.
    CPuntoXYZ p;
    u[0]->PuntoIniziale(p);
    EXPECT_LT(p.DistanzaPiana(CPuntoXYZ(0, 0)), 1e-9);
    EXPECT_EQ(u[0]->colore, CAM_RAPIDO);
    EXPECT_EQ(Intero(u[0], -17), 1);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(u[i]->colore, CAM_MARCATURA) << i;
        EXPECT_EQ(Intero(u[i], -17), 15) << i;
    }
    // Then one rapid, one lead-in of length 10, one path ending in the lead-out colour.
    EXPECT_EQ(u[5]->colore, CAM_RAPIDO);
    CEnte* entrata = u[6];
    EXPECT_EQ(entrata->colore, CAM_ENTRATA);
    EXPECT_NEAR(entrata->geometria.lunghezza, 10, 1e-9);
    EXPECT_EQ(Intero(entrata, -15), 1);
    EXPECT_EQ(Intero(entrata, -18), 4);
    double piede = 0;
    EXPECT_GE(entrata->LeggiAttributoReale(-70, piede), 0);
    EXPECT_EQ(piede, 50);
    int entrate = 0, rapidi = 0;
    for (CEnte* e : u) {
        entrate += Intero(e, -15) == 1;
        rapidi += e->colore == CAM_RAPIDO;
    }
    EXPECT_EQ(entrate, 1);
    EXPECT_EQ(rapidi, 2);
    // The path: continuous, tangent at every joint, magenta but the last.
    for (size_t i = 6; i + 1 < u.size(); ++i) {
        CPuntoXYZ a, b;
        u[i]->PuntoFinale(a);
        u[i + 1]->PuntoIniziale(b);
        EXPECT_LT(a.DistanzaPiana(b), 1e-3) << i;
        if (i > 6) {
            EXPECT_LT(ScartoAngoloProva(TangenteFineProva(u[i]), TangenteInizioProva(u[i + 1])), 1e-3) << i;
            EXPECT_EQ(u[i]->colore, 0xFF00FFu) << i;
            EXPECT_EQ(Intero(u[i], -17), 13) << i;
        }
    }
    EXPECT_EQ(u.back()->colore, CAM_USCITA);
    EXPECT_EQ(Intero(u.back(), -16), 1);
    EXPECT_EQ(Intero(u.back(), -17), 13);
    // The path lines extended to the offset outline, 10 beyond the panel.
    CPuntoXYZ p0;
    entrata->PuntoFinale(p0);
    EXPECT_NEAR(std::fabs(p0.x - 550), 510, 1e-6);
    EXPECT_EQ(Intero(u[7], -57), 1);
    SalvaDisegnoVele(doc, "vele.png");
    // The drawing's own entities are untouched; undo takes the whole run back.
    EXPECT_EQ(Disegnati(), 7);
    EXPECT_TRUE(doc.Annulla());
    EXPECT_TRUE(Uscite().empty());
}

TEST_F(Tervado, LivelliFuoriCodiceEModuloAnnullato)
{
    Esegui(false);
    EXPECT_TRUE(Uscite().empty());
    EXPECT_EQ(profilo.GetProfileString("Vele", "ExtraCorsa", "assente"), "assente");

    L(1)->nome = "1101";
    L(2)->nome = "20";
    Esegui();
    // Only the outline: one rapid and four marking sides; the form's values stored with six decimals.
    EXPECT_EQ(Uscite().size(), 5u);
    EXPECT_EQ(profilo.GetProfileString("Vele", "ExtraCorsa", ""), "10.000000");
    EXPECT_EQ(profilo.GetProfileString("Vele", "RaggioRaccordo", ""), "70.000000");
}

TEST_F(Tervado, EscLasciaIlDisegnoComEra)
{
    const int passi = doc.annulla.NumeroPassi();
    // At the first layer, and later while the lines are chained: nothing drawn, no undo step.
    for (int dopo : {0, 4}) {
        int chiamate = 0;
        CTervado::interrompi = [&] { return chiamate++ >= dopo; };
        Esegui();
        CTervado::interrompi = nullptr;
        EXPECT_GT(chiamate, dopo);
        EXPECT_TRUE(Uscite().empty()) << dopo;
        EXPECT_EQ(doc.annulla.NumeroPassi(), passi) << dopo;
        EXPECT_EQ(Disegnati(), 7);
    }
}

TEST_F(Tervado, IlPiuVicinoVinceSoloSePiuVicinoDi200)
{
    // The first line ends at (1060, 250); the line at 600 ends 350 from it and is found first, the
    // one at 450 ends 200 from it: not more than 200 nearer, so the path goes to 600 first.
    for (CEnte* e : {L(1)->enti[1], L(2)->enti[0]}) doc.EliminaEnte(e);
    Polilinea(150, 600, 950, 600, 1);
    Polilinea(150, 450, 950, 450, 1);
    NuovoPasso();
    doc.annulla.Close();
    Esegui();
    std::vector<double> righe;
    for (CEnte* e : Uscite()) {
        CPuntoXYZ a, b;
        e->PuntoIniziale(a);
        e->PuntoFinale(b);
        const double y = std::round(a.y * 1000) / 1000;
        if (e->colore != CAM_MARCATURA && e->colore != CAM_RAPIDO && e->Tipo() == ENTE_SEGMENTO &&
            std::fabs(a.y - b.y) < 1e-6 && (righe.empty() || righe.back() != y))
            righe.push_back(y);
    }
    EXPECT_EQ(righe, (std::vector<double>{250, 600, 450}));
}

TEST_F(Tervado, FuoriDalContornoNonSiProlunga)
{
    // A path line above the panel keeps its ends: the lead-in arrives at its own start.
    for (CEnte* e : {L(1)->enti[0], L(1)->enti[1], L(2)->enti[0]}) doc.EliminaEnte(e);
    Polilinea(150, 800, 950, 800, 1);
    NuovoPasso();
    doc.annulla.Close();
    Esegui();
    const std::vector<CEnte*> u = Uscite();
    // A rapid and the outline, a rapid, the lead-in, the path.
    ASSERT_GE(u.size(), 8u);
    EXPECT_EQ(u[6]->colore, CAM_ENTRATA);
    CPuntoXYZ p0;
    u[6]->PuntoFinale(p0);
    EXPECT_LT(p0.DistanzaPiana(CPuntoXYZ(150, 800)), 1e-6);
}

TEST_F(Tervado, RaggioNulloRaccordiDiritti)
{
    profilo.WriteProfileString("Vele", "RaggioRaccordo", "0");
    Esegui();
    for (CEnte* e : Uscite()) EXPECT_EQ(e->Tipo(), ENTE_SEGMENTO);
}

TEST_F(Tervado, IlCollegamentoCheAttraversaIlPannelloGiraAttorno)
{
    // The third line stands upright: the straight way from the end of the first two (at the left)
    // to its start would cross the panel, so the path follows the offset outline round the corner.
    for (CEnte* e : {L(2)->enti[0]}) doc.EliminaEnte(e);
    Polilinea(550, 400, 550, 600, 2);
    NuovoPasso();
    doc.annulla.Close();
    Esegui();
    const std::vector<CEnte*> u = Uscite();
    bool angolo = false;
    for (CEnte* e : u) {
        CPuntoXYZ a, b;
        e->PuntoIniziale(a);
        e->PuntoFinale(b);
        angolo = angolo || a.DistanzaPiana(CPuntoXYZ(40, 40)) < 1e-6 || b.DistanzaPiana(CPuntoXYZ(40, 40)) < 1e-6;
        // No slanted piece across the panel's left side: the straight way is not taken.
        if (e->colore != CAM_MARCATURA && e->colore != CAM_RAPIDO) {
            EXPECT_FALSE((a.x - 50) * (b.x - 50) < 0 && std::fabs(a.y - b.y) > 1) << a.x << "," << a.y;
        }
    }
    EXPECT_TRUE(angolo);
    EXPECT_EQ(u.back()->colore, CAM_USCITA);
    SalvaDisegnoVele(doc, "vele_aggira.png");
}

TEST_F(Tervado, LineeDiMarcaturaDaUnaCampitura)
{
    L(1)->nome = "8";
    L(2)->nome = "30";
    auto* contorno = new CProfilo;
    contorno->Add(new CSegmento(200, 200, 0, 400, 200, 0));
    contorno->Add(new CSegmento(400, 200, 0, 400, 400, 0));
    contorno->Add(new CSegmento(400, 400, 0, 200, 400, 0));
    contorno->Add(new CSegmento(200, 400, 0, 200, 200, 0));
    contorno->Ricalcola(0.0002);
    auto* h = new CCampitura;
    h->contorni.Add(contorno);
    h->stileCampitura.tipoCampitura = CAMPITURA_LINEE;
    h->stileCampitura.angolo1 = 0;
    h->stileCampitura.distanza1 = 50;
    h->AnnidaProfili();
    ASSERT_TRUE(h->Calcola());
    h->numeroLivello = 1;
    ASSERT_TRUE(doc.AggiungiEnteNelSuoLivello(h));
    NuovoPasso();
    doc.annulla.Close();
    Esegui();
    const INT_PTR pezzi = h->riempimento.GetSize();
    ASSERT_GT(pezzi, 2);
    // A rapid and the outline's four sides, then the two polylines and every hatch line of the
    // layer as marking, each after its own rapid.
    const std::vector<CEnte*> u = Uscite();
    ASSERT_EQ(static_cast<INT_PTR>(u.size()), 5 + 2 * (2 + pezzi));
    for (INT_PTR k = 0; k < 2 + pezzi; ++k) {
        EXPECT_EQ(u[5 + 2 * k]->colore, CAM_RAPIDO);
        EXPECT_EQ(u[6 + 2 * k]->colore, CAM_MARCATURA);
    }
}

TEST_F(Tervado, ProgrammaDiTaglioDelleVele)
{
    // The other layers out of the program: only the lead-in layer's path is cut.
    Esegui();
    for (int l = 0; l < 3; ++l) L(l)->Sospendi(true);
    const CString cartella = CartellaTest() + "/CLF/";
    QDir(QString::fromLocal8Bit(cartella.GetString())).removeRecursively();
    QDir().mkpath(QString::fromLocal8Bit(cartella.GetString()));
    ScriviRegistroStringa(RadiceRegistro(), cartella, "PercorsoCLF", "");
    CRapidiAutomatici::lanciaPostProcessor = [] { return 1; };
    CRapidiAutomatici::interrompiCLF = [] { return false; };
    doc.SetTitle("Vela.dff");
    NuovoPasso();
    doc.annulla.Close();
    bool scritto = false;
    {
        CRapidiAutomatici r;
        scritto = r.ScriviCLF(&doc, 0.001, 1, 0);
    }
    CRapidiAutomatici::lanciaPostProcessor = nullptr;
    CRapidiAutomatici::interrompiCLF = nullptr;
    ASSERT_TRUE(scritto);
    ConfrontaOro("vele_qdx2.clf", LeggiTestoCam(cartella + "QDX2.CLF"));
}

} // namespace
