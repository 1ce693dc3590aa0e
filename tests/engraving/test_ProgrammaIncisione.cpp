// The engraving program ZEVFRES.CLF against golden files (a decoder prints differences by field),
// the probing file, the rotary axes and the failures that keep the previous program.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engraving/ProgrammaIncisione.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "support/File.h"
#include "support/Messaggi.h"

namespace {
// An angle in degrees brought into [0, 360), to compare C values of different turns.
double PortaIn360Prova(double gradi)
{
    const double r = std::fmod(gradi, 360.0);
    return r < 0 ? r + 360 : r;
}

struct RecordDecodificato
{
    int codice = 0, conta = 0;
    std::string etichetta, nome1, nome2;
    double v[21] = {};
};

std::vector<RecordDecodificato> Decodifica(const std::string& dati)
{
    std::vector<RecordDecodificato> r;
    for (size_t o = 0; o + LUNGHEZZA_RECORD_CLF_INCISIONE <= dati.size(); o += LUNGHEZZA_RECORD_CLF_INCISIONE) {
        const auto* b = reinterpret_cast<const unsigned char*>(dati.data() + o);
        RecordDecodificato d;
        d.codice = static_cast<int16_t>(b[0] | b[1] << 8);
        d.conta = static_cast<int16_t>(b[2] | b[3] << 8);
        auto testo = [&](size_t da) {
            std::string t(reinterpret_cast<const char*>(b + da), 30);
            const size_t zero = t.find('\0');
            if (zero != std::string::npos) t.resize(zero);
            while (!t.empty() && t.back() == ' ') t.pop_back();
            return t;
        };
        d.etichetta = testo(4);
        d.nome1 = testo(232);
        d.nome2 = testo(262);
        for (int i = 0; i < 21; ++i) {
            uint64_t u = 0;
            for (int k = 0; k < 8; ++k) u |= static_cast<uint64_t>(b[34 + 8 * i + k]) << (8 * k);
            d.v[i] = std::bit_cast<double>(u);
        }
        r.push_back(d);
    }
    return r;
}

// The differences record by record and field by field; empty when the bytes agree.
std::string Differenze(const std::string& atteso, const std::string& scritto)
{
    if (atteso == scritto) return {};
    std::ostringstream s;
    const auto a = Decodifica(atteso), b = Decodifica(scritto);
    if (a.size() != b.size()) s << "records: " << a.size() << " expected, " << b.size() << " written\n";
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        if (x.codice != y.codice) s << "#" << i << " code " << x.codice << " / " << y.codice << "\n";
        if (x.conta != y.conta) s << "#" << i << " count " << x.conta << " / " << y.conta << "\n";
        if (x.etichetta != y.etichetta) s << "#" << i << " label '" << x.etichetta << "' / '" << y.etichetta << "'\n";
        if (x.nome1 != y.nome1 || x.nome2 != y.nome2) s << "#" << i << " names differ\n";
        for (int k = 0; k < 21; ++k)
            if (std::bit_cast<uint64_t>(x.v[k]) != std::bit_cast<uint64_t>(y.v[k]))
                s << "#" << i << " " << y.etichetta << " V" << k << " " << x.v[k] << " / " << y.v[k] << "\n";
        if (atteso.compare(i * LUNGHEZZA_RECORD_CLF_INCISIONE, LUNGHEZZA_RECORD_CLF_INCISIONE, scritto,
                           i * LUNGHEZZA_RECORD_CLF_INCISIONE, LUNGHEZZA_RECORD_CLF_INCISIONE) != 0 &&
            s.str().find("#" + std::to_string(i) + " ") == std::string::npos)
            s << "#" << i << " padding bytes differ\n";
    }
    return s.str();
}

std::string Confronta(const char* nome, const std::string& scritto)
{
    const char* dati = std::getenv("VANTREL_TEST_DATA");
    if (!dati) return "VANTREL_TEST_DATA unset";
    const std::string percorso = std::string(dati) + "/engraving/" + nome;
    if (std::getenv("VANTREL_RIGENERA")) ScriviFile(percorso.c_str(), scritto);
    const std::string atteso = LeggiFile(percorso.c_str());
    if (atteso.empty()) return "missing " + percorso;
    return Differenze(atteso, scritto);
}

CString Cartella()
{
    const CString c = CartellaTest() + "clf/";
    mkdir(c, 0755);
    return c;
}

