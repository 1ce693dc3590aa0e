// The sole grading on drawn profiles: the stretch to a size (G = 1.05), thick members keeping
// their length, the layers of the sizes and the ones deleted, refusals, and profiles taken from
// layers.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "cam/ScalaturaSuole.h"
#include "document/CLivello.h"
#include "support/Livelli.h"
#include "support/Registro.h"

namespace {

class Scalatura : public DisegnoCam
{
protected:
    void SetUp() override
    {
        DisegnoCam::SetUp();
        doc.annulla.Close();
        SvuotaRegistroSoftware();
        PreparaLivelli(doc, 16);
        doc.datiSuole.livelloScalate = 100;
        doc.datiSuole.prodotto = "Mocassino";
        doc.datiSuole.riferimento = 0;
        stile.nome = "Uomo";
        const double valori[6] = {250, 260, 240, 270, 0, 280};
        const char* nomi[6] = {"38", "39", "37", "40", "41", "42"};
        for (int i = 0; i < 6; ++i) {
            stile.valori[i] = valori[i];
            stile.nomi[i] = nomi[i];
        }
        stile.conta = 6;
        doc.annulla.New(&doc, nullptr);
    }
    void TearDown() override
    {
        SvuotaRegistroSoftware();
        DisegnoCam::TearDown();
    }
    void Lato(const std::vector<std::array<double, 5>>& segmenti, int livello = 2)
    {
        for (const auto& s : segmenti) Segmento(s[0], s[1], s[2], s[3], 0xFF, livello)->spessore = static_cast<int>(s[4]);
    }
    void Prendi(ProfiloSuola tipo, int livello)
    {
        if (doc.annulla.IsOpen()) doc.annulla.Close();
        CString messaggio;
        ASSERT_TRUE(PrendiProfiloSuola(doc, tipo, livello, messaggio)) << messaggio.GetString();
    }
    // x extents of the layer's entities, and the x length of those thicker than 1.
    void Estensione(int numero, double& xmin, double& xmax, double& spesso, double soloY = -1)
    {
        xmin = 1e9;
        xmax = -1e9;
        spesso = 0;
        CLivello* l = doc.TrovaLivello(numero);
        ASSERT_TRUE(l) << numero;
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) {
            CEnte* e = l->enti[i];
            if (e->Cancellato()) continue;
            CPuntoXYZ a, b;
            e->PuntoIniziale(a);
            e->PuntoFinale(b);
            if (soloY >= 0 && (a.y != soloY || b.y != soloY)) continue;
            xmin = std::min({xmin, a.x, b.x});
            xmax = std::max({xmax, a.x, b.x});
            if (e->Spessore() > 1) spesso += std::fabs(b.x - a.x);
        }
    }
    StileMisure stile;
};


TEST_F(Scalatura, UnaMisuraPiuLunga)
{
    Lato({{0, 0, 100, 20, 1}, {100, 20, 200, 0, 1}});
    Prendi(ProfiloSuola::Lato, 2);
    EXPECT_DOUBLE_EQ(doc.datiSuole.altezzaGrezzo, 21);
    doc.datiSuole.scalate[1].selezionata = true;
    ASSERT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(2)), EsitoScalatura::Fatta);
    EXPECT_TRUE(messaggi.Testi().empty());
    double xmin, xmax, spesso;
    Estensione(102, xmin, xmax, spesso);
    EXPECT_NEAR(xmin, 0, 1e-9);
    EXPECT_NEAR(xmax, 210, 1e-9);
    EXPECT_EQ(doc.TrovaLivello(102)->nome, "Mocassino [39] 210 mm");
    EXPECT_EQ(doc.TrovaLivello(100)->nome, "Mocassino [38] 200 mm");
    EXPECT_EQ(doc.TrovaLivello(103)->nome, "Mocassino [39]");
    // The computed raw rectangle is not stretched without ScalaGrezzo.
    Estensione(103, xmin, xmax, spesso);
    EXPECT_NEAR(xmax, 200, 1e-9);
    EXPECT_EQ(doc.datiSuole.scalate[1].livelloLato, 102);
    EXPECT_EQ(doc.datiSuole.scalate[1].livelloGrezzo, 103);
    EXPECT_EQ(doc.datiSuole.scalate[2].livelloLato, -1);
    EXPECT_EQ(profilo.GetProfileString("Suole", "LivelloScalate", ""), "100");
    EXPECT_EQ(profilo.GetProfileString("Suole", "DistanzaAttacco", ""), "1.000000");
}

