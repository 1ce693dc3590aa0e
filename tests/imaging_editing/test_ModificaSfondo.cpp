// Edits of the background picture: each pixel change is one undo step that gives the old picture
// back and redoes the new one; picks outside the picture change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "geometry/Trasformazione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "support/File.h"
#include "platform/core/WinBitmap.h"

namespace {

// A 10 x 10 picture on (0, 0)-(100, 100): white with a black left half.
void PosaSfondoProva(CVantrelDoc& doc)
{
    CxImageZev& im = doc.sfondo.Immagine;
    im.Create(10, 10, 24);
    for (long x = 0; x < 10; ++x)
        for (long y = 0; y < 10; ++y) im.SetPixelColor(x, y, x < 5 ? RGBQuad(0, 0, 0) : RGBQuad(250, 255, 255));
    im.Posizionamento.Imposta(0, 0, 100, 100);
    doc.sfondo.Presente = true;
    doc.SetModifiedFlag(false);
}

COLORREF Pixel(CVantrelDoc& doc, long x, long y)
{
    return RGBQuadInColorref(doc.sfondo.Immagine.GetPixelColor(x, y, false));
}

struct CasoModifica
{
    const char* nome;
    std::function<void(CVantrelDoc&)> modifica;
    // The command holds the step open for fill, colour change and transparency.
    bool passoDelComando;
    COLORREF attesoSinistra, attesoDestra;
};

} // namespace

TEST(ModificaSfondo, OgniModificaUnPassoCheAnnullaERipete)
{
    const CPuntoXYZ sinistra(20, 50, 0), destra(80, 50, 0);
    const std::vector<CasoModifica> casi = {
        {"riempimento", [&](CVantrelDoc& d) { d.RiempiSfondo(sinistra, 0); }, true, RGB(0, 0, 255), RGB(250, 255, 255)},
        {"cambio colore entro 10", [&](CVantrelDoc& d) { d.CambiaColoreSfondo(destra, 10); }, true, RGB(0, 0, 0),
         RGB(0, 0, 255)},
        {"trasparenza", [&](CVantrelDoc& d) { d.TrasparenzaSfondo(destra); }, true, RGB(0, 0, 0), RGB(250, 255, 255)},
        {"grigi", [](CVantrelDoc& d) { d.SfondoInGrigi(); }, false, RGB(0, 0, 0), RGB(253, 253, 253)},
        {"soglia", [](CVantrelDoc& d) { d.SogliaSfondo(128); }, false, RGB(0, 0, 0), RGB(255, 255, 255)},
        {"luminosita", [](CVantrelDoc& d) { d.LuminositaContrastoSfondo(10, 0); }, false, RGB(10, 10, 10),
         RGB(255, 255, 255)},
        {"compensazione offset", [](CVantrelDoc& d) { d.CompensaColoriSfondo(0, 0, 0, 5, 0, 0); }, false,
         RGB(5, 0, 0), RGB(255, 255, 255)},
    };
    for (const CasoModifica& c : casi) {
        SCOPED_TRACE(c.nome);
        CVantrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(doc.livelloCorrente);
        doc.livelloCorrente->colore = RGB(0, 0, 255);
        PosaSfondoProva(doc);
        if (c.passoDelComando) doc.annulla.New(&doc, nullptr);
        c.modifica(doc);
        if (c.passoDelComando) doc.annulla.Close();
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(Pixel(doc, 1, 1), c.attesoSinistra);
        EXPECT_EQ(Pixel(doc, 8, 8), c.attesoDestra);
        ASSERT_TRUE(doc.annulla.CanUndo());
        ASSERT_TRUE(doc.Annulla());
        EXPECT_EQ(Pixel(doc, 1, 1), RGB(0, 0, 0));
        EXPECT_EQ(Pixel(doc, 8, 8), RGB(250, 255, 255));
        EXPECT_FALSE(doc.sfondo.ColoreChiaveAttivo);
        EXPECT_FALSE(doc.annulla.CanUndo());
        ASSERT_TRUE(doc.annulla.CanRedo());
        doc.annulla.Redo(&CVantrelDoc::ApplicaAnnulla);
        EXPECT_EQ(Pixel(doc, 1, 1), c.attesoSinistra);
        EXPECT_EQ(Pixel(doc, 8, 8), c.attesoDestra);
    }
}

