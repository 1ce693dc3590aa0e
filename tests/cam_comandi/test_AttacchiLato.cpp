// Lead-ins placed with the lead-in commands as offered, then the automatic rapids and the cutting
// program: leads and compensation lie on the scrap side, the program cuts, a refused chain says so.
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DisegnoAttacchi.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// The plate 600 x 400 and its holes: a circle, a square and a circle split into two arcs.
constexpr double FORO_TONDO_X = 100, FORO_TONDO_Y = 100, FORO_TONDO_R = 15;
constexpr double QUADRO_X1 = 200, QUADRO_Y1 = 100, QUADRO_X2 = 240, QUADRO_Y2 = 140;
constexpr double ARCHI_X = 400, ARCHI_Y = 200, ARCHI_R = 20;
constexpr double FORO2_X = 500, FORO2_Y = 300;

// Inside the part (the plate less its holes), at least margine away from its boundary.
bool NellaParte(double x, double y, double margine)
{
    if (x < margine || x > 600 - margine || y < margine || y > 400 - margine) return false;
    if (std::hypot(x - FORO_TONDO_X, y - FORO_TONDO_Y) < FORO_TONDO_R + margine) return false;
    if (x > QUADRO_X1 - margine && x < QUADRO_X2 + margine && y > QUADRO_Y1 - margine && y < QUADRO_Y2 + margine)
        return false;
    if (std::hypot(x - ARCHI_X, y - ARCHI_Y) < ARCHI_R + margine) return false;
    if (std::hypot(x - FORO2_X, y - FORO2_Y) < FORO_TONDO_R + margine) return false;
    return true;
}

// A record of the cutting program, split at its commas.
std::vector<std::string> Campi(const std::string& riga)
{
    std::vector<std::string> c;
    std::stringstream s(riga);
    std::string campo;
    while (std::getline(s, campo, ',')) c.push_back(campo);
    return c;
}

std::vector<std::string> Righe(const std::string& testo)
{
    std::vector<std::string> r;
    std::stringstream s(testo);
    std::string riga;
    while (std::getline(s, riga)) {
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        r.push_back(riga);
    }
    return r;
}

