// Block drawing on recording device contexts: tiny blocks, highlight, piece arrows, labels and the
// preview marks.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <vector>

#include "SupportoBlocchi.h"
#include "document/EntiComposti.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CScala.h"
#include "geometry/Trasformazione.h"
#include "platform/gdi/DCRegistratore.h"

// QGuiApplication keeps a reference to argc, so the caller's variable must outlive the
// application.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
// The cast back is needed because deleting through void* would not run the destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

// The label mode for one test, put back afterwards.
struct ModoEtichette
{
    // The old mode is saved in the initialiser, before the body overwrites it. As the destructor
    // restores it, a test left early by an ASSERT does not change the labels of later tests, and
    // objects in nested scopes unwind in the right order.
    explicit ModoEtichette(int modo) : prima(Visualizzazione().nomeBlocco) { Visualizzazione().nomeBlocco = modo; }
    ~ModoEtichette() { Visualizzazione().nomeBlocco = prima; }
    int prima;
};

std::vector<CString> Testi(const CDCRegistratore& dc)
{
    // The texts keep the order in which they were recorded, and the label test relies on it.
    std::vector<CString> testi;
    for (const RecordDC* r : dc.DiTipo(TipoRecordDC::Testo)) testi.push_back(r->testo);
    return testi;
}

// Pixels are left out on purpose, so a block drawn as a dot counts as zero primitives.
int Primitive(const CDCRegistratore& dc)
{
    return dc.Conta(TipoRecordDC::Linea) + dc.Conta(TipoRecordDC::Polilinea) + dc.Conta(TipoRecordDC::Poligono);
}

} // namespace

TEST(DisegnoBlocco, TestoEtichettaPerModoNumeroERipetizione)
{
    // Mode 1 gives the name without its bracketed number, mode 2 the number alone, mode 3 both. A
    // repetition is appended after a dot only when it is positive: number 3 with repetition 2
    // gives "(3.2)", with −1 just "(3)". Number 0 leaves the brackets empty.
    struct Caso
    {
        int modo;
        const char* nome;
        int numero;
        int ripetizione; // 0: no attribute
        const char* atteso;
    } casi[] = {
        {1, "Pezzo(3)", 3, 0, "Pezzo"},      {2, "Pezzo(3)", 3, 2, "(3.2)"},      {2, "Pezzo(3)", 3, 0, "(3)"},
        {2, "P", 0, 0, "()"},                {3, "P", 0, 0, "P ()"},              {3, "Pezzo(3)", 3, 2, "Pezzo(3.2)"},
        {2, "Pezzo(3)", 3, -1, "(3)"},       {1, "P", 0, 5, "P"},
    };
    for (const Caso& c : casi) {
        ModoEtichette modo(c.modo);
        CBlocco b(c.nome, 0, 0);
        b.enti.NumeroProfilo = c.numero;
        if (c.ripetizione) b.ImpostaAttributoIntero(ATTRIBUTO_NUMERO_RIPETIZIONI, c.ripetizione);
        EXPECT_EQ(b.TestoEtichetta(), c.atteso) << c.modo << " " << c.nome << " " << c.numero;
    }
    auto r = std::unique_ptr<CBlocco>(Rettangolo("r", 0, 0, 10, 5));
    EXPECT_EQ(r->TestoDimensioni(), "(10;5)");
}

TEST(DisegnoBlocco, UnBloccoMinuscoloEUnPunto)
{
    CBlocco b("b", 0, 0);
    b.colore = 0x123456;
    // At scale 1 this segment spans 1.5 by 0.5 pixels and shrinks to a dot; at scale 10 it spans
    // 15 by 5 and is drawn normally.
    b.AggiungiEnte(Segmento(0, 0, 1.5, 0.5));
    b.Ricalcola();
    CScala scala(0, 0, 1);
    CDCRegistratore dc;
    EXPECT_TRUE(b.DisegnaSePiccolo(&dc, scala));
    b.Disegna(&dc, scala);
    // One pixel comes from the direct call to DisegnaSePiccolo and one from Disegna, which takes
    // the same short cut.
    ASSERT_EQ(dc.Conta(TipoRecordDC::Pixel), 2);
    EXPECT_EQ(dc.DiTipo(TipoRecordDC::Pixel)[0]->colore, 0x123456u);
    EXPECT_EQ(Primitive(dc), 0);

    dc.Svuota();
    CScala grande(0, 0, 10);
    EXPECT_FALSE(b.DisegnaSePiccolo(&dc, grande));
    b.Disegna(&dc, grande);
    EXPECT_GT(Primitive(dc), 0);

    dc.Svuota();
    b.Cancella(true);
    // A deleted block also answers true, although this scale gave false before: the result means
    // that no further drawing is needed, not that something was drawn.
    EXPECT_TRUE(b.DisegnaSePiccolo(&dc, grande));
    EXPECT_TRUE(dc.Record().empty());
}

