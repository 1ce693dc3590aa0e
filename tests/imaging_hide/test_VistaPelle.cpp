// A freehand stroke on a hide seen in a drawing view: the stroke is drawn while the button is held
// and must leave the drawing and the screen with the edit, also where it ran past the outline.
#include <gtest/gtest.h>

#include <QImage>

#include "blocks/Registra.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "imaging/hide/Registra.h"
#include "platform/resources/Risorse.h"
#include "tests/commands_view/AmbienteVista.h"
#include "tests/imaging_hide/SupportoPelle.h"

using namespace supporto_pelle;

namespace {

// The stroke's pixels (the layers' magenta) in the view's buffer inside the world rectangle.
int PixelDelTratto(CVantrelView& v, double x0, double y0, double x1, double y1)
{
    const QImage im = ImmagineBuffer(v);
    int a = 0, b = 0, c = 0, d = 0;
    v.m_Scala.MondoASchermoIntero(x0, y0, &a, &b);
    v.m_Scala.MondoASchermoIntero(x1, y1, &c, &d);
    int n = 0;
    for (int y = std::min(b, d); y <= std::max(b, d); ++y)
        for (int x = std::min(a, c); x <= std::max(a, c); ++x)
            if (im.valid(x, y) && im.pixel(x, y) == qRgb(255, 0, 255)) ++n;
    return n;
}

int Segmenti(CVantrelDoc& doc, int livello)
{
    int n = 0;
    for (CEnte* e : Enti(doc, livello)) n += e->Tipo() == ENTE_SEGMENTO;
    return n;
}

// A stroke as the view and the engine leave it: each segment in the drawing while the button is
// held (outside any step) with a copy in the drag list; on the release the copies in a step of
// their own. The drag list owns its copies.
struct Tratto
{
    CArrayEnti enti;
    ~Tratto()
    {
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) delete enti[i];
    }
};

void Trascina(CVantrelDoc& doc, int livello, std::initializer_list<CPuntoXYZ> punti, Tratto& tratto)
{
    const CPuntoXYZ* p = punti.begin();
    for (size_t i = 1; i < punti.size(); ++i) {
        auto* s = new CSegmento(p[i - 1], p[i]);
        ASSERT_TRUE(doc.AggiungiEnteAlNumero(s, livello, false));
        tratto.enti.Add(s->Clona());
    }
    doc.annulla.New(&doc, nullptr);
    for (INT_PTR i = 0; i < tratto.enti.GetSize(); ++i) ASSERT_TRUE(doc.AggiungiEnte(tratto.enti[i]->Clona()));
    doc.annulla.Close();
}

} // namespace

