// The view's overlays: the picture's visible pixels, the grid and its labels, the slab outlines,
// the measured distance, and a screenshot with grid labels, markers and the tooltip composed in.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include "AmbienteVista.h"
#include "commands/CGestoreComandi.h"
#include "document/CIngombro.h"
#include "document/ImmagineSfondo.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "integration/Traduzione.h"
#include "platform/gdi/DCRegistratore.h"

TEST(Sovrapposizioni, PixelVisibiliDellImmagine)
{
    // A 40 × 30 picture on (0, 0)-(80, 60): pixels 2 world units wide.
    const CQuadrotto r(0, 0, 80, 60);
    struct Caso
    {
        CQuadrotto visibile;
        bool vede;
        int x0, y0, x1, y1;
    } casi[] = {
        {CQuadrotto(-1000, -1000, 1000, 1000), true, 0, 0, 40, 30}, // clamped to the picture's bits
        {CQuadrotto(10, 10, 20, 20), true, 4, 4, 11, 11},            // one pixel more each side
        {CQuadrotto(79, 59, 500, 500), true, 38, 28, 40, 30},
        {CQuadrotto(-50, -50, 0.5, 0.5), true, 0, 0, 2, 2},
        {CQuadrotto(200, 200, 300, 300), false, 0, 0, 0, 0},
    };
    for (const Caso& c : casi) {
        // Starting from -1 makes a bound that the function leaves unset fail the comparisons
        // below.
        int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
        ASSERT_EQ(PixelVisibiliSfondo(r, 40, 30, c.visibile, &x0, &y0, &x1, &y1), c.vede) << c.visibile.xmin;
        // When nothing is visible only the return value matters; the four bounds are not examined.
        if (!c.vede) continue;
        EXPECT_EQ(x0, c.x0);
        EXPECT_EQ(y0, c.y0);
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(y1, c.y1);
        EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= 40 && y1 <= 30);
    }
    int a, b, c, d;
    // A picture with no columns, and then a default-constructed placement rectangle, must both be
    // refused rather than used to work out a pixel size.
    EXPECT_FALSE(PixelVisibiliSfondo(r, 0, 30, r, &a, &b, &c, &d));
    EXPECT_FALSE(PixelVisibiliSfondo(CQuadrotto(), 40, 30, r, &a, &b, &c, &d));
}

namespace {
// Counts the lines of one grid drawing. Each call uses a fresh recorder, so counts from earlier
// calls do not add up.
int Linee(CVantrelView& v)
{
    CDCRegistratore dc(400, 300);
    v.DisegnaGriglia(&dc, 1);
    return dc.Conta(TipoRecordDC::Linea);
}
} // namespace

TEST(Sovrapposizioni, GrigliaSecondoLaScala)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno(400, 300);
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    doc->griglia.visualizza = true;
    // The grid is still expected to appear below, so drawing it depends on visualizza and not on
    // this flag.
    doc->griglia.abilita = false;
    doc->griglia.passo1 = 5;
    doc->griglia.testo1 = true;
    // 5 pixels a step at 1 pixel per millimetre: not drawn; at 3, drawn with labels.
    v->m_Scala.ImpostaScala(1);
    // The visible area is recomputed after every change of scale, before drawing, so the grid
    // covers what the new scale shows.
    v->m_Scala.AggiornaAreaVisibile();
    EXPECT_EQ(Linee(*v), 0);
    v->m_Scala.ImpostaScala(3);
    v->m_Scala.AggiornaAreaVisibile();
    // A recorder of its own, since labels are counted as well as lines. At 15 pixels a step, a 400
    // × 300 window holds about 26 vertical and 20 horizontal lines, well above the threshold of
    // 20.
    CDCRegistratore dc(400, 300);
    v->DisegnaGriglia(&dc, 1);
    EXPECT_GT(dc.Conta(TipoRecordDC::Linea), 20);
    EXPECT_GT(dc.Conta(TipoRecordDC::Testo), 20);
    // The scale stays at 3, where the grid was just drawn, so a count of zero can only come from
    // this switch.
    doc->griglia.visualizza = false;
    EXPECT_EQ(Linee(*v), 0);
}