TEST(DisegnoBlocco, EtichetteDeiFissaggiEDegliAltriBlocchi)
{
    ModoEtichette modo(3);
    CScala scala(0, 0, 1);
    {
        auto b = std::unique_ptr<CBlocco>(Rettangolo("Fermo", 100, 100, 50, 50));
        b->tipoBlocco = BLOCCO_BATTUTA;
        b->ImpostaInserimento(120, 130);
        b->Ricalcola();
        CDCRegistratore dc;
        b->DisegnaEtichette(&dc, scala, 0x00FF00);
        const std::vector<CString> testi = Testi(dc);
        // In mode 3 a block of this type gets two texts: its name, then a type label with the
        // insertion point set above. The expected two lines are drawn along with them.
        ASSERT_EQ(testi.size(), 2u);
        EXPECT_EQ(testi[0], "Fermo");
        EXPECT_EQ(testi[1], "Battuta (120;130)");
        EXPECT_EQ(dc.DiTipo(TipoRecordDC::Testo)[0]->coloreTesto, 0x00FF00u);
        EXPECT_EQ(dc.DiTipo(TipoRecordDC::Testo)[0]->modoSfondo, TRANSPARENT);
        EXPECT_EQ(dc.Conta(TipoRecordDC::Linea), 2);
    }
    {
        // This inner mode hides the outer one only for this scope; mode 3 is back for the next
        // case.
        ModoEtichette soloNome(1);
        auto b = std::unique_ptr<CBlocco>(Rettangolo("Ventosa 1", 0, 0, 50, 50));
        b->tipoBlocco = BLOCCO_VENTOSA;
        CDCRegistratore dc;
        b->DisegnaEtichette(&dc, scala, 0);
        EXPECT_EQ(Testi(dc), std::vector<CString>{"Ventosa 1"});
    }
    {
        auto b = std::unique_ptr<CBlocco>(Rettangolo("Lastra", 0, 0, 50, 50));
        CDCRegistratore dc;
        b->Disegna(&dc, scala);
        // Drawing an ordinary block brings its label along without a separate call; no number was
        // set, hence the empty brackets.
        EXPECT_EQ(Testi(dc), std::vector<CString>{"Lastra ()"});
    }
}

TEST(DisegnoBlocco, QuandoLeEtichetteTacciono)
{
    ModoEtichette modo(3);
    CScala scala(0, 0, 1);
    // The callback changes the block or the context just before drawing, and the result is the
    // number of texts. The first call changes nothing and expects one label, so each zero after it
    // is due to its own change.
    auto prova = [&](auto prepara) {
        auto b = std::unique_ptr<CBlocco>(Rettangolo("Blocco", 0, 0, 50, 50));
        CDCRegistratore dc;
        prepara(*b, dc);
        b->Disegna(&dc, scala);
        return Testi(dc).size();
    };
    EXPECT_EQ(prova([](CBlocco&, CDC&) {}), 1u);
    EXPECT_EQ(prova([](CBlocco& b, CDC&) { b.nome = "Quota {Q++}"; }), 0u);
    EXPECT_EQ(prova([](CBlocco& b, CDC&) { b.annidato = true; }), 0u);
    EXPECT_EQ(prova([](CBlocco&, CDC& dc) { dc.SetROP2(R2_NOTXORPEN); }), 0u);
    {
        ModoEtichette spente(0);
        EXPECT_EQ(prova([](CBlocco&, CDC&) {}), 0u);
    }
    AnteprimaFileInCorso = 1;
    // The flag is global and is put back by hand. EXPECT, unlike ASSERT, goes on after a failure,
    // so the reset is still reached.
    EXPECT_EQ(prova([](CBlocco& b, CDC&) { b.Evidenzia(true); }), 0u);
    AnteprimaFileInCorso = 0;
}

