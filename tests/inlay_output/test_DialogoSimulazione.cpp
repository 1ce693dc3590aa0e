// The progress window of the inlay programs: QDX2.CLF written through it (label, bar, preview and
// the simulation), the same file as without it; a picture of the preview kept in the build folder.
#include <QApplication>

#include <set>

#include "SupportoUscite.h"
#include "inlay/output/DialogoSimulazione.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

constexpr COLORREF SIM_TILE = 0x00FFFF;
constexpr COLORREF SIM_VERDE = 0x00FF00;

class DialogoSimulazione : public AmbienteIntarsio
{
};

TEST_F(DialogoSimulazione, ProgrammaConLaFinestra)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 0, 0, 0, 100, 100);
    CDatiIntarsio& d = doc.datiIntarsio;
    d.Parametri = INTARSIO_PIASTRELLE;
    d.ColorePiastrella = static_cast<int>(SIM_TILE);
    d.PiastrellaX = d.PiastrellaY = 100;
    d.FugaPiastrella = 2;
    d.NomeProgetto = "Prova";
    CProfilo* p = PezzoColorato({{CPuntoXYZ(0, 0, 0), SIM_TILE},
                                 {CPuntoXYZ(100, 0, 0), SIM_VERDE},
                                 {CPuntoXYZ(0, 100, 0), SIM_TILE}});
    p->NomeProfilo = "Triangolo";
    p->NumeroProfilo = 4;
    p->NumeroCopie = 1;
    d.Pezzi.Add(p);
    const CString cartella = CartellaTest() + "/sim/";
    ::CreateDirectory(cartella, nullptr);

    ASSERT_TRUE(ScriviCLFIntarsio(doc, {p}, {}, cartella));
    ASSERT_NE(LeggiFileUscita(cartella + NOME_PROGRAMMA_PIASTRELLE).find("2,LINE"), std::string::npos);
    const std::string senza = LeggiFileUscita(cartella + NOME_PROGRAMMA_PIASTRELLE);

    CDialogoSimulazione finestra;
    ASSERT_TRUE(finestra.Apri(d.NomeProgetto, 1));
    EXPECT_TRUE(finestra.Simulazione());
    finestra.CheckDlgButton(IDC_CASELLA_SIMULAZIONE, BST_UNCHECKED);
    const VistaProgrammaPiastrelle vista = finestra.VistaPiastrelle(d);
    ASSERT_TRUE(ScriviCLFIntarsio(doc, {p}, {}, cartella, &vista));
    EXPECT_EQ(LeggiFileUscita(cartella + NOME_PROGRAMMA_PIASTRELLE), senza);
    CString etichetta;
    finestra.GetDlgItemText(IDC_ETICHETTA_SIMULAZIONE, etichetta);
    EXPECT_EQ(etichetta, "Triangolo (4)");
    CString titolo;
    finestra.GetWindowText(titolo);
    EXPECT_EQ(titolo, "Prova");
#ifdef VANTREL_CARTELLA_BUILD
    EXPECT_TRUE(SalvaImmagineFinestra(finestra, VANTREL_CARTELLA_BUILD "/simulazione_intarsio.png"));
#endif
    finestra.Chiudi();
}

} // namespace

namespace {

// The ISO programs from the workbench: No writes them without a window, Yes through it, the same
// files either way; the last piece stays in the preview (picture in the build folder).
TEST_F(DialogoSimulazione, ProgrammiISOConLaDomanda)
{
    CDatiIntarsio d;
    d.NomeProgetto = "Iso";
    d.dt[0] = 4;
    d.ft[0] = 1000;
    d.zSicurezza = 20;
    CProfilo* p = PezzoColorato({{CPuntoXYZ(0, 0, 0), SIM_VERDE},
                                 {CPuntoXYZ(80, 0, 0), SIM_VERDE},
                                 {CPuntoXYZ(80, 30, 0), 0x0000FF},
                                 {CPuntoXYZ(0, 30, 0), SIM_VERDE}});
    p->NomeProfilo = "Listello";
    p->NumeroProfilo = 9;
    p->NumeroCopie = 2;
    const CString commesse = CartellaTest() + "/commesse_sim/";
    ::CreateDirectory(commesse, nullptr);
    const CString file = commesse + "Iso/00000009.iso";

    messaggi.Rispondi(IDNO);
    EsitoProgrammiISO esito = CDialogoSimulazione::ScriviISOConFinestra(d, {p}, nullptr, commesse);
    EXPECT_EQ(esito.scritti, 1);
    const std::string senza = LeggiFileUscita(file);
    ASSERT_FALSE(senza.empty());
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Lancio simulazione delle lavorazioni selezionate");

    messaggi.Rispondi(IDYES);
    esito = CDialogoSimulazione::ScriviISOConFinestra(d, {p}, nullptr, commesse);
    EXPECT_EQ(esito.scritti, 1);
    EXPECT_EQ(LeggiFileUscita(file), senza);

    messaggi.Svuota();
    esito = CDialogoSimulazione::ScriviISOConFinestra(d, {}, nullptr, commesse);
    EXPECT_EQ(esito.presi, 0);
    EXPECT_TRUE(messaggi.Testi().empty());

    CDialogoSimulazione finestra;
    ASSERT_TRUE(finestra.Apri("Iso", 1));
    finestra.Pezzo(0, "Listello (9)");
    finestra.MostraPezzo(*p, 4);
#ifdef VANTREL_CARTELLA_BUILD
    EXPECT_TRUE(SalvaImmagineFinestra(finestra, VANTREL_CARTELLA_BUILD "/simulazione_iso.png"));
#endif
    finestra.Chiudi();
    p->EliminaEnti();
    delete p;
}

} // namespace

