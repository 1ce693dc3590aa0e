// The wire job: the golden program, the phases' numbering and splitting, the order of the
// machinings, the refusals and Escape, four-axis records checked against their geometry.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "LavoroProva.h"
#include "entities/CCerchio.h"
#include "platform/ui/VirtualKeys.h"
#include "support/Messaggi.h"
#include "wire/DatiFilo.h"

namespace {
// A go-to, a square cut with a roughing and four finishing takes repeated on a 2 × 3 grid, a
// constant-taper circle and a square under a circle (two contours).
void SequenzaLavoroFilo(DocumentoFilo& d, int strategia)
{
    CDialogoSequenzaFilo& s = d.Sequenza();
    MacchinaFilo(s, 0);
    s.spessore = 20;
    s.lunghezzaAttacco = 2;
    s.strategia = strategia;
    s.AggiungiPasso(new CFiloStepVai(d.Punto(-10, -10, RUOLO_VAI), nullptr, 1));

    CArrayEnti quadro;
    QuadratoFilo(d, quadro, 0, 0, 20);
    auto* cilindrico = new CFiloStepCilindrico(CPuntoXYZ(10, 10, 0), quadro, 2);
    CLavorazioneFilo& l = cilindrico->lavorazione;
    l.nome = "Quadro";
    l.ripetizioni = 1;
    l.copieX = 1;
    l.copieY = 2;
    l.passoX = 50;
    l.passoY = 40;
    l.passate.push_back(PassataFilo("Sgrossa", 1, 0.2, 7, "acqua alta"));
    for (int i = 0; i < 4; ++i) l.passate.push_back(PassataFilo("Finisce", 3, 0));
    l.puntiPartenza.push_back(std::make_unique<CPuntoXYZ>(5, 5, 0));
    s.AggiungiPasso(cilindrico);

    CArrayEnti cerchio;
    CerchioFilo(d, cerchio, 100, 0, 10, 2);
    auto* cono = new CFiloStepCilindrico(CPuntoXYZ(100, 0, 0), cerchio, 2);
    cono->lavorazione.nome = "Cono";
    cono->lavorazione.tipoConicita = 1;
    cono->lavorazione.angoloConicita = 5;
    cono->lavorazione.spessore = 10;
    cono->lavorazione.passate.push_back(PassataFilo("Sgrossa", 1, 0));
    s.AggiungiPasso(cono);

    CArrayEnti sotto, sopra;
    QuadratoFilo(d, sotto, 190, -10, 20);
    CerchioFilo(d, sopra, 200, 0, 8, 4, -3 * 3.14159265358979323846 / 4);
    auto* conico = new CFiloStepConico(CPuntoXYZ(200, 0, 0), CPuntoXYZ(200, 0, 0), sotto, sopra, 2);
    conico->lavorazione.nome = "Quadro sotto cerchio";
    conico->lavorazione.tipoConicita = 2;
    conico->lavorazione.passate.push_back(PassataFilo("Sgrossa", 1, 0));
    conico->lavorazione.passate.push_back(PassataFilo("Finisce", 3, 0));
    s.AggiungiPasso(conico);
    for (INT_PTR i = 0; i < s.passi.GetSize(); ++i) s.passi[i]->posizione = static_cast<int>(i);
}

struct LavoroProva
{
    explicit LavoroProva(const char* cartella, const char* titolo = "/lavori/pezzo uno.qdx")
        : lavoro(&d.doc)
    {
        d.doc.SetPathName(titolo, false);
        lavoro.cartellaCLF = CartellaLavoroFilo(cartella);
        lavoro.cartellaTemporanea = lavoro.cartellaCLF;
        lavoro.interrompi = [] { return false; };
    }
    std::string Programma() const { return LeggiFile(lavoro.percorsoProgramma); }
    DocumentoFilo d;
    CLavoroFilo lavoro;
};

std::string ConfrontaOro(const char* nome, const std::string& scritto)
{
    const std::string percorso = CartellaDatiTest() + "/wire/" + nome;
    if (std::getenv("VANTREL_RIGENERA")) ScriviFile(percorso.c_str(), scritto);
    const std::string atteso = LeggiFile(percorso.c_str());
    if (atteso.empty()) return "missing " + percorso;
    return DifferenzeProgrammaFilo(atteso, scritto);
}
} // namespace

TEST(LavoroFilo, ProgrammaOro)
{
    MessaggiRegistrati messaggi;
    LavoroProva p("oro");
    SequenzaLavoroFilo(p.d, 0);
    ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    EXPECT_TRUE(messaggi.Testi().empty());
    const std::string dati = p.Programma();
    EXPECT_EQ(ConfrontaOro("Vishel.clf", dati), "") << DumpProgrammaFilo(dati);

    // The header points at the blocks actually written.
    const auto r = LeggiProgrammaFilo(dati);
    ASSERT_GT(r.size(), 10u);
    const RecordCLFFilo& tappo = r[0];
    EXPECT_EQ(tappo.codice, 9999);
    EXPECT_EQ(CampoFilo(tappo.testo), "pezzo_uno");
    const int G1 = static_cast<int>(tappo.valori[1]), S = static_cast<int>(tappo.valori[2]);
    const int C1 = static_cast<int>(tappo.valori[5]), E = static_cast<int>(tappo.valori[6]);
    EXPECT_EQ(tappo.valori[0], 20);
    EXPECT_EQ(r[G1 - 2].codice, 8);
    EXPECT_EQ(r[S - 1].codice, 5);
    EXPECT_EQ(C1, S + 1);
    EXPECT_EQ(r[C1 - 1].codice, 500);
    EXPECT_EQ(static_cast<size_t>(E), r.size());
    EXPECT_EQ(r[E - 1].codice, 503);

    // Copies and repeated takes point at the geometry of the passes they repeat.
    int copie = 0, origini = 0;
    for (int i = G1 - 1; i < S; ++i) {
        if (r[i].codice == 45) ++origini;
        if (r[i].codice != 47) continue;
        ++copie;
        bool trovata = false;
        for (int k = G1 - 1; k < S; ++k)
            if (r[k].codice == 44 && r[k].valori[0] == r[i].valori[0] && r[k].valori[1] == r[i].valori[1]) trovata = true;
        EXPECT_TRUE(trovata) << RigaRecordFilo(i, r[i]);
        EXPECT_EQ(r[r[i].valori[1] - 1].codice, 8);
    }
    // Five copies of the square's five passes, and its first piece's third and fourth takes.
    EXPECT_EQ(copie, 5 * 5 + 2);
    EXPECT_EQ(origini, 6 * 5);
    // One threading point per "Infila Filo", then the end record.
    int infila = 0;
    for (const auto& x : r)
        if (x.codice == 4) ++infila;
    const std::string punti = SenzaCR(LeggiFile(p.lavoro.percorsoPunti));
    EXPECT_EQ(p.lavoro.percorsoPunti.Right(27), "pezzo uno-PuntiForatura.Qdx");
    EXPECT_EQ(punti.rfind("*** MIRKOL v 2.0/1998 ***\n1,", 0), 0u);
    EXPECT_EQ(punti.substr(punti.size() - 2), "\n0");
    size_t righe = 0;
    for (size_t i = punti.find("\n1,"); i != std::string::npos; i = punti.find("\n1,", i + 1)) ++righe;
    EXPECT_EQ(righe, static_cast<size_t>(infila));
}