TEST(DisegnoBlocco, LaFrecciaDelPezzoSoloSeEvidenziatoENonAnnidato)
{
    ModoEtichette modo(0);
    CScala scala(0, 0, 1);
    // The count includes whatever polygons and polylines the outline itself needs, so it only
    // means something against a simple block drawn in the same state. Labels are switched off to
    // keep them out of the picture.
    auto frecce = [&](bool annidato, bool evidenziato, int tipo) {
        auto b = std::unique_ptr<CBlocco>(Rettangolo("P", 0, 0, 50, 50));
        b->tipoBlocco = tipo;
        // The block is made its own owner so that the nested case has an owner to point to.
        b->proprietario = b.get();
        b->annidato = annidato;
        b->Evidenzia(evidenziato);
        CDCRegistratore dc;
        b->Disegna(&dc, scala);
        return dc.Conta(TipoRecordDC::Poligono) + dc.Conta(TipoRecordDC::Polilinea);
    };
    const int semplice = frecce(false, true, BLOCCO_SEMPLICE);
    EXPECT_GT(frecce(false, true, BLOCCO_PEZZO_QUANTITA), semplice);
    EXPECT_GT(frecce(false, true, BLOCCO_PEZZO), semplice);
    EXPECT_EQ(frecce(true, true, BLOCCO_PEZZO), semplice);
    EXPECT_EQ(frecce(false, false, BLOCCO_PEZZO), frecce(false, false, BLOCCO_SEMPLICE));
    // The view's symbol is drawn for pieces only.
    auto simboli = [&](int tipo) {
        auto b = std::unique_ptr<CBlocco>(Rettangolo("P", 0, 0, 50, 50));
        b->tipoBlocco = tipo;
        CDCRegistratore dc;
        b->DisegnaSimbolo(&dc, scala);
        return dc.Record().size();
    };
    EXPECT_GT(simboli(BLOCCO_PEZZO), 0u);
    EXPECT_EQ(simboli(BLOCCO_VENTOSA), 0u);
}

TEST(DisegnoBlocco, UnBloccoEvidenziatoPrestaIColoriDeiCompostiEPoiRimetteQuelliDellaSelezione)
{
    ModoEtichette modo(0);
    ImpostazioniEnti& s = Impostazioni();
    // This is a copy, not a reference, so it still holds the selection colours from before when
    // they are compared after drawing.
    const ImpostazioniPenna prima = s.selezione;
    s.composti.colore1 = 0x0000AA;
    auto b = std::unique_ptr<CBlocco>(Rettangolo("B", 0, 0, 50, 50));
    b->Evidenzia(true);
    CDCRegistratore dc;
    b->Disegna(&dc, CScala(0, 0, 1));
    EXPECT_EQ(s.selezione.colore1, prima.colore1);
    EXPECT_EQ(s.selezione.colore2, prima.colore2);
    // Normal drawing of a highlighted block leaves its members highlighted, while DisegnaConColore
    // clears that, so the colour passed in can show.
    EXPECT_TRUE(b->enti[0]->Evidenziato());
    dc.Svuota();
    b->DisegnaConColore(&dc, CScala(0, 0, 1), 0x00AA00);
    EXPECT_FALSE(b->enti[0]->Evidenziato());
    bool colorato = false;
    for (const RecordDC& r : dc.Record()) colorato |= r.colorePenna == 0x00AA00;
    EXPECT_TRUE(colorato);
}

TEST(DisegnoBlocco, MarcheDiAngoliEBordi)
{
    auto r = std::unique_ptr<CBlocco>(Rettangolo("r", 0, 0, 10, 5));
    std::vector<MarcaAnteprima> angoli;
    r->MarcheAngoli(angoli);
    // Colours are stored with red in the lowest byte: 0x00FF00 is green for corners along the
    // axes, and 0x0000FF is red for the turned ones further down.
    ASSERT_EQ(angoli.size(), 4u);
    for (const MarcaAnteprima& m : angoli) {
        EXPECT_EQ(m.penna, 0x008000u);
        EXPECT_EQ(m.pennello, 0x00FF00u);
    }
    std::vector<MarcaAnteprima> bordi;
    r->MarcheBordo(bordi);
    // Four sides with two ends each account for the eight marks.
    ASSERT_EQ(bordi.size(), 8u);
    for (const MarcaAnteprima& m : bordi) {
        EXPECT_EQ(m.diametro, 6);
        EXPECT_EQ(m.pennello, 0x00FF00u);
    }

    // Turned: still right angles, no longer along the axes.
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaAngoloTrasformazione(&t, 0.5);
    r->Trasforma(t);
    angoli.clear();
    r->MarcheAngoli(angoli);
    ASSERT_EQ(angoli.size(), 4u);
    for (const MarcaAnteprima& m : angoli) EXPECT_EQ(m.pennello, 0x0000FFu);

    // A notch touching one side gets yellow marks; a joint that is not square gets none.
    CBlocco b("b", 0, 0);
    b.AggiungiEnte(Segmento(0, 0, 10, 0));
    // This side leaves (10, 0) at a slant, so the joint there is not square. The next segment is
    // perpendicular to the base but meets it halfway along, and that does not count as a corner
    // either.
    b.AggiungiEnte(Segmento(10, 0, 3, 8));
    b.AggiungiEnte(Segmento(5, 0, 5, 2));
    b.Ricalcola();
    angoli.clear();
    b.MarcheAngoli(angoli);
    EXPECT_TRUE(angoli.empty());
    bordi.clear();
    b.MarcheBordo(bordi);
    int gialle = 0;
    for (const MarcaAnteprima& m : bordi) gialle += m.pennello == 0x00FFFFu;
    EXPECT_EQ(gialle, 2); // (3, 8) on the top only, (5, 0) on the bottom only
}

