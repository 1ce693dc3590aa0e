// Corner commands: one pick with the automatic corner, two without; chamfer by length and angle.
#include <cmath>

#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CSegmento.h"
#include "profiles/edit/DialoghiProfili.h"

namespace {

class Spigoli : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        a1 = Aggiungi(new CSegmento(CPuntoXYZ(50, 50), CPuntoXYZ(150, 50)));
        a2 = Aggiungi(new CSegmento(CPuntoXYZ(150, 50), CPuntoXYZ(150, 150)));
    }
    int Archi() const
    {
        int n = 0;
        for (CEnte* e : Presenti(doc)) n += e->Tipo() == ENTE_ARCO;
        return n;
    }
    CEnte* a1 = nullptr;
    CEnte* a2 = nullptr;
};

TEST_F(Spigoli, RaccordoAutomaticoConUnaSceltaEManualeConDue)
{
    Avvia(32961, {"10"});
    EXPECT_EQ(G().PassoIniziale, 0);
    // Near the corner: the other entity lies within the pick area.
    Clic(CPuntoXYZ(147, 50));
    EXPECT_EQ(Archi(), 1);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), 0);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Archi(), 0);
    // Switched off while it runs: the start again pushes two picks.
    G().SpigoloAutomatico = false;
    G().AvviaComando(1);
    EXPECT_EQ(G().PassoIniziale, 1);
    Clic(CPuntoXYZ(140, 50));
    Clic(CPuntoXYZ(150, 60));
    EXPECT_EQ(Archi(), 1);
}

TEST_F(Spigoli, SmussoLunghezzaEAngolo)
{
    G().SpigoloAutomatico = false;
    Avvia(33567, {"5|45"});
    EXPECT_DOUBLE_EQ(G().LarghezzaImpostata, 5);
    EXPECT_DOUBLE_EQ(G().AngoloImpostato, 45);
    Clic(CPuntoXYZ(140, 50));
    Clic(CPuntoXYZ(150, 60));
    EXPECT_EQ(Beep(), 0);
    EXPECT_EQ(Presenti(doc).size(), 3u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), 0);
}

TEST_F(Spigoli, UnaSceltaSenzaSpigoloSuonaENonCambiaNulla)
{
    Aggiungi(new CSegmento(CPuntoXYZ(50, 250), CPuntoXYZ(100, 250)));
    Avvia(32961, {"10"});
    Clic(CPuntoXYZ(75, 250));
    EXPECT_EQ(Beep(), 1);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), -1);
}

// The make-up, the automatic fillets and the fold marks, on drawings of their own.
class SpigoliProfili : public ConCatalogo
{
protected:
    CEnte* Segmento(double x1, double y1, double x2, double y2)
    {
        return Aggiungi(new CSegmento(CPuntoXYZ(x1, y1), CPuntoXYZ(x2, y2)));
    }
    // Each live entity's start point, to see that nothing was turned round.
    std::vector<std::pair<CEnte*, CPuntoXYZ>> Inizi()
    {
        std::vector<std::pair<CEnte*, CPuntoXYZ>> r;
        for (CEnte* e : Presenti(doc)) {
            CPuntoXYZ p;
            e->PuntoIniziale(p);
            r.emplace_back(e, p);
        }
        return r;
    }
    static void UgualiInizi(const std::vector<std::pair<CEnte*, CPuntoXYZ>>& a,
                            const std::vector<std::pair<CEnte*, CPuntoXYZ>>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].first, b[i].first);
            EXPECT_DOUBLE_EQ(a[i].second.x, b[i].second.x);
            EXPECT_DOUBLE_EQ(a[i].second.y, b[i].second.y);
        }
    }
    int Segmenti()
    {
        int n = 0;
        for (CEnte* e : Presenti(doc)) n += e->Tipo() == ENTE_SEGMENTO;
        return n;
    }
};

