// The background picture: its settings at construction, clearing, the presence tests and its
// drawing at every opacity level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "document/CVantrelDoc.h"
#include "document/ImmagineSfondo.h"
#include "geometry/CScala.h"
#include "integration/ServiziSistema.h"
#include "platform/gdi/CDC.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

// A 4 x 3 picture of black pixels placed on (10, 20)-(14, 23).
void PosaSfondoNero(CSfondo& s)
{
    s.Immagine.Create(4, 3, 24);
    for (long x = 0; x < 4; ++x)
        for (long y = 0; y < 3; ++y) s.Immagine.SetPixelColor(x, y, RGBQuad(0, 0, 0));
    s.Immagine.Posizionamento.Imposta(10, 20, 14, 23);
    s.ImmagineDiritta.Create(2, 2, 24);
    s.ImmagineDiritta.Vertici[2].x = 7;
    s.Presente = true;
    s.DaDispositivo = true;
    s.Percorso = "foto.jpg";
    s.NomeDispositivo = "Camera";
    s.Opacita = 4;
    s.Trasparente = true;
}

} // namespace

TEST(Sfondo, ImpostazioniDelProfiloSfondoSenzaApplicazione)
{
    SvuotaRegistroSoftware();
    {
        const CSfondo s;
        EXPECT_TRUE(s.StampaBitmap);
        EXPECT_FALSE(s.ModificaBitmap);
        EXPECT_EQ(s.TipoFile, 1);
        EXPECT_TRUE(s.Visibile);
        EXPECT_FALSE(s.Presente);
        EXPECT_EQ(s.Opacita, 10);
        EXPECT_EQ(s.ColoreChiave, 0xFFFFFFu);
        EXPECT_EQ(s.DimensionePixelX, 1.0);
        EXPECT_FALSE(s.Acquisizione);
    }
    const CString chiave = RadiceRegistro() + "\\Vantrel\\Sfondo";
    ASSERT_TRUE(ScriviRegistroIntero(chiave, 0, "StampaBitmap", nullptr));
    ASSERT_TRUE(ScriviRegistroIntero(chiave, 1, "ModificaBitmap", nullptr));
    ASSERT_TRUE(ScriviRegistroIntero(chiave, 0x641, "TipoFile", nullptr));
    const CSfondo s;
    EXPECT_FALSE(s.StampaBitmap);
    EXPECT_TRUE(s.ModificaBitmap);
    EXPECT_EQ(s.TipoFile, 0x641);
    // Any value but 1 is off.
    ASSERT_TRUE(ScriviRegistroIntero(chiave, 2, "StampaBitmap", nullptr));
    EXPECT_FALSE(CSfondo().StampaBitmap);
    SvuotaRegistroSoftware();
}

TEST(Sfondo, PresenzaVisibilitaESegueModifiche)
{
    struct Caso
    {
        bool presente, visibile, pixel, modifica;
        bool haImmagine, segue, presenteConPixel;
    };
    const Caso casi[] = {
        {true, true, true, true, true, true, true},     {true, true, true, false, true, false, true},
        {true, false, true, true, false, false, true},  {false, true, true, true, false, false, false},
        {true, true, false, true, false, false, false}, {false, false, false, false, false, false, false},
    };
    for (const Caso& c : casi) {
        CSfondo s;
        s.Presente = c.presente;
        s.Visibile = c.visibile;
        s.ModificaBitmap = c.modifica;
        if (c.pixel) s.Immagine.Create(2, 2, 24);
        SCOPED_TRACE(::testing::Message() << c.presente << c.visibile << c.pixel << c.modifica);
        EXPECT_EQ(s.HaImmagine(), c.haImmagine);
        EXPECT_EQ(s.SegueModifiche(), c.segue);
        EXPECT_EQ(SfondoPresente(s), c.presenteConPixel);
    }
}

