// The catalogue's commands on the profiles' document operations, as the program registers them:
// each command one undo step.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SupportoCatalogo.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "blocks/CBlocco.h"
#include "blocks/Disposizione.h"
#include "blocks/DisposizioneDialogo.h"
#include "blocks/ElencoBlocchi.h"
#include "entities/CSegmento.h"
#include "profiles/edit/AgganciModifica.h"
#include "profiles/edit/MakeUpDisegno.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"

namespace {

class OperazioniProfili : public ConCatalogo
{
protected:
    void SetUp() override
    {
        ConCatalogo::SetUp();
        RegistraOperazioniProfili();
    }
    void TearDown() override
    {
        OperazioniCatalogo() = ServiziCatalogo();
        AgganciModifica() = ServiziModifica();
        CVantrelDoc::segmentoDaRetta = nullptr;
        CVantrelDoc::scegliFileCartiglio = nullptr;
        ConCatalogo::TearDown();
    }
    CEnte* Trova(double x1, double y1, double x2, double y2) const
    {
        for (CEnte* e : Presenti(doc)) {
            const GeometriaEnte& g = e->geometria;
            auto vicino = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
            if ((vicino(g.x1, x1) && vicino(g.y1, y1) && vicino(g.x2, x2) && vicino(g.y2, y2)) ||
                (vicino(g.x1, x2) && vicino(g.y1, y2) && vicino(g.x2, x1) && vicino(g.y2, y1)))
                return e;
        }
        return nullptr;
    }
};

TEST_F(OperazioniProfili, MirrorDuePuntiInUnPasso)
{
    CEnte* s = Aggiungi(new CSegmento(CPuntoXYZ(10, 10), CPuntoXYZ(20, 20)));
    s->Evidenzia(true);
    doc->AggiornaSelezione(false);
    const int prima = doc->annulla.IndiceAnnulla();
    Avvia(32914);
    Clic(CPuntoXYZ(0, 0));
    Clic(CPuntoXYZ(10, 0));
    EXPECT_NE(Trova(10, -10, 20, -20), nullptr);
    EXPECT_EQ(Trova(10, 10, 20, 20), nullptr);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_NE(Trova(10, 10, 20, 20), nullptr);
    EXPECT_EQ(Trova(10, -10, 20, -20), nullptr);
}

TEST_F(OperazioniProfili, ScaricoLineareDalComando)
{
    Aggiungi(new CSegmento(CPuntoXYZ(50, 50), CPuntoXYZ(150, 50)));
    Aggiungi(new CSegmento(CPuntoXYZ(150, 50), CPuntoXYZ(150, 150)));
    G().SpigoloAutomatico = false;
    G().TrimEnti = false;
    Avvia(32965, {"4"});
    const int prima = doc->annulla.IndiceAnnulla();
    Clic(CPuntoXYZ(140, 50));
    Clic(CPuntoXYZ(150, 60));
    const double d = G().DistanzaImpostata / std::sqrt(2.0);
    EXPECT_NE(Trova(150, 50, 150 + d, 50 - d), nullptr) << G().DistanzaImpostata;
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
}

// The selection's offset reaches the constructions' profile chaining: a selected square gives its
// offset, in one undo step.
TEST_F(OperazioniProfili, OffsetDellaSelezioneConIProfiliDelleCostruzioni)
{
    const CPuntoXYZ v[4] = {CPuntoXYZ(0, 0), CPuntoXYZ(10, 0), CPuntoXYZ(10, 10), CPuntoXYZ(0, 10)};
    for (int i = 0; i < 4; ++i) Aggiungi(new CSegmento(v[i], v[(i + 1) % 4]))->Evidenzia(true);
    doc->AggiornaSelezione(false);
    ASSERT_EQ(doc->contaSelezionati, 4);
    const int prima = doc->annulla.IndiceAnnulla();
    ASSERT_GT(doc->OffsetSelezione(1, 0.001, 1, true, 0, false), 0);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    // The square outward by 1 with sharp corners.
    EXPECT_NE(Trova(-1, -1, 11, -1), nullptr);
    EXPECT_NE(Trova(11, 11, -1, 11), nullptr);
}

// "Corregge le discontinuita'" as the menu runs it (threshold 1) on a closed plate with a slot
// 0.85 wide across the axes, drawn either way round: the walls lie closer than the threshold but
// neither lies on the other, so every entity stays and the drawing stays closed.
TEST_F(OperazioniProfili, CorrettoreLasciaIntattaUnAsolaStretta)
{
    for (const bool orario : {false, true}) {
        SCOPED_TRACE(orario ? "clockwise" : "counter-clockwise");
        for (CEnte* e : Presenti(doc)) doc->EliminaEnte(e);
        const CPuntoXYZ piastra[4] = {CPuntoXYZ(0, 0), CPuntoXYZ(40, 0), CPuntoXYZ(40, 40), CPuntoXYZ(0, 40)};
        const CPuntoXYZ asola[4] = {CPuntoXYZ(10, 10), CPuntoXYZ(25, 25), CPuntoXYZ(24.3, 25.5), CPuntoXYZ(9.5, 10.7)};
        for (int i = 0; i < 4; ++i) {
            Aggiungi(new CSegmento(piastra[i], piastra[(i + 1) % 4]));
            if (orario) Aggiungi(new CSegmento(asola[(i + 1) % 4], asola[i]));
            else Aggiungi(new CSegmento(asola[i], asola[(i + 1) % 4]));
        }
        auto estremi = [&] {
            std::vector<std::pair<double, double>> v;
            for (CEnte* e : Presenti(doc)) {
                v.emplace_back(e->geometria.x1, e->geometria.y1);
                v.emplace_back(e->geometria.x2, e->geometria.y2);
            }
            std::sort(v.begin(), v.end());
            return v;
        };
        const auto prima = estremi();
        MessaggiRegistrati messaggi;
        CMakeUp::CorreggiDisegno(*doc, 0.001, 1.0, true, [](CMakeUp& correttore) {
            EXPECT_EQ(std::string(correttore.rigaReport2.GetString()), "Il disegno \xe8 perfetto!");
        });
        EXPECT_EQ(Presenti(doc).size(), 8u);
        // Every end still meets exactly one other.
        const auto dopo = estremi();
        EXPECT_EQ(dopo, prima);
        for (size_t i = 0; i + 1 < dopo.size(); i += 2) {
            EXPECT_NEAR(dopo[i].first, dopo[i + 1].first, 1e-9);
            EXPECT_NEAR(dopo[i].second, dopo[i + 1].second, 1e-9);
        }
    }
}

// A block made of the selection through the block list, then exploded by picking it: each
// command one undo step, undone back to the segments.
TEST_F(OperazioniProfili, BloccoCreatoEdEsplosoDaiComandi)
{
    for (int i = 0; i < 3; ++i)
        Aggiungi(new CSegmento(CPuntoXYZ(0, 10 * i), CPuntoXYZ(40, 10 * i)))->Evidenzia(true);
    doc->AggiornaSelezione(false);
    DialoghiRegistrati dialoghi;
    int liste = 0;
    dialoghi.Registra(IDD_ELENCO_BLOCCHI, [&liste](CWnd& w) {
        ++liste;
        static_cast<CDialog&>(w).EndDialog(IDOK);
    });
    G().Vista = v;
    const int prima = doc->annulla.IndiceAnnulla();
    G().AvviaComando(33320);
    EXPECT_EQ(liste, 1);
    std::vector<CEnte*> presenti = Presenti(doc);
    ASSERT_EQ(presenti.size(), 1u);
    auto* blocco = dynamic_cast<CBlocco*>(presenti[0]);
    ASSERT_NE(blocco, nullptr);
    EXPECT_EQ(blocco->enti.GetSize(), 3);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);