TEST(LavoroFilo, NumeriDellePassate)
{
    struct Caso
    {
        const char* nome;
        int direzione;
        double stub;
        int lato;
        std::vector<int> tipi;
        std::vector<int> numeri;
        std::vector<CString> nomi;
    };
    const Caso casi[] = {
        {"discorde", 0, 0, 0, {1, 3, 3, 3, 3}, {1, 2, 1, 2, 1}, {}},
        {"concorde", 1, 0, 0, {1, 3, 3, 3, 3}, {1, 1, 1, 1, 1}, {}},
        {"riprese matrice", 0, 3, 0, {1, 3}, {1, 3, 2, 4}, {"S", "F", "Ripresa di S", "Ripresa di F"}},
        {"punzone", 0, 3, 1, {1, 3}, {1, 3, 2}, {"S", "F", "Ripresa di S"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MessaggiRegistrati messaggi;
        LavoroProva p("numeri");
        CDialogoSequenzaFilo& s = p.d.Sequenza();
        MacchinaFilo(s, 0);
        CArrayEnti quadro;
        QuadratoFilo(p.d, quadro, 0, 0, 20);
        auto* passo = new CFiloStepCilindrico(CPuntoXYZ(10, 10, 0), quadro, 2);
        passo->lavorazione.nome = "L";
        passo->lavorazione.rinfilaOgniFinitura = c.direzione;
        passo->lavorazione.lunghezzaStub = c.stub;
        passo->lavorazione.lato = c.lato;
        passo->lavorazione.lunghezzaAttacco = 2;
        for (int t : c.tipi) passo->lavorazione.passate.push_back(PassataFilo(t == 1 ? "S" : "F", t, 0));
        s.AggiungiPasso(passo);
        ASSERT_TRUE(p.lavoro.PreparaElementi());
        ASSERT_EQ(p.lavoro.CalcolaPassate(), 0);
        const auto& passate = p.lavoro.lavorazioni[0]->passateLavoro;
        ASSERT_EQ(passate.size(), c.numeri.size());
        for (size_t i = 0; i < passate.size(); ++i) {
            EXPECT_EQ(passate[i]->numero, c.numeri[i]) << i;
            if (!c.nomi.empty()) {
                EXPECT_EQ(passate[i]->nome, c.nomi[i]) << i;
            }
        }
    }
}

TEST(LavoroFilo, PassataManualeEFinituraInCoda)
{
    MessaggiRegistrati messaggi;
    LavoroProva p("coda");
    SequenzaLavoroFilo(p.d, 4);
    ASSERT_TRUE(p.lavoro.PreparaElementi());
    // The go-to, the square split in two, the cone, the two-contour cut split in two.
    ASSERT_EQ(p.lavoro.lavorazioni.size(), 6u);
    const auto& l = p.lavoro.lavorazioni;
    EXPECT_EQ(l[1]->passateLavoro.size(), 1u);
    EXPECT_EQ(l[2]->passateLavoro.size(), 4u);
    EXPECT_EQ(l[2]->lunghezzaStub, 0);
    EXPECT_EQ(l[2]->numero, l[1]->numero + 1);
    ASSERT_EQ(p.lavoro.CalcolaPassate(), 0);
    ASSERT_EQ(l[0]->passateLavoro.size(), 1u);
    EXPECT_EQ(l[0]->passateLavoro[0]->nome, "Lavorazione Manuale 1");
    EXPECT_EQ(l[0]->passateLavoro[0]->tipo, 0);
    ASSERT_TRUE(p.lavoro.ApriFileUscita());
    ASSERT_EQ(p.lavoro.SincronizzaPassate(), 0);
    p.lavoro.OrdinaLavorazioni();
    ASSERT_EQ(p.lavoro.ScriviUscita(), 0);
    ASSERT_TRUE(p.lavoro.ChiudiFileUscita(true));
    // All roughing first, then all finishing: no roughing header after the first finishing one.
    const auto r = LeggiProgrammaFilo(p.Programma());
    bool finitura = false;
    for (const auto& x : r) {
        if ((x.codice == 44 || x.codice == 47) && x.valori[2] == 3) finitura = true;
        if ((x.codice == 44 || x.codice == 47) && x.valori[2] == 1) {
            EXPECT_FALSE(finitura);
        }
    }
    EXPECT_TRUE(finitura);
}

TEST(LavoroFilo, OrdinePerPezzo)
{
    MessaggiRegistrati messaggi;
    LavoroProva p("ordine");
    const double x[] = {10, 1, 5};
    for (double v : x) {
        auto e = std::make_unique<CEsecuzioneLavorazione>();
        e->puntiPartenza.push_back(std::make_unique<CPuntoXYZ>(v, 0, 0));
        p.lavoro.lavorazioni.push_back(std::move(e));
    }
    auto uguale = std::make_unique<CEsecuzioneLavorazione>();
    uguale->puntiPartenza.push_back(std::make_unique<CPuntoXYZ>(5, 0, 0));
    p.lavoro.lavorazioni.push_back(std::move(uguale));
    p.lavoro.sceltaLavorazione = 1;
    p.lavoro.OrdinaLavorazioni();
    ASSERT_EQ(p.lavoro.ordinate.size(), 4u);
    EXPECT_EQ(p.lavoro.ordinate[0], p.lavoro.lavorazioni[1].get());
    EXPECT_EQ(p.lavoro.ordinate[1], p.lavoro.lavorazioni[2].get());
    EXPECT_EQ(p.lavoro.ordinate[2], p.lavoro.lavorazioni[3].get());
    EXPECT_EQ(p.lavoro.ordinate[3], p.lavoro.lavorazioni[0].get());
    p.lavoro.sceltaLavorazione = 3;
    p.lavoro.OrdinaLavorazioni();
    EXPECT_EQ(p.lavoro.ordinate[0], p.lavoro.lavorazioni[0].get());
}

TEST(LavoroFilo, DivisionePerTolleranza)
{
    struct Caso
    {
        const char* nome;
        ElementoGeometrico a, b;
        size_t pezzi;
    };
    const double pi = 3.14159265358979323846;
    const Caso casi[] = {
        {"segment 2 with arc 3", ElementoSegmento(0, 0, 2, 0), ElementoArco(0, 0, 3 / pi, 0, pi), 6},
        {"opposite equal segments", ElementoSegmento(0, 0, 2, 0), ElementoSegmento(5, 1, 3, 1), 1},
        {"same segments", ElementoSegmento(0, 0, 2, 0), ElementoSegmento(0, 1, 2, 1), 1},
        // 0.1 and 6.2 rad differ by about 0.18 once brought into [-pi, pi]: divided.
        {"turned past pi", ElementoSegmento(0, 0, 2 * std::cos(0.1), 2 * std::sin(0.1)),
         ElementoSegmento(0, 0, 2 * std::cos(6.2), 2 * std::sin(6.2)), 4},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CEsecuzioneLavorazione e;
        auto ente = [](const ElementoGeometrico& g) -> CEnte* {
            if (g.tipo == ENTE_ARCO) return new CArco(g.xc, g.yc, 0, g.raggio, g.angolo1, g.angolo2);
            return new CSegmento(g.x1, g.y1, 0, g.x2, g.y2, 0);
        };
        e.lavoroXY = std::make_unique<CProfilo>();
        e.lavoroUV = std::make_unique<CProfilo>();
        e.lavoroXY->Add(ente(c.a));
        e.lavoroUV->Add(ente(c.b));
        CLavoroFilo::DividiPerTolleranza(e, 0.5);
        EXPECT_EQ(static_cast<size_t>(e.lavoroXY->GetSize()), c.pezzi);
        EXPECT_EQ(static_cast<size_t>(e.lavoroUV->GetSize()), c.pezzi);
    }
    // A second contour shorter than the first keeps the unpaired member; nothing is read past its end.
    CEsecuzioneLavorazione e;
    e.lavoroXY = std::make_unique<CProfilo>();
    e.lavoroUV = std::make_unique<CProfilo>();
    e.lavoroXY->Add(new CSegmento(0, 0, 0, 2, 0, 0));
    e.lavoroXY->Add(new CSegmento(2, 0, 0, 2, 2, 0));
    e.lavoroUV->Add(new CSegmento(0, 0, 0, 2, 0, 0));
    CLavoroFilo::DividiPerTolleranza(e, 0.5);
    EXPECT_EQ(e.lavoroXY->GetSize(), 2);
    EXPECT_EQ(e.lavoroUV->GetSize(), 1);
}

TEST(LavoroFilo, RifiutiEdEscape)
{
    struct Caso
    {
        const char* nome;
        int passo;
        bool escape;
        CString messaggio;
    };
    const Caso casi[] = {
        // Each refusal names, after its own text, the menus where the missing thing is made.
        {"no machining on a contour step", 1, false,
         "ATTENZIONE!\nNon sono state definite le passate\nper la lavorazione Cilindrico\n\n"
         "La lavorazione si assegna al passo dalla finestra\n"
         "Strumenti > Filo > Visualizza sequenza, pulsante \"Tecnologia\",\n"
         "con le sue passate (\"Aggiungi\"); le passate si definiscono in\n"
         "Strumenti > Filo > Parametri filo > Tecnologie."},
        {"escape", 0, true, "Esc! "},
        {"no machine", 2, false,
         "Nessuna macchina presente\n\n"
         "Le macchine si creano in Strumenti > Filo > Parametri filo > Macchine;\n"
         "poi si sceglie la macchina nell'elenco \"Macchina\" di Parametri filo."},
        {"no folder", 3, false, "Impossibile aprire il file in scrittura!\n\nVishel.clf"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MessaggiRegistrati messaggi;
        LavoroProva p("rifiuti");
        std::remove(p.lavoro.cartellaCLF + "Vishel.clf");
        SequenzaLavoroFilo(p.d, 0);
        CDialogoSequenzaFilo& s = *SequenzaDi(p.d.doc);
        if (c.passo == 1) s.passi[1]->lavorazione.nome.Empty();
        if (c.passo == 2) s.macchina.nome.Empty();
        if (c.passo == 3) p.lavoro.cartellaCLF.Empty();
        int chiamate = 0;
        if (c.escape) p.lavoro.interrompi = [&chiamate] { return ++chiamate > 3; };
        EXPECT_EQ(p.lavoro.EseguiLavorazione(), IDCANCEL);
        ASSERT_FALSE(messaggi.Testi().empty());
        EXPECT_EQ(messaggi.Testi().back(), c.messaggio);
        EXPECT_TRUE(LeggiFile(CartellaLavoroFilo("rifiuti") + "Vishel.clf").empty());
    }
}

// A new drawing's sequence takes the machines table's current machine: the job writes its program
// for that machine without the wire parameters being opened first.
TEST(LavoroFilo, NuovaSequenzaConLaMacchinaCorrente)
{
    MessaggiRegistrati messaggi;
    TabelleFilo& t = Tabelle();
    for (const char* nome : {"Agie 1", "Agie 2"}) {
        auto m = std::make_unique<CMacchinaFilo>(nome);
        m->formato = nome[5] == '2' ? 3 : 1;
        m->tolleranzaCorda = 0.05;
        m->lunghezzaMinima = 0.1;
        t.macchine.push_back(std::move(m));
    }
    t.macchinaCorrente = "Agie 2";
    {
        LavoroProva p("corrente");
        CDialogoSequenzaFilo& s = p.d.Sequenza();
        EXPECT_EQ(s.macchina.nome, CString("Agie 2"));
        s.spessore = 20;
        CArrayEnti quadro;
        QuadratoFilo(p.d, quadro, 0, 0, 20);
        auto* passo = new CFiloStepCilindrico(CPuntoXYZ(10, 10, 0), quadro, 2);
        passo->lavorazione.nome = "L";
        passo->lavorazione.lunghezzaAttacco = 2;
        passo->lavorazione.passate.push_back(PassataFilo("S", 1, 0));
        s.AggiungiPasso(passo);
        EXPECT_EQ(p.lavoro.EseguiLavorazione(), IDOK) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
        const auto r = LeggiProgrammaFilo(p.Programma());
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r[0].codice, 9999);
        EXPECT_EQ(r[0].valori[4], 3);
    }
    t.macchine.clear();
    t.macchinaCorrente.Empty();
}

TEST(LavoroFilo, EscapeDallaTastiera)
{
    MessaggiRegistrati messaggi;
    LavoroProva p("tastiera");
    SequenzaLavoroFilo(p.d, 0);
    p.lavoro.interrompi = [] { return (GetAsyncKeyState(VK_ESCAPE) & 1) != 0; };
    // Escape pressed while the job runs (here as its second phase starts) stops it.
    p.lavoro.mostraFase = [](int fase, const char*) {
        if (fase != 2) return;
        ImpostaStatoTasto(VK_ESCAPE, true);
        ImpostaStatoTasto(VK_ESCAPE, false);
    };
    EXPECT_EQ(p.lavoro.EseguiLavorazione(), IDCANCEL);
    AzzeraStatoTasti();
    EXPECT_TRUE(p.Programma().empty());
    ASSERT_FALSE(messaggi.Testi().empty());
    EXPECT_EQ(messaggi.Testi().back(), "Esc! ");
}

TEST(LavoroFilo, EscapePrimaDelLavoroNonConta)
{
    // The Escape that ended a drawing command before the job was asked for is no request to stop
    // it: the job was cancelled with "Esc! " at its first phase.
    MessaggiRegistrati messaggi;
    LavoroProva p("tastiera_prima");
    SequenzaLavoroFilo(p.d, 0);
    p.lavoro.interrompi = [] { return (GetAsyncKeyState(VK_ESCAPE) & 1) != 0; };
    ImpostaStatoTasto(VK_ESCAPE, true);
    ImpostaStatoTasto(VK_ESCAPE, false);
    EXPECT_EQ(p.lavoro.EseguiLavorazione(), IDOK);
    AzzeraStatoTasti();
    EXPECT_FALSE(p.Programma().empty());
    for (const CString& t : messaggi.Testi()) EXPECT_NE(t, "Esc! ");
}

TEST(LavoroFilo, ContorniDiscordiAccoppiatiAncheSenzaOffset)
{
    // A taper step whose contours were left unpaired (a square under a triangle): every pass, with
    // or without an offset, cuts the whole of both contours, member beside member.
    const double valori[] = {0, 0.5};
    for (double valore : valori) {
        SCOPED_TRACE(valore);
        MessaggiRegistrati messaggi;
        LavoroProva p("discordi");
        CDialogoSequenzaFilo& s = p.d.Sequenza();
        MacchinaFilo(s, 0);
        s.spessore = 30;
        s.AggiungiPasso(new CFiloStepVai(p.d.Punto(80, 50, RUOLO_VAI), nullptr, 1));
        CArrayEnti quadro, triangolo;
        QuadratoFilo(p.d, quadro, 100, 50, 200);
        triangolo.Add(p.d.Ente(new CSegmento(120, 70, 0, 280, 70, 0)));
        triangolo.Add(p.d.Ente(new CSegmento(280, 70, 0, 200, 180, 0)));
        triangolo.Add(p.d.Ente(new CSegmento(200, 180, 0, 120, 70, 0)));
        auto* conico = new CFiloStepConico(CPuntoXYZ(200, 100, 0), CPuntoXYZ(200, 100, 0), quadro, triangolo, 1);
        ASSERT_FALSE(conico->Concorde());
        conico->lavorazione.nome = "Pezzo";
        conico->lavorazione.tipoConicita = 2;
        conico->lavorazione.passate.push_back(PassataFilo("Sgrossa", 1, valore));
        s.AggiungiPasso(conico);
        for (INT_PTR i = 0; i < s.passi.GetSize(); ++i) s.passi[i]->posizione = static_cast<int>(i);
        ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK);
        const std::string dati = p.Programma();
        // The contour members of the pass (between its lead-in and lead-out), both sides.
        double xy = 0, uv = 0;
        int coppie = 0;
        for (const RecordCLFFilo& r : LeggiProgrammaFilo(dati)) {
            if (r.codice != 35) continue;
            ++coppie;
            xy += std::hypot(r.valori[2] - r.valori[0], r.valori[3] - r.valori[1]);
            uv += std::hypot(r.valori[6] - r.valori[4], r.valori[7] - r.valori[5]);
        }
        // The triangle's perimeter and the square's 800, less what the inward offset takes (2 × the
        // cotangents of the half angles, 5.305 for this triangle, times the offset).
        const double triangolo0 = 160 + 2 * std::hypot(80.0, 110.0);
        EXPECT_GE(coppie, 4) << DumpProgrammaFilo(dati);
        EXPECT_NEAR(xy, triangolo0 - 10.61 * valore, 0.01) << DumpProgrammaFilo(dati);
        EXPECT_NEAR(uv, 800 - 8 * valore, 1e-6) << DumpProgrammaFilo(dati);
    }
}

TEST(LavoroFilo, FinitureAlContornoDopoFinitureConOffset)
{
    // Finishing takes at the contour (value 0) repeat the geometry of an earlier take at the
    // contour; after takes with offsets there is none to repeat and the take is cut itself. Every
    // finishing header points at a whole block of geometry, and the last take runs on the contour.
    struct Caso
    {
        const char* nome;
        std::vector<double> valori;
        int rinfila;
        int copie;
    };
    const Caso casi[] = {
        {"offsets then the contour", {0.1, 0.05, 0}, 0, 0},
        {"offsets then the contour twice", {0.1, 0.05, 0, 0}, 0, 0},
        {"four at the contour", {0, 0, 0, 0}, 0, 2},
        {"re-threaded, offset then the contour", {0.1, 0, 0}, 1, 1},
        // A value below 0 leaves no allowance: the take repeats the first take at the contour.
        {"a take below the contour", {0, 0, -0.05}, 0, 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MessaggiRegistrati messaggi;
        LavoroProva p("finiture");
        CDialogoSequenzaFilo& s = p.d.Sequenza();
        MacchinaFilo(s, 0);
        s.spessore = 20;
        CArrayEnti quadro;
        QuadratoFilo(p.d, quadro, 0, 0, 20);
        auto* passo = new CFiloStepCilindrico(CPuntoXYZ(10, 10, 0), quadro, 2);
        passo->lavorazione.nome = "L";
        passo->lavorazione.rinfilaOgniFinitura = c.rinfila;
        passo->lavorazione.lunghezzaAttacco = 2;
        passo->lavorazione.passate.push_back(PassataFilo("S", 1, 0.3));
        for (double v : c.valori) passo->lavorazione.passate.push_back(PassataFilo("F", 3, v));
        passo->lavorazione.puntiPartenza.push_back(std::make_unique<CPuntoXYZ>(5, 5, 0));
        s.AggiungiPasso(passo);
        ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK);
        const std::string dati = p.Programma();
        const auto r = LeggiProgrammaFilo(dati);
        int finiture = 0, copie = 0;
        const RecordCLFFilo* ultima = nullptr;
        for (const RecordCLFFilo& x : r) {
            if ((x.codice != 44 && x.codice != 47) || x.valori[2] != 3) continue;
            ++finiture;
            if (x.codice == 47) ++copie;
            const int primo = static_cast<int>(x.valori[0]), fine = static_cast<int>(x.valori[1]);
            ASSERT_GE(primo, 2) << DumpProgrammaFilo(dati);
            ASSERT_GT(fine, primo) << DumpProgrammaFilo(dati);
            ASSERT_LE(fine, static_cast<int>(r.size()));
            EXPECT_EQ(r[primo - 1].codice, 7) << DumpProgrammaFilo(dati);
            EXPECT_EQ(r[fine - 1].codice, 8) << DumpProgrammaFilo(dati);
            ultima = &x;
        }
        EXPECT_EQ(finiture, static_cast<int>(c.valori.size()));
        EXPECT_EQ(copie, c.copie) << DumpProgrammaFilo(dati);
        ASSERT_TRUE(ultima);
        for (int k = static_cast<int>(ultima->valori[0]); k < static_cast<int>(ultima->valori[1]); ++k) {
            const RecordCLFFilo& x = r[k - 1];
            if (x.codice != 20) continue;
            for (int v = 0; v < 4; ++v) EXPECT_TRUE(x.valori[v] == 0 || x.valori[v] == 20) << RigaRecordFilo(k - 1, x);
        }
    }
}

TEST(LavoroFilo, StopEPausaNellePassateConOffset)
{
    // A stop and a pause on the contour: every pass stops and pauses there, the roughing pass with
    // its offset as well as the finishing pass at the contour.
    MessaggiRegistrati messaggi;
    LavoroProva p("stop");
    CDialogoSequenzaFilo& s = p.d.Sequenza();
    MacchinaFilo(s, 0);
    s.spessore = 20;
    s.lunghezzaAttacco = 2;
    CArrayEnti c;
    c.Add(p.d.Ente(new CSegmento(0, 0, 0, 20, 0, 0)));
    c.Add(p.d.Punto(20, 0, RUOLO_STOP));
    c.Add(p.d.Ente(new CSegmento(20, 0, 0, 20, 20, 0)));
    CPunto* pausa = p.d.Punto(20, 20, 0);
    pausa->geometria.flag = -5;
    c.Add(pausa);
    c.Add(p.d.Ente(new CSegmento(20, 20, 0, 0, 20, 0)));
    c.Add(p.d.Ente(new CSegmento(0, 20, 0, 0, 0, 0)));
    auto* passo = new CFiloStepCilindrico(CPuntoXYZ(10, 10, 0), c, 2);
    passo->lavorazione.nome = "L";
    passo->lavorazione.passate.push_back(PassataFilo("S", 1, 0.3));
    passo->lavorazione.passate.push_back(PassataFilo("F", 3, 0));
    passo->lavorazione.puntiPartenza.push_back(std::make_unique<CPuntoXYZ>(5, 5, 0));
    s.AggiungiPasso(passo);
    ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK);
    const std::string dati = p.Programma();
    const auto r = LeggiProgrammaFilo(dati);
    int blocchi = 0;
    for (const RecordCLFFilo& x : r) {
        if (x.codice != 44 || (x.valori[2] != 1 && x.valori[2] != 3)) continue;
        ++blocchi;
        int stop = 0, pause = 0;
        for (int k = static_cast<int>(x.valori[0]); k <= static_cast<int>(x.valori[1]); ++k) {
            if (r[k - 1].codice == 6 && r[k - 1].valori[0] == 0) ++stop;
            if (r[k - 1].codice == 24 && r[k - 1].valori[0] == 5) ++pause;
        }
        EXPECT_EQ(stop, 1) << CampoFilo(x.nome) << "\n" << DumpProgrammaFilo(dati);
        EXPECT_EQ(pause, 1) << CampoFilo(x.nome) << "\n" << DumpProgrammaFilo(dati);
    }
    EXPECT_EQ(blocchi, 2);
}