TEST_F(SpigoliProfili, MakeUpDelProfiloDellaSceltaInUnPasso)
{
    // A 100 x 50 rectangle, its bottom side in two aligned pieces, two sides drawn backwards.
    Segmento(0, 0, 40, 0);
    Segmento(100, 0, 40, 0);
    Segmento(100, 0, 100, 50);
    Segmento(0, 50, 100, 50);
    Segmento(0, 50, 0, 0);
    doc->annulla.Close();
    const auto inizi = Inizi();
    struct Caso
    {
        const char* nome;
        bool applica;
        int segmenti, passi;
    };
    for (const Caso& c : {Caso{"Annulla", false, 5, 0}, Caso{"Applica", true, 4, 1}}) {
        SCOPED_TRACE(c.nome);
        const int passi = doc->annulla.IndiceAnnulla();
        Avvia(33534);
        {
            DialoghiRegistrati dialoghi;
            const bool applica = c.applica;
            dialoghi.Registra(IDD_MAKEUP, [applica](CWnd& w) {
                CliccaControllo(w, IDC_MU_CALCOLA);
                if (applica) CliccaControllo(w, IDC_MU_APPLICA);
                CliccaControllo(w, IDCANCEL);
            });
            Clic(CPuntoXYZ(70, 0));
        }
        EXPECT_EQ(Segmenti(), c.segmenti);
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, c.passi);
        EXPECT_FALSE(doc->annulla.IsOpen());
        if (!c.applica) UgualiInizi(Inizi(), inizi);
        EXPECT_EQ(G().Comando, 33534);
        EXPECT_EQ(G().PassiDati(), 0);
        G().Esc();
    }
    // Undone: the five segments, each in its own direction.
    ASSERT_TRUE(doc->Annulla());
    UgualiInizi(Inizi(), inizi);
}

TEST_F(SpigoliProfili, RaccordiAutomaticiDallaVistaSubito)
{
    struct Chiamata
    {
        CVistaComandi* vista;
        double alfaMin, alfaMax, distMin, distMax;
        bool applica;
    };
    std::vector<Chiamata> chiamate;
    OperazioniCatalogo().raccordiAutomatici = [&](CVistaComandi* w, double a, double b, double c, double d, bool x) {
        chiamate.push_back({w, a, b, c, d, x});
    };
    Avvia(32961, {"10"});
    G().AlfaMin = 5;
    G().DistMax = 7;
    G().AvviaComando(33535);
    ASSERT_EQ(chiamate.size(), 1u);
    EXPECT_DOUBLE_EQ(chiamate[0].alfaMin, 5);
    EXPECT_DOUBLE_EQ(chiamate[0].distMax, 7);
    EXPECT_TRUE(chiamate[0].applica);
    // The running command stays.
    EXPECT_EQ(G().Comando, 32961);
    OperazioniCatalogo() = ServiziCatalogo();
}

TEST_F(SpigoliProfili, PiegaturaSuTreSegmentiParalleli)
{
    for (const double x : {10.0, 20.0, 30.0}) Segmento(x, 0, x, 100);
    doc->annulla.Close();
    const std::vector<CEnte*> prima = Presenti(doc);
    const int passi = doc->annulla.IndiceAnnulla();
    // Depth 2, width 4, angle 0: the fold line is y = 50.
    Avvia(33740, {"2|4|0"});
    EXPECT_DOUBLE_EQ(G().AltezzaImpostata, 2);
    EXPECT_DOUBLE_EQ(G().LarghezzaImpostata, 4);
    Clic(CPuntoXYZ(0, 50));
    Clic(CPuntoXYZ(10.5, 53));
    EXPECT_DOUBLE_EQ(G().PuntiPasso[G().IndicePasso + 1].x, 10);
    EXPECT_DOUBLE_EQ(G().PuntiPasso[G().IndicePasso + 1].y, 50);
    // The same crossing again: a beep, the click taken back.
    const int beep = Beep();
    const int dati = G().PassiDati();
    Clic(CPuntoXYZ(11, 48));
    EXPECT_EQ(Beep() - beep, 1);
    EXPECT_EQ(G().PassiDati(), dati);
    Clic(CPuntoXYZ(19, 52));
    EXPECT_EQ(Presenti(doc), prima);
    // The third of three crossings inserts the marks by itself, in one step.
    Clic(CPuntoXYZ(31, 55));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    for (CEnte* e : prima) EXPECT_TRUE(e->Cancellato());
    // Each segment: its two outer parts and the two sides of the V.
    EXPECT_EQ(Segmenti(), 12);
    EXPECT_EQ(G().PassiDati(), 0);
    EXPECT_EQ(G().Comando, 33740);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc), prima);

    // With End after one crossing: one mark.
    Clic(CPuntoXYZ(0, 50));
    Clic(CPuntoXYZ(20, 51));
    a.Tasto(v, VK_END);
    EXPECT_TRUE(prima[1]->Cancellato());
    EXPECT_FALSE(prima[0]->Cancellato());
    EXPECT_FALSE(prima[2]->Cancellato());
    EXPECT_EQ(Segmenti(), 6);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(G().PassiDati(), 0);
    // A click that meets nothing on the fold line.
    for (CEnte* e : Presenti(doc)) e->Cancella(true);
    Clic(CPuntoXYZ(0, 50));
    const int beep2 = Beep();
    Clic(CPuntoXYZ(40, 50));
    EXPECT_EQ(Beep() - beep2, 1);
    EXPECT_EQ(G().PassiDati(), 1);
}

} // namespace
