// A cutting program judged by the part that falls out of the sheet. Each drawing is made by the
// drawing commands through the command engine, led in by a lead-in command as offered (Ctrl+1,
// Ctrl+2, Ctrl+3 working through the profiles with End, or the menu's three "Crea attacco" entries
// picking each profile), given its rapids by "Rapidi automatici" and written by "Scrive il CLF"
// at kerf 0 (the machine compensates with its torch) and at a real kerf. QDX2.CLF is translated
// to ISO code and run by LinuxCNC's rs274; the torch's centre path of the canonical moves, swept
// by the kerf, must cut out the drawn part (giudice_parte.py, with shapely). A program that is not
// written must have said why.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GeneratoreDisegni.h"
#include "SupportoCam.h"
#include "blocks/RecordBlocchi.h"
#include "cam/CRapidiAutomatici.h"
#include "cam/Registra.h"
#include "commands/SupportoComandi.h"
#include "commands/catalogue/Catalogo.h"
#include "construction/Registra.h"
#include "construction/SimulazioneTaglio.h"
#include "document/CLivello.h"
#include "document/ImpostazioniGriglia.h"
#include "document/format/ConvertitorePathmorph.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "integration/ServiziSistema.h"
#include "platform/com/Com.h"
#include "platform/core/Hooks.h"
#include "platform/ui/ProvaDialoghi.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/MakeUpDisegno.h"
#include "support/File.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"
#include "support/Registro.h"
#include "support/Rs274.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// How the lead-ins are placed: Ctrl+1..3 work through the profiles, the menu's three "Crea
// attacco" entries (no Ctrl) pick each profile.
enum class Attacco { Ctrl1, Ctrl2, Ctrl3, Menu1, Menu2, Menu3 };

const char* NomeAttacco(Attacco a)
{
    switch (a) {
    case Attacco::Ctrl1: return "Ctrl1";
    case Attacco::Ctrl2: return "Ctrl2";
    case Attacco::Ctrl3: return "Ctrl3";
    case Attacco::Menu1: return "Menu1";
    case Attacco::Menu2: return "Menu2";
    default: return "Menu3";
    }
}

using Anello = std::vector<std::pair<double, double>>;

// An outline for the judge: straight sides and arcs, walked in order.
class Contorno
{
public:
    Contorno& Da(double x, double y)
    {
        punti.emplace_back(x, y);
        return *this;
    }
    // An arc about (cx, cy) from the last point to the angle fine (degrees), counter-clockwise when
    // antiorario.
    Contorno& Arco(double cx, double cy, double fine, bool antiorario)
    {
        const auto [x0, y0] = punti.back();
        const double r = std::hypot(x0 - cx, y0 - cy);
        const double a0 = std::atan2(y0 - cy, x0 - cx);
        double a1 = fine * PI / 180;
        double ampiezza = std::remainder(a1 - a0, 2 * PI);
        if (antiorario && ampiezza <= 0) ampiezza += 2 * PI;
        if (!antiorario && ampiezza >= 0) ampiezza -= 2 * PI;
        const int passi = std::max(16, static_cast<int>(std::fabs(ampiezza) * 400));
        for (int k = 1; k <= passi; ++k)
            punti.emplace_back(cx + r * std::cos(a0 + ampiezza * k / passi), cy + r * std::sin(a0 + ampiezza * k / passi));
        return *this;
    }
    Anello punti;
};

Anello Cerchio(double cx, double cy, double r)
{
    Contorno c;
    c.Da(cx + r, cy).Arco(cx, cy, 180, true).Arco(cx, cy, 0, true);
    return c.punti;
}

Anello Rettangolo(double x1, double y1, double x2, double y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

Anello Ellisse(double cx, double cy, double a, double b)
{
    Anello punti;
    for (int k = 0; k < 2000; ++k)
        punti.emplace_back(cx + a * std::cos(2 * PI * k / 2000), cy + b * std::sin(2 * PI * k / 2000));
    return punti;
}

// The triangle of 53 degrees at its apex (50, -4), 20 high, below the plate 100 x 40.
Anello TriangoloSpigolo()
{
    const double b = 20 * std::tan(26.5 * PI / 180);
    return {{50 - b, -24}, {50 + b, -24}, {50, -4}};
}

// The plate and the triangle as a drawing file, each with a lead-in drawn by hand in the lead-in
// colour ending where its outline starts.
std::string TestoSpigoloVersoIlVicino()
{
    std::string testo = "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                        "2,0,0,100,0,14,1,1,1\n2,100,0,100,40,14,1,1,1\n2,100,40,0,40,14,1,1,1\n2,0,40,0,0,14,1,1,1\n"
                        "2,-5,0,0,0,65280,1,1,1\n2,50,-27,50,-24,65280,1,1,1\n";
    const Anello t = TriangoloSpigolo();
    const Anello giro = {{50, -24}, t[1], t[2], t[0], {50, -24}};
    char riga[200];
    for (size_t i = 0; i + 1 < giro.size(); ++i) {
        std::snprintf(riga, sizeof riga, "2,%.6f,%.6f,%.6f,%.6f,14,1,1,1\n", giro[i].first, giro[i].second,
                      giro[i + 1].first, giro[i + 1].second);
        testo += riga;
    }
    return testo;
}

class ParteTagliata;

// What the walk must give.
enum class Atteso {
    // The part falls out as drawn.
    Parte,
    // A concave arc smaller than the torch: the torch cannot follow it, the part falls out within
    // the tolerance; the kerf 0 program may be refused by the machine's own compensation.
    ParteSottoTorcia,
    // The part cannot be cut at the real kerf: the program is refused with a message; the kerf 0
    // program may be refused by the machine's own compensation.
    Rifiuto,
    // The part falls out as drawn, or the program is refused with a message saying why.
    ParteORifiuto,
    // The kerf keeps the part from being cut as drawn in its zone (a notch narrower than the cut):
    // the program cuts what the kerf lets and says so; the kerf 0 program is the machine's.
    ParteLimitata,
};

struct CasoParte
{
    const char* nome;
    // The drawing made with the commands.
    std::function<void(ParteTagliata&)> disegna;
    // The part as drawn: outlines combined even-odd.
    std::vector<Anello> parte;
    // A point on each profile to cut, for the pick of the menu's command.
    std::vector<std::pair<double, double>> pick;
    double kerf;
    Atteso atteso;
    // Drawn after the lead-ins were placed, so that it has none.
    std::function<void(ParteTagliata&)> dopoAttacchi = nullptr;
    // What a program refused at the real kerf must say (the profile left out named), when set.
    const char* detto = nullptr;
    // Where the kerf may leave the part as it is not drawn (ParteLimitata).
    std::vector<Anello> zona = {};
};

struct Riga
{
    size_t caso;
    Attacco attacco;
    bool kerfReale;
};

// Rows that fail today for a known fault: the cases (names, or "*" for every one), the ways of
// leading in (names), the kerfs ("0", "R" real) and the fault.
struct Guasto
{
    const char* casi;
    const char* modi;
    const char* kerf;
    const char* guasto;
};

std::vector<CasoParte>& Casi();
const std::vector<Guasto>& Guasti();

class ParteTagliata : public ::testing::TestWithParam<Riga>
{
public:
    void SetUp() override
    {
        RegistraCostruzioni();
        RegistraCatalogo();
        RegistraTaglio();
        RegistraOperazioniProfili();
        // A DXF's ellipse is read back as the program's ellipse, as in the program.
        RegistraRecordBlocchi();
        ASSERT_NE(a.cornice, nullptr);
        SvuotaRegistroSoftware();
        cartella = CartellaTest() + "/CLF/";
        QDir(QString::fromLocal8Bit(cartella.GetString())).removeRecursively();
        QDir().mkpath(QString::fromLocal8Bit(cartella.GetString()));
        ScriviRegistroStringa(RadiceRegistro(), cartella, "PercorsoCLF", "");
        CRapidiAutomatici::lanciaPostProcessor = [] { return 1; };
        Visualizzazione().indiciAttacchi[0] = 10;
        Visualizzazione().indiciAttacchi[1] = 4;
        Visualizzazione().indiciAttacchi[2] = 1;
        Visualizzazione().indiciAttacchi[3] = 15;
        // Every modal window of the walk goes to Rispondi.
        for (int i = 0; i < 400; ++i) dialoghi.RegistraProssimo([this](CWnd& w) { Rispondi(w); });
        v = a.NuovoDisegno();
        ASSERT_NE(v, nullptr);
        doc = v->GetDocument();
        PreparaLivelli(*doc, 16);
    }
    void TearDown() override
    {
        CRapidiAutomatici::lanciaPostProcessor = nullptr;
        ImpostaStatoTasto(VK_CONTROL, false);
        SvuotaRegistroSoftware();
    }

    // The drawing tools, as the user gives them: the command, then each point typed after Enter.
    void Punto(double x, double y)
    {
        valori.push_back({x, y});
        a.Tasto(v, VK_RETURN);
    }
    void Linea(double x1, double y1, double x2, double y2)
    {
        G().AvviaComando(32857);
        Punto(x1, y1);
        Punto(x2, y2);
    }
    void Spezzata(const Anello& punti, bool chiusa = true)
    {
        for (size_t i = 0; i + 1 < punti.size() + (chiusa ? 1 : 0); ++i)
            Linea(punti[i].first, punti[i].second, punti[(i + 1) % punti.size()].first,
                  punti[(i + 1) % punti.size()].second);
    }
    void Rettangolo(double x1, double y1, double x2, double y2)
    {
        G().AvviaComando(32992);
        Punto(x1, y1);
        Punto(x2, y2);
    }
    void Cerchio(double cx, double cy, double r)
    {
        valori.push_back({r});
        G().AvviaComando(32814);
        Punto(cx, cy);
    }
    void ArcoTrePunti(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        G().AvviaComando(32923);
        Punto(x1, y1);
        Punto(x2, y2);
        Punto(x3, y3);
    }
    // "Raccordo" of radius r with one pick beside the corner, on the side running to +x from it
    // (the other side is found within the pick area, as offered).
    void Raccordo(double r, double x, double y)
    {
        valori.push_back({r});
        G().AvviaComando(32961);
        const size_t prima = Vivi();
        a.Clic(v, CPuntoXYZ(x + 3 / v->scala.Scala(), y));
        if (Vivi() <= prima) errori.push_back("the corner command made no fillet");
    }
    // The drawing of a QDX text, opened as a file.
    void ApriTesto(const char* nome, const std::string& testo)
    {
        const CString percorso = PercorsoTest(nome);
        ScriviFile(percorso.GetString(), testo);
        ASSERT_TRUE(doc->LeggiDisegno(percorso));
    }
    size_t Vivi() const
    {
        size_t n = 0;
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < doc->livelli[i]->enti.GetSize(); ++j) n += doc->livelli[i]->enti[j]->Cancellato() ? 0 : 1;
        return n;
    }
    void LivelloCorrente(int numero) { ASSERT_TRUE(doc->ImpostaLivelloCorrente(numero)); }
    // A circle as other programs write it: one arc of a whole turn (equal start and end angles)
    // starting at the angle (degrees), counter-clockwise or clockwise.
    void ArcoGiroIntero(double cx, double cy, double r, double angolo, bool antiorario)
    {
        auto* arco = new CArco(cx, cy, 0, antiorario ? r : -r, angolo * PI / 180, angolo * PI / 180);
        arco->numeroLivello = doc->livelloCorrente ? doc->livelloCorrente->numero : 0;
        if (!doc->AggiungiEnteNelSuoLivello(arco)) errori.push_back("the whole-turn arc was not added");
    }

    // A contour as a tracer hands it over: its segments added to the drawing as they come.
    void Tracciato(const Anello& punti)
    {
        for (size_t i = 0; i < punti.size(); ++i) {
            const auto [x1, y1] = punti[i];
            const auto [x2, y2] = punti[(i + 1) % punti.size()];
            auto* s = new CSegmento(CPuntoXYZ(x1, y1), CPuntoXYZ(x2, y2));
            s->numeroLivello = doc->livelloCorrente ? doc->livelloCorrente->numero : 0;
            if (!doc->AggiungiEnteNelSuoLivello(s)) {
                errori.push_back("a traced segment was not added");
                return;
            }
        }
    }

    CGestoreComandi& G() { return a.G(); }

    // "Corregge le discontinuita'" as the user runs it, at the engine's tolerance and 1.0.
    void Corregge() { CMakeUp::CorreggiDisegno(*doc, G().DistMin, 1.0, false); }

    // A DXF ezdxf writes from the lines of giudice_parte.py's --dxf, opened as the shop opens it;
    // "" when it was, else what went wrong.
    std::string ApriDxf(const std::string& specifica)
    {
        const QString base = QString::fromLocal8Bit(CartellaTest().GetString());
        QFile f(base + "/generato.txt");
        if (!f.open(QIODevice::WriteOnly)) return "the DXF's lines could not be written";
        f.write(specifica.data(), static_cast<qint64>(specifica.size()));
        f.close();
        const QString dxf = base + "/generato.dxf";
        QFile::remove(dxf);
        const GiudizioParte scritto = GiudiceInServizio::Chiedi({"--dxf", base + "/generato.txt", dxf});
        if (scritto.codice != 0) return "ezdxf did not write the DXF: " + scritto.testo;
        DimenticaConvertitorePathmorph();
        if (RegistraLibreriaComponente(PATHMORPH_PATH) != S_OK) return "the DXF converter was not registered";
        if (!doc->OnOpenDocument(dxf.toLocal8Bit().constData())) return "the DXF was not opened";
        return "";
    }
    void Dxf(const std::string& specifica)
    {
        const std::string esito = ApriDxf(specifica);
        if (!esito.empty()) errori.push_back(esito);
    }

protected:
    // A value dialog takes the next values; the lead-in form is taken as offered; the kerf question
    // gets the kerf of the run; any notice is confirmed.
    void Rispondi(CWnd& w)
    {
        CString titolo;
        w.GetWindowText(titolo);
        finestre.push_back(titolo.GetString());
        if (titolo == "Scrittura CLF" && annullaKerfRun) {
            ++domandeKerf;
            CliccaControllo(w, IDCANCEL);
            return;
        }
        if (titolo == "Parametri dell'attacco") {
            // The values typed over the offered ones.
            for (size_t i = 0; i < valoriAttacco.size() && i < 3; ++i) {
                char testo[40];
                std::snprintf(testo, sizeof testo, "%.10g", valoriAttacco[i]);
                ImpostaTestoControllo(w, kRigheDescrizioneFinestra[i].formula, testo);
            }
        } else if (titolo == "Scrittura CLF") {
            ++domandeKerf;
            char testo[40];
            std::snprintf(testo, sizeof testo, "%g", kerfRun);
            ImpostaTestoControllo(w, IDC_FORMULA, testo);
        } else if (titolo != "Parametri dell'attacco" && !valori.empty()) {
            const std::vector<double> v = valori.front();
            valori.pop_front();
            char testo[40];
            if (w.GetDlgItem(IDC_FORMULA)) {
                std::snprintf(testo, sizeof testo, "%.10g", v[0]);
                ImpostaTestoControllo(w, IDC_FORMULA, testo);
            } else {
                for (size_t i = 0; i < v.size() && i < 6; ++i) {
                    std::snprintf(testo, sizeof testo, "%.10g", v[i]);
                    ImpostaTestoControllo(w, kRigheDescrizioneFinestra[i].formula, testo);
                }
            }
        }
        CliccaControllo(w, IDOK);
    }

    // The view shows the case's outlines with room around them.
    void Inquadra(const CasoParte& c)
    {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const Anello& an : c.parte)
            for (const auto& [x, y] : an) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        const double s = std::min((LARGHEZZA_VISTA - 40) / (x1 - x0), (ALTEZZA_VISTA - 40) / (y1 - y0));
        v->scala = CScala(20 - x0 * s, ALTEZZA_VISTA - 20 + y0 * s, s);
    }

    // The profiles led in as the user does with the row's way; what went wrong, or "".
    std::string Attacca(const CasoParte& c, Attacco modo)
    {
        const int id = modo == Attacco::Ctrl1 || modo == Attacco::Menu1   ? 33391
                       : modo == Attacco::Ctrl2 || modo == Attacco::Menu2 ? 33392
                                                                          : 33393;
        if (modo == Attacco::Menu1 || modo == Attacco::Menu2 || modo == Attacco::Menu3) {
            G().AvviaComando(id);
            if (G().Comando != id) return "the menu's lead-in command did not start";
            for (const auto& [x, y] : c.pick) {
                const size_t enti = Vivi();
                const size_t detti = messaggi.Mostrati().size();
                a.Muovi(v, CPuntoXYZ(x, y));
                a.Clic(v, CPuntoXYZ(x, y));
                if (Vivi() == enti && messaggi.Mostrati().size() > detti) ++rifiuti;
            }
            G().AvviaComando(ID_SELEZIONE_SINGOLA);
            return "";
        }
        ImpostaStatoTasto(VK_CONTROL, true);
        G().AvviaComando(id);
        ImpostaStatoTasto(VK_CONTROL, false);
        if (!G().SequenzaProfili) return "Ctrl started no profile sequence";
        const size_t detti = messaggi.Mostrati().size();
        int taciuti = 0;
        const int marcatura = Visualizzazione().indiciAttacchi[3];
        auto marcato = [&](CProfilo* p) { return p->GetSize() > 0 && IndiceColore16(p->GetAt(0)->colore) == marcatura; };
        // Each press takes one profile out of the sequence: as many presses as profiles, however many.
        const size_t offerti = G().ProfiliSequenza.size();
        for (size_t giri = 0; giri <= offerti && G().SequenzaProfili && !G().ProfiliSequenza.empty(); ++giri) {
            const auto& s = G().ProfiliSequenza;
            // A marking stroke is not cut: the sequence does not offer it.
            if (std::any_of(s.begin(), s.end(), marcato)) return "the sequence offered a marking stroke";
            const size_t prima = s.size();
            const size_t enti = Vivi();
            a.Tasto(v, VK_END);
            if (G().ProfiliSequenza.size() == prima) return "End placed no lead-in and kept the profile";
            if (Vivi() == enti) ++taciuti;
        }
        // No lead placed is a refusal only when it was said: when the sequence is over, one box
        // for each cause (a lead out of the scrap, one meeting another's, an open outline).
        if (taciuti > 0) {
            const size_t nuovi = messaggi.Mostrati().size() - detti;
            if (nuovi == 0) return "End placed no lead-in and said nothing";
            if (nuovi > 3 || nuovi > static_cast<size_t>(taciuti)) return "the sequence's refusals were said more than once";
            rifiuti += taciuti;
        }
        G().AvviaComando(ID_SELEZIONE_SINGOLA);
        return "";
    }

    // rs274's canonical moves and the judge's verdict on them.
    GiudizioParte Giudica(const std::string& canonico, const CasoParte& c, double raggio)
    {
        return GiudicaParteTagliata(canonico, c.parte, raggio, Artefatto(".png"));
    }

    // The walk of one row; "" when the part falls out as drawn or the refusal was said.
    std::string Percorri(const CasoParte& c, Attacco modo, bool kerfReale)
    {
        Inquadra(c);
        c.disegna(*this);
        if (!valori.empty()) return "a drawing command did not ask the values given";
        if (!errori.empty()) return errori.front();
        const std::string attacco = Attacca(c, modo);
        if (!attacco.empty()) return attacco;
        if (c.dopoAttacchi) c.dopoAttacchi(*this);
        // Leads that would cross the part are not placed, and the user is told: where the part
        // cannot be cut as drawn that refusal is the outcome.
        if (rifiuti > 0) {
            if (c.atteso == Atteso::Rifiuto || c.atteso == Atteso::ParteORifiuto) return "";
            return "a lead-in was refused on a part that can be cut as drawn";
        }
        return ScriviEGiudica(c, kerfReale);
    }

    // "Rapidi automatici" and "Scrive il CLF" on the drawing as it stands, the program judged by
    // the part that falls out; "" when it is the drawn part or the refusal was said.
    std::string ScriviEGiudica(const CasoParte& c, bool kerfReale)
    {
        G().AvviaComando(33397);
        std::vector<CString> testi;
        const std::string clf = ScriviClf(kerfReale ? c.kerf : 0, testi);
        std::string detti;
        for (const CString& t : testi) detti += std::string(" [") + t.GetString() + "]";
        if (clf.empty()) {
            if (c.detto && kerfReale && detti.find(c.detto) == std::string::npos)
                return std::string("no program, and nothing said \"") + c.detto + "\":" + detti;
            if (!testi.empty() && ((c.atteso == Atteso::Rifiuto && kerfReale) || c.atteso == Atteso::ParteORifiuto))
                return "";
            return testi.empty() ? "no program and no message" : "no program:" + detti;
        }
        const EsitoRs274 e = EseguiRs274(TraduciInIsoConTorcia(clf, true, c.kerf));
        if (e.codice != 0) {
            if (c.atteso != Atteso::Parte && !kerfReale &&
                (e.uscita.find("Tool radius not less than arc radius") != std::string::npos ||
                 ((c.atteso == Atteso::ParteSottoTorcia || c.atteso == Atteso::ParteLimitata) &&
                  e.uscita.find("cannot be reached by the tool without gouging") != std::string::npos)))
                return "";
            return "rs274 refused the program: " + e.uscita.substr(e.uscita.size() > 300 ? e.uscita.size() - 300 : 0);
        }
        if (c.atteso == Atteso::ParteLimitata) {
            // At the real kerf the user is told where the part is not cut as drawn.
            if (kerfReale && (detti.find("kerf") == std::string::npos || (c.detto && detti.find(c.detto) == std::string::npos)))
                return "the kerf-limited part was not said:" + detti;
            const GiudizioParte z = GiudicaParteTagliata(e.uscita, c.parte, c.kerf, Artefatto(".png"), c.zona, !kerfReale);
            return z.codice == 0 ? "" : "the part does not fall out as the kerf lets: " + z.testo + (detti.empty() ? "" : " messages:" + detti);
        }
        const GiudizioParte g = Giudica(e.uscita, c, c.kerf);
        if (g.codice == 0) return "";
        return "the part does not fall out as drawn: " + g.testo + (detti.empty() ? "" : " messages:" + detti);
    }

    // "Scrive il CLF" at the kerf by a cautious user (every question of the run answered No or
    // Cancel): the program written ("" when none) and the messages said.
    std::string ScriviClf(double kerf, std::vector<CString>& testi, UINT risposta = IDCANCEL)
    {
        kerfRun = kerf;
        const QString qdx2 = QString::fromLocal8Bit((cartella + "QDX2.CLF").GetString());
        QFile::remove(qdx2);
        messaggi.Svuota();
        messaggi.DimenticaRisposte();
        for (int i = 0; i < 20; ++i) messaggi.Rispondi(risposta);
        G().AvviaComando(33399);
        testi = messaggi.Testi();
        const std::string clf = LeggiTesto(qdx2);
        QFile::remove(Artefatto(kerf == 0 ? "_0.clf" : ".clf"));
        if (!clf.empty()) QFile::copy(qdx2, Artefatto(kerf == 0 ? "_0.clf" : ".clf"));
        return clf;
    }

    // Where this row's program and picture are kept to look at.
    QString Artefatto(const char* estensione) const
    {
        const QString cartellaArtefatti = QString(VANTREL_CARTELLA_BUILD) + "/cam-artefatti/parte";
        QDir().mkpath(cartellaArtefatti);
        return cartellaArtefatti + "/" + QString::fromStdString(nomeRiga) + estensione;
    }

    static std::string LeggiTesto(const QString& percorso)
    {
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly)) return "";
        return f.readAll().toStdString();
    }

    Ambiente a;
    VistaComandiProva* v = nullptr;
    CVantrelDoc* doc = nullptr;
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    std::deque<std::vector<double>> valori;
    std::vector<std::string> finestre;
    std::vector<std::string> errori;
    CString cartella;
    double kerfRun = 0;
    // The kerf question answered Annulla.
    bool annullaKerfRun = false;
    // L1, L2 and S typed into the lead-in form (none: taken as offered).
    std::vector<double> valoriAttacco;
    int domandeKerf = 0;
    // Profiles left without leads, each with a message.
    int rifiuti = 0;