TEST(Sovrapposizioni, LastreEDistanza)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno(400, 300);
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    // The word is matched anywhere in the name and regardless of case: "la Lastra" counts as the
    // first one, ahead of "seconda lastra".
    const char* nomi[] = {"altra", "la Lastra", "seconda lastra"};
    for (int i = 0; i < 3; ++i) {
        CIngombro area;
        // All three areas share the same rectangle, so only the displacement can tell their
        // outlines apart.
        area.rettangolo = CQuadrotto(0, 0, 100, 50);
        area.flag = INGOMBRO_VISIBILE;
        area.nome = nomi[i];
        doc->ingombri.Add(area);
    }
    // The first "lastra" in place, the other lastra not drawn, any other displaced by the offset.
    CDCRegistratore dc(400, 300);
    // The offset is subtracted: with -100, an area whose left side is at 0 is drawn from world x =
    // 100. That is why x100 is one of the two positions looked for.
    v->DisegnaLastra(&dc, -100);
    int x0, y0, x100, y100;
    v->m_Scala.MondoASchermoIntero(0, 0, &x0, &y0);
    v->m_Scala.MondoASchermoIntero(100, 0, &x100, &y100);
    std::vector<int> sinistre;
    for (const RecordDC& r : dc.Record()) {
        // Finds the leftmost pixel of each recorded item, whether it was drawn as points or as a
        // rectangle, whose sides may come in either order. The value 1 << 30 means no coordinate
        // was found, and such records are left out.
        int minimo = 1 << 30;
        for (const CPoint& p : r.punti) minimo = std::min<int>(minimo, p.x);
        if (r.tipo == TipoRecordDC::Rettangolo) minimo = std::min<int>(r.rettangolo.left, r.rettangolo.right);
        if (minimo != 1 << 30) sinistre.push_back(minimo);
    }
    ASSERT_FALSE(sinistre.empty());
    // One pixel of slack absorbs the rounding from world to screen.
    EXPECT_NE(std::find_if(sinistre.begin(), sinistre.end(), [&](int x) { return std::abs(x - x0) <= 1; }), sinistre.end());
    EXPECT_NE(std::find_if(sinistre.begin(), sinistre.end(), [&](int x) { return std::abs(x - x100) <= 1; }), sinistre.end());

    // A 3-4-5 triangle gives a whole number. Besides returning the distance, the call leaves it on
    // the clipboard as plain text, "5" with no decimals.
    EXPECT_DOUBLE_EQ(v->MostraDistanza(CPuntoXYZ(0, 0), CPuntoXYZ(3, 4)), 5);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("5"));
}

TEST(Sovrapposizioni, SchermataConGrigliaMarcatoriESuggerimento)
{
    AmbienteVista a;
    CGestoreComandi motore;
    CVantrelView* v = a.NuovoDisegno(640, 480);
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    motore.Vista = v;
    motore.Documento = doc;
    const CPuntoXYZ q[] = {{0, 0}, {300, 0}, {300, 200}, {0, 200}};
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this lambda, not the
    // whole test.
    auto aggiungi = [&](CEnte* e, COLORREF colore) {
        e->colore = colore;
        ASSERT_TRUE(doc->AggiungiEnteAlLivello(e, 1));
    };
    // The modulo joins the last corner back to the first, closing the rectangle.
    for (int i = 0; i < 4; ++i) aggiungi(new CSegmento(q[i], q[(i + 1) % 4]), RGB(255, 255, 255));
    aggiungi(new CCerchio(CPuntoXYZ(150, 100), 60), RGB(0, 255, 255));
    aggiungi(new CCerchio(CPuntoXYZ(150, 100), 20), RGB(255, 128, 0));
    aggiungi(new CSegmento(q[0], q[2]), RGB(255, 80, 80));
    doc->griglia.visualizza = true;
    doc->griglia.passo1 = 50;
    doc->griglia.passo2 = 100;
    doc->griglia.testo1 = doc->griglia.testo2 = true;
    doc->griglia.colorePenna1 = RGB(60, 60, 60);
    // Called once the pen colour has been set, so that the pens are made from the new value before
    // anything is painted.
    doc->griglia.CreaPenne();
    v->MarcaEstremi(false);
    v->MarcaLivelliSistema(TUTTI_I_TIPI, false);
    // The scale is fitted after all entities exist and before painting, because the pictures below
    // are taken from what Dipingi has drawn.
    v->Autoscala(0);
    Dipingi(*v);
    // The tooltip over the circle, composed into the picture where the window would show it.
    auto conSuggerimento = [&](const char* file) {
        int x, y;
        // (130, 100) is the leftmost point of the circle of radius 20 around (150, 100). The
        // rectangle's diagonal passes about 11 units away, so the circle is the nearest entity.
        // The pixel is worked out on each call, which keeps the point right after zooming.
        v->m_Scala.MondoASchermoIntero(130, 100, &x, &y);
        v->m_UltimoMouse = CPoint(x, y);
        // Nothing is selected here, so the text has to be forced.
        const CString testo = v->TestoSottoIlMouse(true);
        QImage im = ImmagineBuffer(*v);
        QPainter p(&im);
        // Measures the text first, so that the background and frame can be sized to it, with 3
        // pixels of margin, before the text is drawn over them.
        const QRect box = p.boundingRect(QRect(x + 4, y + 20, 300, 200), Qt::AlignLeft | Qt::AlignTop,
                                         QString::fromLatin1(testo.GetString()));
        p.fillRect(box.adjusted(-3, -3, 3, 3), QColor(255, 255, 225));
        p.setPen(Qt::black);
        p.drawRect(box.adjusted(-3, -3, 3, 3));
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(testo.GetString()));
        // The painter must be finished before the image it draws on is saved.
        p.end();
        EXPECT_TRUE(im.save(QString::fromLatin1(VANTREL_CARTELLA_BUILD "/") + file));
        return testo;
    };
    EXPECT_EQ(conSuggerimento("vista_griglia_adattata.png").Left(7), CString("Cerchio"));
    // Two doublings make the 4x of the file name. The view is painted again afterwards, otherwise
    // the saved picture would still show the old scale.
    v->ZoomDoppio();
    v->ZoomDoppio();
    Dipingi(*v);
    EXPECT_EQ(conSuggerimento("vista_griglia_4x.png").Left(7), CString("Cerchio"));
}

