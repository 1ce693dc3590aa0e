// The shoe-sole 3D generator and import on drawn soles: the generated drawing's layers, sections,
// tool path and mesh, the developed support, the single profile of a layer, the refused inputs,
// and a sole in space read back into the flat layers.
#include <QFile>

#include <array>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "document/EntiComposti.h"
#include "cam/Suola3D.h"
#include "document/CLivello.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/filedialogs/DialogoFile.h"
#include "profiles/CProfilo.h"
#include "support/Livelli.h"
#include "support/Registro.h"

namespace {

class Suola3D : public DisegnoCam
{
protected:
    void SetUp() override
    {
        DisegnoCam::SetUp();
        doc.annulla.Close();
        SvuotaRegistroSoftware();
        PreparaLivelli(doc, 16);
        doc.SetTitle("suola.qdx");
        doc.annulla.New(&doc, nullptr);
        CSuola3D::chiediTolleranze = [this](double& p, double& s) {
            chiesti[0] = p;
            chiesti[1] = s;
            p = risposta[0];
            s = risposta[1];
            return !annullaModulo;
        };
    }
    void TearDown() override
    {
        CSuola3D::chiediTolleranze = nullptr;
        CVantrelDoc::scegliFileIntegra = nullptr;
        SvuotaRegistroSoftware();
        DisegnoCam::TearDown();
    }
    CEnte* Linea(double x1, double y1, double x2, double y2, int livello, int stile = 0)
    {
        CEnte* e = Segmento(x1, y1, x2, y2, 0x00FF00, livello);
        e->stile = stile;
        return e;
    }
    void Poligono(const std::vector<CPuntoXYZ>& punti, int livello, bool chiuso)
    {
        const size_t n = punti.size();
        for (size_t i = 0; i + (chiuso ? 0 : 1) < n; ++i)
            Linea(punti[i].x, punti[i].y, punti[(i + 1) % n].x, punti[(i + 1) % n].y, livello);
    }
    // A sole 200 long and 80 wide drawn counter-clockwise, seated at 30 over a support at 10,
    // an edge whose outer side leans in by 2 over its height of 40, a washer 5 wide.
    void SuolaDiProva(double lunghezzaInsellatura = 200)
    {
        Poligono({{0, -40}, {200, -40}, {200, 40}, {0, 40}}, 10, true);
        Linea(0, 30, lunghezzaInsellatura, 30, 11);
        // The lower seating reaches past the ends, where the sections lean out.
        Linea(-20, 10, lunghezzaInsellatura + 20, 10, 12);
        Linea(-10, 0, -2, 0, 13);
        Linea(-2, 0, 0, 40, 13);
        Linea(0, 40, -10, 40, 13);
        Linea(-10, 40, -10, 0, 13, 1);
        Poligono({{-5, 0}, {0, 0}, {0, 5}, {-5, 5}}, 14, true);
        doc.annulla.Close();
    }
    static int ContaTipo(CLivello* l, int tipo)
    {
        int n = 0;
        for (INT_PTR i = 0; l && i < l->enti.GetSize(); ++i)
            if (!l->enti[i]->Cancellato() && l->enti[i]->Tipo() == tipo) ++n;
        return n;
    }