TEST(Sfondo, AzzeraSfondoLiberaPixelEPosizioneSoltanto)
{
    CVantrelDoc doc;
    PosaSfondoNero(doc.sfondo);
    doc.AzzeraSfondo(false);
    EXPECT_TRUE(doc.sfondo.HaImmagine());
    EXPECT_TRUE(doc.sfondo.DaDispositivo);
    EXPECT_EQ(doc.sfondo.Rettangolo().xmax, 14);

    doc.AzzeraSfondo(true);
    const CSfondo& s = doc.sfondo;
    EXPECT_FALSE(s.Presente);
    EXPECT_FALSE(s.DaDispositivo);
    EXPECT_FALSE(s.Immagine.IsValid());
    EXPECT_FALSE(s.ImmagineDiritta.IsValid());
    EXPECT_TRUE(s.Rettangolo().Vuoto());
    // The rest of the settings stay; the unrotated copy's corners go, so that the next picture's
    // first turn sets up its own copy.
    EXPECT_EQ(s.Percorso, "foto.jpg");
    EXPECT_EQ(s.NomeDispositivo, "Camera");
    EXPECT_EQ(s.Opacita, 4);
    EXPECT_TRUE(s.Trasparente);
    EXPECT_EQ(s.ImmagineDiritta.Vertici[2].x, 0);

    // Deleting the drawing's contents clears it too.
    PosaSfondoNero(doc.sfondo);
    doc.DeleteContents();
    EXPECT_FALSE(doc.sfondo.Presente);
    EXPECT_FALSE(doc.sfondo.Immagine.IsValid());
}

namespace {

// A white bitmap of w x h pixels in a memory DC and the transform that fits the rectangle on it.
struct TelaSfondo
{
    CDC dc;
    CBitmap bitmap;
    CBitmap* vecchia = nullptr;
    CScala scala;
    TelaSfondo(int w, int h, const CQuadrotto& rettangolo)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        vecchia = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        scala.ImpostaMargine(0);
        scala.ImpostaEstensione(rettangolo);
        scala.ImpostaFinestra(CRect(0, 0, w, h), TRUE);
        scala.AggiornaAreaVisibile();
    }
    ~TelaSfondo() { dc.SelectObject(vecchia); }
    TelaSfondo(const TelaSfondo&) = delete;
    TelaSfondo& operator=(const TelaSfondo&) = delete;
};

} // namespace

// Black picture over white through the kit at each level: drawn once at trunc(level × 25.5)
// (the grey is 255 − alpha), opaque at 10; hidden, nothing.
TEST(Sfondo, LivelliDiOpacitaSuBianco)
{
    for (int livello = 1; livello <= 10; ++livello) {
        CVantrelDoc doc;
        PosaSfondoNero(doc.sfondo);
        CSfondo& s = doc.sfondo;
        s.Trasparente = livello < 10;
        s.Opacita = static_cast<BYTE>(livello);
        if (s.Trasparente) {
            s.Immagine.AlphaCreate();
            s.Immagine.AlphaSet(AlfaOpacitaSfondo(livello));
        }
        TelaSfondo tela(80, 60, s.Rettangolo());
        CDC& dc = tela.dc;
        CScala& scala = tela.scala;
        ASSERT_TRUE(DisegnaImmagineSfondo(doc, &dc, scala, 0)) << livello;
        int cx = 0, cy = 0;
        scala.MondoASchermoIntero(12, 21.5, &cx, &cy);
        const int atteso = 255 - static_cast<int>(livello * 25.5);
        const COLORREF c = dc.GetPixel(cx, cy);
        EXPECT_NEAR(GetRValue(c), atteso, 1) << "livello " << livello;
        EXPECT_NEAR(GetGValue(c), atteso, 1) << "livello " << livello;
        // The same picture hidden is not drawn.
        s.Visibile = false;
        dc.FillSolidRect(0, 0, 80, 60, RGB(255, 255, 255));
        EXPECT_FALSE(DisegnaImmagineSfondo(doc, &dc, scala, 0));
        EXPECT_EQ(dc.GetPixel(cx, cy), RGB(255, 255, 255));
    }
}