std::string LeggiFile(const CString& percorso)
{
    QFile f(QString::fromLocal8Bit(percorso.GetString()));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

// One cut of the program: where its pierce is, its compensation word, and its path after the
// lead-in (start point, the direction it leaves in).
struct TaglioCLF
{
    double xAttacco = 0, yAttacco = 0;
    std::string compensazione; // the side of "68,OFFSETCAM"
    bool conOffset = false;    // a "4,OFFSET" with a side
    int attacchi = 0;
    double lunghezzaAttacco = 0;
    bool conPrimoTaglio = false;
    double x0 = 0, y0 = 0, direzione = 0; // the first cut element's start and leaving direction
    std::vector<std::pair<double, double>> punti; // every point the cut reaches
    int uscite = 0;
};

std::vector<TaglioCLF> LeggiTagli(const std::string& testo)
{
    std::vector<TaglioCLF> tagli;
    double x = 0, y = 0;
    TaglioCLF* corrente = nullptr;
    int elementi = 0;
    for (const std::string& riga : Righe(testo)) {
        const std::vector<std::string> c = Campi(riga);
        if (c.empty()) continue;
        const int codice = std::atoi(c[0].c_str());
        if (codice == 1 && c.size() >= 4) {
            x = std::atof(c[2].c_str());
            y = std::atof(c[3].c_str());
            corrente = nullptr;
        } else if (codice == 13 && c.size() >= 3 && c[2] != "OFF") {
            tagli.emplace_back();
            corrente = &tagli.back();
            corrente->xAttacco = x;
            corrente->yAttacco = y;
            elementi = 0;
        } else if (corrente && codice == 4 && c.size() >= 3 && c[2] != "OFF") {
            corrente->conOffset = true;
        } else if (corrente && codice == 68 && c.size() >= 3) {
            corrente->compensazione = c[2];
        } else if (corrente && codice == 30 && c.size() >= 5) {
            corrente->attacchi = std::atoi(c[2].c_str());
            corrente->lunghezzaAttacco = std::atof(c[5].c_str());
        } else if (corrente && codice == 31) {
            ++corrente->uscite;
        } else if (corrente && (codice == 2 || codice == 3) && c.size() >= 4) {
            const double nx = std::atof(c[2].c_str()), ny = std::atof(c[3].c_str());
            if (elementi == corrente->attacchi && !corrente->uscite) {
                corrente->conPrimoTaglio = true;
                corrente->x0 = x;
                corrente->y0 = y;
                if (codice == 2) corrente->direzione = std::atan2(ny - y, nx - x);
                else {
                    const double cx = std::atof(c[4].c_str()), cy = std::atof(c[5].c_str()), r = std::atof(c[6].c_str());
                    const double raggio = std::atan2(y - cy, x - cx);
                    corrente->direzione = raggio + (r > 0 ? M_PI / 2 : -M_PI / 2);
                }
            }
            if (codice == 3 && c.size() >= 7) {
                // The arc's points every tenth of its sweep, so a path crossing the part is seen.
                const double cx = std::atof(c[4].c_str()), cy = std::atof(c[5].c_str()), r = std::atof(c[6].c_str());
                double a1 = std::atan2(y - cy, x - cx), a2 = std::atan2(ny - cy, nx - cx);
                double ampiezza = r > 0 ? a2 - a1 : a1 - a2;
                while (ampiezza <= 1e-9) ampiezza += 2 * M_PI;
                for (int k = 1; k < 10; ++k) {
                    const double a = a1 + (r > 0 ? 1 : -1) * ampiezza * k / 10;
                    corrente->punti.emplace_back(cx + std::fabs(r) * std::cos(a), cy + std::fabs(r) * std::sin(a));
                }
            } else {
                for (int k = 1; k < 10; ++k) corrente->punti.emplace_back(x + (nx - x) * k / 10, y + (ny - y) * k / 10);
            }
            corrente->punti.emplace_back(nx, ny);
            x = nx;
            y = ny;
            ++elementi;
        }
    }
    return tagli;
}

class AttacchiLato : public DisegnoAttacchi
{
protected:
    void SetUp() override
    {
        DisegnoAttacchi::SetUp();
        if (HasFatalFailure()) return;
        ProgrammiIn("CLF-lato");
    }
    void Segmento(double x1, double y1, double x2, double y2, int livello = 0, COLORREF c = COLORE_TAGLIO)
    {
        Aggiungi(new CSegmento(x1, y1, 0, x2, y2, 0), c, livello);
    }
    // A closed polygon through the points, drawn in their order or backwards.
    void Poligono(std::vector<std::pair<double, double>> p, bool indietro, int livello = 0)
    {
        if (indietro) std::reverse(p.begin(), p.end());
        for (size_t i = 0; i < p.size(); ++i) {
            const auto& a1 = p[i];
            const auto& a2 = p[(i + 1) % p.size()];
            Segmento(a1.first, a1.second, a2.first, a2.second, livello);
        }
    }
    void Lastra(bool indietro, int livello = 0) { Poligono({{0, 0}, {600, 0}, {600, 400}, {0, 400}}, indietro, livello); }
    // A new drawing's plate led in by the command at the middle of its bottom side, L1 10 and L2 0.
    void LastraConAttaccoSenzaUscita(int comando)
    {
        Nuovo();
        Lastra(false);
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([](CWnd& w) {
            ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "10");
            ImpostaTestoControllo(w, kRigheDescrizioneFinestra[1].formula, "0");
            ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "0");
            CliccaControllo(w, IDOK);
        });
        a.G().AvviaComando(comando);
        ASSERT_EQ(a.G().Comando, comando);
        v->scala = CScala(20, ALTEZZA_VISTA - 20, 0.6);
        a.Clic(v, CPuntoXYZ(300, 0));
        a.G().RiavviaComando(true);
    }
    void ForoTondo(bool indietro)
    {
        Aggiungi(new CCerchio(FORO_TONDO_X, FORO_TONDO_Y, 0, indietro ? -FORO_TONDO_R : FORO_TONDO_R), COLORE_TAGLIO, 0);
    }
    void ForoTondoSecondo(bool indietro)
    {
        Aggiungi(new CCerchio(FORO2_X, FORO2_Y, 0, indietro ? -FORO_TONDO_R : FORO_TONDO_R), COLORE_TAGLIO, 0);
    }
    void ForoQuadro(bool indietro)
    {
        Poligono({{QUADRO_X1, QUADRO_Y1}, {QUADRO_X2, QUADRO_Y1}, {QUADRO_X2, QUADRO_Y2}, {QUADRO_X1, QUADRO_Y2}},
                 indietro);
    }
    void ForoDueArchi(bool indietro)
    {
        const double r = indietro ? -ARCHI_R : ARCHI_R;
        Aggiungi(new CArco(ARCHI_X, ARCHI_Y, 0, r, 0, M_PI), COLORE_TAGLIO, 0);
        Aggiungi(new CArco(ARCHI_X, ARCHI_Y, 0, r, M_PI, 2 * M_PI), COLORE_TAGLIO, 0);
    }
    // The lead-in command started with Ctrl, its form taken as offered, then End on every profile.
    void AttacchiInSequenza(int comando, int cerchi)
    {
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
        for (int i = 0; i < cerchi; ++i) dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
        ImpostaStatoTasto(VK_CONTROL, true);
        a.G().AvviaComando(comando);
        ImpostaStatoTasto(VK_CONTROL, false);
        ASSERT_TRUE(a.G().SequenzaProfili);
        for (int k = 0; k < 20 && !a.G().ProfiliSequenza.empty(); ++k) a.Tasto(v, 35);
        EXPECT_TRUE(a.G().ProfiliSequenza.empty());
    }
    // The lead-in command without Ctrl, its form taken as offered, then a pick on every profile.
    void AttacchiConPick(int comando, int fori, int latoMotore)
    {
        std::vector<CPuntoXYZ> punti{CPuntoXYZ(300, 0)};
        if (fori & 1) punti.emplace_back(FORO_TONDO_X, FORO_TONDO_Y + FORO_TONDO_R);
        if (fori & 2) punti.emplace_back((QUADRO_X1 + QUADRO_X2) / 2, QUADRO_Y1);
        if (fori & 4) punti.emplace_back(ARCHI_X + ARCHI_R * 0.6, ARCHI_Y + ARCHI_R * 0.8);
        if (fori & 8) punti.emplace_back(FORO2_X, FORO2_Y - FORO_TONDO_R);
        AttacchiConPick(comando, punti, latoMotore);
    }
    // The same with a pick at each of the points (a pixel is 1 / 0.6 mm).
    void AttacchiConPick(int comando, const std::vector<CPuntoXYZ>& punti, int latoMotore)
    {
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
        a.G().AvviaComando(comando);
        ASSERT_EQ(a.G().Comando, comando);
        ASSERT_FALSE(a.G().SequenzaProfili);
        a.G().LatoAttacco = latoMotore;
        // The whole plate in the view, so that every pick falls on its contour.
        v->scala = CScala(20, ALTEZZA_VISTA - 20, 0.6);
        for (const CPuntoXYZ& p : punti) {
            dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
            a.Clic(v, p);
        }
        a.G().RiavviaComando(true);
    }
    // Every lead lies in the scrap: points along it, away from its end on the contour.
    void AttacchiNelloScarto()
    {
        for (COLORREF c : {COLORE_ENTRATA, COLORE_USCITA})
            for (CEnte* e : DiColore(c))
                for (int k = 0; k <= 8; ++k) {
                    CPuntoXYZ p;
                    ASSERT_TRUE(e->PuntoAParametro(k / 10.0, p));
                    if (c == COLORE_USCITA) e->PuntoAParametro(1 - k / 10.0, p);
                    EXPECT_FALSE(NellaParte(p.x, p.y, 1e-3))
                        << (c == COLORE_ENTRATA ? "lead-in" : "lead-out") << " at " << p.x << " " << p.y;
                }
    }
    // "Scrive il CLF" at the kerf; the cutting program's text ("" when none was written).
    std::string ScriviCLF(double k)
    {
        kerf = k;
        QFile::remove(QString::fromLocal8Bit((cartella + "QDX2.CLF").GetString()));
        const size_t prima = DiColore(COLORE_RAPIDO).size();
        a.G().AvviaComando(33399);
        const QString qdx2 = QString::fromLocal8Bit((cartella + "QDX2.CLF").GetString());
        // The run's rapids go again, so the next run finds the drawing as it was.
        if (DiColore(COLORE_RAPIDO).size() > prima) doc->Annulla();
        return QFile::exists(qdx2) ? LeggiFile(cartella + "QDX2.CLF") : std::string();
    }
    // Every cut of the program: its lead-in starts in the scrap, its path never enters the part
    // (by more than the kerf's half less a little), and its compensation lies on the scrap side.
    void TagliNelloScarto(const std::string& testo, double k, size_t attesi)
    {
        const std::vector<TaglioCLF> tagli = LeggiTagli(testo);
        ASSERT_EQ(tagli.size(), attesi) << testo;
        for (const TaglioCLF& t : tagli) {
            SCOPED_TRACE(testing::Message() << "cut from " << t.xAttacco << " " << t.yAttacco);
            EXPECT_FALSE(NellaParte(t.xAttacco, t.yAttacco, 1e-3));
            ASSERT_TRUE(t.conPrimoTaglio) << testo;
            EXPECT_GE(t.uscite, 1);
            for (const auto& p : t.punti) EXPECT_FALSE(NellaParte(p.first, p.second, k > 0 ? k / 2 : 1e-3)) << p.first << " " << p.second;
            // The lead-in record carries the lead-in length of the command.
            EXPECT_NEAR(t.lunghezzaAttacco, a.G().Attacchi.Entrata, 1e-6);
            ASSERT_TRUE(t.compensazione == "LFT" || t.compensazione == "RGT") << t.compensazione;
            EXPECT_EQ(t.conOffset, k == 0);
            // The compensation's side of the first cut element, a little off it, is scrap.
            const double lato = t.compensazione == "LFT" ? M_PI / 2 : -M_PI / 2;
            const double px = t.x0 + 0.5 * std::cos(t.direzione) + 0.5 * std::cos(t.direzione + lato);
            const double py = t.y0 + 0.5 * std::sin(t.direzione) + 0.5 * std::sin(t.direzione + lato);
            EXPECT_FALSE(NellaParte(px, py, 0.1)) << "compensation " << t.compensazione << " at " << px << " " << py;
        }
    }

};