TEST(LavoroFilo, ContorniChiusiInVersiOppostiTagliatiNelloStessoVerso)
{
    // A taper cut of a square under a smaller one drawn the other way round: the two guides run
    // the same way, each member beside its own, both offsets inside their squares.
    for (bool orarioSopra : {false, true}) {
        SCOPED_TRACE(orarioSopra);
        MessaggiRegistrati messaggi;
        LavoroProva p("versi");
        CDialogoSequenzaFilo& s = p.d.Sequenza();
        MacchinaFilo(s, 0);
        s.spessore = 30;
        s.lunghezzaAttacco = 2;
        s.AggiungiPasso(new CFiloStepVai(p.d.Punto(80, 50, RUOLO_VAI), nullptr, 1));
        CArrayEnti sotto, sopra;
        QuadratoFilo(p.d, sotto, 100, 50, 200);
        // From the same corner as the square below, clockwise or counter-clockwise.
        const double v[][2] = {{120, 70}, {120, 230}, {280, 230}, {280, 70}};
        for (int k = 0; k < 4; ++k) {
            const int a = orarioSopra ? k : (4 - k) % 4, b = orarioSopra ? (k + 1) % 4 : (3 - k) % 4;
            sopra.Add(p.d.Ente(new CSegmento(v[a][0], v[a][1], 0, v[b][0], v[b][1], 0)));
        }
        auto* conico = new CFiloStepConico(CPuntoXYZ(200, 150, 0), CPuntoXYZ(200, 150, 0), sotto, sopra, 1);
        conico->lavorazione.nome = "Pezzo";
        conico->lavorazione.tipoConicita = 2;
        conico->lavorazione.passate.push_back(PassataFilo("Sgrossa", 1, 0.3));
        s.AggiungiPasso(conico);
        for (INT_PTR i = 0; i < s.passi.GetSize(); ++i) s.passi[i]->posizione = static_cast<int>(i);
        ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK);
        const std::string dati = p.Programma();
        int coppie = 0;
        for (const RecordCLFFilo& r : LeggiProgrammaFilo(dati)) {
            if (r.codice != 35) continue;
            ++coppie;
            const double* x = r.valori;
            // Same direction, and the same side of each square (upper 120-280, lower 100-300).
            EXPECT_GT((x[2] - x[0]) * (x[6] - x[4]) + (x[3] - x[1]) * (x[7] - x[5]), 0) << RigaRecordFilo(0, r);
            for (int k : {0, 2}) {
                EXPECT_TRUE(x[k] > 120 && x[k] < 280 && x[k + 1] > 70 && x[k + 1] < 230) << RigaRecordFilo(0, r);
                EXPECT_TRUE(x[k + 4] > 100 && x[k + 4] < 300 && x[k + 5] > 50 && x[k + 5] < 250) << RigaRecordFilo(0, r);
            }
        }
        EXPECT_EQ(coppie, 4) << DumpProgrammaFilo(dati);
    }
}

