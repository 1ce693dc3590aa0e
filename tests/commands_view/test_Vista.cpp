#include <set>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "AmbienteVista.h"
#include "platform/ui/ProvaDialoghi.h"
#include "commands/view/LogicaVista.h"
#include "integration/Sfondo.h"
#include "commands/CGestoreComandi.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "platform/gdi/detail/CacheFont.h"
#include "integration/ComponentiEsterni.h"
#include "platform/gdi/DCRegistratore.h"
#include "text/entity/GlifiTesto.h"

namespace {

CEnte* Aggiungi(CVantrelDoc* doc, CEnte* e)
{
    EXPECT_TRUE(doc->AggiungiEnteAlLivello(e, doc->livelloCorrente ? doc->livelloCorrente->numero : 1));
    return e;
}

} // namespace

TEST(Vista, IlPrimoDisegnoVuotoMostraIlQuadratoDiCinquecento)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    const CQuadrotto& vis = v->m_Scala.AreaVisibile();
    EXPECT_LE(vis.xmin, -500);
    EXPECT_GE(vis.xmax, 500);
    EXPECT_LE(vis.ymin, -500);
    EXPECT_GE(vis.ymax, 500);
    EXPECT_EQ(v->m_AdattaAlPrimoDisegno, 0);
}

TEST(Vista, SuggerimentiDiAggiornamento)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    const QImage prima = ImmagineBuffer(*v);

    // Hint 3 leaves the window untouched, whatever comes with it.
    CEnte* s = Aggiungi(doc, new CSegmento(CPuntoXYZ(-400, -400), CPuntoXYZ(400, 300)));
    v->OnUpdate(nullptr, 3, s);
    EXPECT_EQ(ImmagineBuffer(*v), prima);

    // An entity hint draws the entity at once; a full repaint then gives the same pixels.
    v->OnUpdate(nullptr, 0, s);
    const QImage conEnte = ImmagineBuffer(*v);
    EXPECT_NE(conEnte, prima);
    Dipingi(*v);
    EXPECT_EQ(ImmagineBuffer(*v), conEnte);

    // Empty, outside and off-window areas, and a transform hint: nothing drawn, transform kept.
    const CScala scala = v->m_Scala;
    CAreaAggiornata vuota{CQuadrotto()}, fuori{CQuadrotto(5000, 5000, 6000, 6000)};
    CScala altra;
    Aggiungi(doc, new CCerchio(CPuntoXYZ(0, 0), 100));
    for (CObject* o : std::initializer_list<CObject*>{&vuota, &fuori, &altra}) {
        v->OnUpdate(nullptr, 1, o);
        EXPECT_EQ(ImmagineBuffer(*v), conEnte);
        EXPECT_EQ(v->m_Scala.Client(), scala.Client());
        EXPECT_EQ(v->m_Scala.Scala(), scala.Scala());
    }

    // An area hint over the circle repaints that area with it; the transform comes back.
    CAreaAggiornata area(CQuadrotto(-100, -100, 100, 100));
    v->OnUpdate(nullptr, 1, &area);
    const QImage conArea = ImmagineBuffer(*v);
    EXPECT_NE(conArea, conEnte);
    EXPECT_EQ(v->m_Scala.Client(), scala.Client());
    EXPECT_EQ(v->m_Scala.AreaVisibile().xmin, scala.AreaVisibile().xmin);
    Dipingi(*v);
    EXPECT_EQ(ImmagineBuffer(*v), conArea);
    ImmagineBuffer(*v).save(VANTREL_CARTELLA_BUILD "/vista_aggiornamenti.png");
}

