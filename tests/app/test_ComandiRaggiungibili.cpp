// Every command of the program's menus and tool bars reaches code: the real frame, as the program
// starts it, with a drawing open, gets each id of the resources and of the command router; dialogs are cancelled and message
// boxes answered, and no id may end in "Funzione non disponibile" unless the outside program it
// calls is absent. Besides, the commands that were wired late, each with what a user sees.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "app/CMainFrame.h"
#include "app/CVantrelApp.h"
#include "app/Instradamento.h"
#include "app/TestiCornice.h"
#include "blocks/CBlocco.h"
#include "blocks/ElencoBlocchi.h"
#include "commands/view/CVantrelView.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "integration/ComponentiEsterni.h"
#include "integration/Traduzione.h"
#include "integration/outside/Gestionale.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/DescrizioneFinestra.h"
#include "../integration_outside/DispatchFinto.h"
#include "ui/ModelliDialoghiCondivisi.h"

CString CartellaTest();

namespace {

// The ids of every MENUITEM of the program's menus and every BUTTON of its tool bars.
std::set<UINT> IdDelleRisorseRaggiungibili()
{
    std::set<UINT> id;
    const struct
    {
        const char* file;
        const char* modello;
    } fonti[] = {{"/app/resources/Vantrel.rc", R"(^\s*MENUITEM\s+"[^"]*"\s*,\s*(\d+))"},
                 {"/app/resources/Barre.rc", R"(^\s*BUTTON\s+(\d+))"}};
    for (const auto& f : fonti) {
        QFile file(QString(VANTREL_CARTELLA_SORGENTI) + f.file);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << f.file;
        const QRegularExpression re(f.modello, QRegularExpression::MultilineOption);
        const QString testo = QString::fromLatin1(file.readAll());
        for (auto it = re.globalMatch(testo); it.hasNext();) id.insert(it.next().captured(1).toUInt());
    }
    return id;
}

// The answer a careful user gives: cancel or no where a box offers it.
int RispostaPrudente(UINT tipo)
{
    switch (tipo & 0xF) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

// A drawing with a gap of half a unit between two segments that should meet.
CString ScriviDisegnoConSalto(const char* nome)
{
    const CString percorso = CartellaTest() + nome;
    CVantrelDoc doc;
    doc.OnNewDocument();
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)));
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(100.5, 0), CPuntoXYZ(100.5, 80)));
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(100.5, 80), CPuntoXYZ(0, 80)));
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 80), CPuntoXYZ(0, 0)));
    EXPECT_TRUE(doc.OnSaveDocument(percorso));
    return percorso;
}

struct ProgrammaAperto
{
    std::unique_ptr<CVantrelApp> app = std::make_unique<CVantrelApp>();
    CMainFrame* cornice = nullptr;
    CVantrelDoc* doc = nullptr;
    CMDIChildWnd* figlio = nullptr;
    explicit ProgrammaAperto(const CString& disegno)
    {
        app->ImpostaArgomenti({disegno});
        if (!app->InitInstance()) return;
        cornice = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        figlio = cornice ? cornice->MDIGetActive() : nullptr;
        doc = figlio ? dynamic_cast<CVantrelDoc*>(figlio->GetActiveDocument()) : nullptr;
    }
    ~ProgrammaAperto()
    {
        if (!cornice) return;
        for (CDocTemplate* t : app->Modelli())
            for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
        cornice->SendMessage(WM_CLOSE);
        ElaboraMessaggiInCoda();
        app->ExitInstance();
    }
    // The ends of the drawing's segments that meet no other end.
    int EstremiLiberi() const
    {
        std::vector<CPuntoXYZ> estremi;
        for (INT_PTR l = 0; l < doc->livelli.GetSize(); ++l) {
            CLivello* livello = doc->livelli[l];
            if (livello->numero < 0) continue;
            for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i)
                if (auto* s = dynamic_cast<CSegmento*>(livello->enti[i]); s && !s->Cancellato()) {
                    CPuntoXYZ a, b;
                    if (s->PuntoIniziale(a)) estremi.push_back(a);
                    if (s->PuntoFinale(b)) estremi.push_back(b);
                }
        }
        int liberi = 0;
        for (size_t i = 0; i < estremi.size(); ++i) {
            int uguali = 0;
            for (size_t j = 0; j < estremi.size(); ++j)
                if (i != j && std::hypot(estremi[i].x - estremi[j].x, estremi[i].y - estremi[j].y) < 1e-6) ++uguali;
            if (uguali == 0) ++liberi;
        }
        return liberi;
    }
};