TEST(VistaPelle, IlTrattoAManoLiberaNonRestaNelDisegnoNeSulloSchermo)
{
    struct Caso
    {
        int livello;
        const char* nome;
    };
    // The outline's corner cut away, and a mark on a quality layer cut off the hide by the stroke.
    const Caso casi[] = {{0, "contorno"}, {3, "marca"}};
    for (const Caso& c : casi) {
        RegistraBlocchi();
        RegistraPelle();
        InizializzaRisorse();
        CartellaPelle();
        AmbienteVista ambiente;
        CVantrelView* v = ambiente.NuovoDisegno(400, 300);
        ASSERT_NE(v, nullptr);
        CVantrelDoc& doc = *v->GetDocument();
        LivelliPelle(doc);
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) doc.livelli[i]->colore = RGB(255, 0, 255);
        Poligono(doc, 0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, {{-20, 1}, {-21, -1}, {-24, 10000}});
        doc.livelloCorrente = doc.TrovaLivello(c.livello);
        // The hide's photograph behind, as the elaboration shows it.
        CSfondo& foto = doc.sfondo;
        ASSERT_TRUE(foto.Immagine.Create(300, 250, 24));
        for (long y = 0; y < 250; ++y)
            for (long x = 0; x < 300; ++x) foto.Immagine.SetPixelColor(x, y, RGBQUAD{90, 90, 90, 0});
        foto.Immagine.Posizionamento.Imposta(-50, -50, 250, 200);
        foto.DimensionePixelX = foto.DimensionePixelY = 1.0;
        foto.Presente = foto.Visibile = true;
        doc.annulla.Clear();
        // A stroke from above the hide down into it and out past its right side.
        Tratto trascinati;
        Trascina(doc, c.livello, {{80, 130}, {80, 115}, {80, 100}, {80, 85}, {80, 80}, {95, 80}, {110, 80}, {130, 80}},
                 trascinati);
        if (HasFatalFailure()) return;
        v->Autoscala(0);
        Dipingi(*v);
        ASSERT_GT(PixelDelTratto(*v, 75, 105, 85, 128), 0) << c.nome;
        ASSERT_GT(PixelDelTratto(*v, 105, 75, 128, 85), 0) << c.nome;

        // The engine hands the stroke over as a freehand one.
        ServiziCatalogo& s = OperazioniCatalogo();
        if (c.livello == 0) s.elaboraTrattoLivelloZero(&doc, trascinati.enti, 1);
        else s.elaboraTrattoPelle(&doc, trascinati.enti, 1, 0);
        const std::vector<CEnte*> blocchi = Enti(doc, c.livello);
        ASSERT_EQ(blocchi.size(), 1u) << c.nome;
        EXPECT_EQ(blocchi[0]->Tipo(), ENTE_BLOCCO) << c.nome;
        if (c.livello == 0) EXPECT_EQ(Attributo(blocchi[0], -24), 9600) << c.nome;
        // Nothing of the stroke is left in the drawing, nor on the screen beyond the hide.
        EXPECT_EQ(PixelDelTratto(*v, 75, 105, 85, 128), 0) << c.nome;
        EXPECT_EQ(PixelDelTratto(*v, 105, 75, 128, 85), 0) << c.nome;
        // One undo gives the hide back as it was, with no stroke.
        ASSERT_TRUE(doc.Annulla()) << c.nome;
        EXPECT_EQ(Segmenti(doc, c.livello), 0) << c.nome;
        ASSERT_EQ(Enti(doc, 0).size(), 1u) << c.nome;
        EXPECT_EQ(Attributo(Enti(doc, 0)[0], -24), 10000) << c.nome;
        if (c.livello != 0) EXPECT_TRUE(Enti(doc, c.livello).empty()) << c.nome;
    }
}

TEST(VistaPelle, FuoriDaUnaPelleIlTrattoRestaUnaVoltaEUnAnnullaLoToglie)
{
    // An ordinary drawing: a freehand loop is the lines drawn, once, in one undo step; it is
    // neither a defect mark (a hatched block) nor left twice with one copy beyond undo.
    RegistraBlocchi();
    RegistraPelle();
    InizializzaRisorse();
    AmbienteVista ambiente;
    CVantrelView* v = ambiente.NuovoDisegno(400, 300);
    ASSERT_NE(v, nullptr);
    CVantrelDoc& doc = *v->GetDocument();
    ASSERT_FALSE(doc.documentoPelle);
    for (int n : {0, 1, 5})
        if (!doc.TrovaLivello(n)) doc.livelli.Add(new CLivello(n, "L", RGB(255, 0, 255), 1, 0, LIVELLO_STANDARD));
    const struct
    {
        int livello;
        bool livelloZero;
    } casi[] = {{1, false}, {0, true}};
    for (const auto& c : casi) {
        doc.livelloCorrente = doc.TrovaLivello(c.livello);
        doc.annulla.Clear();
        Tratto trascinati;
        Trascina(doc, c.livello, {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 1}}, trascinati);
        if (HasFatalFailure()) return;

        ServiziCatalogo& s = OperazioniCatalogo();
        if (c.livelloZero) s.elaboraTrattoLivelloZero(&doc, trascinati.enti, 1);
        else s.elaboraTrattoPelle(&doc, trascinati.enti, 1, 0);
        for (int n : {0, 1, 5})
            for (CEnte* e : Enti(doc, n)) EXPECT_EQ(e->Tipo(), ENTE_SEGMENTO) << c.livello;
        EXPECT_EQ(Segmenti(doc, c.livello), 4) << c.livello;
        ASSERT_TRUE(doc.Annulla()) << c.livello;
        EXPECT_EQ(Segmenti(doc, c.livello), 0) << c.livello;
    }
}
