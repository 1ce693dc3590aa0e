// Dialog 626: the option bits, the selection and update rules, the formula fields, the settings
// kept after Cancel, and the values the recognition takes from it.
#include <functional>

#include "AmbienteIntarsio.h"
#include "inlay/DialogoParametriIntarsio.h"
#include "inlay/Riconoscimento.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {
// Runs the parameter dialog without a user: a test registers a function for the dialog's id,
// DoModal runs it on the open window, and that function checks the controls, fills them in and
// presses the button that closes it. The test then looks at the dialog's fields, the stored
// profile or the document. The profile is shared by the whole test program, so the fixture empties
// the two sections used here before each test and every test starts from the defaults. The option
// bits are tested on the settings object without a window, and the last test opens the dialog
// through the document's recognition.
class ParametriIntarsio : public AmbienteIntarsio
{
protected:
    void SetUp() override
    {
        AmbienteIntarsio::SetUp();
        // A null entry name deletes the whole section, so no key stored by an earlier test
        // survives.
        ProfiloIntarsio().WriteProfileString("Intarsio", nullptr, nullptr);
        ProfiloIntarsio().WriteProfileString("Tolleranze", nullptr, nullptr);
    }
    DialoghiRegistrati dialoghi;
};

// A control that doesn't exist counts as disabled, so false alone does not tell the two apart.
bool AbilitatoIntarsio(CWnd& w, int id)
{
    CWnd* c = w.GetDlgItem(id);
    return c && c->IsWindowEnabled();
}
} // namespace

TEST_F(ParametriIntarsio, BitDelleOpzioni)
{
    struct Caso
    {
        const char* nome;
        // Applied to settings just read from the emptied profile, so each row states only its
        // difference from the defaults.
        std::function<void(ImpostazioniRiconoscimento&)> cambia;
        bool selezione;
        int attesi;
    };
    // The registry's defaults: colour and layer rows 1, repetitions on, open profiles discarded.
    const int base = INTARSIO_NORMALIZZA | INTARSIO_ORDINA | INTARSIO_DISTINGUE_COLORE | INTARSIO_DISTINGUE_LIVELLO |
                     INTARSIO_RIPETIZIONI;
    // Some settings work in reverse: 0 in pezziSpeculari or profiliAperti sets the matching bit,
    // while 0 in pezziUguali clears the repetitions bit. The selection bit needs both the caller's
    // selection and entiSelezionati not 0, as the second and third rows show.
    const Caso casi[] = {
        {"predefiniti", [](ImpostazioniRiconoscimento&) {}, false, base},
        {"selezione", [](ImpostazioniRiconoscimento&) {}, true, base | INTARSIO_ENTI_SELEZIONATI},
        {"selezione spenta", [](ImpostazioniRiconoscimento& s) { s.entiSelezionati = 0; }, true, base},
        {"speculare 0", [](ImpostazioniRiconoscimento& s) { s.pezziSpeculari = 0; }, false, base | INTARSIO_SPECULARI},
        {"righe a 0",
         [](ImpostazioniRiconoscimento& s) { s.distingueColore = s.distingueLivello = 0; }, false,
         INTARSIO_NORMALIZZA | INTARSIO_ORDINA | INTARSIO_RIPETIZIONI},
        {"vena", [](ImpostazioniRiconoscimento& s) { s.pezziInVena = 1; }, false, base | INTARSIO_IN_VENA},
        {"aperti tenuti", [](ImpostazioniRiconoscimento& s) { s.profiliAperti = 0; }, false,
         base | INTARSIO_PROFILI_APERTI},
        {"senza ripetizioni", [](ImpostazioniRiconoscimento& s) { s.pezziUguali = 0; }, false,
         base & ~INTARSIO_RIPETIZIONI},
        {"tutte le caselle",
         [](ImpostazioniRiconoscimento& s) {
             // Switched on together, so the exact comparison also shows that no bit displaces
             // another.
             s.controllaLatoMin = s.piastrelle = s.coloriAutomatici = s.maschioFemmina = s.discontinuita = 1;
             s.esplodeBlocchi = s.esplodeCampiture = 1;
         },
         false,
         base | INTARSIO_LATO_MINIMO | INTARSIO_PIASTRELLE | INTARSIO_COLORI_AUTOMATICI | INTARSIO_MASCHIO_FEMMINA |
             INTARSIO_DISCONTINUITA | INTARSIO_ESPLODE_BLOCCHI | INTARSIO_ESPLODE_CAMPITURE},
    };
    for (const Caso& c : casi) {
        ImpostazioniRiconoscimento s;
        s.Leggi();
        c.cambia(s);
        EXPECT_EQ(s.Opzioni(c.selezione), c.attesi) << c.nome;
        // The registry's options are the dialog's as it would close unchanged.
        s.Scrivi();
        // Reads back what was just written, so a setting lost or changed on its way through the
        // profile shows up here.
        EXPECT_EQ(OpzioniRiconoscimentoRegistro(c.selezione), c.attesi) << c.nome;
        // Without this the next row's Leggi would start from this row's changes instead of the
        // defaults.
        ProfiloIntarsio().WriteProfileString("Intarsio", nullptr, nullptr);
    }
}