TEST(Vista, IlRiscontroDisegnatoDueVolteRipristinaIPixel)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CEnte* s = Aggiungi(v->GetDocument(), new CSegmento(CPuntoXYZ(-300, 0), CPuntoXYZ(300, 100)));
    v->OnUpdate(nullptr, 0, s);
    const QImage prima = ImmagineFinestra(*v);
    const CPuntoXYZ p(-200, -150), q(250, 180);
    const std::function<void()> membri[] = {
        [&] { v->DisegnaLineaXor(p, q, 1); },
        [&] { v->DisegnaLineaXor(p, q, 3); },
        [&] { v->DisegnaFrecciaXor(p, q); },
        [&] { v->DisegnaCroce(q); },
        [&] { v->DisegnaCerchioXor(p, 120); },
        [&] { v->DisegnaRettangoloXor(q, p, 2, PS_SOLID); },
        [&] { v->DisegnaRettangoloXor(p, q, 0, PS_DASH); },
        [&] { v->EvidenziaEnte(s, 0); },
        [&] { v->EvidenziaEnte(s, 1); },
        [&] { v->EvidenziaEnteSpesso(s, 0); },
        [&] { v->DisegnaDiscoInverso(p, 40); },
        [&] { v->EvidenziaEnte(nullptr, 0); },
    };
    int i = 0;
    for (const auto& m : membri) {
        m();
        if (i != 11) {
            EXPECT_NE(ImmagineFinestra(*v), prima) << i;
        }
        m();
        EXPECT_EQ(ImmagineFinestra(*v), prima) << i;
        ++i;
    }
}

// A live label (the slab defect readout's distances): the text's strokes, about 30 pixels high
// at any zoom, its lower left corner at the point; drawn again, it goes.
TEST(Vista, LEtichettaMostraIlTestoEDueVolteSparisce)
{
    const CString cartellaPrima = CartellaFontImpostata();
    ImpostaCartellaFont(VANTREL_CARTELLA_BUILD "/fonts/");
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    for (const double zoom : {1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        if (zoom > 1) v->SendMessage(WM_COMMAND, 32848), v->SendMessage(WM_COMMAND, 32848);
        const QImage prima = ImmagineFinestra(*v);
        const CPuntoXYZ p(-20, -10);
        int px = 0, py = 0;
        v->m_Scala.MondoASchermoIntero(p.x, p.y, &px, &py);
        v->DisegnaTestoXor("123.45", p);
        const QImage dopo = ImmagineFinestra(*v);
        int x0 = dopo.width(), y0 = dopo.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < dopo.height(); ++y)
            for (int x = 0; x < dopo.width(); ++x)
                if (dopo.pixel(x, y) != prima.pixel(x, y)) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, 0) << "nothing drawn";
        if (zoom == 1) dopo.save(VANTREL_CARTELLA_BUILD "/vista_etichetta.png");
        EXPECT_NEAR(x0, px, 3);
        EXPECT_NEAR(y1, py, 3);
        EXPECT_NEAR(y1 - y0, 30, 6);
        EXPECT_GT(x1 - x0, 3 * (y1 - y0)); // six characters side by side
        v->DisegnaTestoXor("123.45", p);
        EXPECT_EQ(ImmagineFinestra(*v), prima);
    }
    ImpostaCartellaFont(cartellaPrima);
}

TEST(Vista, PassiDiZoom)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    const double s = v->m_Scala.Scala();
    v->SendMessage(WM_COMMAND, 32848);
    EXPECT_DOUBLE_EQ(v->m_Scala.Scala(), 2 * s);
    v->SendMessage(WM_COMMAND, 32849);
    EXPECT_DOUBLE_EQ(v->m_Scala.Scala(), s);
    // The vertical bar's line-up step pans a tenth of half the visible height.
    const double oy = v->m_Scala.OrigineY();
    v->SendMessage(WM_VSCROLL, 0);
    EXPECT_NEAR(v->m_Scala.OrigineY() - oy, 300.0 / (2 * s) / 10 * s, 1e-6);
}

TEST(Vista, AutoscalaEVistaPrecedente)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    Aggiungi(v->GetDocument(), new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(2000, 10)));
    const double prima = v->m_Scala.Scala();
    const double ox = v->m_Scala.OrigineX();
    v->Autoscala(0);
    Dipingi(*v);
    EXPECT_LE(v->m_Scala.AreaVisibile().xmin, 0);
    EXPECT_GE(v->m_Scala.AreaVisibile().xmax, 2000);
    EXPECT_NE(v->m_Scala.Scala(), prima);
    // Width fit of a wide flat drawing: the same width as the full fit.
    const double piena = v->m_Scala.Scala();
    v->Autoscala(1);
    Dipingi(*v);
    EXPECT_NEAR(v->m_Scala.Scala(), piena, 1e-9);
    // A, then the previous view: the view shown before A.
    v->ZoomDoppio();
    Dipingi(*v);
    const double doppia = v->m_Scala.Scala(), origine = v->m_Scala.OrigineX();
    v->Autoscala(0);
    Dipingi(*v);
    EXPECT_NEAR(v->m_Scala.Scala(), piena, 1e-9);
    v->VistaPrecedente();
    Dipingi(*v);
    EXPECT_NEAR(v->m_Scala.Scala(), doppia, 1e-9);
    EXPECT_NEAR(v->m_Scala.OrigineX(), origine, 1e-6);
    (void)ox;
}