struct CasoLato
{
    int comando;
    bool lastraIndietro, foriIndietro, foriPrima;
    int fori; // bit 0 round, 1 square, 2 two arcs, 3 a second round one
};

// Lead-ins and compensation on the scrap side: inside each hole, outside the plate, whatever
// the hole's shape, the way it is drawn, the drawing order and the lead-in command.
TEST_F(AttacchiLato, AttacchiECompensazioneDallaParteDelloScarto)
{
    std::vector<CasoLato> casi;
    for (int comando : {33391, 33392, 33393})
        for (bool lastra : {false, true})
            for (bool fori : {false, true})
                for (bool prima : {false, true})
                    for (int f : {1 | 8, 2, 4, 1 | 2 | 4}) casi.push_back({comando, lastra, fori, prima, f});
    int falliti = 0;
    for (const CasoLato& c : casi) {
        SCOPED_TRACE(testing::Message() << c.comando << " plate back " << c.lastraIndietro << " holes back "
                                        << c.foriIndietro << " holes first " << c.foriPrima << " holes " << c.fori);
        Nuovo();
        if (!c.foriPrima) Lastra(c.lastraIndietro);
        if (c.fori & 1) ForoTondo(c.foriIndietro);
        if (c.fori & 2) ForoQuadro(c.foriIndietro);
        if (c.fori & 4) ForoDueArchi(c.foriIndietro);
        if (c.fori & 8) ForoTondoSecondo(c.foriIndietro);
        if (c.foriPrima) Lastra(c.lastraIndietro);
        const int cerchi = ((c.fori & 1) ? 1 : 0) + ((c.fori & 8) ? 1 : 0);
        const size_t profili = 1 + cerchi + ((c.fori & 2) ? 1 : 0) + ((c.fori & 4) ? 1 : 0);
        const bool prima = HasFailure();
        AttacchiInSequenza(c.comando, cerchi);
        EXPECT_EQ(DiColore(COLORE_ENTRATA).empty(), false);
        AttacchiNelloScarto();
        for (double k : {0.0, 1.0}) {
            SCOPED_TRACE(k);
            const std::string clf = ScriviCLF(k);
            TagliNelloScarto(clf, k, profili);
        }
        if (!prima && HasFailure() && ++falliti > 3) break;
    }
}