TEST(ModificaSfondo, TrasparenzaDentroEFuori)
{
    CVantrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    PosaSfondoProva(doc);
    doc.sfondo.Immagine.SetPixelColor(9, 9, RGBQuad(245, 250, 252));
    doc.annulla.New(&doc, nullptr);
    doc.TrasparenzaSfondo(CPuntoXYZ(80, 50, 0));
    doc.annulla.Close();
    EXPECT_TRUE(doc.sfondo.ColoreChiaveAttivo);
    EXPECT_EQ(doc.sfondo.ColoreChiave, RGB(250, 255, 255));
    EXPECT_EQ(doc.sfondo.Immagine.GetTransIndex(), 0);
    // Within 10 of the key: takes it exactly.
    EXPECT_EQ(Pixel(doc, 9, 9), RGB(250, 255, 255));
    // Outside the placement: the key goes off, the pixels stay.
    doc.TrasparenzaSfondo(CPuntoXYZ(150, 50, 0));
    EXPECT_FALSE(doc.sfondo.ColoreChiaveAttivo);
    EXPECT_EQ(doc.sfondo.Immagine.GetTransIndex(), -1);
    EXPECT_EQ(Pixel(doc, 9, 9), RGB(250, 255, 255));
}

TEST(ModificaSfondo, PuntoFuoriOPosizionamentoVuotoNonCambiaNulla)
{
    CVantrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    PosaSfondoProva(doc);
    doc.RiempiSfondo(CPuntoXYZ(-1, 50, 0), 0);
    doc.CambiaColoreSfondo(CPuntoXYZ(50, 101, 0), 0);
    // An empty placement would divide by zero: refused.
    doc.sfondo.Immagine.Posizionamento.Imposta(5, 5, 5, 5);
    doc.RiempiSfondo(CPuntoXYZ(5, 5, 0), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.annulla.CanUndo());
    EXPECT_EQ(Pixel(doc, 1, 1), RGB(0, 0, 0));
    // The far corner belongs to the last pixel.
    doc.sfondo.Immagine.Posizionamento.Imposta(0, 0, 100, 100);
    doc.RiempiSfondo(CPuntoXYZ(100, 100, 0), 0);
    EXPECT_EQ(Pixel(doc, 9, 9), RGBQuadInColorref(ColorrefInRGBQuad(doc.livelloCorrente->colore)));
}

TEST(ModificaSfondo, EliminaSiAnnullaESenzaRegistroEDefinitiva)
{
    CVantrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    PosaSfondoProva(doc);
    doc.EliminaSfondo();
    EXPECT_FALSE(doc.sfondo.Presente);
    EXPECT_FALSE(doc.sfondo.Immagine.IsValid());
    EXPECT_TRUE(doc.sfondo.Immagine.Posizionamento.Vuoto());
    ASSERT_TRUE(doc.Annulla());
    EXPECT_TRUE(doc.sfondo.Presente);
    EXPECT_EQ(Pixel(doc, 8, 8), RGB(250, 255, 255));
    EXPECT_EQ(doc.sfondo.Immagine.Posizionamento.xmax, 100);
    doc.annulla.Redo(&CVantrelDoc::ApplicaAnnulla);
    EXPECT_FALSE(doc.sfondo.Presente);

    // With the journal suspended: gone for good, nothing recorded.
    CVantrelDoc altro;
    ASSERT_TRUE(altro.OnNewDocument());
    PosaSfondoProva(altro);
    altro.annulla.Suspend();
    altro.EliminaSfondo();
    altro.annulla.SetEnabled(true);
    EXPECT_FALSE(altro.sfondo.Presente);
    EXPECT_FALSE(altro.annulla.CanUndo());
    // Nothing present: nothing happens.
    altro.EliminaSfondo();
    EXPECT_FALSE(altro.annulla.CanUndo());
}

namespace {

// A 20 x 10 picture on (0, 0)-(20, 10), one unit a pixel.
void PosaSfondoDaRuotare(CVantrelDoc& doc, long w = 20, long h = 10)
{
    doc.AzzeraSfondo(true);
    CxImageZev& im = doc.sfondo.Immagine;
    im.Create(w, h, 24);
    for (long x = 0; x < w; ++x)
        for (long y = 0; y < h; ++y) im.SetPixelColor(x, y, RGBQuad(static_cast<BYTE>(x * 10), 0, 0));
    im.Posizionamento.Imposta(0, 0, 20, 10);
    doc.sfondo.DimensionePixelX = 20.0 / w;
    doc.sfondo.DimensionePixelY = 10.0 / h;
    doc.sfondo.Presente = true;
}

} // namespace