namespace {

// Each cut is shown as it is written (milled ends first, then the contours); abandoning at the
// first stops the previews and the pieces after it, while the program being written is completed.
TEST_F(DialogoSimulazione, TagliMostratiEAbbandono)
{
    CDatiIntarsio d;
    d.NomeProgetto = "Tagli";
    d.dt[0] = 4;
    d.dt[2] = 8;
    d.ft[0] = d.ft[2] = 1000;
    d.zSicurezza = 20;
    d.fresD = 6;
    d.fresLunghezzaLavoro = 10;
    d.sovramateriale = 2;
    d.distanzaEntrata = d.distanzaUscita = 5;
    d.angoloAttacco = 45;
    auto listello = [](int marca) {
        CProfilo* p = PezzoColorato({{CPuntoXYZ(0, 0, 0), SIM_VERDE},
                                     {CPuntoXYZ(80, 0, 0), SIM_VERDE},
                                     {CPuntoXYZ(80, 30, 0), 0x0000FF},
                                     {CPuntoXYZ(0, 30, 0), SIM_VERDE}});
        p->NomeProfilo = "Listello";
        p->NumeroProfilo = marca;
        p->NumeroCopie = 1;
        return p;
    };
    CProfilo* a = listello(1);
    CProfilo* b = listello(2);
    const CString commesse = CartellaTest() + "/commesse_tagli/";
    ::CreateDirectory(commesse, nullptr);
    struct Caso
    {
        bool ferma;
        int tagli, scritti;
        bool abbandonato;
    };
    // Two runs (green, red): two milled ends and two contours a piece.
    for (const Caso& c : {Caso{false, 8, 2, false}, Caso{true, 1, 1, true}}) {
        VistaProgrammiISO vista;
        int tagli = 0;
        // Every cut stands at its tool's radius (the preview draws the width from it): the milled
        // ends at FresD / 2, the contours at their tool's.
        std::multiset<double> quote;
        vista.taglio = [&](CProfilo& t) {
            EXPECT_GT(t.GetSize(), 0);
            ++tagli;
            const double z = t.GetSize() > 0 ? t[0]->geometria.Z1() : -1;
            for (INT_PTR i = 0; i < t.GetSize(); ++i) {
                EXPECT_DOUBLE_EQ(t[i]->geometria.Z1(), z) << tagli;
                EXPECT_DOUBLE_EQ(t[i]->geometria.Z2(), z) << tagli;
            }
            quote.insert(z);
            return !c.ferma;
        };
        const EsitoProgrammiISO esito = ScriviISOIntarsio(d, {a, b}, commesse, &vista);
        EXPECT_EQ(tagli, c.tagli);
        if (!c.ferma) {
            EXPECT_EQ(quote, (std::multiset<double>{2, 2, 3, 3, 3, 3, 4, 4}));
        }
        EXPECT_EQ(esito.scritti, c.scritti);
        EXPECT_EQ(esito.abbandonato, c.abbandonato);
        const std::string testo = LeggiFileUscita(commesse + "Tagli/00000001.iso");
        EXPECT_NE(testo.find("M02"), std::string::npos);
    }

    // The preview of the last piece: extra material dashed, yellow rapids between the cuts.
    CDialogoSimulazione finestra;
    ASSERT_TRUE(finestra.Apri("Tagli", 1));
    finestra.CheckDlgButton(IDC_CASELLA_SIMULAZIONE, BST_UNCHECKED);
    VistaProgrammiISO vista;
    vista.pezzo = [&](int k, const CString& etichetta, CProfilo& q) {
        finestra.Pezzo(k, etichetta);
        finestra.MostraPezzo(q, 8, d.sovramateriale);
    };
    vista.taglio = [&](CProfilo& t) { return finestra.MostraTaglio(t); };
    EXPECT_EQ(ScriviISOIntarsio(d, {a}, commesse, &vista).scritti, 1);
#ifdef VANTREL_CARTELLA_BUILD
    EXPECT_TRUE(SalvaImmagineFinestra(finestra, VANTREL_CARTELLA_BUILD "/simulazione_iso_tagli.png"));
#endif
    finestra.Chiudi();
    for (CProfilo* p : {a, b}) {
        p->EliminaEnti();
        delete p;
    }
}

// Yes to the question: each cut is animated in the window to its end and the programs are
// written whole; an animation that ran through is no interruption, so "Annulla l'operazione in
// corso" is never asked.
TEST_F(DialogoSimulazione, SimulazioneCompletaNonChiedeDiAnnullare)
{
    CDatiIntarsio d;
    d.NomeProgetto = "Intera";
    d.dt[0] = 4;
    d.ft[0] = 1000;
    d.zSicurezza = 20;
    CProfilo* p = PezzoColorato({{CPuntoXYZ(0, 0, 0), SIM_VERDE},
                                 {CPuntoXYZ(80, 0, 0), SIM_VERDE},
                                 {CPuntoXYZ(80, 30, 0), SIM_VERDE},
                                 {CPuntoXYZ(0, 30, 0), SIM_VERDE}});
    p->NomeProfilo = "Listello";
    p->NumeroProfilo = 3;
    p->NumeroCopie = 1;
    const CString commesse = CartellaTest() + "/commesse_intera/";
    ::CreateDirectory(commesse, nullptr);
    AzzeraStatoTasti();
    messaggi.Svuota();
    messaggi.Rispondi(IDYES);
    const EsitoProgrammiISO esito = CDialogoSimulazione::ScriviISOConFinestra(d, {p}, nullptr, commesse);
    EXPECT_EQ(esito.scritti, 1);
    EXPECT_FALSE(esito.abbandonato);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Lancio simulazione delle lavorazioni selezionate");
    EXPECT_NE(LeggiFileUscita(commesse + "Intera/00000003.iso").find("M02"), std::string::npos);
    p->EliminaEnti();
    delete p;
}

// The tile preview: the tile less its joint, the bevel dashed, the piece hatched and its partner
// hatched the other way, both outlined.
TEST_F(DialogoSimulazione, AnteprimaPiastrellaConPartner)
{
    CDatiIntarsio d;
    d.Parametri = INTARSIO_PIASTRELLE;
    d.ColorePiastrella = static_cast<int>(SIM_TILE);
    d.PiastrellaX = d.PiastrellaY = 100;
    d.FugaPiastrella = 4;
    d.BiselloPiastrella = 3;
    CProfilo* sotto = PezzoColorato({{CPuntoXYZ(0, 0, 0), SIM_TILE}, {CPuntoXYZ(100, 0, 0), SIM_VERDE}, {CPuntoXYZ(0, 100, 0), SIM_TILE}});
    CProfilo* sopra = PezzoColorato({{CPuntoXYZ(100, 0, 0), SIM_TILE}, {CPuntoXYZ(100, 100, 0), SIM_TILE}, {CPuntoXYZ(0, 100, 0), SIM_VERDE}});
    sotto->TestoAggiuntivo = "Marmo";
    sopra->TestoAggiuntivo = "Ardesia";
    sopra->NumeroCopie = 0;
    sotto->NumeroCopie = 1;
    sotto->Modello = sopra;
    PercorsoPiastrella percorso;
    CostruisciPercorsoPiastrella(d, *sotto, {}, percorso);
    ASSERT_NE(percorso.partner, nullptr);
    CDialogoSimulazione finestra;
    ASSERT_TRUE(finestra.Apri("Posa", 1));
    finestra.CheckDlgButton(IDC_CASELLA_SIMULAZIONE, BST_UNCHECKED);
    EXPECT_TRUE(finestra.MostraPercorso(d, percorso));
#ifdef VANTREL_CARTELLA_BUILD
    EXPECT_TRUE(SalvaImmagineFinestra(finestra, VANTREL_CARTELLA_BUILD "/simulazione_piastrella_partner.png"));
#endif
    finestra.Chiudi();
    for (CProfilo* p : {sotto, sopra}) {
        p->EliminaEnti();
        delete p;
    }

    CString prima, seconda;
    EtichetteAnteprimaPiastrella("A) Ardesia\nB) Marmo", 7, 8, prima, seconda);
    EXPECT_EQ(prima, "A7");
    EXPECT_EQ(seconda, "B8");
    EtichetteAnteprimaPiastrella("", 7, 8, prima, seconda);
    EXPECT_EQ(prima, "7");
    EXPECT_EQ(seconda, "8");
}

} // namespace
