// The background commands through the headless engine: the tolerance asked once and kept per
// device, one undo step per pick, picks outside the picture refused, the perspective's focal
// value asked after the fourth corner.
#include <QApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <functional>
#include <vector>
#include <map>

#include "commands_catalogue/SupportoCatalogo.h"
#include "document/CLivello.h"
#include "document/StatoDocumento.h"
#include "entities/CSegmento.h"
#include "imaging/editing/DialogoLuminosita.h"
#include "platform/core/Hooks.h"
#include "platform/ui/ProvaDialoghi.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "imaging/raster/CZevBitmap.h"
#include "platform/core/LettoreTesto.h"
#include "text/dialogs/TracciaBordi.h"
#include "support/Messaggi.h"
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

// The pen paints the strokes the view collected when the button is let go, each as wide as twice
// the radius its start carries; a click alone paints a dot of the engine's height value; the
// colour key survives the repaint. One undo step per release.
TEST_F(ComandiSfondo, PennelloDipingeITrattiAlRilascio)
{
    doc->sfondo.ColoreChiave = RGB(255, 255, 255);
    doc->sfondo.ColoreChiaveAttivo = true;
    doc->sfondo.Immagine.SetTransIndex(0);
    doc->sfondo.Immagine.SetTransColor(RGBQuad(255, 255, 255));
    Avvia(33947);
    ASSERT_EQ(G().Comando, 33947);
    const int passi = doc->annulla.IndiceAnnulla();
    G().ClicSinistro(v, CPuntoXYZ(10, 50));
    // A stroke of radius 3 across the middle row, green.
    auto* s = new CSegmento(CPuntoXYZ(10, 50.5, 3), CPuntoXYZ(90, 50.5, 0));
    s->colore = RGB(0, 255, 0);
    G().AggiungiATrascinamento(s, false);
    G().RilascioSinistro(v, CPuntoXYZ(90, 50), false, true);
    EXPECT_EQ(G().NumeroTrascinati(), 0);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi + 1);
    // Rows count from the bottom in the picture; the stroke is 6 pixels wide.
    for (long y = 48; y <= 52; ++y) EXPECT_EQ(Pixel(50, y), RGB(0, 255, 0)) << y;
    EXPECT_EQ(Pixel(50, 44), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(50, 56), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(3, 50), RGB(0, 0, 0));
    EXPECT_TRUE(doc->sfondo.Immagine.IsTransparent());
    EXPECT_EQ(RGBQuadInColorref(doc->sfondo.Immagine.GetTransColor()), RGB(255, 255, 255));
    EXPECT_TRUE(doc->IsModified());

    // A click: one dot in the layer's colour, radius the height value.
    G().ValoreNavigatore = 2;
    G().ClicSinistro(v, CPuntoXYZ(25, 25));
    G().RilascioSinistro(v, CPuntoXYZ(25, 25), false, true);
    EXPECT_EQ(Pixel(25, 24), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(25, 29), RGB(255, 255, 255));
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi + 2);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Pixel(25, 24), RGB(255, 255, 255));
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Pixel(50, 50), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(50, 49), RGB(0, 0, 0));
}

namespace {

// Light grey all round, a darker square in the middle (levels 60 below the grey).
void PosaRiquadroSfondo(CVantrelDoc& d, BYTE centro)
{
    CxImageZev& im = d.sfondo.Immagine;
    for (long x = 0; x < 100; ++x)
        for (long y = 0; y < 100; ++y) {
            const bool dentro = x >= 40 && x < 60 && y >= 40 && y < 60;
            const BYTE g = dentro ? centro : 200;
            im.SetPixelColor(x, y, RGBQuad(g, g, g));
        }
}

} // namespace