// The id of the item of the frame's menu bar with that text (mnemonics left out); 0 when absent.
UINT VoceDelMenu(CMainFrame& cornice, const char* menu, const char* voce)
{
    auto testoSenzaTasto = [](CMenu& m, UINT i) {
        CString testo;
        m.GetMenuString(i, testo, MF_BYPOSITION);
        testo.Remove('&');
        return testo;
    };
    CMenu* barra = CMenu::FromHandle(cornice.GetMenu());
    if (!barra) return 0;
    for (UINT i = 0; i < barra->GetMenuItemCount(); ++i) {
        CMenu* tendina = testoSenzaTasto(*barra, i) == menu ? barra->GetSubMenu(static_cast<int>(i)) : nullptr;
        if (!tendina) continue;
        for (UINT k = 0; k < tendina->GetMenuItemCount(); ++k)
            if (testoSenzaTasto(*tendina, k) == voce) return tendina->GetMenuItemID(static_cast<int>(k));
    }
    return 0;
}

} // namespace

TEST(ComandiRaggiungibili, OgniVoceDeiMenuEDelleBarreRaggiungeIlSuoCodice)
{
    // No desktop services started from the test.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const CString disegno = ScriviDisegnoConSalto("raggiungibili.qdx");
    ProgrammaAperto p(disegno);
    ASSERT_NE(p.doc, nullptr);
    std::set<UINT> tutti = IdDelleRisorseRaggiungibili();
    ASSERT_GT(tutti.size(), 300u);
    // And every id of the router, those no menu carries yet (context menus, keys) too.
    for (UINT id = 32812; id <= 34062; ++id)
        if (NelRouter(id)) tutti.insert(id);
    tutti.insert(34004);
    tutti.insert(34005);
    // Not sent: they end the program or close the drawing the others need.
    const std::set<UINT> chiudono = {57665, 57602, 33593, 34021, 34022};
    // Left to the outside programs that are absent here:
    // 33511 "Esporta DFF": the DFF file is written from the saved drawing by the outside DFF
    // export component; the document's writer for it is not built.
    const std::set<UINT> lasciatiFuori = {33511};

    DialoghiRegistrati dialoghi;
    std::vector<CString> testi;
    auto prima = ImpostaGestoreMessaggi([&](const RichiestaMessaggio& r) {
        testi.push_back(r.testo);
        return RispostaPrudente(r.tipo);
    });
    std::vector<UINT> mancanti;
    for (UINT id : tutti) {
        if (chiudono.count(id)) continue;
        testi.clear();
        p.cornice->SendMessage(WM_COMMAND, id, 0);
        ElaboraMessaggiInCoda();
        for (const CString& t : testi)
            if (t.Find("Funzione non disponibile") >= 0 && !lasciatiFuori.count(id)) mancanti.push_back(id);
        // Back to the idle command and to the drawing, whatever the command opened.
        p.cornice->GestoreComandi.AvviaComando(0);
        if (p.cornice->MDIGetActive() != p.figlio) p.cornice->MDIActivate(p.figlio);
    }
    ImpostaGestoreMessaggi(prima);
    CString elenco;
    for (UINT id : mancanti) elenco.AppendFormat("%u ", id);
    EXPECT_TRUE(mancanti.empty()) << "unreachable: " << elenco.GetString();
}