TEST(Sovrapposizioni, Legende)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno(400, 300);
    ASSERT_NE(v, nullptr);
    const CRect client(0, 0, 400, 300);
    int barra = 0;
    // The hook reads barra by reference, so each case changes the reported bar just by assigning
    // the variable.
    ServiziDellaVista().barraSchedeMostrata = [&] { return barra; };
    struct Caso
    {
        int barra;
        int testi;
        const char* primo;
        int yPrimo;
    } casi[] = {{0, 0, "", 0}, {285, 3, "Velocit{a} rapidi", 300 - 45}, {367, 4, "Attacco", 300 - 60}};
    for (const Caso& c : casi) {
        barra = c.barra;
        CDCRegistratore dc(400, 300);
        v->LegendaVelocita(&dc, client);
        v->LegendaColori(&dc, client);
        const auto testi = dc.DiTipo(TipoRecordDC::Testo);
        ASSERT_EQ(static_cast<int>(testi.size()), c.testi) << c.barra;
        EXPECT_EQ(dc.Conta(TipoRecordDC::Linea), c.testi);
        if (c.testi == 0) continue;
        // Compared through TraduciTesto because the legend shows the translated text, not the
        // source string with its {a} notation.
        EXPECT_EQ(testi[0]->testo, TraduciTesto(c.primo));
        EXPECT_EQ(testi[0]->punti[0], CPoint(30, c.yPrimo));
    }
    // Legends off: nothing.
    barra = 367;
    v->m_VisualizzaLegenda = false;
    CDCRegistratore dc(400, 300);
    v->LegendaColori(&dc, client);
    EXPECT_EQ(dc.Conta(TipoRecordDC::Testo), 0);
    // The hook refers to a local variable and must not outlive the test.
    ServiziDellaVista().barraSchedeMostrata = nullptr;
}

// The key 'B' hides and shows the picture; hidden it is neither drawn nor lost: it stays present
// for the next save.
TEST(Sovrapposizioni, TastoBNascondeLImmagineSenzaToglierla)
{
    AmbienteVista a;
    CVantrelView* v = a.NuovoDisegno(400, 300);
    ASSERT_NE(v, nullptr);
    CVantrelDoc* doc = v->GetDocument();
    CSfondo& s = doc->sfondo;
    ASSERT_NE(s.Immagine.Create(4, 4, 24), nullptr);
    s.Immagine.Posizionamento.Imposta(0, 0, 40, 40);
    s.Presente = true;
    StatoTasti stato;
    // Handling a key has two steps: AzioneDelTasto turns it into an action, and EseguiTasto
    // carries it out on the view. The action holds no on or off state, so the same one is run
    // again below to undo itself.
    const AzioneTasto b = AzioneDelTasto('B', stato);
    ASSERT_EQ(b.effetto, EffettoTasto::Sfondo);
    v->EseguiTasto(b);
    EXPECT_FALSE(s.Visibile);
    EXPECT_TRUE(s.Presente);
    // HaImmagine is false for a hidden picture while SfondoPresente stays true. Code that must not
    // lose the picture, such as saving, has to rely on the second.
    EXPECT_FALSE(s.HaImmagine());
    EXPECT_TRUE(SfondoPresente(s));
    v->EseguiTasto(b);
    EXPECT_TRUE(s.Visibile);
    EXPECT_TRUE(s.HaImmagine());
    // Without a picture the key does nothing.
    s.Presente = false;
    v->EseguiTasto(b);
    EXPECT_TRUE(s.Visibile);
}