namespace {

// The printed solid lines on the world line y = 0, in drawing order, by their left device x.
std::vector<int> LineeSullAsse(CVantrelView& v, std::vector<RecordDC>* tutte = nullptr)
{
    CDCRegistratore dc(400, 300, true);
    dc.ImpostaStampa(true);
    v.OnDraw(&dc);
    int x = 0, y0 = 0;
    v.m_Scala.MondoASchermoIntero(0, 0, &x, &y0);
    std::vector<int> sinistre;
    for (const RecordDC& r : dc.Record())
        // The axis (dash-dot) left out; the page fits the drawing, which starts at the left edge.
        if (r.tipo == TipoRecordDC::Linea && r.punti[0].y == y0 && r.punti.back().y == y0 && r.StilePenna() == PS_SOLID)
            sinistre.push_back(std::min(r.punti[0].x, r.punti.back().x));
    if (tutte) *tutte = dc.Record();
    return sinistre;
}

} // namespace

TEST(Vista, OrdineDelDisegno)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    constexpr WORD stampato = LIVELLO_VISIBILE | LIVELLO_STAMPATO | LIVELLO_SELEZIONABILE | LIVELLO_MODIFICABILE;
    auto* contorni = new CLivello(11, "contorni [T]", RGB(255, 0, 0), 1, 0, stampato);
    auto* tratteggi = new CLivello(12, "tratteggi [T100]", RGB(0, 255, 0), 1, 0, stampato);
    doc->livelli.Add(contorni);
    doc->livelli.Add(tratteggi);
    doc->OrdinaLivelli();
    // The outline on the earlier layer, a stand-in hatch (a segment of the hatch kind) on the later one.
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)), 11));
    auto* tratteggio = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(tratteggio, 12));
    tratteggio->geometria.tipo = ENTE_CAMPITURA;
    doc->livelloCorrente = tratteggi;

    // Hatches first; the "[T]" layer at or below the current one 100 world units to the right.
    std::vector<int> linee = LineeSullAsse(*v);
    ASSERT_EQ(linee.size(), 2u);
    int x0 = 0, x100 = 0, y = 0;
    v->m_Scala.MondoASchermoIntero(0, 0, &x0, &y);
    v->m_Scala.MondoASchermoIntero(100, 0, &x100, &y);
    EXPECT_NEAR(linee[0], x0, 1);
    EXPECT_NEAR(linee[1], x100, 1);
    // Above the current layer it stays in place; the hatch still comes first.
    doc->livelloCorrente = contorni;
    tratteggio->geometria.tipo = ENTE_CAMPITURA;
    linee = LineeSullAsse(*v);
    ASSERT_EQ(linee.size(), 1u + (tratteggi->Visibile(contorni) ? 1u : 0u));
    for (int x : linee) EXPECT_NEAR(x, x0, 1);
}

TEST(Vista, Opzioni)
{
    AmbienteVista a;
    CWinApp* app = a.app.get();
    struct Caso { const char* bordo; double margine; int scala; bool barra; };
    const Caso casi[] = {{"5%", 0.05, 2, true}, {"5", 0.05, 0, false}, {"abc", 0, 1, true}, {"12.5%", 0.125, -1, true}};
    for (const Caso& c : casi) {
        app->WriteProfileString("", "BordoAutoscala", c.bordo);
        app->WriteProfileInt("", "VisualizzaScala", c.scala);
        app->WriteProfileInt("", "TastoCentro", 0);
        app->WriteProfileInt("Sfondo", "QualitaBitmap", 3);
        CVantrelView* v = a.NuovoDisegno();
        ASSERT_NE(v, nullptr);
        EXPECT_DOUBLE_EQ(v->m_Scala.Margine(), c.margine) << c.bordo;
        EXPECT_EQ(v->m_VisualizzaScala, c.barra) << c.scala;
        EXPECT_EQ(v->m_TastoCentro, 0);
        EXPECT_EQ(v->m_QualitaBitmap, 3);
    }
    // The other tests take the defaults.
    for (const char* chiave : {"BordoAutoscala", "VisualizzaScala", "TastoCentro"}) app->WriteProfileString("", chiave, nullptr);
    app->WriteProfileString("Sfondo", "QualitaBitmap", nullptr);
}