    double chiesti[2] = {};
    double risposta[2] = {10, 20};
    bool annullaModulo = false;
};

TEST_F(Suola3D, GeneraLaSuolaDiProva)
{
    SuolaDiProva();
    CSuola3D suola(&doc);
    ASSERT_TRUE(suola.Genera()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    EXPECT_TRUE(messaggi.Testi().empty());
    // The form starts from the defaults and its answers are kept.
    EXPECT_EQ(chiesti[0], 10);
    EXPECT_EQ(chiesti[1], 20);
    EXPECT_EQ(profilo.GetProfileString("Suole", "TabulazioneProfilo", ""), "10");

    CVantrelDoc* gen = suola.DocumentoGenerato();
    ASSERT_TRUE(gen);
    EXPECT_EQ(gen->GetTitle(), "suola_3D");
    const int attesi[9] = {1, 6, 7, 100, 2, 5, 4, 3, 8};
    ASSERT_EQ(gen->livelli.GetSize(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(gen->livelli[i]->numero, attesi[i]);
    EXPECT_EQ(gen->livelli[3]->nome, "Sezioni");
    EXPECT_EQ(gen->livelli[5]->nome, "Livello 5");
    ASSERT_TRUE(gen->livelloCorrente);
    EXPECT_EQ(gen->livelloCorrente->numero, 8);

    // 560 of perimeter every 10: 56 vertices, all on the seating at 30.
    CProfilo* pianta = suola.Pianta3D();
    ASSERT_TRUE(pianta);
    ASSERT_EQ(pianta->GetSize(), 56);
    for (INT_PTR i = 0; i < pianta->GetSize(); ++i) {
        CPuntoXYZ p;
        pianta->GetAt(i)->PuntoIniziale(p);
        EXPECT_NEAR(p.z, 30, 1e-9);
    }
    // The first section and then every second one (20 of plan walked).
    EXPECT_EQ(ContaTipo(gen->TrovaLivello(100), ENTE_BLOCCO), 29);
    // 20 points per section, the last column closing onto the first.
    EXPECT_EQ(suola.Triangoli().size(), 2u * 19 * 56);
    // The last triangle reaches the top of the first column.
    const Triangolo3D& ultimo = suola.Triangoli().back();
    const Triangolo3D& primaColonna = suola.Triangoli()[2 * 18 + 1];
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ultimo.v[1][k], primaColonna.v[2][k]);

    // The tool path lies inside the clockwise plan, 0.5 in from its sides (the edge's inset at 30).
    CLivello* l8 = gen->TrovaLivello(8);
    ASSERT_EQ(ContaTipo(l8, ENTE_SEGMENTO), 56);
    for (INT_PTR i = 0; i < l8->enti.GetSize(); ++i) {
        CPuntoXYZ t;
        l8->enti[i]->PuntoIniziale(t);
        const double dentro = std::min({t.x, 200 - t.x, t.y + 40, 40 - t.y});
        EXPECT_GE(dentro, 0.35 - 1e-9) << t.x << "," << t.y;
        EXPECT_LE(dentro, 0.5 + 1e-9) << t.x << "," << t.y;
    }
    // The template and the support loop close; the support sits 1 outside the plan at 10.
    EXPECT_EQ(ContaTipo(gen->TrovaLivello(7), ENTE_SEGMENTO), 56);
    ASSERT_TRUE(suola.Supporto());
    EXPECT_EQ(suola.Supporto()->GetSize(), 56);
    EXPECT_TRUE(suola.Supporto()->Chiuso);
    double ymin = 1e9, ymax = -1e9;
    for (INT_PTR i = 0; i < suola.Supporto()->GetSize(); ++i) {
        CPuntoXYZ g;
        suola.Supporto()->GetAt(i)->PuntoIniziale(g);
        ymin = std::min(ymin, g.y);
        ymax = std::max(ymax, g.y);
        EXPECT_NEAR(g.z, 10, 1e-9);
    }
    EXPECT_NEAR(ymin, -41, 1e-6);
    EXPECT_NEAR(ymax, 41, 1e-6);

    // The developed support on the source's layer 9: flat seating, so the loop itself, closed.
    CLivello* l9 = doc.TrovaLivello(9);
    ASSERT_EQ(ContaTipo(l9, ENTE_SEGMENTO), 56);
    CPuntoXYZ inizio, fine;
    l9->enti[0]->PuntoIniziale(inizio);
    l9->enti[55]->PuntoFinale(fine);
    EXPECT_NEAR(inizio.x, fine.x, 1e-6);
    EXPECT_NEAR(inizio.y, fine.y, 1e-6);
    EXPECT_EQ(inizio.z, 0);
}

TEST_F(Suola3D, LaMagliaPassaPerLArchivio)
{
    SuolaDiProva();
    CSuola3D suola(&doc);
    ASSERT_TRUE(suola.Genera());
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        suola.SerializzaTriangoli(ar);
        ar.Close();
    }
    // The count, then 72 bytes a triangle.
    EXPECT_GE(f.GetLength(), suola.Triangoli().size() * 72);
    EXPECT_LE(f.GetLength(), suola.Triangoli().size() * 72 + 8);
    f.SeekToBegin();
    CSuola3D letta(&doc);
    {
        CArchive ar(&f, CArchive::load);
        letta.SerializzaTriangoli(ar);
        ar.Close();
    }
    ASSERT_EQ(letta.Triangoli().size(), suola.Triangoli().size());
    for (size_t i = 0; i < letta.Triangoli().size(); ++i)
        for (int v = 0; v < 3; ++v)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(letta.Triangoli()[i].v[v][c], suola.Triangoli()[i].v[v][c]);
}

// The mesh as an STL file: one facet per triangle with its vertices as generated and a unit
// normal; the save dialog chooses the file, Cancel writes nothing, an unwritable place fails.
TEST_F(Suola3D, LaMagliaInUnFileSTL)
{
    SuolaDiProva();
    CSuola3D suola(&doc);
    ASSERT_TRUE(suola.Genera());
    ASSERT_FALSE(suola.Triangoli().empty());
    const CString percorso = CartellaTest() + "/suola_3D.stl";
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
            auto& d = dynamic_cast<CDialogoFile&>(w);
            EXPECT_EQ(CString(d.m_ofn.lpstrFile ? d.m_ofn.lpstrFile : ""), CString("suola_3D.stl"));
            d.ScegliFile(percorso);
            EXPECT_TRUE(d.Conferma());
        });
        ASSERT_TRUE(suola.EsportaMaglia());
    }
    std::istringstream testo(LeggiTestoCam(percorso));
    std::string riga, parola;
    std::getline(testo, riga);
    EXPECT_EQ(riga, "solid suola_3D");
    size_t faccia = 0;
    int vertice = 0;
    while (std::getline(testo, riga)) {
        std::istringstream r(riga);
        r >> parola;
        if (parola == "facet") {
            double n[3];
            r >> parola >> n[0] >> n[1] >> n[2];
            EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1, 1e-6) << faccia;
            vertice = 0;
        } else if (parola == "vertex") {
            ASSERT_LT(faccia, suola.Triangoli().size());
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                r >> v;
                EXPECT_NEAR(v, suola.Triangoli()[faccia].v[vertice][c], 1e-6) << faccia;
            }
            ++vertice;
        } else if (parola == "endfacet") {
            EXPECT_EQ(vertice, 3);
            ++faccia;
        } else if (parola == "endsolid") {
            break;
        }
    }
    EXPECT_EQ(faccia, suola.Triangoli().size());
    // Cancelled: nothing written.
    QFile::remove(QString::fromLocal8Bit(percorso.GetString()));
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_DIALOGO_FILE, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
        EXPECT_FALSE(suola.EsportaMaglia());
    }
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(percorso.GetString())));
    // A folder that does not exist.
    EXPECT_FALSE(suola.ScriviMagliaSTL(CartellaTest() + "/manca/suola.stl"));
}