// The text, hatch, block and dimension-edit commands the engine carries are in a menu or a bar: the
// hatch edits, the block pivot, joining, the arrangements along a path and the stroke-font text
// library had no way in.
TEST(ComandiRaggiungibili, ComandiDiTestiCampitureBlocchiNeiMenu)
{
    const std::set<UINT> raggiungibili = IdDelleRisorseRaggiungibili();
    std::vector<UINT> assenti;
    for (const auto& [da, a] : {std::pair<UINT, UINT>{33100, 33108}, {33320, 33331}, {33403, 33406}, {33512, 33523}, {32954, 32954}})
        for (UINT id = da; id <= a; ++id)
            if (!raggiungibili.count(id)) assenti.push_back(id);
    EXPECT_EQ(assenti, std::vector<UINT>{});
}

// The slab outline commands are in a menu and on the slab bar, each with its prompt and tip: they
// were registered with the engine and reached by nothing.
TEST(ComandiRaggiungibili, ComandiDellaLastraNelMenuENellaBarra)
{
    const std::set<UINT> raggiungibili = IdDelleRisorseRaggiungibili();
    for (UINT id : {33912u, 33913u, 33914u, 33915u, 33956u, 33958u, 33982u}) {
        EXPECT_TRUE(raggiungibili.count(id)) << id;
        CString prompt, tip;
        DividiPromptSuggerimento(TraduciStringa(id), prompt, tip);
        EXPECT_FALSE(prompt.IsEmpty()) << id;
        EXPECT_FALSE(tip.IsEmpty()) << id;
    }
    EXPECT_EQ(TraduciStringa(62953), CString("Lastra"));
}

// The dimension and hatch commands are offered with a drawing in view: the current dimension and
// hatch styles always exist. They were greyed in every menu and bar, out of the user's reach.
TEST(ComandiRaggiungibili, QuoteECampitureAbilitateConUnDisegno)
{
    ProgrammaAperto p(ScriviDisegnoConSalto("quote.qdx"));
    ASSERT_NE(p.doc, nullptr);
    struct Voce : CCmdUI
    {
        BOOL abilitato = FALSE;
        void Enable(BOOL b = TRUE) override { abilitato = b; }
        void SetCheck(int) override {}
    };
    for (UINT id : {33072u, 33075u, 33076u, 33078u, 33079u, 33080u, 33081u, 33110u, 33512u, 33513u, 33514u, 33532u}) {
        Voce voce;
        voce.m_nID = id;
        voce.DoUpdate(p.cornice, FALSE);
        EXPECT_TRUE(voce.abilitato) << id;
    }
}

// "Aggiorna" refreshes the library blocks (nothing to refresh here, and the user is told so);
// "Elenco" opens the block list; both from the menu's ids through the frame.
TEST(ComandiRaggiungibili, AggiornaEdElencoDeiBlocchi)
{
    ProgrammaAperto p(ScriviDisegnoConSalto("blocchi.qdx"));
    ASSERT_NE(p.doc, nullptr);
    DialoghiRegistrati dialoghi;
    std::vector<RichiestaMessaggio> visti;
    auto prima = ImpostaGestoreMessaggi([&](const RichiestaMessaggio& r) {
        visti.push_back(r);
        return IDOK;
    });
    p.cornice->SendMessage(WM_COMMAND, 33325, 0);
    ASSERT_EQ(visti.size(), 1u);
    EXPECT_LT(visti[0].testo.Find("Funzione non disponibile"), 0) << visti[0].testo.GetString();
    EXPECT_FALSE(p.doc->annulla.IsOpen());
    visti.clear();
    // The list is shown for the drawing; cancelled, nothing changes and no message is shown.
    p.cornice->SendMessage(WM_COMMAND, 33332, 0);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].idModello, IDD_ELENCO_BLOCCHI);
    EXPECT_TRUE(visti.empty());
    // Both enabled with a drawing.
    struct Voce : CCmdUI
    {
        BOOL abilitato = FALSE;
        void Enable(BOOL b = TRUE) override { abilitato = b; }
        void SetCheck(int) override {}
    };
    for (UINT id : {33325u, 33332u}) {
        Voce voce;
        voce.m_nID = id;
        voce.DoUpdate(p.cornice, FALSE);
        EXPECT_TRUE(voce.abilitato) << id;
    }
    ImpostaGestoreMessaggi(prima);
}