public:
    std::string nomeRiga;
};

// The judge itself on programs written by hand for a square 0..10 cut by a torch of radius 1: the
// path at the radius outside cuts the part out; a pierce on the drawn side bites it; an outline left
// open leaves it joined to the sheet; no cutting at all is said as such.
TEST(GiudiceParte, LaParteIlMorsoIlContornoApertoENessunTaglio)
{
    SALTA_SENZA_RS274();
    ASSERT_TRUE(QFile::exists("/usr/bin/python3"));
    struct Caso
    {
        const char* nome;
        const char* iso;
        int codice;
        const char* motivo;
    };
    const Caso casi[] = {
        {"fuori", "(taglio)\nG0 X-5 Y5\nG1 X-1 Y5\nG1 X-1 Y-1\nG1 X11 Y-1\nG1 X11 Y11\nG1 X-1 Y11\nG1 X-1 Y6\nG1 X-5 Y8\n(fermo)\n",
         0, "motivo=ok"},
        {"morso", "(taglio)\nG0 X-5 Y5\nG1 X0.5 Y5\nG1 X-1 Y5\nG1 X-1 Y-1\nG1 X11 Y-1\nG1 X11 Y11\nG1 X-1 Y11\nG1 X-1 Y6\n(fermo)\n",
         1, "motivo=taglio_nella_parte"},
        // Pierced 0.01 off the torch's reach of the part: its crater marks the part.
        {"foratura", "(taglio)\nG0 X-1.01 Y5\nG1 X-1 Y5\nG1 X-1 Y-1\nG1 X11 Y-1\nG1 X11 Y11\nG1 X-1 Y11\nG1 X-1 Y6\n(fermo)\n",
         1, "motivo=foratura_sulla_parte"},
        {"aperto", "(taglio)\nG0 X-1 Y5\nG1 X-1 Y-1\nG1 X11 Y-1\nG1 X11 Y11\nG1 X3 Y11\n(fermo)\n", 1,
         "motivo=parte_non_staccata"},
        {"vuoto", "(marcatura)\nG0 X-1 Y5\nG1 X-1 Y-1\n(fermo)\n", 1, "motivo=nessun_taglio"},
    };
    const QString base = QString::fromLocal8Bit(CartellaTest().GetString());
    QFile parte(base + "/quadrato.txt");
    ASSERT_TRUE(parte.open(QIODevice::WriteOnly));
    parte.write("anello\n0 0\n10 0\n10 10\n0 10\n");
    parte.close();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const EsitoRs274 e = EseguiRs274(std::string("G21 G17 G90 G40 F1000\n") + c.iso + "M2\n");
        ASSERT_EQ(e.codice, 0) << e.uscita;
        QFile mosse(base + "/mosse.txt");
        ASSERT_TRUE(mosse.open(QIODevice::WriteOnly));
        mosse.write(e.uscita.data(), static_cast<qint64>(e.uscita.size()));
        mosse.close();
        const GiudizioParte g = GiudiceInServizio::Chiedi(
            {"--canonico", mosse.fileName(), "--parte", parte.fileName(), "--raggio", "1", "--tolleranza", "0.02"});
        // It answered.
        ASSERT_GE(g.codice, 0) << g.testo;
        EXPECT_EQ(g.codice, c.codice) << g.testo;
        EXPECT_NE(g.testo.find(c.motivo), std::string::npos) << g.testo;
    }
}

// The judge on a plate 0..20 with a square hole 5..15 and a torch of radius 3: the hole's corners
// the torch cannot reach are its, not the program's; a hole left uncut is forgiven only in a zone
// the kerf limits; a cut into the part there only for a kerf 0 program the machine compensates;
// the hole cut after the plate is free is a fault.
TEST(GiudiceParte, SpigoliIrraggiungibiliZoneLimitateEMacchina)
{
    SALTA_SENZA_RS274();
    ASSERT_TRUE(QFile::exists("/usr/bin/python3"));
    const std::string piastra = "G0 X-8 Y10\nG1 X-3 Y10\nG1 X-3 Y-3\nG1 X23 Y-3\nG1 X23 Y23\nG1 X-3 Y23\nG1 X-3 Y10\n";
    const std::string foro = "G0 X10 Y10\nG1 X8 Y10\nG1 X8 Y8\nG1 X12 Y8\nG1 X12 Y12\nG1 X8 Y12\nG1 X8 Y10\n";
    const std::string morso = "G0 X10 Y10\nG1 X7 Y10\nG1 X7 Y8\nG1 X12 Y8\nG1 X12 Y12\nG1 X7 Y12\nG1 X7 Y10\n";
    const std::vector<Anello> parte{Rettangolo(0, 0, 20, 20), Rettangolo(5, 5, 15, 15)};
    const std::vector<Anello> zona{Rettangolo(4, 4, 16, 16)};
    struct Caso
    {
        const char* nome;
        std::string iso;
        bool conZona, macchina;
        int codice;
        const char* motivo;
    };
    const Caso casi[] = {
        {"spigoli", foro + piastra, false, false, 0, "motivo=ok"},
        {"foroLasciato", piastra, false, false, 1, "motivo=parte_diversa"},
        {"foroLasciatoInZona", piastra, true, false, 0, "motivo=ok"},
        {"morsoInZona", morso + piastra, true, false, 1, "motivo=taglio_nella_parte"},
        {"morsoDellaMacchina", morso + piastra, true, true, 0, "motivo=ok"},
        // The plate falls loose before its hole is cut.
        {"foroDopoLaPiastra", piastra + foro, false, false, 1, "motivo=foro_dopo_il_contorno"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const EsitoRs274 e = EseguiRs274("G21 G17 G90 G40 F1000\n(taglio)\n" + c.iso + "(fermo)\nM2\n");
        ASSERT_EQ(e.codice, 0) << e.uscita;
        const GiudizioParte g = GiudicaParteTagliata(e.uscita, parte, 3, "", c.conZona ? zona : std::vector<Anello>{}, c.macchina);
        ASSERT_GE(g.codice, 0) << g.testo;
        EXPECT_EQ(g.codice, c.codice) << g.testo;
        EXPECT_NE(g.testo.find(c.motivo), std::string::npos) << g.testo;
    }
}

// The judge on a plate 0..40 with a hole 10..30 and an island 15..25 in it, cut island, hole,
// plate by a torch of radius 3, wider than the gap: the island's cut runs along the hole's line
// farther than the hole's own. In the zone the kerf limits, for a kerf 0 program the machine
// compensates, the hole's pierce is not held to the order either; without the machine the island's
// cut into the plate is the fault.
TEST(GiudiceParte, IsolaConLaTorciaPiuLargaDelVarco)
{
    SALTA_SENZA_RS274();
    ASSERT_TRUE(QFile::exists("/usr/bin/python3"));
    const std::string iso = "G0 X11 Y20\nG1 X12 Y20\nG1 X12 Y12\nG1 X28 Y12\nG1 X28 Y28\nG1 X12 Y28\nG1 X12 Y20\n"
                            "G0 X20 Y12\nG1 X20 Y13\nG1 X27 Y13\nG1 X27 Y27\nG1 X13 Y27\nG1 X13 Y13\nG1 X20 Y13\n"
                            "G0 X-8 Y20\nG1 X-3 Y20\nG1 X-3 Y-3\nG1 X43 Y-3\nG1 X43 Y43\nG1 X-3 Y43\nG1 X-3 Y20\n";
    const EsitoRs274 e = EseguiRs274("G21 G17 G90 G40 F1000\n(taglio)\n" + iso + "(fermo)\nM2\n");
    ASSERT_EQ(e.codice, 0) << e.uscita;
    const std::vector<Anello> parte{Rettangolo(0, 0, 40, 40), Rettangolo(10, 10, 30, 30), Rettangolo(15, 15, 25, 25)};
    const std::vector<Anello> zona{Rettangolo(8, 8, 32, 32)};
    for (bool macchina : {true, false}) {
        SCOPED_TRACE(macchina ? "machine" : "program");
        const GiudizioParte g = GiudicaParteTagliata(e.uscita, parte, 3, "", zona, macchina);
        ASSERT_GE(g.codice, 0) << g.testo;
        EXPECT_EQ(g.codice, macchina ? 0 : 1) << g.testo;
        EXPECT_NE(g.testo.find(macchina ? "motivo=ok" : "motivo=taglio_nella_parte"), std::string::npos) << g.testo;
    }
}

std::string NomeRiga(const Riga& r)
{
    return std::string(Casi()[r.caso].nome) + "_" + NomeAttacco(r.attacco) + (r.kerfReale ? "_KerfReale" : "_Kerf0");
}

TEST_P(ParteTagliata, CadeLaParteDisegnata)
{
    SALTA_SENZA_RS274();
    ASSERT_TRUE(QFile::exists("/usr/bin/python3"));
    const Riga riga = GetParam();
    const CasoParte& c = Casi()[riga.caso];
    const std::string nome = NomeRiga(riga);
    nomeRiga = nome;
    const std::string esito = Percorri(c, riga.attacco, riga.kerfReale);
    const std::string modo = std::string(" ") + NomeAttacco(riga.attacco) + " ";
    for (const Guasto& g : Guasti()) {
        const std::string casi = std::string(" ") + g.casi + " ";
        if ((casi != " * " && casi.find(std::string(" ") + c.nome + " ") == std::string::npos) ||
            (std::string(" ") + g.modi + " ").find(modo) == std::string::npos || !std::strchr(g.kerf, riga.kerfReale ? 'R' : '0'))
            continue;
        if (!esito.empty()) GTEST_SKIP() << g.guasto << " -- " << esito;
        std::printf("[ MENDED   ] %s no longer shows: %s\n", nome.c_str(), g.guasto);
    }
    EXPECT_EQ(esito, "") << nome;
}

std::vector<Riga> Righe()
{
    std::vector<Riga> righe;
    for (size_t i = 0; i < Casi().size(); ++i)
        for (Attacco m : {Attacco::Ctrl1, Attacco::Ctrl2, Attacco::Ctrl3, Attacco::Menu1, Attacco::Menu2, Attacco::Menu3})
            for (bool k : {false, true}) righe.push_back({i, m, k});
    return righe;
}

INSTANTIATE_TEST_SUITE_P(Tabella, ParteTagliata, ::testing::ValuesIn(Righe()),
                         [](const ::testing::TestParamInfo<Riga>& i) { return NomeRiga(i.param); });

// "Scrive il CLF" written again on the drawing it refused a profile of: a plate 200 x 100 with a
// slot 1 wide and a round hole, led in by Ctrl+3 as offered, given its rapids, written at a kerf
// of 1.5 that the slot cannot take. Answered Annulla or OK, every write says the same and writes
// the same: the slot named and left out, the rest compensated. The second write wrote the slot on
// its drawn line without a word, and the first drew the rapids again.
class ScritturaRipetuta : public ParteTagliata
{
protected:
    // The drawing's layers as they stand (rapids and leads too) and its modified mark; the check
    // layer's highlights apart.
    std::string Disegno() const
    {
        std::string t = doc->IsModified() ? "modificato\n" : "\n";
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
            CLivello* l = doc->livelli[i];
            if (l->numero == LIVELLO_VERIFICHE) continue;
            for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
                CEnte* e = l->enti[j];
                if (e->Cancellato()) continue;
                const GeometriaEnte& g = e->geometria;
                char r[200];
                std::snprintf(r, sizeof r, "%d %d %.4f %.4f %.4f %.4f %06x\n", l->numero, e->Tipo(), g.x1, g.y1, g.x2,
                              g.y2, static_cast<unsigned>(e->colore));
                t += r;
            }
        }
        return t;
    }
    INT_PTR Evidenziati() const
    {
        CLivello* l = doc->TrovaLivello(LIVELLO_VERIFICHE);
        return l ? l->enti.GetSize() : -1;
    }
};

