// The outputs' helpers: scaled copies with their links, letter codes, material texts, white
// entities refused.
#include <algorithm>
#include <cmath>
#include <vector>

#include "inlay/AmbienteIntarsio.h"
#include "inlay/workbench/AiutiUscite.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"

namespace {
class AiutiUscite : public AmbienteIntarsio
{
};
} // namespace

TEST_F(AiutiUscite, CopieScalateConILegamiNelleCopie)
{
    CDatiIntarsio d;
    CProfilo* c = ProfiloRettangolo(0, 0, 40, 10);
    d.Contorni.Add(c);
    CProfilo* m = ProfiloRettangolo(0, 0, 10, 10);
    m->Contenitore = c;
    m->NumeroCopie = 2;
    m->TestoAggiuntivo = "A";
    CProfilo* r = ProfiloRettangolo(20, 0, 30, 10);
    r->Contenitore = c;
    r->Modello = m;
    r->NumeroCopie = 0;
    r->TestoAggiuntivo = "A";
    d.Pezzi.Add(m);
    d.Pezzi.Add(r);
    d.ScalaX = 2;
    d.ScalaY = 1;
    CCopieScalate copie;
    for (int volta = 0; volta < 2; ++volta) {
        copie.Crea(d);
        ASSERT_EQ(copie.pezzi.size(), 2u);
        ASSERT_EQ(copie.isole.size(), 1u);
        EXPECT_DOUBLE_EQ(copie.pezzi[1]->Ingombro.xmax - copie.pezzi[1]->Ingombro.xmin, 20);
        EXPECT_DOUBLE_EQ(copie.pezzi[1]->Ingombro.ymax - copie.pezzi[1]->Ingombro.ymin, 10);
        // The report and the job read the copies' sizes: scaled too.
        EXPECT_DOUBLE_EQ(std::fabs(copie.pezzi[1]->Area), 200);
        EXPECT_DOUBLE_EQ(copie.pezzi[1]->Perimetro, 60);
        EXPECT_DOUBLE_EQ(copie.pezzi[1]->Baricentro.x, 50);
        EXPECT_DOUBLE_EQ(std::fabs(copie.isole[0]->Area), 800);
        EXPECT_DOUBLE_EQ(copie.isole[0]->Perimetro, 180);
        EXPECT_EQ(copie.pezzi[1]->Modello, copie.pezzi[0]);
        EXPECT_EQ(copie.pezzi[0]->Contenitore, copie.isole[0]);
        EXPECT_EQ(copie.Rappresentante(copie.pezzi[1]), copie.pezzi[0]);
    }
    // The originals are untouched.
    EXPECT_DOUBLE_EQ(r->Ingombro.xmax, 30);
    EXPECT_EQ(r->Modello, m);
    EliminaProfiliIntarsio(d.Pezzi);
    EliminaProfiliIntarsio(d.Contorni);
}

TEST_F(AiutiUscite, LettereETestiDeiMateriali)
{
    struct Caso
    {
        int n;
        const char* codice;
    };
    for (const Caso& c : {Caso{-1, ""}, Caso{0, "A"}, Caso{25, "Z"}, Caso{26, "BA"}, Caso{27, "BB"}, Caso{51, "BZ"},
                          Caso{52, "CA"}, Caso{675, "ZZ"}, Caso{676, "BAA"}})
        EXPECT_EQ(CodiceLettera(c.n), c.codice) << c.n;
    const std::vector<CString> chiavi = {"A1", "A1 & B2", "B2"};
    EXPECT_EQ(LetteraMaterialeReport(chiavi, "B2"), "B");
    EXPECT_EQ(LetteraMaterialeReport(chiavi, "X"), "");
    EXPECT_EQ(IndiceTesto(chiavi, "B2"), 2);
    EXPECT_EQ(IndiceTesto(chiavi, "C"), -1);

    CProfilo* k = ProfiloRettangolo(0, 0, 10, 10);
    CProfilo* i = ProfiloRettangolo(0, 0, 10, 10);
    k->TestoAggiuntivo = "Z<RGB(1,1,1)>";
    k->NumeroCopie = 0;
    i->TestoAggiuntivo = "M<RGB(2,2,2)>";
    i->Modello = k;
    EXPECT_EQ(TestoMaterialePezzo(*i), "M<RGB(2,2,2)> & Z<RGB(1,1,1)>");
    EXPECT_EQ(TestoMaterialePezzo(*k), "Z<RGB(1,1,1)>");
    // The own thickness counts above 0.0002 and goes with a copy.
    EXPECT_EQ(SpessorePezzo(*k, 18), 18);
    k->Spessore = 0.0001;
    EXPECT_EQ(SpessorePezzo(*k, 18), 18);
    k->Spessore = -4;
    CProfilo* copia = k->Clona();
    EXPECT_EQ(SpessorePezzo(*copia, 18), -4);
    copia->EliminaEnti();
    delete copia;
    // One white member among coloured ones is refused.
    EXPECT_FALSE(RifiutaEntiBianchi(*k));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    k->GetAt(2)->ImpostaColore(RGB(255, 255, 255));
    EXPECT_TRUE(RifiutaEntiBianchi(*k));
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    for (CProfilo* p : {k, i}) {
        p->EliminaEnti();
        delete p;
    }
}

