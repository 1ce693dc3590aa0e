/*
 * Drives a dimension from its empty state through building, copying, moving and explosion. A test
 * fills a CQuota by hand: segments go to membri, arrow positions to punti, texts to testi.
 * PosizionaFrecce then turns the points and the style's arrow block into further members, and
 * Ricalcola derives from the members the extents and the validity that Tipo reports, so it comes
 * last. The fixture declares the style folders before a dimension is built. Tests that clone,
 * transform, measure or explode are compiled under QUOTA_CON_OPERAZIONI and share one ready-made
 * horizontal dimension.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AmbienteQuote.h"
#include "dimensions/CQuota.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"

namespace {

// The arrow block: one segment from (0, 0) to (-1, 0.2) and one circle of radius 0.1.
void BloccoDiProva(CStileQuota& s)
{
    // Emptied first so that the block holds exactly two entities whatever the style started with;
    // the arrow tests count two members for one point.
    s.bloccoFreccia.SvuotaEnti();
    s.bloccoFreccia.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(-1, 0.2)));
    s.bloccoFreccia.AggiungiEnte(new CCerchio(CPuntoXYZ(0, 0), 0.1));
}

class Quota : public ::testing::Test
{
protected:
    // Runs before the test body, because a CQuota holds a style whose default file paths are taken
    // from these registry folders.
    void SetUp() override { ImpostaCartelleQuote(); }
    MessaggiRegistrati messaggi;
};

} // namespace

TEST_F(Quota, NuovaQuotaValidaVuota)
{
    CQuota q;
    EXPECT_EQ(q.Tipo(), ENTE_QUOTA);
    EXPECT_TRUE(q.ingombro.Vuoto());
    EXPECT_EQ(q.membri.GetSize(), 0);
    EXPECT_EQ(q.etichetta.GetSize(), 0);
    EXPECT_TRUE(q.testo.IsEmpty());
    EXPECT_EQ(q.Variante(), 0);
    EXPECT_EQ(q.stile.nome, "[blank]");
    EXPECT_EQ(q.ContaEnti(), 0);
    EXPECT_EQ(q.SottoEnti(), &q.membri);
    EXPECT_TRUE(q.IsKindOf(RUNTIME_CLASS(CEnte)));

    CStileQuota s;
    s.AnnullaTutti();
    s.decimali = 1;
    // The given style is laid over the defaults: decimali 1 replaces 3, while the height that
    // AnnullaTutti left unset stays at 5.0.
    CQuota costruita(&s);
    EXPECT_EQ(costruita.Tipo(), 0); // no geometry yet
    EXPECT_EQ(costruita.stile.decimali, 1);
    EXPECT_EQ(costruita.stile.altezzaCaratteri, 5.0);
}

// The limit is inclusive: a box reaching exactly 1e9 on either side is valid, one reaching
// 1000000100 makes Tipo return 0.
TEST_F(Quota, ValiditaEntroUnMiliardo)
{
    struct Caso
    {
        double x;
        int tipo;
    } casi[] = {{1e9, ENTE_QUOTA}, {-1e9, ENTE_QUOTA}, {1.0000001e9, 0}, {-1.0000001e9, 0}};
    for (const Caso& c : casi) {
        CQuota q;
        auto* membro = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1));
        // The member's box is written directly, on the side that matches the sign, so the box
        // stays ordered. Ricalcola has to take the stored box as it is, or the extreme value would
        // be lost.
        if (c.x > 0)
            membro->ingombro.xmax = c.x;
        else
            membro->ingombro.xmin = c.x;
        q.AggiungiMembro(membro, MEMBRO_PRINCIPALE);
        q.Ricalcola();
        EXPECT_EQ(q.Tipo(), c.tipo) << c.x;
    }
    CQuota q;
    q.AggiungiMembro(new CSegmento(CPuntoXYZ(1, 2), CPuntoXYZ(3, 2)), MEMBRO_PRINCIPALE);
    // The circle spans 9 to 11 on both axes. Joined with the segment from (1, 2) to (3, 2) it
    // gives a box from (1, 2) to (11, 11), so label entities widen the extents.
    q.etichetta.Add(new CCerchio(CPuntoXYZ(10, 10), 1));
    q.Ricalcola();
    EXPECT_EQ(q.Tipo(), ENTE_QUOTA);
    EXPECT_TRUE(q.haSottoEnti);
    EXPECT_DOUBLE_EQ(q.ingombro.xmin, 1);
    EXPECT_DOUBLE_EQ(q.ingombro.ymin, 2);
    EXPECT_DOUBLE_EQ(q.ingombro.xmax, 11);
    EXPECT_DOUBLE_EQ(q.ingombro.ymax, 11);
    EXPECT_DOUBLE_EQ(q.geometria.xmax, 11);
    // The text members do not count as entities.
    EXPECT_EQ(q.ContaEnti(), 1);
}

// One copy of the block is added for each point, in point order and after the existing members:
// index 0 is the line, 1 and 2 are the first arrow, 3 and 4 the second.
TEST_F(Quota, FrecceCopieDelBloccoScalateEGirate)
{
    CQuota q;
    BloccoDiProva(q.stile);
    q.AggiungiMembro(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)), MEMBRO_PRINCIPALE);
    q.punti.Aggiungi(0, 0, M_PI);
    q.punti.Aggiungi(10, 0, 0);
    q.PosizionaFrecce();
    ASSERT_EQ(q.membri.GetSize(), 5);
    EXPECT_EQ(CQuota::GruppoMembro(q.membri[0]), MEMBRO_PRINCIPALE);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(q.membri[i]->geometria.flag, MEMBRO_FRECCIA);
    // Second arrow: (0,0)-(-1,0.2) scaled by 5 and placed at (10, 0).
    const GeometriaEnte& s = q.membri[3]->geometria;
    // The block's end (-1, 0.2) times 5 is (-5, 1); moved to (10, 0) it becomes (5, 1).
    EXPECT_NEAR(s.x1, 10, 1e-9);
    EXPECT_NEAR(s.x2, 5, 1e-9);
    EXPECT_NEAR(s.y2, 1, 1e-9);
    // First arrow turned by pi.
    EXPECT_NEAR(q.membri[1]->geometria.x2, 5, 1e-9);
    // Half a turn takes (-5, 1) to (5, -1), and the first point is the origin, so no shift
    // follows.
    EXPECT_NEAR(q.membri[1]->geometria.y2, -1, 1e-9);
    // Just the size of the radius is compared, 0.1 times 5, whatever its sign.
    EXPECT_NEAR(std::fabs(q.membri[2]->geometria.raggio), 0.5, 1e-9);
    // The block itself is untouched.
    EXPECT_NEAR(q.stile.bloccoFreccia.SottoEnti()->GetAt(0)->geometria.x2, -1, 1e-12);

    // Without an arrow block the points stay and nothing is added.
    CQuota senza;
    // Emptied explicitly, so the outcome does not hang on the arrow that a new style may hold.
    senza.stile.bloccoFreccia.SvuotaEnti();
    senza.punti.Aggiungi(1, 1, 0);
    senza.PosizionaFrecce();
    EXPECT_EQ(senza.membri.GetSize(), 0);
    EXPECT_EQ(senza.punti.Conta(), 1);
}

// The points are worked on through a cursor: Carica copies one into x, y and angolo, and the calls
// on the current point write their result back. That is why the test reloads a point after
// changing it.
TEST_F(Quota, PuntiQuotaCursoreETrasformazione)
{
    CPuntiQuota p;
    EXPECT_EQ(p.Cursore(), -1);
    EXPECT_FALSE(p.Successivo());
    p.Aggiungi(1, 2, 3.5);
    p.Aggiungi(4, 5, 0.25);
    ASSERT_TRUE(p.Carica(0));
    p.InvertiCorrente();
    // 3.5 plus pi is about 6.64, beyond a full turn, so one turn is taken off and about 0.36
    // remains.
    EXPECT_DOUBLE_EQ(p.angolo, 3.5 + M_PI - 2 * M_PI);
    ASSERT_TRUE(p.Carica(0));
    EXPECT_DOUBLE_EQ(p.angolo, 3.5 + M_PI - 2 * M_PI);

    // Mirror about the y axis: x negated, angle 0.25 -> pi - 0.25.
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaSpecchioTrasformazione(&t, -1, 0);
    ASSERT_TRUE(p.Carica(1));
    p.TrasformaCorrente(t);
    ASSERT_TRUE(p.Carica(1));
    EXPECT_DOUBLE_EQ(p.x, -4);
    EXPECT_DOUBLE_EQ(p.y, 5);
    EXPECT_NEAR(p.angolo, M_PI - 0.25, 1e-12);

    EXPECT_FALSE(p.Carica(2));
    EXPECT_FALSE(p.Carica(-1));
    EXPECT_FALSE(p.ImpostaPunto(2, 0, 0));
    EXPECT_TRUE(p.ImpostaPunto(0, 9, 9));
    // The earlier Carica calls moved the cursor. Without the reset, Successivo would not start
    // from the first point and the count could fall short of 2.
    p.AzzeraCursore();
    int n = 0;
    while (p.Successivo()) ++n;
    EXPECT_EQ(n, 2);
    ASSERT_TRUE(p.Carica(0));
    // Removes the loaded point, here the one set to (9, 9). The next one moves down to index 0,
    // which is why x is then -4.
    p.Rimuovi();
    ASSERT_EQ(p.Conta(), 1);
    ASSERT_TRUE(p.Carica(0));
    EXPECT_DOUBLE_EQ(p.x, -4);
}

// A text keeps an automatic string and a visible one. ImpostaTestoVisibile changes the visible
// string and the size, while ImpostaTesto sets both strings.
TEST_F(Quota, TestiQuotaTestoVisibileEAutomaticoSeparati)
{
    CTestiQuota t;
    // Nine different numbers, so that a value landing in the wrong field shows up in the checks
    // below.
    t.AggiungiTesto(1, 2, 3, 4, 5, 6, 7, 8, 9, "12.5");
    t.Aggiungi(0, 0, 0, 0, 0, 0, 0, 0, 3, "3", "N2 X 3");
    EXPECT_EQ(t.Conta(), 2);
    EXPECT_TRUE(t.ImpostaTestoVisibile(0, "circa 12", 20, 5));
    ASSERT_TRUE(t.Carica(0));
    EXPECT_EQ(t.automaticoCorrente, "12.5");
    EXPECT_EQ(t.visibileCorrente, "circa 12");
    EXPECT_DOUBLE_EQ(t.corrente.larghezza, 20);
    EXPECT_DOUBLE_EQ(t.corrente.valore, 9);
    EXPECT_TRUE(t.ImpostaTesto(1, "4", 1, 1));
    ASSERT_TRUE(t.Carica(1));
    EXPECT_EQ(t.automaticoCorrente, "4");
    EXPECT_EQ(t.visibileCorrente, "4");
    EXPECT_FALSE(t.ImpostaTesto(2, "x", 0, 0));
    EXPECT_FALSE(t.ImpostaTestoVisibile(-1, "x", 0, 0));

    Trasformazione tr;
    InizializzaTrasformazione(&tr);
    ImpostaDestinazioneTrasformazione(&tr, 10, 0);
    ASSERT_TRUE(t.Carica(0));
    // A move by 10 shifts the three abscissas 1, 3 and 5 to 11, 13 and 15; the width is a size and
    // stays 20.
    t.TrasformaCorrente(tr);
    ASSERT_TRUE(t.Carica(0));
    EXPECT_DOUBLE_EQ(t.corrente.x, 11);
    EXPECT_DOUBLE_EQ(t.corrente.x1, 13);
    EXPECT_DOUBLE_EQ(t.corrente.x2, 15);
    EXPECT_DOUBLE_EQ(t.corrente.larghezza, 20);
    t.Rimuovi();
    EXPECT_EQ(t.Conta(), 1);
}

TEST_F(Quota, GeneriEGruppiDelloStile)
{
    struct Caso
    {
        int genere, gruppo, numero;
    } casi[] = {{QUOTA_CERCHIO, 0, 1},    {QUOTA_LINEARE, 0, 2},    {QUOTA_RAGGIO, 1, 3},
                {QUOTA_DIAMETRO, 1, 4},   {QUOTA_ANGOLARE, 2, 5},   {QUOTA_ETICHETTA, 4, 6},
                {QUOTA_CURVA_CHIUSA, 0, 7}, {QUOTA_SERIE, 3, 8}, {QUOTA_PROGRESSIVA, 3, 9}};
    for (const Caso& c : casi) {
        CQuota q;
        // Kind and subtype share one integer, so both must be read back unchanged after being
        // combined.
        q.tipo = c.genere | QUOTA_ORIZZONTALE_VERTICALE;
        EXPECT_EQ(q.Genere(), c.genere);
        EXPECT_EQ(q.SottoTipo(), QUOTA_ORIZZONTALE_VERTICALE);
        EXPECT_EQ(q.GruppoStile(), c.gruppo);
        EXPECT_EQ(CQuota::NumeroGenere(c.genere), c.numero);
    }
    // Numbers for known kinds start at 1, which leaves 0 free to mean that the code is no kind.
    EXPECT_EQ(CQuota::NumeroGenere(0), 0);
    EXPECT_EQ(CQuota::NumeroGenere(0xA0), 0);
}

TEST_F(Quota, PuntiCaratteristici)
{
    CQuota q;
    q.ImpostaPunto1(1, 2);
    q.ImpostaPunto2(3, 4);
    q.ImpostaPosizione(5, 6);
    // Filled with nines so that a coordinate the call leaves untouched is noticed; z must come
    // back as 0.
    CPuntoXYZ p(9, 9, 9);
    ASSERT_TRUE(q.HaPuntoIniziale() && q.PuntoIniziale(p));
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.z, 0);
    ASSERT_TRUE(q.HaPuntoMedio() && q.PuntoMedio(p));
    EXPECT_EQ(p.y, 6);
    ASSERT_TRUE(q.HaPuntoFinale() && q.PuntoFinale(p));
    EXPECT_EQ(p.x, 3);
    ASSERT_TRUE(q.PuntoSuEnte(p));
    // p still held y = 4 from the final point, so 2 proves that the call wrote to it, giving the
    // first point's ordinate.
    EXPECT_EQ(p.y, 2);
    EXPECT_FALSE(q.HaCentro());
}

#ifdef QUOTA_CON_OPERAZIONI
namespace {

// Builds a dimension between (0, 0) and (10, 0) with its line at y = 4; the caller owns the
// result. It has 7 members: the main line, two extension lines and two arrows of two entities. The
// arrows are placed after the lines, so index 0 stays the main line, and Ricalcola runs once
// everything is in.
CQuota* QuotaOrizzontale()
{
    auto* q = new CQuota;
    BloccoDiProva(q->stile);
    q->tipo = QUOTA_LINEARE | QUOTA_ALLINEATA;
    q->ImpostaPunto1(0, 0);
    q->ImpostaPunto2(10, 0);
    q->ImpostaPosizione(5, 4);
    q->AggiungiMembro(new CSegmento(CPuntoXYZ(0, 4), CPuntoXYZ(10, 4)), MEMBRO_PRINCIPALE);
    q->AggiungiMembro(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(0, 5)), MEMBRO_LINEA);
    q->AggiungiMembro(new CSegmento(CPuntoXYZ(10, 0), CPuntoXYZ(10, 5)), MEMBRO_LINEA);
    q->punti.Aggiungi(0, 4, 0);
    q->punti.Aggiungi(10, 4, M_PI);
    q->PosizionaFrecce();
    q->testi.AggiungiTesto(5, 4, 0, 4, 10, 4, 0, 0, 10, "");
    q->Ricalcola();
    return q;
}

} // namespace

TEST_F(Quota, ClonaCopiaProfonda)
{
    std::unique_ptr<CQuota> q(QuotaOrizzontale());
    q->ImpostaAttributoIntero(-17, 3);
    std::unique_ptr<CEnte> c(q->Clona());
    ASSERT_NE(c, nullptr);
    auto* k = dynamic_cast<CQuota*>(c.get());
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->membri.GetSize(), q->membri.GetSize());
    // Different pointers with equal flags: the members are duplicated, and the group held in the
    // flag survives the copy.
    for (INT_PTR i = 0; i < q->membri.GetSize(); ++i) {
        EXPECT_NE(k->membri[i], q->membri[i]);
        EXPECT_EQ(k->membri[i]->geometria.flag, q->membri[i]->geometria.flag);
    }
    EXPECT_EQ(k->punti.Conta(), 2);
    EXPECT_EQ(k->testi.Conta(), 1);
    EXPECT_EQ(k->tipo, q->tipo);
    int v = 0;
    EXPECT_GE(k->LeggiAttributoIntero(-17, v), 0);
    EXPECT_EQ(v, 3);
    EXPECT_DOUBLE_EQ(k->ingombro.xmax, q->ingombro.xmax);
    q.reset(); // the clone's members are its own
    EXPECT_EQ(k->membri[0]->geometria.x2, 10);
}

TEST_F(Quota, TrasformaSpostaTuttoERifaLeFrecce)
{
    std::unique_ptr<CQuota> q(QuotaOrizzontale());
    const INT_PTR membri = q->membri.GetSize();
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaDestinazioneTrasformazione(&t, 100, 50);
    ASSERT_TRUE(q->Trasforma(t));
    // An unchanged count shows that the old arrows are replaced and not joined by a second set.
    EXPECT_EQ(q->membri.GetSize(), membri);
    EXPECT_EQ(CQuota::GruppoMembro(q->membri[0]), MEMBRO_PRINCIPALE);
    EXPECT_DOUBLE_EQ(q->Punto1().x, 100);
    EXPECT_DOUBLE_EQ(q->Punto2().y, 50);
    // The translation is (100, 50): the position goes from 5 to 105, and the second arrow point
    // below from 10 to 110.
    EXPECT_DOUBLE_EQ(q->Posizione().x, 105);
    EXPECT_DOUBLE_EQ(q->ingombro.ymin, 50);
    ASSERT_TRUE(q->punti.Carica(1));
    EXPECT_DOUBLE_EQ(q->punti.x, 110);
    EXPECT_EQ(q->Tipo(), ENTE_QUOTA);
}

TEST_F(Quota, DistanzaEDEsplosione)
{
    std::unique_ptr<CQuota> q(QuotaOrizzontale());
    CSegmento vicino(CPuntoXYZ(0, 7), CPuntoXYZ(10, 7));
    CEnte* trovato = nullptr;
    // The nearest parts are the tops of the extension lines at y = 5, two units below the segment
    // at y = 7; the main line at y = 4 would give 3. The entity reported is the dimension itself
    // and not the member that was hit.
    EXPECT_NEAR(std::fabs(q->DistanzaDaEnte(&vicino, &trovato)), 2, 1e-9);
    EXPECT_EQ(trovato, q.get());
    CQuota vuota;
    EXPECT_EQ(vuota.DistanzaDaEnte(&vicino), 1e300);

    // Level and colour are set on the dimension after its members were made, so the pieces can get
    // them only from the explosion.
    q->numeroLivello = 4;
    q->colore = 0x0000FF;
    CArrayEnti pezzi;
    ASSERT_TRUE(q->DividiInSegmentiPasso(pezzi, 1));
    EXPECT_EQ(pezzi.GetSize(), q->membri.GetSize() + q->etichetta.GetSize());
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        EXPECT_EQ(pezzi[i]->geometria.flag, 0);
        EXPECT_EQ(pezzi[i]->numeroLivello, 4);
        EXPECT_EQ(pezzi[i]->colore, 0x0000FFu);
    }
    // The pieces are separate from the dimension's own members and belong to the caller, which has
    // to release them.
    EliminaTuttiEnti(pezzi);
}

TEST_F(Quota, CancellataENonCancellata)
{
    std::unique_ptr<CQuota> q(QuotaOrizzontale());
    q->Cancella(true);
    EXPECT_TRUE(q->Cancellato());
    EXPECT_NE(q->Tipo(), ENTE_QUOTA);
    q->Cancella(false);
    EXPECT_EQ(q->Tipo(), ENTE_QUOTA);
    // Seven again, the count the helper built: deleting marks the dimension and keeps its members
    // for the restore.
    EXPECT_EQ(q->membri.GetSize(), 7);
}
#endif