// A picture turned by 45 degrees is drawn only inside the quadrilateral of its corners: the
// extents' corners stay as they were, with the plain and the quality drawing alike.
TEST(Sfondo, RuotataRitagliataAiVertici)
{
    for (int qualita : {0, 1}) {
        CVantrelDoc doc;
        CSfondo& s = doc.sfondo;
        s.Immagine.Create(40, 40, 24);
        for (long x = 0; x < 40; ++x)
            for (long y = 0; y < 40; ++y) s.Immagine.SetPixelColor(x, y, RGBQuad(0, 0, 0));
        s.Immagine.Posizionamento.Imposta(0, 0, 40, 40);
        s.Immagine.Angolo = 0.7853981633974483;
        // The turned square's corners touch the middles of the extents' sides.
        s.Immagine.Vertici[0] = CPuntoXYZ(20, 0);
        s.Immagine.Vertici[1] = CPuntoXYZ(40, 20);
        s.Immagine.Vertici[2] = CPuntoXYZ(20, 40);
        s.Immagine.Vertici[3] = CPuntoXYZ(0, 20);
        s.Presente = true;
        TelaSfondo tela(80, 80, s.Rettangolo());
        CDC& dc = tela.dc;
        const CScala& scala = tela.scala;
        ASSERT_TRUE(DisegnaImmagineSfondo(doc, &dc, scala, qualita));
        const auto pixel = [&](double x, double y) {
            int cx = 0, cy = 0;
            scala.MondoASchermoIntero(x, y, &cx, &cy);
            return dc.GetPixel(cx, cy);
        };
        EXPECT_EQ(pixel(20, 20), RGB(0, 0, 0)) << qualita;
        for (const CPuntoXYZ& angolo : {CPuntoXYZ(3, 3), CPuntoXYZ(37, 3), CPuntoXYZ(37, 37), CPuntoXYZ(3, 37)})
            EXPECT_EQ(pixel(angolo.x, angolo.y), RGB(255, 255, 255)) << qualita << " " << angolo.x << "," << angolo.y;
        // The clip goes with the drawing.
        dc.FillSolidRect(0, 0, 80, 80, RGB(255, 255, 255));
        dc.FillSolidRect(0, 0, 4, 4, RGB(1, 2, 3));
        EXPECT_EQ(dc.GetPixel(1, 1), RGB(1, 2, 3));
    }
}

namespace {

// A 5 x 4 PNG whose pixel (0, 0) is near white, (1, 0) is not, the rest mid grey.
CString ScriviImmagineSfondo(const CString& percorso)
{
    CxImageZev im;
    im.Create(5, 4, 24);
    for (long x = 0; x < 5; ++x)
        for (long y = 0; y < 4; ++y) im.SetPixelColor(x, y, RGBQuad(100, 110, 120));
    im.SetPixelColor(0, 0, RGBQuad(250, 252, 247));
    im.SetPixelColor(1, 0, RGBQuad(240, 255, 255));
    im.SetPixelColor(4, 3, RGBQuad(1, 2, 3));
    EXPECT_TRUE(im.Save(percorso, CXIMAGE_FORMAT_PNG));
    return percorso;
}

CString CartellaSfondo(const char* nome)
{
    const CString c = CartellaTest() + "/" + nome + "/";
    std::filesystem::create_directories(std::string(c.GetString()));
    return c;
}

} // namespace