TEST(Vista, DisegnoSospesoEZoomAlLimite)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    const QImage prima = ImmagineBuffer(*v);
    Aggiungi(v->GetDocument(), new CSegmento(CPuntoXYZ(-400, -400), CPuntoXYZ(400, 400)));
    {
        // While an outside form runs, a paint shows the last buffer unchanged.
        CSospensioneAggiornamenti sospesa;
        Dipingi(*v);
        EXPECT_EQ(ImmagineBuffer(*v), prima);
        // A hold inside it (a long edit the form started) leaves it held when it ends.
        { CSospensioneAggiornamenti interna; }
        Dipingi(*v);
        EXPECT_EQ(ImmagineBuffer(*v), prima);
    }
    Dipingi(*v);
    EXPECT_NE(ImmagineBuffer(*v), prima);

    // "Doppia scala" at the largest scale leaves the scale, but the saved view is replaced.
    v->m_Scala.ImpostaScala(SCALA_MASSIMA * 0.75);
    const double limite = v->m_Scala.Scala();
    v->ZoomDoppio();
    EXPECT_EQ(v->m_Scala.Scala(), limite);
    v->m_Scala.ImpostaScala(1);
    v->VistaPrecedente();
    EXPECT_EQ(v->m_Scala.Scala(), limite);
}

TEST(Vista, IlMarcatoreVaSulLivelloVerificheSenzaAnnulla)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    ASSERT_NE(doc->livelloVerifiche, nullptr);
    const QImage prima = ImmagineBuffer(*v);
    v->AggiungiMarcatore(CPuntoXYZ(10, 20));
    ASSERT_EQ(doc->livelloVerifiche->enti.GetSize(), 1);
    CEnte* m = doc->livelloVerifiche->enti[0];
    EXPECT_EQ(TipoMarcatore(m->geometria.flag), 6);
    // Drawn into the buffer at once; nothing to undo.
    EXPECT_NE(ImmagineBuffer(*v), prima);
    EXPECT_FALSE(doc->Annulla());
    EXPECT_EQ(doc->livelloVerifiche->enti.GetSize(), 1);
}

TEST(Vista, ImmaginiAdattataEQuattroVolte)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno(640, 480);
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    const CPuntoXYZ q[] = {{0, 0}, {300, 0}, {300, 200}, {0, 200}};
    for (int i = 0; i < 4; ++i) Aggiungi(doc, new CSegmento(q[i], q[(i + 1) % 4]));
    Aggiungi(doc, new CCerchio(CPuntoXYZ(150, 100), 60));
    Aggiungi(doc, new CCerchio(CPuntoXYZ(150, 100), 20));
    Aggiungi(doc, new CSegmento(q[0], q[2]));
    Aggiungi(doc, new CSegmento(q[1], q[3]));
    for (const CPuntoXYZ& p : q) v->AggiungiMarcatore(p);
    v->AggiungiMarcatore(CPuntoXYZ(150, 100));
    v->Autoscala(0);
    Dipingi(*v);
    EXPECT_TRUE(ImmagineBuffer(*v).save(VANTREL_CARTELLA_BUILD "/vista_adattata.png"));
    v->ZoomDoppio();
    v->ZoomDoppio();
    Dipingi(*v);
    EXPECT_TRUE(ImmagineBuffer(*v).save(VANTREL_CARTELLA_BUILD "/vista_4x.png"));
}