// "Corregge le discontinuita'": the form "MakeUp" with the two thresholds (the minimum from the
// engine, the maximum from the settings); cancelled nothing changes; confirmed the gap is closed,
// the thresholds kept, and one undo brings the gap back.
// The lead-in value forms show their pictures: the straight lead-in (Ctrl+3) asks with picture
// 873, and the pictures of the arc lead-in (872) and the lead-in at an angle (929) are there too,
// each filling the form's 141 x 141 frame. The frame stood empty.
TEST(ComandiRaggiungibili, FigureDeiModuliDegliAttacchi)
{
    ProgrammaAperto p(ScriviDisegnoConSalto("attacchi.qdx"));
    ASSERT_NE(p.doc, nullptr);
    for (UINT id : {872u, 873u, 929u}) {
        SCOPED_TRACE(id);
        CBitmap figura;
        ASSERT_TRUE(figura.LoadBitmap(id));
        BITMAP b{};
        ASSERT_NE(figura.GetBitmap(&b), 0);
        EXPECT_EQ(b.bmWidth, 141);
        EXPECT_EQ(b.bmHeight, 141);
    }
    DialoghiRegistrati dialoghi;
    UINT immagine = 0;
    const CString foto = CString(VANTREL_CARTELLA_BUILD) + "/app_modulo_attacco_diritto.png";
    dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [&](CWnd& w) {
        immagine = dynamic_cast<CDescrizioneFinestra&>(w).m_nImmagine;
        EXPECT_TRUE(SalvaImmagineFinestra(w, foto));
        CliccaControllo(w, IDCANCEL);
    });
    p.cornice->SendMessage(WM_COMMAND, 33393, 0);
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(immagine, 873u);
    // The form shows it: the green lead-in and the red lead-out of the picture are on the form.
    const QImage modulo(QString::fromLocal8Bit(foto.GetString()));
    ASSERT_FALSE(modulo.isNull());
    int verdi = 0, rossi = 0;
    for (int y = 0; y < modulo.height(); ++y)
        for (int x = 0; x < modulo.width(); ++x) {
            const QRgb c = modulo.pixel(x, y);
            verdi += qRed(c) < 40 && qGreen(c) > 120 && qBlue(c) < 40;
            rossi += qRed(c) > 170 && qGreen(c) < 40 && qBlue(c) < 40;
        }
    EXPECT_GT(verdi, 40);
    EXPECT_GT(rossi, 40);
}

TEST(ComandiRaggiungibili, CorreggeLeDiscontinuita)
{
    ProgrammaAperto p(ScriviDisegnoConSalto("salto.qdx"));
    ASSERT_NE(p.doc, nullptr);
    ASSERT_EQ(p.EstremiLiberi(), 2);
    p.app->WriteProfileString("", "MakeUpMax", "2.5");
    std::vector<RichiestaMessaggio> visti;
    auto prima = ImpostaGestoreMessaggi([&](const RichiestaMessaggio& r) {
        visti.push_back(r);
        return IDOK;
    });
    {
        DialoghiRegistrati dialoghi;
        CString titolo, minimo, massimo;
        dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [&](CWnd& w) {
            w.GetWindowText(titolo);
            auto& d = dynamic_cast<CDescrizioneFinestra&>(w);
            minimo = d.m_strEtichetta[0];
            massimo = d.m_strEtichetta[1];
            CliccaControllo(w, IDCANCEL);
        });
        p.cornice->SendMessage(WM_COMMAND, 33920, 0);
        ASSERT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_EQ(titolo, CString("MakeUp"));
        EXPECT_EQ(minimo, CString("Soglia minima di modifica"));
        EXPECT_EQ(massimo, CString("Soglia massima di modifica"));
        EXPECT_EQ(p.EstremiLiberi(), 2);
        EXPECT_TRUE(visti.empty());
    }
    {
        DialoghiRegistrati dialoghi;
        double valori[2] = {};
        dialoghi.Registra(IDD_DESCRIZIONE_FINESTRA, [&](CWnd& w) {
            auto& d = dynamic_cast<CDescrizioneFinestra&>(w);
            valori[0] = std::atof(d.m_strValore[0]);
            valori[1] = std::atof(d.m_strValore[1]);
            CliccaControllo(w, IDOK);
        });
        p.cornice->SendMessage(WM_COMMAND, 33920, 0);
        EXPECT_DOUBLE_EQ(valori[0], p.cornice->GestoreComandi.DistMin);
        EXPECT_DOUBLE_EQ(valori[1], 2.5);
    }
    EXPECT_EQ(p.EstremiLiberi(), 0);
    // The report of what was found and what is left.
    ASSERT_FALSE(visti.empty());
    EXPECT_LT(visti.back().testo.Find("Funzione non disponibile"), 0);
    EXPECT_EQ(std::atof(p.app->GetProfileString("", "MakeUpMax", "")), 2.5);
    EXPECT_FALSE(p.app->GetProfileString("", "MakeUpMin", "").IsEmpty());
    EXPECT_FALSE(p.doc->annulla.IsOpen());
    p.cornice->MDIGetActive()->GetActiveView()->SendMessage(WM_COMMAND, 57643, 0);
    EXPECT_EQ(p.EstremiLiberi(), 2) << "one undo step takes the whole repair back";
    ImpostaGestoreMessaggi(prima);
}