// The top profile is mapped as the side beneath it: both span the same length, and its point
// over the fixed member moves with that member.
TEST_F(Scalatura, ParteFissaTieneLaLunghezzaEIlProfiloSopraSegueIlLato)
{
    Lato({{0, 0, 85, 0, 1}, {85, 0, 115, 0, 2}, {115, 0, 200, 0, 1}});
    Lato({{0, 5, 100, 5, 1}, {100, 5, 200, 5, 1}}, 3);
    Prendi(ProfiloSuola::Lato, 2);
    Prendi(ProfiloSuola::Sopra, 3);
    doc.datiSuole.scalate[1].selezionata = true;
    ASSERT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(2)), EsitoScalatura::Fatta);
    double xmin, xmax, spesso;
    Estensione(102, xmin, xmax, spesso, 0);
    EXPECT_NEAR(spesso, 30, 1e-9);
    EXPECT_NEAR(xmax, 210, 1e-9);
    double sopraMin, sopraMax, nessuno;
    Estensione(102, sopraMin, sopraMax, nessuno, 5);
    EXPECT_NEAR(sopraMin, 0, 1e-9);
    EXPECT_NEAR(sopraMax, 210, 1e-9);
    // The top's point at x 100 sits 15 into the fixed member, which now starts at 85 G.
    const double g = (200.0 + 10 - 30) / (200 - 30);
    bool trovato = false;
    CLivello* l = doc.TrovaLivello(102);
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) {
        CPuntoXYZ a, b;
        l->enti[i]->PuntoIniziale(a);
        l->enti[i]->PuntoFinale(b);
        if (a.y == 5 && std::fabs(a.x - (85 * g + 15)) < 1e-9) trovato = true;
    }
    EXPECT_TRUE(trovato);
}

// Sizes 36-46 graded from 40 with a fixed member 30 long: the top and side profiles of every size
// start and end together.
TEST_F(Scalatura, ProfiloSopraEDiLatoDellaStessaMisuraCoincidono)
{
    stile = StileMisure();
    stile.nome = "Donna";
    for (int i = 0; i <= 10; ++i) {
        stile.valori[i] = 240 + (i - 4) * 6.67;
        stile.nomi[i].Format("%d", 36 + i);
    }
    stile.conta = 11;
    doc.datiSuole.riferimento = 4;
    Lato({{0, 0, 60, 10, 1}, {60, 10, 90, 10, 2}, {90, 10, 240, 0, 1}});
    Lato({{0, 40, 120, 45, 1}, {120, 45, 240, 40, 1}}, 3);
    Prendi(ProfiloSuola::Lato, 2);
    Prendi(ProfiloSuola::Sopra, 3);
    for (int i = 0; i <= 10; ++i) doc.datiSuole.scalate[i].selezionata = true;
    ASSERT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(2)), EsitoScalatura::Fatta);
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i + 36);
        const int livello = doc.datiSuole.scalate[i].livelloLato;
        ASSERT_GE(livello, 100);
        double latoMin = 1e9, latoMax = -1e9, sopraMin = 1e9, sopraMax = -1e9;
        CLivello* l = doc.TrovaLivello(livello);
        ASSERT_TRUE(l);
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
            CEnte* e = l->enti[k];
            if (e->Cancellato()) continue;
            CPuntoXYZ a, b;
            e->PuntoIniziale(a);
            e->PuntoFinale(b);
            double& mn = a.y >= 40 ? sopraMin : latoMin;
            double& mx = a.y >= 40 ? sopraMax : latoMax;
            mn = std::min({mn, a.x, b.x});
            mx = std::max({mx, a.x, b.x});
        }
        EXPECT_NEAR(latoMin, 0, 1e-9);
        EXPECT_NEAR(latoMax, 240 + (i - 4) * 6.67, 1e-9);
        EXPECT_NEAR(sopraMin, latoMin, 1e-9);
        EXPECT_NEAR(sopraMax, latoMax, 1e-9);
    }
}