TEST_F(ScritturaRipetuta, StessoProgrammaEStessiMessaggi)
{
    nomeRiga = "scrittura_ripetuta";
    const CasoParte c{"asola_con_foro",
                      [](ParteTagliata& t) {
                          t.Rettangolo(0, 0, 200, 100);
                          t.Rettangolo(60, 49.5, 140, 50.5);
                          t.Cerchio(30, 50, 10);
                      },
                      {::Rettangolo(0, 0, 200, 100), ::Rettangolo(60, 49.5, 140, 50.5), ::Cerchio(30, 50, 10)},
                      {},
                      1.5,
                      Atteso::ParteORifiuto};
    // The layers of a new drawing: the profiles named are highlighted on its check layer.
    doc->CreaLivelliSistema();
    Inquadra(c);
    c.disegna(*this);
    ASSERT_EQ(Attacca(c, Attacco::Ctrl3), "");
    ASSERT_EQ(rifiuti, 0);
    G().AvviaComando(33397);
    doc->SetModifiedFlag(false);
    const std::string disegno = Disegno();

    // Annulla at the slot's message: nothing written, the drawing as it was, each time.
    std::vector<CString> primo, secondo;
    EXPECT_EQ(ScriviClf(1.5, primo), "");
    ASSERT_EQ(primo.size(), 1u);
    EXPECT_NE(primo[0].Find("Il kerf \xe8 troppo grande per questo profilo. (X "), -1) << primo[0].GetString();
    EXPECT_EQ(Disegno(), disegno);
    const INT_PTR evidenziati = Evidenziati();
    EXPECT_GT(evidenziati, 0);
    EXPECT_EQ(ScriviClf(1.5, secondo), "");
    EXPECT_EQ(secondo, primo);
    EXPECT_EQ(Disegno(), disegno);
    // The slot highlighted once, not once more at each write.
    EXPECT_EQ(Evidenziati(), evidenziati);

    // OK: the program without the slot, the same at every write.
    int lanci = 0;
    CRapidiAutomatici::lanciaPostProcessor = [&lanci] { return ++lanci; };
    const std::string programma = ScriviClf(1.5, secondo, IDOK);
    EXPECT_EQ(secondo, primo);
    ASSERT_FALSE(programma.empty());
    for (int volta = 0; volta < 2; ++volta) {
        std::vector<CString> ancora;
        EXPECT_EQ(ScriviClf(1.5, ancora, IDOK), programma) << volta;
        EXPECT_EQ(ancora, primo) << volta;
    }
    EXPECT_EQ(lanci, 3);
    auto conta = [&](const char* record) {
        size_t n = 0;
        for (size_t p = programma.find(record); p != std::string::npos; p = programma.find(record, p + 1)) ++n;
        return n;
    };
    // The plate and the hole, each compensated; nothing runs in or beside the slot.
    EXPECT_EQ(conta("13,DEF,"), 2u + conta("13,DEF,OFF"));
    EXPECT_EQ(conta("68,OFFSETCAM"), 2u);
    size_t inizio = 0;
    while (inizio < programma.size()) {
        const size_t fine = std::min(programma.find('\n', inizio), programma.size());
        const std::string r = programma.substr(inizio, fine - inizio);
        inizio = fine + 1;
        double x = 0, y = 0;
        if (std::sscanf(r.c_str(), "2,LINE,%lf,%lf", &x, &y) == 2 || std::sscanf(r.c_str(), "3,CIRCLE,%lf,%lf", &x, &y) == 2) {
            EXPECT_FALSE(55 < x && x < 145 && 45 < y && y < 55) << r;
        }
    }
}

// A plate with a half-round notch of radius r in its top edge, drawn side by side.
void PiastraConTacca(ParteTagliata& t, double r)
{
    t.Linea(0, 0, 100, 0);
    t.Linea(100, 0, 100, 50);
    t.Linea(100, 50, 50 + r, 50);
    t.ArcoTrePunti(50 + r, 50, 50, 50 - r, 50 - r, 50);
    t.Linea(50 - r, 50, 0, 50);
    t.Linea(0, 50, 0, 0);
}

Anello ContornoTacca(double r)
{
    Contorno c;
    c.Da(0, 0).Da(100, 0).Da(100, 50).Da(50 + r, 50).Arco(50, 50, 180, false).Da(0, 50);
    return c.punti;
}

// An L of 100 x 80, arms 40 wide, its inner corner filleted with the corner command.
void ElleRaccordata(ParteTagliata& t, double r)
{
    t.Spezzata({{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 80}, {0, 80}});
    t.Raccordo(r, 40, 40);
}

Anello ContornoElle(double r)
{
    Contorno c;
    c.Da(0, 0).Da(100, 0).Da(100, 40).Da(40 + r, 40).Arco(40 + r, 40 + r, 180, false).Da(40, 80).Da(0, 80);
    return c.punti;
}

// An obround slot from x1 to x2 about the height cy, its half width r: two lines, two half arcs.
void Asola(ParteTagliata& t, double x1, double x2, double cy, double r)
{
    t.Linea(x1, cy - r, x2, cy - r);
    t.ArcoTrePunti(x2, cy - r, x2 + r, cy, x2, cy + r);
    t.Linea(x2, cy + r, x1, cy + r);
    t.ArcoTrePunti(x1, cy + r, x1 - r, cy, x1, cy - r);
}

Anello ContornoAsola(double x1, double x2, double cy, double r)
{
    return Contorno().Da(x1, cy - r).Da(x2, cy - r).Arco(x2, cy, 90, true).Da(x1, cy + r).Arco(x1, cy, 270, true).punti;
}

// A keyhole: a round of radius r about (cx, cy) and a slot of half width h running l to +x from it.
void Serratura(ParteTagliata& t, double cx, double cy, double r, double h, double l)
{
    const double xs = cx + std::sqrt(r * r - h * h);
    t.ArcoTrePunti(xs, cy + h, cx - r, cy, xs, cy - h);
    t.Linea(xs, cy - h, xs + l, cy - h);
    t.ArcoTrePunti(xs + l, cy - h, xs + l + h, cy, xs + l, cy + h);
    t.Linea(xs + l, cy + h, xs, cy + h);
}

Anello ContornoSerratura(double cx, double cy, double r, double h, double l)
{
    const double xs = cx + std::sqrt(r * r - h * h);
    return Contorno().Da(xs, cy - h).Da(xs + l, cy - h).Arco(xs + l, cy, 90, true).Da(xs, cy + h)
        .Arco(cx, cy, 360 - std::asin(h / r) * 180 / PI, true).punti;
}

// A triangle pointing up, its apex at (x, y), half its apex angle (degrees) and its height.
Anello Triangolo(double x, double y, double mezzoAngolo, double altezza)
{
    const double b = altezza * std::tan(mezzoAngolo * PI / 180);
    return {{x - b, y - altezza}, {x + b, y - altezza}, {x, y}};
}

// A round contour traced from a scan: segments of about 0.1, each point off the circle by 5 to 40
// microns, in or out as a fixed sequence gives.
Anello CerchioTracciato(double cx, double cy, double r)
{
    Anello punti;
    const int n = static_cast<int>(std::ceil(2 * PI * r / 0.1));
    unsigned seme = 12345;
    for (int k = 0; k < n; ++k) {
        seme = seme * 1103515245u + 12345u;
        const double rumore = (0.005 + 0.035 * ((seme >> 8) % 1000) / 999.0) * ((seme >> 20) % 2 ? 1 : -1);
        const double a = 2 * PI * k / n;
        punti.emplace_back(cx + (r + rumore) * std::cos(a), cy + (r + rumore) * std::sin(a));
    }
    return punti;
}

// A plate 100 x 60 whose top edge has a notch l wide and p deep at x.
Anello PiastraConIntaglio(double x, double l, double p)
{
    return {{0, 0}, {100, 0}, {100, 60}, {x + l, 60}, {x + l, 60 - p}, {x, 60 - p}, {x, 60}, {0, 60}};
}

// A DXF plate of one closed SPLINE of degree 3 (a box: each corner three times), and one of a closed
// ELLIPSE, each with a round hole.
constexpr const char* kSplineChiusaConForo =
    "unita 4\nspline CUT 0 0 0 0 0 0 100 0 100 0 100 0 100 60 100 60 100 60 0 60 0 60 0 60\ncerchio CUT 50 30 10\n";
constexpr const char* kEllisseChiusaConForo = "unita 4\nellisse CUT 50 30 50 0 0.6\ncerchio CUT 50 30 10\n";