TEST(PosizioneSfondo, TrasformaSpostaPosizionamentoEVerticiUnPasso)
{
    CVantrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    PosaSfondoDaRuotare(doc);
    for (int i = 0; i < 4; ++i) doc.sfondo.Immagine.Vertici[i] = CPuntoXYZ(i, i, 0);
    doc.annulla.New(&doc, nullptr);
    ASSERT_TRUE(doc.TrasformaSfondo(TraslazioneTrasformazione(0, 0, 10, 5)));
    doc.annulla.Close();
    const CQuadrotto& r = doc.sfondo.Immagine.Posizionamento;
    EXPECT_DOUBLE_EQ(r.xmin, 10);
    EXPECT_DOUBLE_EQ(r.ymin, 5);
    EXPECT_DOUBLE_EQ(r.xmax, 30);
    EXPECT_DOUBLE_EQ(r.ymax, 15);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(doc.sfondo.Immagine.Vertici[i].x, i + 10);
        EXPECT_DOUBLE_EQ(doc.sfondo.Immagine.Vertici[i].y, i + 5);
    }
    EXPECT_DOUBLE_EQ(doc.sfondo.DimensionePixelX, 1);
    EXPECT_DOUBLE_EQ(doc.sfondo.DimensionePixelY, 1);
    ASSERT_TRUE(doc.Annulla());
    EXPECT_DOUBLE_EQ(doc.sfondo.Immagine.Posizionamento.xmin, 0);
    EXPECT_DOUBLE_EQ(doc.sfondo.Immagine.Vertici[3].x, 3);
    EXPECT_EQ(doc.sfondo.Immagine.GetWidth(), 20u);
    // Hidden: not moved.
    doc.sfondo.Visibile = false;
    EXPECT_FALSE(doc.TrasformaSfondo(TraslazioneTrasformazione(0, 0, 10, 5)));
}

TEST(PosizioneSfondo, RuotaDalMasterSenzaAccumulare)
{
    const double pi = 3.14159265358979323846;
    CVantrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    PosaSfondoDaRuotare(doc);
    const CPuntoXYZ perno(0, 0, 0);
    ASSERT_TRUE(doc.RuotaSfondo(perno, pi / 2));
    CxImageZev& im = doc.sfondo.Immagine;
    EXPECT_EQ(im.GetWidth(), 10u);
    EXPECT_EQ(im.GetHeight(), 20u);
    EXPECT_NEAR(im.Posizionamento.xmin, -10, 1e-9);
    EXPECT_NEAR(im.Posizionamento.ymax, 20, 1e-9);
    ASSERT_TRUE(doc.RuotaSfondo(perno, -pi / 2));
    // Back at angle 0: the master itself, corners at their first places.
    EXPECT_EQ(im.GetWidth(), 20u);
    EXPECT_NEAR(im.Angolo, 0, 1e-12);
    EXPECT_NEAR(im.Vertici[0].x, 0, 1e-9);
    EXPECT_NEAR(im.Vertici[0].y, 10, 1e-9);
    EXPECT_NEAR(im.Vertici[2].x, 20, 1e-9);
    EXPECT_EQ(RGBQuadInColorref(im.GetPixelColor(19, 0, false)), RGB(190, 0, 0));
    // Tiny turns either way render the master unrotated.
    ASSERT_TRUE(doc.RuotaSfondo(perno, -0.00005));
    ASSERT_TRUE(doc.RuotaSfondo(perno, 0.00005));
    EXPECT_EQ(im.GetWidth(), 20u);

    // A new picture gets its own master: the old one is never rendered again.
    PosaSfondoDaRuotare(doc, 40, 10);
    ASSERT_TRUE(doc.RuotaSfondo(perno, 0));
    // Pixels 0.5 x 1: the master doubles its height to square pixels.
    EXPECT_EQ(doc.sfondo.ImmagineDiritta.GetWidth(), 40u);
    EXPECT_EQ(doc.sfondo.ImmagineDiritta.GetHeight(), 20u);
    EXPECT_DOUBLE_EQ(doc.sfondo.DimensionePixelY, 0.5);
    EXPECT_EQ(im.GetWidth(), 40u);

    // Each turn one undo step in the caller's step.
    doc.annulla.New(&doc, nullptr);
    ASSERT_TRUE(doc.RuotaSfondo(perno, pi));
    doc.annulla.Close();
    ASSERT_TRUE(doc.Annulla());
    EXPECT_NEAR(im.Angolo, 0, 1e-12);
    EXPECT_NEAR(im.Posizionamento.xmin, 0, 1e-9);
}