// The outside components' forms: without the tools component its warning names the missing
// program; the slab store without the management component does nothing; bound, the chosen slab's
// drawing opens, a bare name taken in the returned folder.
TEST(ComandiRaggiungibili, ComponentiEsterni)
{
    ProgrammaAperto p(ScriviDisegnoConSalto("componenti.qdx"));
    ASSERT_NE(p.doc, nullptr);
    ASSERT_NE(g_pComponentiEsterni, nullptr);
    std::vector<CString> testi;
    auto prima = ImpostaGestoreMessaggi([&](const RichiestaMessaggio& r) {
        testi.push_back(r.testo);
        return IDOK;
    });
    for (UINT id : {33928u, 33929u, 33936u}) {
        testi.clear();
        p.cornice->SendMessage(WM_COMMAND, id, 0);
        ASSERT_EQ(testi.size(), 1u) << id;
        EXPECT_GE(testi[0].Find("Manca programma"), 0) << testi[0].GetString();
        EXPECT_GE(testi[0].Find("Brolvik"), 0) << testi[0].GetString();
    }
    testi.clear();
    const int aperti = p.app->GetOpenDocumentCount();
    p.cornice->SendMessage(WM_COMMAND, 33927, 0);
    EXPECT_TRUE(testi.empty());
    EXPECT_EQ(p.app->GetOpenDocumentCount(), aperti);

    // Bound: the form chose "lastra7" in the test folder.
    const CString cartella = CartellaTest();
    CString senzaBarra = cartella;
    if (senzaBarra.Right(1) == "/") senzaBarra = senzaBarra.Left(senzaBarra.GetLength() - 1);
    {
        CVantrelDoc lastra;
        lastra.OnNewDocument();
        lastra.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(3000, 0)));
        ASSERT_TRUE(lastra.OnSaveDocument(cartella + "lastra7.QDX"));
    }
    CDispatchFinto tornex;
    tornex.Proprieta("Corvad_MagazzinoMarmo")
        .Proprieta("CORVAD_MagazzinoMarmo")
        .Proprieta("pCo_Nome_File_Lastra", CVariant::Testo("lastra7"))
        .Proprieta("pCo_Nome_File_Commessa", CVariant::Testo(senzaBarra))
        .Metodo("Apri_Form1");
    auto pausa = ImpostaPausaComponenti([](DWORD) {});
    CComponentiEsterni& c = *g_pComponentiEsterni;
    c.m_pDispTornex = &tornex;
    c.m_bTornex = true;
    p.cornice->SendMessage(WM_COMMAND, 33927, 0);
    c.m_pDispTornex = nullptr;
    c.m_bTornex = false;
    ImpostaPausaComponenti(pausa);
    EXPECT_EQ(tornex.Registro("Apri_Form1").size(), 1u);
    EXPECT_EQ(p.app->GetOpenDocumentCount(), aperti + 1);
    auto* aperto = dynamic_cast<CVantrelDoc*>(p.cornice->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(aperto, nullptr);
    EXPECT_GE(CString(aperto->GetPathName()).Find("lastra7"), 0);
    EXPECT_TRUE(testi.empty()) << (testi.empty() ? "" : testi[0].GetString());
    ImpostaGestoreMessaggi(prima);
}