TEST_F(AiutiUscite, PezzoComeCampitura)
{
    CDC riferimento, dc;
    riferimento.CreateCompatibleDC(nullptr);
    dc.CreateCompatibleDC(&riferimento);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&riferimento, 100, 100);
    CBitmap* vecchia = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
    CScala vista;
    CQuadrotto q;
    q.xmin = 0;
    q.ymin = 0;
    q.xmax = 10;
    q.ymax = 10;
    vista.ImpostaMargine(0);
    vista.ImpostaEstensione(q);
    vista.ImpostaFinestra(CRect(0, 0, 100, 100), TRUE);
    CProfilo* pezzo = ProfiloRettangolo(0, 0, 10, 10);
    CProfilo* isola = ProfiloRettangolo(4, 4, 6, 6);
    isola->Contenitore = pezzo;
    const std::vector<CProfilo*> isole{isola};
    DisegnaPezzoCampitura(&dc, vista, false, *pezzo, isole);
    auto pixel = [&](double x, double y) {
        int sx = 0, sy = 0;
        vista.MondoASchermoIntero(x, y, &sx, &sy);
        return dc.GetPixel(sx, sy);
    };
    EXPECT_EQ(pixel(2, 2), RGB(96, 96, 96));
    EXPECT_EQ(pixel(5, 5), RGB(255, 255, 255));
    // The piece and its island survive the hatch.
    EXPECT_EQ(pezzo->GetSize(), 4);
    EXPECT_EQ(isola->GetSize(), 4);
    dc.SelectObject(vecchia);
    for (CProfilo* p : {pezzo, isola}) {
        p->EliminaEnti();
        delete p;
    }
}

// A piece's islands drawn in the given colour, offset by 5 towards the piece's side (the sign
// follows the piece's orientation, not the island's); a piece without islands draws nothing.
TEST_F(AiutiUscite, IsoleDelPezzoConLOffset)
{
    CDC riferimento, dc;
    riferimento.CreateCompatibleDC(nullptr);
    dc.CreateCompatibleDC(&riferimento);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&riferimento, 100, 100);
    CBitmap* vecchia = dc.SelectObject(&bitmap);
    CScala vista;
    CQuadrotto q;
    q.xmin = q.ymin = 0;
    q.xmax = q.ymax = 100;
    vista.ImpostaMargine(0);
    vista.ImpostaEstensione(q);
    vista.ImpostaFinestra(CRect(0, 0, 100, 100), TRUE);
    CProfilo* pezzo = ProfiloRettangolo(0, 0, 100, 100);
    CProfilo* altro = ProfiloRettangolo(0, 0, 100, 100);
    CProfilo* isola = ProfiloRettangolo(30, 30, 70, 70);
    isola->Contenitore = pezzo;
    const std::vector<CProfilo*> isole{isola};
    // The half-width of the red square drawn on the row through the centre (0 when none).
    auto metaLato = [&](CProfilo& p, bool offset) {
        dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
        DisegnaIsolePezzo(&dc, vista, RGB(255, 0, 0), p, isole, true, false, offset);
        int sx = 0, sy = 0;
        vista.MondoASchermoIntero(50, 50, &sx, &sy);
        for (int x = 0; x < sx; ++x)
            if (dc.GetPixel(x, sy) == RGB(255, 0, 0)) return sx - x;
        return 0;
    };
    EXPECT_EQ(metaLato(*altro, true), 0);
    EXPECT_NEAR(metaLato(*pezzo, false), 20, 1);
    const int primo = metaLato(*pezzo, true);
    pezzo->Verso = -pezzo->Verso;
    const int secondo = metaLato(*pezzo, true);
    EXPECT_NEAR(std::min(primo, secondo), 15, 1);
    EXPECT_NEAR(std::max(primo, secondo), 25, 1);
    // The island keeps its own members.
    EXPECT_EQ(isola->GetSize(), 4);
    dc.SelectObject(vecchia);
    for (CProfilo* p : {pezzo, altro, isola}) {
        p->EliminaEnti();
        delete p;
    }
}