// Trimming fills what touches the borders; the tolerance is taken as its size, at most 99; 0 asks
// it for the device, and Cancel there changes nothing.
TEST_F(ComandiSfondo, RifilaDaiBordiConLaTolleranza)
{
    struct Caso
    {
        int tolleranza;
        const char* risposta; // the asked value, when 0
        bool passo;           // an undo step recorded
        bool centroRiempito;
    };
    const Caso casi[] = {
        {150, nullptr, true, false}, // 99: the centre, 140 away, stays
        {-30, nullptr, true, false},
        {0, "", false, false},
        {0, "25", true, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tolleranza);
        PosaRiquadroSfondo(*doc, 60);
        const int passi = doc->annulla.IndiceAnnulla();
        {
            DialoghiRegistrati dialoghi;
            if (c.risposta) RispondiDialoghi(dialoghi, {c.risposta});
            doc->RifilaSfondo(RGB(255, 0, 0), c.tolleranza, 15);
        }
        EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi + (c.passo ? 1 : 0));
        EXPECT_EQ(Pixel(0, 0), c.passo ? RGB(255, 0, 0) : RGB(200, 200, 200));
        EXPECT_EQ(Pixel(99, 99), c.passo ? RGB(255, 0, 0) : RGB(200, 200, 200));
        EXPECT_EQ(Pixel(50, 50), c.centroRiempito ? RGB(255, 0, 0) : RGB(60, 60, 60));
    }
    EXPECT_EQ(AfxGetApp()->GetProfileInt("WebCam\\ProvaCam", "Tolleranza", 0), 25u);
    // A centre near enough to the grey goes too.
    PosaRiquadroSfondo(*doc, 190);
    doc->RifilaSfondo(RGB(255, 0, 0), 30, 15);
    EXPECT_EQ(Pixel(50, 50), RGB(255, 0, 0));
}

// The shadow form: Cancel changes nothing; its defaults (no direction) record a step and change
// nothing; a step to the right paints the first band met on each row with the row's start colour.
TEST_F(ComandiSfondo, OmbraDalModulo)
{
    PosaRiquadroSfondo(*doc, 60);
    const int passi = doc->annulla.IndiceAnnulla();
    {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {""});
        doc->RimuoviOmbraSfondo();
    }
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi);
    {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {"0|0|45|5"});
        doc->RimuoviOmbraSfondo();
    }
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi + 1);
    EXPECT_EQ(Pixel(40, 50), RGB(60, 60, 60));
    {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {"1|0|45|5"});
        doc->RimuoviOmbraSfondo();
    }
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi + 2);
    for (long x = 40; x < 45; ++x) EXPECT_EQ(Pixel(x, 50), RGB(200, 200, 200)) << x;
    EXPECT_EQ(Pixel(45, 50), RGB(60, 60, 60));
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Pixel(40, 50), RGB(60, 60, 60));
}

// Stripes: a column that stands out from those two either side takes their mean; the threshold is
// asked for the device and kept.
TEST_F(ComandiSfondo, StrisceFiltrate)
{
    CxImageZev& im = doc->sfondo.Immagine;
    for (long x = 0; x < 100; ++x)
        for (long y = 0; y < 100; ++y) im.SetPixelColor(x, y, x == 50 ? RGBQuad(250, 250, 250) : RGBQuad(100, 100, 100));
    {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {""});
        doc->FiltraStrisceSfondo();
    }
    EXPECT_EQ(Pixel(50, 10), RGB(250, 250, 250));
    {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {"40"});
        doc->FiltraStrisceSfondo();
    }
    EXPECT_EQ(AfxGetApp()->GetProfileInt("WebCam\\ProvaCam", "SogliaRgb", 0), 40u);
    EXPECT_EQ(Pixel(50, 10), RGB(100, 100, 100));
    EXPECT_EQ(Pixel(49, 10), RGB(100, 100, 100));
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Pixel(50, 10), RGB(250, 250, 250));
}