TEST(DisegnoBlocco, AnteprimaAdattataConMarche)
{
    ModoEtichette modo(0);
    auto r = std::unique_ptr<CBlocco>(Rettangolo("r", 1000, 1000, 10, 5));
    CDCRegistratore dc(200, 100);
    CScala scala;
    r->DisegnaAnteprima(&dc, CRect(0, 0, 200, 100), MARCHE_ANTEPRIMA_ANGOLI | MARCHE_ANTEPRIMA_BORDI, &scala);
    // The twelve ellipses are the four corner marks and eight border marks of a rectangle.
    EXPECT_EQ(dc.Conta(TipoRecordDC::Ellisse), 12);
    int x = 0, y = 0;
    // The last argument of DisegnaAnteprima hands back the fitted scale. With it the rectangle's
    // centre (1005, 1002.5) must fall on the middle of the 200 by 100 area, and at most 20 pixels
    // per unit could fit.
    scala.MondoASchermoIntero(1005, 1002.5, &x, &y);
    EXPECT_NEAR(x, 100, 2);
    EXPECT_NEAR(y, 50, 2);
    EXPECT_GT(scala.Scala(), 10);
}

// The arrow of a piece mirrored across the vertical is the mirror image of its arrow before, for
// any turn: the placement keeps the mirror in its scale and turns back by its angle.
TEST(DisegnoBlocco, LaFrecciaDelPezzoSpecchiatoESpecchiata)
{
    CScala scala(0, 0, 1);
    for (double angolo : {0.0, 0.5, 2.0}) {
        auto b = std::unique_ptr<CBlocco>(Rettangolo("P", 0, 0, 50, 50));
        b->tipoBlocco = BLOCCO_PEZZO;
        b->ImpostaInserimento(200, 200);
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaPernoTrasformazione(&t, 200, 200);
        ImpostaAngoloTrasformazione(&t, angolo);
        b->Trasforma(t);
        // The lambda holds the block by reference, so each call records the arrow for the block's
        // placement at that moment.
        auto punti = [&] {
            CDCRegistratore dc;
            b->DisegnaSimbolo(&dc, scala);
            std::vector<CPoint> v;
            for (const RecordDC& r : dc.Record()) v.insert(v.end(), r.punti.begin(), r.punti.end());
            return v;
        };
        const std::vector<CPoint> prima = punti();
        // Without this check an arrow that drew nothing would pass, because the loop over its
        // points would be empty.
        ASSERT_FALSE(prima.empty());
        int x0 = 0, y0 = 0;
        scala.MondoASchermoIntero(200, 200, &x0, &y0);
        // The transformation is reset so that the turn already applied is not applied again with
        // the mirror.
        InizializzaTrasformazione(&t);
        ImpostaPernoTrasformazione(&t, 200, 200);
        ImpostaSpecchioTrasformazione(&t, -1, 1);
        b->Trasforma(t);
        const std::vector<CPoint> dopo = punti();
        ASSERT_EQ(dopo.size(), prima.size());
        // Every point of the arrow has its mirror image, one pixel of rounding allowed.
        for (const CPoint& p : prima) {
            bool trovato = false;
            // Mirroring about the insertion point maps x to 2·x0 − x and keeps y: with x0 = 200, a
            // point at 212 goes to 188. Any point of the new arrow may match, since the drawing
            // order can differ.
            for (const CPoint& q : dopo) trovato |= std::abs(q.x - (2 * x0 - p.x)) <= 1 && std::abs(q.y - p.y) <= 1;
            EXPECT_TRUE(trovato) << angolo << ": (" << p.x << ", " << p.y << ")";
        }
    }
}