TEST(Vista, LaRotellaTieneIlPuntoSottoIlCursore)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    struct Caso { short delta; double fattore; };
    const Caso casi[] = {{120, 1.2}, {-120, 1 / 1.2}, {240, 1.2}, {-360, 1 / 1.2}, {0, 1 / 1.2}};
    for (const Caso& c : casi) {
        const CPoint client(90, 70);
        const CPuntoXYZ prima = v->m_Scala.SchermoAMondoInPunto(client.x, client.y);
        const double scala = v->m_Scala.Scala();
        CPoint schermo = client;
        v->ClientToScreen(&schermo);
        // The user's wheel; a zero delta, which no wheel reports, as a message.
        if (c.delta != 0)
            RotellaMouse(*v, client, c.delta);
        else
            v->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), MAKELPARAM(schermo.x, schermo.y));
        EXPECT_NEAR(v->m_Scala.Scala(), scala * c.fattore, 1e-9) << c.delta;
        const CPuntoXYZ dopo = v->m_Scala.SchermoAMondoInPunto(client.x, client.y);
        EXPECT_NEAR(dopo.x, prima.x, 1.5 / v->m_Scala.Scala()) << c.delta;
        EXPECT_NEAR(dopo.y, prima.y, 1.5 / v->m_Scala.Scala()) << c.delta;
    }
}

TEST(Vista, TrascinamentiEScorrimentoAlCentro)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    v->m_TastoCentro = 1;
    const auto invia = [&](UINT msg, UINT flags, int x, int y) { v->SendMessage(msg, flags, MAKELPARAM(x, y)); };
    // A middle move of 3 pixels is no drag: the release glides the point to the centre.
    const double ox = v->m_Scala.OrigineX(), oy = v->m_Scala.OrigineY();
    TrascinaMouse(*v, CPoint(100, 100), CPoint(103, 97), MK_MBUTTON, 1);
    const CPoint c = v->m_Scala.Client().CenterPoint();
    EXPECT_NEAR(v->m_Scala.OrigineX() - ox, c.x - 103, 1e-9);
    EXPECT_NEAR(v->m_Scala.OrigineY() - oy, c.y - 97, 1e-9);

    // A middle drag pans by the mouse and its release does not glide.
    const double px = v->m_Scala.OrigineX(), py = v->m_Scala.OrigineY();
    TrascinaMouse(*v, CPoint(100, 100), CPoint(130, 90), MK_MBUTTON, 3);
    EXPECT_NEAR(v->m_Scala.OrigineX() - px, 30, 1e-9);
    EXPECT_NEAR(v->m_Scala.OrigineY() - py, -10, 1e-9);

    // Ctrl and a right drag up by 50 pixels zooms by 150/100.
    const double prima = v->m_Scala.Scala();
    TrascinaMouse(*v, CPoint(200, 150), CPoint(200, 100), MK_RBUTTON | MK_CONTROL, 5);
    EXPECT_NEAR(v->m_Scala.Scala(), prima * 150 / 100, 1e-9);

    // Ctrl and right drag zooms; back at the press height the view saved at the press returns.
    const double s = v->m_Scala.Scala(), zx = v->m_Scala.OrigineX();
    invia(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, 200, 150);
    invia(WM_MOUSEMOVE, MK_RBUTTON | MK_CONTROL, 200, 100);
    EXPECT_NEAR(v->m_Scala.Scala(), s * 150 / 100, 1e-9);
    invia(WM_MOUSEMOVE, MK_RBUTTON | MK_CONTROL, 200, 200);
    EXPECT_NEAR(v->m_Scala.Scala(), s * 100 / 150, 1e-9);
    invia(WM_MOUSEMOVE, MK_RBUTTON | MK_CONTROL, 200, 150);
    EXPECT_DOUBLE_EQ(v->m_Scala.Scala(), s);
    EXPECT_DOUBLE_EQ(v->m_Scala.OrigineX(), zx);
    // Half the client height or more does nothing further.
    invia(WM_MOUSEMOVE, MK_RBUTTON | MK_CONTROL, 200, 0);
    EXPECT_DOUBLE_EQ(v->m_Scala.Scala(), s);
}

