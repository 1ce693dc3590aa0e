// Automatic dimensioning: what a rectangle, equal holes, concentric circles and rounded corners
// receive, the selection only, one undo step, the style given back; the visible points of a
// profile seen from each side.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SupportoCostruzioni.h"
#include "../dimensions/FontQuotaProva.h"
#include "../support/Messaggi.h"
#include "dimensions/CQuota.h"
#include "dimensions/CStileQuota.h"
#include "dimensions/OpzioniQuotatura.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "imaging/image/CxImageZev.h"
#include "profiles/CProfilo.h"

namespace {

void Poligono(CVantrelDoc& doc, const std::vector<CPuntoXYZ>& v, bool seleziona = false)
{
    for (size_t i = 0; i < v.size(); ++i) {
        const CPuntoXYZ& a = v[i];
        const CPuntoXYZ& b = v[(i + 1) % v.size()];
        auto* s = new CSegmento(a.x, a.y, 0, b.x, b.y, 0);
        ASSERT_TRUE(doc.AggiungiEnte(s));
        s->Evidenzia(seleziona);
    }
}

void Rettangolo(CVantrelDoc& doc, double x0, double y0, double x1, double y1, bool seleziona = false)
{
    Poligono(doc, {CPuntoXYZ(x0, y0, 0), CPuntoXYZ(x1, y0, 0), CPuntoXYZ(x1, y1, 0), CPuntoXYZ(x0, y1, 0)},
             seleziona);
}

std::vector<CQuota*> QuoteDi(CVantrelDoc& doc)
{
    std::vector<CQuota*> v;
    for (CEnte* e : Presenti(doc))
        if (e->Tipo() == ENTE_QUOTA) v.push_back(static_cast<CQuota*>(e));
    return v;
}

int Conta(const std::vector<CQuota*>& quote, int genere)
{
    int n = 0;
    for (CQuota* q : quote) n += q->Genere() == genere;
    return n;
}

CString TestoVisibile(CQuota* q)
{
    return q->testi.Carica(0) ? q->testi.visibileCorrente : CString();
}

} // namespace

class QuotaturaAutomatica : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        CStileQuota* s = StileQuotaCorrente();
        s->fileFont = font.stile.fileFont;
        s->fileSimboli = font.stile.fileSimboli;
        s->altezzaCaratteri = 2.5;
        s->distanzaTesto = 1.0;
        s->altezzaFreccia = 1.0;
        s->usaLivello[0] = s->usaLivello[1] = s->usaLivello[3] = 0;
        if (s->bloccoFreccia.ContaEnti() == 0) s->bloccoFreccia.AggiungiEnte(new CSegmento(0, 0, 0, -1, 0, 0));
        // The sizes stay the style's own unless a case asks for proportional ones.
        opzioni.CheckDimensioni = 0;
        opzioni.CheckCartiglio = 0;
    }
    void TearDown() override
    {
        LiberaStileQuotaCorrente();
        Costruzioni::TearDown();
    }
    AmbienteFontQuota font{1.0};
    MessaggiRegistrati messaggi;
    OpzioniQuotatura opzioni;
};

TEST_F(QuotaturaAutomatica, RettangoloConIValoriPredefiniti)
{
    const std::string prima = Dump(doc);
    Rettangolo(doc, 0, 0, 100, 50);
    const CQuadrotto totale = doc.QuotaturaAutomatica(opzioni, false, 0.0002);
    const std::vector<CQuota*> quote = QuoteDi(doc);
    // Two-point sides are left to the overall size: the width above, the height on the right.
    ASSERT_EQ(quote.size(), 2u);
    EXPECT_EQ(Conta(quote, QUOTA_SERIE), 2);
    CQuota* larghezza = std::fabs(quote[0]->angoloTesto) < 1e-9 ? quote[0] : quote[1];
    CQuota* altezza = larghezza == quote[0] ? quote[1] : quote[0];
    EXPECT_NEAR(larghezza->angoloTesto, 0, 1e-9);
    EXPECT_NEAR(altezza->angoloTesto, MEZZO_PI, 1e-9);
    EXPECT_STREQ(TestoVisibile(larghezza), "100");
    EXPECT_STREQ(TestoVisibile(altezza), "50");
    EXPECT_GT(larghezza->Estensione().ymin, 50);
    EXPECT_GT(altezza->Estensione().xmin, 100);
    EXPECT_TRUE(totale.ContieneQuadrotto(larghezza->Estensione(), -1e-9));
    EXPECT_TRUE(totale.ContieneQuadrotto(altezza->Estensione(), -1e-9));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    AnnullaRipristina(prima);
}