TEST(Sfondo, CaricaSfondoCercaNellaCartellaDelDisegno)
{
    MessaggiRegistrati messaggi;
    const CString d = CartellaSfondo("disegni");
    ScriviImmagineSfondo(d + "lastra.png");
    CVantrelDoc doc;
    CSfondo& s = doc.sfondo;
    s.Presente = true;
    s.Percorso = CartellaTest() + "/sparita/lastra.png";
    s.DimensionePixelX = 2;
    s.DimensionePixelY = 0.5;
    s.Immagine.Posizionamento.xmin = 30;
    s.Immagine.Posizionamento.ymin = 40;
    s.ColoreChiaveAttivo = true;
    s.Trasparente = true;
    s.Opacita = 4;
    doc.CaricaSfondo(d + "disegno.qdx");
    ASSERT_TRUE(s.Immagine.IsValid());
    EXPECT_EQ(s.Percorso, d + "lastra.png");
    EXPECT_EQ(s.TipoFile, CXIMAGE_FORMAT_PNG);
    const CQuadrotto& r = s.Rettangolo();
    EXPECT_DOUBLE_EQ(r.xmin, 30);
    EXPECT_DOUBLE_EQ(r.ymin, 40);
    EXPECT_DOUBLE_EQ(r.xmax, 40);
    EXPECT_DOUBLE_EQ(r.ymax, 42);
    // Within 10 of the white key in every channel: exactly white; one channel 15 off: kept.
    const RGBQUAD vicino = s.Immagine.GetPixelColor(0, 0, false), lontano = s.Immagine.GetPixelColor(1, 0, false);
    EXPECT_EQ(RGB(vicino.rgbRed, vicino.rgbGreen, vicino.rgbBlue), RGB(255, 255, 255));
    EXPECT_EQ(RGB(lontano.rgbRed, lontano.rgbGreen, lontano.rgbBlue), RGB(240, 255, 255));
    ASSERT_TRUE(s.Immagine.AlphaIsValid());
    EXPECT_EQ(s.Immagine.AlphaGet(2, 2), 102);
    EXPECT_TRUE(messaggi.Mostrati().empty());

    // The colour under drawing points: column and row of the placement, outside the kit's answer.
    struct CasoColore
    {
        double x, y;
        COLORREF atteso;
    };
    for (const CasoColore c : {CasoColore{30.5, 40.1, RGB(255, 255, 255)}, CasoColore{32.5, 40.4, RGB(240, 255, 255)},
                               CasoColore{39.9, 41.9, RGB(1, 2, 3)}, CasoColore{35, 41, RGB(100, 110, 120)}})
        EXPECT_EQ(doc.ColoreSfondoInPunto(CPuntoXYZ(c.x, c.y, 0)), c.atteso) << c.x << "," << c.y;
    const RGBQUAD fuori = s.Immagine.GetPixelColor(-1, -1, true);
    s.Immagine.Posizionamento.Azzera();
    EXPECT_EQ(doc.ColoreSfondoInPunto(CPuntoXYZ(35, 41, 0)), RGB(fuori.rgbRed, fuori.rgbGreen, fuori.rgbBlue));
}

TEST(Sfondo, CaricaSfondoMancanteOAssente)
{
    MessaggiRegistrati messaggi;
    const CString d = CartellaSfondo("vuota");
    const CString altra = ScriviImmagineSfondo(CartellaSfondo("altrove") + "scelta.png");
    int offerte = 0;
    CString offerto;
    CVantrelDoc::Apertura().scegliFileImmagine = [&](CString& p) {
        ++offerte;
        offerto = p;
        if (p.Find("scegli") < 0) return false;
        p = altra;
        return true;
    };
    struct Caso
    {
        const char* percorso;
        bool avvisa, carica;
        bool presente, valida;
        int offerte, messaggi;
    };
    const Caso casi[] = {
        // Warnings off: nothing offered, nothing said, no longer present.
        {"/sparita/foto.png", false, true, false, false, 0, 0},
        // Warnings on: offered; the file chosen is loaded.
        {"/sparita/scegli.png", true, true, true, true, 1, 0},
        // Warnings on, nothing chosen: the load fails, said, no longer present.
        {"/sparita/foto.png", true, true, false, false, 1, 1},
        // The images came inside the file, or no path: nothing at all.
        {"/sparita/foto.png", true, false, true, false, 0, 0},
        {"", true, true, true, false, 0, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.percorso);
        messaggi.Svuota();
        offerte = 0;
        CVantrelDoc doc;
        doc.avvisaErroriLettura = c.avvisa;
        doc.fileSfondo = c.carica;
        doc.sfondo.Presente = true;
        doc.sfondo.Percorso = c.percorso;
        doc.CaricaSfondo(d + "disegno.qdx");
        EXPECT_EQ(doc.sfondo.Presente, c.presente);
        EXPECT_EQ(doc.sfondo.Immagine.IsValid(), c.valida);
        EXPECT_EQ(offerte, c.offerte);
        if (c.offerte) EXPECT_EQ(offerto, d + CString(c.percorso).Mid(9));
        ASSERT_EQ(static_cast<int>(messaggi.Mostrati().size()), c.messaggi);
        if (c.messaggi) {
            EXPECT_NE(messaggi.Mostrati()[0].testo.Find("Impossibile aprire il file"), -1);
            EXPECT_NE(messaggi.Mostrati()[0].testo.Find("foto.png"), -1);
        }
    }
    CVantrelDoc::Apertura().scegliFileImmagine = nullptr;
}