// A size message that leaves the size as it was keeps what the buffer holds.
TEST(Vista, StessaMisuraTieneIlBuffer)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    const CRect r = v->RettangoloBuffer();
    ASSERT_GT(r.Width(), 2);
    ASSERT_GT(r.Height(), 2);
    const COLORREF segno = RGB(0x12, 0x34, 0x56);
    v->Buffer().SetPixel(1, 1, segno);
    v->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.Width(), r.Height()));
    EXPECT_EQ(v->Buffer().GetPixel(1, 1), segno);
    EXPECT_EQ(v->RettangoloBuffer(), r);
    v->GetDocument()->SetModifiedFlag(FALSE);
    v->GetParentFrame()->SendMessage(WM_CLOSE);
}

TEST(Vista, ChiudereLaVistaDelMotoreLaDimentica)
{
    AmbienteVista a;
    CGestoreComandi motore;
    int svuotamenti = 0;
    ServiziDellaVista().riempiComboLivelli = [&](CVantrelDoc* d) { svuotamenti += d == nullptr; };
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelView* altra = a.NuovoDisegno();
    ASSERT_NE(altra, nullptr);
    motore.Vista = v;
    // The engine's preview and highlight may sit in a view it is not working in.
    motore.VistaAnteprima = altra;
    motore.VistaEvidenziata = altra;
    // Closing that view leaves the current one alone and forgets the others.
    altra->GetDocument()->SetModifiedFlag(FALSE);
    altra->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(motore.Vista, v);
    EXPECT_EQ(motore.VistaAnteprima, nullptr);
    EXPECT_EQ(motore.VistaEvidenziata, nullptr);
    EXPECT_EQ(svuotamenti, 0);
    v->GetDocument()->SetModifiedFlag(FALSE);
    v->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(motore.Vista, nullptr);
    EXPECT_EQ(svuotamenti, 1);
    ServiziDellaVista().riempiComboLivelli = nullptr;
}

// The view's picture of a drawing of labels (faces, sizes, slants, lines, alignments), tool
// circles and arcs is the same whether the labels come from the drawing layer's kept pixels or
// from Qt each time, at fit and zoomed in.
TEST(Vista, IlDisegnoConITestiTenutiEQuelloDiQt)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno(640, 480);
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    const char* const facce[] = {"Arial", "Times New Roman", "Courier New"};
    const int allineamenti[] = {8, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_TOP, TA_CENTER | TA_BOTTOM};
    for (int i = 0; i < 120; ++i) {
        const double x = (i % 12) * 25.0, y = (i / 12) * 20.0;
        const std::string etichetta = "P" + std::to_string(i % 17) + "-" + std::to_string(i % 5);
        CTesto* t = new CTesto(x, y, etichetta.c_str(), facce[i % 3], 400, i % 8, 3 + (i % 4) * 1.5);
        t->allineamento = allineamenti[i % 4];
        t->colore = RGB(40 * (i % 6), 90, 200 - i);
        Aggiungi(doc, t);
        Aggiungi(doc, new CSegmento(CPuntoXYZ(x, y, 0.5 + (i % 3)), CPuntoXYZ(x + 12, y + 7, 0.25)));
        Aggiungi(doc, new CArco(CPuntoXYZ(x + 5, y + 5), 3 + i % 4, 0.3, 2.9));
    }
    auto immagini = [&](bool cache) {
        gdi::ImpostaCacheFont(cache);
        v->Autoscala(0);
        Dipingi(*v);
        std::pair<QImage, QImage> r;
        r.first = ImmagineBuffer(*v);
        v->ZoomDoppio();
        v->ZoomDoppio();
        Dipingi(*v);
        r.second = ImmagineBuffer(*v);
        gdi::ImpostaCacheFont(true);
        return r;
    };
    const auto qt = immagini(false);
    const auto prima = immagini(true);
    const auto dopo = immagini(true);
    EXPECT_TRUE(qt.first == prima.first && qt.first == dopo.first);
    EXPECT_TRUE(qt.second == prima.second && qt.second == dopo.second);
    EXPECT_NE(qt.first, qt.second);
    EXPECT_TRUE(dopo.first.save(VANTREL_CARTELLA_BUILD "/vista_testi.png"));
    EXPECT_TRUE(dopo.second.save(VANTREL_CARTELLA_BUILD "/vista_testi_4x.png"));
}

