// The file preview, the merge of another drawing and the DWG/DXF import options.
#include <QApplication>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "document/CVantrelDoc.h"
#include "document/DialogoImportaDWGDXF.h"
#include "entities/CPunto.h"
#include "integration/ServiziSistema.h"
#include "integration/Sfondo.h"
#include "entities/CSegmento.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "support/File.h"
#include "support/Messaggi.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

constexpr COLORREF kGrigio = RGB(128, 128, 128);

void Azzera(CVantrelDoc& d)
{
    d.disegnoModello = false;
    d.OnNewDocument();
}

CLivello* Livello(CVantrelDoc& d, int numero)
{
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
        if (d.livelli[i]->numero == numero) return d.livelli[i];
    return nullptr;
}

int ContaEnti(CVantrelDoc& d, int numero)
{
    int n = 0;
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
        if (d.livelli[i]->numero == numero)
            for (INT_PTR j = 0; j < d.livelli[i]->enti.GetSize(); ++j) n += !d.livelli[i]->enti[j]->Cancellato();
    return n;
}

struct Memoria
{
    Memoria(int l, int a) : larghezza(l), altezza(a)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, l, a);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, l, a, RGB(1, 2, 3));
    }
    int Conta(COLORREF colore) const
    {
        int n = 0;
        for (int y = 0; y < altezza; ++y)
            for (int x = 0; x < larghezza; ++x) n += dc.GetPixel(x, y) == colore;
        return n;
    }
    CDC dc;
    CBitmap bitmap;
    int larghezza, altezza;
};

class Anteprima : public ::testing::Test
{
protected:
    void SetUp() override { profilo.SetRegistryKey("ProvaAnteprima"); }
    void TearDown() override { profilo.WriteProfileString("", "IntegraTecnologia", nullptr); }
    // A drawing with one red diagonal on layer 3, written natively.
    CString ScriviDiagonale(const char* nome)
    {
        CVantrelDoc d(false, false, false, false, false, true);
        Azzera(d);
        CEnte* s = new CSegmento(0, 0, 0, 100, 100, 0);
        s->colore = RGB(255, 0, 0);
        Livello(d, 3)->Aggiungi(s, true);
        const CString p = PercorsoTest(nome);
        EXPECT_TRUE(d.ScriviDisegno(p, 0xFFFF, true));
        return p;
    }
    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
};

TEST_F(Anteprima, DisegnaIlFileNativoEMostraLaLettura)
{
    // A name with the opener's markers is read as the plain file it is.
    const CString p = ScriviDiagonale("Lavori@NEW.qdx");
    const CString chiave = RadiceRegistro() + "\\Vantrel";
    // By default the stored preview picture is shown, fitted: black margins, no grey.
    Memoria immagine(120, 40);
    CVantrelDoc::AnteprimaFile(&immagine.dc, p, CRect(0, 0, 120, 40), nullptr, CRect());
    EXPECT_GT(immagine.Conta(RGB(0, 0, 0)), 0);
    EXPECT_EQ(immagine.Conta(kGrigio), 0);
    EXPECT_EQ(immagine.Conta(RGB(1, 2, 3)), 0);

    ASSERT_TRUE(ScriviRegistroIntero(chiave, 0, "GraphicPreview", nullptr));
    Memoria anteprima(120, 90), info(160, 40);
    CVantrelDoc::AnteprimaFile(&anteprima.dc, p, CRect(0, 0, 120, 90), &info.dc, CRect(0, 0, 160, 40));
    ScriviRegistroIntero(chiave, 1, "GraphicPreview", nullptr);
    EXPECT_GT(anteprima.Conta(RGB(255, 0, 0)), 40); // the vector drawing
    EXPECT_EQ(anteprima.Conta(RGB(1, 2, 3)), 0);
    EXPECT_GT(info.Conta(kGrigio), 0);
    EXPECT_GT(info.Conta(RGB(255, 255, 255)), 0); // the "Lettura di" text
    EXPECT_TRUE(messaggi.Testi().empty());
    // Nothing but the drawing itself in the folder: no marker was acted on.
    int file = 0;
    for (const auto& voce : std::filesystem::directory_iterator(CartellaTest().GetString())) file += voce.is_regular_file();
    EXPECT_EQ(file, 1);
}