    for (CEnte* e : Presenti(doc)) e->Evidenzia(false);
    doc->AggiornaSelezione(false);
    MessaggiRegistrati messaggi;
    const int primaEsplosione = doc->annulla.IndiceAnnulla();
    Avvia(33321);
    Muovi(CPuntoXYZ(20, 10));
    Clic(CPuntoXYZ(20, 10));
    EXPECT_TRUE(blocco->Cancellato());
    EXPECT_NE(Trova(0, 0, 40, 0), nullptr);
    EXPECT_NE(Trova(0, 10, 40, 10), nullptr);
    EXPECT_NE(Trova(0, 20, 40, 20), nullptr);
    EXPECT_EQ(Presenti(doc).size(), 3u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - primaEsplosione, 1);
    ASSERT_TRUE(doc->Annulla());
    presenti = Presenti(doc);
    ASSERT_EQ(presenti.size(), 1u);
    EXPECT_EQ(presenti[0]->Tipo(), ENTE_BLOCCO);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc).size(), 3u);
    EXPECT_NE(Trova(0, 10, 40, 10), nullptr);
}

// The rectangle command's builder reached by name: its four sides in one undo step.
TEST_F(OperazioniProfili, RettangoloDalCostruttoreInUnPasso)
{
    Avvia(32992);
    const int prima = doc->annulla.IndiceAnnulla();
    Clic(CPuntoXYZ(0, 0));
    Clic(CPuntoXYZ(30, 20));
    EXPECT_EQ(Presenti(doc).size(), 4u);
    EXPECT_NE(Trova(0, 0, 30, 0), nullptr);
    EXPECT_NE(Trova(30, 0, 30, 20), nullptr);
    EXPECT_NE(Trova(30, 20, 0, 20), nullptr);
    EXPECT_NE(Trova(0, 20, 0, 0), nullptr);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_TRUE(Presenti(doc).empty());
}