TEST_F(Suola3D, PiantaAllungataSullInsellatura)
{
    SuolaDiProva(400);
    CSuola3D suola(&doc);
    ASSERT_TRUE(suola.Genera());
    CProfilo* pianta = suola.Pianta3D();
    ASSERT_TRUE(pianta);
    double xmin = 1e9, xmax = -1e9;
    for (INT_PTR i = 0; i < pianta->GetSize(); ++i) {
        CPuntoXYZ p;
        pianta->GetAt(i)->PuntoIniziale(p);
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
    }
    EXPECT_NEAR(xmin, 0, 1e-6);
    EXPECT_NEAR(xmax, 400, 1e-6);
    // 960 of perimeter every 10.
    EXPECT_EQ(pianta->GetSize(), 96);
}

TEST_F(Suola3D, IngressiRifiutati)
{
    struct Caso
    {
        const char* nome;
        int livelloTolto; // a layer whose entities are removed, -1 none
        double p, s;
        bool annulla;
        const char* messaggio; // "" none
    };
    const Caso casi[] = {
        {"no plan", 10, 10, 20, false, "Nessun profilo di pianta"},
        {"no upper seating", 11, 10, 20, false, "Nessun profilo di insellatura superiore"},
        {"no edge", 13, 10, 20, false, "Nessun profilo di fresa"},
        {"no washer", 14, 10, 20, false, "Nessun profilo di rondella"},
        {"form cancelled", -1, 10, 20, true, ""},
        {"zero tabulation", -1, 0, 20, false, "Le tolleranze di tabulazione devono essere maggiori di zero"},
        {"negative sections", -1, 10, -1, false, "Le tolleranze di tabulazione devono essere maggiori di zero"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SvuotaRegistroSoftware();
        doc.annulla.New(&doc, nullptr);
        PreparaLivelli(doc, 16);
        SuolaDiProva();
        if (c.livelloTolto >= 0) {
            CLivello* l = doc.TrovaLivello(c.livelloTolto);
            EliminaTuttiEnti(l->enti);
        }
        risposta[0] = c.p;
        risposta[1] = c.s;
        annullaModulo = c.annulla;
        messaggi.Svuota();
        CSuola3D suola(&doc);
        EXPECT_FALSE(suola.Genera());
        const auto testi = messaggi.Testi();
        if (*c.messaggio) {
            ASSERT_FALSE(testi.empty());
            EXPECT_EQ(testi.back(), c.messaggio);
        } else {
            EXPECT_TRUE(testi.empty());
        }
        // Nothing developed on the source; the settings kept only when the form was confirmed
        // with usable values.
        EXPECT_EQ(ContaTipo(doc.TrovaLivello(9), ENTE_SEGMENTO), 0);
        const bool tenute = !c.annulla && c.p > 0 && c.s > 0 && c.livelloTolto != 10;
        EXPECT_EQ(profilo.GetProfileString("Suole", "TabulazioneProfilo", "assente"), tenute ? "10" : "assente");
    }
}

TEST_F(Suola3D, ProfiloDaLivello)
{
    // Layer 2: two closed squares; layer 3: one open chain; layer 4: a half disc (arc + diameter).
    Poligono({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2, true);
    Poligono({{20, 0}, {30, 0}, {30, 10}, {20, 10}}, 2, true);
    Poligono({{0, 0}, {10, 0}, {10, 10}}, 3, false);
    Arco(0, 0, 1, 0, PI_GRECO, 0xFF, 4)->numeroLivello = 4;
    Linea(-1, 0, 1, 0, 4);
    doc.annulla.Close();
    struct Caso
    {
        int livello;
        bool chiuso;
        bool riesce;
        const char* messaggio;
    };
    const Caso casi[] = {
        {2, true, false, "Troppi profili!"},
        {3, true, false, "Il profilo risulta aperto, mentre dovrebbe essere chiuso."},
        {2, false, false, "Il profilo risulta chiuso, mentre dovrebbe essere aperto."},
        {3, false, true, ""},
        {4, true, true, ""},
        {5, true, false, ""},
    };
    CSuola3D suola(&doc);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.livello);
        messaggi.Svuota();
        CProfilo* p = nullptr;
        EXPECT_EQ(suola.ProfiloDaLivello(&p, doc.TrovaLivello(c.livello), c.chiuso), c.riesce);
        const auto testi = messaggi.Testi();
        if (*c.messaggio) {
            ASSERT_EQ(testi.size(), 1u);
            EXPECT_EQ(testi[0], c.messaggio);
        } else {
            EXPECT_TRUE(testi.empty());
        }
        EXPECT_EQ(p != nullptr, c.riesce);
        if (p && c.livello == 4) {
            // The arc followed by chords of 0.01: π long.
            EXPECT_GT(p->GetSize(), 300);
            EXPECT_NEAR(p->Perimetro, PI_GRECO + 2, 1e-3);
        }
        if (p) {
            p->EliminaEnti();
            delete p;
        }
    }
    // The source drawing is untouched.
    EXPECT_EQ(doc.TrovaLivello(4)->enti.GetSize(), 2);
}

