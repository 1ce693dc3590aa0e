/*
 * Checks what a dimension does after it is built: transforming, cloning, exploding, measuring
 * distances and taking on a new style. The tests start mostly from QuotaLineare, whose members,
 * recorded texts and arrow points are laid out with a fake font of one stroke per character, so
 * widths and glyph counts can be worked out by hand. That font is installed while FontDiProva
 * lives, so it is declared before the dimension. The style tests clear a CStileQuota with
 * AnnullaTutti and set a few fields; ApplicaStile merges just those into the dimension and
 * rebuilds what depends on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Supporto.h"
#include "geometry/RegoleNumeriche.h"

namespace {
int ContaGruppo(CQuota& q, int gruppo)
{
    int n = 0;
    for (INT_PTR i = 0; i < q.membri.GetSize(); ++i)
        if (CQuota::GruppoMembro(q.membri[i]) == gruppo) ++n;
    return n;
}

// Direction of a layout stroke (0,0)-(0.5,1) relative to its own slant: the text's baseline angle.
double AngoloGlifo(CQuota& q)
{
    // The label must hold at least one glyph, and its first entity must be a stroke rather than a
    // side of the empty frame.
    const GeometriaEnte& g = q.etichetta[0]->geometria;
    // An upright, unrotated glyph has the slant atan2(1, 0.5), about 63.4 degrees, so the
    // difference is 0. A mirrored glyph would give another angle.
    return NormalizzaAngolo(std::atan2(g.y2 - g.y1, g.x2 - g.x1) - std::atan2(1.0, 0.5));
}

// A mirror about the y axis: x changes sign and y stays. The transformation has to be initialised
// before the mirror is set on it.
Trasformazione SpecchioY()
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaSpecchioTrasformazione(&t, -1, 0);
    return t;
}
} // namespace

TEST(OperazioniQuota, TraslazioneMuoveTuttoEConservaLaForma)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f));
    // A copy, because Trasforma changes the dimension's own box.
    const CQuadrotto prima = q->ingombro;
    const INT_PTR membri = q->membri.GetSize(), glifi = q->etichetta.GetSize();
    ASSERT_EQ(ContaGruppo(*q, MEMBRO_FRECCIA), 2);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    // With nothing else set, the destination acts as a shift: 100 to the right and 50 down.
    ImpostaDestinazioneTrasformazione(&t, 100, -50);
    EXPECT_TRUE(q->Trasforma(t));
    EXPECT_EQ(q->membri.GetSize(), membri);
    EXPECT_EQ(q->etichetta.GetSize(), glifi);
    // The group flags survive the move and the principal member is still first.
    EXPECT_EQ(CQuota::GruppoMembro(q->membri[0]), MEMBRO_PRINCIPALE);
    EXPECT_NEAR(q->ingombro.xmin, prima.xmin + 100, 1e-9);
    EXPECT_NEAR(q->ingombro.ymax, prima.ymax - 50, 1e-9);
    EXPECT_NEAR(q->Punto2().x, 112.3456, 1e-9);
    // The line stood at y = 20, and 20 - 50 = -30.
    EXPECT_NEAR(q->Posizione().y, -30, 1e-9);
    ASSERT_TRUE(q->testi.Carica(0));
    // The recorded items and the arrow points move along with the members. Left behind, they would
    // put texts and arrows back in the old place at the next layout.
    EXPECT_NEAR(q->testi.corrente.x, q->Posizione().x, 1e-9);
    ASSERT_TRUE(q->punti.Carica(1));
    EXPECT_NEAR(q->punti.x, 112.3456, 1e-9);
    EXPECT_EQ(q->Tipo(), ENTE_QUOTA);
}

TEST(OperazioniQuota, SpecchioRaddrizzaIlTesto)
{
    FontDiProva f;
    // The text is aligned by one end, so that the mirror has to switch the alignment as well as
    // the angle.
    std::unique_ptr<CQuota> q(QuotaLineare(f, 12.3456, 1));
    const CQuadrotto testoPrima = Estremi(q->etichetta);
    q->Trasforma(SpecchioY());
    EXPECT_NEAR(q->angoloTesto, PI_GRECO, 1e-12);
    // The alignment code is in the low four bits, and the mirror turns 1 into 2.
    EXPECT_EQ(q->allineamento & 0x0F, 2);
    // The stored angle is half a turn, yet the glyphs read upright from left to right:
    // straightening turns them back.
    EXPECT_NEAR(AngoloGlifo(*q), 0, 1e-9);
    // The text now ends where it began, mirrored: its right end at the mirrored position.
    const CQuadrotto testoDopo = Estremi(q->etichetta);
    EXPECT_NEAR(testoDopo.xmax, -testoPrima.xmin, 1e-9);
    EXPECT_NEAR(testoDopo.ymin, testoPrima.ymin, 1e-9);

    // Without straightening the glyphs are mirrored with the rest.
    std::unique_ptr<CQuota> r(QuotaLineare(f, 12.3456, 1));
    r->stile.raddrizza = 0;
    // Taken by value before the mirror, since the stroke itself is changed below.
    const ElementoGeometrico g = r->etichetta[0]->geometria;
    r->Trasforma(SpecchioY());
    // With straightening off, the alignment stays 1, because the strokes are mirrored as they are
    // and not laid out again.
    EXPECT_EQ(r->allineamento & 0x0F, 1);
    EXPECT_NEAR(r->etichetta[0]->geometria.x2, -g.x2, 1e-9);
    EXPECT_NEAR(r->etichetta[0]->geometria.y2, g.y2, 1e-9);
}

TEST(OperazioniQuota, TrasformaConTestoVuotoTieneIlTesto)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f));
    const CString testo = q->testo;
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaDestinazioneTrasformazione(&t, 1, 1);
    // The second argument leaves the glyphs out: the label becomes a frame of four sides, while
    // the text itself is kept.
    q->Trasforma(t, true);
    EXPECT_EQ(q->etichetta.GetSize(), 4); // the frame
    EXPECT_STREQ(static_cast<const char*>(q->testo), static_cast<const char*>(testo));
}

TEST(OperazioniQuota, CorniceSenzaTestoSegueLaQuota)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(new CQuota);
    PreparaStile(q->stile, f);
    // No text is set, so the layout has only this width and height to work with and draws a frame.
    q->larghezzaTesto = 6;
    q->altezzaTesto = 2;
    q->ImpaginaTesti(IMPAGINA_REGISTRA);
    q->Ricalcola();
    ASSERT_EQ(q->etichetta.GetSize(), 4);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaDestinazioneTrasformazione(&t, 10, 0);
    q->Trasforma(t);
    ASSERT_EQ(q->etichetta.GetSize(), 4);
    // The frame is centred on the position, so a width of 6 spans -3 to 3 and, moved by 10, 7 to
    // 13.
    EXPECT_NEAR(Estremi(q->etichetta).xmin, 7, 1e-9);
    CStileQuota s;
    s.AnnullaTutti();
    // A new character height has no text to act on here, and the frame must neither vanish nor be
    // doubled.
    s.altezzaCaratteri = 9;
    q->ApplicaStile(s);
    EXPECT_EQ(q->etichetta.GetSize(), 4);
}

TEST(OperazioniQuota, CloneProfondoEUguale)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f));
    q->ImpostaAttributoIntero(5, 42);
    // Makes the visible text differ from the automatic one, so that a clone copying only one of
    // them would be noticed.
    q->testi.ImpostaTestoVisibile(0, "ABC", 1, 1);
    // The clone is a new object that belongs to the caller.
    std::unique_ptr<CQuota> c(static_cast<CQuota*>(q->Clona()));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->membri.GetSize(), q->membri.GetSize());
    EXPECT_EQ(c->etichetta.GetSize(), q->etichetta.GetSize());
    for (INT_PTR i = 0; i < q->membri.GetSize(); ++i) {
        // Different pointers with identical geometry: a copy that shared its members would have
        // them deleted twice.
        EXPECT_NE(c->membri[i], q->membri[i]);
        EXPECT_TRUE(ElementiIdentici(c->membri[i]->geometria, q->membri[i]->geometria));
    }
    EXPECT_EQ(c->punti.Conta(), 2);
    ASSERT_TRUE(c->testi.Carica(0));
    EXPECT_STREQ(static_cast<const char*>(c->testi.visibileCorrente), "ABC");
    EXPECT_STREQ(static_cast<const char*>(c->testi.automaticoCorrente), "12.346");
    EXPECT_EQ(c->tipo, q->tipo);
    EXPECT_STREQ(static_cast<const char*>(c->testo), "12.346");
    EXPECT_EQ(c->stile.altezzaCaratteri, 2.0);
    EXPECT_EQ(c->stile.fileFont, q->stile.fileFont);
    EXPECT_TRUE(ElementiIdentici(c->geometria, q->geometria));
    int v = 0;
    EXPECT_GE(c->LeggiAttributoIntero(5, v), 0);
    EXPECT_EQ(v, 42);
    q.reset(); // the clone owns its own members
    EXPECT_EQ(c->Tipo(), ENTE_QUOTA);
}

TEST(OperazioniQuota, EsplodeInEntiSemplici)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f));
    q->numeroLivello = 7;
    q->colore = RGB(255, 0, 0);
    // The qualifier is needed because CQuota has a dimension style of the same name, which hides
    // the entity's line style.
    q->CEnte::stile = 2;
    q->spessore = 3;
    CArrayEnti enti;
    EXPECT_TRUE(q->DividiInSegmentiPasso(enti, 0.1));
    // One entity per member and per glyph: straight strokes are not divided any further.
    ASSERT_EQ(enti.GetSize(), q->membri.GetSize() + q->etichetta.GetSize());
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        // The group flag only has a meaning inside a dimension, so the loose pieces carry zero.
        // They also take the dimension's layer and pen in place of their own.
        EXPECT_EQ(enti[i]->geometria.flag, 0);
        EXPECT_EQ(enti[i]->numeroLivello, 7);
        EXPECT_EQ(enti[i]->colore, RGB(255, 0, 0));
        EXPECT_EQ(enti[i]->stile, 2);
        EXPECT_EQ(enti[i]->spessore, 3);
    }
    // The pieces belong to the caller and must be freed here.
    EliminaTuttiEnti(enti);
    // Exploding leaves the dimension whole. ContaEnti counts the members and not the glyphs.
    EXPECT_EQ(q->ContaEnti(), static_cast<int>(q->membri.GetSize()));
}

TEST(OperazioniQuota, DistanzaEPuntiCaratteristici)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f));
    // Parallel to the dimension line at y = 20 and within its length, so the nearest distance is
    // 21 - 20 = 1.
    CSegmento vicino(2, 21, 0, 8, 21, 0);
    CEnte* trovato = nullptr;
    EXPECT_NEAR(std::fabs(q->DistanzaDaEnte(&vicino, &trovato)), 1.0, 1e-9);
    // The entity reported is the dimension itself and not the member that was nearest.
    EXPECT_EQ(trovato, q.get());
    CQuota vuota;
    // With no members there is nothing to measure, and the answer is a distance larger than any
    // real one.
    EXPECT_EQ(vuota.DistanzaDaEnte(&vicino, &trovato), 1e300);
    CPuntoXYZ p;
    EXPECT_TRUE(q->PuntoIniziale(p));
    EXPECT_EQ(p.x, 0);
    EXPECT_TRUE(q->PuntoFinale(p));
    EXPECT_NEAR(p.x, 12.3456, 1e-12);
    EXPECT_TRUE(q->PuntoMedio(p));
    // The middle point has the height of the dimension line, not of the measured points, which lie
    // at y = 0.
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(q->SottoEnti(), &q->membri);
}

TEST(ApplicaStile, DecimaliRifannoSoloITestiAutomatici)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f));
    // A second item, edited by the user, and a third with a count prefix.
    q->testi.Aggiungi(30, 20, 0, 0, 0, 0, 1, 1, 8.0, "8", "circa 8");
    // AggiungiTesto takes a single text for both the automatic and the visible one, so this item
    // counts as not edited.
    q->testi.AggiungiTesto(40, 20, 0, 0, 0, 0, 1, 1, 10.0, "N4 X %33%10.000");
    const CPuntoXYZ posizione = q->Posizione();
    CStileQuota s;
    s.AnnullaTutti();
    // Fields left cleared do not touch the dimension; the number of decimals is the only change
    // asked for.
    s.decimali = 1;
    EXPECT_TRUE(q->ApplicaStile(s));
    ASSERT_TRUE(q->testi.Carica(0));
    EXPECT_STREQ(static_cast<const char*>(q->testi.visibileCorrente), "12.3");
    EXPECT_STREQ(static_cast<const char*>(q->testi.automaticoCorrente), "12.3");
    EXPECT_NEAR(q->testi.corrente.larghezza, 7.0, 1e-9); // four characters, the last stroke ending at 3.5
    ASSERT_TRUE(q->testi.Carica(1));
    EXPECT_STREQ(static_cast<const char*>(q->testi.visibileCorrente), "circa 8");
    ASSERT_TRUE(q->testi.Carica(2));
    // The value 10.0 is formatted anew and loses its trailing zeros. The count prefix is carried
    // over, while the %33% code is dropped because the dimension is linear.
    EXPECT_STREQ(static_cast<const char*>(q->testi.visibileCorrente), "N4 X 10");
    EXPECT_EQ(q->stile.decimali, 1);
    // Laying the texts out again must not move the dimension's own position.
    EXPECT_TRUE(q->Posizione().Uguale(posizione));
    // Every item laid out again: 4 + 7 + 7 glyphs (blanks have none).
    EXPECT_EQ(q->etichetta.GetSize(), 4 + 6 + 5);
}

TEST(ApplicaStile, DiametroECerchio)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f, 10.0));
    q->tipo = QUOTA_CERCHIO | 4;
    q->testi.ImpostaTesto(0, "%33%10", 1, 1);
    CStileQuota s;
    s.AnnullaTutti();
    s.decimali = 2;
    s.usaDiametro = 0;
    q->ApplicaStile(s);
    ASSERT_TRUE(q->testi.Carica(0));
    // A circle keeps the diameter code even with usaDiametro at 0.
    EXPECT_STREQ(static_cast<const char*>(q->testi.visibileCorrente), "%33%10");

    q->tipo = QUOTA_RAGGIO | 3;
    s.usaDiametro = 1;
    s.scalaMisure = 0.5;
    q->ApplicaStile(s);
    ASSERT_TRUE(q->testi.Carica(0));
    // The stored value 10 is scaled by 0.5 to 5, and a radius takes the R in place of the diameter
    // code, although usaDiametro is now 1.
    EXPECT_STREQ(static_cast<const char*>(q->testi.visibileCorrente), "R5");
}

TEST(ApplicaStile, AngolareModificatoNonCambia)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f));
    q->tipo = QUOTA_ANGOLARE;
    q->testi.Svuota();
    // The automatic and the visible text differ, which marks the item as edited by the user.
    q->testi.Aggiungi(6, 20, 0, 0, 0, 0, 1, 1, 30.5125, "30.51%34%", "trenta");
    CStileQuota s;
    s.AnnullaTutti();
    s.primiSecondi = 1;
    s.codicePrimi = 35;
    s.codiceSecondi = 36;
    q->ApplicaStile(s);
    ASSERT_TRUE(q->testi.Carica(0));
    EXPECT_STREQ(static_cast<const char*>(q->testi.visibileCorrente), "trenta");

    // Sets both texts to the same string, so the item counts as automatic again and may be
    // rebuilt.
    q->testi.ImpostaTesto(0, "30.51%34%", 1, 1);
    // The first application already stored 1 in the dimension's style. Going back to 0 makes the
    // next one a real change.
    q->stile.primiSecondi = 0;
    q->ApplicaStile(s);
    ASSERT_TRUE(q->testi.Carica(0));
    // 30.5125 degrees: 0.5125 x 60 = 30.75 gives 30 minutes, and 0.75 x 60 gives 45 seconds, each
    // number followed by its own symbol code.
    EXPECT_STREQ(static_cast<const char*>(q->testi.visibileCorrente), "30%34% 30%35% 45%36%");
    q->stile.primiSecondi = 0;
    s.usaGradi = 0;
    s.primiSecondi = 2;
    q->ApplicaStile(s);
    ASSERT_TRUE(q->testi.Carica(0));
    // With usaGradi at 0 the number comes out in decimals and without the %34% code.
    EXPECT_STREQ(static_cast<const char*>(q->testi.visibileCorrente), "30.5");
}

TEST(ApplicaStile, LineeDiRichiamo)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f));
    // Reads the start of the first extension line anew at every call, since the style changes it
    // between the checks.
    auto inizioLinea = [&]() { return q->membri[1]->geometria.y1; };
    ASSERT_EQ(CQuota::GruppoMembro(q->membri[1]), MEMBRO_LINEA);
    CStileQuota s;
    s.AnnullaTutti();
    s.accorciaLinee = 0;
    EXPECT_TRUE(q->ApplicaStile(s));
    EXPECT_NEAR(inizioLinea(), 0, 1e-9); // lengthened by the old gap of 5
    EXPECT_NEAR(q->membri[2]->geometria.y1, 0, 1e-9);

    // With shortening off a new gap leaves the lines whole.
    s.AnnullaTutti();
    // The new gap is only stored for now; the next step relies on it.
    s.distanzaAccorcia = 8;
    q->ApplicaStile(s);
    EXPECT_NEAR(inizioLinea(), 0, 1e-9);

    s.AnnullaTutti();
    s.accorciaLinee = 1;
    q->ApplicaStile(s);
    // Turning shortening on again uses the gap stored while it was off, 8, and not the original 5.
    EXPECT_NEAR(inizioLinea(), 8, 1e-9);

    s.AnnullaTutti();
    s.distanzaAccorcia = 3;
    q->ApplicaStile(s);
    // Going from 8 to 3 gives back 5 units, so a gap is replaced and not added to the one before.
    EXPECT_NEAR(inizioLinea(), 3, 1e-9);
    EXPECT_NEAR(q->membri[0]->geometria.y1, 20, 1e-12); // the dimension line is not an extension line
}

TEST(ApplicaStile, FrecceETestoConIlNuovoStile)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f));
    const ElementoGeometrico principale = q->membri[0]->geometria;
    CStileQuota s;
    s.AnnullaTutti();
    // A style with nothing set changes nothing, and the answer says so.
    EXPECT_FALSE(q->ApplicaStile(s));
    s.altezzaFreccia = 2;
    s.decimali = 0;
    s.altezzaCaratteri = 4;
    EXPECT_TRUE(q->ApplicaStile(s));
    // The old arrows are replaced; adding to them would give 4.
    EXPECT_EQ(ContaGruppo(*q, MEMBRO_FRECCIA), 2);
    for (INT_PTR i = 0; i < q->membri.GetSize(); ++i) {
        if (CQuota::GruppoMembro(q->membri[i]) == MEMBRO_FRECCIA) {
            // The arrow block is a segment of length 1, so its length after scaling is the arrow
            // height itself, 2 in place of 5.
            EXPECT_NEAR(q->membri[i]->geometria.lunghezza, 2.0, 1e-9);
        }
    }
    // The rebuilt number is laid out with the new character height.
    ASSERT_TRUE(q->testi.Carica(0));
    EXPECT_STREQ(static_cast<const char*>(q->testi.visibileCorrente), "12");
    // The second stroke ends at 1.5, and 1.5 x 4 = 6.
    EXPECT_NEAR(q->testi.corrente.larghezza, 6.0, 1e-9);
    EXPECT_NEAR(q->testi.corrente.altezza, 4.0, 1e-9);
    // The dimension line is not affected by the changes to arrows and text.
    EXPECT_TRUE(ElementiIdentici(q->membri[0]->geometria, principale));
}

TEST(ApplicaStile, LivelloDelloStile)
{
    FontDiProva f;
    std::unique_ptr<CQuota> q(QuotaLineare(f));
    CLivello livello(4, "Quote", RGB(0, 0, 255), 2, 1, 0);
    CStileQuota s;
    s.AnnullaTutti();
    s.livelloUnico = 1;
    // The layer is given twice, by number and by pointer, and the pen checked below comes from the
    // layer pointed to.
    s.livello[0] = 4;
    s.puntatoreLivello[0] = &livello;
    EXPECT_TRUE(q->ApplicaStile(s));
    // The dimension moves to the layer and also takes its colour, thickness and line style.
    EXPECT_EQ(q->numeroLivello, 4);
    EXPECT_EQ(q->colore, RGB(0, 0, 255));
    EXPECT_EQ(q->spessore, 2);
    EXPECT_EQ(q->CEnte::stile, 1);
}