TEST(LavoroFilo, AvvicinamentoSenzaVaiDalContorno)
{
    // Without a go-to point the wire is threaded in the scrap by the contour's start: the entry of
    // the first pass stays in the scrap (inside a die's hole, outside a punch), from every start
    // corner.
    for (int lato : {0, 1})
        for (int partenza = 0; partenza < 4; ++partenza) {
            SCOPED_TRACE(testing::Message() << "side " << lato << ", start corner " << partenza);
            MessaggiRegistrati messaggi;
            LavoroProva p("avvicinamento");
            CDialogoSequenzaFilo& s = p.d.Sequenza();
            MacchinaFilo(s, 0);
            s.spessore = 30;
            s.lunghezzaAttacco = 2;
            CArrayEnti quadro, ruotato;
            QuadratoFilo(p.d, quadro, 100, 50, 200);
            for (int k = 0; k < 4; ++k) ruotato.Add(quadro[(partenza + k) % 4]);
            auto* c = new CFiloStepCilindrico(CPuntoXYZ(200, 150, 0), ruotato, 2);
            c->lavorazione.nome = "Pezzo";
            c->lavorazione.lato = lato;
            c->lavorazione.passate.push_back(PassataFilo("Sgrossa", 1, 0.3));
            c->lavorazione.passate.push_back(PassataFilo("Finisce", 3, 0.1));
            s.AggiungiPasso(c);
            c->posizione = 0;
            ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK);
            const std::string dati = p.Programma();
            const auto r = LeggiProgrammaFilo(dati);
            const auto attacco = std::find_if(r.begin(), r.end(), [](const RecordCLFFilo& x) { return x.codice == 29; });
            ASSERT_NE(attacco, r.end()) << DumpProgrammaFilo(dati);
            const double* v = attacco->valori;
            // Threaded the lead length off the start corner, away from both its sides.
            const CPuntoXYZ inizio = InizioEnte(ruotato[0]);
            const double lontano = lato == 0 ? std::min(std::min(v[0] - 100, 300 - v[0]), std::min(v[1] - 50, 250 - v[1]))
                                             : std::hypot(std::max(std::max(100 - v[0], v[0] - 300), 0.0),
                                                          std::max(std::max(50 - v[1], v[1] - 250), 0.0));
            EXPECT_GE(lontano, 2 - 1e-9) << DumpProgrammaFilo(dati);
            EXPECT_LE(std::hypot(v[0] - inizio.x, v[1] - inizio.y), 2 * std::sqrt(2.0) + 1e-9) << DumpProgrammaFilo(dati);
            // Points of the entry in the part kept: a die's plate, a punch's inside.
            int nelPezzo = 0;
            for (int k = 0; k <= 100; ++k) {
                const double x = v[0] + (v[2] - v[0]) * k / 100, y = v[1] + (v[3] - v[1]) * k / 100;
                const bool dentro = x > 100 + 1e-9 && x < 300 - 1e-9 && y > 50 + 1e-9 && y < 250 - 1e-9;
                const bool fuori = x < 100 - 1e-9 || x > 300 + 1e-9 || y < 50 - 1e-9 || y > 250 + 1e-9;
                nelPezzo += (lato == 0 ? fuori : dentro) ? 1 : 0;
            }
            EXPECT_EQ(nelPezzo, 0) << DumpProgrammaFilo(dati);
        }
}