std::vector<CasoParte>& Casi()
{
    static std::vector<CasoParte> casi = {
        {"PiastraForiTondi",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 600, 400);
             t.Cerchio(150, 200, 30);
             t.Cerchio(450, 200, 30);
         },
         {Rettangolo(0, 0, 600, 400), Cerchio(150, 200, 30), Cerchio(450, 200, 30)},
         {{300, 0}, {150, 230}, {450, 230}},
         1,
         Atteso::Parte},
        {"ForoQuadroAntiorario",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 200, 120);
             t.Spezzata({{80, 40}, {120, 40}, {120, 80}, {80, 80}});
         },
         {Rettangolo(0, 0, 200, 120), Rettangolo(80, 40, 120, 80)},
         {{100, 0}, {100, 40}},
         1,
         Atteso::Parte},
        {"ForoQuadroOrario",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 200, 120);
             t.Spezzata({{80, 40}, {80, 80}, {120, 80}, {120, 40}});
         },
         {Rettangolo(0, 0, 200, 120), Rettangolo(80, 40, 120, 80)},
         {{100, 0}, {100, 40}},
         1,
         Atteso::Parte},
        // A small square hole at a wide kerf: the torch leaves its corners round, nothing else.
        {"ForoQuadroKerfLargo",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 200, 120);
             t.Spezzata({{80, 40}, {80, 80}, {120, 80}, {120, 40}});
         },
         {Rettangolo(0, 0, 200, 120), Rettangolo(80, 40, 120, 80)},
         {{100, 0}, {100, 40}},
         2.65,
         Atteso::Parte},
        {"ForoDueArchiAntiorario",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 200, 120);
             t.ArcoTrePunti(125, 60, 100, 85, 75, 60);
             t.ArcoTrePunti(75, 60, 100, 35, 125, 60);
         },
         {Rettangolo(0, 0, 200, 120), Cerchio(100, 60, 25)},
         {{100, 0}, {100, 85}},
         1,
         Atteso::Parte},
        {"ForoDueArchiOrario",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 200, 120);
             t.ArcoTrePunti(125, 60, 100, 35, 75, 60);
             t.ArcoTrePunti(75, 60, 100, 85, 125, 60);
         },
         {Rettangolo(0, 0, 200, 120), Cerchio(100, 60, 25)},
         {{100, 0}, {100, 85}},
         1,
         Atteso::Parte},
        {"AsolaPiuStrettaDelTaglio",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Linea(40, 29.25, 60, 29.25);
             t.ArcoTrePunti(60, 29.25, 60.75, 30, 60, 30.75);
             t.Linea(60, 30.75, 40, 30.75);
             t.ArcoTrePunti(40, 30.75, 39.25, 30, 40, 29.25);
         },
         {Rettangolo(0, 0, 100, 60),
          Contorno().Da(40, 29.25).Da(60, 29.25).Arco(60, 30, 90, true).Da(40, 30.75).Arco(40, 30, 270, true).punti},
         {{50, 0}, {50, 29.25}},
         1,
         Atteso::Rifiuto},
        {"TaccaSottoIlTaglio", [](ParteTagliata& t) { PiastraConTacca(t, 0.9); }, {ContornoTacca(0.9)}, {{50, 0}}, 1, Atteso::ParteSottoTorcia},
        {"TaccaSopraIlTaglio", [](ParteTagliata& t) { PiastraConTacca(t, 1.1); }, {ContornoTacca(1.1)}, {{50, 0}}, 1, Atteso::Parte},
        {"RaccordoSottoIlTaglio", [](ParteTagliata& t) { ElleRaccordata(t, 0.9); }, {ContornoElle(0.9)}, {{50, 0}}, 1, Atteso::ParteSottoTorcia},
        {"RaccordoSopraIlTaglio", [](ParteTagliata& t) { ElleRaccordata(t, 1.1); }, {ContornoElle(1.1)}, {{50, 0}}, 1, Atteso::Parte},
        {"ForoPiuPiccoloDelTaglio",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Cerchio(50, 30, 0.8);
         },
         {Rettangolo(0, 0, 100, 60), Cerchio(50, 30, 0.8)},
         {{50, 0}, {50, 30.8}},
         1,
         Atteso::Rifiuto},
        {"ProfiliInOrdineSparso",
         [](ParteTagliata& t) {
             t.Cerchio(40, 40, 10);
             t.Linea(120, 80, 120, 0);
             t.Linea(80, 30, 80, 50);
             t.Linea(0, 0, 0, 80);
             t.Linea(100, 50, 100, 30);
             t.Linea(120, 0, 0, 0);
             t.Linea(80, 50, 100, 50);
             t.Linea(120, 80, 0, 80);
             t.Linea(80, 30, 100, 30);
         },
         {Rettangolo(0, 0, 120, 80), Cerchio(40, 40, 10), Rettangolo(80, 30, 100, 50)},
         {{60, 0}, {40, 50}, {90, 30}},
         1,
         Atteso::Parte},
        {"PartiSuDueLivelli",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Cerchio(50, 30, 10);
             t.LivelloCorrente(2);
             t.Rettangolo(150, 0, 250, 60);
             t.Spezzata({{190, 20}, {210, 20}, {210, 40}, {190, 40}});
         },
         {Rettangolo(0, 0, 100, 60), Cerchio(50, 30, 10), Rettangolo(150, 0, 250, 60), Rettangolo(190, 20, 210, 40)},
         {{50, 0}, {50, 40}, {200, 0}, {200, 20}},
         1,
         Atteso::Parte},
        // As a DXF opens: the contours on the file's own layer, another layer current while they are
        // led in; each lead goes with the profile it leads into.
        {"ContorniSulLivelloDelFile",
         [](ParteTagliata& t) {
             t.LivelloCorrente(6);
             t.Rettangolo(0, 0, 200, 120);
             t.Cerchio(60, 60, 20);
             t.Spezzata({{120, 40}, {160, 40}, {160, 80}, {120, 80}});
             t.LivelloCorrente(13);
         },
         {Rettangolo(0, 0, 200, 120), Cerchio(60, 60, 20), Rettangolo(120, 40, 160, 80)},
         {{100, 0}, {60, 80}, {140, 40}},
         1,
         Atteso::Parte},
        // As a DXF of a shop opens: the outline on its layer, its holes and a slot on a layer after
        // it. The holes are cut before the outline that holds them, whatever layer each lies on.
        {"ForiSulLoroLivello",
         [](ParteTagliata& t) {
             t.LivelloCorrente(6);
             t.Rettangolo(0, 0, 200, 100);
             t.LivelloCorrente(7);
             t.Cerchio(40, 50, 10);
             t.Spezzata({{80, 40}, {100, 40}, {100, 60}, {80, 60}});
             Asola(t, 130, 160, 50, 10);
         },
         {Rettangolo(0, 0, 200, 100), Cerchio(40, 50, 10), Rettangolo(80, 40, 100, 60), ContornoAsola(130, 160, 50, 10)},
         {{100, 0}, {40, 60}, {90, 40}, {145, 40}},
         1.5,
         Atteso::Parte},
        // A triangle of apex 53 degrees 4 below a plate: mitred at the kerf, its apex's cut would
        // reach 4.86 above the apex, into the plate; the corner is joined round about the apex.
        {"TriangoloSottoUnaPiastra",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 54, 100, 80);
             t.Spezzata(Triangolo(50, 50, 26.5, 30));
         },
         {Rettangolo(0, 54, 100, 80), Triangolo(50, 50, 26.5, 30)},
         {{50, 80}, {50, 20}},
         1.5,
         Atteso::Parte},
        // A triangular island in a hole, its apex 10.6 below the hole's wall: at kerf 3 its mitre
        // would reach 11.8 above it, into the plate.
        {"IsolaTriangolareNelForo",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 200, 120);
             t.Spezzata({{40, 20}, {40, 100}, {160, 100}, {160, 20}});
             t.Spezzata(Triangolo(100, 89.4, 20, 40));
         },
         {Rettangolo(0, 0, 200, 120), Rettangolo(40, 20, 160, 100), Triangolo(100, 89.4, 20, 40)},
         {{100, 0}, {60, 20}, {100, 49.4}},
         3,
         Atteso::Parte},
        {"MarcatureAgliSpigoli",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Spezzata({{30, 20}, {50, 20}, {50, 40}, {30, 40}});
             t.LivelloCorrente(15);
             t.Linea(0, 0, 20, 20);
             t.Linea(100, 60, 80, 40);
             t.Linea(50, 40, 60, 50);
             // Back on the part's layer to lead in, as the lead-ins must lie on their contours' layer.
             t.LivelloCorrente(0);
         },
         {Rettangolo(0, 0, 100, 60), Rettangolo(30, 20, 50, 40)},
         {{70, 0}, {40, 20}},
         1,
         Atteso::Parte},
        // An obround slot 12 wide: the leads moved with the offset path must stay in its scrap.
        {"AsolaOblunga12Kerf15",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 120, 60);
             Asola(t, 45, 75, 30, 6);
         },
         {Rettangolo(0, 0, 120, 60), ContornoAsola(45, 75, 30, 6)},
         {{60, 0}, {60, 24}},
         1.5,
         Atteso::Parte},
        {"ForoR11Kerf1",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Cerchio(50, 30, 1.1);
         },
         {Rettangolo(0, 0, 100, 60), Cerchio(50, 30, 1.1)},
         {{50, 0}, {50, 31.1}},
         1,
         Atteso::ParteORifiuto},
        // Triangles whose inscribed circle (6.27) takes the torch, one pointing up, one down.
        {"TriangoliKerf5",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Spezzata({{30, 42.54}, {19.14, 23.73}, {40.86, 23.73}});
             t.Spezzata({{70, 17.46}, {80.86, 36.27}, {59.14, 36.27}});
         },
         {Rettangolo(0, 0, 100, 60), {{30, 42.54}, {19.14, 23.73}, {40.86, 23.73}},
          {{70, 17.46}, {80.86, 36.27}, {59.14, 36.27}}},
         {{50, 0}, {30, 23.73}, {70, 36.27}},
         5,
         Atteso::ParteORifiuto},
        // A hole whose sides are drawn in collinear pieces, some shorter than the kerf.
        {"ForoLatiSpezzatiKerf5",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Spezzata({{40, 20}, {44, 20}, {62.69, 20}, {62.69, 23}, {62.69, 36.62}, {58, 36.62}, {40, 36.62}, {40, 33}});
         },
         {Rettangolo(0, 0, 100, 60), Rettangolo(40, 20, 62.69, 36.62)},
         {{50, 0}, {50, 20}},
         5,
         Atteso::ParteORifiuto},
        // A grid of holes 1.5 wide, 3.5 apart: the kerf cuts none of them as drawn.
        {"GrigliaForiKerf25",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             for (int j = 0; j < 2; ++j)
                 for (int i = 0; i < 4; ++i) t.Rettangolo(40 + 5 * i, 25 + 5.5 * j, 41.5 + 5 * i, 26.5 + 5.5 * j);
         },
         [] {
             std::vector<Anello> p{Rettangolo(0, 0, 100, 60)};
             for (int j = 0; j < 2; ++j)
                 for (int i = 0; i < 4; ++i) p.push_back(Rettangolo(40 + 5 * i, 25 + 5.5 * j, 41.5 + 5 * i, 26.5 + 5.5 * j));
             return p;
         }(),
         {{50, 0}, {40.75, 25}, {45.75, 25}, {50.75, 25}, {55.75, 25}, {40.75, 30.5}, {45.75, 30.5}, {50.75, 30.5}, {55.75, 30.5}},
         2.5,
         Atteso::Rifiuto,
         nullptr,
         "non sar"},
        // A slot 0.79 wide at a kerf of 0.4: it alone is named, the plate fits.
        {"AsolaSotto08Kerf04",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             Asola(t, 40, 60, 30, 0.395);
         },
         {Rettangolo(0, 0, 100, 60), ContornoAsola(40, 60, 30, 0.395)},
         {{50, 0}, {50, 29.605}},
         0.4,
         Atteso::Rifiuto,
         nullptr,
         "non sar"},
        // A keyhole: a round hole R8 and a slot 6 wide below it, at a kerf of 5.
        {"BucoDellaSerraturaKerf5",
         [](ParteTagliata& t) {
             const double y = 35 - std::sqrt(55.0);
             t.Rettangolo(0, 0, 100, 60);
             t.Linea(53, 15, 53, y);
             t.ArcoTrePunti(53, y, 50, 43, 47, y);
             t.Linea(47, y, 47, 15);
             t.Linea(47, 15, 53, 15);
         },
         {Rettangolo(0, 0, 100, 60),
          Contorno().Da(53, 15).Da(53, 35 - std::sqrt(55.0)).Arco(50, 35, 180 + std::atan2(std::sqrt(55.0), 3) * 180 / PI, true).Da(47, 15).punti},
         {{50, 0}, {50, 15}},
         5,
         Atteso::Rifiuto,
         nullptr,
         "non sar"},
        // A keyhole whose slot, 5.01 wide, takes the torch of 4.72 with 0.14 to spare each side:
        // the cut runs along the slot and back a hair apart from itself, never into the part.
        {"BucoDellaSerraturaAsolaStretta",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             Serratura(t, 40, 30, 7.004572283, 2.504269011, 7.52029788);
         },
         {Rettangolo(0, 0, 100, 60), ContornoSerratura(40, 30, 7.004572283, 2.504269011, 7.52029788)},
         {{50, 0}, {40 - 7.004572283, 30}},
         2.36,
         Atteso::ParteORifiuto},
        // An island in a hole: a disc (a second part) inside the plate's hole, a hole in the disc.
        // The leads of the hole and of the disc share the gap between them.
        {"IsolaNelForo",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 200, 160);
             t.Cerchio(100, 80, 40);
             t.Cerchio(100, 80, 20);
             t.Cerchio(100, 80, 8);
         },
         {Rettangolo(0, 0, 200, 160), Cerchio(100, 80, 40), Cerchio(100, 80, 20), Cerchio(100, 80, 8)},
         {{100, 0}, {100, 120}, {100, 60}, {100, 88}},
         1.5,
         Atteso::Parte},
        {"IsolaNelForoStretto",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 200, 160);
             t.Cerchio(100, 80, 35);
             t.Cerchio(100, 80, 20);
             t.Cerchio(100, 80, 8);
         },
         {Rettangolo(0, 0, 200, 160), Cerchio(100, 80, 35), Cerchio(100, 80, 20), Cerchio(100, 80, 8)},
         {{100, 0}, {100, 115}, {100, 60}, {100, 88}},
         0.5,
         Atteso::Parte},
        // Marking strokes across the part and its hole: they are not offered as profiles.
        {"MarcatureSulPezzo",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 200, 120);
             t.Spezzata({{80, 40}, {120, 40}, {120, 80}, {80, 80}});
             t.LivelloCorrente(15);
             t.Linea(20, 20, 60, 100);
             t.Linea(140, 20, 180, 100);
             t.Linea(60, 60, 140, 60);
             t.LivelloCorrente(0);
         },
         {Rettangolo(0, 0, 200, 120), Rettangolo(80, 40, 120, 80)},
         {{100, 0}, {100, 40}},
         1,
         Atteso::Parte},
        // Circles written as one arc of a whole turn, either way round: a round plate with a hole,
        // and a plate with a round hole holding a round island.
        {"ArchiGiroInteroAntiorari",
         [](ParteTagliata& t) {
             t.ArcoGiroIntero(100, 100, 80, 0, true);
             t.ArcoGiroIntero(100, 100, 30, 90, true);
         },
         {Cerchio(100, 100, 80), Cerchio(100, 100, 30)},
         {{100, 20}, {100, 130}},
         1,
         Atteso::Parte},
        {"ArchiGiroInteroOrari",
         [](ParteTagliata& t) {
             t.ArcoGiroIntero(100, 100, 80, 0, false);
             t.ArcoGiroIntero(100, 100, 30, 90, false);
         },
         {Cerchio(100, 100, 80), Cerchio(100, 100, 30)},
         {{100, 20}, {100, 130}},
         1,
         Atteso::Parte},
        {"IsolaArcoGiroIntero",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 200, 160);
             t.ArcoGiroIntero(100, 80, 50, 0, true);
             t.ArcoGiroIntero(100, 80, 20, 180, false);
         },
         {Rettangolo(0, 0, 200, 160), Cerchio(100, 80, 50), Cerchio(100, 80, 20)},
         {{100, 0}, {100, 130}, {100, 60}},
         1,
         Atteso::Parte},
        {"PiastraTondaArcoGiroIntero", [](ParteTagliata& t) { t.ArcoGiroIntero(60, 60, 50, 0, true); },
         {Cerchio(60, 60, 50)},
         {{60, 10}},
         1,
         Atteso::Parte},
        // Rectangular holes at a kerf near a tenth of their width, picked within the kerf of a corner.
        {"ForoRettangolare30x20Kerf19",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Rettangolo(35, 20, 65, 40);
         },
         {Rettangolo(0, 0, 100, 60), Rettangolo(35, 20, 65, 40)},
         {{50, 0}, {36.5, 20}},
         1.9,
         Atteso::Parte},
        {"ForoRettangolare227x166Kerf25",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Rettangolo(40, 20, 62.7, 36.6);
         },
         {Rettangolo(0, 0, 100, 60), Rettangolo(40, 20, 62.7, 36.6)},
         {{50, 0}, {41, 20}},
         2.5,
         Atteso::Parte},
        // A hole whose corner is a fillet of 0.2, the lead offered on it: the lead goes where it
        // fits. The torch of kerf 0 cannot follow the fillet.
        {"ForoRaccordo02",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Spezzata({{35, 20}, {65, 20}, {65, 40}, {35, 40}});
             t.Raccordo(0.2, 35, 20);
         },
         {Rettangolo(0, 0, 100, 60),
          Contorno().Da(35.2, 20).Da(65, 20).Da(65, 40).Da(35, 40).Da(35, 20.2).Arco(35.2, 20.2, 270, true).punti},
         {{50, 0}, {35.05, 20.05}},
         1,
         Atteso::ParteSottoTorcia},
        // An obround slot 0.8 wide at a kerf of 0.3: the path is a slot 0.2 wide.
        {"AsolaOblunga08Kerf03",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             Asola(t, 40, 60, 30, 0.4);
         },
         {Rettangolo(0, 0, 100, 60), ContornoAsola(40, 60, 30, 0.4)},
         {{50, 0}, {50, 29.6}},
         0.3,
         Atteso::Parte},
        // A hole and a round plate traced from a scan, 0.1 mm segments with noise: the torch of
        // kerf 0 cannot follow the noise.
        {"ForoTracciato",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 100);
             t.Tracciato(CerchioTracciato(50, 50, 12));
         },
         {Rettangolo(0, 0, 100, 100), CerchioTracciato(50, 50, 12)},
         {{50, 0}, {50, 62}},
         1,
         Atteso::ParteSottoTorcia},
        {"PiastraTracciata", [](ParteTagliata& t) { t.Tracciato(CerchioTracciato(50, 50, 40)); },
         {CerchioTracciato(50, 50, 40)},
         {{50, 10}},
         1,
         Atteso::ParteSottoTorcia},
        // A notch narrower than the cut in the plate's edge: the plate is cut round it, and told.
        {"IntaglioPiuStrettoDelTaglio", [](ParteTagliata& t) { t.Spezzata(PiastraConIntaglio(54, 1, 10)); },
         {PiastraConIntaglio(54, 1, 10)},
         {{50, 0}},
         1,
         Atteso::ParteLimitata,
         nullptr,
         nullptr,
         {Rettangolo(53.5, 49.5, 55.5, 60.5)}},
        // Every side drawn twice, as files from other programs give it: which side is scrap cannot
        // be told, so both copies are named and left without leads.
        {"OgniLatoDueVolte",
         [](ParteTagliata& t) {
             for (int volta = 0; volta < 2; ++volta) {
                 t.Spezzata(Rettangolo(0, 0, 100, 60));
                 t.Spezzata(Rettangolo(40, 20, 60, 40));
             }
         },
         {Rettangolo(0, 0, 100, 60), Rettangolo(40, 20, 60, 40)},
         {{50, 0}, {50, 20}},
         1,
         Atteso::Rifiuto},
        // The same once the corrector took the copies away: led and cut once.
        {"OgniLatoDueVolteCorretto",
         [](ParteTagliata& t) {
             for (int volta = 0; volta < 2; ++volta) {
                 t.Spezzata(Rettangolo(0, 0, 100, 60));
                 t.Spezzata(Rettangolo(40, 20, 60, 40));
             }
             t.Corregge();
         },
         {Rettangolo(0, 0, 100, 60), Rettangolo(40, 20, 60, 40)},
         {{50, 0}, {50, 20}},
         1,
         Atteso::Parte},
        // A round hole touching the plate's edge, the drawing corrected first: the corrector splits
        // both where they touch and the two loops stay the two drawn.
        {"ForoSulBordoCorretto",
         [](ParteTagliata& t) {
             t.Rettangolo(0, 0, 100, 60);
             t.Cerchio(10, 30, 10);
             t.Corregge();
         },
         {Rettangolo(0, 0, 100, 60), Cerchio(10, 30, 10)},
         {{50, 0}, {10, 40}},
         1,
         Atteso::ParteORifiuto},
        // A DXF whose plate is one closed SPLINE of degree 3 (a box: each corner three times) with a
        // round hole: the spline is cut as the pieces that draw it.
        {"SplineChiusaDaDxf",
         [](ParteTagliata& t) {
             t.Dxf(kSplineChiusaConForo);
         },
         {Rettangolo(0, 0, 100, 60), Cerchio(50, 30, 10)},
         {{50, 0}, {50, 40}},
         1,
         Atteso::Parte},
        // The same with the hole picked first: it reads its scrap side on the spline's pieces (the
        // menu's lead went into the plate, the spline still whole and counting no crossing).
        {"SplineChiusaDaDxfForoPrima",
         [](ParteTagliata& t) {
             t.Dxf(kSplineChiusaConForo);
         },
         {Rettangolo(0, 0, 100, 60), Cerchio(50, 30, 10)},
         {{50, 40}, {50, 0}},
         1,
         Atteso::Parte},
        // A DXF whose plate is one closed ELLIPSE with a round hole.
        {"EllisseChiusaDaDxf",
         [](ParteTagliata& t) { t.Dxf(kEllisseChiusaConForo); },
         {Ellisse(50, 30, 50, 30), Cerchio(50, 30, 10)},
         {{50, 0}, {50, 40}},
         1,
         Atteso::Parte},
        {"EllisseChiusaDaDxfForoPrima",
         [](ParteTagliata& t) { t.Dxf(kEllisseChiusaConForo); },
         {Ellisse(50, 30, 50, 30), Cerchio(50, 30, 10)},
         {{50, 40}, {50, 0}},
         1,
         Atteso::Parte},
        // The plate's outline drawn once the hole was led in: it is not cut, which must be said.
        {"ContornoDisegnatoDopoGliAttacchi", [](ParteTagliata& t) { t.Cerchio(100, 60, 20); },
         {Rettangolo(0, 0, 200, 120), Cerchio(100, 60, 20)},
         {{100, 80}},
         1,
         Atteso::ParteORifiuto,
         [](ParteTagliata& t) { t.Rettangolo(0, 0, 200, 120); }},
    };
    return casi;
}

const std::vector<Guasto>& Guasti()
{
    static const std::vector<Guasto> guasti = {
        {"AsolaOblunga12Kerf15 TriangoliKerf5 ForoLatiSpezzatiKerf5 AsolaSotto08Kerf04 BucoDellaSerraturaKerf5",
         "Ctrl1 Ctrl2 Ctrl3 Menu1 Menu2 Menu3", "0",
         "compensated by the machine at a kerf near the hole's size, the lead-in is shorter than the torch's "
         "radius or the torch cannot enter the hole: rs274 refuses the program or the lead gouges"},
        {"AsolaOblunga08Kerf03", "Ctrl1 Ctrl2 Ctrl3 Menu1 Menu2 Menu3", "0",
         "compensated by the machine, a lead along a slot 0.8 wide at a torch of 0.3: the lead gouges"},
        {"AsolaOblunga08Kerf03", "Ctrl1 Ctrl2 Menu1 Menu2", "R",
         "the arc and angled leads of the offered lengths fit nowhere in a slot 0.8 wide: refused where placed"},
        {"ForoRettangolare30x20Kerf19 ForoRettangolare227x166Kerf25", "Menu3", "0",
         "compensated by the machine, the straight lead picked within the torch's radius of the corner gouges"},
        {"BucoDellaSerraturaAsolaStretta", "Ctrl2 Ctrl3", "0",
         "compensated by the machine, the lead that fits the round of 7 at the member tried after the offered one: "
         "rs274 refuses the arc into the slot or the torch of 4.72 cuts 2.4 into the part"},
        {"EllisseChiusaDaDxf EllisseChiusaDaDxfForoPrima", "Ctrl3 Menu3", "0",
         "compensated by the machine, the third lead on one of the ellipse's chords shorter than the torch's radius: "
         "rs274 refuses the program (a concave corner the torch cannot reach)"},
        {"BucoDellaSerraturaAsolaStretta", "Menu2", "0",
         "compensated by the machine, the arc lead-in of 5 in the round of 7: the torch pierces at the lead's start "
         "1.6 from the wall and rs274 turns the compensation on along an arc bent into the part"},
    };
    return guasti;
}

