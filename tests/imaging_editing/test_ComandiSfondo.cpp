// The background commands through the headless engine: the tolerance asked once and kept per
// device, one undo step per pick, picks outside the picture refused, the perspective's focal
// value asked after the fourth corner.
#include <QApplication>

#include "commands_catalogue/SupportoCatalogo.h"
#include "document/CLivello.h"
#include "imaging/editing/Registra.h"
#include "platform/core/WinBitmap.h"
#include "platform/ui/CWinApp.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

class ComandiSfondo : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        RegistraModificaSfondo();
        CxImageZev& im = doc->sfondo.Immagine;
        im.Create(100, 100, 24);
        for (long x = 0; x < 100; ++x)
            for (long y = 0; y < 100; ++y)
                im.SetPixelColor(x, y, (x / 10 + y / 10) % 2 ? RGBQuad(0, 0, 0) : RGBQuad(255, 255, 255));
        im.Posizionamento.Imposta(0, 0, 100, 100);
        doc->sfondo.Presente = true;
        doc->sfondo.NomeDispositivo = "ProvaCam";
        doc->livelloCorrente->colore = RGB(255, 0, 0);
        // The temporary layer of the corner markers.
        doc->livelli.Add(new CLivello(LIVELLO_VERIFICHE, "Verifiche", 0, 1, 0, LIVELLO_STANDARD));
    }
    COLORREF Pixel(long x, long y) { return RGBQuadInColorref(doc->sfondo.Immagine.GetPixelColor(x, y, false)); }
};

} // namespace

TEST_F(ComandiSfondo, RiempimentoChiedeLaTolleranzaEUnPassoPerPunto)
{
    AfxGetApp()->WriteProfileInt("WebCam\\ProvaCam", "Tolleranza", 12);
    Avvia(33945, {""});
    EXPECT_NE(G().Comando, 33945);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("WebCam\\ProvaCam", "Tolleranza", 0), 12u);

    Avvia(33945, {"30"});
    ASSERT_EQ(G().Comando, 33945);
    EXPECT_EQ(G().TolleranzaColore, 30);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("WebCam\\ProvaCam", "Tolleranza", 0), 30u);
    const int passi = doc->annulla.IndiceAnnulla();
    Clic(CPuntoXYZ(5, 5));
    EXPECT_EQ(Pixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(15, 5), RGB(0, 0, 0));
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi + 1);
    // Outside the picture: a beep and nothing more.
    const int beep = Beep();
    Clic(CPuntoXYZ(150, 5));
    EXPECT_EQ(Beep(), beep + 1);
    Clic(CPuntoXYZ(25, 5));
    EXPECT_EQ(Pixel(25, 5), RGB(255, 0, 0));
    EXPECT_EQ(G().Comando, 33945);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Pixel(25, 5), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(5, 5), RGB(255, 0, 0));
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Pixel(5, 5), RGB(255, 255, 255));
}

TEST_F(ComandiSfondo, CambioColoreETrasparenza)
{
    Avvia(33946, {"10"});
    Clic(CPuntoXYZ(15, 5));
    // Every black square takes the layer's colour, the white ones stay.
    EXPECT_EQ(Pixel(15, 5), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(95, 85), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(5, 5), RGB(255, 255, 255));

    Avvia(33948);
    Clic(CPuntoXYZ(5, 5));
    EXPECT_TRUE(doc->sfondo.ColoreChiaveAttivo);
    EXPECT_EQ(doc->sfondo.ColoreChiave, RGB(255, 255, 255));
    Clic(CPuntoXYZ(-5, 5));
    EXPECT_FALSE(doc->sfondo.ColoreChiaveAttivo);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_TRUE(doc->sfondo.ColoreChiaveAttivo);
}

TEST_F(ComandiSfondo, ProspettivaDopoQuattroPuntiEFocale)
{
    Avvia(33954);
    // Neither pair of sides parallel: two vanishing points.
    const CPuntoXYZ angoli[4] = {CPuntoXYZ(10.5, 5.5), CPuntoXYZ(90.5, 5.5), CPuntoXYZ(80.5, 90.5), CPuntoXYZ(20.5, 86.5)};
    {
        // Cancel of the focal value: nothing changes.
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {""});
        for (const CPuntoXYZ& p : angoli) Clic(p);
    }
    EXPECT_FALSE(doc->IsModified());
    const size_t prima = Presenti(doc).size();
    {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {"22"});
        for (const CPuntoXYZ& p : angoli) Clic(p);
    }
    EXPECT_TRUE(doc->IsModified());
    // A marker at each corner where it landed, on the temporary layer.
    EXPECT_EQ(Presenti(doc).size(), prima + 4);
    EXPECT_EQ(G().Comando, 33954);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Pixel(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(15, 5), RGB(0, 0, 0));
}