// Every pass of a cut runs on the side its machining names: inside the outline for a die
// ("Matrice", side 0), outside for a punch ("Punzone", side 1), whichever way the outline was
// drawn; each pass's lead-in starts and its lead-out ends on that side too.
TEST(LavoroFilo, MatriceDentroPunzoneFuoriInOgniVerso)
{
    auto dentro = [](double x, double y) { return x > 0 && x < 20 && y > 0 && y < 20; };
    for (int lato : {0, 1})
        for (bool orario : {false, true}) {
            SCOPED_TRACE(testing::Message() << "side " << lato << " clockwise " << orario);
            MessaggiRegistrati messaggi;
            LavoroProva p("lati");
            CDialogoSequenzaFilo& s = p.d.Sequenza();
            MacchinaFilo(s, 0);
            s.lunghezzaAttacco = 2;
            // Threaded in the scrap: inside the die, outside the punch.
            s.AggiungiPasso(new CFiloStepVai(lato == 0 ? p.d.Punto(10, 10, RUOLO_VAI) : p.d.Punto(-10, 10, RUOLO_VAI), nullptr, 1));
            CArrayEnti quadro;
            if (!orario) {
                QuadratoFilo(p.d, quadro, 0, 0, 20);
            } else {
                const double v[][2] = {{0, 0}, {0, 20}, {20, 20}, {20, 0}};
                for (int k = 0; k < 4; ++k)
                    quadro.Add(p.d.Ente(new CSegmento(v[k][0], v[k][1], 0, v[(k + 1) % 4][0], v[(k + 1) % 4][1], 0)));
            }
            auto* passo = new CFiloStepCilindrico(CPuntoXYZ(10, 10, 0), quadro, 2);
            passo->lavorazione.nome = "L";
            passo->lavorazione.lato = lato;
            passo->lavorazione.passate.push_back(PassataFilo("S", 1, 0.3));
            passo->lavorazione.passate.push_back(PassataFilo("F", 3, 0.3));
            passo->lavorazione.passate.push_back(PassataFilo("F", 3, 0.3));
            s.AggiungiPasso(passo);
            for (INT_PTR i = 0; i < s.passi.GetSize(); ++i) s.passi[i]->posizione = static_cast<int>(i);
            ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK);
            const std::string dati = p.Programma();
            const std::vector<RecordCLFFilo> r = LeggiProgrammaFilo(dati);
            // Each pass: from "Attiva Erosione" to "Fine Erosione".
            int passate = 0;
            for (size_t i = 0; i < r.size(); ++i) {
                if (r[i].codice != 7) continue;
                ++passate;
                SCOPED_TRACE(testing::Message() << "pass at record " << i + 1 << "\n" << DumpProgrammaFilo(dati));
                std::vector<std::pair<double, double>> linee;
                for (size_t j = i + 1; j < r.size() && r[j].codice != 8; ++j) {
                    const double* v = r[j].valori;
                    if (r[j].codice == 29) EXPECT_EQ(dentro(v[0], v[1]), lato == 0) << "lead-in from " << v[0] << " " << v[1];
                    if (r[j].codice == 31) EXPECT_EQ(dentro(v[2], v[3]), lato == 0) << "lead-out to " << v[2] << " " << v[3];
                    if (r[j].codice != 20) continue;
                    EXPECT_EQ(dentro(v[2], v[3]), lato == 0) << v[2] << " " << v[3];
                    linee.emplace_back(v[2] - v[0], v[3] - v[1]);
                }
                ASSERT_EQ(linee.size(), 4u);
            }
            EXPECT_GE(passate, 3) << DumpProgrammaFilo(dati);
        }
}

