#include <cmath>
#include <vector>

#include <QCloseEvent>
#include <QImage>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include "SupportoSimula.h"
#include "geometry/CQuadrotto.h"
#include "geometry/CScala.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DCRegistratore.h"
#include "platform/ui/VirtualKeys.h"
#include "profiles/Simulazione.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {

class Simulazione : public SimulaTest
{
protected:
    Simulazione() : scala(50, 150, 1)
    {
        scala.ImpostaFinestra(CRect(0, 0, 400, 300), FALSE);
        AzzeraStatoTasti();
        ImpostaVelocitaSimulazione(1);
    }
    ~Simulazione() override
    {
        AzzeraStatoTasti();
        ImpostaVelocitaSimulazione(1);
    }

    // Tool circles drawn and erased, and path lines left.
    int Utensili() const { return Conta(TipoRecordDC::Polilinea, R2_NOT); }
    int Percorso() const { return Conta(TipoRecordDC::Linea, R2_COPYPEN); }
    int Conta(TipoRecordDC tipo, int rop2) const
    {
        int n = 0;
        for (const RecordDC* r : dc.DiTipo(tipo)) n += r->rop2 == rop2;
        return n;
    }

    static void Tocca(int tasto)
    {
        ImpostaStatoTasto(tasto, true);
        ImpostaStatoTasto(tasto, false);
    }

    CDCRegistratore dc{400, 300, false};
    CScala scala;
};

} // namespace

TEST(SimulazionePassi, PassiPerMembro)
{
    const CQuadrotto lato2000(0, 0, 2000, 500);
    struct Caso
    {
        int passi;
        double lunghezza;
        int attesi;
    } casi[] = {{0, 5, 5}, {0, 3000, 2000}, {0, 0.2, 1}, {3, 5, 3}, {3, 3000, 3}, {-2, 5, 2}, {-2, 3000, 1500}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(::testing::Message() << "steps " << c.passi << " length " << c.lunghezza);
        EXPECT_EQ(PassiMembro(c.lunghezza, PassoBaseSimulazione(lato2000, c.passi), c.passi), c.attesi);
    }
    EXPECT_EQ(PassoBaseSimulazione(CQuadrotto(0, 0, 1, 1), 0), 0.001);
    EXPECT_EQ(PassiMembro(NAN, 1, 0), 1);
    EXPECT_EQ(PassiMembro(1e300, 1e-300, 0), 2000);
}

TEST(SimulazionePassi, OffsetDelloSmusso)
{
    EXPECT_NEAR(OffsetSmussoSchermo(45, 10, 1, 1), 10, 1e-9);
    EXPECT_NEAR(OffsetSmussoSchermo(45, 10, -1, 2), -20, 1e-9);
    // Held short of the vertical: finite whatever the angle.
    EXPECT_TRUE(std::isfinite(OffsetSmussoSchermo(90, 10, 1, 1)));
    EXPECT_EQ(OffsetSmussoSchermo(90, 10, 1, 1), OffsetSmussoSchermo(135, 10, 1, 1));
    EXPECT_EQ(OffsetSmussoSchermo(NAN, 10, 1, 1), 0);
}

TEST_F(Simulazione, OgniMembroInPassiFissi)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_FALSE(p.SimulaLavorazione(&dc, scala, 3, false));
    // The first member from its start (4 steps), the others from their first step (3 each);
    // each step draws the tool and erases it.
    EXPECT_EQ(Utensili(), 2 * 13);
    EXPECT_EQ(Percorso(), 12);
    EXPECT_EQ(scala.Marcatore(), 5);
}

TEST_F(Simulazione, EscFermaSubito)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Tocca(VK_ESCAPE);
    EXPECT_TRUE(p.SimulaLavorazione(&dc, scala, 3, false));
    EXPECT_EQ(Utensili(), 2);
    EXPECT_EQ(Percorso(), 0);
    EXPECT_EQ(scala.Marcatore(), 5);
}

TEST_F(Simulazione, EscDuranteLaSequenza)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Each step waits 10 ms: Esc comes during the first member, well before the last.
    QTimer::singleShot(35, [] { ImpostaStatoTasto(VK_ESCAPE, true); });
    EXPECT_TRUE(p.SimulaLavorazione(&dc, scala, 5, false));
    EXPECT_GE(Percorso(), 1);
    EXPECT_LT(Percorso(), 20);
    EXPECT_EQ(Utensili() % 2, 0);
}

