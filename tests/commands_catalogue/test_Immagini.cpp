// Pictures of previews, saved in the build folder and checked for what they must show: rotation
// with copies, the polygon of a selection, the extents boxes past the tracing limit, a rectangle,
// the fold line with its crossings.
#include <cmath>

#include <QColor>

#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"

namespace {

class Immagini : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        // Entities draw clipped to the client area.
        v->scala.ImpostaFinestra(CRect(0, 0, LARGHEZZA_VISTA, ALTEZZA_VISTA), FALSE);
    }
    void Seleziona(CEnte* e)
    {
        Aggiungi(e)->Evidenzia(true);
        doc->AggiornaSelezione(false);
    }
    void Salva(const char* nome)
    {
        v->Ridisegna();
        // The repaint took the pictures away: the last move draws them again.
        Muovi(ultimo);
        EXPECT_GT(v->SulloSchermo(), 0);
        EXPECT_TRUE(v->immagine.save(QString(VANTREL_CARTELLA_BUILD "/") + nome));
    }
    // Something drawn at the world point (within a pixel), or nothing there.
    bool Tinto(CPuntoXYZ p) const
    {
        const CPoint c = v->Dispositivo(p);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q(c.x + dx, c.y + dy);
                if (v->immagine.rect().contains(q) && v->immagine.pixel(q) != QColor(Qt::white).rgb()) return true;
            }
        return false;
    }
    // The points along a world segment (ends left out) that show something drawn, in hundredths.
    int Coperto(CPuntoXYZ a, CPuntoXYZ b, int punti = 40) const
    {
        int n = 0;
        for (int i = 1; i < punti; ++i) {
            const double t = static_cast<double>(i) / punti;
            n += Tinto(CPuntoXYZ(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
        }
        return n * 100 / (punti - 1);
    }
    CPuntoXYZ ultimo;
};

TEST_F(Immagini, RotazioneConTreCopie)
{
    Seleziona(new CSegmento(CPuntoXYZ(200, 150), CPuntoXYZ(300, 150)));
    Seleziona(new CArco(CPuntoXYZ(300, 170), 20, 4.71238898, 1.57079633));
    G().CopiaAbilitata = true;
    G().Ripetizioni = 3;
    Avvia(ID_RUOTA);
    Clic(CPuntoXYZ(200, 150));
    Clic(CPuntoXYZ(300, 150));
    ultimo = CPuntoXYZ(280, 180);
    Muovi(ultimo);
    Salva("anteprima_rotazione.png");
    // Three copies of the segment, turned about (200, 150) by the angle to the cursor once,
    // twice and three times; none a fourth time; the line from the centre to the cursor.
    const double angolo = std::atan2(30.0, 80.0);
    auto lungo = [&](int k, double r) {
        return CPuntoXYZ(200 + r * std::cos(k * angolo), 150 + r * std::sin(k * angolo));
    };
    // The copies are dotted: about every other point of them shows.
    for (int k = 1; k <= 3; ++k) EXPECT_GE(Coperto(lungo(k, 20), lungo(k, 95)), 40) << k;
    EXPECT_LE(Coperto(lungo(4, 30), lungo(4, 95)), 10);
    EXPECT_LE(Coperto(lungo(-1, 30), lungo(-1, 95)), 10);
    EXPECT_GE(Coperto(CPuntoXYZ(200, 150), ultimo), 95);
}

TEST_F(Immagini, PoligonoDiSelezione)
{
    Aggiungi(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(200, 120)));
    G().FiltroSelezione(ID_SELEZIONE_POLIGONO);
    for (CPuntoXYZ p : {CPuntoXYZ(50, 50), CPuntoXYZ(300, 60), CPuntoXYZ(320, 200)}) Clic(p);
    ultimo = CPuntoXYZ(80, 220);
    Muovi(ultimo);
    Salva("anteprima_poligono.png");
    // The polygon's sides through the clicks and on to the cursor are drawn; inside, nothing.
    EXPECT_GE(Coperto(CPuntoXYZ(50, 50), CPuntoXYZ(300, 60)), 95);
    EXPECT_GE(Coperto(CPuntoXYZ(300, 60), CPuntoXYZ(320, 200)), 95);
    EXPECT_GE(Coperto(CPuntoXYZ(320, 200), CPuntoXYZ(80, 220)), 95);
    EXPECT_FALSE(Tinto(CPuntoXYZ(250, 150)));
}