TEST(Suola3DRegole, TitoloGenerato)
{
    const char* casi[][2] = {{"suola.qdx", "suola_3D"}, {"suola", "suola_3D"}, {"a.b.qdxx", "a.b.qdxx_3D"},
                             {"x.ab", "x.ab_3D"}, {"", "_3D"}};
    for (auto& c : casi) EXPECT_EQ(CSuola3D::TitoloGenerato(c[0]), c[1]) << c[0];
}

TEST(Suola3DRegole, SviluppoConSegnoELunghezzaNelPiano)
{
    // Each chain: x1, z1, x2, z2 of its segments; the developed x ends.
    struct Caso
    {
        std::vector<std::array<double, 4>> segmenti;
        std::vector<double> fini;
    };
    const Caso casi[] = {
        {{{0, 0, 3, 4}, {3, 4, 6, 0}}, {5, 10}},         // forward along a ridge
        {{{0, 0, 3, 4}, {3, 4, 0, 0}}, {5, 0}},          // back again: the loop closes
        {{{0, 0, 10, 0}, {10, 0, 10, 7}, {10, 7, 12, 7}}, {10, 10, 12}}, // a vertical member stays
    };
    for (const Caso& c : casi) {
        std::vector<CEnte*> s;
        for (const auto& v : c.segmenti) {
            auto* seg = new CSegmento(v[0], 5, v[1], v[2], 5, v[3]);
            seg->Ricalcola();
            s.push_back(seg);
        }
        CSuola3D::SviluppaSegmenti(s);
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_NEAR(s[i]->geometria.x2, c.fini[i], 1e-12);
            EXPECT_EQ(s[i]->geometria.Z1(), 0);
            EXPECT_EQ(s[i]->geometria.y2, 5);
            delete s[i];
        }
    }
}