TEST_F(Simulazione, PiuRaddoppiaIlPassoEMenoNonScendeSottoUno)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Tocca(VK_ADD);
    EXPECT_FALSE(p.SimulaLavorazione(&dc, scala, 3, false));
    EXPECT_EQ(VelocitaSimulazione(), 2);
    // Steps 0 and 2 of the first member, 1 and 3 of the others.
    EXPECT_EQ(Utensili(), 2 * 8);

    dc.Svuota();
    ImpostaVelocitaSimulazione(1);
    Tocca(VK_SUBTRACT);
    Tocca(VK_OEM_MINUS);
    EXPECT_FALSE(p.SimulaLavorazione(&dc, scala, 3, false));
    EXPECT_EQ(VelocitaSimulazione(), 1);
    EXPECT_EQ(Utensili(), 2 * 13);

    ImpostaVelocitaSimulazione(5000);
    EXPECT_EQ(VelocitaSimulazione(), VELOCITA_SIMULAZIONE_MASSIMA);
}

TEST_F(Simulazione, PausaEStopDuranteLaPausa)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Tocca('P');
    QTimer::singleShot(60, [] { Tocca('P'); });
    EXPECT_FALSE(p.SimulaLavorazione(&dc, scala, 3, false));
    EXPECT_EQ(Percorso(), 12);

    // A stop asked while paused ends the simulation when the member ends.
    dc.Svuota();
    Tocca('P');
    QTimer::singleShot(60, [] { Tocca(VK_ESCAPE); });
    EXPECT_TRUE(p.SimulaLavorazione(&dc, scala, 3, false));
    EXPECT_EQ(Percorso(), 3);
}

TEST_F(Simulazione, ChiusuraDellaFinestraFerma)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    QObject finestra;
    QCoreApplication::postEvent(&finestra, new QCloseEvent);
    EXPECT_TRUE(p.SimulaLavorazione(&dc, scala, 3, false));
    EXPECT_EQ(Percorso(), 0);
    EXPECT_TRUE(CProfilo::PompaMessaggi());
}

TEST_F(Simulazione, PompaScartaITastiMaNeTieneLoStato)
{
    class Conta : public QObject
    {
    public:
        int tasti = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress) ++tasti;
            return QObject::event(e);
        }
    } bersaglio;
    QCoreApplication::postEvent(&bersaglio, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(&bersaglio, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));
    QCoreApplication::postEvent(&bersaglio, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    QCoreApplication::postEvent(&bersaglio, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
    EXPECT_TRUE(CProfilo::PompaMessaggi());
    // A and the arrows move the view; Esc and the others only reach the key state.
    EXPECT_EQ(bersaglio.tasti, 2);
    EXPECT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
}

TEST_F(Simulazione, TestePiuDelMassimoNonEsconoDallaTabella)
{
    struct Caso
    {
        int teste, maschera, cerchi;
    } casi[] = {{50, 0xFFFF, 10}, {3, 0x5, 2}, {-4, 0xF, 1}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.teste);
        dc.Svuota();
        CProfilo& p = Poligono({{0, 0}, {10, 0}}, false);
        p.GetAt(0)->ImpostaAttributoIntero(-10, c.teste);
        p.GetAt(0)->ImpostaAttributoIntero(-11, c.maschera);
        p.GetAt(0)->ImpostaAttributoReale(-12, 5);
        p.GetAt(0)->ImpostaAttributoReale(-13, 0);
        EXPECT_FALSE(p.SimulaLavorazione(&dc, scala, 1, true));
        // Two steps, each drawing and erasing one circle per head in use.
        EXPECT_EQ(Utensili(), 2 * 2 * c.cerchi);
        EXPECT_EQ(Percorso(), c.cerchi);
    }
}