// Parameters (33727) and properties (33755) of the one selected entity open their dialogs on it;
// the properties first take the selection away. Without a selection nothing opens.
TEST(ComandiRaggiungibili, ParametriEInformazioniDellEnteSelezionato)
{
    ProgrammaAperto p(ScriviDisegnoConSalto("ente.qdx"));
    ASSERT_NE(p.doc, nullptr);
    DialoghiRegistrati dialoghi;
    auto prima = ImpostaGestoreMessaggi([](const RichiestaMessaggio&) { return IDCANCEL; });
    p.cornice->SendMessage(WM_COMMAND, 33727, 0);
    EXPECT_TRUE(dialoghi.Aperti().empty());
    for (UINT id : {33727u, 33755u}) {
        CEnte* e = nullptr;
        for (INT_PTR l = 0; l < p.doc->livelli.GetSize() && !e; ++l)
            if (p.doc->livelli[l]->numero >= 0 && p.doc->livelli[l]->enti.GetSize() > 0) e = p.doc->livelli[l]->enti[0];
        ASSERT_NE(e, nullptr);
        e->Evidenzia(true);
        p.doc->AggiornaSelezione(false);
        ASSERT_EQ(p.doc->contaSelezionati, 1);
        const size_t aperti = dialoghi.Aperti().size();
        p.cornice->SendMessage(WM_COMMAND, id, 0);
        ASSERT_EQ(dialoghi.Aperti().size(), aperti + 1) << id;
        EXPECT_EQ(p.doc->contaSelezionati, id == 33755 ? 0 : 1) << id;
        p.doc->SelezionaEnti(false, false, false, 4095, false, false, 0, 0);
    }
    ImpostaGestoreMessaggi(prima);
}

// "Conferma e salva" of the full edit (mode 2): the selected chain stays, as the block
// "Profilo1" holding it, everything else goes; the drawing is saved as "ProfiliTemp.qdx" in the
// temporary folder and the program closes.
TEST(ComandiRaggiungibili, ConfermaESalvaDelFullEdit)
{
    ProgrammaAperto p(ScriviDisegnoConSalto("pieno2.qdx"));
    ASSERT_NE(p.doc, nullptr);
    char cartella[300] = {};
    GetTempPath(sizeof cartella, cartella);
    const CString salvato = CString(cartella) + "ProfiliTemp.qdx";
    DeleteFile(salvato);
    // The top and the left side meet at (0, 80): one chain.
    int scelti = 0;
    for (INT_PTR l = 0; l < p.doc->livelli.GetSize(); ++l) {
        if (p.doc->livelli[l]->numero < 0) continue;
        for (INT_PTR i = 0; i < p.doc->livelli[l]->enti.GetSize(); ++i) {
            CEnte* e = p.doc->livelli[l]->enti[i];
            CPuntoXYZ a, b;
            if (e->PuntoIniziale(a) && e->PuntoFinale(b) && std::fabs(b.x) < 1e-9 && (std::fabs(b.y - 80) < 1e-9 || std::fabs(b.y) < 1e-9) &&
                std::fabs(a.y - 80) < 1e-9) {
                e->Evidenzia(true);
                ++scelti;
            }
        }
    }
    ASSERT_EQ(scelti, 2);
    p.doc->AggiornaSelezione(false);
    ModoFullEdit = 2;
    auto prima = ImpostaGestoreMessaggi([](const RichiestaMessaggio& r) { return RispostaPrudente(r.tipo); });
    p.cornice->SendMessage(WM_COMMAND, 34022, 0);
    ElaboraMessaggiInCoda();
    ModoFullEdit = 0;
    ImpostaGestoreMessaggi(prima);
    EXPECT_EQ(p.app->GetOpenDocumentCount(), 0) << "the program closed";
    p.cornice = nullptr;
    p.app->ExitInstance();

    CVantrelDoc letto;
    letto.disegnoModello = false;
    ASSERT_TRUE(letto.LeggiDisegno(salvato));
    std::vector<CBlocco*> blocchi;
    int sciolti = 0;
    for (INT_PTR l = 0; l < letto.livelli.GetSize(); ++l) {
        if (letto.livelli[l]->numero < 0) continue;
        for (INT_PTR i = 0; i < letto.livelli[l]->enti.GetSize(); ++i) {
            CEnte* e = letto.livelli[l]->enti[i];
            if (e->Cancellato()) continue;
            if (auto* b = dynamic_cast<CBlocco*>(e)) blocchi.push_back(b);
            else ++sciolti;
        }
    }
    EXPECT_EQ(sciolti, 0);
    ASSERT_EQ(blocchi.size(), 1u);
    EXPECT_EQ(blocchi[0]->nome, CString("Profilo1"));
    EXPECT_EQ(blocchi[0]->enti.GetSize(), 2);
    DeleteFile(salvato);
}

