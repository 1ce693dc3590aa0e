// The render surface: colours and mirrored textures painted through the pieces' regions, holes
// left out, texture scale limits, labels that avoid each other, the format by the extension, and a
// picture to look at.
#include <string>

#include <QDir>

#include "imaging/image/CxImageZev.h"
#include "inlay/AmbienteIntarsio.h"
#include "inlay/render/DialogoRender.h"
#include "inlay/render/ImpostazioniRender.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"

namespace {
class RenderIntarsio : public AmbienteIntarsio
{
protected:
    void SetUp() override
    {
        AmbienteIntarsio::SetUp();
        riferimento.CreateCompatibleDC(nullptr);
    }
    void TearDown() override
    {
        for (CProfilo* p : profili) {
            p->EliminaEnti();
            delete p;
        }
    }
    CProfilo* Rettangolo(double x0, double y0, double x1, double y1)
    {
        profili.push_back(ProfiloRettangolo(x0, y0, x1, y1));
        return profili.back();
    }
    // The picture's pixel at a world point.
    COLORREF Pixel(CDialogoRender& r, double x, double y)
    {
        int sx = 0, sy = 0;
        r.Vista()->MondoASchermoIntero(x, y, &sx, &sy);
        return r.ContestoDisegno()->GetPixel(sx, sy);
    }
    // A 2 x 2 texture: red, green / blue, white.
    CString Texture(const char* nome)
    {
        CxImageZev t;
        t.Create(2, 2, 24, CXIMAGE_FORMAT_BMP);
        t.SetPixelColor(0, 1, RGB(255, 0, 0));
        t.SetPixelColor(1, 1, RGB(0, 255, 0));
        t.SetPixelColor(0, 0, RGB(0, 0, 255));
        t.SetPixelColor(1, 0, RGB(255, 255, 255));
        const CString percorso = CartellaTest() + "/" + nome;
        EXPECT_TRUE(t.Save(percorso, CXIMAGE_FORMAT_BMP));
        return percorso;
    }
    CDC riferimento;
    std::vector<CProfilo*> profili;
    CQuadrotto Area(double x0, double y0, double x1, double y1)
    {
        CQuadrotto q;
        q.xmin = x0;
        q.ymin = y0;
        q.xmax = x1;
        q.ymax = y1;
        return q;
    }
};
} // namespace

TEST_F(RenderIntarsio, ColoriNellePartiEBuchiFuori)
{
    CDialogoRender r;
    EXPECT_FALSE(r.SelezionaMateriale("A<RGB(1,2,3)>"));
    ASSERT_TRUE(r.CreaImmagine(&riferimento, 200, 100, 0, 0, Area(0, 0, 200, 100), 1.0, true));
    CProfilo* grande = Rettangolo(0, 0, 100, 100);
    CProfilo* buco = Rettangolo(40, 40, 60, 60);
    CProfilo* altro = Rettangolo(100, 0, 200, 100);
    ASSERT_TRUE(r.SelezionaMateriale("Noce<RGB(200,100,50)>"));
    r.AggiungiRegione(grande, false);
    r.AggiungiRegione(buco, true);
    r.RiempiRegione();
    r.SelezionaMateriale("Acero<RGB(10,20,30)>");
    r.AggiungiRegione(altro, false);
    r.RiempiRegione();
    EXPECT_EQ(Pixel(r, 20, 20), RGB(200, 100, 50));
    EXPECT_EQ(Pixel(r, 50, 50), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(r, 150, 50), RGB(10, 20, 30));
    EXPECT_EQ(r.MaterialePennello(), "Acero<RGB(10,20,30)>");
    // A texture that is nowhere paints red.
    r.SelezionaMateriale("Sparito<" + CartellaTest() + "/non_c_e.bmp>");
    r.AggiungiRegione(buco, false);
    r.RiempiRegione();
    EXPECT_EQ(Pixel(r, 50, 50), RGB(255, 0, 0));
}

TEST_F(RenderIntarsio, TextureSpecchiataEScalaLimitata)
{
    const CString file = Texture("tessera.bmp");
    struct Caso
    {
        double scala;
        double usata;
        int tile;
    };
    for (const Caso& c : {Caso{1.0005, 1.0005, 2}, Caso{2, 2, 4}, Caso{12, 10, 20}, Caso{-3, 1, 2}}) {
        CDialogoRender r;
        ASSERT_TRUE(r.CreaImmagine(&riferimento, 40, 40, 0, 0, Area(0, 0, 40, 40), c.scala, true));
        EXPECT_DOUBLE_EQ(r.ScalaTexture(), c.usata);
        ASSERT_TRUE(r.SelezionaMateriale("Tessera<" + file + ">"));
        EXPECT_EQ(r.TileLarghezza(), c.tile) << c.scala;
    }
    // Tiles in odd columns are mirrored: the pixel right of the seam repeats the one left of it.
    CDialogoRender r;
    ASSERT_TRUE(r.CreaImmagine(&riferimento, 8, 8, 0, 0, Area(0, 0, 8, 8), 1.0, true));
    r.ImpostaLibreria(CartellaTest() + "/");
    ASSERT_TRUE(r.SelezionaMateriale("Tessera<LIB(tessera.bmp)>"));
    CProfilo* tutto = Rettangolo(0, 0, 8, 8);
    r.AggiungiRegione(tutto, false);
    r.RiempiRegione();
    CDC* dc = r.ContestoDisegno();
    // The picture's margin is one pixel: canvas (0, 0) is picture (1, 1).
    struct Punto
    {
        int x, y;
        COLORREF c;
    };
    for (const Punto& c : {Punto{1, 1, RGB(255, 0, 0)}, Punto{2, 1, RGB(0, 255, 0)}, Punto{3, 1, RGB(0, 255, 0)},
                          Punto{4, 1, RGB(255, 0, 0)}, Punto{1, 2, RGB(0, 0, 255)}, Punto{1, 3, RGB(0, 0, 255)},
                          Punto{1, 4, RGB(255, 0, 0)}, Punto{3, 3, RGB(255, 255, 255)}})
        EXPECT_EQ(dc->GetPixel(c.x, c.y), c.c) << c.x << "," << c.y;
}