// A pick places the lead-in on the picked contour's scrap side, whatever side the engine held
// from before and whatever way the contour was drawn.
TEST_F(AttacchiLato, UnPickPosaLAttaccoDallaParteDelloScarto)
{
    int falliti = 0;
    for (int comando : {33391, 33392, 33393})
        for (bool indietro : {false, true})
            for (int lato : {1, -1}) {
                SCOPED_TRACE(testing::Message() << comando << " drawn back " << indietro << " engine side " << lato);
                Nuovo();
                Lastra(indietro);
                ForoTondo(indietro);
                ForoQuadro(indietro);
                ForoDueArchi(!indietro);
                ForoTondoSecondo(!indietro);
                const bool prima = HasFailure();
                AttacchiConPick(comando, 1 | 2 | 4 | 8, lato);
                EXPECT_EQ(DiColore(COLORE_ENTRATA).size(), comando == 33391 ? 15u : 5u);
                AttacchiNelloScarto();
                for (double k : {0.0, 1.0}) {
                    SCOPED_TRACE(k);
                    TagliNelloScarto(ScriviCLF(k), k, 5);
                }
                if (!prima && HasFailure() && ++falliti > 3) break;
            }
}

// A pick on the join of two of the plate's members (an ellipse's chords meet at its axes), on a
// corner, or a pixel outside a join that turns a little, leads the plate in at that join and the
// program cuts its whole outline. Outside the join the pick's perpendicular fell on no member and
// the pick took the hole 120 mm away; on the join the lead split nothing and cut that member alone.
TEST_F(AttacchiLato, UnPickSulGiuntoTagliaIlContornoIntero)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::pair<double, double>> lastra;
        CPuntoXYZ clic, giunto;
        // The lead goes on the join (on a right-angled corner the leads would run along the
        // sides: they go to a member's middle).
        bool sulGiunto;
    };
    const Caso casi[] = {
        {"two members along one side", {{0, 0}, {300, 0}, {600, 0}, {600, 400}, {0, 400}}, {300, 0}, {300, 0}, true},
        {"a corner", {{0, 0}, {600, 0}, {600, 400}, {0, 400}}, {600, 0}, {600, 0}, false},
        {"a pixel outside a join",
         {{0, 0}, {600, 0}, {610, 200}, {600, 400}, {0, 400}},
         {610 + 1 / 0.6, 200},
         {610, 200},
         true},
    };
    for (int comando : {33391, 33393})
        for (const Caso& c : casi) {
            SCOPED_TRACE(testing::Message() << comando << " " << c.nome);
            Nuovo();
            Poligono(c.lastra, false);
            ForoTondoSecondo(false);
            AttacchiConPick(comando, {c.clic, CPuntoXYZ(FORO2_X, FORO2_Y - FORO_TONDO_R)}, 1);
            bool alGiunto = false;
            for (CEnte* e : DiColore(COLORE_ENTRATA)) {
                CPuntoXYZ fine;
                alGiunto = alGiunto || (e->PuntoFinale(fine) && fine.DistanzaPiana(c.giunto) < 1e-6);
            }
            EXPECT_TRUE(alGiunto || !c.sulGiunto) << "no lead-in ends on the join";
            AttacchiNelloScarto();
            for (double k : {0.0, 1.0}) {
                SCOPED_TRACE(k);
                const std::string clf = ScriviCLF(k);
                TagliNelloScarto(clf, k, 2);
                if (k > 0) continue;
                // The whole outline: every corner reached.
                for (const auto& [x, y] : c.lastra) {
                    bool raggiunto = false;
                    for (const TaglioCLF& t : LeggiTagli(clf))
                        for (const auto& q : t.punti)
                            raggiunto = raggiunto || std::hypot(q.first - x, q.second - y) < 1e-3;
                    EXPECT_TRUE(raggiunto) << x << " " << y;
                }
            }
        }
}