TEST_F(ParametriIntarsio, SelezioneEAggiornaSecondoIlChiamante)
{
    struct Caso
    {
        bool selezione, aggiornaAmmesso, premiAggiorna;
        INT_PTR esito;
        bool aggiorna;
        int bitSelezione;
    };
    // The last row allows the update but presses OK: aggiorna goes in true and must come back
    // false. Both buttons end with IDOK, so only that flag tells them apart.
    for (const Caso& c : {Caso{false, false, false, IDOK, false, 0}, Caso{true, false, false, IDOK, false, 0x4},
                          Caso{false, true, true, IDOK, true, 0}, Caso{true, true, false, IDOK, false, 0x4}}) {
        // Registered again in each round because the function refers to that round's row.
        dialoghi.Registra(IDD_PARAMETRI_INTARSIO, [&](CWnd& w) {
            EXPECT_EQ(AbilitatoIntarsio(w, IDC_PI_ENTI_SELEZIONATI), c.selezione);
            EXPECT_EQ(AbilitatoIntarsio(w, IDC_PI_AGGIORNA), c.aggiornaAmmesso);
            CliccaControllo(w, c.premiAggiorna ? IDC_PI_AGGIORNA : IDOK);
        });
        CDialogoParametriIntarsio d;
        d.selezioneEsiste = c.selezione;
        // Used in both directions: before DoModal it says whether the update button is enabled,
        // afterwards whether it was pressed.
        d.aggiorna = c.aggiornaAmmesso;
        EXPECT_EQ(d.DoModal(), c.esito);
        EXPECT_EQ(d.aggiorna, c.aggiorna);
        EXPECT_EQ(d.opzioni & INTARSIO_ENTI_SELEZIONATI, c.bitSelezione);
        EXPECT_EQ(d.opzioni & (INTARSIO_NORMALIZZA | INTARSIO_ORDINA), INTARSIO_NORMALIZZA | INTARSIO_ORDINA);
    }
}

TEST_F(ParametriIntarsio, FormuleNeiCampiDiFugaSpessoreEBisello)
{
    struct Caso
    {
        int campo, eco;
        const char* testo;
        const char* mostrato;
        double valore;
    };
    for (const Caso& c : {Caso{IDC_PI_FUGA, IDC_PI_FUGA_VALORE, "2*3", "6", 6},
                          Caso{IDC_PI_FUGA, IDC_PI_FUGA_VALORE, "4+", "???", 1.5},
                          Caso{IDC_PI_SPESSORE, IDC_PI_SPESSORE_VALORE, "0.0001", "", 0.0001},
                          Caso{IDC_PI_BISELLO, IDC_PI_BISELLO_VALORE, "(1+2)/4", "0.75", 0.75}}) {
        dialoghi.Registra(IDD_PARAMETRI_INTARSIO, [&](CWnd& w) {
            ImpostaTestoControllo(w, c.campo, c.testo);
            EXPECT_EQ(TestoControllo(w, c.eco), c.mostrato) << c.testo;
            CliccaControllo(w, IDOK);
        });
        CDialogoParametriIntarsio d;
        // 1.5 is the result of none of the valid formulas, so a field that was not updated can't
        // pass for one that was.
        d.impostazioni.fuga = d.impostazioni.spessore = d.impostazioni.bisello = 1.5;
        ASSERT_EQ(d.DoModal(), IDOK);
        const double v = c.campo == IDC_PI_FUGA      ? d.impostazioni.fuga
                         : c.campo == IDC_PI_SPESSORE ? d.impostazioni.spessore
                                                      : d.impostazioni.bisello;
        EXPECT_DOUBLE_EQ(v, c.valore) << c.testo;
    }
}