// The brightness dialog: previews leave the picture alone, Cancel changes nothing, OK applies
// both bars' values in one step; it does not open while the camera shows its live picture.
TEST_F(ComandiSfondo, DialogoLuminositaAnteprimaEApplica)
{
    for (long x = 0; x < 100; ++x)
        for (long y = 0; y < 100; ++y) doc->sfondo.Immagine.SetPixelColor(x, y, RGBQuad(100, 100, 100));
    const int passi = doc->annulla.IndiceAnnulla();
    int posizione = 0;
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_LUMINOSITA_SFONDO, [&](CWnd& w) {
            CWnd* barra = w.GetDlgItem(IDC_BARRA_LUMINOSITA);
            ASSERT_NE(barra, nullptr);
            // Two clicks in the page area right of the thumb and one on the left arrow.
            CRect r;
            barra->GetClientRect(&r);
            ClicMouse(*barra, CPoint(r.Width() * 7 / 8, r.Height() / 2));
            ClicMouse(*barra, CPoint(r.Width() * 7 / 8, r.Height() / 2));
            ClicMouse(*barra, CPoint(2, r.Height() / 2));
            posizione = static_cast<CScrollBar*>(barra)->GetScrollPos();
            EXPECT_EQ(Pixel(10, 10), RGB(100, 100, 100));
            SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/dialogo_luminosita.png");
            CliccaControllo(w, IDCANCEL);
        });
        doc->LuminositaContrastoSfondo(-999, 0);
    }
    EXPECT_EQ(posizione, 31);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi);
    EXPECT_EQ(Pixel(10, 10), RGB(100, 100, 100));
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_LUMINOSITA_SFONDO, [&](CWnd& w) {
            static_cast<CScrollBar*>(w.GetDlgItem(IDC_BARRA_LUMINOSITA))->SetScrollPos(20);
            static_cast<CScrollBar*>(w.GetDlgItem(IDC_BARRA_CONTRASTO))->SetScrollPos(-5);
            // The contrast's reset button puts it back to 0.
            CliccaControllo(w, IDC_AZZERA_CONTRASTO);
            EXPECT_EQ(static_cast<CScrollBar*>(w.GetDlgItem(IDC_BARRA_CONTRASTO))->GetScrollPos(), 0);
            CliccaControllo(w, IDOK);
        });
        doc->LuminositaContrastoSfondo(-999, 0);
    }
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi + 1);
    EXPECT_EQ(Pixel(10, 10), RGB(120, 120, 120));
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Pixel(10, 10), RGB(100, 100, 100));

    // While the camera runs live nothing opens.
    ServiziStato().statoAcquisizione = [](CVantrelDoc&) { return 2; };
    {
        DialoghiRegistrati dialoghi;
        doc->LuminositaContrastoSfondo(-999, 0);
        EXPECT_TRUE(dialoghi.Aperti().empty());
    }
    ServiziStato().statoAcquisizione = nullptr;
}

// The image toolbar's commands the frame runs at once, on the drawing its table is given.
TEST_F(ComandiSfondo, ComandiDellaBarraImmagine)
{
    std::map<UINT, std::function<void()>> comandi;
    RegistraComandiImmagine(comandi, [this] { return doc; });
    for (UINT id : {33941u, 33942u, 33943u, 33949u, 33950u, 33951u, 33953u}) EXPECT_TRUE(comandi.count(id)) << id;
    // Trim in the layer's colour, tolerance asked.
    PosaRiquadroSfondo(*doc, 60);
    {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {"10"});
        comandi[33942]();
    }
    EXPECT_EQ(Pixel(0, 0), RGB(255, 0, 0));
    comandi[33949]();
    EXPECT_EQ(Pixel(50, 50), RGB(70, 70, 70));
    comandi[33950]();
    EXPECT_EQ(Pixel(50, 50), RGB(60, 60, 60));
    // Delete asks first: No keeps the picture, Yes drops it.
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDNO);
    comandi[33953]();
    EXPECT_TRUE(SfondoPresente(doc->sfondo));
    messaggi.Rispondi(IDYES);
    comandi[33953]();
    EXPECT_FALSE(SfondoPresente(doc->sfondo));
    ASSERT_EQ(messaggi.Testi().size(), 2u);
    EXPECT_STREQ(messaggi.Testi()[0], "Cancello definitivamente l'immagine corrente");
    ASSERT_TRUE(doc->Annulla());
    EXPECT_TRUE(SfondoPresente(doc->sfondo));
}

namespace {

// A dark picture of 200 x 150 pixels on 1 mm pixels with light rectangles (x0, y0, x1, y1 in
// pixels, ends excluded).
void PosaLastraSfondo(CVantrelDoc& d, const std::vector<std::array<long, 4>>& chiari, bool lineeScure = false)
{
    CxImageZev& im = d.sfondo.Immagine;
    im.Create(200, 150, 24);
    const BYTE fondo = lineeScure ? 230 : 20, figura = lineeScure ? 20 : 230;
    for (long x = 0; x < 200; ++x)
        for (long y = 0; y < 150; ++y) {
            bool dentro = false;
            for (const auto& c : chiari) dentro = dentro || (x >= c[0] && x < c[2] && y >= c[1] && y < c[3]);
            const BYTE g = dentro ? figura : fondo;
            im.SetPixelColor(x, y, RGBQuad(g, g, g));
        }
    im.Posizionamento.Imposta(0, 0, 200, 150);
    d.sfondo.Presente = true;
}

CQuadrotto IngombroNuovi(const std::vector<CEnte*>& nuovi)
{
    CQuadrotto q;
    q.Azzera();
    for (CEnte* e : nuovi) q.Unisci(e->Estensione(), true);
    return q;
}

} // namespace