// The straight lead-in as offered (10, 10, 0) ends its lead-out on its own start: no end of the
// chain is free, and the program still cuts every profile.
TEST_F(AttacchiLato, AttaccoDrittoComeOffertoDaUnProgrammaConTagli)
{
    Lastra(false);
    ForoTondo(false);
    ForoQuadro(true);
    AttacchiInSequenza(33393, 1);
    const ImpostazioniAttacchi offerti;
    ASSERT_DOUBLE_EQ(a.G().Attacchi.Entrata, offerti.Entrata);
    ASSERT_DOUBLE_EQ(a.G().Attacchi.Uscita, offerti.Uscita);
    // Every lead-out ends where its lead-in starts.
    for (CEnte* u : DiColore(COLORE_USCITA)) {
        CPuntoXYZ fine;
        ASSERT_TRUE(u->PuntoFinale(fine));
        bool suUnInizio = false;
        for (CEnte* e : DiColore(COLORE_ENTRATA)) {
            CPuntoXYZ inizio;
            suUnInizio = suUnInizio || (e->PuntoIniziale(inizio) && inizio.DistanzaPiana(fine) < 1e-6);
        }
        EXPECT_TRUE(suUnInizio);
    }
    TagliNelloScarto(ScriviCLF(0), 0, 3);
    // The automatic rapids find the three profiles.
    CRapidiAutomatici r;
    EXPECT_TRUE(r.Esegui(doc, a.G().DistMin, nullptr));
    EXPECT_EQ(r.profili.GetSize(), 3);
}