// A DXF's colour 7 arrives black: on the dark screen it is drawn in the background's contrast
// (white over the default black-to-blue gradient), by a full paint and by an entity hint alike;
// the printed page and the entity keep black.
TEST(Vista, IlNeroSulloSfondoScuroSiVedeEInStampaRestaNero)
{
    struct Caso
    {
        ColoriSfondo sfondo;
        COLORREF atteso;
    };
    const Caso casi[] = {
        {ColoriSfondo{}, RGB(255, 255, 255)},
        {ColoriSfondo{false, RGB(255, 255, 255), 0, 0, 0}, RGB(0, 0, 0)},
        {ColoriSfondo{false, RGB(0, 0, 200), 0, 0, 0}, RGB(255, 255, 0)},
        {ColoriSfondo{true, 0, RGB(240, 240, 240), RGB(200, 200, 255), 0}, RGB(0, 0, 0)},
    };
    for (const Caso& c : casi) EXPECT_EQ(ColoreSuFondo(RGB(0, 0, 0), FondoVista(c.sfondo)), c.atteso) << std::hex << c.sfondo.sfondo0;

    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    doc->coloriSfondo = ColoriSfondo{};
    auto* nero = static_cast<CSegmento*>(Aggiungi(doc, new CSegmento(CPuntoXYZ(-300, 0), CPuntoXYZ(300, 0))));
    nero->colore = RGB(0, 0, 0);
    nero->spessore = 1;
    int x = 0, y = 0;
    v->m_Scala.MondoASchermoIntero(0, 0, &x, &y);
    auto coloreSulSegmento = [&] { return ImmagineBuffer(*v).pixel(x, y) & 0xFFFFFFu; };
    v->OnUpdate(nullptr, 0, nero);
    EXPECT_EQ(coloreSulSegmento(), 0xFFFFFFu);
    Dipingi(*v);
    EXPECT_EQ(coloreSulSegmento(), 0xFFFFFFu);
    // A repaint of the area, then a light background: black stays black.
    CAreaAggiornata area(CQuadrotto(-100, -100, 100, 100));
    v->OnUpdate(nullptr, 1, &area);
    EXPECT_EQ(coloreSulSegmento(), 0xFFFFFFu);
    doc->coloriSfondo = ColoriSfondo{false, RGB(255, 255, 255), 0, 0, 0};
    Dipingi(*v);
    EXPECT_EQ(coloreSulSegmento(), 0u);
    EXPECT_EQ(nero->colore, RGB(0, 0, 0));

    doc->coloriSfondo = ColoriSfondo{};
    CDCRegistratore pagina(400, 300, true);
    pagina.ImpostaStampa(true);
    v->OnDraw(&pagina);
    int neri = 0;
    for (const RecordDC& r : pagina.Record())
        if (r.tipo == TipoRecordDC::Linea && r.colorePenna == RGB(0, 0, 0) && r.punti.size() == 2 && r.StilePenna() == PS_SOLID) {
            const QPoint m((r.punti[0].x + r.punti[1].x) / 2, (r.punti[0].y + r.punti[1].y) / 2);
            neri += (pagina.Immagine()->pixel(m) & 0xFFFFFFu) == 0;
        }
    EXPECT_GT(neri, 0);
}