// The slab's outline: a light region becomes one closed profile around it (grown by the two
// dilations), simplified to few segments; a region not larger than the minimum is dropped; the
// lines mode keeps an open centre line; the threshold is clamped and kept.
TEST_F(ComandiSfondo, BordoLastraDallImmagine)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::array<long, 4>> chiari;
        bool linee;
        double minimo, tolleranza;
        int profili;
        CQuadrotto atteso; // extents of what was added
        int massimoSegmenti;
    };
    const std::vector<Caso> casi = {
        {"rettangolo", {{40, 30, 160, 110}}, false, 20, 1.0, 1, CQuadrotto(37.5, 27.5, 162.5, 112.5), 12},
        {"piccolo scartato", {{40, 30, 160, 110}, {10, 10, 26, 21}}, false, 20, 1.0, 1,
         CQuadrotto(37.5, 27.5, 162.5, 112.5), 12},
        {"minimo zero", {{40, 30, 160, 110}, {10, 10, 26, 21}}, false, 0, 1.0, 2, CQuadrotto(7.5, 7.5, 162.5, 112.5), 24},
        {"senza semplificare", {{40, 30, 160, 110}}, false, 20, 0, 1, CQuadrotto(37.5, 27.5, 162.5, 112.5), 100000},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        PosaLastraSfondo(*doc, c.chiari, c.linee);
        const auto prima = Presenti(doc);
        const int passi = doc->annulla.IndiceAnnulla();
        EXPECT_EQ(doc->TracciaBordoLastra(nullptr, 128, c.tolleranza, c.minimo, c.linee, false), c.profili);
        const auto nuovi = Nuovi(prima);
        EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi + 1);
        ASSERT_FALSE(nuovi.empty());
        const CQuadrotto q = IngombroNuovi(nuovi);
        EXPECT_NEAR(q.xmin, c.atteso.xmin, 1.5);
        EXPECT_NEAR(q.ymin, c.atteso.ymin, 1.5);
        EXPECT_NEAR(q.xmax, c.atteso.xmax, 1.5);
        EXPECT_NEAR(q.ymax, c.atteso.ymax, 1.5);
        EXPECT_LE(static_cast<int>(nuovi.size()), c.massimoSegmenti);
        if (c.tolleranza == 0) EXPECT_GT(nuovi.size(), 100u);
        ASSERT_TRUE(doc->Annulla());
        EXPECT_EQ(Presenti(doc).size(), prima.size());
    }
    // Lines mode: a dark line across a light slab becomes its centre line, open.
    PosaLastraSfondo(*doc, {{30, 70, 170, 73}}, true);
    const auto prima = Presenti(doc);
    EXPECT_EQ(doc->TracciaBordoLastra(nullptr, 128, 1.0, 20, true, false), 1);
    const auto nuovi = Nuovi(prima);
    ASSERT_FALSE(nuovi.empty());
    const CQuadrotto q = IngombroNuovi(nuovi);
    EXPECT_NEAR(q.ymin, 72, 1.5);
    EXPECT_NEAR(q.ymax, 72, 1.5);
    EXPECT_GT(q.xmax - q.xmin, 120);

    // Block mode: one block "Max" on layer 0.
    PosaLastraSfondo(*doc, {{40, 30, 160, 110}});
    const auto primaBlocchi = Presenti(doc);
    EXPECT_EQ(doc->TracciaBordoLastra(nullptr, 128, 1.0, 20, false, true), 1);
    const auto blocchi = Nuovi(primaBlocchi);
    ASSERT_EQ(blocchi.size(), 1u);
    EXPECT_EQ(blocchi[0]->Tipo(), ENTE_BLOCCO);
    EXPECT_EQ(blocchi[0]->numeroLivello, 0);

    // The form: a threshold of 300 is kept as 255.
    {
        DialoghiRegistrati dialoghi;
        RispondiDialoghi(dialoghi, {"300|1|20"});
        doc->Vettorializza(nullptr, false, false);
    }
    EXPECT_EQ(AfxGetApp()->GetProfileInt("Trace", "Binary", 0), 255u);

    // No picture: said, nothing added.
    doc->EliminaSfondo();
    MessaggiRegistrati messaggi;
    const auto senza = Presenti(doc);
    EXPECT_EQ(doc->TracciaBordoLastra(nullptr, 128, 1.0, 20, false, false), 0);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(Presenti(doc).size(), senza.size());
}