TEST_F(Anteprima, GrigioPerCioCheNonSiLegge)
{
    std::filesystem::create_directory(PercorsoTest("cartella.qdx").GetString());
    ScriviFile(PercorsoTest("disegno.dxf"), "0\nSECTION\n");
    ::mkfifo(PercorsoTest("tubo.qdx"), 0600); // a pipe would block a reader
    for (const char* nome : {"manca.qdx", "cartella.qdx", "disegno.dxf", "tubo.qdx", ""}) {
        SCOPED_TRACE(nome);
        Memoria anteprima(40, 30);
        CVantrelDoc::AnteprimaFile(&anteprima.dc, *nome ? PercorsoTest(nome) : CString(), CRect(0, 0, 40, 30), nullptr,
                                   CRect());
        EXPECT_EQ(anteprima.Conta(kGrigio), 40 * 30);
    }
    // Without a preview context nothing is drawn, not even the information.
    Memoria info(20, 20);
    CVantrelDoc::AnteprimaFile(nullptr, PercorsoTest("manca.qdx"), CRect(0, 0, 10, 10), &info.dc, CRect(0, 0, 20, 20));
    EXPECT_EQ(info.Conta(RGB(1, 2, 3)), 400);
    EXPECT_TRUE(messaggi.Testi().empty());
}

// The source drawing of the merges: layer 3 (existing in the target), 20 (new), a suspended and
// a non-editable layer, an erased entity and a technology entity.
void CreaSorgente(CVantrelDoc& s)
{
    Azzera(s);
    CLivello* venti = new CLivello(20, "Venti", 0x112233, 2, 3, LIVELLO_STANDARD);
    s.livelli.Add(venti);
    CLivello* sospeso = new CLivello(21, "Sospeso", 0, 1, 0, LIVELLO_STANDARD | LIVELLO_SOSPESO);
    s.livelli.Add(sospeso);
    CLivello* fisso = new CLivello(22, "Fisso", 0, 1, 0, LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE);
    s.livelli.Add(fisso);
    CEnte* a = new CSegmento(0, 0, 0, 5, 5, 0);
    a->colore = 0x0000FF;
    a->stile = 2;
    Livello(s, 3)->Aggiungi(a, true);
    CEnte* cancellato = new CPunto(1, 1);
    Livello(s, 3)->Aggiungi(cancellato, true);
    cancellato->Cancella(true);
    venti->Aggiungi(new CPunto(2, 2), true);
    sospeso->Aggiungi(new CPunto(3, 3), true);
    fisso->Aggiungi(new CPunto(4, 4), true);
    if (s.livelloAttacchi) s.livelloAttacchi->Aggiungi(new CPunto(5, 5), true);
}

TEST_F(Anteprima, IntegraLivelliEdEntiInUnPasso)
{
    CVantrelDoc d(false, false, false, false, false, true), s(false, false, false, false, false, true);
    Azzera(d);
    CreaSorgente(s);
    CLivello* corrente = d.livelloCorrente;
    const INT_PTR livelliPrima = d.livelli.GetSize();
    ASSERT_TRUE(d.IntegraDocumento(s, TUTTI_I_LIVELLI, false));

    EXPECT_EQ(d.livelloCorrente, corrente);
    EXPECT_EQ(d.livelli.GetSize(), livelliPrima + 1);
    ASSERT_EQ(ContaEnti(d, 3), 1);
    CEnte* copia = Livello(d, 3)->enti[0];
    EXPECT_EQ(copia->colore, 0x0000FFu);
    EXPECT_EQ(copia->stile, 2);
    CLivello* venti = d.livelli[d.livelli.GetSize() - 1];
    EXPECT_EQ(venti->numero, 20);
    EXPECT_EQ(venti->nome, CString("Venti"));
    EXPECT_EQ(venti->colore, 0x112233u);
    EXPECT_EQ(ContaEnti(d, 20), 1);
    EXPECT_EQ(ContaEnti(d, 21), 0);
    EXPECT_EQ(ContaEnti(d, 22), 0);
    EXPECT_EQ(Livello(d, 21), nullptr);
    if (d.livelloAttacchi) {
        EXPECT_EQ(d.livelloAttacchi->enti.GetSize(), 1);
        EXPECT_TRUE(d.modificaSistema);
    }

    // One step takes everything back, the new layer with it.
    ASSERT_TRUE(d.Annulla());
    EXPECT_EQ(ContaEnti(d, 3), 0);
    EXPECT_EQ(d.TrovaLivello(20), nullptr); // the journal suspends the layer it takes back
    EXPECT_FALSE(d.Annulla());
}