TEST_F(QuotaturaAutomatica, ForiUgualiSottoUnaQuota)
{
    struct Caso
    {
        const char* nome;
        double quintoRaggio; // 0: no fifth circle
        int diametri;
        bool etichetta;
    };
    const Caso casi[] = {
        {"quattro uguali", 0, 1, true},
        {"un quinto troppo simile", 5.5, 5, false},
        {"un quinto ben diverso", 12, 2, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        for (CEnte* e : Presenti(doc)) doc.EliminaEnte(e);
        Rettangolo(doc, 0, 0, 200, 100);
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(doc.AggiungiEnte(new CCerchio(30 + 40 * k, 30, 0, 5)));
        if (c.quintoRaggio > 0) {
            ASSERT_TRUE(doc.AggiungiEnte(new CCerchio(170, 70, 0, c.quintoRaggio)));
        }
        doc.QuotaturaAutomatica(opzioni, false, 0.0002);
        const std::vector<CQuota*> quote = QuoteDi(doc);
        EXPECT_EQ(Conta(quote, QUOTA_DIAMETRO), c.diametri);
        int etichettate = 0;
        for (CQuota* q : quote)
            if (q->Genere() == QUOTA_DIAMETRO && std::string(TestoVisibile(q)).rfind("N4 X ", 0) == 0) ++etichettate;
        EXPECT_EQ(etichettate, c.etichetta ? 1 : 0);
    }
}

TEST_F(QuotaturaAutomatica, CerchiConcentriciETestoFuori)
{
    Rettangolo(doc, 0, 0, 100, 100);
    ASSERT_TRUE(doc.AggiungiEnte(new CCerchio(50, 50, 0, 30)));
    ASSERT_TRUE(doc.AggiungiEnte(new CCerchio(50, 50, 0, 10)));
    doc.QuotaturaAutomatica(opzioni, false, 0.0002);
    std::vector<CQuota*> diametri;
    for (CQuota* q : QuoteDi(doc))
        if (q->Genere() == QUOTA_DIAMETRO) diametri.push_back(q);
    ASSERT_EQ(diametri.size(), 2u);
    // The large circle's text sits inside it at 45 degrees; the small one's turns by a tenth of a
    // half turn and stays outside it.
    CQuota* grande = std::fabs(diametri[0]->misura - 60) < 1e-6 ? diametri[0] : diametri[1];
    CQuota* piccolo = grande == diametri[0] ? diametri[1] : diametri[0];
    EXPECT_NEAR(grande->misura, 60, 1e-6);
    EXPECT_NEAR(piccolo->misura, 20, 1e-6);
    ASSERT_TRUE(grande->testi.Carica(0));
    const CPuntoXYZ g(grande->testi.corrente.x, grande->testi.corrente.y, 0);
    ASSERT_TRUE(piccolo->testi.Carica(0));
    const CPuntoXYZ p(piccolo->testi.corrente.x, piccolo->testi.corrente.y, 0);
    EXPECT_LT(std::hypot(g.x - 50, g.y - 50), 30);
    EXPECT_GT(std::hypot(p.x - 50, p.y - 50), 10);
    EXPECT_NEAR(std::atan2(p.y - 50, p.x - 50), MEZZO_PI / 2 + PI_GRECO / 10, 0.35);
}

TEST_F(QuotaturaAutomatica, SpigoliArrotondatiUgualiUnaQuota)
{
    // 100 × 60 with corners of radius 10.
    const double r = 10;
    auto seg = [&](double x0, double y0, double x1, double y1) {
        ASSERT_TRUE(doc.AggiungiEnte(new CSegmento(x0, y0, 0, x1, y1, 0)));
    };
    seg(r, 0, 100 - r, 0);
    ASSERT_TRUE(doc.AggiungiEnte(new CArco(CPuntoXYZ(100 - r, r, 0), r, -MEZZO_PI, 0)));
    seg(100, r, 100, 60 - r);
    ASSERT_TRUE(doc.AggiungiEnte(new CArco(CPuntoXYZ(100 - r, 60 - r, 0), r, 0, MEZZO_PI)));
    seg(100 - r, 60, r, 60);
    ASSERT_TRUE(doc.AggiungiEnte(new CArco(CPuntoXYZ(r, 60 - r, 0), r, MEZZO_PI, PI_GRECO)));
    seg(0, 60 - r, 0, r);
    ASSERT_TRUE(doc.AggiungiEnte(new CArco(CPuntoXYZ(r, r, 0), r, PI_GRECO, 3 * MEZZO_PI)));
    doc.QuotaturaAutomatica(opzioni, false, 0.0002);
    const std::vector<CQuota*> quote = QuoteDi(doc);
    EXPECT_EQ(Conta(quote, QUOTA_RAGGIO), 1);
    // The overall sizes reach the straight sides, not only the ends of the rounded corners.
    std::vector<std::string> testi;
    for (CQuota* q : quote)
        if (q->Genere() == QUOTA_SERIE)
            for (int k = 0; q->testi.Carica(k); ++k) testi.push_back(static_cast<const char*>(q->testi.visibileCorrente));
    EXPECT_NE(std::find(testi.begin(), testi.end(), "100"), testi.end());
    EXPECT_NE(std::find(testi.begin(), testi.end(), "60"), testi.end());
}

TEST_F(QuotaturaAutomatica, ProfiloInternoSenzaArchiEForiModali)
{
    // A square hole: its own sizes stand next to it (its rectangle is its extents enlarged by the
    // distance, not one reaching the drawing's origin); its position is measured modally from the
    // outline's top-right corner, below and on the left (the inner side defaults).
    opzioni.CheckComplessivo = 0;
    Rettangolo(doc, 0, 0, 200, 100);
    Rettangolo(doc, 120, 40, 140, 60);
    doc.QuotaturaAutomatica(opzioni, false, 0.0002);
    int lungoX = 0, lungoY = 0, lato = 0;
    for (CQuota* q : QuoteDi(doc)) {
        const CPuntoXYZ p1 = q->Punto1(), p2 = q->Punto2(), pos = q->Posizione();
        if (q->Genere() == QUOTA_LINEARE && std::fabs(p1.x - 200) < 1e-6 && std::fabs(p2.x - 120) < 1e-6 && pos.y < 0)
            ++lungoX;
        if (q->Genere() == QUOTA_LINEARE && std::fabs(p1.y - 100) < 1e-6 && std::fabs(p2.y - 40) < 1e-6 && pos.x < 0)
            ++lungoY;
        // The hole's width above it, within the outline.
        if (std::fabs(p1.x - 120) + std::fabs(p2.x - 140) < 1e-6 || std::fabs(p1.x - 140) + std::fabs(p2.x - 120) < 1e-6)
            if (pos.y > 60 && pos.y < 100) ++lato;
    }
    EXPECT_EQ(lungoX, 1);
    EXPECT_EQ(lungoY, 1);
    EXPECT_EQ(lato, 1);
}

TEST_F(QuotaturaAutomatica, SoloISelezionati)
{
    Rettangolo(doc, 0, 0, 50, 50, true);
    Rettangolo(doc, 100, 0, 150, 50, false);
    doc.AggiornaSelezione(false);
    opzioni.Applica = 1;
    doc.QuotaturaAutomatica(opzioni, false, 0.0002);
    const std::vector<CQuota*> quote = QuoteDi(doc);
    ASSERT_EQ(quote.size(), 2u);
    for (CQuota* q : quote) EXPECT_LT(q->Estensione().xmax, 100);
    EXPECT_EQ(doc.contaSelezionati, 0);
}

TEST_F(QuotaturaAutomatica, LaDomandaSulloStile)
{
    struct Caso
    {
        const char* nome;
        bool chiedi;
        int risposta;
        bool tenute;
    };
    const Caso casi[] = {
        {"senza domanda", false, 0, false},
        {"no", true, IDNO, false},
        {"si", true, IDYES, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CStileQuota* s = StileQuotaCorrente();
        s->altezzaCaratteri = 2.5;
        s->distanzaTesto = 1.0;
        s->altezzaFreccia = 1.0;
        s->distanzaAccorcia = 5.0;
        // No name: a kept style has no file to go to in a test.
        s->nome = "";
        messaggi.Svuota();
        if (c.chiedi) messaggi.Rispondi(c.risposta);
        Rettangolo(doc, 0, 0, 200, 100);
        opzioni.CheckDimensioni = 1;
        opzioni.dDimensioni = 3;
        doc.QuotaturaAutomatica(opzioni, c.chiedi, 0.0002);
        EXPECT_EQ(messaggi.Mostrati().size(), c.chiedi ? 1u : 0u);
        EXPECT_STREQ(s->nome, "");
        EXPECT_DOUBLE_EQ(s->altezzaCaratteri, c.tenute ? 6.0 : 2.5);
        EXPECT_DOUBLE_EQ(s->distanzaTesto, c.tenute ? 2.0 : 1.0);
        EXPECT_DOUBLE_EQ(s->altezzaFreccia, c.tenute ? 6.0 : 1.0);
        EXPECT_DOUBLE_EQ(s->distanzaAccorcia, c.tenute ? 3.0 : 5.0);
        // The dimensions made carry the proportional height.
        for (CQuota* q : QuoteDi(doc)) EXPECT_DOUBLE_EQ(q->stile.altezzaCaratteri, 6.0);
        for (CEnte* e : Presenti(doc)) doc.EliminaEnte(e);
    }
}

TEST_F(QuotaturaAutomatica, DisegnoVuotoNienteQuote)
{
    const std::string prima = Dump(doc);
    const CQuadrotto totale = doc.QuotaturaAutomatica(opzioni, true, 0.0002);
    EXPECT_TRUE(totale.Vuoto());
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST(PuntiVisibili, DaOgniLato)
{
    // An L: the notch's inner corner is seen from above and from the right only.
    std::vector<CSegmento*> lati;
    const double px[6] = {0, 100, 100, 40, 40, 0}, py[6] = {0, 0, 30, 30, 80, 80};
    CProfilo l;
    for (int i = 0; i < 6; ++i) {
        lati.push_back(new CSegmento(px[i], py[i], 0, px[(i + 1) % 6], py[(i + 1) % 6], 0));
        l.Add(lati.back());
    }
    CArrayPunti punti;
    auto testo = [&](double angolo) {
        l.PuntiVisibili(angolo, punti);
        std::string s;
        for (INT_PTR k = 0; k < punti.GetSize(); ++k)
            s += "(" + std::to_string(static_cast<int>(std::lround(punti[k].x))) + "," +
                 std::to_string(static_cast<int>(std::lround(punti[k].y))) + ")";
        return s;
    };
    // The notch's corner hides behind the wall rising from it, seen from above and from the right.
    EXPECT_EQ(testo(MEZZO_PI), "(0,80)(40,80)(100,30)");
    EXPECT_EQ(testo(3 * MEZZO_PI), "(0,0)(100,0)");
    EXPECT_EQ(testo(0), "(100,0)(100,30)(40,80)");
    EXPECT_EQ(testo(PI_GRECO), "(0,0)(0,80)");
    // Rays from the notch's corner: along the wall it counts one, down the bottom, left the far
    // wall; from the top of the wall upwards nothing.
    EXPECT_EQ(l.IncontriRaggio(CPuntoXYZ(40, 30, 0), MEZZO_PI), 1);
    EXPECT_EQ(l.IncontriRaggio(CPuntoXYZ(40, 30, 0), 3 * MEZZO_PI), 1);
    EXPECT_EQ(l.IncontriRaggio(CPuntoXYZ(40, 30, 0), PI_GRECO), 1);
    EXPECT_EQ(l.IncontriRaggio(CPuntoXYZ(40, 80, 0), MEZZO_PI), 0);
    for (CSegmento* s : lati) delete s;

    // A circle seen from above: its two side extremes (rays touching it) and its top.
    CCerchio cerchio(10, 20, 0, 5);
    CProfilo c;
    c.Add(&cerchio);
    c.PuntiVisibili(MEZZO_PI, punti);
    ASSERT_EQ(punti.GetSize(), 3);
    EXPECT_NEAR(punti[0].x, 5, 1e-9);
    EXPECT_NEAR(punti[1].y, 25, 1e-9);
    EXPECT_NEAR(punti[2].x, 15, 1e-9);
    c.RemoveAll();
}

TEST_F(QuotaturaAutomatica, ImmagineDiUnPezzo)
{
    // A plate with rounded corners, four equal holes, one larger hole and a slot: the picture to
    // look at.
    const double r = 10;
    auto seg = [&](double x0, double y0, double x1, double y1) {
        ASSERT_TRUE(doc.AggiungiEnte(new CSegmento(x0, y0, 0, x1, y1, 0)));
    };
    seg(r, 0, 200 - r, 0);
    ASSERT_TRUE(doc.AggiungiEnte(new CArco(CPuntoXYZ(200 - r, r, 0), r, -MEZZO_PI, 0)));
    seg(200, r, 200, 100 - r);
    ASSERT_TRUE(doc.AggiungiEnte(new CArco(CPuntoXYZ(200 - r, 100 - r, 0), r, 0, MEZZO_PI)));
    seg(200 - r, 100, r, 100);
    ASSERT_TRUE(doc.AggiungiEnte(new CArco(CPuntoXYZ(r, 100 - r, 0), r, MEZZO_PI, PI_GRECO)));
    seg(0, 100 - r, 0, r);
    ASSERT_TRUE(doc.AggiungiEnte(new CArco(CPuntoXYZ(r, r, 0), r, PI_GRECO, 3 * MEZZO_PI)));
    for (double x : {25.0, 175.0})
        for (double y : {25.0, 75.0}) ASSERT_TRUE(doc.AggiungiEnte(new CCerchio(x, y, 0, 4)));
    ASSERT_TRUE(doc.AggiungiEnte(new CCerchio(70, 50, 0, 15)));
    Rettangolo(doc, 120, 40, 150, 60);
    opzioni.CheckDimensioni = 1;
    const CQuadrotto totale = doc.QuotaturaAutomatica(opzioni, false, 0.0002);
    const std::vector<CQuota*> quote = QuoteDi(doc);
    EXPECT_EQ(Conta(quote, QUOTA_RAGGIO), 1);
    EXPECT_EQ(Conta(quote, QUOTA_DIAMETRO), 2);
    EXPECT_GT(totale.Larghezza(), 200);
    // Aligned holes are joined by dash-dot lines: two columns and two rows of the small ones.
    int tratteggiate = 0;
    for (CEnte* e : Presenti(doc)) tratteggiate += e->Tipo() == ENTE_SEGMENTO && e->stile == 3;
    EXPECT_EQ(tratteggiate, 4);
    // Light lines on the preview's dark ground.
    for (CEnte* e : Presenti(doc)) {
        e->colore = e->Tipo() == ENTE_QUOTA ? 0x00FFFF : 0xFFFFFF;
        if (CArrayEnti* membri = e->SottoEnti())
            for (INT_PTR i = 0; i < membri->GetSize(); ++i) (*membri)[i]->colore = 0x00FFFF;
    }
    CxImageZev immagine;
    ASSERT_TRUE(immagine.Create(900, 600, 24));
    DisegnaAnteprimaDocumento(doc, immagine, &totale);
    EXPECT_TRUE(immagine.Save(VANTREL_CARTELLA_BUILD "/quotatura_automatica.png", CXIMAGE_FORMAT_PNG));
}