namespace {

// A photograph to trace: a figure (a polygon in pixels, ends may lie outside the picture) of grey
// `figura` on a ground of grey `fondo` reaching every edge of a w × h picture on 1 mm pixels.
// Both carry noise; the figure's edges listed in `morbidi` fade over 8 pixels and cast a shadow
// on the ground beside them, the others over about one pixel.
struct Foto
{
    const char* nome;
    std::vector<CPuntoXYZ> figura;
    BYTE grigioFigura, grigioFondo;
    std::vector<int> morbidi;
    // What the tracing must follow, each a polyline in drawing units, and how many profiles.
    std::vector<std::vector<CPuntoXYZ>> attese;
    int profili;
};

double DistanzaDalSegmento(const CPuntoXYZ& p, const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool DentroPoligono(const std::vector<CPuntoXYZ>& q, double x, double y)
{
    bool dentro = false;
    for (std::size_t i = 0, j = q.size() - 1; i < q.size(); j = i++)
        if ((q[i].y > y) != (q[j].y > y) && x < (q[j].x - q[i].x) * (y - q[i].y) / (q[j].y - q[i].y) + q[i].x)
            dentro = !dentro;
    return dentro;
}

// A fixed pseudo-random grey offset per pixel, -20..20.
int Rumore(long x, long y)
{
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % 41) - 20;
}

void PosaFoto(CVantrelDoc& d, const Foto& f, long w, long h)
{
    CxImageZev& im = d.sfondo.Immagine;
    im.Create(w, h, 24);
    const std::size_t n = f.figura.size();
    for (long x = 0; x < w; ++x)
        for (long y = 0; y < h; ++y) {
            const CPuntoXYZ c(x + 0.5, y + 0.5);
            double distanza = 1e9;
            std::size_t lato = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double dd = DistanzaDalSegmento(c, f.figura[i], f.figura[(i + 1) % n]);
                if (dd < distanza) distanza = dd, lato = i;
            }
            const bool morbido = std::find(f.morbidi.begin(), f.morbidi.end(), static_cast<int>(lato)) != f.morbidi.end();
            const double s = DentroPoligono(f.figura, c.x, c.y) ? distanza : -distanza, m = morbido ? 4.0 : 0.6;
            const double t = std::clamp((s + m) / (2 * m), 0.0, 1.0);
            double g = f.grigioFondo + (f.grigioFigura - f.grigioFondo) * t;
            if (morbido && s < -m && s > -m - 14) g -= 15 * (1 + (s + m) / 14);
            g += Rumore(x, y);
            const BYTE b = static_cast<BYTE>(std::clamp(g, 0.0, 255.0));
            im.SetPixelColor(x, y, RGBQuad(b, b, b));
        }
    im.Posizionamento.Imposta(0, 0, static_cast<double>(w), static_cast<double>(h));
    d.sfondo.Presente = true;
}

// Distance from p to the nearest of the polylines.
double DistanzaDaLinee(const CPuntoXYZ& p, const std::vector<std::vector<CPuntoXYZ>>& linee)
{
    double minima = 1e9;
    for (const auto& l : linee)
        for (std::size_t i = 0; i + 1 < l.size(); ++i) minima = std::min(minima, DistanzaDalSegmento(p, l[i], l[i + 1]));
    return minima;
}

// The polygon's outline as a closed polyline.
std::vector<CPuntoXYZ> Chiusa(std::vector<CPuntoXYZ> q)
{
    q.push_back(q.front());
    return q;
}

} // namespace