TEST_F(Anteprima, IntegraSuUnLivelloScelto)
{
    profilo.WriteProfileInt("", "IntegraTecnologia", 0);
    CVantrelDoc d(false, false, false, false, false, true), s(false, false, false, false, false, true);
    Azzera(d);
    CreaSorgente(s);
    ASSERT_TRUE(d.IntegraDocumento(s, 7, true));
    EXPECT_EQ(ContaEnti(d, 7), 2); // layers 3 and 20 both onto 7
    EXPECT_EQ(Livello(d, 20), nullptr);
    EXPECT_EQ(d.contaSelezionati, 2);
    if (d.livelloAttacchi) {
        EXPECT_EQ(d.livelloAttacchi->enti.GetSize(), 0);
    }
}

TEST_F(Anteprima, IntegraDisegnoAnnullatoNonCambiaNulla)
{
    CVantrelDoc d(false, false, false, false, false, true);
    Azzera(d);
    CVantrelDoc::scegliFileIntegra = [](CString&) { return false; };
    EXPECT_FALSE(d.IntegraDisegno("", TUTTI_I_LIVELLI, false));
    CVantrelDoc::scegliFileIntegra = nullptr;
    EXPECT_FALSE(d.annulla.CanUndo());
}

TEST_F(Anteprima, OpzioniImportaDWGDXF)
{
    for (const char* k : {"TipoCurva", "TolleranzaDWGDXF", "CaricaVisteDWGDXF", "EspBlocchiDWGDXF", "ImpTestiDWGDXF"})
        profilo.WriteProfileString("", k, nullptr);
    ParametriImportaDWGDXF p = LeggiParametriImportaDWGDXF(',');
    EXPECT_EQ(p.tipoCurva, 0);
    EXPECT_EQ(p.tolleranza, CString("0,01"));
    EXPECT_EQ(p.esplodiBlocchi, 0);
    EXPECT_EQ(p.testi, 1);
    EXPECT_EQ(p.viste, 1);

    for (int viste : {0, 7, 2}) {
        profilo.WriteProfileInt("", "CaricaVisteDWGDXF", viste);
        ParametriImportaDWGDXF q = LeggiParametriImportaDWGDXF('.');
        ScriviParametriImportaDWGDXF(q, '.');
        EXPECT_EQ(static_cast<int>(profilo.GetProfileInt("", "CaricaVisteDWGDXF", 1)), viste == 2 ? 2 : 3);
    }
    profilo.WriteProfileInt("", "TipoCurva", 5);
    profilo.WriteProfileString("", "TolleranzaDWGDXF", "0.05");
    p = LeggiParametriImportaDWGDXF(',');
    EXPECT_EQ(p.tipoCurva, -1);
    EXPECT_EQ(p.tolleranza, CString("0,05"));
    p.tolleranza = "0,2";
    p.testi = 0;
    ScriviParametriImportaDWGDXF(p, ',');
    EXPECT_EQ(profilo.GetProfileString("", "TolleranzaDWGDXF", ""), CString("0.2"));
    EXPECT_EQ(static_cast<int>(profilo.GetProfileInt("", "TipoCurva", 0)), -1);
    EXPECT_EQ(static_cast<int>(profilo.GetProfileInt("", "ImpTestiDWGDXF", 1)), 0);
}

} // namespace