namespace {
// Distance from a point to the outline of the square (0, 0)-(l, l), and whether it is inside.
double DistanzaDalQuadrato(double x, double y, double l, bool& dentro)
{
    dentro = x > 0 && x < l && y > 0 && y < l;
    if (dentro) return std::min(std::min(x, l - x), std::min(y, l - y));
    const double dx = std::max(std::max(-x, x - l), 0.0), dy = std::max(std::max(-y, y - l), 0.0);
    return std::hypot(dx, dy);
}

// The move to the first threading point: the "Goto RAPIDO" just before an "Infila Filo".
const RecordCLFFilo* RapidoDiInfilaggio(const std::vector<RecordCLFFilo>& r)
{
    for (size_t i = 0; i + 1 < r.size(); ++i)
        if (r[i].codice == 3 && r[i + 1].codice == 4) return &r[i];
    return nullptr;
}
} // namespace

// Without a go-to point each contour is threaded in its scrap, never on the part: inside a die,
// outside a punch, the lead length off the contour (the sequence's, else the machining's own),
// whichever way the contour runs and whatever the passes' offsets. Every pass opens with an
// "Attacco" and closes with a "CompOff", also where its lead has no length; the first runs from
// the threading point. With no lead length anywhere there is nowhere to thread: a message, no
// program.
TEST(LavoroFilo, SenzaVaiInfilatoNelloSfridoConAttaccoInOgniPassata)
{
    struct Caso
    {
        int lato;
        bool orario, cerchio;
        double offset, attaccoSequenza, attaccoLavorazione;
    };
    const Caso casi[] = {
        {0, false, false, 0, 2, 0},     {0, true, false, 0, 2, 0},     {1, false, false, 0, 2, 0},
        {1, true, false, 0, 2, 0},      {0, false, false, 0.3, 2, 0},  {0, true, false, 0.3, 2, 0},
        {1, false, false, 0.3, 2, 0},   {1, true, false, 0.3, 2, 0},   {0, false, false, 0, 0, 3},
        {1, true, false, 0.3, 0, 3},    {0, false, true, 0, 2, 0},     {1, false, true, 0.3, 2, 0},
        {0, false, false, 0, 0, 0},     {1, false, false, 0.3, 0, 0},
    };
    const double L = 40, R = 15;
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << "side " << c.lato << " clockwise " << c.orario << " circle " << c.cerchio
                                        << " offset " << c.offset << " leads " << c.attaccoSequenza << "/"
                                        << c.attaccoLavorazione);
        MessaggiRegistrati messaggi;
        LavoroProva p("sfrido");
        CDialogoSequenzaFilo& s = p.d.Sequenza();
        MacchinaFilo(s, 0);
        s.lunghezzaAttacco = c.attaccoSequenza;
        CArrayEnti contorno;
        if (c.cerchio) {
            CerchioFilo(p.d, contorno, L / 2, L / 2, R, 4);
        } else if (!c.orario) {
            QuadratoFilo(p.d, contorno, 0, 0, L);
        } else {
            const double v[][2] = {{0, 0}, {0, L}, {L, L}, {L, 0}};
            for (int k = 0; k < 4; ++k)
                contorno.Add(p.d.Ente(new CSegmento(v[k][0], v[k][1], 0, v[(k + 1) % 4][0], v[(k + 1) % 4][1], 0)));
        }
        auto* passo = new CFiloStepCilindrico(CPuntoXYZ(L / 2, L / 2, 0), contorno, 2);
        passo->lavorazione.nome = "L";
        passo->lavorazione.lato = c.lato;
        passo->lavorazione.lunghezzaAttacco = c.attaccoLavorazione;
        passo->lavorazione.passate.push_back(PassataFilo("S", 1, c.offset));
        passo->lavorazione.passate.push_back(PassataFilo("F", 3, c.offset));
        passo->lavorazione.passate.push_back(PassataFilo("F", 3, 0));
        s.AggiungiPasso(passo);
        passo->posizione = 0;
        const double distanza = c.attaccoSequenza > 0 ? c.attaccoSequenza : c.attaccoLavorazione;
        if (distanza == 0) {
            EXPECT_EQ(p.lavoro.EseguiLavorazione(), IDCANCEL);
            ASSERT_EQ(messaggi.Testi().size(), 1u);
            EXPECT_NE(messaggi.Testi()[0].Find("Valore generale"), -1) << messaggi.Testi()[0].GetString();
            EXPECT_NE(messaggi.Testi()[0].Find("\"Vai\""), -1) << messaggi.Testi()[0].GetString();
            EXPECT_TRUE(LeggiFile(p.lavoro.percorsoProgramma).empty());
            continue;
        }
        ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
        EXPECT_TRUE(messaggi.Testi().empty());
        const std::string dati = p.Programma();
        const std::vector<RecordCLFFilo> r = LeggiProgrammaFilo(dati);
        SCOPED_TRACE(DumpProgrammaFilo(dati));
        // Where the part would be marked: a point of the part that falls out (a die's plate, a
        // punch's inside), or a hole closer to the outline than the lead length.
        auto nelloSfrido = [&](double x, double y, double margine) {
            bool dentro = false;
            const double d = c.cerchio ? std::fabs(std::hypot(x - L / 2, y - L / 2) - R) : DistanzaDalQuadrato(x, y, L, dentro);
            if (c.cerchio) dentro = std::hypot(x - L / 2, y - L / 2) < R;
            return (margine == 0 && d <= 1e-9) || (dentro == (c.lato == 0) && d >= margine - 1e-9);
        };
        // The threading: "Goto RAPIDO" then "Infila Filo".
        const RecordCLFFilo* rapido = RapidoDiInfilaggio(r);
        ASSERT_TRUE(rapido);
        const double fx = rapido->valori[0], fy = rapido->valori[1];
        EXPECT_TRUE(nelloSfrido(fx, fy, distanza)) << "threaded at " << fx << " " << fy;
        int passate = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            if (r[i].codice != 7) continue;
            ++passate;
            std::vector<const RecordCLFFilo*> geometria;
            for (size_t j = i + 1; j < r.size() && r[j].codice != 8; ++j)
                if (r[j].codice != 6 && r[j].codice != 19) geometria.push_back(&r[j]);
            ASSERT_GE(geometria.size(), 3u);
            EXPECT_EQ(geometria.front()->codice, 29) << "pass at record " << i + 1;
            EXPECT_EQ(geometria.back()->codice, 31) << "pass at record " << i + 1;
            // The cut itself stays off the part.
            for (const RecordCLFFilo* g : geometria) {
                if (g->codice == 22) continue;
                for (int k = 0; k <= 20; ++k) {
                    const double x = g->valori[0] + (g->valori[2] - g->valori[0]) * k / 20;
                    const double y = g->valori[1] + (g->valori[3] - g->valori[1]) * k / 20;
                    EXPECT_TRUE(nelloSfrido(x, y, 0)) << RigaRecordFilo(0, *g);
                }
            }
            if (passate == 1) {
                // The roughing pass enters from the threading point, by a lead of real length.
                EXPECT_EQ(geometria.front()->valori[0], fx);
                EXPECT_EQ(geometria.front()->valori[1], fy);
                EXPECT_GT(std::hypot(geometria.front()->valori[2] - fx, geometria.front()->valori[3] - fy), 1);
            }
        }
        EXPECT_EQ(passate, 3);
        // The threading-points file names the same point.
        const std::string punti = SenzaCR(LeggiFile(p.lavoro.percorsoPunti));
        char riga[128];
        std::snprintf(riga, sizeof riga, "\n1,%.15g,%.15g,12,12\n", fx, fy);
        EXPECT_NE(punti.find(riga), std::string::npos) << punti;
    }
}