// "Linee dall'immagine" on photographs: a light slab on a dark table gives the slab's outline and
// nothing along or inside the picture's edges, wherever the slab lies (a slab leaving the picture
// gives the visible part of its edge, open); a dark line leaving a light page stays one centre line.
TEST_F(ComandiSfondo, LineeDallaFotoDiUnaLastra)
{
    constexpr long W = 240, H = 180;
    const std::vector<CPuntoXYZ> inMezzo = {CPuntoXYZ(60, 45), CPuntoXYZ(185, 52), CPuntoXYZ(178, 135), CPuntoXYZ(55, 128)};
    std::vector<CPuntoXYZ> specchiata;
    for (auto it = inMezzo.rbegin(); it != inMezzo.rend(); ++it) specchiata.push_back(CPuntoXYZ(W - it->x, it->y));
    const std::vector<CPuntoXYZ> aiBordi = {CPuntoXYZ(18, 14), CPuntoXYZ(224, 17), CPuntoXYZ(221, 166), CPuntoXYZ(16, 163)};
    const std::vector<CPuntoXYZ> fuori = {CPuntoXYZ(-30, 40), CPuntoXYZ(150, 48), CPuntoXYZ(145, 140), CPuntoXYZ(-30, 132)};
    // The part of the edge inside the picture, clear of the two pixels the tracing leaves at its border.
    const std::vector<CPuntoXYZ> fuoriVisibile = {CPuntoXYZ(3, 41.5), CPuntoXYZ(150, 48), CPuntoXYZ(145, 140), CPuntoXYZ(3, 133.4)};
    const std::vector<CPuntoXYZ> barra = {CPuntoXYZ(-10, 70), CPuntoXYZ(150, 70), CPuntoXYZ(150, 75), CPuntoXYZ(-10, 75)};
    const std::vector<Foto> foto = {
        {"in mezzo", inMezzo, 205, 45, {1, 2}, {Chiusa(inMezzo)}, 1},
        {"specchiata", specchiata, 205, 45, {1, 2}, {Chiusa(specchiata)}, 1},
        {"vicina ai bordi", aiBordi, 205, 45, {1, 2}, {Chiusa(aiBordi)}, 1},
        {"esce a sinistra", fuori, 205, 45, {1, 2}, {fuoriVisibile}, 1},
        {"linea che esce dalla pagina", barra, 30, 225, {}, {{CPuntoXYZ(4, 72.5), CPuntoXYZ(146, 72.5)}}, 1},
    };
    for (const Foto& f : foto) {
        SCOPED_TRACE(f.nome);
        PosaFoto(*doc, f, W, H);
        const auto prima = Presenti(doc);
        EXPECT_EQ(doc->TracciaBordoLastra(nullptr, 128, 1.0, 20, true, false), f.profili);
        const auto nuovi = Nuovi(prima);
        ASSERT_FALSE(nuovi.empty());
        // Every traced point lies on the expected line, none near the picture's edges unless the
        // expected line reaches them.
        double lontano = 0, lunghezza = 0;
        std::vector<std::pair<CPuntoXYZ, CPuntoXYZ>> tratti;
        for (CEnte* e : nuovi) {
            CPuntoXYZ a, b;
            ASSERT_TRUE(e->PuntoIniziale(a) && e->PuntoFinale(b));
            for (double t : {0.0, 0.5, 1.0}) {
                const CPuntoXYZ p(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
                lontano = std::max(lontano, DistanzaDaLinee(p, f.attese));
            }
            tratti.push_back({a, b});
            lunghezza += a.DistanzaPiana(b);
        }
        EXPECT_LT(lontano, 2.0);
        // And the whole expected line is traced.
        double scoperto = 0;
        for (const auto& l : f.attese)
            for (std::size_t i = 0; i + 1 < l.size(); ++i) {
                const int passi = static_cast<int>(l[i].DistanzaPiana(l[i + 1]));
                for (int k = 0; k <= passi; ++k) {
                    const CPuntoXYZ p(l[i].x + (l[i + 1].x - l[i].x) * k / passi, l[i].y + (l[i + 1].y - l[i].y) * k / passi);
                    double vicino = 1e9;
                    for (const auto& s : tratti) vicino = std::min(vicino, DistanzaDalSegmento(p, s.first, s.second));
                    scoperto = std::max(scoperto, vicino);
                }
            }
        EXPECT_LT(scoperto, 2.0);
        ASSERT_TRUE(doc->Annulla());
    }
}

// The hooks the images fill: the character workbench's tracer writes a closed border as one
// outline; the move preview's frame is the picture's extents, or its corners once turned.
TEST_F(ComandiSfondo, TracciatoreECorniceRegistrati)
{
    ASSERT_TRUE(TracciatoreBordiRegistrato());
    CZevBitmap bordi;
    ASSERT_TRUE(bordi.Crea(60, 60));
    bordi.DisegnaLinea(10, 10, 50, 10, 255);
    bordi.DisegnaLinea(50, 10, 50, 50, 255);
    bordi.DisegnaLinea(50, 50, 10, 50, 255);
    bordi.DisegnaLinea(10, 50, 10, 10, 255);
    RichiestaTracciaBordi richiesta;
    richiesta.file = CartellaTest() + "/bordi.trc";
    ASSERT_TRUE(TracciatoreBordiRegistrato()(bordi, richiesta));
    CLettoreTesto lettore;
    ASSERT_TRUE(lettore.Apri(richiesta.file));
    CString riga;
    ASSERT_TRUE(lettore.LeggiRiga(riga));
    int punti = 0, zero = -1, uno = -1;
    ASSERT_EQ(std::sscanf(riga, "%i,%i,%i", &punti, &zero, &uno), 3) << riga.GetString();
    EXPECT_GE(punti, 150);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(uno, 1);

    CPuntoXYZ angoli[4];
    bool visibile = false;
    ASSERT_TRUE(OperazioniCatalogo().corniceSfondo(doc, angoli, visibile));
    EXPECT_TRUE(visibile);
    EXPECT_EQ(angoli[2].x, 100);
    EXPECT_EQ(angoli[2].y, 100);
    doc->sfondo.Visibile = false;
    doc->RuotaSfondo(CPuntoXYZ(50, 50), 0.5);
    ASSERT_TRUE(OperazioniCatalogo().corniceSfondo(doc, angoli, visibile));
    EXPECT_FALSE(visibile);
    doc->EliminaSfondo();
    EXPECT_FALSE(OperazioniCatalogo().corniceSfondo(doc, angoli, visibile));
}

// The camera picture's settings applied in their order, as a table over the device's stored
// values: scale and origin place it; mirrors, turns and crops change its pixels; the refused or
// empty steps leave it as it was.
TEST_F(ComandiSfondo, ImmagineCameraConLeImpostazioniDelDispositivo)
{
    struct Valore
    {
        const char* chiave;
        const char* testo;
    };
    struct Caso
    {
        const char* nome;
        std::vector<Valore> valori;
        long larghezza, altezza;
        CQuadrotto posizionamento;
        COLORREF pixelOrigine; // the picture's pixel (0, 0) afterwards
        int messaggi;
    };
    const COLORREF rosso = RGB(255, 0, 0), grigio = RGB(100, 100, 100);
    const std::vector<Caso> casi = {
        {"nessun valore", {}, 40, 20, CQuadrotto(1, 1, 41, 21), rosso, 0},
        {"scala e origine", {{"ScalaX", "0.5"}, {"ScalaY", "2"}, {"OrigineX", "10"}, {"OrigineY", "-4"}}, 40, 20,
         CQuadrotto(10, -4, 30, 36), rosso, 0},
        {"specchio X", {{"MirX", "1"}}, 40, 20, CQuadrotto(1, 1, 41, 21), grigio, 0},
        {"angolo minimo", {{"Angolo", "0.005"}}, 40, 20, CQuadrotto(1, 1, 41, 21), rosso, 0},
        {"quarto di giro", {{"Angolo", "-90"}}, 20, 40, CQuadrotto(1, 1, 21, 41), grigio, 0},
        {"taglio predefinito", {{"Trim", "1"}}, 40, 20, CQuadrotto(1, 1, 41, 21), rosso, 0},
        {"taglio a destra", {{"Trim", "1"}, {"X6", "8192"}}, 20, 20, CQuadrotto(1, 1, 21, 21), grigio, 0},
        {"punto negativo rifiutato", {{"Trim", "1"}, {"X6", "-8192"}}, 40, 20, CQuadrotto(1, 1, 41, 21), rosso, 0},
        {"prospettiva sui bordi", {{"Prospettiva", "1"}}, 40, 20, CQuadrotto(1, 1, 41, 21), rosso, 1},
        {"ombra senza spessore", {{"OmbraLato", "1"}, {"OmbraLunghezza", "5"}}, 40, 20, CQuadrotto(1, 1, 41, 21), rosso,
         0},
    };
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CString dispositivo;
        dispositivo.Format("Camera%i", n++);
        // The dialogs store the switches and points as integers, the rest as texts.
        for (const Valore& v : c.valori) {
            const std::string k = v.chiave;
            if (k == "MirX" || k == "Trim" || k == "Prospettiva" || k == "OmbraLato" || k[0] == 'X')
                AfxGetApp()->WriteProfileInt("WebCam\\" + dispositivo, v.chiave, std::atoi(v.testo));
            else
                AfxGetApp()->WriteProfileString("WebCam\\" + dispositivo, v.chiave, v.testo);
        }
        CxImageZev& im = doc->sfondo.Immagine;
        im.Create(40, 20, 24);
        for (long x = 0; x < 40; ++x)
            for (long y = 0; y < 20; ++y) im.SetPixelColor(x, y, RGBQuad(100, 100, 100));
        im.SetPixelColor(0, 0, RGBQuad(255, 0, 0));
        MessaggiRegistrati messaggi;
        doc->ElaboraImmagineCamera(false, dispositivo, 10, true);
        EXPECT_EQ(static_cast<long>(im.GetWidth()), c.larghezza);
        EXPECT_EQ(static_cast<long>(im.GetHeight()), c.altezza);
        const CQuadrotto& r = im.Posizionamento;
        EXPECT_NEAR(r.xmin, c.posizionamento.xmin, 1e-9);
        EXPECT_NEAR(r.ymin, c.posizionamento.ymin, 1e-9);
        EXPECT_NEAR(r.xmax, c.posizionamento.xmax, 1e-9);
        EXPECT_NEAR(r.ymax, c.posizionamento.ymax, 1e-9);
        EXPECT_EQ(Pixel(0, 0), c.pixelOrigine);
        EXPECT_EQ(static_cast<int>(messaggi.Testi().size()), c.messaggi);
    }
}