// Sizes given in inches grade a millimetre drawing by their length in millimetres: 10.25" against
// a reference of 10" is 6.35 mm longer, whether the reference is in inches or in millimetres; the
// layer names the length in the size's own unit.
TEST_F(Scalatura, MisureInPolliciConvertite)
{
    const struct
    {
        double riferimento;
        bool riferimentoPollici;
        const char* nome;
    } casi[] = {{10, true, "Mocassino [39] 10.25 \""}, {254, false, "Mocassino [39] 10.25 \""}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.riferimento);
        for (int i = 0; i < 6; ++i) stile.pollici[i] = true;
        stile.valori[0] = c.riferimento;
        stile.pollici[0] = c.riferimentoPollici;
        stile.valori[1] = 10.25;
        const int livello = c.riferimentoPollici ? 2 : 3;
        Lato({{0, 0, 254, 0, 1}}, livello);
        Prendi(ProfiloSuola::Lato, livello);
        doc.datiSuole.scalate[1].selezionata = true;
        messaggi.Rispondi(IDYES);
        ASSERT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(livello), doc.TrovaLivello(livello)), EsitoScalatura::Fatta);
        double xmin, xmax, spesso;
        Estensione(102, xmin, xmax, spesso);
        EXPECT_NEAR(xmin, 0, 1e-9);
        EXPECT_NEAR(xmax, 254 + 6.35, 1e-9);
        EXPECT_EQ(doc.TrovaLivello(102)->nome, c.nome);
    }
}

// A side profile that starts right of x = 0 with a thick member stays one chain after grading:
// each member starts where the one before it ends, the thick ones keep their length, and the
// whole grows by the size's difference.
TEST_F(Scalatura, ProfiloLontanoDallOrigineSenzaBuchi)
{
    Lato({{20, 0, 50, 0, 2}, {50, 0, 150, 10, 1}, {150, 10, 170, 10, 2}, {170, 10, 220, 0, 1}});
    Prendi(ProfiloSuola::Lato, 2);
    doc.datiSuole.scalate[1].selezionata = true;
    ASSERT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(2)), EsitoScalatura::Fatta);
    CLivello* l = doc.TrovaLivello(102);
    ASSERT_TRUE(l);
    std::vector<std::pair<CPuntoXYZ, CPuntoXYZ>> membri;
    double spesso = 0;
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) {
        CEnte* e = l->enti[i];
        if (e->Cancellato()) continue;
        CPuntoXYZ a, b;
        e->PuntoIniziale(a);
        e->PuntoFinale(b);
        membri.emplace_back(a, b);
        if (e->Spessore() > 1) spesso += b.x - a.x;
    }
    std::sort(membri.begin(), membri.end(), [](const auto& p, const auto& q) { return p.first.x < q.first.x; });
    ASSERT_GE(membri.size(), 4u);
    for (size_t i = 1; i < membri.size(); ++i) EXPECT_NEAR(membri[i].first.x, membri[i - 1].second.x, 1e-9) << i;
    EXPECT_NEAR(spesso, 50, 1e-9);
    EXPECT_NEAR(membri.back().second.x - membri.front().first.x, 200 + 10, 1e-9);
}

TEST_F(Scalatura, LivelliDelleMisureEQuelliTolti)
{
    Lato({{0, 0, 200, 10, 1}});
    Prendi(ProfiloSuola::Lato, 2);
    // A layer of the user among the grading's numbers.
    doc.livelli.Add(new CLivello(110, "Utente", 0, 1, 0, LIVELLO_STANDARD));
    doc.datiSuole.scalate[3].selezionata = true;
    doc.datiSuole.scalate[5].selezionata = true;
    // Declined: nothing changes.
    messaggi.Rispondi(IDNO);
    EXPECT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(2)), EsitoScalatura::Rifiutata);
    EXPECT_FALSE(doc.TrovaLivello(100));
    ASSERT_TRUE(doc.TrovaLivello(110));
    messaggi.Rispondi(IDYES);
    ASSERT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(2)), EsitoScalatura::Fatta);
    for (int n = 100; n <= 105; ++n) EXPECT_TRUE(doc.TrovaLivello(n)) << n;
    EXPECT_FALSE(doc.TrovaLivello(106));
    EXPECT_FALSE(doc.TrovaLivello(110));
    EXPECT_EQ(doc.datiSuole.scalate[3].livelloLato, 102);
    EXPECT_EQ(doc.datiSuole.scalate[5].livelloGrezzo, 105);
    // One step undoes the whole run.
    doc.annulla.Undo(&CVantrelDoc::ApplicaAnnulla);
    EXPECT_FALSE(doc.TrovaLivello(100));
    EXPECT_TRUE(doc.TrovaLivello(110));
}