TEST(PosizioneSfondo, ProspettivaRifiutaPosizionamentoVuotoOAngoliCoincidenti)
{
    CVantrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    PosaSfondoDaRuotare(doc);
    CPuntoXYZ uguali[4] = {CPuntoXYZ(5, 5, 0), CPuntoXYZ(5, 5, 0), CPuntoXYZ(5, 5, 0), CPuntoXYZ(5, 5, 0)};
    EXPECT_FALSE(doc.ProspettivaSfondo(uguali, 22));
    EXPECT_DOUBLE_EQ(uguali[0].x, 5);
    EXPECT_EQ(doc.sfondo.Immagine.GetWidth(), 20u);
    EXPECT_FALSE(doc.IsModified());
    doc.sfondo.Immagine.Posizionamento.Azzera();
    CPuntoXYZ quadro[4] = {CPuntoXYZ(2, 8, 0), CPuntoXYZ(2, 2, 0), CPuntoXYZ(18, 2, 0), CPuntoXYZ(18, 8, 0)};
    EXPECT_FALSE(doc.ProspettivaSfondo(quadro, 22));
}

// The pixels turn the way the drawing turns: a mark at a picture's corner stays under the
// drawing point it covered, turned with the drawing.
TEST(PosizioneSfondo, IPixelGiranoComeIlDisegno)
{
    const double pi = 3.14159265358979323846;
    struct Caso
    {
        double angolo;
        long colonna, riga;
    };
    // The top left pixel (0, 9) of the 20 x 10 picture on (0, 0)-(20, 10), centre (0.5, 9.5),
    // turned about the origin.
    const Caso casi[] = {{pi / 2, 0, 0}, {-pi / 2, 9, 19}, {pi, 19, 0}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.angolo);
        CVantrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        PosaSfondoDaRuotare(doc);
        doc.sfondo.Immagine.SetPixelColor(0, 9, RGBQuad(0, 255, 0));
        ASSERT_TRUE(doc.RuotaSfondo(CPuntoXYZ(0, 0, 0), c.angolo));
        const CxImageZev& im = doc.sfondo.Immagine;
        const CQuadrotto& r = im.Posizionamento;
        // Where the mark's centre went, as a pixel of the turned picture.
        const double x = 0.5 * std::cos(c.angolo) - 9.5 * std::sin(c.angolo);
        const double y = 0.5 * std::sin(c.angolo) + 9.5 * std::cos(c.angolo);
        const long colonna = static_cast<long>((x - r.xmin) / (r.xmax - r.xmin) * im.GetWidth());
        const long riga = static_cast<long>((y - r.ymin) / (r.ymax - r.ymin) * im.GetHeight());
        EXPECT_EQ(colonna, c.colonna);
        EXPECT_EQ(riga, c.riga);
        EXPECT_EQ(RGBQuadInColorref(im.GetPixelColor(colonna, riga, false)), RGB(0, 255, 0));
    }
}

// The pixel sizes go back with the placement: a picture scaled to half and undone has its pixel
// sizes again (it kept the halves, which the scale dialog showed and a drawing with the picture
// beside it placed the picture by).
TEST(PosizioneSfondo, AnnullareRidaLeDimensioniDelPixel)
{
    CVantrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    PosaSfondoDaRuotare(doc, 20, 20);
    ASSERT_DOUBLE_EQ(doc.sfondo.DimensionePixelY, 0.5);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaScalaTrasformazione(&t, 0.5, 0.5);
    doc.annulla.New(&doc, nullptr);
    ASSERT_TRUE(doc.TrasformaSfondo(t));
    doc.annulla.Close();
    EXPECT_DOUBLE_EQ(doc.sfondo.DimensionePixelX, 0.5);
    EXPECT_DOUBLE_EQ(doc.sfondo.DimensionePixelY, 0.25);
    ASSERT_TRUE(doc.Annulla());
    EXPECT_DOUBLE_EQ(doc.sfondo.Immagine.Posizionamento.xmax, 20);
    EXPECT_DOUBLE_EQ(doc.sfondo.DimensionePixelX, 1);
    EXPECT_DOUBLE_EQ(doc.sfondo.DimensionePixelY, 0.5);
    ASSERT_TRUE(doc.Ripristina());
    EXPECT_DOUBLE_EQ(doc.sfondo.DimensionePixelX, 0.5);
    EXPECT_DOUBLE_EQ(doc.sfondo.DimensionePixelY, 0.25);
}