// A sole in space saved as a drawing: the support block first (open), then the plan block.
class ImportaSuola : public Suola3D
{
protected:
    void SetUp() override
    {
        Suola3D::SetUp();
        RegistraBlocchi();
    }
    void TearDown() override
    {
        EntiComposti() = ServiziEntiComposti();
        Suola3D::TearDown();
    }
    CString FileSuola()
    {
        CVantrelDoc f;
        PreparaLivelli(f, 3);
        auto blocco = [&](const std::vector<CPuntoXYZ>& punti, bool chiuso, int livello, const char* nome) {
            auto* b = new CBlocco(nome, 0, 0);
            const size_t n = punti.size();
            for (size_t i = 0; i + (chiuso ? 0 : 1) < n; ++i) {
                auto* s = new CSegmento(punti[i], punti[(i + 1) % n]);
                s->Ricalcola();
                b->AggiungiEnte(s);
            }
            b->Ricalcola();
            b->numeroLivello = livello;
            EXPECT_TRUE(f.AggiungiEnteNelSuoLivello(b));
        };
        f.annulla.New(&f, nullptr);
        blocco({{0, 10, 0}, {100, 12, 0}, {200, 10, 0}}, false, 1, "Appoggio");
        blocco({{0, 30, -40}, {100, 35, -40}, {200, 30, -40}, {210, 30, 0}, {200, 30, 40}, {100, 35, 40}, {0, 30, 40},
                {-10, 30, 0}},
               true, 2, "Pianta");
        f.annulla.Close();
        const CString percorso = CartellaTest() + "/suola3d.qdx";
        EXPECT_TRUE(f.ScriviDisegno(percorso, 0xFFFF, true));
        return percorso;
    }
};