// A drawing file drawn by hand: a plate and a square hole, each with a straight lead-in given by
// its colour alone (no lead-in data in the file), the hole drawn either way. Read
// through the drawing reader, the program must cut the drawn part at kerf 0 and at a real kerf: the
// lines of the lead-in colour are lead-ins, the cut compensated on the scrap side.
class AttaccoSoloColore : public ParteTagliata
{
};

TEST_P(AttaccoSoloColore, CadeLaParteDisegnata)
{
    SALTA_SENZA_RS274();
    const Riga riga = GetParam();
    const bool orario = riga.caso == 0;
    nomeRiga = std::string("attacco_colore_") + (orario ? "orario" : "antiorario") + (riga.kerfReale ? "_R" : "_0");
    std::string testo = "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                        "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n"
                        "2,100,60,0,60,14,1,1,1\n2,0,60,0,0,14,1,1,1\n"
                        "2,-5,0,0,0,65280,1,1,1\n2,50,35,50,40,65280,1,1,1\n";
    // The hole's top side in two, where its lead-in meets it.
    const Anello foro = orario ? Anello{{50, 40}, {60, 40}, {60, 20}, {40, 20}, {40, 40}}
                               : Anello{{50, 40}, {40, 40}, {40, 20}, {60, 20}, {60, 40}};
    for (size_t i = 0; i < foro.size(); ++i) {
        const auto [x1, y1] = foro[i];
        const auto [x2, y2] = foro[(i + 1) % foro.size()];
        testo += "2," + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
                 std::to_string(y2) + ",14,1,1,1\n";
    }
    ASSERT_NO_FATAL_FAILURE(ApriTesto("attacco_colore.qdx", testo));
    const CasoParte c{"attacco_colore", nullptr, {::Rettangolo(0, 0, 100, 60), ::Rettangolo(40, 20, 60, 40)}, {}, 1,
                      Atteso::Parte};
    EXPECT_EQ(ScriviEGiudica(c, riga.kerfReale), "") << nomeRiga;
}

// The lead values live as long as the program: a row that changes them gives the next rows theirs
// back.
struct RipristinaAttacchi
{
    CGestoreComandi& g;
    const ImpostazioniAttacchi attacchi;
    const bool livello;
    explicit RipristinaAttacchi(CGestoreComandi& gestore)
        : g(gestore), attacchi(gestore.Attacchi), livello(gestore.LivelloAttacchi)
    {
    }
    ~RipristinaAttacchi()
    {
        g.Attacchi = attacchi;
        g.LivelloAttacchi = livello;
    }
};

// The corrector run on a closed drawing once its profiles are led in: leads, rapids and the
// contours split at their leads are no gaps and no overlaps; nothing is deleted or reported and
// the program still cuts the part. With an overlap S the cut's two ends lie S apart, each on its
// lead: they were taken for a gap and moved to their middle, away from both leads.
class CorrettoreDopoGliAttacchi : public ParteTagliata
{
protected:
    void NienteCancellatoELaParteCade(double sovra);
};
class CorrettoreDopoGliAttacchiSovrapposti : public CorrettoreDopoGliAttacchi
{
};

TEST_P(CorrettoreDopoGliAttacchi, NienteCancellatoELaParteCade) { NienteCancellatoELaParteCade(0); }
TEST_P(CorrettoreDopoGliAttacchiSovrapposti, NienteCancellatoELaParteCade) { NienteCancellatoELaParteCade(1.5); }

void CorrettoreDopoGliAttacchi::NienteCancellatoELaParteCade(double sovra)
{
    SALTA_SENZA_RS274();
    const Riga riga = GetParam();
    const CasoParte& c = Casi()[riga.caso];
    nomeRiga = std::string("correttore_") + c.nome + "_" + NomeAttacco(riga.attacco) + (sovra > 0 ? "_S" : "");
    Inquadra(c);
    c.disegna(*this);
    RipristinaAttacchi ripristina(G());
    G().Attacchi.Sovra = sovra;
    ASSERT_EQ(Attacca(c, riga.attacco), "");
    ASSERT_EQ(rifiuti, 0);
    G().AvviaComando(33397);
    auto pezzi = [&] {
        std::vector<std::string> v;
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < doc->livelli[i]->enti.GetSize(); ++j) {
                CEnte* e = doc->livelli[i]->enti[j];
                if (e->Cancellato()) continue;
                char testo[200];
                std::snprintf(testo, sizeof testo, "%d %d %.4f %.4f %.4f %.4f %.4f %06x", static_cast<int>(e->numeroLivello), e->Tipo(),
                              e->geometria.x1, e->geometria.y1, e->geometria.x2, e->geometria.y2, e->geometria.raggio,
                              static_cast<unsigned>(e->colore));
                v.push_back(testo);
            }
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<std::string> prima = pezzi();
    messaggi.Svuota();
    std::string riga1, riga2;
    CMakeUp::CorreggiDisegno(*doc, G().DistMin, 1.0, false, [&](CMakeUp& correttore) {
        correttore.SelectDiscontinuousEntities();
        riga1 = correttore.rigaReport1.GetString();
        riga2 = correttore.rigaReport2.GetString();
    });
    EXPECT_EQ(riga1, "") << nomeRiga;
    EXPECT_EQ(riga2, "Il disegno \xe8 perfetto!") << nomeRiga;
    EXPECT_EQ(pezzi(), prima) << nomeRiga;
    EXPECT_EQ(ScriviEGiudica(c, true), "") << nomeRiga;
}

std::string NomeRigaCorrettore(const ::testing::TestParamInfo<Riga>& i)
{
    return std::string(Casi()[i.param.caso].nome) + "_" + NomeAttacco(i.param.attacco);
}
const auto kRigheCorrettore = ::testing::Values(Riga{0, Attacco::Ctrl1, true}, Riga{0, Attacco::Ctrl3, true},
                                                Riga{2, Attacco::Ctrl1, true}, Riga{2, Attacco::Ctrl3, true});
INSTANTIATE_TEST_SUITE_P(Attacchi, CorrettoreDopoGliAttacchi, kRigheCorrettore, NomeRigaCorrettore);
INSTANTIATE_TEST_SUITE_P(Attacchi, CorrettoreDopoGliAttacchiSovrapposti, kRigheCorrettore, NomeRigaCorrettore);

// A slot narrower than two kerfs led in with an overlap: whatever the overlap (none, the form's
// 2, or the 2 x DistMin it becomes with "LivelloAttacchi" off), the slot is named and left out.
// With an overlap its path crossed itself and the torch reached both walls, 1.5 mm into the part.
class SovrapposizioneAttacco : public ParteTagliata
{
};

TEST_P(SovrapposizioneAttacco, AsolaStrettaNominata)
{
    SALTA_SENZA_RS274();
    const Riga riga = GetParam();
    const double sovra[] = {0, 2, 0};
    nomeRiga = std::string("sovrapposizione_") + std::to_string(riga.caso) + "_" + NomeAttacco(riga.attacco);
    const CasoParte c{"asola_sovrapposta", nullptr, {::Rettangolo(0, 0, 200, 100), ::Rettangolo(90, 48.75, 110, 51.25)},
                      {}, 1.5, Atteso::Rifiuto, nullptr, "Il kerf"};
    Inquadra(c);
    Rettangolo(0, 0, 200, 100);
    Rettangolo(90, 48.75, 110, 51.25);
    RipristinaAttacchi ripristina(G());
    G().Attacchi.Entrata = 1;
    G().Attacchi.Uscita = 1;
    G().Attacchi.Sovra = sovra[riga.caso];
    G().LivelloAttacchi = riga.caso != 2;
    ASSERT_EQ(Attacca(c, riga.attacco), "") << nomeRiga;
    ASSERT_EQ(rifiuti, 0) << nomeRiga;
    EXPECT_EQ(ScriviEGiudica(c, true), "") << nomeRiga;
}

INSTANTIATE_TEST_SUITE_P(Attacchi, SovrapposizioneAttacco,
                         ::testing::Values(Riga{0, Attacco::Ctrl3, true}, Riga{1, Attacco::Ctrl3, true},
                                           Riga{2, Attacco::Ctrl3, true}, Riga{2, Attacco::Ctrl1, true}),
                         [](const ::testing::TestParamInfo<Riga>& i) {
                             return std::string(i.param.caso == 0 ? "S0" : i.param.caso == 1 ? "S2" : "S2DistMin") +
                                    "_" + NomeAttacco(i.param.attacco);
                         });

// A plate picked by the menu near a corner, with an overlap S longer than the cut's first piece:
// beside that piece the overlap runs the two pieces at the lead point over each other, so the
// scrap side read there counted the plate's own line twice and took the lead for one in the part.
class SovrapposizioneSpigolo : public ParteTagliata
{
};

TEST_P(SovrapposizioneSpigolo, PiastraPresaVicinoAlloSpigolo)
{
    SALTA_SENZA_RS274();
    const Riga riga = GetParam();
    // On a slanting side facing -x (the side is read along +x), about 0.96 from either end.
    const double t = riga.caso == 0 ? 0.015 : 0.985;
    nomeRiga = "sovrapposizione_spigolo_" + std::to_string(riga.caso) + (riga.kerfReale ? "_R" : "_0");
    const Anello rombo{{50, 0}, {100, 40}, {50, 80}, {0, 40}};
    const CasoParte c{"piastra_sovrapposta", nullptr, {rombo}, {{50 - 50 * t, 40 * t}}, 1, Atteso::Parte};
    Inquadra(c);
    Spezzata(rombo);
    RipristinaAttacchi ripristina(G());
    G().Attacchi.Entrata = 3;
    G().Attacchi.Uscita = 3;
    G().Attacchi.Sovra = 2;
    ASSERT_EQ(Attacca(c, Attacco::Menu1), "") << nomeRiga;
    ASSERT_EQ(rifiuti, 0) << nomeRiga;
    EXPECT_EQ(ScriviEGiudica(c, riga.kerfReale), "") << nomeRiga;
}

INSTANTIATE_TEST_SUITE_P(Attacchi, SovrapposizioneSpigolo,
                         ::testing::Values(Riga{0, Attacco::Menu1, false}, Riga{0, Attacco::Menu1, true},
                                           Riga{1, Attacco::Menu1, false}, Riga{1, Attacco::Menu1, true}),
                         [](const ::testing::TestParamInfo<Riga>& i) {
                             return std::string(i.param.caso == 0 ? "Sinistra" : "Destra") +
                                    (i.param.kerfReale ? "_R" : "_0");
                         });

// Profiles led in with an overlap S, cut at the real kerf. An overlap shorter than a chord of the
// path's own check (S 0.002, or the 2 x DistMin it becomes with "LivelloAttacchi" off): run on past
// its start, the offset path's last chord crossed its first by a hair and the profile was refused
// as too small for the kerf. A traced hole with S 2: the step of a tenth the lead split was
// lengthened a millimetre each way, straight off the trace across its noise into the part; the
// lead was refused as not in the scrap, or the cut no longer closed on its start, its kerf path
// went unchecked and touched the part, and the hole was refused.
struct Sovrapposizione
{
    const char* nome;
    double sovra;
    bool livelloAttacchi;
    CasoParte caso;
};

const std::vector<Sovrapposizione>& Sovrapposizioni()
{
    static const CasoParte tondo{"tondo",
                                 [](ParteTagliata& t) {
                                     t.Cerchio(60, 60, 50);
                                     t.Cerchio(70, 55, 12);
                                 },
                                 {Cerchio(60, 60, 50), Cerchio(70, 55, 12)},
                                 {{60, 10}, {70, 43}},
                                 0.33,
                                 Atteso::Parte};
    static const CasoParte tracciato{"tracciato",
                                     [](ParteTagliata& t) {
                                         t.Rettangolo(0, 0, 100, 100);
                                         t.Tracciato(CerchioTracciato(50, 50, 12));
                                     },
                                     {Rettangolo(0, 0, 100, 100), CerchioTracciato(50, 50, 12)},
                                     {{50, 0}, {50, 62}},
                                     1,
                                     Atteso::Parte};
    static const std::vector<Sovrapposizione> righe = {
        {"S0002", 0.002, true, tondo}, {"S2DistMin", 0, false, tondo}, {"TracciatoS2", 2, true, tracciato}};
    return righe;
}

class SovrapposizioneTagliata : public ParteTagliata
{
};

TEST_P(SovrapposizioneTagliata, CadeLaParteDisegnata)
{
    SALTA_SENZA_RS274();
    const Riga riga = GetParam();
    const Sovrapposizione& s = Sovrapposizioni()[riga.caso];
    nomeRiga = std::string("sovrapposizione_") + s.nome + "_" + NomeAttacco(riga.attacco);
    RipristinaAttacchi ripristina(G());
    G().Attacchi.Sovra = s.sovra;
    G().LivelloAttacchi = s.livelloAttacchi;
    EXPECT_EQ(Percorri(s.caso, riga.attacco, true), "") << nomeRiga;
}

INSTANTIATE_TEST_SUITE_P(Attacchi, SovrapposizioneTagliata,
                         ::testing::Values(Riga{0, Attacco::Ctrl1, true}, Riga{0, Attacco::Menu1, true},
                                           Riga{1, Attacco::Ctrl1, true}, Riga{1, Attacco::Menu1, true},
                                           Riga{2, Attacco::Ctrl1, true}, Riga{2, Attacco::Ctrl3, true},
                                           Riga{2, Attacco::Menu1, true}),
                         [](const ::testing::TestParamInfo<Riga>& i) {
                             return std::string(Sovrapposizioni()[i.param.caso].nome) + "_" +
                                    NomeAttacco(i.param.attacco);
                         });

// A triangle whose apex of 53 degrees points at a plate 4 mm away, each led in by hand: at a kerf
// of 1.5 the triangle's path, mitred at the apex, would take the torch 0.85 mm into the plate. The
// check of the written cuts against the drawing names it with the depth and leaves it out; it was
// written without a word.
class GuardiaTaglio : public ParteTagliata
{
};

TEST_P(GuardiaTaglio, SpigoloVersoIlVicinoNominato)
{
    SALTA_SENZA_RS274();
    nomeRiga = "guardia_spigolo";
    const std::string testo = TestoSpigoloVersoIlVicino();
    ASSERT_NO_FATAL_FAILURE(ApriTesto("guardia_spigolo.qdx", testo));
    const CasoParte c{"guardia_spigolo", nullptr, {::Rettangolo(0, 0, 100, 40), TriangoloSpigolo()}, {}, 1.5,
                      Atteso::Rifiuto, nullptr, "Il taglio di questo profilo entrerebbe nel pezzo di 0.8"};
    EXPECT_EQ(ScriviEGiudica(c, true), "") << nomeRiga;
}

INSTANTIATE_TEST_SUITE_P(Attacchi, GuardiaTaglio, ::testing::Values(Riga{0, Attacco::Ctrl3, true}));

// A hole whose lead-in comes from the plate (drawn so, or placed where the hole had no room): its
// cut would take the part as scrap. Named and left out at every kerf; at kerf 0 it was written, the
// lead 5 mm into the plate and the machine's compensation on the plate's side of the hole.
class AttaccoNelPezzo : public ParteTagliata
{
};

TEST_P(AttaccoNelPezzo, ForoNominatoAOgniKerf)
{
    SALTA_SENZA_RS274();
    const Riga riga = GetParam();
    nomeRiga = std::string("attacco_nel_pezzo") + (riga.kerfReale ? "_R" : "_0");
    const std::string testo = "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                              "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n"
                              "2,100,60,0,60,14,1,1,1\n2,0,60,0,0,14,1,1,1\n"
                              "2,-5,0,0,0,65280,1,1,1\n2,50,45,50,40,65280,1,1,1\n"
                              "2,50,40,60,40,14,1,1,1\n2,60,40,60,20,14,1,1,1\n2,60,20,40,20,14,1,1,1\n"
                              "2,40,20,40,40,14,1,1,1\n2,40,40,50,40,14,1,1,1\n";
    ASSERT_NO_FATAL_FAILURE(ApriTesto("attacco_nel_pezzo.qdx", testo));
    G().AvviaComando(33397);
    std::vector<CString> testi;
    const std::string clf = ScriviClf(riga.kerfReale ? 1 : 0, testi, IDOK);
    std::string detti;
    for (const CString& t : testi) detti += std::string(" [") + t.GetString() + "]";
    EXPECT_NE(detti.find("L'attacco di questo profilo non sta nello sfrido. (X 50 Y 45)"), std::string::npos) << detti;
    // What falls out is the plate without its hole: the rest is written as drawn.
    const EsitoRs274 e = EseguiRs274(TraduciInIsoConTorcia(clf, true, 1));
    ASSERT_EQ(e.codice, 0) << e.uscita;
    const CasoParte c{"attacco_nel_pezzo", nullptr, {::Rettangolo(0, 0, 100, 60)}, {}, 1, Atteso::Parte};
    const GiudizioParte g = Giudica(e.uscita, c, 1);
    EXPECT_EQ(g.codice, 0) << g.testo;
}