// Every builder by name with the values in the figure commands' order gives entities; a refused
// request or an unknown name gives none and leaves the list empty.
TEST_F(OperazioniProfili, OgniCostruttorePerNome)
{
    CSegmento base(CPuntoXYZ(0, 0), CPuntoXYZ(30, 0));
    struct Caso
    {
        const char* nome;
        std::vector<double> valori;
        bool fatto;
    };
    const Caso casi[] = {
        {"CreaRettangolo", {}, true},
        {"CreaRettangoloRaccordato", {3}, true},
        {"CreaRettangoloRaccordato", {50}, false},
        {"CreaRettangoloSmussato", {3}, true},
        {"CreaTriangolo", {20, 20}, true},
        {"CreaTriangolo", {1, 1}, false},
        {"CreaCappelloDaPrete", {5, 0.3, 40, 5, 0.3}, true},
        {"CreaPoligonoRegolare", {10, 6, 0}, true},
        {"CreaEllissoide", {60, 30, 10, 0}, true},
        {"CreaAsola", {40, 10, 0}, true},
        {"CreaAsolaCircolare", {30, 6, 0, 1.5}, true},
        {"CreaCoronaCircolare", {10, 20, 0, 1.5}, true},
        {"CreaEllisse", {60, 30, 0, 0, 0, 4}, true},
        {"CreaEllisseArchi", {60, 30, 0, 1, 0, 0}, true},
        {"CreaEllisseArchi", {60, 30, 0, 0, 0, 0}, false},
        {"CreaEllisseCurva", {60, 30, 0, 0.01, 1, 2, 0, 0, 8}, true},
        {"CreaNulla", {}, false},
    };
    for (const Caso& c : casi) {
        FiguraRichiesta r;
        r.p1 = CPuntoXYZ(0, 0);
        r.p2 = CPuntoXYZ(40, 30);
        if (std::string(c.nome) == "CreaTriangolo") {
            r.ente = &base;
            r.p2 = CPuntoXYZ(15, 10);
        }
        r.valori = c.valori;
        CArrayEnti figura;
        const bool fatto = OperazioniCatalogo().creaFigura(c.nome, r, figura);
        EXPECT_EQ(fatto, c.fatto) << c.nome;
        EXPECT_EQ(figura.GetSize() > 0, c.fatto) << c.nome;
        for (INT_PTR i = 0; i < figura.GetSize(); ++i) delete figura[i];
    }
}

// An entity picked after a block joins a copy of it: the block and the entity replaced by the new
// block in one undo step.
TEST_F(OperazioniProfili, EnteUnitoAlBloccoInUnPasso)
{
    auto* blocco = new CBlocco("B", 0, 0);
    blocco->AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(40, 0)));
    blocco->Ricalcola();
    Aggiungi(blocco);
    CEnte* altro = Aggiungi(new CSegmento(CPuntoXYZ(0, 30), CPuntoXYZ(40, 30)));
    Avvia(33326);
    const int prima = doc->annulla.IndiceAnnulla();
    Muovi(CPuntoXYZ(20, 0));
    Clic(CPuntoXYZ(20, 0));
    Muovi(CPuntoXYZ(20, 30));
    Clic(CPuntoXYZ(20, 30));
    EXPECT_TRUE(blocco->Cancellato());
    EXPECT_TRUE(altro->Cancellato());
    const std::vector<CEnte*> presenti = Presenti(doc);
    ASSERT_EQ(presenti.size(), 1u);
    auto* unito = dynamic_cast<CBlocco*>(presenti[0]);
    ASSERT_NE(unito, nullptr);
    EXPECT_EQ(unito->enti.GetSize(), 2);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc).size(), 2u);
    EXPECT_FALSE(blocco->Cancellato());
}