// ESC between two sizes gives the run up whole: layers, the user's layer among the grading's
// numbers, the soles data, the journal and the settings as they were; a later run still works.
TEST_F(Scalatura, EscLasciaTuttoComEra)
{
    Lato({{0, 0, 100, 20, 1}, {100, 20, 200, 0, 1}});
    Prendi(ProfiloSuola::Lato, 2);
    doc.livelli.Add(new CLivello(101, "Utente", 0, 1, 0, LIVELLO_STANDARD));
    for (int i : {1, 3, 5}) doc.datiSuole.scalate[i].selezionata = true;
    const INT_PTR livelli = doc.livelli.GetSize(), membri = doc.datiSuole.profili->profilo.GetSize();
    const int passi = doc.annulla.NumeroPassi(), indice = doc.annulla.IndiceAnnulla();
    doc.SetModifiedFlag(FALSE);
    int chiamate = 0;
    InterruzioneScalatura() = [&] { return ++chiamate == 3; };
    messaggi.Rispondi(IDYES);
    EXPECT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(2)), EsitoScalatura::Interrotta);
    InterruzioneScalatura() = nullptr;
    EXPECT_EQ(chiamate, 3);
    int vivi = 0;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) vivi += doc.livelli[i]->Sospeso() ? 0 : 1;
    EXPECT_EQ(vivi, livelli);
    EXPECT_FALSE(doc.TrovaLivello(100));
    ASSERT_TRUE(doc.TrovaLivello(101));
    EXPECT_EQ(doc.TrovaLivello(101)->nome, "Utente");
    EXPECT_EQ(doc.datiSuole.profili->profilo.GetSize(), membri);
    for (const RigaScalata& r : doc.datiSuole.scalate) EXPECT_EQ(r.livelloLato, -1);
    EXPECT_FALSE(doc.datiSuole.scalate[0].selezionata);
    EXPECT_EQ(doc.annulla.NumeroPassi(), passi);
    EXPECT_EQ(doc.annulla.IndiceAnnulla(), indice);
    EXPECT_FALSE(doc.annulla.CanRedo());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(profilo.GetProfileString("Suole", "LivelloScalate", ""), "");
    // Not interrupted, the same run grades every size.
    ASSERT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(2)), EsitoScalatura::Fatta);
    for (int n = 100; n <= 107; ++n) EXPECT_TRUE(doc.TrovaLivello(n)) << n;
    EXPECT_EQ(doc.TrovaLivello(101)->nome, "Mocassino [38]");
}

// The raw outline drawn on a layer among the grading's numbers: that layer goes with the others,
// but every size still gets its raw layer, alive and holding the outline, and the current layer
// (the raw one) becomes a live layer of the same number.
TEST_F(Scalatura, GrezzoSuUnLivelloDelleScalature)
{
    Lato({{0, 0, 200, 10, 1}});
    Lato({{0, 0, 0, 30, 1}, {0, 30, 200, 30, 1}, {200, 30, 200, 0, 1}, {200, 0, 0, 0, 1}}, 12);
    Prendi(ProfiloSuola::Lato, 2);
    Prendi(ProfiloSuola::Grezzo, 12);
    doc.datiSuole.profiloGrezzo = true;
    doc.datiSuole.livelloScalate = 11;
    doc.livelloCorrente = doc.TrovaLivello(12);
    doc.datiSuole.scalate[1].selezionata = true;
    doc.datiSuole.scalate[3].selezionata = true;
    messaggi.Rispondi(IDYES);
    ASSERT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(12)), EsitoScalatura::Fatta);
    for (int n : {12, 14, 16}) {
        SCOPED_TRACE(n);
        CLivello* l = doc.TrovaLivello(n);
        ASSERT_TRUE(l);
        int vivi = 0;
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) vivi += l->enti[i]->Cancellato() ? 0 : 1;
        EXPECT_EQ(vivi, 4);
    }
    EXPECT_EQ(doc.datiSuole.scalate[3].livelloGrezzo, 16);
    ASSERT_TRUE(doc.livelloCorrente);
    EXPECT_FALSE(doc.livelloCorrente->Sospeso());
    EXPECT_EQ(doc.livelloCorrente->numero, 12);
}