// The frame's keys of the selection as a user presses them over the drawing: Delete ("CANC")
// erases the selection, Ctrl+Z brings it back, Ctrl+R gives the erasure again, Ctrl+G inverts
// the selection, Ctrl+X and Ctrl+C start "Centra" moving or copying it.
TEST(ComandiRaggiungibili, TastiDellaSelezione)
{
    ProgrammaAperto p(ScriviDisegnoConSalto("tasti.qdx"));
    ASSERT_NE(p.doc, nullptr);
    // The drawing's view with the focus, as the user types over it.
    CWnd* finestra = p.figlio->GetActiveView();
    ASSERT_NE(finestra, nullptr);
    p.cornice->MDIActivate(p.figlio);
    finestra->SetFocus();
    ElaboraMessaggiInCoda();
    // A first key ("U", a repaint) before the ones tried: the offscreen session's first key
    // only gives the view the keyboard.
    PremiTasto(*finestra, 'U');
    ElaboraMessaggiInCoda();
    auto segmenti = [&] {
        int n = 0;
        for (INT_PTR l = 0; l < p.doc->livelli.GetSize(); ++l)
            if (p.doc->livelli[l]->numero >= 0)
                for (INT_PTR i = 0; i < p.doc->livelli[l]->enti.GetSize(); ++i)
                    if (!p.doc->livelli[l]->enti[i]->Cancellato()) ++n;
        return n;
    };
    auto seleziona = [&](int quanti) {
        p.doc->SelezionaEnti(false, false, false, 4095, false, false, 0, 0);
        int n = 0;
        for (INT_PTR l = 0; l < p.doc->livelli.GetSize(); ++l)
            if (p.doc->livelli[l]->numero >= 0)
                for (INT_PTR i = 0; i < p.doc->livelli[l]->enti.GetSize() && n < quanti; ++i, ++n)
                    p.doc->livelli[l]->enti[i]->Evidenzia(true);
        p.doc->AggiornaSelezione(false);
    };
    ASSERT_EQ(segmenti(), 4);
    seleziona(1);
    ASSERT_EQ(p.doc->contaSelezionati, 1);
    PremiTasto(*finestra, VK_DELETE);
    ElaboraMessaggiInCoda();
    EXPECT_EQ(segmenti(), 3);
    PremiTasto(*finestra, 'Z', false, true);
    ElaboraMessaggiInCoda();
    EXPECT_EQ(segmenti(), 4);
    PremiTasto(*finestra, 'R', false, true);
    ElaboraMessaggiInCoda();
    EXPECT_EQ(segmenti(), 3);
    PremiTasto(*finestra, 'Z', false, true);
    ElaboraMessaggiInCoda();
    ASSERT_EQ(segmenti(), 4);

    seleziona(1);
    PremiTasto(*finestra, 'G', false, true);
    ElaboraMessaggiInCoda();
    EXPECT_EQ(p.doc->contaSelezionati, 3);
    for (const auto& [tasto, copia] : {std::pair{'X', false}, std::pair{'C', true}}) {
        p.cornice->GestoreComandi.AvviaComando(0);
        seleziona(2);
        PremiTasto(*finestra, tasto, false, true);
        ElaboraMessaggiInCoda();
        EXPECT_EQ(p.cornice->GestoreComandi.Comando, 32915) << tasto;
        EXPECT_EQ(p.cornice->GestoreComandi.CopiaAbilitata, copia) << tasto;
    }
    p.cornice->GestoreComandi.AvviaComando(0);
    // Nothing selected: Delete erases nothing.
    p.doc->SelezionaEnti(false, false, false, 4095, false, false, 0, 0);
    p.doc->AggiornaSelezione(false);
    PremiTasto(*finestra, VK_DELETE);
    ElaboraMessaggiInCoda();
    EXPECT_EQ(segmenti(), 4);
}