// The title block command with the file the person chose: its sheet over the drawing, in one
// undo step; a cancelled choice changes nothing.
TEST_F(OperazioniProfili, CartiglioDalComandoInUnPasso)
{
    CString percorso;
    {
        CVantrelDoc cartiglio(false, false, false, false, false, true);
        PreparaLivelli(cartiglio, 2);
        cartiglio.AggiungiEnteAlNumero(new CSegmento(0, 0, 0, 297, 0, 0), 1, false);
        cartiglio.AggiungiEnteAlNumero(new CSegmento(297, 0, 0, 297, 210, 0), 1, false);
        CIngombro campo;
        campo.rettangolo = CQuadrotto(0, 0, 297, 210);
        campo.nome = "A4";
        cartiglio.ingombroCorrente = static_cast<int>(cartiglio.ingombri.Add(campo));
        percorso = CartellaTest() + "cartiglio_catalogo.qdx";
        ASSERT_TRUE(cartiglio.ScriviDisegno(percorso, 0xFFFF, true));
        cartiglio.DeleteContents();
    }
    Aggiungi(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(400, 100)));
    MessaggiRegistrati messaggi;
    G().Vista = v;
    CVantrelDoc::scegliFileCartiglio = [](CString&) { return false; };
    int prima = doc->annulla.IndiceAnnulla();
    G().AvviaComando(33080);
    EXPECT_EQ(Presenti(doc).size(), 1u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), prima);

    CVantrelDoc::scegliFileCartiglio = [percorso](CString& scelto) {
        scelto = percorso;
        return true;
    };
    prima = doc->annulla.IndiceAnnulla();
    G().AvviaComando(33080);
    CVantrelDoc::scegliFileCartiglio = nullptr;
    EXPECT_GT(Presenti(doc).size(), 1u);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc).size(), 1u);
}

// An arrangement along the line of two points, its parameters confirmed in its dialog: the
// arrangement added in one undo step; then edited through its command (Cancel changes nothing)
// and through its hook.
TEST_F(OperazioniProfili, DisposizioneLungoUnaLineaInUnPasso)
{
    DialoghiRegistrati dialoghi;
    int visti = 0;
    for (int i = 0; i < 3; ++i)
        dialoghi.Registra(IDD_DISPONI_BLOCCHI, [&visti](CWnd& w) {
            ++visti;
            CliccaControllo(w, IDOK);
        });
    MessaggiRegistrati messaggi;
    Avvia(33327);
    const int prima = doc->annulla.IndiceAnnulla();
    Clic(CPuntoXYZ(0, 0));
    Clic(CPuntoXYZ(100, 0));
    EXPECT_EQ(visti, 1);
    const std::vector<CEnte*> presenti = Presenti(doc);
    ASSERT_EQ(presenti.size(), 1u);
    CDisposizione* disposizione = ComeDisposizione(presenti[0]);
    ASSERT_NE(disposizione, nullptr);
    EXPECT_EQ(disposizione->percorso.GetSize(), 1);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    // Edited through its command: Cancel changes nothing.
    G().Esc();
    G().Esc();
    const CQuadrotto q = disposizione->Estensione();
    const CPuntoXYZ dentro((q.xmin + q.xmax) / 2, (q.ymin + q.ymax) / 2);
    {
        DialoghiRegistrati annulla;
        annulla.Registra(IDD_DISPONI_BLOCCHI, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
        Avvia(33331);
        Muovi(dentro);
        Clic(dentro);
        EXPECT_EQ(annulla.Aperti().size(), 1u);
    }
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 1);
    EXPECT_FALSE(disposizione->Cancellato());
    // Confirmed: a copy takes its place in one step.
    Muovi(dentro);
    Clic(dentro);
    EXPECT_EQ(visti, 2);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - prima, 2);
    EXPECT_EQ(G().Comando, 33331);
    ASSERT_TRUE(disposizione->Cancellato());
    ASSERT_TRUE(doc->Annulla());
    EXPECT_FALSE(disposizione->Cancellato());
    // And through the hook, which hands the copy back.
    CEnte* modificata = OperazioniCatalogo().modificaDisposizione(doc, disposizione);
    EXPECT_EQ(visti, 3);
    ASSERT_NE(modificata, nullptr);
    EXPECT_NE(modificata, disposizione);
    EXPECT_TRUE(disposizione->Cancellato());
    EXPECT_EQ(Presenti(doc), std::vector<CEnte*>{modificata});
    ASSERT_TRUE(doc->Annulla());
    ASSERT_TRUE(doc->Annulla());
    EXPECT_TRUE(Presenti(doc).empty());
}

} // namespace

TEST_F(OperazioniProfili, QuotaturaAutomaticaDalComandoInUnPasso)
{
    const double x[5] = {0, 100, 100, 0, 0}, y[5] = {0, 0, 50, 50, 0};
    for (int i = 0; i < 4; ++i) Aggiungi(new CSegmento(CPuntoXYZ(x[i], y[i]), CPuntoXYZ(x[i + 1], y[i + 1])));
    const size_t prima = Presenti(doc).size();
    const int passi = doc->annulla.IndiceAnnulla();
    MessaggiRegistrati messaggi;
    // The sizes made for the drawing are not kept in the style.
    messaggi.Rispondi(IDNO);
    {
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
        G().AvviaComando(33081);
    }
    int quote = 0;
    for (CEnte* e : Presenti(doc)) quote += e->Tipo() == ENTE_QUOTA;
    EXPECT_GE(quote, 2);
    EXPECT_EQ(Presenti(doc).size(), prima + static_cast<size_t>(quote));
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(Presenti(doc).size(), prima);
}