TEST_F(RenderIntarsio, EtichetteCheSiEvitanoEFormatoDallEstensione)
{
    ImpostazioniRender s;
    s.larghezzaPixel = 300;
    s.altezzaPixel = 150;
    s.textSize = "14";
    s.textAlfa = 240;
    s.sfumato = 1;
    CDialogoRender r;
    ASSERT_TRUE(r.Prepara(&riferimento, s, Area(0, 0, 200, 100)));
    CProfilo* a = Rettangolo(0, 0, 100, 100);
    CProfilo* b = Rettangolo(100, 0, 200, 100);
    CProfilo* minuscolo = Rettangolo(150, 50, 150.2, 50.2);
    r.SelezionaMateriale("Noce<RGB(160,110,60)>");
    r.AggiungiRegione(a, false);
    r.RiempiRegione();
    r.SelezionaMateriale("Tessera<" + Texture("marmo.bmp") + ">");
    r.AggiungiRegione(b, false);
    r.RiempiRegione();
    r.DisegnaBordo(a);
    r.DisegnaBordo(b);
    ASSERT_TRUE(r.MascheraPezzo(a, true));
    ASSERT_TRUE(r.ScriviEtichetta("1.1 NOCE"));
    ASSERT_TRUE(r.MascheraPezzo(a, true));
    ASSERT_TRUE(r.ScriviEtichetta("1.2"));
    ASSERT_EQ(r.EtichettePosate().size(), 2u);
    CRect incrocio;
    EXPECT_FALSE(incrocio.IntersectRect(&r.EtichettePosate()[0], &r.EtichettePosate()[1]));
    ASSERT_TRUE(r.MascheraPezzo(b, true));
    EXPECT_TRUE(r.ScriviEtichetta("2"));
    // A piece whose hole covers it all has no free pixel.
    ASSERT_TRUE(r.MascheraPezzo(minuscolo, true));
    ASSERT_TRUE(r.MascheraPezzo(minuscolo, false));
    EXPECT_FALSE(r.ScriviEtichetta("NIENTE"));
    EXPECT_EQ(r.EtichettePosate().size(), 3u);
    EXPECT_TRUE(r.PezzoInArea(Area(-0.5, 0, 200.5, 100)));
    EXPECT_FALSE(r.PezzoInArea(Area(-2, 0, 10, 10)));

    struct Caso
    {
        const char* nome;
        bool salvato;
    };
    QDir().mkpath(QString::fromLocal8Bit((CartellaTest() + "/x.bmp.d").GetString()));
    for (const Caso& c : {Caso{"r.bmp", true}, Caso{"r.JPEG", true}, Caso{"r.tif", true}, Caso{"r.png", true},
                          Caso{"x.bmp.d/r.jpg", true}, Caso{"r.txt", false}, Caso{"senza", false}}) {
        const CString percorso = CartellaTest() + "/" + c.nome;
        EXPECT_EQ(r.SalvaImmagine(percorso), c.salvato) << c.nome;
        CxImageZev letta;
        EXPECT_EQ(letta.Carica(percorso) != 0, c.salvato) << c.nome;
    }
    // The JPEG under a folder named like a bitmap is a JPEG.
    CxImageZev letta;
    EXPECT_EQ(letta.Carica(CartellaTest() + "/x.bmp.d/r.jpg"), static_cast<DWORD>(CXIMAGE_FORMAT_JPG));
    EXPECT_TRUE(r.SalvaImmagine(CString(VANTREL_CARTELLA_BUILD) + "/inlay_render.png"));
}

TEST_F(RenderIntarsio, FinestraConZoom)
{
    DialoghiRegistrati dialoghi;
    CDialogoRender r;
    ASSERT_TRUE(r.CreaImmagine(&riferimento, 100, 100, 0, 0, Area(0, 0, 100, 100), 1.0, true));
    r.SelezionaMateriale("Noce<RGB(160,110,60)>");
    r.AggiungiRegione(Rettangolo(10, 10, 90, 90), false);
    r.RiempiRegione();
    dialoghi.Registra(IDD_RENDER_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoRender&>(w);
        PremiTastoSu(d.m_hWnd, 'D');
        EXPECT_DOUBLE_EQ(d.zoom, 1.0);
        for (int i = 0; i < 7; ++i) PremiTastoSu(d.m_hWnd, 'H');
        EXPECT_DOUBLE_EQ(d.zoom, 0.0078125);
        PremiTastoSu(d.m_hWnd, 'A');
        EXPECT_DOUBLE_EQ(d.zoom, 1.0);
        SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/inlay_render_finestra.png");
        CliccaControllo(w, IDCANCEL);
    });
    r.DoModal();
    EXPECT_EQ(dialoghi.Aperti().size(), 1u);
}