// The toolbar's and menu's tracing: 34061 the slab's edge as block "Max" on layer 0, 34062 the
// picture's dark lines as segments of the current layer; each asks the form first.
TEST_F(ComandiSfondo, TracciamentoDalleBarre)
{
    std::map<UINT, std::function<void()>> comandi;
    RegistraComandiImmagine(comandi, [this] { return doc; });
    struct Caso
    {
        UINT id;
        bool lineeScure;
        std::vector<std::array<long, 4>> figure;
        int tipo;
        bool livelloZero;
    };
    const Caso casi[] = {{34061, false, {{40, 30, 160, 110}}, ENTE_BLOCCO, true},
                         {34062, true, {{30, 70, 170, 73}}, ENTE_SEGMENTO, false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(comandi.count(c.id));
        PosaLastraSfondo(*doc, c.figure, c.lineeScure);
        const auto prima = Presenti(doc);
        // An ESC pressed and released before (closing another dialog) does not stop the tracing.
        ImpostaStatoTasto(VK_ESCAPE, true);
        ImpostaStatoTasto(VK_ESCAPE, false);
        {
            DialoghiRegistrati dialoghi;
            RispondiDialoghi(dialoghi, {"128|1|20"});
            comandi[c.id]();
        }
        const auto nuovi = Nuovi(prima);
        ASSERT_FALSE(nuovi.empty());
        for (CEnte* e : nuovi) {
            EXPECT_EQ(e->Tipo(), c.tipo);
            if (c.livelloZero) EXPECT_EQ(e->numeroLivello, 0);
            else EXPECT_EQ(e->numeroLivello, doc->livelloCorrente->numero);
        }
        // Cancel in the form traces nothing.
        const auto dopo = Presenti(doc);
        {
            DialoghiRegistrati dialoghi;
            RispondiDialoghi(dialoghi, {""});
            comandi[c.id]();
        }
        EXPECT_EQ(Presenti(doc).size(), dopo.size());
    }
}