struct Lavoro
{
    std::vector<std::unique_ptr<CProfilo, EliminaProfiloIncisione>> profili;
    CParametriIncisione par;
    IngressoIncisione in;
    CPercorsoIncisione percorso;
    CProgrammaIncisione programma;

    Lavoro()
    {
        par.Nome = "Fresa";
        par.Utensile = "3";
        programma.macchina = RigaDaParametri(par);
        programma.macchina.Descrizione = "Tre assi";
        programma.cartella = Cartella();
        programma.disegno = "/lavori/targa ottone.qdx";
    }
    void Aggiungi(std::initializer_list<CEnte*> enti)
    {
        auto* p = new CProfilo;
        for (CEnte* e : enti) p->Add(e);
        p->Ricalcola(0.001);
        profili.emplace_back(p);
        in.disegno.push_back(p);
    }
    bool Scrivi()
    {
        if (percorso.CalcolaPercorsoIncisione(par, in) != 1) return false;
        programma.par = &par;
        programma.percorso = &percorso;
        programma.macchina = [&] {
            RigaMacchinaIncisione r = RigaDaParametri(par);
            r.Descrizione = "Tre assi";
            return r;
        }();
        programma.rettangoloTastatura = in.rettangoloTastatura;
        programma.tastatura = in.tastatura;
        return programma.ScriviCLFIncisione();
    }
    std::string File() const { return LeggiFile(programma.cartella + "ZEVFRES.CLF"); }
};

std::vector<std::string> Etichette(const std::string& file)
{
    std::vector<std::string> e;
    for (const auto& r : Decodifica(file)) e.push_back(r.etichetta);
    return e;
}
} // namespace