// Every preview drawn over the background gives black entities the background's contrasting
// colour, as the view does; the picture stored in the file keeps them black.
TEST_F(Anteprima, IlNeroSiVedeSulloSfondo)
{
    struct Caso
    {
        int sfumato;
        COLORREF solido, alto, basso;
        COLORREF linea;
    };
    const Caso casi[] = {
        {0, RGB(0, 0, 0), 0, 0, RGB(255, 255, 255)},
        {0, RGB(255, 255, 255), 0, 0, RGB(0, 0, 0)},
        {0, RGB(200, 200, 40), 0, 0, RGB(0, 0, 255)},
        // A gradient is judged at its middle: the default black to dark blue.
        {1, 0, RGB(0, 0, 0), RGB(0, 0, 128), RGB(255, 255, 255)},
        {1, 0, RGB(255, 255, 255), RGB(250, 250, 250), RGB(0, 0, 0)},
    };
    CVantrelDoc d(false, false, false, false, false, true);
    Azzera(d);
    CEnte* s = new CSegmento(0, 0, 0, 100, 100, 0);
    Livello(d, 3)->Aggiungi(s, true);
    s->colore = RGB(0, 0, 0);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.solido);
        profilo.WriteProfileInt("Sfondo", "Sfumato", c.sfumato);
        profilo.WriteProfileInt("Sfondo", "Sfondo0", static_cast<int>(c.solido));
        profilo.WriteProfileInt("Sfondo", "Sfondo1", static_cast<int>(c.alto));
        profilo.WriteProfileInt("Sfondo", "Sfondo2", static_cast<int>(c.basso));
        EXPECT_EQ(NeroSuSfondoProgramma(), c.linea);
        const CRect r(0, 0, 100, 100);
        Memoria anteprima(100, 100);
        d.DisegnaTutto(&anteprima.dc, &r, true, false, false, false);
        // The diagonal crosses the picture: about a hundred pixels of its colour.
        EXPECT_GT(anteprima.Conta(c.linea), 60);
        // Drawn afterwards without a background, black is black again.
        Memoria senzaSfondo(100, 100);
        d.DisegnaTutto(&senzaSfondo.dc, &r, false, false, false, false);
        EXPECT_GT(senzaSfondo.Conta(RGB(0, 0, 0)), 60);
    }
    profilo.WriteProfileString("Sfondo", nullptr, nullptr);
}

// The palette's dark colours in a preview over the default dark background stand out as the view
// draws them (navy and maroon lightened); without the background they
// keep their colour.
TEST_F(Anteprima, IColoriScuriSiVedonoSulloSfondo)
{
    CVantrelDoc d(false, false, false, false, false, true);
    Azzera(d);
    CEnte* s = new CSegmento(0, 0, 0, 100, 100, 0);
    Livello(d, 3)->Aggiungi(s, true);
    profilo.WriteProfileString("Sfondo", nullptr, nullptr);
    for (COLORREF scuro : {COLORREF(RGB(0, 0, 128)), COLORREF(RGB(128, 0, 0))}) {
        SCOPED_TRACE(scuro);
        s->colore = scuro;
        const COLORREF visto = ColoreSuFondo(scuro, FondoProgramma());
        ASSERT_NE(visto, scuro);
        EXPECT_GE(RapportoContrasto(visto, FondoProgramma()), 3);
        const CRect r(0, 0, 100, 100);
        Memoria anteprima(100, 100);
        d.DisegnaTutto(&anteprima.dc, &r, true, false, false, false);
        EXPECT_GT(anteprima.Conta(visto), 60);
        Memoria senzaSfondo(100, 100);
        d.DisegnaTutto(&senzaSfondo.dc, &r, false, false, false, false);
        EXPECT_GT(senzaSfondo.Conta(scuro), 60);
    }
}