// An edit of a turned picture stays at the next turn (the turn rendered the unrotated copy as it
// was before the edit); undone, the next turn shows the picture as it was.
TEST(PosizioneSfondo, LaModificaDiUnaGirataRestaAlGiroDopo)
{
    const double pi = 3.14159265358979323846;
    const auto grigia = [](const CxImageZev& im) {
        for (long y = 0; y < static_cast<long>(im.GetHeight()); ++y)
            for (long x = 0; x < static_cast<long>(im.GetWidth()); ++x) {
                const RGBQUAD c = im.GetPixelColor(x, y, false);
                if (c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue) return false;
            }
        return true;
    };
    for (const double angolo : {pi / 2, 0.3}) {
        SCOPED_TRACE(angolo);
        CVantrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        PosaSfondoDaRuotare(doc);
        const CPuntoXYZ perno(0, 0, 0);
        const auto gira = [&](double a) {
            doc.annulla.New(&doc, nullptr);
            EXPECT_TRUE(doc.RuotaSfondo(perno, a));
            doc.annulla.Close();
        };
        gira(angolo);
        doc.SfondoInGrigi();
        gira(-angolo);
        CxImageZev& im = doc.sfondo.Immagine;
        ASSERT_EQ(im.GetWidth(), 20u);
        EXPECT_TRUE(grigia(im));
        // The red ramp of the picture, grey now: level 0.299 of the red.
        EXPECT_NEAR(im.GetPixelColor(15, 5, false).rgbRed, 0.299 * 150, angolo == pi / 2 ? 1 : 12);
        // Undone back to before the grey, the next turn shows the colours.
        ASSERT_TRUE(doc.Annulla());
        ASSERT_TRUE(doc.Annulla());
        gira(-angolo);
        EXPECT_FALSE(grigia(im));
        EXPECT_NEAR(im.GetPixelColor(15, 5, false).rgbRed, 150, angolo == pi / 2 ? 0 : 12);
    }
}

// A picture turned and saved keeps turning from its unrotated copy once the drawing is opened
// again: turned back it is the picture it was, not the turned one turned once more.
TEST(PosizioneSfondo, RuotataSalvataERiapertaTornaDiritta)
{
    const double pi = 3.14159265358979323846;
    CProfiloApplicazione profilo{"Vantrel"};
    profilo.SetRegistryKey("ProvaSfondoRuotato");
    // PNG keeps the pixels as they were.
    profilo.WriteProfileInt("Sfondo", "TipoFile", 3);
    const CPuntoXYZ perno(0, 0, 0);
    const CString percorso = PercorsoTest("ruotata.qdx");
    {
        CVantrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        PosaSfondoDaRuotare(doc);
        ASSERT_TRUE(doc.RuotaSfondo(perno, pi / 2));
        ASSERT_TRUE(doc.ScriviDisegno(percorso, 0, true));
    }
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(percorso));
    profilo.WriteProfileString("Sfondo", nullptr, nullptr);
    CxImageZev& im = letto.sfondo.Immagine;
    ASSERT_EQ(im.GetWidth(), 10u);
    ASSERT_EQ(im.GetHeight(), 20u);
    EXPECT_NEAR(im.Angolo, pi / 2, 1e-5);
    ASSERT_TRUE(letto.RuotaSfondo(perno, -pi / 2));
    EXPECT_EQ(im.GetWidth(), 20u);
    EXPECT_EQ(im.GetHeight(), 10u);
    EXPECT_NEAR(im.Angolo, 0, 1e-5);
    EXPECT_NEAR(im.Posizionamento.xmin, 0, 1e-4);
    EXPECT_NEAR(im.Posizionamento.xmax, 20, 1e-4);
    EXPECT_NEAR(im.Posizionamento.ymax, 10, 1e-4);
    EXPECT_NEAR(im.Vertici[0].x, 0, 1e-4);
    EXPECT_NEAR(im.Vertici[0].y, 10, 1e-4);
    EXPECT_EQ(RGBQuadInColorref(im.GetPixelColor(19, 0, false)), RGB(190, 0, 0));
    EXPECT_EQ(RGBQuadInColorref(im.GetPixelColor(0, 9, false)), RGB(0, 0, 0));
}