// Two holes of a plate and no go-to point: each hole is threaded inside itself, so the second's
// entry never runs across the plate from the first.
TEST(LavoroFilo, SenzaVaiOgniProfiloInfilatoNelSuoSfrido)
{
    MessaggiRegistrati messaggi;
    LavoroProva p("due_fori");
    CDialogoSequenzaFilo& s = p.d.Sequenza();
    MacchinaFilo(s, 0);
    s.lunghezzaAttacco = 2;
    const double origini[] = {0, 50};
    for (double x0 : origini) {
        CArrayEnti quadro;
        QuadratoFilo(p.d, quadro, x0, 0, 20);
        auto* passo = new CFiloStepCilindrico(CPuntoXYZ(x0 + 10, 10, 0), quadro, 2);
        passo->lavorazione.nome = "Foro";
        passo->lavorazione.passate.push_back(PassataFilo("S", 1, 0));
        s.AggiungiPasso(passo);
    }
    for (INT_PTR i = 0; i < s.passi.GetSize(); ++i) s.passi[i]->posizione = static_cast<int>(i);
    ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK);
    const std::string dati = p.Programma();
    const std::vector<RecordCLFFilo> r = LeggiProgrammaFilo(dati);
    SCOPED_TRACE(DumpProgrammaFilo(dati));
    std::vector<const RecordCLFFilo*> attacchi;
    for (const RecordCLFFilo& x : r)
        if (x.codice == 29) attacchi.push_back(&x);
    ASSERT_EQ(attacchi.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const double* v = attacchi[k]->valori;
        // From 2 inside the hole to its corner, within the hole all the way.
        bool dentro = false;
        EXPECT_GE(DistanzaDalQuadrato(v[0] - origini[k], v[1], 20, dentro), 2 - 1e-9);
        EXPECT_TRUE(dentro);
        EXPECT_EQ(v[2], origini[k]);
        EXPECT_EQ(v[3], 0);
    }
}