// A drawing with no lead-in: both commands say so; "Scrive il CLF" leaves no file behind.
TEST_F(AttacchiLato, SenzaProfiliUnMessaggioENessunFile)
{
    Lastra(false);
    ForoQuadro(false);
    MessaggiRegistrati messaggi;
    EXPECT_EQ(ScriviCLF(0), "");
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(std::string(messaggi.Testi()[0].GetString()).find("Nessun profilo"), std::string::npos);
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit((cartella + "T2.CLF").GetString())));
    a.G().AvviaComando(33397);
    ASSERT_EQ(messaggi.Testi().size(), 2u);
    EXPECT_NE(std::string(messaggi.Testi()[1].GetString()).find("Nessun profilo"), std::string::npos);
}

// A chain that does not end in the lead-out colour is refused with 62699 and highlighted: a
// lead-in onto a square whose last side is missing, without lead-out, and a square with one side
// on another layer. (A square closed back on its lead-in is complete: a lead-out of length 0.)
TEST_F(AttacchiLato, CatenaSenzaUscitaRifiutataEEvidenziata)
{
    struct Caso
    {
        const char* nome;
        int livelloLatoAlto;
        bool uscita;
    };
    for (const Caso& c : {Caso{"no lead-out", 0, false}, Caso{"top side on layer 1", 1, true}}) {
        SCOPED_TRACE(c.nome);
        Nuovo();
        Segmento(-3, 5, 0, 5, 0, COLORE_ENTRATA);
        Segmento(0, 5, 0, 10);
        Segmento(0, 10, 10, 10, c.livelloLatoAlto);
        Segmento(10, 10, 10, 0);
        Segmento(10, 0, 0, 0);
        if (c.uscita) Segmento(0, 0, 0, 5);
        if (c.uscita) Segmento(0, 5, -2, 7, 0, COLORE_USCITA);
        MessaggiRegistrati messaggi;
        EXPECT_EQ(ScriviCLF(0), "");
        ASSERT_FALSE(messaggi.Testi().empty());
        EXPECT_EQ(std::string(messaggi.Testi()[0].GetString()), "Manca l'uscita dal profilo.");
        // The lead-in and the sides the chain took are highlighted.
        int evidenziati = 0;
        for (CEnte* e : DiColore(COLORE_TAGLIO)) evidenziati += e->Evidenziato() ? 1 : 0;
        EXPECT_TRUE(DiColore(COLORE_ENTRATA)[0]->Evidenziato());
        EXPECT_GE(evidenziati, 1);
        // The automatic rapids refuse it the same way.
        messaggi.Svuota();
        CRapidiAutomatici r;
        EXPECT_FALSE(r.Esegui(doc, a.G().DistMin, nullptr) && c.livelloLatoAlto == 0);
        if (c.livelloLatoAlto == 0) {
            ASSERT_EQ(messaggi.Testi().size(), 1u);
            EXPECT_EQ(std::string(messaggi.Testi()[0].GetString()), "Manca l'uscita dal profilo.");
        }
    }
}