// Modifica > "Muovi" and "Duplica" with a selection start "Centra" moving or copying it (not the
// conversions into segments, which ask a tolerance or a quantity).
TEST(ComandiRaggiungibili, MuoviEDuplicaDalMenuModifica)
{
    ProgrammaAperto p(ScriviDisegnoConSalto("muovi.qdx"));
    ASSERT_NE(p.doc, nullptr);
    DialoghiRegistrati dialoghi;
    for (const auto& [nome, copia] : {std::pair{"Muovi", false}, std::pair{"Duplica", true}}) {
        const UINT id = VoceDelMenu(*p.cornice, "Modifica", nome);
        ASSERT_NE(id, 0u) << nome;
        p.cornice->GestoreComandi.AvviaComando(0);
        p.doc->SelezionaEnti(false, false, false, 4095, false, false, 0, 0);
        for (INT_PTR l = 0; l < p.doc->livelli.GetSize(); ++l)
            if (p.doc->livelli[l]->numero >= 0 && p.doc->livelli[l]->enti.GetSize() > 0) p.doc->livelli[l]->enti[0]->Evidenzia(true);
        p.doc->AggiornaSelezione(false);
        ASSERT_GT(p.doc->contaSelezionati, 0);
        p.cornice->GestoreComandi.CopiaAbilitata = !copia;
        p.cornice->SendMessage(WM_COMMAND, id, 0);
        ElaboraMessaggiInCoda();
        EXPECT_TRUE(dialoghi.Aperti().empty()) << nome;
        EXPECT_EQ(p.cornice->GestoreComandi.Comando, 32915) << nome;
        EXPECT_EQ(p.cornice->GestoreComandi.CopiaAbilitata, copia) << nome;
    }
    p.cornice->GestoreComandi.AvviaComando(0);
}

// Strumenti offers the drawing's statistics and its times and costs: both dialogs existed with no
// menu item to open them.
TEST(ComandiRaggiungibili, StatisticheETempiECostiDalMenuStrumenti)
{
    ProgrammaAperto p(ScriviDisegnoConSalto("statistiche.qdx"));
    ASSERT_NE(p.doc, nullptr);
    const struct
    {
        const char* voce;
        UINT id;
        UINT dialogo;
    } casi[] = {{"Statistiche", 33024, 236}, {"Tempi e costi", 33965, 872}};
    for (const auto& c : casi) {
        EXPECT_EQ(VoceDelMenu(*p.cornice, "Strumenti", c.voce), c.id) << c.voce;
        DialoghiRegistrati dialoghi;
        p.cornice->SendMessage(WM_COMMAND, c.id, 0);
        ElaboraMessaggiInCoda();
        ASSERT_EQ(dialoghi.Aperti().size(), 1u) << c.voce;
        EXPECT_EQ(dialoghi.Aperti()[0].idModello, c.dialogo) << c.voce;
    }
}