// A plate whose cut, drawn by hand, runs 2 past its start over a first stretch of 1: its lead's side
// was read beside that stretch, where the contour lies twice, and a ray from there crossed it twice
// more than the part's outline. The plate was named as led from its part and left out.
TEST_P(AttaccoNelPezzo, SovrapposizioneSulPrimoTrattoTagliata)
{
    SALTA_SENZA_RS274();
    const Riga riga = GetParam();
    nomeRiga = std::string("attacco_sovrapposto") + (riga.kerfReale ? "_R" : "_0");
    const std::string testo = "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                              "2,-5,30,0,30,65280,1,1,1\n2,0,30,0,29,14,1,1,1\n2,0,29,0,0,14,1,1,1\n"
                              "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n"
                              "2,0,60,0,28,14,1,1,1\n2,0,28,-5,28,128,1,1,1\n";
    ASSERT_NO_FATAL_FAILURE(ApriTesto("attacco_sovrapposto.qdx", testo));
    const CasoParte c{"attacco_sovrapposto", nullptr, {::Rettangolo(0, 0, 100, 60)}, {}, 1, Atteso::Parte};
    EXPECT_EQ(ScriviEGiudica(c, riga.kerfReale), "") << nomeRiga;
}

INSTANTIATE_TEST_SUITE_P(Attacchi, AttaccoNelPezzo,
                         ::testing::Values(Riga{0, Attacco::Ctrl1, false}, Riga{0, Attacco::Ctrl1, true}),
                         [](const ::testing::TestParamInfo<Riga>& i) {
                             return std::string(i.param.kerfReale ? "KerfReale" : "Kerf0");
                         });

// A click beside a square hole's convex corner, where the perpendicular falls on neither of its
// sides (on a traced contour of short steps, a click a pixel off it): the pick answered with the
// plate's edge 40 mm away, which was led where the user had not clicked, and the hole was never led.
class SceltaAccantoAlVertice : public ParteTagliata
{
};

TEST_P(SceltaAccantoAlVertice, IlForoAttaccato)
{
    SALTA_SENZA_RS274();
    const Riga riga = GetParam();
    nomeRiga = std::string("accanto_al_vertice_") + NomeAttacco(riga.attacco) + (riga.kerfReale ? "_R" : "_0");
    const CasoParte c{"accanto_al_vertice", nullptr, {::Rettangolo(0, 0, 200, 100), ::Rettangolo(40, 40, 60, 60)},
                      {{60.6, 60.6}, {100, 0}}, 1, Atteso::Parte};
    Inquadra(c);
    Rettangolo(0, 0, 200, 100);
    Rettangolo(40, 40, 60, 60);
    ASSERT_EQ(Attacca(c, riga.attacco), "") << nomeRiga;
    EXPECT_EQ(rifiuti, 0) << nomeRiga;
    EXPECT_EQ(ScriviEGiudica(c, riga.kerfReale), "") << nomeRiga;
}

INSTANTIATE_TEST_SUITE_P(Attacchi, SceltaAccantoAlVertice,
                         ::testing::Values(Riga{0, Attacco::Menu1, true}, Riga{0, Attacco::Menu2, true},
                                           Riga{0, Attacco::Menu3, true}, Riga{0, Attacco::Menu3, false}),
                         [](const ::testing::TestParamInfo<Riga>& i) {
                             return std::string(NomeAttacco(i.param.attacco)) + (i.param.kerfReale ? "" : "_Kerf0");
                         });

// A pick chains the profile it lands on before it places anything (to find a contour drawn over
// another, to highlight one that is refused). On a profile already led the chain went on into the
// lead and turned its lead-in round with the members: a second pick there, placed or not, left the
// profile with a lead-in ending off the contour, and the program said "Manca l'uscita dal profilo."
class CatenaDellaScelta : public ParteTagliata
{
};

TEST_P(CatenaDellaScelta, LasciaGliAttacchiComeSono)
{
    SALTA_SENZA_RS274();
    const Riga riga = GetParam();
    nomeRiga = std::string("catena_della_scelta_") + NomeAttacco(riga.attacco);
    const CasoParte foro{"catena_della_scelta", nullptr, {::Rettangolo(0, 0, 200, 100), ::Rettangolo(40, 40, 60, 60)},
                         {{50, 60}}, 1, Atteso::Parte};
    CasoParte piastra = foro;
    piastra.pick = {{100, 0}};
    Inquadra(foro);
    Rettangolo(0, 0, 200, 100);
    Rettangolo(40, 40, 60, 60);
    ASSERT_EQ(Attacca(foro, riga.attacco), "") << nomeRiga;
    auto enti = [&](bool attacchi) {
        std::vector<std::pair<CEnte*, std::string>> v;
        for (INT_PTR l = 0; l < doc->livelli.GetSize(); ++l)
            for (INT_PTR k = 0; k < doc->livelli[l]->enti.GetSize(); ++k) {
                CEnte* e = doc->livelli[l]->enti[k];
                CPuntoXYZ a, b;
                if (e->Cancellato() || ContornoTaglio(e) == attacchi || !e->PuntoIniziale(a) || !e->PuntoFinale(b))
                    continue;
                char testo[120];
                std::snprintf(testo, sizeof testo, "%.4f %.4f %.4f %.4f", a.x, a.y, b.x, b.y);
                v.emplace_back(e, testo);
            }
        return v;
    };
    const auto attacchi = enti(true);
    ASSERT_FALSE(attacchi.empty()) << nomeRiga;
    // The chain of a pick on every member near either end: near its start the member is turned and
    // the chain walks on from where it started, the lead's point on the member after the lead.
    for (const double t : {0.1, 0.9})
        for (const auto& [e, testo] : enti(false)) {
            CPuntoXYZ scelto;
            ASSERT_TRUE(e->PuntoAParametro(t, scelto));
            MembriProfiloTaglio(*doc, e, scelto, G().DistMin);
        }
    EXPECT_EQ(enti(true), attacchi) << nomeRiga;
    ASSERT_EQ(Attacca(piastra, riga.attacco), "") << nomeRiga;
    EXPECT_EQ(ScriviEGiudica(piastra, true), "") << nomeRiga;
}

INSTANTIATE_TEST_SUITE_P(Attacchi, CatenaDellaScelta,
                         ::testing::Values(Riga{0, Attacco::Menu1, true}, Riga{0, Attacco::Menu2, true},
                                           Riga{0, Attacco::Menu3, true}),
                         [](const ::testing::TestParamInfo<Riga>& i) { return std::string(NomeAttacco(i.param.attacco)); });

// The simulation traces what the program cuts: each chain's points, in the program's order and
// direction, against the moves of the program written at kerf 0.
class SimulazioneComeIlProgramma : public ParteTagliata
{
};

TEST_P(SimulazioneComeIlProgramma, StessiPuntiStessoOrdine)
{
    const Riga riga = GetParam();
    const CasoParte& c = Casi()[riga.caso];
    nomeRiga = std::string("simulazione_") + c.nome + "_" + NomeAttacco(riga.attacco);
    Inquadra(c);
    c.disegna(*this);
    ASSERT_EQ(Attacca(c, riga.attacco), "");
    G().AvviaComando(33397);
    const std::string disegno = [&] {
        std::string t;
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < doc->livelli[i]->enti.GetSize(); ++j) {
                const GeometriaEnte& g = doc->livelli[i]->enti[j]->geometria;
                char testo[160];
                std::snprintf(testo, sizeof testo, "%.6f %.6f %.6f %.6f %.6f %.6f\n", g.x1, g.y1, g.x2, g.y2,
                              g.angolo1, g.angolo2);
                t += testo;
            }
        return t;
    }();
    // The simulation's moves: "R x y" a rapid's end, "C x y" a cut member's end.
    std::vector<std::string> simulati;
    char testo[80];
    {
        std::vector<ProfiloSimulato> lista;
        ProfiliSimulazione(*doc, lista);
        const int rapido = Visualizzazione().indiciAttacchi[2];
        for (ProfiloSimulato& s : lista) {
            CProfilo& p = *s.profilo;
            CPuntoXYZ q;
            if (p.GetSize() == 1 && IndiceColore16(p.GetAt(0)->colore) == rapido) {
                p.GetAt(0)->PuntoFinale(q);
                std::snprintf(testo, sizeof testo, "R %.3f %.3f", q.x, q.y);
                simulati.push_back(testo);
                continue;
            }
            if (simulati.empty() && p.PuntoIniziale(q)) {
                std::snprintf(testo, sizeof testo, "R %.3f %.3f", q.x, q.y);
                simulati.push_back(testo);
            }
            for (INT_PTR m = 0; m < p.GetSize(); ++m) {
                p.GetAt(m)->PuntoFinale(q);
                std::snprintf(testo, sizeof testo, "C %.3f %.3f", q.x, q.y);
                simulati.push_back(testo);
            }
        }
    }
    // The drawing is as it was.
    std::string dopo;
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < doc->livelli[i]->enti.GetSize(); ++j) {
            const GeometriaEnte& g = doc->livelli[i]->enti[j]->geometria;
            std::snprintf(testo, sizeof testo, "%.6f %.6f %.6f %.6f %.6f %.6f\n", g.x1, g.y1, g.x2, g.y2, g.angolo1,
                          g.angolo2);
            dopo += testo;
        }
    EXPECT_EQ(dopo, disegno) << "the simulation changed the drawing";

    kerfRun = 0;
    const QString qdx2 = QString::fromLocal8Bit((cartella + "QDX2.CLF").GetString());
    QFile::remove(qdx2);
    G().AvviaComando(33399);
    const std::string clf = LeggiTesto(qdx2);
    ASSERT_FALSE(clf.empty()) << "no program written";
    std::vector<std::string> programma;
    size_t inizio = 0;
    while (inizio < clf.size()) {
        size_t fine = clf.find('\n', inizio);
        if (fine == std::string::npos) fine = clf.size();
        const std::string r = clf.substr(inizio, fine - inizio);
        inizio = fine + 1;
        double x = 0, y = 0;
        if (std::sscanf(r.c_str(), "1,GOTO RAP,%lf,%lf", &x, &y) == 2) std::snprintf(testo, sizeof testo, "R %.3f %.3f", x, y);
        else if (std::sscanf(r.c_str(), "2,LINE,%lf,%lf", &x, &y) == 2 || std::sscanf(r.c_str(), "3,CIRCLE,%lf,%lf", &x, &y) == 2)
            std::snprintf(testo, sizeof testo, "C %.3f %.3f", x, y);
        else
            continue;
        programma.push_back(testo);
    }
    std::string a, b;
    for (const std::string& t : simulati) a += t + "\n";
    for (const std::string& t : programma) b += t + "\n";
    EXPECT_EQ(a, b) << nomeRiga;
}

INSTANTIATE_TEST_SUITE_P(Attacchi, SimulazioneComeIlProgramma,
                         ::testing::Values(Riga{0, Attacco::Ctrl1, false}, Riga{0, Attacco::Ctrl3, false},
                                           Riga{2, Attacco::Ctrl3, false}, Riga{3, Attacco::Ctrl2, false}),
                         [](const ::testing::TestParamInfo<Riga>& i) {
                             return std::string(Casi()[i.param.caso].nome) + "_" + NomeAttacco(i.param.attacco);
                         });

INSTANTIATE_TEST_SUITE_P(FileDisegnato, AttaccoSoloColore,
                         ::testing::Values(Riga{0, Attacco::Ctrl1, false}, Riga{0, Attacco::Ctrl1, true},
                                           Riga{1, Attacco::Ctrl1, false}, Riga{1, Attacco::Ctrl1, true}),
                         [](const ::testing::TestParamInfo<Riga>& i) {
                             return std::string(i.param.caso == 0 ? "Orario" : "Antiorario") +
                                    (i.param.kerfReale ? "_KerfReale" : "_Kerf0");
                         });

// Shop drawings made from a seed (GeneratoreDisegni.h), each walked as a shop does: opened (a native
// drawing, or a DXF ezdxf wrote read through the program's DXF open), led in by a lead-in command
// with its offered values by key or by menu, "Rapidi automatici", "Scrive il CLF" at kerf 0 and at
// the drawing's kerf, then "Corregge le discontinuita'" once on the led drawing. Each program is
// judged by the part that falls out: the part as drawn; or, where the kerf limits it and the user
// was told, the part as drawn but for material left there; or no program and a message. Never a silent
// wrong part, a program rs274 refuses, an entity lost to the corrector, or a post-processor
// started after a refusal nobody confirmed. VANTREL_FUZZ=k runs k times the drawings and
// VANTREL_FUZZ_SEME=s others; VANTREL_GENERATI_ELENCO=1 lists the failures without failing.
class DisegnoTagliato : public ParteTagliata
{
protected:
    // The drawing opened in the document as the shop has it.
    std::string Apri(const DisegnoGenerato& d)
    {
        const QString base = QString::fromLocal8Bit(CartellaTest().GetString());
        if (!d.dxf) {
            const int primo = doc->NumeroLivelloCorrente(), secondo = primo == 2 ? 3 : 2;
            const std::string testo = TestoQdx(d, primo, secondo);
            QFile f(base + "/generato.qdx");
            if (!f.open(QIODevice::WriteOnly)) return "the drawing could not be written";
            f.write(testo.data(), static_cast<qint64>(testo.size()));
            f.close();
            return doc->LeggiDisegno((base + "/generato.qdx").toLocal8Bit().constData()) ? "" : "the drawing was not read";
        }
        return ApriDxf(TestoSpecificaDxf(d));
    }