// A lead-out of length 0 is a lead-in's choice, not a missing lead-out: the cut is written.
TEST_F(AttacchiLato, UscitaDiLunghezzaZeroScritta)
{
    for (int comando : {33391, 33392, 33393}) {
        SCOPED_TRACE(comando);
        ASSERT_NO_FATAL_FAILURE(LastraConAttaccoSenzaUscita(comando));
        ASSERT_FALSE(DiColore(COLORE_ENTRATA).empty());
        if (a.G().Attacchi.Uscita != 0) continue; // the form kept a lead-out: nothing to see here
        EXPECT_TRUE(DiColore(COLORE_USCITA).empty());
        MessaggiRegistrati messaggi;
        const std::vector<TaglioCLF> tagli = LeggiTagli(ScriviCLF(0));
        EXPECT_TRUE(messaggi.Testi().empty()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
        ASSERT_EQ(tagli.size(), 1u);
        EXPECT_TRUE(tagli[0].conPrimoTaglio);
        EXPECT_FALSE(NellaParte(tagli[0].xAttacco, tagli[0].yAttacco, 1e-3));
        // The whole outline is cut: its four corners are reached.
        for (const auto& angolo : {std::make_pair(0.0, 0.0), std::make_pair(600.0, 0.0), std::make_pair(600.0, 400.0),
                                   std::make_pair(0.0, 400.0)}) {
            bool raggiunto = false;
            for (const auto& q : tagli[0].punti)
                raggiunto = raggiunto || std::hypot(q.first - angolo.first, q.second - angolo.second) < 1e-6;
            EXPECT_TRUE(raggiunto) << angolo.first << " " << angolo.second;
        }
    }
}

// Drawings saved before a lead-out of length 0 was marked (-16) hold the contour closed back on
// the point where its lead-in meets it and nothing more: the cut is complete and written as the
// marked one is; the run leaves the drawing without the mark.
TEST_F(AttacchiLato, UscitaDiLunghezzaZeroDeiDisegniSalvatiPrima)
{
    const CString percorso = CartellaTest() + "/senza_uscita.qdx";
    for (int comando : {33391, 33392, 33393}) {
        SCOPED_TRACE(comando);
        ASSERT_NO_FATAL_FAILURE(LastraConAttaccoSenzaUscita(comando));
        ASSERT_EQ(a.G().Attacchi.Uscita, 0);
        ASSERT_TRUE(DiColore(COLORE_USCITA).empty());
        MessaggiRegistrati messaggi;
        const std::string marcato = ScriviCLF(0);
        ASSERT_EQ(LeggiTagli(marcato).size(), 1u) << marcato;
        // The old program's file: the same drawing without the mark.
        int marchi = 0;
        for (CEnte* e : DiColore(COLORE_TAGLIO)) marchi += e->RimuoviAttributo(-16) >= 0 ? 1 : 0;
        ASSERT_EQ(marchi, 1);
        ASSERT_TRUE(doc->ScriviDisegno(percorso, 0xFFFF, true));
        Nuovo();
        ASSERT_TRUE(doc->LeggiDisegno(percorso));
        ASSERT_FALSE(DiColore(COLORE_ENTRATA).empty());
        for (CEnte* e : DiColore(COLORE_TAGLIO)) {
            int n = 0;
            ASSERT_LT(e->LeggiAttributoIntero(-16, n), 0);
        }
        EXPECT_EQ(ScriviCLF(0), marcato);
        EXPECT_TRUE(messaggi.Testi().empty()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
        for (CEnte* e : DiColore(COLORE_TAGLIO)) {
            int n = 0;
            EXPECT_LT(e->LeggiAttributoIntero(-16, n), 0);
        }
    }
}

// Lead-ins placed while another layer is current go on their contour's layer (they lay on the
// current one, and the program, written a layer at a time, would have cut only the leads): the
// program is written. A drawing stored with its leads on another layer than their contours is
// refused before anything is written, naming both layers.
TEST_F(AttacchiLato, AttacchiSulLivelloDelProfiloQualunqueSiaIlCorrente)
{
    PreparaLivelli(*doc, 14);
    Lastra(false, 1);
    doc->livelloCorrente = doc->TrovaLivello(13);
    AttacchiInSequenza(33393, 0);
    const std::vector<CEnte*> entrate = DiColore(COLORE_ENTRATA);
    ASSERT_EQ(entrate.size(), 1u);
    EXPECT_EQ(entrate[0]->numeroLivello, 1);
    for (CEnte* e : DiColore(COLORE_USCITA)) EXPECT_EQ(e->numeroLivello, 1);
    ASSERT_TRUE(doc->livelloCorrente);
    EXPECT_EQ(doc->livelloCorrente->numero, 13);
    // "Annulla" takes the leads back from the layer they went to, and undo gives them again.
    a.G().AvviaComando(ID_SELEZIONE_SINGOLA);
    a.G().AvviaComando(33729);
    EXPECT_TRUE(DiColore(COLORE_ENTRATA).empty());
    EXPECT_TRUE(DiColore(COLORE_USCITA).empty());
    ASSERT_TRUE(doc->Annulla());
    ASSERT_EQ(DiColore(COLORE_ENTRATA).size(), 1u);
    MessaggiRegistrati messaggi;
    TagliNelloScarto(ScriviCLF(0), 0, 1);
    EXPECT_TRUE(messaggi.Testi().empty());

    // As stored by a drawing made before: the leads moved onto layer 13.
    messaggi.Svuota();
    Nuovo();
    PreparaLivelli(*doc, 14);
    Lastra(false, 1);
    doc->livelloCorrente = doc->TrovaLivello(1);
    AttacchiInSequenza(33393, 0);
    CLivello* uno = doc->TrovaLivello(1);
    CLivello* tredici = doc->TrovaLivello(13);
    ASSERT_TRUE(uno && tredici);
    std::vector<CEnte*> attacchi = DiColore(COLORE_ENTRATA);
    for (CEnte* e : DiColore(COLORE_USCITA)) attacchi.push_back(e);
    ASSERT_FALSE(attacchi.empty());
    for (CEnte* e : attacchi)
        for (INT_PTR k = 0; k < uno->enti.GetSize(); ++k)
            if (uno->enti[k] == e) {
                uno->enti.RemoveAt(k);
                e->numeroLivello = 13;
                tredici->enti.Add(e);
                break;
            }
    EXPECT_EQ(ScriviCLF(0), "");
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    const std::string testo = messaggi.Testi()[0].GetString();
    EXPECT_NE(testo.find("livello 13 (L13)"), std::string::npos) << testo;
    EXPECT_NE(testo.find("livello 1 (L1)"), std::string::npos) << testo;
    EXPECT_TRUE(DiColore(COLORE_ENTRATA)[0]->Evidenziato());
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit((cartella + "T2.CLF").GetString())));
}

} // namespace