TEST_F(ParametriIntarsio, AnnullaTieneCioCheIGestoriHannoLetto)
{
    // Stored before the dialog is created, so that it opens with these values.
    ProfiloIntarsio().WriteProfileInt("Intarsio", "Colore", 0x123456);
    ProfiloIntarsio().WriteProfileString("Tolleranze", "DistMin", "0.005");
    dialoghi.Registra(IDD_PARAMETRI_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoParametriIntarsio&>(w);
        // A colour outside the sixteen leaves the combo without a selection.
        EXPECT_EQ(d.m_colore.GetCurSel(), -1);
        // The tile controls follow the check.
        EXPECT_FALSE(AbilitatoIntarsio(w, IDC_PI_FUGA));
        CliccaControllo(w, IDC_PI_PIASTRELLE);
        EXPECT_TRUE(AbilitatoIntarsio(w, IDC_PI_FUGA));
        // Rows: the second button of "Speculare" pressed shows it and releases the first.
        EXPECT_TRUE(d.m_pulsanti[1].Premuto());
        CliccaControllo(w, IDC_PI_SPECULARE_0);
        EXPECT_TRUE(d.m_pulsanti[0].Premuto());
        EXPECT_FALSE(d.m_pulsanti[1].Premuto());
        // The third origin button, counted from the first one's id; the profile must then hold 3.
        CliccaControllo(w, IDC_PI_ORIGINE_1 + 2);
        // Repetitions off disables the rows.
        CliccaControllo(w, IDC_PI_RIPETIZIONI);
        EXPECT_FALSE(d.m_pulsanti[0].IsWindowEnabled());
        // Typed but never read by a handler: lost with Cancel.
        ImpostaTestoControllo(w, IDC_PI_LATO_MINIMO, "9");
        SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/inlay_parametri.png");
        CliccaControllo(w, IDCANCEL);
    });
    {
        // The inner block destroys the dialog before the profile is read, so the checks see what
        // remains once it is gone.
        CDialogoParametriIntarsio d;
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        // The option bits are filled in on Cancel too, here from the row pressed above.
        EXPECT_EQ(d.opzioni & INTARSIO_SPECULARI, INTARSIO_SPECULARI);
    }
    auto& p = ProfiloIntarsio();
    // Each default passed to these reads differs from the value expected, so a missing key fails
    // the check.
    EXPECT_EQ(p.GetProfileInt("Intarsio", "Piastrelle", 0), 1u);
    EXPECT_EQ(p.GetProfileInt("Intarsio", "PezziSpeculari", 1), 0u);
    EXPECT_EQ(p.GetProfileInt("Intarsio", "PezziUguali", 1), 0u);
    EXPECT_EQ(p.GetProfileInt("Intarsio", "Origine", 1), 3u);
    // The combo had no selection, yet the stored colour must not be replaced.
    EXPECT_EQ(p.GetProfileInt("Intarsio", "Colore", 0), 0x123456u);
    // Still the default 5, not the 9 typed before Cancel.
    EXPECT_EQ(p.GetProfileString("Intarsio", "LatoMinimo", ""), "5");
    EXPECT_EQ(p.GetProfileString("Tolleranze", "DistMin", ""), "0.005");
    EXPECT_EQ(p.GetProfileString("Intarsio", "Fuga", ""), "0.000000");
}

TEST_F(ParametriIntarsio, IlRiconoscimentoPrendeIValoriDelDialogo)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 1, 0, 0, 10, 10);
    doc.spessoreMateriale = 0.0001;
    doc.datiIntarsio.PiastrellaX = 30;
    dialoghi.Registra(IDD_PARAMETRI_INTARSIO, [&](CWnd& w) {
        // Thickness below 0.0002 shows 0; the tile size comes from the document.
        EXPECT_EQ(TestoControllo(w, IDC_PI_SPESSORE), "0");
        EXPECT_EQ(TestoControllo(w, IDC_PI_PIASTRELLA_X), "30");
        CliccaControllo(w, IDC_PI_PIASTRELLE);
        // The tile fields take formulas as well: 10+5 reaches the document as 15.
        ImpostaTestoControllo(w, IDC_PI_PIASTRELLA_Y, "10+5");
        ImpostaTestoControllo(w, IDC_PI_FUGA, "2");
        ImpostaTestoControllo(w, IDC_PI_SPESSORE, "18");
        ImpostaTestoControllo(w, IDC_PI_LARGHEZZA_LISTELLI, "70");
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(doc.TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, false, false, -1), 2);
    // A reference into the document, so the last check sees its state after the second, cancelled
    // run.
    const CDatiIntarsio& d = doc.datiIntarsio;
    EXPECT_TRUE(d.Parametri & INTARSIO_PIASTRELLE);
    EXPECT_EQ(d.PiastrellaX, 30);
    EXPECT_EQ(d.PiastrellaY, 15);
    EXPECT_EQ(d.FugaPiastrella, 2);
    EXPECT_EQ(doc.spessoreMateriale, 18);
    EXPECT_EQ(d.LarghezzaListelli, 70);
    // Cancel ends the recognition with nothing found.
    dialoghi.Registra(IDD_PARAMETRI_INTARSIO, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    EXPECT_EQ(doc.TrovaProfiliChiusi(0, nullptr, 0.001, 0.0015, true, false, false, -1), 0);
    // The piece found by the first run is still there: cancelling returns 0 but does not empty the
    // list.
    EXPECT_EQ(d.Pezzi.GetSize(), 1);
}