TEST(ProgrammaIncisione, BufferVuoto)
{
    MessaggiRegistrati messaggi;
    Lavoro l;
    ASSERT_TRUE(l.Scrivi());
    const std::string f = l.File();
    ASSERT_EQ(f.size(), 19u * LUNGHEZZA_RECORD_CLF_INCISIONE);
    const auto r = Decodifica(f);
    EXPECT_EQ(r[0].codice, 9999);
    EXPECT_EQ(r[0].etichetta, "targa ottone/Tre assi");
    EXPECT_EQ(r[0].conta, 20);
    const double directory[14] = {3, 4, 5, 6, 10, 11, 12, 12, 13, 18, 0, 1, 19, 19};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(r[0].v[i + 1], directory[i]) << i;
    EXPECT_EQ(r[2].etichetta, "Vantrel 9999");
    EXPECT_EQ(r[9].codice, 888);
    EXPECT_EQ(r[9].etichetta, "Utensile bulino");
    EXPECT_EQ(r[9].nome1, "3");
    EXPECT_EQ(r[16].nome2, "Kastroma: tastatura 10,11,12,1"); // cut to its 30 bytes
    EXPECT_EQ(r[15].v[2], 10); // CAMBIO UTENSILE names the technology record
    EXPECT_EQ(r[17].v[3], 9);  // ESEGUI TECNO names the tool record
    EXPECT_EQ(Confronta("vuoto.CLF", f), "");
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST(ProgrammaIncisione, ForoSingolo)
{
    Lavoro l;
    l.par.RaggioFori = 2;
    l.Aggiungi({new CCerchio(5, 6, 1.5, 2)});
    ASSERT_TRUE(l.Scrivi());
    const std::string f = l.File();
    const auto e = Etichette(f);
    const std::vector<std::string> attese = {"POSIZIONAMENTO RAPIDO", "POSIZIONAMENTO RAPIDO", "POSIZIONAMENTO RAPIDO",
                                             "ACCOSTAMENTO", "PRIMO ENTE", "ULTIMO ENTE", "LAVORO",
                                             "POSIZIONAMENTO RAPIDO"};
    ASSERT_GE(e.size(), 9 + attese.size());
    EXPECT_EQ(std::vector<std::string>(e.begin() + 9, e.begin() + 9 + attese.size()), attese);
    const auto r = Decodifica(f);
    EXPECT_EQ(r[9].v[6], 1e37);   // from above everything
    EXPECT_EQ(r[9].v[11], 1);     // kind 3 with ZMax
    EXPECT_EQ(r[10].v[6], -1.5 + 20 + 1.5); // the retract point above the surface
    EXPECT_EQ(r[15].v[11], 0);    // V-bit at 90 degrees: A 0
    // Motion records: label ended by a zero, the text areas all zero.
    const size_t o = 9 * LUNGHEZZA_RECORD_CLF_INCISIONE;
    EXPECT_EQ(f[o + 4 + 21], '\0');
    for (size_t k = 202; k < LUNGHEZZA_RECORD_CLF_INCISIONE; ++k) EXPECT_EQ(f[o + k], '\0') << k;
    // Other records are blank-filled.
    EXPECT_EQ(f[1 * LUNGHEZZA_RECORD_CLF_INCISIONE + 4 + 13], ' ');
    EXPECT_EQ(Confronta("foro.CLF", f), "");
}

TEST(ProgrammaIncisione, AnelloEFattoreDiAvanzamento)
{
    Lavoro l;
    l.par.Tolleranza = 0.5;
    l.par.Riduzione = 100; // clamped to 90
    l.Aggiungi({new CCerchio(0, 0, 2, 8)});
    ASSERT_TRUE(l.Scrivi());
    const std::string f = l.File();
    int lavori = 0;
    for (const auto& r : Decodifica(f))
        if (r.etichetta == "LAVORO") {
            ++lavori;
            EXPECT_NEAR(r.v[7], 0.9, 1e-6); // the deepest point at 90 percent of the feed
        }
    EXPECT_GT(lavori, 4);
    EXPECT_EQ(Confronta("anello.CLF", f), "");
    double valori[11];
    l.programma.LeggiIngombri(valori);
    EXPECT_NEAR(valori[0], -8, 0.5); // chords at 0.5
    EXPECT_NEAR(valori[1], 8, 1e-5);
    EXPECT_DOUBLE_EQ(valori[10], 2);
}

// Depths read from a file (no V-bit): the feed falls to the reduction at the deepest point, also
// when the path starts shallower (from the first point's depth the deeper moves got -4).
TEST(ProgrammaIncisione, FattoreDiAvanzamentoConProfonditaDelFile)
{
    Lavoro l;
    l.par.Riduzione = 90;
    l.par.ZRiferimento = 2;
    l.in.profonditaDiretta = true;
    l.Aggiungi({new CSegmento(CPuntoXYZ(10, 10, -0.1), CPuntoXYZ(50, 10, -5)),
                new CSegmento(CPuntoXYZ(50, 10, -5), CPuntoXYZ(90, 10, -2.5))});
    ASSERT_TRUE(l.Scrivi());
    EXPECT_DOUBLE_EQ(l.percorso.profonditaRaggioMassimo, -5);
    std::vector<double> fattori;
    for (const auto& r : Decodifica(l.File()))
        if (r.etichetta == "LAVORO") fattori.push_back(r.v[7]);
    ASSERT_EQ(fattori.size(), 2u);
    EXPECT_NEAR(fattori[0], 0.9, 1e-6);
    EXPECT_NEAR(fattori[1], 0.95, 1e-6);
}

TEST(ProgrammaIncisione, TastaturaEPuntiTxt)
{
    Lavoro l;
    l.par.TipoTastatura = 1;
    l.par.PassoX = 3;
    l.par.PassoY = 2;
    l.par.Velocita = 150.4;
    l.in.tastatura = true;
    l.in.rettangoloTastatura = CQuadrotto(0, 0, 30, 20);
    l.Aggiungi({new CSegmento(CPuntoXYZ(1, 1, 1), CPuntoXYZ(29, 19, 1))});
    ASSERT_TRUE(l.Scrivi());
    EXPECT_EQ(SenzaCR(LeggiFile(l.programma.cartella + "punti.txt")),
              " 1.000000\n 6.000000 150 20 0 0\n5.000000 5.000000\n15.000000 5.000000\n25.000000 5.000000\n"
              "5.000000 15.000000\n15.000000 15.000000\n25.000000 15.000000\n");
    const auto r = Decodifica(l.File());
    for (const auto& x : r)
        if (x.codice == 0 && x.etichetta == "POSIZIONAMENTO RAPIDO") {
            EXPECT_EQ(x.conta, 12);
        }
    EXPECT_EQ(Confronta("tastatura.CLF", l.File()), "");
    // Without probing no punti.txt is left.
    Lavoro senza;
    senza.Aggiungi({new CSegmento(CPuntoXYZ(1, 1, 1), CPuntoXYZ(29, 19, 1))});
    ASSERT_TRUE(senza.Scrivi());
    EXPECT_EQ(LeggiFile(senza.programma.cartella + "punti.txt"), "");
}

TEST(ProgrammaIncisione, AssiRotativiPerFacciaEModo)
{
    CParametriIncisione par;
    CProgrammaIncisione p;
    p.par = &par;
    RigaMacchinaIncisione m;
    // Face 6 in modes 0 and 1 is where mode 2 puts it with the tool standing (angle 90): the
    // head horizontal, as on face 4, never face 1's vertical tool. Without and with starts (C
    // kept in [0, 360)); mode 2 only on its own faces 1 and 6, at the standing angle.
    const struct
    {
        int modo, faccia;
        double aStart, cStart, a, c;
    } casi[] = {
        {0, 1, 0, 0, 0, 0},      {0, 2, 0, 0, 90, 180},   {0, 3, 0, 0, 90, 0},     {0, 4, 0, 0, 90, 270},
        {0, 5, 0, 0, 90, 90},    {0, 6, 0, 0, 90, 270},   {1, 1, 0, 0, 0, 0},      {1, 2, 0, 0, 90, 180},
        {1, 3, 0, 0, 90, 0},     {1, 4, 0, 0, 90, 270},   {1, 5, 0, 0, 90, 90},    {1, 6, 0, 0, 90, 270},
        {2, 1, 0, 0, 0, 0},      {2, 6, 0, 0, 90, 270},   {0, 2, 5, 200, 95, 20},  {0, 6, 5, 200, 95, 110},
        {1, 6, 5, -30, 95, 240}, {2, 6, 5, 200, 95, 110}, {2, 6, 5, -30, 95, 240}, {0, 1, 5, 200, 5, 200},
    };
    for (const auto& k : casi) {
        par.TipoIncisione = k.modo;
        m.AsseAstart = k.aStart;
        m.AsseCstart = k.cStart;
        p.segnoA = 1;
        p.cPrecedenteAssi = 0;
        double a = 0, c = 0;
        bool fuori = true;
        EXPECT_FALSE(p.CalcolaAssiRotativi(k.faccia, m, M_PI / 2, a, c, fuori));
        EXPECT_FALSE(fuori);
        EXPECT_NEAR(a, k.a, 1e-9) << "mode " << k.modo << " face " << k.faccia << " starts " << k.aStart << " " << k.cStart;
        EXPECT_NEAR(PortaIn360Prova(c), k.c, 1e-9)
            << "mode " << k.modo << " face " << k.faccia << " starts " << k.aStart << " " << k.cStart;
    }
    m.AsseAstart = 5;
    m.AsseCstart = 200;
    double a = 0, c = 0;
    bool fuori = false;

    // Mode 2 on face 1: A follows the tool angle, reversed at the limit.
    par.TipoIncisione = 2;
    RigaMacchinaIncisione r;
    r.AsseAmin = -90;
    r.AsseAmax = 90;
    p.segnoA = 1;
    EXPECT_FALSE(p.CalcolaAssiRotativi(1, r, M_PI / 2 + M_PI / 4, a, c, fuori));
    EXPECT_DOUBLE_EQ(a, 45);
    EXPECT_EQ(c, 0);
    // 114.6 degrees: over 100, reversed to −114.6 within −200.
    r.AsseAmin = -200;
    r.AsseAmax = 100;
    EXPECT_TRUE(p.CalcolaAssiRotativi(1, r, M_PI / 2 + 2.0, a, c, fuori));
    EXPECT_FALSE(fuori);
    EXPECT_EQ(p.segnoA, -1);
    EXPECT_NEAR(a, -114.59155, 1e-5);
    EXPECT_EQ(c, 180);
    // Within 0.00002 of a limit: the limit.
    p.segnoA = 1;
    EXPECT_FALSE(p.CalcolaAssiRotativi(1, r, M_PI / 2 + 100.00001 * M_PI / 180, a, c, fuori));
    EXPECT_EQ(a, 100);
    r.AsseAmin = -10;
    r.AsseAmax = 10;
    p.segnoA = 1;
    p.CalcolaAssiRotativi(1, r, M_PI / 2 + 1.0, a, c, fuori);
    EXPECT_TRUE(fuori);
}

TEST(ProgrammaIncisione, AvvoltoConInversioneEFuoriLimiti)
{
    // Mode 2 around a square, the tool turning with axis A; a narrow A range reverses it.
    Lavoro l;
    l.par.TipoIncisione = 2;
    l.par.AsseAmin = -200;
    l.par.AsseAmax = 100;
    l.par.SvincoloSpigoli = false;
    auto* quadrato = new CProfilo;
    quadrato->Add(new CSegmento(CPuntoXYZ(-20, -20, 0), CPuntoXYZ(20, -20, 0)));
    quadrato->Add(new CSegmento(CPuntoXYZ(20, -20, 0), CPuntoXYZ(20, 20, 0)));
    quadrato->Add(new CSegmento(CPuntoXYZ(20, 20, 0), CPuntoXYZ(-20, 20, 0)));
    quadrato->Add(new CSegmento(CPuntoXYZ(-20, 20, 0), CPuntoXYZ(-20, -20, 0)));
    quadrato->Ricalcola(0.001);
    l.profili.emplace_back(quadrato);
    l.in.profiloLavoro = quadrato;
    l.in.puntiLavoro = {CPuntoXYZ(-20, -20, 0)};
    l.Aggiungi({new CSegmento(CPuntoXYZ(0, 0, 1), CPuntoXYZ(150, 0, 1))});
    ASSERT_TRUE(l.Scrivi());
    const std::string f = l.File();
    EXPECT_EQ(Decodifica(f)[7].etichetta, "Incisione Avvolta");
    EXPECT_EQ(Confronta("avvolto.CLF", f), "");
    // The golden's start by hand. The square runs anticlockwise from (−20, −20): the tool points
    // along −Y (angle −π/2), the depth t = −1 / tan 45° = −1, so the point is X −20, Z −20 + 1 =
    // −19; the retract point lies 20 − t = 21 further out (Z −40), the approach point 10 − t = 11
    // (Z −30). A = −π/2 − π/2: the buffer's float angle lies just below −π/2, so A falls just
    // past −180°, wraps to +180° beyond the 100° limit and the direction reverses at once:
    // A −179.99999° (cut toward zero), C 180°. The float angle also moves X by 21 × 4.4e−8.
    const auto r = Decodifica(f);
    ASSERT_GT(r.size(), 14u);
    const double assente = 1e37, a = -179.99999 * M_PI / 180, c = M_PI;
    const struct
    {
        size_t indice;
        int codice;
        const char* etichetta;
        double v[11];
    } attesi[] = {
        {9, 0, "POSIZIONAMENTO RAPIDO", {assente, assente, assente, -20, 0, assente, assente, assente, assente, assente, 1}},
        {10, 0, "POSIZIONAMENTO RAPIDO", {-20, 0, assente, -20, 0, -40, assente, c, assente, a, 0}},
        {11, 0, "POSIZIONAMENTO RAPIDO", {-20, 0, -40, -20, 0, -30, c, c, a, a, 0}},
        {12, 1, "ACCOSTAMENTO", {-20, 0, -30, -20, 0, -19, 0.2, c, c, a, a}},
    };
    for (const auto& x : attesi) {
        EXPECT_EQ(r[x.indice].codice, x.codice) << x.indice;
        EXPECT_EQ(r[x.indice].etichetta, x.etichetta) << x.indice;
        for (int k = 0; k < 11; ++k)
            EXPECT_NEAR(r[x.indice].v[k + 1], x.v[k], std::fabs(x.v[k]) * 1e-12 + 2e-6) << x.indice << " V" << k + 1;
    }
    EXPECT_EQ(r[13].codice, 107); // PRIMO ENTE
    // The first work move ends at the corner (20, −20) still with the lower side's angle −π/2: the
    // tip 1 inside along Z, at X 20 and Z −19. There the tool turns to the right side's angle 0:
    // the tip 1 inside along X, at X 19 and Z −20.
    EXPECT_EQ(r[14].etichetta, "LAVORO");
    EXPECT_NEAR(r[14].v[4], 20, 1e-5);
    EXPECT_NEAR(r[14].v[6], -19, 1e-5);
    EXPECT_EQ(r[15].etichetta, "LAVORO");
    EXPECT_NEAR(r[15].v[4], 19, 1e-5);
    EXPECT_NEAR(r[15].v[6], -20, 1e-5);

    // Axes out of their limits: the previous program stays, 62934 is shown.
    MessaggiRegistrati messaggi;
    Lavoro stretto;
    stretto.par = l.par;
    stretto.par.AsseAmin = -10;
    stretto.par.AsseAmax = 10;
    stretto.in.profiloLavoro = quadrato;
    stretto.in.puntiLavoro = l.in.puntiLavoro;
    stretto.Aggiungi({new CSegmento(CPuntoXYZ(0, 0, 1), CPuntoXYZ(150, 0, 1))});
    EXPECT_FALSE(stretto.Scrivi());
    EXPECT_EQ(stretto.File(), f);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
}

// An unset folder writes nothing; a missing one (a fresh install's) is made with its parents; one
// that cannot be made (under a file) is reported.
TEST(ProgrammaIncisione, CartellaMancanteFattaOSegnalata)
{
    MessaggiRegistrati messaggi;
    Lavoro l;
    l.programma.cartella = "";
    EXPECT_FALSE(l.Scrivi());
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    l.programma.cartella = CartellaTest() + "/nuova/Vantrel/CLF/";
    EXPECT_TRUE(l.Scrivi());
    EXPECT_EQ(l.File().size(), 19u * LUNGHEZZA_RECORD_CLF_INCISIONE);
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    ScriviFile(PercorsoTest("unfile"), "x");
    l.programma.cartella = CartellaTest() + "/unfile/CLF/";
    EXPECT_FALSE(l.Scrivi());
    EXPECT_EQ(messaggi.Testi().size(), 2u);
}

TEST(ProgrammaIncisione, EscFermaLaScritturaETieneIlProgrammaPrecedente)
{
    MessaggiRegistrati messaggi;
    Lavoro primo;
    primo.par.RaggioFori = 2;
    primo.Aggiungi({new CCerchio(5, 6, 1.5, 2)});
    ASSERT_TRUE(primo.Scrivi());
    const std::string prima = primo.File();
    // A long stroke: its progress is asked every few thousand points; the second answer stops.
    Lavoro lungo;
    auto* p = new CProfilo;
    for (int i = 0; i < 10000; ++i)
        p->Add(new CSegmento(CPuntoXYZ(i * 0.1, (i % 2) * 0.1, 1), CPuntoXYZ((i + 1) * 0.1, ((i + 1) % 2) * 0.1, 1)));
    p->Ricalcola(0.001);
    lungo.profili.emplace_back(p);
    lungo.in.disegno.push_back(p);
    std::vector<size_t> chiesti;
    lungo.programma.avanzamento = [&](size_t fatti, size_t totale) {
        EXPECT_GT(totale, fatti);
        chiesti.push_back(fatti);
        return chiesti.size() < 2;
    };
    EXPECT_FALSE(lungo.Scrivi());
    EXPECT_TRUE(lungo.programma.interrotto);
    ASSERT_EQ(chiesti.size(), 2u);
    EXPECT_LT(chiesti[0], chiesti[1]);
    EXPECT_EQ(lungo.File(), prima);
    EXPECT_TRUE(messaggi.Testi().empty()); // a stop is no failure to report
    // Answered yes throughout, it is written and the flag is clear again.
    lungo.programma.avanzamento = [](size_t, size_t) { return true; };
    EXPECT_TRUE(lungo.Scrivi());
    EXPECT_FALSE(lungo.programma.interrotto);
    EXPECT_NE(lungo.File(), prima);
}

// A hole on every face, with and without the angle head: the head margin shifts the extents'
// box by face; a reversed A range negates both A values; the head's offsets move every point.
TEST(ProgrammaIncisione, ForoPerFacciaMargineTestaEOffsetDellaTesta)
{
    auto scrivi = [](int faccia, bool aggregato, auto&& ritocca) {
        Lavoro l;
        l.par.RaggioFori = 2;
        l.par.NumeroPiano = faccia;
        l.par.Aggregato = aggregato;
        ritocca(l.par);
        l.Aggiungi({new CCerchio(5, 6, 1.5, 2)});
        EXPECT_TRUE(l.Scrivi());
        return Decodifica(l.File());
    };
    const auto niente = [](CParametriIncisione&) {};
    const struct
    {
        int faccia;
        bool aggregato;
        double dx0, dy0, dx1, dy1; // the box's shift against the extents, in head margins
    } casi[] = {
        {1, false, 0, 0, 0, 0},  {1, true, 0, 0, 0, 0},   {2, false, 1, 0, 1, 0}, {2, true, 1, 0, 1, 0},
        {3, false, -1, 0, -1, 0}, {4, false, 0, 1, 0, 1}, {5, true, 0, -1, 0, -1}, {6, false, -1, -1, 1, 1},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.faccia * 10 + c.aggregato);
        const auto r = scrivi(c.faccia, c.aggregato, niente);
        ASSERT_FALSE(r.empty());
        const auto& ingombri = r.back();
        ASSERT_EQ(ingombri.codice, 80);
        ASSERT_EQ(ingombri.conta, 10);
        const double b = c.faccia > 1 && c.aggregato ? 195 : 327;
        EXPECT_DOUBLE_EQ(ingombri.v[7] - ingombri.v[1], c.dx0 * b);
        EXPECT_DOUBLE_EQ(ingombri.v[8] - ingombri.v[2], c.dy0 * b);
        EXPECT_DOUBLE_EQ(ingombri.v[9] - ingombri.v[4], c.dx1 * b);
        EXPECT_DOUBLE_EQ(ingombri.v[10] - ingombri.v[5], c.dy1 * b);
        // The head's own record: 10 for the angle head, 9 for the V-bit.
        bool trovato = false;
        for (const auto& x : r)
            if (x.codice == 888) {
                trovato = true;
                EXPECT_EQ(x.etichetta, c.faccia > 1 && c.aggregato ? "Aggregato" : "Utensile bulino");
                EXPECT_EQ(x.v[1], c.faccia > 1 && c.aggregato ? 10 : 9);
            }
        EXPECT_TRUE(trovato);
    }
    // Face 2 tilts A to 90 degrees; with AsseAmin above AsseAmax both A values are negated.
    for (bool rovescio : {false, true}) {
        SCOPED_TRACE(rovescio);
        const auto r = scrivi(2, false, [&](CParametriIncisione& p) {
            p.AsseAmin = rovescio ? 10 : -10;
            p.AsseAmax = rovescio ? -10 : 10;
        });
        ASSERT_GT(r.size(), 15u);
        EXPECT_EQ(r[10].etichetta, "POSIZIONAMENTO RAPIDO");
        EXPECT_NEAR(r[10].v[10], (rovescio ? -1 : 1) * M_PI / 2, 1e-12);
        EXPECT_EQ(r[15].etichetta, "LAVORO");
        EXPECT_NEAR(r[15].v[11], (rovescio ? -1 : 1) * M_PI / 2, 1e-12);
        EXPECT_NEAR(r[15].v[10], (rovescio ? -1 : 1) * M_PI / 2, 1e-12);
    }
    // The writer's A extents stay as computed (the wizard negates them once for the run page).
    {
        Lavoro l;
        l.par.RaggioFori = 2;
        l.par.NumeroPiano = 2;
        l.par.AsseAmin = 10;
        l.par.AsseAmax = -10;
        l.Aggiungi({new CCerchio(5, 6, 1.5, 2)});
        ASSERT_TRUE(l.Scrivi());
        double valori[11];
        l.programma.LeggiIngombri(valori);
        EXPECT_DOUBLE_EQ(valori[6], 90);
        EXPECT_DOUBLE_EQ(valori[7], 90);
    }
    // Face 1, A and C 0: the tip goes to the head's reference point, X − DZ, Y + DY, Z + L + DX.
    const auto base = scrivi(1, false, niente);
    const auto spostato = scrivi(1, false, [](CParametriIncisione& p) {
        p.LunghezzaUtensile = 30;
        p.AsseA_Lunghezza = 5;
        p.AsseA_DisassamentoX = 2;
        p.AsseA_DisassamentoY = 3;
        p.AsseA_DisassamentoZ = 4;
    });
    ASSERT_EQ(base.size(), spostato.size());
    ASSERT_EQ(spostato[15].etichetta, "LAVORO");
    EXPECT_NEAR(spostato[15].v[4] - base[15].v[4], -4, 1e-9);
    EXPECT_NEAR(spostato[15].v[5] - base[15].v[5], 3, 1e-9);
    EXPECT_NEAR(spostato[15].v[6] - base[15].v[6], 35 + 2, 1e-9);
}