    // Each drawn entity by its kind of line (lead-in, lead-out, rapid, marking, cut) and three
    // points along it.
    struct Traccia
    {
        int genere;
        CPuntoXYZ punti[3];
    };
    static int Genere(CEnte* e)
    {
        const int i = IndiceColore16(e->colore);
        return i == 10 || i == 4 || i == 1 || i == 15 ? i : 0;
    }
    std::vector<CEnte*> Enti() const
    {
        std::vector<CEnte*> enti;
        for (INT_PTR l = 0; l < doc->livelli.GetSize(); ++l) {
            CLivello* livello = doc->livelli[l];
            if (livello->numero < 0) continue;
            for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
                CEnte* e = livello->enti[i];
                const int t = e->Tipo();
                if (!e->Cancellato() && (t == ENTE_SEGMENTO || t == ENTE_ARCO || t == ENTE_CERCHIO)) enti.push_back(e);
            }
        }
        return enti;
    }

    // "Corregge le discontinuita'" as the menu runs it, with the thresholds it offers: every
    // point of the drawing's lines must still lie on a line of its kind.
    std::string Correttore()
    {
        std::vector<Traccia> prima;
        for (CEnte* e : Enti()) {
            Traccia t{Genere(e), {}};
            if (e->PuntoAParametro(0.1, t.punti[0]) && e->PuntoAParametro(0.5, t.punti[1]) && e->PuntoAParametro(0.9, t.punti[2]))
                prima.push_back(t);
        }
        messaggi.Svuota();
        CMakeUp::CorreggiDisegno(*doc, G().DistMin, 1.0, true);
        const std::vector<CEnte*> dopo = Enti();
        static const char* const nomi[16] = {"cut", "rapid", "", "", "lead-out", "", "", "", "", "", "lead-in", "", "", "", "", "marking"};
        int persi[16] = {};
        for (const Traccia& t : prima)
            for (const CPuntoXYZ& p : t.punti)
                if (std::none_of(dopo.begin(), dopo.end(), [&](CEnte* e) { return Genere(e) == t.genere && e->DistanzaDaPunto(p) < 0.01; })) {
                    ++persi[t.genere];
                    break;
                }
        std::string esito;
        for (int g = 0; g < 16; ++g)
            if (persi[g]) esito += " " + std::to_string(persi[g]) + " " + nomi[g];
        if (esito.empty()) return "";
        std::string detti;
        for (const CString& t : messaggi.Testi()) detti += std::string(" [") + t.GetString() + "]";
        return "the corrector lost entities:" + esito + (detti.empty() ? "" : "; it said:" + detti);
    }

    // The verdict on "Scrive il CLF" at kerf (0 or the drawing's); "" when it is one allowed. The
    // program and the messages go to scritto and detti when given.
    std::string Scrittura(const DisegnoGenerato& d, double kerf, bool detto, std::string* scritto = nullptr,
                          std::vector<CString>* dettiScrittura = nullptr)
    {
        std::vector<CString> testi;
        lanci = 0;
        const std::string clf = ScriviClf(kerf, testi);
        if (scritto) *scritto = clf;
        if (dettiScrittura) *dettiScrittura = testi;
        std::string detti;
        for (const CString& t : testi) detti += std::string(" [") + t.GetString() + "]";
        const bool limitato = !d.zoneLimitate.empty();
        const std::string dove = kerf == 0 ? "kerf 0: " : "real kerf: ";
        if (clf.empty()) {
            if (testi.empty()) return dove + "no program and no message";
            if (lanci > 0) return dove + "no program, and the post-processor started:" + detti;
            return limitato ? "" : dove + "no program for a part the kerf lets cut:" + detti;
        }
        const EsitoRs274 e = EseguiRs274(TraduciInIsoConTorcia(clf, true, d.kerf));
        if (e.codice != 0) {
            // The machine's compensation cannot run a torch through a round smaller than itself.
            if (kerf == 0 && (d.sottoTorcia || limitato) &&
                (e.uscita.find("radius") != std::string::npos || e.uscita.find("comp") != std::string::npos))
                return "";
            return dove + "rs274 refused the program: " + e.uscita.substr(e.uscita.size() > 300 ? e.uscita.size() - 300 : 0);
        }
        GiudizioParte g = GiudicaParteTagliata(e.uscita, d.parte, d.kerf, "");
        if (g.codice == 0) return "";
        if (limitato && (kerf == 0 || detto || !testi.empty())) {
            const GiudizioParte z = GiudicaParteTagliata(e.uscita, d.parte, d.kerf, "", d.zoneLimitate, kerf == 0);
            if (z.codice == 0) {
                if (lanci > 0 && !testi.empty())
                    return dove + "the post-processor started after a refusal nobody confirmed:" + detti;
                return "";
            }
            g = z;
        }
        // The picture of the failure, to look at.
        GiudicaParteTagliata(e.uscita, d.parte, d.kerf, Artefatto(kerf == 0 ? "_0.png" : "_R.png"),
                             limitato ? d.zoneLimitate : std::vector<Anello>{}, kerf == 0);
        return dove + "the part does not fall out as drawn: " + g.testo + (detti.empty() ? "" : " messages:" + detti);
    }

    // The walk of the drawing; "" when every step gave an allowed outcome.
    std::string Percorri(const DisegnoGenerato& d)
    {
        CRapidiAutomatici::lanciaPostProcessor = [this] {
            ++lanci;
            return 1;
        };
        const std::string aperto = Apri(d);
        if (!aperto.empty()) return aperto;
        const bool clic = d.variazioni[VAR_CLIC];
        const CasoParte c{"generato", nullptr, d.parte, clic ? d.clic : d.pick, d.kerf, Atteso::ParteORifiuto};
        Inquadra(c);
        messaggi.Svuota();
        // The command engine lives as long as the program: each drawing starts from the values a
        // fresh program offers, whatever the last one typed.
        G().Attacchi = ImpostazioniAttacchi();
        G().LivelloAttacchi = !d.variazioni[VAR_LIVELLO_ATTACCHI];
        if (d.variazioni[VAR_LUNGHEZZE] || d.variazioni[VAR_SOVRA]) valoriAttacco = {d.entrata, d.uscita, d.sovra};
        // Clicked where the user likes: the menu's command of the same lead.
        const int modo = clic && d.modo < 3 ? d.modo + 3 : d.modo;
        std::string attacco = Attacca(c, static_cast<Attacco>(modo));
        if (!attacco.empty()) return attacco;
        if (rifiuti > 0 && d.variazioni[VAR_DOPPI] && SoloDoppiNominati()) {
            // Profiles drawn twice are refused by name, pointing to the corrector: the shop runs
            // it and leads in again.
            CMakeUp::CorreggiDisegno(*doc, G().DistMin, 1.0, true);
            messaggi.Svuota();
            rifiuti = 0;
            attacco = Attacca(c, static_cast<Attacco>(modo));
            if (!attacco.empty()) return "after the corrector: " + attacco;
        }
        std::string detti;
        for (const CString& t : messaggi.Testi()) detti += std::string(" [") + t.GetString() + "]";
        if (rifiuti > 0 && d.zoneLimitate.empty()) return "a lead-in was refused on a part the kerf lets cut:" + detti;
        const bool detto = !messaggi.Testi().empty();
        G().AvviaComando(33397);
        std::string esito = Scrittura(d, 0, detto);
        auto aggiungi = [&esito](const std::string& altro) {
            if (!altro.empty()) esito += (esito.empty() ? "" : " | ") + altro;
        };
        std::string clf;
        std::vector<CString> testi;
        aggiungi(Scrittura(d, d.kerf, detto, &clf, &testi));
        if (d.variazioni[VAR_ORDINE] && !clf.empty()) aggiungi(Ordine(d, clf));
        if (d.variazioni[VAR_DOPO_ANNULLA]) {
            // Annulla at the kerf question leaves no program, nor the one written before.
            annullaKerfRun = true;
            lanci = 0;
            G().AvviaComando(33399);
            annullaKerfRun = false;
            const QString qdx2 = QString::fromLocal8Bit((cartella + "QDX2.CLF").GetString());
            const QString t2 = QString::fromLocal8Bit((cartella + "T2.CLF").GetString());
            if (QFile::exists(qdx2) || QFile::exists(t2)) aggiungi("Annulla at the kerf question left a program in the folder");
            if (lanci > 0) aggiungi("Annulla at the kerf question started the post-processor");
        }
        if (d.variazioni[VAR_DUE_SCRITTURE] || d.variazioni[VAR_DOPO_ANNULLA]) {
            // Written again at the same kerf: the same program and the same messages.
            std::vector<CString> ancora;
            const std::string di = ScriviClf(d.kerf, ancora);
            if (di != clf) aggiungi("written again at the same kerf, the program differs");
            if (ancora != testi) {
                std::string detti;
                for (const CString& t : ancora) detti += std::string(" [") + t.GetString() + "]";
                aggiungi("written again at the same kerf, the messages differ:" + detti);
            }
        }
        const std::string corretto = Correttore();
        if (!corretto.empty()) esito += (esito.empty() ? "" : " | ") + corretto;
        return esito;
    }

    // Whether every refusal said names a profile lying on another drawn over it.
    bool SoloDoppiNominati()
    {
        const std::vector<CString>& testi = messaggi.Testi();
        return !testi.empty() && std::all_of(testi.begin(), testi.end(), [](const CString& t) {
            return std::string(t.GetString()).find("giace su un altro profilo disegnato sopra di esso") != std::string::npos;
        });
    }

    // The order of the cuts: no profile is cut after the one that holds it (a hole after its
    // outline, an island after its hole). Each cut of the program is the profile most of its
    // points lie nearest to.
    static std::string Ordine(const DisegnoGenerato& d, const std::string& clf)
    {
        std::vector<std::vector<std::pair<double, double>>> tagli;
        bool dentroTaglio = false;
        size_t inizio = 0;
        while (inizio < clf.size()) {
            size_t fine = clf.find('\n', inizio);
            if (fine == std::string::npos) fine = clf.size();
            std::string r = clf.substr(inizio, fine - inizio);
            inizio = fine + 1;
            if (!r.empty() && r.back() == '\r') r.pop_back();
            if (r.rfind("13,DEF,OFF", 0) == 0) dentroTaglio = false;
            else if (r.rfind("13,DEF,", 0) == 0 && r != "13,DEF,ON,0") {
                dentroTaglio = true;
                tagli.emplace_back();
            }
            double x = 0, y = 0;
            if (dentroTaglio && (std::sscanf(r.c_str(), "2,LINE,%lf,%lf", &x, &y) == 2 ||
                                 std::sscanf(r.c_str(), "3,CIRCLE,%lf,%lf", &x, &y) == 2))
                tagli.back().emplace_back(x, y);
        }
        const std::vector<Anello>& anelli = d.parte;
        auto distanza = [](const Anello& a, double x, double y) {
            double migliore = 1e300;
            for (size_t i = 0; i < a.size(); ++i) {
                const auto [x1, y1] = a[i];
                const auto [x2, y2] = a[(i + 1) % a.size()];
                const double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
                const double t = l2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / l2, 0.0, 1.0) : 0;
                migliore = std::min(migliore, std::hypot(x - x1 - t * dx, y - y1 - t * dy));
            }
            return migliore;
        };
        auto dentro = [](const Anello& a, double x, double y) {
            bool in = false;
            for (size_t i = 0, j = a.size() - 1; i < a.size(); j = i++)
                if ((a[i].second > y) != (a[j].second > y) &&
                    x < (a[j].first - a[i].first) * (y - a[i].second) / (a[j].second - a[i].second) + a[i].first)
                    in = !in;
            return in;
        };
        // The first cut of each profile.
        std::vector<int> primo(anelli.size(), -1);
        for (size_t t = 0; t < tagli.size(); ++t) {
            std::vector<int> voti(anelli.size(), 0);
            for (const auto& [x, y] : tagli[t]) {
                size_t vicino = 0;
                double dv = 1e300;
                for (size_t a = 0; a < anelli.size(); ++a) {
                    const double da = distanza(anelli[a], x, y);
                    if (da < dv) dv = da, vicino = a;
                }
                ++voti[vicino];
            }
            const size_t a = static_cast<size_t>(std::max_element(voti.begin(), voti.end()) - voti.begin());
            if (!tagli[t].empty() && primo[a] < 0) primo[a] = static_cast<int>(t);
        }
        for (size_t a = 0; a < anelli.size(); ++a)
            for (size_t b = 0; b < anelli.size(); ++b) {
                if (a == b || primo[a] < 0 || primo[b] < 0 || anelli[b].empty()) continue;
                const auto [x, y] = anelli[b][0];
                if (dentro(anelli[a], x, y) && primo[b] > primo[a]) {
                    char testo[200];
                    std::snprintf(testo, sizeof testo, "the profile through (%.2f %.2f) is cut after the one that holds it",
                                  x, y);
                    return testo;
                }
            }
        return "";
    }

    int lanci = 0;
};

// Drawings by seed: the generated run (a few hundred, VANTREL_FUZZ times more) and the fixed rows,
// seeds that once failed, each with the variations that were on when it failed (a kind switched on
// or off changes the drawing of a seed that takes it).
constexpr const char* kVariazioniPrima = "nessuna,clic,dueScritture,dopoAnnulla,foriSuLivello,tracciato,raccordi";
struct SemeGenerato
{
    unsigned seme;
    const char* guasto; // what it found, for the fixed rows
    bool aperto = false; // a fault not mended yet: reported and skipped while it lasts
    const char* variazioni = kVariazioniPrima;
};

const std::vector<SemeGenerato>& SemiFissi();

// The kinds on, one bit each, as VariazioneAccesa reads elenco.
unsigned MascheraVariazioni(const char* elenco)
{
    unsigned m = 0;
    for (int k = 0; k < NUMERO_VARIAZIONI; ++k)
        if (VariazioneAccesa(k, elenco)) m |= 1u << k;
    return m;
}

class DisegniGenerati : public DisegnoTagliato
{
protected:
    // The drawing of the seed walked; a fixed row (or nullptr) says what it once found.
    void Verifica(unsigned seme, const SemeGenerato* fisso)
    {
        SALTA_SENZA_RS274();
        const DisegnoGenerato d = GeneraDisegno(seme, fisso ? fisso->variazioni : nullptr);
        nomeRiga = "generato_" + std::to_string(seme);
        const std::string esito = Percorri(d);
        if (esito.empty()) return;
        std::string riga = "seme " + std::to_string(seme) + " (" + d.descrizione + "): " + esito;
        if (fisso) riga += " -- fixed row: " + std::string(fisso->guasto);
        std::replace(riga.begin(), riga.end(), '\n', ' ');
        if (std::getenv("VANTREL_GENERATI_ELENCO")) {
            std::printf("[ GUASTO   ] %s\n", riga.c_str());
            return;
        }
        if (fisso && fisso->aperto) GTEST_SKIP() << "known fault, not mended yet: " << riga;
        ADD_FAILURE() << riga;
    }
};
class DisegniFissi : public DisegniGenerati
{
};

TEST_P(DisegniGenerati, CadeLaParteDisegnata)
{
    // A seed of the run that is a fixed row with the same kinds on is that row.
    const unsigned seme = static_cast<unsigned>(GetParam().caso);
    const unsigned maschera = MascheraVariazioni(nullptr);
    const SemeGenerato* fisso = nullptr;
    for (const SemeGenerato& s : SemiFissi())
        if (s.seme == seme && MascheraVariazioni(s.variazioni) == maschera) fisso = &s;
    Verifica(seme, fisso);
}

TEST_P(DisegniFissi, CadeLaParteDisegnata)
{
    const SemeGenerato& s = SemiFissi()[GetParam().caso];
    Verifica(s.seme, &s);
}

std::vector<Riga> SemiGenerati()
{
    std::vector<Riga> righe;
    const int n = GiriFuzz(300);
    for (int i = 0; i < n; ++i) righe.push_back({SemeFuzz(1000u + static_cast<unsigned>(i)) , Attacco::Ctrl1, false});
    return righe;
}

