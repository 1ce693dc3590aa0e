// The measuring commands: texts on the clipboard with the locale separator, the live distance,
// and a drawing left exactly as it was (no entity turned round by picks or chaining).
#include <cmath>

#include "SupportoCatalogo.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/gdi/Appunti.h"

namespace {

// Returns the clipboard's text, or an empty string when the clipboard cannot be opened or holds no
// text, so a failed copy shows up as a mismatch in the caller's comparison.
CString Appunti()
{
    CString testo;
    if (!OpenClipboard(nullptr)) return testo;
    if (HANDLE m = GetClipboardData(CF_TEXT)) {
        // The text is copied into the CString while the block is locked; the pointer must not be
        // used after GlobalUnlock.
        if (auto* p = static_cast<const char*>(GlobalLock(m))) testo = p;
        GlobalUnlock(m);
    }
    CloseClipboard();
    return testo;
}

// The start point stands for the entity's direction: a segment turned round would report its other
// end here.
CPuntoXYZ Inizio(CEnte* e)
{
    CPuntoXYZ p;
    e->PuntoIniziale(p);
    return p;
}

class Misura : public ConCatalogo
{
protected:
    void TearDown() override
    {
        // The area test ends with the comma as decimal separator, so the point is put back here
        // for the tests that follow.
        ImpostaSeparatori('.', ',');
        ConCatalogo::TearDown();
    }
};

TEST_F(Misura, PuntoEDistanzaDuePunti)
{
    v->scala.ImpostaScala(10);
    Avvia(33016);
    Clic(CPuntoXYZ(1.5, 2));
    EXPECT_EQ(Appunti(), "(1.5;2)");
    EXPECT_EQ(G().IndicePasso, G().PassoIniziale);
    Avvia(33015);
    Clic(CPuntoXYZ(10, 10));
    Muovi(CPuntoXYZ(13, 14));
    // From (10, 10) to (13, 14) the offsets are 3 and 4, hence 5, read before the second click.
    EXPECT_DOUBLE_EQ(G().ValoreCorrente, 5);
    EXPECT_EQ(G().TestoValore, "Distanza");
    Clic(CPuntoXYZ(13, 14));
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), -1);
}

TEST_F(Misura, AreaDelQuadratoColSeparatoreLocale)
{
    v->scala.ImpostaScala(0.2);
    // The second and fourth sides run against the contour, so chaining has to walk them backwards
    // and could reverse the stored segments.
    CEnte* lati[4] = {Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1000, 0))),
                      Aggiungi(new CSegmento(CPuntoXYZ(1000, 1000), CPuntoXYZ(1000, 0))),
                      Aggiungi(new CSegmento(CPuntoXYZ(1000, 1000), CPuntoXYZ(0, 1000))),
                      Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(0, 1000)))};
    CPuntoXYZ prima[4];
    for (int i = 0; i < 4; ++i) prima[i] = Inizio(lati[i]);
    struct Caso
    {
        char separatore;
        const char* testo;
    };
    // 1000 x 1000 mm is 1 square metre and the perimeter is 4 x 1000 mm. Only the area has
    // decimals, so only it changes with the separator.
    for (const Caso& c : {Caso{'.', "(1.000 m\xB2) (4000 mm) "}, Caso{',', "(1,000 m\xB2) (4000 mm) "}}) {
        ImpostaSeparatori(c.separatore, c.separatore == '.' ? ',' : '.');
        Avvia(33022);
        Clic(CPuntoXYZ(500, 0));
        EXPECT_EQ(Appunti(), c.testo);
        Avvia(ID_SELEZIONE_SINGOLA);
    }
    // Chaining the square turned none of its sides round.
    for (int i = 0; i < 4; ++i) EXPECT_LT(Inizio(lati[i]).DistanzaPiana(prima[i]), 1e-12) << i;
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), -1);
}

TEST_F(Misura, AngoloDueEntiInizioConInizioNonInverteIlDisegno)
{
    CEnte* a = Aggiungi(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(150, 100)));
    CEnte* b = Aggiungi(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(100, 150)));
    Avvia(33013);
    Clic(CPuntoXYZ(130, 100));
    Clic(CPuntoXYZ(100, 130));
    const CString angolo = Appunti();
    // The segments leave the same point along +x and +y; the angle is accepted in either sense, 90
    // or 270.
    EXPECT_TRUE(angolo == "90" || angolo == "270") << angolo;
    EXPECT_LT(Inizio(a).DistanzaPiana(CPuntoXYZ(100, 100)), 1e-12);
    EXPECT_LT(Inizio(b).DistanzaPiana(CPuntoXYZ(100, 100)), 1e-12);
}

TEST_F(Misura, LunghezzaTraDueEntiDallaParteDellaSceltaSenzaToccareIVersi)
{
    // Picked near its start: the chaining runs towards (50, 10), on a copy of its direction.
    CEnte* a = Aggiungi(new CSegmento(CPuntoXYZ(50, 10), CPuntoXYZ(10, 10)));
    CEnte* b = Aggiungi(new CSegmento(CPuntoXYZ(80, 10), CPuntoXYZ(50, 10)));
    Avvia(33020);
    Clic(CPuntoXYZ(48, 10));
    Muovi(CPuntoXYZ(70, 40));
    // Checked between the two picks too, because the mouse move alone already runs the preview.
    EXPECT_LT(Inizio(a).DistanzaPiana(CPuntoXYZ(50, 10)), 1e-12);
    Clic(CPuntoXYZ(70, 10));
    // The first segment is 40 long and the second 30, joined at (50, 10).
    EXPECT_EQ(Appunti(), "(70 mm) ");
    EXPECT_LT(Inizio(a).DistanzaPiana(CPuntoXYZ(50, 10)), 1e-12);
    EXPECT_LT(Inizio(b).DistanzaPiana(CPuntoXYZ(80, 10)), 1e-12);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), -1);
}

TEST_F(Misura, DistanzaDueEntiEPuntoEnte)
{
    Aggiungi(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(50, 10)));
    Aggiungi(new CSegmento(CPuntoXYZ(10, 30), CPuntoXYZ(50, 30)));
    Avvia(33014);
    Clic(CPuntoXYZ(20, 10));
    Clic(CPuntoXYZ(20, 30));
    EXPECT_EQ(Appunti(), "20");
    // From a point to a segment's infinite line, beyond its end.
    Avvia(33018);
    Clic(CPuntoXYZ(100, 50));
    Clic(CPuntoXYZ(30, 10));
    // The perpendicular to the line y = 10 gives 50 - 10 = 40; the distance to the nearest end
    // (50, 10) would be about 64.
    EXPECT_EQ(Appunti(), "40");
}

} // namespace