// A taper cut with no go-to point: the wire is threaded upright, so the hole lies in the scrap of
// both faces, the lead length off the tighter contour (the inner one of a die, the outer one of a
// punch), whichever face holds it.
TEST(LavoroFilo, SenzaVaiConicoInfilatoNelloSfridoDiEntrambe)
{
    for (int lato : {0, 1})
        for (bool sopraInterno : {false, true}) {
            SCOPED_TRACE(testing::Message() << "side " << lato << " inner on top " << sopraInterno);
            MessaggiRegistrati messaggi;
            LavoroProva p("conico_sfrido");
            CDialogoSequenzaFilo& s = p.d.Sequenza();
            MacchinaFilo(s, 0);
            s.lunghezzaAttacco = 2;
            CArrayEnti esterno, interno;
            QuadratoFilo(p.d, esterno, 0, 0, 40);
            QuadratoFilo(p.d, interno, 10, 10, 20);
            CArrayEnti& xy = sopraInterno ? esterno : interno;
            CArrayEnti& uv = sopraInterno ? interno : esterno;
            auto* passo = new CFiloStepConico(CPuntoXYZ(20, 20, 0), CPuntoXYZ(20, 20, 0), xy, uv, 2);
            passo->lavorazione.nome = "Cono";
            passo->lavorazione.tipoConicita = 2;
            passo->lavorazione.spessore = 10;
            passo->lavorazione.lato = lato;
            passo->lavorazione.passate.push_back(PassataFilo("S", 1, 0));
            s.AggiungiPasso(passo);
            passo->posizione = 0;
            ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
            const std::string dati = p.Programma();
            const std::vector<RecordCLFFilo> r = LeggiProgrammaFilo(dati);
            SCOPED_TRACE(DumpProgrammaFilo(dati));
            const RecordCLFFilo* rapido = RapidoDiInfilaggio(r);
            ASSERT_TRUE(rapido);
            const double x = rapido->valori[0], y = rapido->valori[1];
            bool dentroEsterno = false, dentroInterno = false;
            const double dEsterno = DistanzaDalQuadrato(x, y, 40, dentroEsterno);
            const double dInterno = DistanzaDalQuadrato(x - 10, y - 10, 20, dentroInterno);
            if (lato == 0) {
                EXPECT_TRUE(dentroInterno && dentroEsterno) << x << " " << y;
                EXPECT_GE(dInterno, 2 - 1e-9) << x << " " << y;
            } else {
                EXPECT_FALSE(dentroInterno || dentroEsterno) << x << " " << y;
                EXPECT_GE(dEsterno, 2 - 1e-9) << x << " " << y;
            }
        }
}

// A fresh install's cutting programs' folder does not exist yet: the job makes it and writes there.
TEST(LavoroFilo, CartellaDeiProgrammiFattaAlPrimoLavoro)
{
    MessaggiRegistrati messaggi;
    LavoroProva p("prima");
    p.lavoro.cartellaCLF = CartellaTest() + "/prima/nuova/Vantrel/CLF/";
    SequenzaLavoroFilo(p.d, 0);
    ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    EXPECT_EQ(p.lavoro.percorsoProgramma, p.lavoro.cartellaCLF + "Vishel.clf");
    EXPECT_FALSE(p.Programma().empty());
}

// A round die or punch drawn as one circle entity, with no go-to point: threaded in its scrap the
// lead length off the circle, as the same circle drawn in arcs is.
TEST(LavoroFilo, SenzaVaiCerchioUnicoInfilatoNelloSfrido)
{
    const double cx = 20, cy = 20, R = 15;
    for (int lato : {0, 1})
        for (double attacco : {2.0, 5.0}) {
            SCOPED_TRACE(testing::Message() << "side " << lato << " lead " << attacco);
            MessaggiRegistrati messaggi;
            LavoroProva p("cerchio_unico");
            CDialogoSequenzaFilo& s = p.d.Sequenza();
            MacchinaFilo(s, 0);
            s.lunghezzaAttacco = attacco;
            CArrayEnti cerchio;
            cerchio.Add(p.d.Ente(new CCerchio(cx, cy, 0, R)));
            auto* passo = new CFiloStepCilindrico(CPuntoXYZ(cx, cy, 0), cerchio, 2);
            passo->lavorazione.nome = "Tondo";
            passo->lavorazione.lato = lato;
            passo->lavorazione.passate.push_back(PassataFilo("S", 1, 0));
            passo->lavorazione.passate.push_back(PassataFilo("F", 3, 0));
            s.AggiungiPasso(passo);
            passo->posizione = 0;
            ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
            const std::string dati = p.Programma();
            SCOPED_TRACE(DumpProgrammaFilo(dati));
            const std::vector<RecordCLFFilo> r = LeggiProgrammaFilo(dati);
            const RecordCLFFilo* rapido = RapidoDiInfilaggio(r);
            ASSERT_TRUE(rapido);
            const double d = std::hypot(rapido->valori[0] - cx, rapido->valori[1] - cy);
            // Inside the die's hole, outside the punch; the lead length off the circle.
            EXPECT_NEAR(std::fabs(d - R), attacco, 1e-6) << rapido->valori[0] << " " << rapido->valori[1];
            EXPECT_EQ(d < R, lato == 0);
        }
}

// A constant taper with no go-to point: the lower face is made from the drawn one later, but the
// wire is threaded upright all the same, so the hole lies in the scrap of both faces, the lead
// length off the tighter one. Square 40 × 40, thickness 20, taper 5°: the lower face of a contour
// drawn clockwise is the square grown by 20 tan 5°, of one drawn counter-clockwise the square
// shrunk by it.
TEST(LavoroFilo, SenzaVaiConicitaCostanteInfilatoNelloSfridoDiEntrambe)
{
    const double L = 40, t = 20 * std::tan(5 * 3.14159265358979323846 / 180);
    for (int lato : {0, 1})
        for (bool orario : {false, true}) {
            SCOPED_TRACE(testing::Message() << "side " << lato << " clockwise " << orario);
            MessaggiRegistrati messaggi;
            LavoroProva p("conicita_costante");
            CDialogoSequenzaFilo& s = p.d.Sequenza();
            MacchinaFilo(s, 0);
            s.spessore = 20;
            s.lunghezzaAttacco = 2;
            CArrayEnti quadro;
            if (!orario) {
                QuadratoFilo(p.d, quadro, 0, 0, L);
            } else {
                const double v[][2] = {{0, 0}, {0, L}, {L, L}, {L, 0}};
                for (int k = 0; k < 4; ++k)
                    quadro.Add(p.d.Ente(new CSegmento(v[k][0], v[k][1], 0, v[(k + 1) % 4][0], v[(k + 1) % 4][1], 0)));
            }
            auto* passo = new CFiloStepCilindrico(CPuntoXYZ(L / 2, L / 2, 0), quadro, 2);
            passo->lavorazione.nome = "Conico";
            passo->lavorazione.lato = lato;
            passo->lavorazione.tipoConicita = 1;
            passo->lavorazione.angoloConicita = 5;
            passo->lavorazione.passate.push_back(PassataFilo("S", 1, 0));
            s.AggiungiPasso(passo);
            passo->posizione = 0;
            ASSERT_EQ(p.lavoro.EseguiLavorazione(), IDOK) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
            const std::string dati = p.Programma();
            SCOPED_TRACE(DumpProgrammaFilo(dati));
            const std::vector<RecordCLFFilo> r = LeggiProgrammaFilo(dati);
            const RecordCLFFilo* rapido = RapidoDiInfilaggio(r);
            ASSERT_TRUE(rapido);
            const double x = rapido->valori[0], y = rapido->valori[1];
            const double o = orario ? -t : t;
            bool dentroSopra = false, dentroSotto = false;
            const double dSopra = DistanzaDalQuadrato(x, y, L, dentroSopra);
            const double dSotto = DistanzaDalQuadrato(x - o, y - o, L - 2 * o, dentroSotto);
            EXPECT_EQ(dentroSopra, lato == 0) << x << " " << y;
            EXPECT_EQ(dentroSotto, lato == 0) << x << " " << y;
            EXPECT_GE(std::min(dSopra, dSotto), 2 - 1e-6) << x << " " << y;
        }
}