TEST_F(Immagini, SpostaOltreIlLimiteDisegnaLeScatole)
{
    for (int i = 0; i < 6; ++i) Seleziona(new CSegmento(CPuntoXYZ(20 + 10 * i, 20), CPuntoXYZ(30 + 10 * i, 60)));
    G().MaxEntiTracciati = 5;
    G().CopiaAbilitata = true;
    G().Ripetizioni = 4;
    Avvia(ID_SPOSTA);
    Clic(CPuntoXYZ(20, 20));
    ultimo = CPuntoXYZ(90, 70);
    Muovi(ultimo);
    Salva("anteprima_sposta_scatole.png");
    // Past the limit each of the four copies is the selection's box (20..80 x 20..60) moved by
    // (70, 50) once more, and no copy of a segment is drawn inside the boxes.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const double dx = 70.0 * k, dy = 50.0 * k;
        EXPECT_GE(Coperto(CPuntoXYZ(20 + dx, 20 + dy), CPuntoXYZ(20 + dx, 60 + dy)), 95);
        EXPECT_GE(Coperto(CPuntoXYZ(20 + dx, 20 + dy), CPuntoXYZ(80 + dx, 20 + dy)), 95);
        EXPECT_GE(Coperto(CPuntoXYZ(80 + dx, 20 + dy), CPuntoXYZ(80 + dx, 60 + dy)), 95);
        EXPECT_FALSE(Tinto(CPuntoXYZ(45 + dx, 40 + dy)));
    }
}

TEST_F(Immagini, Rettangolo)
{
    RegistraOperazioniProfili();
    Avvia(32992);
    Clic(CPuntoXYZ(60, 50));
    ultimo = CPuntoXYZ(300, 220);
    Muovi(ultimo);
    Salva("anteprima_rettangolo.png");
    // The rectangle from the click to the cursor, its four sides whole, empty inside.
    EXPECT_GE(Coperto(CPuntoXYZ(60, 50), CPuntoXYZ(300, 50)), 95);
    EXPECT_GE(Coperto(CPuntoXYZ(300, 50), CPuntoXYZ(300, 220)), 95);
    EXPECT_GE(Coperto(CPuntoXYZ(300, 220), CPuntoXYZ(60, 220)), 95);
    EXPECT_GE(Coperto(CPuntoXYZ(60, 220), CPuntoXYZ(60, 50)), 95);
    EXPECT_FALSE(Tinto(CPuntoXYZ(180, 135)));
    OperazioniCatalogo() = ServiziCatalogo();
}

TEST_F(Immagini, PiegaturaConLeCroci)
{
    for (const double x : {100.0, 200.0, 300.0}) Aggiungi(new CSegmento(CPuntoXYZ(x, 30), CPuntoXYZ(x, 270)));
    Avvia(33740, {"10|20|30"});
    Clic(CPuntoXYZ(50, 100));
    Clic(CPuntoXYZ(101, 130));
    ultimo = CPuntoXYZ(220, 170);
    Muovi(ultimo);
    Salva("anteprima_piegatura.png");
    // The fold line through the two clicks, drawn across the view, with a cross at each click
    // and nowhere else.
    auto retta = [](double x) { return CPuntoXYZ(x, 100 + (x - 50) * 30 / 51); };
    EXPECT_GE(Coperto(retta(1), retta(389)), 50);
    for (const CPuntoXYZ& c : {CPuntoXYZ(50, 100), CPuntoXYZ(101, 130)}) {
        EXPECT_TRUE(Tinto(CPuntoXYZ(c.x, c.y + 5))) << c.x;
        EXPECT_TRUE(Tinto(CPuntoXYZ(c.x, c.y - 5))) << c.x;
    }
    for (const double x : {200.0, 300.0}) {
        EXPECT_FALSE(Tinto(CPuntoXYZ(x, retta(x).y + 5))) << x;
        EXPECT_FALSE(Tinto(CPuntoXYZ(x, retta(x).y - 5))) << x;
    }
    EXPECT_FALSE(Tinto(CPuntoXYZ(300, 60)));
}

} // namespace