TEST_F(Simulazione, LineaDelloSmussoPerLatoEVerso)
{
    struct Caso
    {
        int lato;
        int verso;
        int dy;
    } casi[] = {{0, 1, -10}, {2, 1, 10}, {-1, 1, 10}, {5, 1, -10}, {0, -1, 10}, {2, -1, -10}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(::testing::Message() << "side " << c.lato << " orientation " << c.verso);
        dc.Svuota();
        CProfilo& p = Poligono({{0, 0}, {10, 0}}, false);
        p.QuotaZ = 10;
        p.Verso = c.verso;
        p.GetAt(0)->ImpostaAttributoReale(-58, 45);
        p.GetAt(0)->ImpostaAttributoReale(-59, 45);
        if (c.lato) p.GetAt(0)->ImpostaAttributoIntero(-57, c.lato);
        EXPECT_FALSE(p.SimulaLavorazione(&dc, scala, 1, false));
        int linee = 0;
        for (const RecordDC* r : dc.DiTipo(TipoRecordDC::Linea)) {
            if (r->rop2 != R2_NOT) continue;
            ++linee;
            ASSERT_EQ(r->punti.size(), 2u);
            const CPoint a = r->punti[0], b = r->punti[1];
            EXPECT_EQ(a.x, b.x);
            const CPoint& bordo = a.y == 150 ? b : a;
            EXPECT_EQ(bordo.y - 150, c.dy);
        }
        EXPECT_EQ(linee, 4);
    }
}

TEST_F(Simulazione, FacceDelloSmussoSenzaAnimazione)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}}, false);
    p.QuotaZ = 10;
    p.GetAt(0)->ImpostaAttributoReale(-58, 45);
    p.GetAt(0)->ImpostaAttributoReale(-59, 90);
    Tocca(VK_ESCAPE); // no keys are read in this mode
    EXPECT_FALSE(p.SimulaLavorazione(&dc, scala, -1, false));
    EXPECT_EQ(Utensili(), 0);
    EXPECT_EQ(Percorso(), 0);
    // 10 units in steps of 10 / 2000.
    const auto strisce = dc.DiTipo(TipoRecordDC::Poligono);
    ASSERT_EQ(strisce.size(), 2000u);
    EXPECT_EQ(strisce.front()->punti[0], CPoint(50, 140));
    EXPECT_EQ(strisce.front()->punti[1], CPoint(50, 150));
    for (const RecordDC* r : strisce)
        for (const CPoint& q : r->punti) EXPECT_LT(std::abs(q.y), 100000);
}

TEST_F(Simulazione, RotazioneDellUtensileAllaFineDelMembro)
{
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}}, false);
    p.GetAt(0)->ImpostaAttributoIntero(-63, 1);
    p.GetAt(1)->ImpostaAttributoIntero(-63, 0);
    EXPECT_FALSE(p.SimulaLavorazione(&dc, scala, 1, false));
    // A diameter every 10 degrees, drawn and erased, at the end of the first member only.
    int diametri = 0;
    for (const RecordDC* r : dc.DiTipo(TipoRecordDC::Linea)) {
        if (r->rop2 != R2_NOT) continue;
        ++diametri;
        EXPECT_EQ(r->larghezzaPenna, 2);
        ASSERT_EQ(r->punti.size(), 2u);
        EXPECT_EQ(r->punti[0].x + r->punti[1].x, 2 * 60);
        EXPECT_EQ(r->punti[0].y + r->punti[1].y, 2 * 150);
    }
    EXPECT_EQ(diametri, 2 * 36);
}

// On a window the DC draws into the window's picture, shown when the DC is released: the tool and
// the path are shown at every step while the tool waits, not only once the simulation is over
// (when the view is repainted and nothing of it is seen).
TEST_F(Simulazione, SuUnaFinestraOgniPassoSiVedeConLUtensile)
{
    QImage immagine(400, 300, QImage::Format_RGB32);
    immagine.fill(0xFF000040u);
    std::vector<QImage> mostrate;
    ImpostaGestoreDCFinestra(
        [&](CWnd*, bool, SuperficieFinestra& sf) {
            sf.immagine = &immagine;
            return true;
        },
        [](CWnd*, bool, const RECT&) {}, [&](CWnd*, const RECT&) { mostrate.push_back(immagine.copy()); });
    int segnaposto = 0;
    CProfilo& p = Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    {
        CClientDC finestra(reinterpret_cast<CWnd*>(&segnaposto));
        EXPECT_FALSE(p.SimulaLavorazione(&finestra, scala, 3, false));
    }
    ImpostaGestoreDCFinestra(nullptr, nullptr);
    // Thirteen steps, each shown with its tool, which the finished picture no longer holds.
    ASSERT_EQ(mostrate.size(), 13u);
    for (size_t i = 0; i < mostrate.size(); ++i) EXPECT_NE(mostrate[i], immagine) << "step " << i;
    // What stays is the path.
    int percorso = 0;
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x) percorso += immagine.pixel(x, y) != 0xFF000040u;
    EXPECT_GT(percorso, 20);
}