// The palette on screen over each background: a colour too close to it is drawn with more
// contrast than it had, a colour far enough stays as it is, and no two colours of the palette,
// black aside, become one. On the default view the rapids' dark blue is drawn lighter, by an
// entity hint and by a paint; the entity and the printed page keep it.
TEST(Vista, IColoriScuriSulloSfondoScuroSiVedono)
{
    const ColoriSfondo sfondi[] = {
        ColoriSfondo{},
        ColoriSfondo{false, RGB(255, 255, 255), 0, 0, 0},
        ColoriSfondo{false, RGB(0, 0, 128), 0, 0, 0},
        ColoriSfondo{false, RGB(128, 128, 128), 0, 0, 0},
    };
    for (const ColoriSfondo& sfondo : sfondi) {
        const COLORREF fondo = sfondo.sfumato ? ColoreSfumato(sfondo.sfondo1, sfondo.sfondo2, 0.5) : sfondo.sfondo0;
        SCOPED_TRACE(testing::Message() << std::hex << fondo);
        std::set<COLORREF> visti;
        for (COLORREF c : TabellaColori16) {
            if (c == 0) continue; // black keeps its own rule
            const COLORREF schermo = ColoreSuFondo(c, FondoVista(sfondo));
            if (RapportoContrasto(c, fondo) >= 3) {
                EXPECT_EQ(schermo, c) << std::hex << c;
            } else {
                EXPECT_GT(RapportoContrasto(schermo, fondo), RapportoContrasto(c, fondo)) << std::hex << c;
            }
            visti.insert(schermo);
        }
        EXPECT_EQ(visti.size(), 15u);
    }
    const ColoriSfondo predefinito{};
    for (COLORREF c : {COLORREF(0x800000), COLORREF(0x000080)}) {
        EXPECT_NE(ColoreSuFondo(c, FondoVista(predefinito)), c) << std::hex << c;
        EXPECT_GE(RapportoContrasto(ColoreSuFondo(c, FondoVista(predefinito)), ColoreSfumato(predefinito.sfondo1, predefinito.sfondo2, 0.5)), 3);
    }

    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    doc->coloriSfondo = ColoriSfondo{};
    auto* rapido = static_cast<CSegmento*>(Aggiungi(doc, new CSegmento(CPuntoXYZ(-300, 0), CPuntoXYZ(300, 0))));
    rapido->colore = 0x800000;
    rapido->spessore = 1;
    int x = 0, y = 0;
    v->m_Scala.MondoASchermoIntero(0, 0, &x, &y);
    const COLORREF atteso = ColoreSuFondo(0x800000, FondoVista(doc->coloriSfondo));
    const QRgb attesoQt = qRgb(GetRValue(atteso), GetGValue(atteso), GetBValue(atteso)) & 0xFFFFFFu;
    auto coloreSulSegmento = [&] { return ImmagineBuffer(*v).pixel(x, y) & 0xFFFFFFu; };
    v->OnUpdate(nullptr, 0, rapido);
    EXPECT_EQ(coloreSulSegmento(), attesoQt);
    Dipingi(*v);
    EXPECT_EQ(coloreSulSegmento(), attesoQt);
    EXPECT_EQ(rapido->colore, COLORREF(0x800000));
    CDCRegistratore pagina(400, 300, true);
    pagina.ImpostaStampa(true);
    v->OnDraw(&pagina);
    bool blu = false;
    for (const RecordDC& r : pagina.Record()) blu = blu || (r.tipo == TipoRecordDC::Linea && r.colorePenna == COLORREF(0x800000));
    EXPECT_TRUE(blu);
}

TEST(Vista, LAreaDiPickLeggePickRangeComeLoSnap)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno(600, 300);
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    const double lato = v->RettangoloVisibile().LatoMaggiore();
    const double pixel = 1 / v->m_Scala.Scala();
    // PickRange divides the view's larger side, as the snap reads it; 0 falls back to 20.
    for (int range : {20, 40, 0}) {
        SCOPED_TRACE(range);
        a.app->WriteProfileInt("", "PickRange", range);
        const CQuadrotto q = v->AreaPick(CPuntoXYZ(10, 20));
        const double r = lato / (range ? range : 20);
        EXPECT_NEAR(q.xmin, 10 - r, 1e-9);
        EXPECT_NEAR(q.xmax, 10 + r, 1e-9);
        EXPECT_NEAR(q.ymin, 20 - r, 1e-9);
        EXPECT_NEAR(q.ymax, 20 + r, 1e-9);
    }
    a.app->WriteProfileString("", "PickRange", nullptr);
    // A fillet with the automatic corner, picked on one side twelve pixels from the corner, finds the other side.
    CEnte* orizzontale = Aggiungi(doc, new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(300, 0)));
    Aggiungi(doc, new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(0, 300)));
    const CPuntoXYZ pick(12 * pixel, 0);
    const CQuadrotto area = v->AreaPick(pick);
    EXPECT_TRUE(doc->Raccorda(2 * pixel, 0, pick, orizzontale, pick, orizzontale, false, true, true, &area));
}