TEST_F(Scalatura, Rifiuti)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::array<double, 5>> lato;
        int livelloScalate;
        const char* messaggio;
    };
    const Caso casi[] = {
        {"all fixed", {{0, 0, 200, 0, 2}}, 100, "ERROR: Fixed part too long; cannot resize!"},
        {"grading layer below", {{0, 0, 200, 0, 1}}, 2, "62941"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        PreparaLivelli(doc, 16);
        doc.annulla.New(&doc, nullptr);
        Lato(c.lato);
        Prendi(ProfiloSuola::Lato, 2);
        doc.datiSuole.livelloScalate = c.livelloScalate;
        doc.datiSuole.scalate[1].selezionata = true;
        messaggi.Svuota();
        EXPECT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(2)), EsitoScalatura::Rifiutata);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_EQ(messaggi.Testi()[0], c.messaggio);
        EXPECT_EQ(doc.livelli.GetSize(), 16);
    }
    // No style: nothing.
    doc.datiSuole.livelloScalate = 100;
    EXPECT_EQ(ScalaSuole(doc, nullptr, doc.TrovaLivello(2), nullptr), EsitoScalatura::Niente);
}

TEST_F(Scalatura, ProfiliDaiLivelli)
{
    Lato({{-0.001, 0, 10, 0, 1}}, 3);
    Lato({{-0.0001, 0, 10, 0, 1}}, 4);
    Lato({{0, 0, 10, 0, 1}, {10, 0, 10, 10, 1}, {10, 10, 0, 0, 1}}, 5);
    Lato({{0, 0, 10, 0, 1}, {0, 5, 10, 5, 1}}, 6);
    doc.annulla.Close();
    struct Caso
    {
        ProfiloSuola tipo;
        int livello;
        bool preso;
        const char* messaggio;
    };
    const Caso casi[] = {
        {ProfiloSuola::Lato, 3, false, "Il profilo deve stare tutto nel 1\xB0 quadrante!"},
        {ProfiloSuola::Lato, 4, true, ""},
        {ProfiloSuola::Sopra, 3, true, ""},
        {ProfiloSuola::Lato, 5, false, "Il profilo risulta chiuso, mentre dovrebbe essere aperto."},
        {ProfiloSuola::Grezzo, 4, false, "Il profilo risulta aperto, mentre dovrebbe essere chiuso."},
        {ProfiloSuola::Grezzo, 5, true, ""},
        {ProfiloSuola::Lato, 6, false, "Troppi profili!"},
        {ProfiloSuola::Lato, -1, false, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.livello);
        CString messaggio;
        EXPECT_EQ(PrendiProfiloSuola(doc, c.tipo, c.livello, messaggio), c.preso);
        EXPECT_EQ(messaggio, c.messaggio);
    }
    // The same colour for both profiles' layers is told, the profile kept.
    doc.TrovaLivello(3)->colore = doc.TrovaLivello(4)->colore;
    CString messaggio;
    ASSERT_TRUE(PrendiProfiloSuola(doc, ProfiloSuola::Lato, 4, messaggio));
    EXPECT_TRUE(PrendiProfiloSuola(doc, ProfiloSuola::Sopra, 3, messaggio));
    EXPECT_EQ(messaggio, "Il livello per il profilo in Y ha lo stesso colore di quello per il profilo in Z.");
}

TEST_F(Scalatura, TogliLivelliScalature)
{
    Lato({{0, 0, 200, 10, 1}});
    Prendi(ProfiloSuola::Lato, 2);
    doc.datiSuole.scalate[1].selezionata = true;
    ASSERT_EQ(ScalaSuole(doc, &stile, doc.TrovaLivello(2), doc.TrovaLivello(2)), EsitoScalatura::Fatta);
    messaggi.Rispondi(IDNO);
    EXPECT_FALSE(EliminaLivelliScalature(doc));
    EXPECT_TRUE(doc.TrovaLivello(102));
    messaggi.Rispondi(IDYES);
    EXPECT_TRUE(EliminaLivelliScalature(doc));
    EXPECT_EQ(messaggi.Testi().back(),
              "Attenzione! Verranno cancellati tutti i livelli dal 100 al 147.\nConfermate la cancellazione?");
    EXPECT_FALSE(doc.TrovaLivello(100));
    EXPECT_FALSE(doc.TrovaLivello(102));
    EXPECT_TRUE(doc.datiSuole.scalate[0].selezionata);
    EXPECT_FALSE(doc.datiSuole.scalate[1].selezionata);
}

} // namespace
