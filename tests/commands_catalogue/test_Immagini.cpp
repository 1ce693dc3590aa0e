// Pictures of previews in the build folder, to look at: rotation with copies, the polygon of a
// selection, the extents boxes past the tracing limit, a rectangle, the fold line with its crossings.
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
}

TEST_F(Immagini, PoligonoDiSelezione)
{
    Aggiungi(new CSegmento(CPuntoXYZ(100, 100), CPuntoXYZ(200, 120)));
    G().FiltroSelezione(ID_SELEZIONE_POLIGONO);
    for (CPuntoXYZ p : {CPuntoXYZ(50, 50), CPuntoXYZ(300, 60), CPuntoXYZ(320, 200)}) Clic(p);
    ultimo = CPuntoXYZ(80, 220);
    Muovi(ultimo);
    Salva("anteprima_poligono.png");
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
}

TEST_F(Immagini, Rettangolo)
{
    RegistraOperazioniProfili();
    Avvia(32992);
    Clic(CPuntoXYZ(60, 50));
    ultimo = CPuntoXYZ(300, 220);
    Muovi(ultimo);
    Salva("anteprima_rettangolo.png");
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
}

} // namespace