TEST_F(ImportaSuola, LeggeLaSuolaNeiLivelli)
{
    doc.annulla.Close();
    const CString percorso = FileSuola();
    CVantrelDoc::scegliFileIntegra = [percorso](CString& p) {
        p = percorso;
        return true;
    };
    CSuola3D suola(&doc);
    ASSERT_TRUE(suola.Importa()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    // The side view: one point per x, moved to start at x = 0.
    CLivello* l11 = doc.TrovaLivello(11);
    ASSERT_EQ(ContaTipo(l11, ENTE_SEGMENTO), 4);
    CPuntoXYZ a, b;
    l11->enti[0]->PuntoIniziale(a);
    l11->enti[2]->PuntoFinale(b);
    EXPECT_NEAR(a.x, 0, 1e-9);
    EXPECT_NEAR(b.x, 210, 1e-9);
    EXPECT_NEAR(b.y, 30, 1e-9);
    l11->enti[1]->PuntoFinale(b);
    EXPECT_NEAR(b.x, 110, 1e-9);
    EXPECT_NEAR(b.y, 35, 1e-9);
    // The support flattened and moved with the side view.
    CLivello* l12 = doc.TrovaLivello(12);
    ASSERT_EQ(ContaTipo(l12, ENTE_SEGMENTO), 2);
    l12->enti[0]->PuntoIniziale(a);
    EXPECT_NEAR(a.x, 10, 1e-9);
    EXPECT_EQ(a.z, 0);
    // The developed plan: forward along the ridge, back on the other side, closed, moved by its
    // own extents only.
    CLivello* l10 = doc.TrovaLivello(10);
    ASSERT_EQ(ContaTipo(l10, ENTE_SEGMENTO), 8);
    CPuntoXYZ inizio, fine, punta;
    l10->enti[0]->PuntoIniziale(inizio);
    l10->enti[7]->PuntoFinale(fine);
    l10->enti[1]->PuntoFinale(punta);
    EXPECT_NEAR(inizio.x, fine.x, 1e-9);
    EXPECT_NEAR(inizio.y, fine.y, 1e-9);
    EXPECT_NEAR(inizio.x, 10, 1e-9);
    EXPECT_NEAR(inizio.y, 0, 1e-9);
    EXPECT_NEAR(punta.x, 10 + 2 * std::sqrt(100.0 * 100 + 25), 1e-9);
    for (INT_PTR i = 0; i < l10->enti.GetSize(); ++i) EXPECT_EQ(l10->enti[i]->colore, l10->colore);
}

TEST_F(ImportaSuola, ErroriLascianoIlDisegno)
{
    doc.annulla.Close();
    const CString percorso = FileSuola();
    CVantrelDoc::scegliFileIntegra = [percorso](CString& p) {
        p = percorso;
        return true;
    };
    // Layer 12 missing.
    for (INT_PTR i = doc.livelli.GetSize() - 1; i >= 0; --i)
        if (doc.livelli[i]->numero == 12) {
            delete doc.livelli[i];
            doc.livelli.RemoveAt(i);
        }
    CSuola3D suola(&doc);
    EXPECT_FALSE(suola.Importa());
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Manca il livello 12");
    EXPECT_EQ(ContaTipo(doc.TrovaLivello(11), ENTE_SEGMENTO), 0);
    // No file chosen: false, no message.
    messaggi.Svuota();
    CVantrelDoc::scegliFileIntegra = [](CString&) { return false; };
    EXPECT_FALSE(suola.Importa());
    EXPECT_TRUE(messaggi.Testi().empty());
}

// The edge outline closed by a dashed line, its sides drawn in any order and either way round: the
// chain left without the dashed line runs from the bottom up, so every wall column starts on the
// support (height 10) and ends at the seating (30).
TEST_F(Suola3D, SezioneDisegnataInOgniOrdine)
{
    struct Lato
    {
        double x1, y1, x2, y2;
        int stile;
    };
    const std::vector<Lato> sezione = {{-10, 0, -2, 0, 0}, {-2, 0, 0, 40, 0}, {0, 40, -10, 40, 0}, {-10, 40, -10, 0, 1}};
    for (int caso = 0; caso < 8; ++caso) {
        const size_t primo = static_cast<size_t>(caso % 4);
        const bool rovescio = caso >= 4;
        SCOPED_TRACE(caso);
        doc.annulla.New(&doc, nullptr);
        PreparaLivelli(doc, 16);
        Poligono({{0, -40}, {200, -40}, {200, 40}, {0, 40}}, 10, true);
        Linea(0, 30, 200, 30, 11);
        Linea(-20, 10, 220, 10, 12);
        for (size_t k = 0; k < sezione.size(); ++k) {
            // Drawn the other way round: each side reversed, the sides in the opposite order.
            const size_t i = rovescio ? (primo + sezione.size() - k) % sezione.size() : (primo + k) % sezione.size();
            const Lato& l = sezione[i];
            if (rovescio) Linea(l.x2, l.y2, l.x1, l.y1, 13, l.stile);
            else Linea(l.x1, l.y1, l.x2, l.y2, 13, l.stile);
        }
        Poligono({{-5, 0}, {0, 0}, {0, 5}, {-5, 5}}, 14, true);
        doc.annulla.Close();
        CSuola3D suola(&doc);
        ASSERT_TRUE(suola.Genera());
        ASSERT_EQ(suola.Triangoli().size(), 2u * 19 * 56);
        double zmin = 1e9, zmax = -1e9;
        for (const Triangolo3D& t : suola.Triangoli())
            for (const auto& v : t.v) {
                zmin = std::min(zmin, v[2]);
                zmax = std::max(zmax, v[2]);
            }
        EXPECT_NEAR(zmin, 10, 1e-6);
        EXPECT_NEAR(zmax, 30, 1e-6);
    }
}

} // namespace