// Seeds that found a fault, kept as rows: the seed, the fault it showed, whether it is open, and the
// kinds on when it was found.
const std::vector<SemeGenerato>& SemiFissi()
{
    // Kerf-0 faults of a run of 5,100 drawings with every kind of variation on (seeds from 246,000),
    // each kept with the kinds it was found with.
    static const char* const tutte = "tutte";
    static const char* const curva =
        "kerf 0: a menu's lead-in on a hole picked before the SPLINE or ELLIPSE plate round it went into the plate "
        "(the curve counted no crossing) and the kerf-0 program cut it so, 6 to 14 mm into the part";
    // Programs rs274 refuses: at kerf 0 the machine compensates with a torch the program is not told
    // of, so it can neither lengthen a lead past the torch's radius nor name the profile.
    static const char* const corto = "kerf 0: a lead-in shorter than the torch's radius (rs274: the entry move of the "
                                     "compensation is not longer than the tool radius)";
    static const char* const arcoEntrata = "kerf 0: an arc lead-in of a radius under the torch's (rs274: the entry arc "
                                           "of the compensation is not larger than the tool radius)";
    static const char* const arcoPiccolo = "kerf 0: a short lead's arc smaller than the torch (rs274: tool radius not "
                                           "less than arc radius)";
    static const char* const cordaEllisse = "kerf 0: a lead on one of an ellipse's chords shorter than the torch's "
                                            "radius (rs274: a concave corner the tool cannot reach)";
    static const char* const tracciato = "kerf 0: a lead on a traced hole's 0.1 mm steps (rs274: a concave corner "
                                         "the tool cannot reach)";
    static const char* const giuntoEllisse =
        "an ellipse plate with \"LivelloAttacchi\" off picked on the join of two chords: the part did not come "
        "loose at either kerf";
    static const std::vector<SemeGenerato> semi = {
        {1124, "the corrector deletes the lead-ins (the menu's third command) of a round plate and a two-arc hole"},
        {2840, "the corrector deletes lead-ins and a marking stroke"},
        {2565, "the corrector deletes cut entities of a DXF of LINE and ARC whose ends lie 1e-4 inch apart"},
        {2433, "a two-arc hole of radius a few kerfs: its lead, moved with the offset path, cuts into the part"},
        {1050, "a square island in a square hole: the cut runs into the part at the real kerf"},
        {2505, "a triangle hole at kerf 4.13: the cut runs into the part"},
        {1532, "a marking stroke across the part: \"Manca l'uscita dal profilo.\" and a program that cuts nothing"},
        {1250, "a round plate of a whole-turn arc: the leads of a hole and its island refused"},
        {1844, "a lone round plate of a whole-turn arc: its lead refused"},
        {1133, "a DXF of LINE and ARC ends 1e-4 inch apart: the filleted hole's leads refused, not named open"},
        {1097, "holes on a second layer: the leads go on the current layer and the writer refuses"},
        {1893, "a DXF's round plate on its layer CUT: the lead goes on \"Livello 13\" and the writer refuses"},
        {1292, "an island's lead, moved with the offset path, ran 4.1 mm past its hole's wall into the part; then the "
               "judge swept the keyhole's slot, cut out and back a hair apart, into the part"},
        // Found on fresh seeds after the mends above; still open. At kerf 0 the machine compensates
        // with a torch the program is not told of (the known kerf-0 kind of the part table).
        {158381985, "kerf 0: a lead ends in a concave corner the torch cannot reach (rs274 refuses); at the real "
                    "kerf the square hole round the island was refused as too small for the corners no torch "
                    "reaches", true},
        {158382446, "kerf 0: an ellipse plate's lead pierces 5.0 from the part at a torch radius of 4.98", true},
        {158383355, "kerf 0: a rotated round plate at a torch radius of 4.82 does not come out as drawn", true},
        // From a run of 6,000 (seeds 1000-6999) on the code with the corner allowance.
        {6017, "a stepped plate on two layers with a square island at kerf 0.07: Ctrl+1's lead of L1 10 and L2 10 "
               "refused as not in the scrap where the judge finds room"},
        {2869, "kerf 0: rs274 refuses a lead into a concave corner the torch cannot reach (a DXF stepped plate)", true},
        // Found by the judge's order verdict.
        {1053, "an ellipse plate on two layers with a round island in a hole: a cut pierced inside a ring after the "
               "cut that frees it (at (269.3, 163.7))", false,
         "nessuna,clic,dueScritture,dopoAnnulla,foriSuLivello,tracciato,raccordi,ordine"},
        // From a run of 5,100 with every kind on (seeds from 246,000). An overlap S: the corrector took
        // the cut's two ends, each on its lead, for a gap and moved them together, off the leads.
        {250253, "S overlap, a round plate and a round hole: the corrector lost a cut entity", false, "tutte"},
        {249100, "S overlap, a two-arc hole: the corrector lost a cut entity", false, "tutte"},
        {246609, "S overlap, an ellipse plate from DXF and a keyhole: the corrector lost three cut entities", false,
         "tutte"},
        {247065, "S overlap, a rectangular plate with holes near its edge: the corrector lost a cut entity", false,
         "tutte"},
        // Every entity twice: the doubled profiles refused by name, then corrected and led in again.
        {246639, "every entity twice, leads by the menu: the doubled profiles refused by name", false, "tutte"},
        {249387, "every entity twice, a rounded plate: the doubled profiles refused by name", false, "tutte"},
        {247657, "every entity twice in a DXF: eight doubled profiles refused by name", false, "tutte"},
        // The 300 drawings of the ordinary run once every kind was on. Each led in by the menu's picks on a
        // DXF's closed curve, which the pick alone turned into pieces: its copy, or the curve the pick
        // did not touch, stayed whole, unseen by the drawn-over check and the writer's guard.
        {1096, "every entity twice, an ellipse plate from DXF, picked: after the corrector the real kerf cut 11.3 "
               "into the part, nothing said", false, "tutte"},
        {1161, "every entity twice, an ellipse plate from DXF, picked: one copy of the ellipse led, the other "
               "refused; after the corrector its pick refused, and the program said \"Manca l'uscita dal "
               "profilo.\"", false, "tutte"},
        {1143, "every entity twice and S, an ellipse plate from DXF, picked: \"Manca l'uscita dal profilo.\", "
               "nothing cut", false, "tutte"},
        {1185, "every entity twice, an ellipse plate of a DXF, picked: kerf 0 cut into the part", false, "tutte"},
        {1065, "an ellipse plate from DXF picked by the menu: kerf 0 cut 8.3 into the part, the real kerf refused "
               "the lead", false, "tutte"},
        {1078, "a closed spline plate from DXF, picked: kerf 0 cut 7.9 into the part", false, "tutte"},
        {1130, "a closed spline plate from DXF, picked: kerf 0 cut 5.3 into the part", false, "tutte"},
        {1231, "a closed spline plate from DXF, clicked: kerf 0 cut 13.4 into the part", false, "tutte"},
        // Seen in the 5,100, not from the doubles: the overlap S lengthened the traced step the lead split
        // straight off the trace (its lead refused as not in the scrap, then the hole refused); mended.
        {248146, "kerf 0: a traced hexagon hole with S, Ctrl+1: rs274 refuses a feed into a concave corner of the "
                 "trace's steps after the lead-in (the torch the program is not told of)", true, "tutte"},
        // From a run of 2,100 with every kind on (seeds from 658,277); still open.
        {659873, "an ellipse plate from DXF with S, clicked leads and a traced hole: the real kerf cut 4.4 into "
                 "the part, nothing said (the overlap lengthened a short member past its end)", false, "tutte"},
        {660303, "a round plate with a round hole, the lead-in layer off (S 2 x DistMin): the real kerf refused "
                 "the hole as \"Il kerf \xe8 troppo grande\" (an overlap shorter than a chord of the path check)",
         false, "tutte"},
        {658678, "kerf 0: a hole cut after the outline that holds it (a square island in a hole, picked): the "
                 "order was right; the machine's torch, wider than the gap, ran the island's cut along the hole's "
                 "line farther than the hole's own, and the judge took it for the cut that frees the hole",
         false, "tutte"},
        // Doubled drawings that, once corrected, show faults the same drawing shows undoubled.
        {249046, "kerf 0: rs274 refuses an arc in a concave corner of a filleted square hole (the real kerf's "
                 "refusal, an overlap shorter than a chord of the path check, is mended)", true, "tutte"},
        {249529, "kerf 0: rs274 refuses a feed in a concave corner (L1/L2 typed, clicked)", true, "tutte"},
        {250332, "kerf 0: rs274 refuses an arc smaller than the torch (the real kerf's refusal, an overlap "
                 "shorter than a chord of the path check, is mended)", true, "tutte"},
        {248348, "the real kerf refused a round plate as \"Il kerf \xe8 troppo grande\" (L1/L2 typed, lead-in "
                 "layer off, holes on their layer: an overlap shorter than a chord of the path check)", false, "tutte"},
        {247348, curva, false, tutte}, {247387, curva, false, tutte}, {247438, curva, false, tutte},
        {247440, curva, false, tutte}, {247821, curva, false, tutte}, {247847, curva, false, tutte},
        {248159, curva, false, tutte}, {248393, curva, false, tutte}, {248720, curva, false, tutte},
        {248833, curva, false, tutte}, {249022, curva, false, tutte}, {249026, curva, false, tutte},
        {249212, curva, false, tutte}, {249481, curva, false, tutte}, {249585, curva, false, tutte},
        {249690, curva, false, tutte}, {249738, curva, false, tutte}, {249821, curva, false, tutte},
        {249877, curva, false, tutte}, {250246, curva, false, tutte}, {250427, curva, false, tutte},
        {251257, curva, false, tutte}, {251499, curva, false, tutte}, {251575, curva, false, tutte},
        // An ellipse plate picked by the menu at the end of its axis, where two of its chords meet:
        // the lead split nothing and that chord alone was cut, the part not loose at either kerf;
        // a pixel outside, the pick's perpendicular fell on no chord and it led a hole 74 mm away.
        {247912, giuntoEllisse, false, tutte}, {251171, giuntoEllisse, false, tutte},
        {250021, "the corrector cuts entities of a spline plate with an overlap S (its kerf-0 lead in the plate is "
                 "mended; the corrector now leaves a cut's end on a lead)", false, tutte},
        {251423, "kerf 0: a click near the end of a rounded plate's corner arc leaves 0.4 mm of it at the cut's start; "
                 "the machine's compensation overshoots it and turns a whole circle", true, tutte},
        {251426, "kerf 0: a click near the end of a rounded plate's corner arc leaves 0.8 mm of it at the cut's start; "
                 "the machine's compensation overshoots it and turns a whole circle", true, tutte},
        {248116, "kerf 0: the torch of 2.71 the program is not told of reaches 0.56 into the round plate at a lead in "
                 "the gap to the neighbour part", true, tutte},
        {294544, "kerf 0: the torch of the neighbour part's lead-in, which the program is not told of, reaches 0.27 into "
                 "the round plate (found on a further run of 900)", true, tutte},
        {294176, "kerf 0: a round plate beside a neighbour, \"LivelloAttacchi\" off: the part differs past the "
                 "tolerance at a torch the program is not told of (the real kerf's refusal as too small, an overlap "
                 "shorter than a chord of the path check, is mended; found on a further run of 900)", true,
         tutte},
        {248861, "kerf 0: a round plate beside a neighbour at a torch of 4.6 the program is not told of: the part "
                 "differs past the tolerance", true, tutte},
        {247755, "kerf 0: a round plate with a round island, holes on their own layer, at a torch of 4.44 the program "
                 "is not told of: the part differs past the tolerance", true, tutte},
        {249679, "kerf 0: a hole on its own layer is cut after the outline that holds it (refused as too small at the "
                 "real kerf): the order was right; the torch wider than the gap round the island, as 658678", false,
         tutte},
        {247947, corto, true, tutte}, {247525, corto, true, tutte}, {246922, corto, true, tutte},
        {248332, arcoEntrata, true, tutte}, {248636, arcoEntrata, true, tutte}, {248948, arcoEntrata, true, tutte},
        {249885, arcoPiccolo, true, tutte}, {249540, arcoPiccolo, true, tutte}, {251172, arcoPiccolo, true, tutte},
        {249134, arcoPiccolo, true, tutte},
        {248992, cordaEllisse, true, tutte}, {250913, cordaEllisse, true, tutte}, {246727, cordaEllisse, true, tutte},
        {248239, cordaEllisse, true, tutte}, {246728, cordaEllisse, true, tutte}, {249422, cordaEllisse, true, tutte},
        {246588, tracciato, true, tutte}, {248713, tracciato, true, tutte},
        // From a run of 5,100 with every variation on (seeds from 246,000).
        // From a run of 10,200 with every kind on (seeds from 800,000); still open. Silent at the real kerf:
        {809747, "an ellipse plate, S, typed lead lengths, after Annulla, a traced hole: the real kerf cut 7.6 into "
                 "the part, nothing said (the overlap lengthened a short member past its end)", false, "tutte"},
        {802906, "a rectangular plate from DXF with a spline, S, fillets, holes on their own layer: the plate is not "
                 "cut loose at the real kerf, nothing said (a lead picked on the join of two pieces cut one)", false,
         "tutte"},
        {801109, "a rectangular plate from DXF, two layers, a spline, the lead-in layer off: a profile cut after the "
                 "one that holds it, the part not loose, nothing said (a lead picked on the join of two pieces cut "
                 "one)", false, "tutte"},
        {809798, "a rotated round plate on two layers with a round island, clicked leads: a hole cut after the outline "
                 "that holds it at both kerfs, nothing said (the island's lead-in started 0.045 inside the hole's "
                 "line, outside the chords the hold test drew the hole with)", false, "tutte"},
        // From runs of 1,200 and 900 with every kind on (seeds from about 2,622,200 and 2,669,600); still open,
        // silent at the real kerf.
        {2623114, "a round plate, a round hole with an island holding a hole, the lead-in layer off, after Annulla: a "
                  "hole cut after the outline that holds it at the real kerf, nothing said (the island's closed cut, "
                  "coming back by its start along a hair of overlap before going round, was given up as a ring of no "
                  "area by the order check); now named", false, "tutte"},
        {2669922, "a notched plate on two layers, a round hole with an island holding a hole, a neighbour, clicked "
                  "leads: a hole cut after the outline that holds it at both kerfs, nothing said"
                  " (passes now)", false, "tutte"},
        // From a run of 3,000 with every kind on (seeds from about 1,672,000), silent at the real kerf; mended.
        {1674538, "an ellipse plate, S, the lead-in layer off, clicked leads, a traced hole: the real kerf cut into "
                  "the part, nothing said (the overlap lengthened a short member past its end)", false, "tutte"},
        {1673716, "a round plate with S: the real kerf cut 3.3 into the part, nothing said (the overlap lengthened a "
                  "hole's corner fillet along its circle past its end)", false, "tutte"},
        // From a run of 3,000 with every kind on (seeds from about 2,432,000): no silent wrong part at the
        // real kerf; still open.
        {2434852, "every entity twice, a stepped plate on two layers: End pressed only 100 times on a sequence of 106 "
                  "profiles (the test's own limit), its refusals not said yet", false, "tutte"},
        {2432605, "every entity twice, an ellipse plate from DXF with S, clicked: a lead refused as not in the scrap "
                  "at both kerfs where the judge finds room (its side read beside the overlap)", false, "tutte"},
        {2434502, "a stepped plate with S and clicked leads: \"Manca l'uscita dal profilo.\", nothing cut"
                  " (passes now)", false,
         "tutte"},
        {2434879, "kerf 0: every entity twice, a round plate with a square island, clicked: a hole cut after the "
                  "outline that holds it (passes now)", false, "tutte"},
        {2434097, "kerf 0: an ellipse plate in inches with a round island, S: a hole cut after the outline that "
                  "holds it (passes now)", false, "tutte"},
        {2434550, "kerf 0: a notched plate, clicked, written twice: a pierce 1.4 from the part", true, "tutte"},
        {2433741, "kerf 0: a round plate on two layers beside a neighbour, clicked: the part differs past the "
                  "tolerance", true, "tutte"},
        // From a run of 3,000 with every kind on (seeds from about 3,175,000); still open.
        {3177581, "a rotated round plate on two layers, the lead-in layer off, a traced rectangle hole with fillets: "
                  "its lead-out placed a step past the lead point, the hole's cut stopped after that step and the "
                  "rest of it was never cut, nothing said (passes now)", false, "tutte"},
        {3177247, "an ellipse plate from DXF with S, typed leads, a traced hole beside a neighbour: the real kerf "
                  "cut 0.31 into the part, nothing said (the lead's side read beside the overlap)", false, "tutte"},
        {3178399, "a rotated ellipse plate on two layers, keyhole holes on their own layer, clicked: the real kerf's "
                  "offset left of a round drawn about as round as the kerf an arc of radius 0.0008, which rs274 "
                  "refused as an arc of radius zero", false, "tutte"},
        {3178135, "a round plate with S, the lead-in layer off, typed leads, a traced rectangle hole: the real kerf "
                  "cut 1.9 into the part, nothing said (the overlap off the trace); now named", false, "tutte"},
        // From a run of 600 with every kind on (seeds from about 2,463,700), found the same on the code
        // before this session's changes; still open.
        {2464227, "a rotated round plate on two layers, S, holes on their layer, a traced heptagon hole: the real "
                  "kerf cuts 9.2 into the part with two cuts written, nothing said (passes now)", false, "tutte"},
        {2464167, "a rectangular plate with a grid of holes, S, clicked leads, traced, fillets: \"Manca l'uscita dal "
                  "profilo.\", nothing cut (passes now)", false, "tutte"},
        // From a run of 10,200 with every kind on (seeds from about 4,032,000): no silent wrong part at the
        // real kerf; told, nothing cut.
        {4038609, "every entity twice, an ellipse plate from DXF on two layers, the lead-in layer off, picked: "
                  "\"Nessun profilo da tagliare\" at both kerfs", true, "tutte"},
        // Told, but nothing or too little cut: "Manca l'uscita dal profilo." for a profile led by the program.
        {804000, "a stepped plate, written twice, a traced slot: \"Manca l'uscita dal profilo.\", nothing cut (a click "
                 "outside a join of the trace led another contour, a lead on the join cut one piece)", false, "tutte"},
        {809650, "a rounded plate, clicked leads, a traced hole: \"Manca l'uscita dal profilo.\", nothing cut (a click "
                 "outside a join of the trace led another contour, a lead on the join cut one piece)", false, "tutte"},
        // The ellipse once cut as arcs through its points: at the lead point the split left an arc of
        // 0.15 mm of radius 98, which the machine's compensation turned into a whole circle through
        // the part (kerf 0, nothing said). Cut as chords again.
        {1292, "kerf 0: a rotated ellipse plate from DXF cut as arcs: the compensation turned the sliver of arc left "
               "at the lead point into a whole circle, 49 into the part", false, "tutte"},
        {249399, "an ellipse plate from DXF, a round island in a round hole, led by picks: the island was picked "
                 "before the plate's ellipse became chords, its side read from one contour too few, led and cut "
                 "from inside as a hole; the check of the written cuts took it (a path at the kerf from the line)",
         false, "tutte"},
        {249828, "a round plate in inches, S 2, a traced hole: the overlap lengthened a step straight off the trace, "
                 "which left every contour with a loose end and the check of the written cuts saw no contour at all, "
                 "so the traced hole's unchecked offset (no ring found) cut 8.4 into the part; now named",
         false, "tutte"},
        // Refused at the real kerf where the judge finds room: an overlap S shorter than a chord of
        // the path's own check (S 0.002, or 2 x DistMin with the lead-in layer off): run on past its
        // start, the path's last chord crossed its first by a hair, and every offset was taken for
        // a path that crosses itself ("Il kerf \xE8 troppo grande").
        {248391, "a lone round plate, the lead-in layer off, Ctrl+2: refused as too small for the kerf", false, "tutte"},
        {251067, "a lone round plate, S 0.002, picked by the menu: refused as too small for the kerf", false, "tutte"},
        {250544, "a round plate with a whole-turn hole on its own layer, S 0.002: refused as too small for the kerf",
         false, "tutte"},
        {251483, "an ellipse plate with a round hole and a neighbour, the lead-in layer off: refused as too small for "
                 "the kerf",
         false, "tutte"},
        {247158, "a lone round plate, the lead-in layer off, Ctrl+2: refused as too small for the kerf", false, "tutte"},
        {251214, "a lone round plate, the lead-in layer off, picked by the menu: refused as too small for the kerf",
         false, "tutte"},
        {249543, "a lone round plate with two marking strokes, S 0.002: refused as too small for the kerf", false,
         "tutte"},
        {250284, "a round plate from DXF in inches with a whole-turn hole and a neighbour, the lead-in layer off: "
                 "refused as too small for the kerf",
         false, "tutte"},
        {249230, "a lone round plate, S 0.002, written twice and after Annulla: refused as too small for the kerf",
         false, "tutte"},
        // Found in the same run.
        {249553, "a rectangular plate from DXF with a spline outline, holes on their own layer, S and fillets: "
                 "\"Contorni chiusi senza attacco: 1\" where the judge finds room (before: the lead refused as not "
                 "in the scrap; a lead picked on the join of two pieces cut one)",
         false, "tutte"},
        // Kerf 0: S 2 x DistMin runs the hole's or the plate's two arcs over each other by 0.002;
        // their chords cross by a hair, the path along them too, and the check of the written
        // cuts took the lead-in's whole length for the depth.
        {247573, "kerf 0: a notched plate with a round hole, leads by clicks, the lead-in layer off: named as "
                 "entering the part by 10.001",
         false, "tutte"},
        {248943, "kerf 0: an ellipse plate with a two-arc hole on its own layer, the lead-in layer off: named as "
                 "entering the part by 10",
         false, "tutte"},
        {251319, "kerf 0: a notched plate with a round island, leads by clicks, the lead-in layer off: named as "
                 "entering the part by 10.001",
         false, "tutte"},
    };
    return semi;
}

std::vector<Riga> RigheFisse()
{
    std::vector<Riga> righe;
    for (size_t i = 0; i < SemiFissi().size(); ++i) righe.push_back({i, Attacco::Ctrl1, false});
    return righe;
}

std::string NomeSeme(const ::testing::TestParamInfo<Riga>& i) { return "Seme_" + std::to_string(i.param.caso); }

// A fixed row by its seed, and the kinds it was found with when they are not the first ones.
std::string NomeFisso(const ::testing::TestParamInfo<Riga>& i)
{
    const SemeGenerato& s = SemiFissi()[i.param.caso];
    std::string nome = "Seme_" + std::to_string(s.seme);
    if (std::string(s.variazioni) != kVariazioniPrima) nome += std::string("_") + s.variazioni;
    for (char& c : nome)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return nome;
}

INSTANTIATE_TEST_SUITE_P(Generati, DisegniGenerati, ::testing::ValuesIn(SemiGenerati()), NomeSeme);
INSTANTIATE_TEST_SUITE_P(Fissi, DisegniFissi, ::testing::ValuesIn(RigheFisse()), NomeFisso);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DisegniGenerati);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DisegniFissi);

} // namespace

