// The options sheet driven as a user drives it: typed values, OK or Cancel, the keys in the
// profile, what the reopened sheet shows, and what the document's readers take from them.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "commands/CGestoreComandi.h"
#include "document/CVantrelDoc.h"
#include "geometry/RegoleNumeriche.h"
#include "options/Parametri.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/PompaMessaggi.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "support/Registro.h"
#include "ui/controls/ComboFont.h"
#include "imaging/image/CxImageZev.h"
#include "platform/gdi/CDC.h"
#include "support/File.h"
#include "ui/TouchPad.h"
#include "platform/core/FileSystem.h"

namespace {

// Counts the options-changed commands the sheet posts.
class CorniceOpzioni : public CFrameWnd
{
public:
    // Goes on counting through a whole test; a test that checks several rounds sets it back to 0
    // itself.
    int notifiche = 0;
    std::vector<UINT> comandi;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        comandi.push_back(LOWORD(wParam));
        // The low word of wParam is the command identifier. The command is recorded first and then
        // still goes through the normal frame handling.
        if (LOWORD(wParam) == ID_OPZIONI_CAMBIATE) ++notifiche;
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

// The values are page positions in the sheet. They are passed to SetActivePage and compared with
// the stored LastPage, so their order must follow that of the pages.
enum Indice { GENERALI, TOLLERANZE, SFONDO, BACKUP, COLORI, GRIGLIA, GEOMETRIA, TECNOLOGIA, VARIE, INPUT };

// Gives each test an empty profile and a real main frame to receive the sheet's notices. Mostra
// runs one showing of the sheet, while Digita and Mostrato work on the page active at that moment;
// the profile is then read back through Chiave and ChiaveIntera.
class Opzioni : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SvuotaRegistroSoftware();
        app.SetRegistryKey("Fendra");
        ASSERT_TRUE(cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
        // The frame becomes the application's main window so that notices sent there can be
        // counted.
        app.m_pMainWnd = &cornice;
        // This state is kept outside the fixture, so it is cleared to keep an earlier test from
        // affecting the count.
        AzzeraOpzioniCambiate();
        ImpostaSeparatori('.', ',');
    }
    void TearDown() override
    {
        // Detached first, because destroying the window also deletes the frame and would leave the
        // application with a dangling pointer.
        app.m_pMainWnd = nullptr;
        cornice.DestroyWindow();
        ImpostaSeparatori('.', ',');
    }

    // One showing of the sheet on a page; the action ends it (or it ends with Cancel).
    INT_PTR Mostra(int pagina, const std::function<void(CParametri&)>& azione)
    {
        // A new sheet for each call, so that what it shows comes from the profile and not from the
        // fields of an earlier showing.
        CParametri foglio;
        // The handler takes whichever dialog opens next, so nothing else may open before the
        // sheet; the unchecked cast relies on this.
        dialoghi.RegistraProssimo([&](CWnd& w) {
            auto& f = static_cast<CParametri&>(w);
            // The sheet has already opened on the remembered page, so that page exists as well as
            // the requested one, and OK writes both.
            f.SetActivePage(pagina);
            azione(f);
        });
        const INT_PTR r = foglio.DoModal();
        // The options-changed command is posted, not sent. Without emptying the queue here the
        // frame would not have counted it when the caller looks.
        ElaboraMessaggiSenzaInput();
        return r;
    }
    // The marker separates a key that was never written from one holding an empty text.
    CString Chiave(const char* sezione, const char* chiave) { return app.GetProfileString(sezione, chiave, "<assente>"); }
    // The number -999 marks an absent key; none of the expected values equals it.
    int ChiaveIntera(const char* sezione, const char* chiave) { return static_cast<int>(app.GetProfileInt(sezione, chiave, -999)); }

    CWinApp app{"Vantrel"};
    // Held by reference to a heap object because the frame deletes itself; TearDown's
    // DestroyWindow ends its life, and cornice must not be used after that.
    CorniceOpzioni& cornice = *new CorniceOpzioni; // deletes itself when destroyed
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

// Valid only while the sheet is open, since it depends on the active page.
CPaginaOpzioni& Attiva(CParametri& f) { return static_cast<CPaginaOpzioni&>(*f.GetActivePage()); }

// Enters a value as a user would, choosing the action by the control's window class: pick from a
// combo, drag a slider, click a button, or type into whatever is left. An ASSERT in here leaves
// just this function, so the caller's action carries on.
void Digita(CParametri& f, int id, const char* testo)
{
    CPaginaOpzioni& p = Attiva(f);
    CWnd* c = p.GetDlgItem(id);
    ASSERT_NE(c, nullptr) << id;
    char classe[32] = {};
    ::GetClassName(c->m_hWnd, classe, sizeof classe);
    if (CString(classe).CompareNoCase("ComboBox") == 0) {
        // The text must match an entry of the list; a missing one fails the test instead of
        // leaving the old choice unnoticed.
        ASSERT_TRUE(ScegliVoce(p, id, testo)) << id << " " << testo;
    } else if (CString(classe).CompareNoCase("msctls_trackbar32") == 0) {
        // The user drags the thumb: the position, then the scroll notice to the page.
        c->SendMessage(TBM_SETPOS, TRUE, std::atoi(testo));
        p.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(c->m_hWnd));
    } else if (CString(classe).CompareNoCase("Button") == 0) {
        const bool voglio = CString(testo) == "1";
        // A click toggles a check box, so it is made only when the present state differs from the
        // wanted one.
        if ((p.IsDlgButtonChecked(id) == BST_CHECKED) != voglio) CliccaControllo(p, id);
    } else {
        ImpostaTestoControllo(p, id, testo);
    }
}

// The counterpart of Digita: it returns text in the same form, "1" or "0" for buttons and the
// position for sliders, so that typed and shown values can be compared directly.
CString Mostrato(CParametri& f, int id)
{
    CPaginaOpzioni& p = Attiva(f);
    char classe[32] = {};
    ::GetClassName(p.GetDlgItem(id)->m_hWnd, classe, sizeof classe);
    if (CString(classe).CompareNoCase("Button") == 0) return p.IsDlgButtonChecked(id) == BST_CHECKED ? "1" : "0";
    if (CString(classe).CompareNoCase("msctls_trackbar32") == 0) {
        CString t;
        // The slider's position is a number, turned into text to fit the comparison.
        t.Format("%i", static_cast<int>(p.GetDlgItem(id)->SendMessage(TBM_GETPOS)));
        return t;
    }
    return TestoControllo(p, id);
}

} // namespace

TEST_F(Opzioni, ValoreDigitatoScrittoERiletto)
{
    // Many rows carry a value the sheet corrects without complaint: 15 recent files become 10, a
    // border of 70% becomes 50%, 12 decimals become 8, and an angle of -90 becomes 270 by adding a
    // full turn. TipoFile packs two settings as format + 16 * quality: 2 + 16 * 75 = 1202 for TIFF
    // at the initial quality, and 1 + 16 * 40 = 641 for Jpeg at 40.
    const struct
    {
        int pagina, id;
        const char* digitato;
        const char* sezione;
        const char* chiave;
        const char* memorizzato; // as text; integers compared through their value
        // Chooses the reader: a number is fetched with GetProfileInt and the rest as text.
        bool intero;
        // May differ from the stored text: the monitor size is kept as 17 and shown with its inch
        // mark.
        const char* mostrato;
    } casi[] = {
        {GENERALI, 1008, "7", "", "ScalaStampa", "7", true, "7"},
        {GENERALI, 1009, "15", "", "FileRecenti", "10", true, "10"},
        {GENERALI, 1014, "-30", "", "DimensioniPunto", "-20", true, "-20"},
        {GENERALI, 1007, "70%", "", "BordoAutoscala", "50%", false, "50%"},
        {GENERALI, 1007, "-5", "", "BordoAutoscala", "0%", false, "0%"},
        {GENERALI, 1012, "17\"", "", "MonitorDimensioni", "17", false, "17\""},
        {GENERALI, 1101, "1", "", "AggiornaBlocchi", "1", true, "1"},
        {TOLLERANZE, 1005, "90", "Tolleranze", "AlfaMax", "90", false, "90"},
        {TOLLERANZE, 1047, "0.05", "Tolleranze", "DistMin", "0.05", false, "0.05"},
        {SFONDO, 1103, "0", "Sfondo", "SalvaBitmap", "0", true, "0"},
        {SFONDO, 1137, "Bitmap TIFF", "Sfondo", "TipoFile", "1202", true, "Bitmap TIFF"},
        {BACKUP, 1003, "25", "Backup", "Minuti", "25", true, "25"},
        {BACKUP, 1298, "1", "Backup", "Automatico", "1", true, "1"},
        {COLORI, 1003, "-3", "Livelli", "Livello", "0", true, "0"},
        {COLORI, 1137, "4  p.", "Assi", "Spessore", "4", true, "4  p."},
        {COLORI, 1140, "Rosso", "Assi", "Colore", "12", true, "Rosso"},
        {GRIGLIA, 1260, "2.5", "Griglia", "Passo1", "2.5", false, "2.5"},
        {GRIGLIA, 1297, "1", "Griglia", "Tipo1", "1", true, "1"},
        {GRIGLIA, 1106, "0", "", "VisualizzaLegenda", "0", true, "0"},
        {GEOMETRIA, 1008, "1", "", "NumDivisioni", "2", true, "2"},
        {GEOMETRIA, 1003, "5000", "", "PoliConica", "1000", true, "1000"},
        {GEOMETRIA, 1006, "12", "", "NumDecimali", "8", true, "8"},
        {TECNOLOGIA, 1112, "0", "Attacchi", "LivelloAttacchi", "0", false, "0"},
        {TECNOLOGIA, 1006, "-90", "", "DFFAngolo", "270", false, "270"},
        {VARIE, 1003, "250000", "", "MaxEntiTracciati", "99999", true, "99999"},
        {VARIE, 1138, "24", "Verifiche", "FontSize", "24", true, "24"},
        {INPUT, 1106, "1", "", "TastoDestro", "1", true, "1"},
        {INPUT, 1315, "200", "", "AlphaTouchPad", "200", true, "200"},
        {SFONDO, 1315, "40", "Sfondo", "TipoFile", "641", true, "40"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.chiave);
        // Emptied for each case, since several cases use the same page and even the same key.
        SvuotaRegistroSoftware();
        // The first showing writes the key and the second, with a new sheet, must find it in the
        // profile.
        EXPECT_EQ(Mostra(c.pagina,
                         [&](CParametri& f) {
                             Digita(f, c.id, c.digitato);
                             CliccaControllo(f, IDOK);
                         }),
                  IDOK);
        if (c.intero) EXPECT_EQ(ChiaveIntera(c.sezione, c.chiave), std::atoi(c.memorizzato));
        else EXPECT_EQ(Chiave(c.sezione, c.chiave), CString(c.memorizzato));
        Mostra(c.pagina, [&](CParametri& f) {
            EXPECT_EQ(Mostrato(f, c.id), CString(c.mostrato));
            // Cancelled, so that the second showing only reads.
            CliccaControllo(f, IDCANCEL);
        });
    }
    // Values that are corrected raise no message; the test below covers those that are refused.
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST_F(Opzioni, ValoriInvalidiRifiutatiSenzaScrivere)
{
    // Some fields have two limits, a narrow one that corrects and a wider one that refuses. For
    // recent files 15 is brought down to 10 but 25 is rejected; for the divisions 1 is raised to 2
    // but -1 is rejected.
    const struct
    {
        int pagina, id;
        const char* digitato;
        const char* sezione;
        const char* chiave;
    } casi[] = {
        {GENERALI, 1009, "25", "", "FileRecenti"},
        {GENERALI, 1008, "abc", "", "ScalaStampa"},
        {TOLLERANZE, 1047, "abc", "Tolleranze", "DistMin"},
        {TOLLERANZE, 1047, "20000", "Tolleranze", "DistMin"}, // above its maximum
        {BACKUP, 1003, "0", "Backup", "Minuti"},
        {BACKUP, 1006, "500", "Backup", "Secondi"},
        {GEOMETRIA, 1008, "-1", "", "NumDivisioni"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.chiave);
        SvuotaRegistroSoftware();
        // The count of one message below applies to a single case, so the earlier ones are
        // dropped.
        messaggi.Svuota();
        bool apertoDopoOk = false;
        Mostra(c.pagina, [&](CParametri& f) {
            Digita(f, c.id, c.digitato);
            CliccaControllo(f, IDOK);
            // Taken between the two clicks: after the cancel the sheet would be finished in any
            // case.
            apertoDopoOk = !f.Terminato();
            CliccaControllo(f, IDCANCEL);
        });
        EXPECT_TRUE(apertoDopoOk);
        EXPECT_EQ(messaggi.Testi().size(), 1u);
        // The refused value must not reach the profile, neither as typed nor corrected.
        EXPECT_EQ(Chiave(c.sezione, c.chiave), CString("<assente>"));
        // The counter is not reset between cases, so this also covers the earlier ones.
        EXPECT_EQ(cornice.notifiche, 0);
    }
}

TEST_F(Opzioni, UltimaPaginaEAnnulla)
{
    // An empty profile opens on "Tolleranze".
    CParametri foglio;
    // The same sheet object is shown again at the end, while the showing in between uses another.
    // The page can therefore pass from one to the other only through LastPage.
    dialoghi.RegistraProssimo([](CWnd& w) {
        EXPECT_EQ(static_cast<CParametri&>(w).GetActiveIndex(), TOLLERANZE);
        CliccaControllo(w, IDCANCEL);
    });
    foglio.DoModal();
    // Cancel on "Griglia" after a change: the page is remembered, nothing else is written.
    Mostra(GRIGLIA, [](CParametri& f) {
        Digita(f, 1260, "3");
        CliccaControllo(f, IDCANCEL);
    });
    // The page position is written even on Cancel: GRIGLIA is 5, whereas the step typed on it is
    // discarded.
    EXPECT_EQ(ChiaveIntera("ParametriWindow", "LastPage"), GRIGLIA);
    EXPECT_EQ(Chiave("Griglia", "Passo1"), CString("<assente>"));
    dialoghi.RegistraProssimo([](CWnd& w) {
        EXPECT_EQ(static_cast<CParametri&>(w).GetActiveIndex(), GRIGLIA);
        CliccaControllo(w, IDCANCEL);
    });
    foglio.DoModal();
    EXPECT_EQ(cornice.notifiche, 0);
}

TEST_F(Opzioni, PredefinitoSoloPaginaAttivaESoloDopoOk)
{
    // The absent AlfaMax shows 180, the profile checks' DistMin 0.001; "Predefinito" No keeps them.
    Mostra(TOLLERANZE, [&](CParametri& f) {
        EXPECT_EQ(Mostrato(f, 1005), CString("180"));
        EXPECT_EQ(Mostrato(f, 1047), CString("0.001"));
        // The answer is queued before the click, since the IDHELP button, "Predefinito", asks for
        // confirmation at once.
        messaggi.Rispondi(IDNO);
        CliccaControllo(f, IDHELP);
        EXPECT_EQ(Mostrato(f, 1005), CString("180"));
        messaggi.Rispondi(IDYES);
        CliccaControllo(f, IDHELP);
        // Two different sources of values meet here: an absent key shows 180, while the defaults
        // restored by the button give 45.
        EXPECT_EQ(Mostrato(f, 1005), CString("45"));
        EXPECT_EQ(Mostrato(f, 1047), CString("0.01"));
        CliccaControllo(f, IDCANCEL);
    });
    // One question for each of the two clicks, and the first names the page it would reset.
    ASSERT_EQ(messaggi.Testi().size(), 2u);
    EXPECT_NE(messaggi.Testi()[0].Find("Tolleranze"), -1);
    // Restoring defaults fills just the fields; with Cancel the profile stays as it was.
    EXPECT_EQ(Chiave("Tolleranze", "AlfaMax"), CString("<assente>"));
    // Yes then OK writes the defaults of that page only.
    Mostra(COLORI, [&](CParametri& f) {
        // As on the tolerances page, the value shown for an absent key (0) is not the default set
        // by the button (1).
        EXPECT_EQ(Mostrato(f, 1102), CString("0"));
        messaggi.Rispondi(IDYES);
        CliccaControllo(f, IDHELP);
        EXPECT_EQ(Mostrato(f, 1102), CString("1"));
        CliccaControllo(f, IDOK);
    });
    EXPECT_EQ(ChiaveIntera("Filo", "Attivo"), 1);
    EXPECT_EQ(ChiaveIntera("Verifiche", "Colore2"), 0x00FF00);
    // The remembered page was made too and keeps what it showed, not its defaults.
    EXPECT_EQ(Chiave("Tolleranze", "AlfaMax"), CString("180"));
}

TEST_F(Opzioni, OgniModificaConfermataNotificataUnaVolta)
{
    // A confirmed change on a page that never posted before reaches the frame at once.
    for (int pagina : {TOLLERANZE, BACKUP, VARIE}) {
        // Set back for each page, so that the check for exactly one notice concerns this showing
        // alone.
        cornice.notifiche = 0;
        Mostra(pagina, [&](CParametri& f) {
            if (pagina == TOLLERANZE) Digita(f, 1006, "0.2");
            if (pagina == BACKUP) Digita(f, 1101, "0");
            if (pagina == VARIE) Digita(f, 1102, "1");
            // Visiting other pages adds no second notice.
            f.SetActivePage(GRIGLIA);
            // By now several pages exist, and OK applies them all; they must still share a single
            // notice.
            f.SetActivePage(GENERALI);
            CliccaControllo(f, IDOK);
        });
        EXPECT_EQ(cornice.notifiche, 1) << pagina;
    }
    // Showing and confirming without a change posts nothing.
    cornice.notifiche = 0;
    Mostra(GRIGLIA, [](CParametri& f) {
        // Filling the fields when the page opens must not count as a change, otherwise a plain OK
        // would post a notice.
        EXPECT_FALSE(Attiva(f).Modificata());
        CliccaControllo(f, IDOK);
    });
    EXPECT_EQ(cornice.notifiche, 0);
}

// Checks that the sheet and the document agree on keys and formats: what one writes the other
// reads, with nothing passed between them but the profile.
TEST_F(Opzioni, GrigliaLettaDalDocumento)
{
    Mostra(GRIGLIA, [](CParametri& f) {
        Digita(f, 1102, "1");
        Digita(f, 1009, "250");
        Digita(f, 1299, "1");
        CliccaControllo(f, IDOK);
    });
    CVantrelDoc doc;
    // The document takes the grid settings when this is called, so the sheet has to be confirmed
    // first.
    doc.LeggiImpostazioniGriglia();
    EXPECT_TRUE(doc.griglia.visualizza);
    EXPECT_DOUBLE_EQ(doc.griglia.passo2, 250);
    EXPECT_TRUE(doc.griglia.tipo2);
    EXPECT_DOUBLE_EQ(doc.griglia.passo1, 10); // untouched: the shared absent-default
}

TEST_F(Opzioni, RegoleDiAbilitazione)
{
    // Looks on the active page and dereferences the control directly, so the id must exist on that
    // page.
    auto abilitato = [](CParametri& f, int id) { return Attiva(f).GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    Mostra(GRIGLIA, [&](CParametri& f) {
        EXPECT_TRUE(abilitato(f, 1009));
        // Switching 1104 off disables the whole second group of grid fields, and switching it on
        // gives them back.
        Digita(f, 1104, "0");
        for (int id : {1009, 1299, 1300, 1263, 1274, 1030}) EXPECT_FALSE(abilitato(f, id)) << id;
        Digita(f, 1104, "1");
        EXPECT_TRUE(abilitato(f, 1274));
        // Choosing 1299 disables 1274 although its group is on; 1297 does the same to 1136 in the
        // first group.
        Digita(f, 1299, "1");
        EXPECT_FALSE(abilitato(f, 1274));
        Digita(f, 1297, "1");
        EXPECT_FALSE(abilitato(f, 1136));
        CliccaControllo(f, IDCANCEL);
    });
    // The check box 1102 swaps two fields: off leaves 1010 enabled, on leaves 1009.
    Mostra(TECNOLOGIA, [&](CParametri& f) {
        EXPECT_FALSE(abilitato(f, 1009));
        EXPECT_TRUE(abilitato(f, 1010));
        Digita(f, 1102, "1");
        EXPECT_TRUE(abilitato(f, 1009));
        EXPECT_FALSE(abilitato(f, 1010));
        CliccaControllo(f, IDCANCEL);
    });
    // The value 7 is neither of the two written by the check boxes. The page shows it as choice
    // 1297 and disables the intervals.
    app.WriteProfileInt("Backup", "Automatico", 7);
    Mostra(BACKUP, [&](CParametri& f) {
        EXPECT_EQ(Mostrato(f, 1297), CString("1"));
        EXPECT_FALSE(abilitato(f, 1003));
        EXPECT_FALSE(abilitato(f, 1006));
        // Changes an unrelated field, so that the page is really written while the 7 should
        // survive.
        Digita(f, 1101, "0");
        CliccaControllo(f, IDOK);
    });
    EXPECT_EQ(ChiaveIntera("Backup", "Automatico"), 7);
}

TEST_F(Opzioni, ValoriLimitatiDalProfilo)
{
    // Limits apply to stored values as well as typed ones: 70000 is shown as 65535, and the angle
    // -90 as 270.
    app.WriteProfileInt("Livelli", "Livello", 70000);
    app.WriteProfileString("", "DFFangolo", "-90");
    Mostra(COLORI, [](CParametri& f) {
        EXPECT_EQ(Mostrato(f, 1003), CString("65535"));
        f.SetActivePage(TECNOLOGIA);
        EXPECT_EQ(Mostrato(f, 1006), CString("270"));
        f.SetActivePage(SFONDO);
        EXPECT_EQ(Mostrato(f, 1137), CString("Bitmap Jpeg"));
        // With no TipoFile stored the page falls back to Jpeg at quality 75.
        EXPECT_EQ(Attiva(f).GetDlgItem(1315)->SendMessage(TBM_GETPOS), 75);
        CliccaControllo(f, IDOK);
    });
    // No field was touched, yet OK writes the corrected values back. The absent TipoFile also gets
    // written, as 1 + 16 * 75 = 1201.
    EXPECT_EQ(ChiaveIntera("Livelli", "Livello"), 65535);
    EXPECT_EQ(Chiave("", "DFFangolo"), CString("270"));
    EXPECT_EQ(ChiaveIntera("Sfondo", "TipoFile"), 1201);
}

TEST_F(Opzioni, VirgolaMostrataPuntoMemorizzato)
{
    // TearDown restores the point, so the comma does not reach the following tests.
    ImpostaSeparatori(',', '.');
    Mostra(GENERALI, [](CParametri& f) {
        EXPECT_EQ(Mostrato(f, 1013), CString("1,33"));
        f.SetActivePage(GRIGLIA);
        Digita(f, 1260, "2,5");
        CliccaControllo(f, IDOK);
    });
    // The field was merely shown, as "1,33", and is still written with a point, so the profile
    // does not depend on the separators in use.
    EXPECT_EQ(Chiave("", "MonitorRapportoLati"), CString("1.33"));
    EXPECT_EQ(Chiave("Griglia", "Passo1"), CString("2.5"));
}

// What each page's picture shows: every visible control of the page with something to show drawn
// at its place (its rectangle in the picture is not one flat colour).
TEST_F(Opzioni, ImmaginiDellePagine)
{
    for (int pagina = GENERALI; pagina <= INPUT; ++pagina)
        Mostra(pagina, [&](CParametri& f) {
            SCOPED_TRACE(pagina);
            CString nome;
            nome.Format("opzioni_pagina%i.png", pagina);
            ASSERT_TRUE(SalvaImmagineFinestra(f, nome));
            // The saved file is read back rather than the window, so the check covers what was
            // actually drawn.
            const QImage immagine(QString::fromLocal8Bit(nome.GetString()));
            ASSERT_FALSE(immagine.isNull());
            QWidget* foglio = f.Widget();
            QWidget* pagine = Attiva(f).Widget();
            ASSERT_NE(foglio, nullptr);
            ASSERT_NE(pagine, nullptr);
            int controlli = 0;
            // Direct children only: the inner parts of a compound control are not judged on their
            // own.
            for (QWidget* c : pagine->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Hidden or tiny controls are passed over, as they offer too little area to judge.
                if (!c->isVisible() || c->width() < 6 || c->height() < 6) continue;
                // A static without a text or a picture has nothing to show.
                if (auto* l = qobject_cast<QLabel*>(c); l && l->text().trimmed().isEmpty() && l->pixmap().isNull()) continue;
                // The picture covers the whole sheet, so a control's rectangle is converted from
                // page to sheet coordinates and then clipped to the image.
                const QRect r(c->mapTo(foglio, QPoint(0, 0)), c->size());
                const QRect dentro = r.intersected(immagine.rect());
                if (dentro.width() < 6 || dentro.height() < 6) continue;
                std::set<QRgb> colori;
                // The scan stops at the second colour, which already proves that something was
                // drawn.
                for (int y = dentro.top(); y <= dentro.bottom() && colori.size() < 2; ++y)
                    for (int x = dentro.left(); x <= dentro.right() && colori.size() < 2; ++x) colori.insert(immagine.pixel(x, y));
                EXPECT_GE(colori.size(), 2u) << c->metaObject()->className() << " at " << r.x() << "," << r.y();
                ++controlli;
            }
            // Guards against a page where the filters above skip everything and the test passes
            // without checking a control.
            EXPECT_GT(controlli, 3);
            CliccaControllo(f, IDCANCEL);
        });
}

TEST_F(Opzioni, SfondoDelDisegnoAttivo)
{
    // The drawing's own print flag is shown, and applying writes the check to both.
    CVantrelDoc doc;
    // The drawing and the profile are given opposite values, so the 0 shown later can only come
    // from the drawing.
    doc.sfondo.StampaBitmap = false;
    app.WriteProfileInt("Sfondo", "StampaBitmap", 1);
    app.WriteProfileInt("ParametriWindow", "LastPage", SFONDO); // the first page made
    CParametri foglio;
    // Mostra cannot be used here: it builds its own sheet and leaves the document unset.
    foglio.m_pDocumento = &doc;
    dialoghi.RegistraProssimo([](CWnd& w) {
        auto& f = static_cast<CParametri&>(w);
        f.SetActivePage(SFONDO);
        EXPECT_EQ(Mostrato(f, 1101), CString("0"));
        Digita(f, 1102, "1");
        CliccaControllo(f, IDOK);
    });
    EXPECT_EQ(foglio.DoModal(), IDOK);
    // The stored 1 is replaced by the 0 that the page took from the drawing.
    EXPECT_EQ(ChiaveIntera("Sfondo", "StampaBitmap"), 0);
    EXPECT_EQ(ChiaveIntera("Sfondo", "ModificaBitmap"), 1);
    EXPECT_FALSE(doc.sfondo.StampaBitmap);
    EXPECT_TRUE(doc.sfondo.ModificaBitmap);
}

TEST_F(Opzioni, CarattereDelleVerifiche)
{
    // Depends on the fonts of the machine: one family is stored and a different one is picked, so
    // at least two are needed.
    const std::vector<CString> famiglie = CComboFont::FamiglieTrueType();
    if (famiglie.size() < 2) GTEST_SKIP() << "fewer than two TrueType families installed";
    app.WriteProfileString("Verifiche", "FontName", famiglie[0]);
    Mostra(VARIE, [&](CParametri& f) {
        EXPECT_EQ(Mostrato(f, 1281), famiglie[0]);
        Digita(f, 1281, famiglie[1]);
        CliccaControllo(f, IDOK);
    });
    EXPECT_EQ(Chiave("Verifiche", "FontName"), famiglie[1]);
    // A family not installed is kept as stored.
    app.WriteProfileString("Verifiche", "FontName", "Carattere Che Non C'E'");
    Mostra(VARIE, [](CParametri& f) {
        // Touches another field so that the page has a change to write, while the combo cannot
        // offer the stored family.
        Digita(f, 1102, "1");
        CliccaControllo(f, IDOK);
    });
    EXPECT_EQ(Chiave("Verifiche", "FontName"), CString("Carattere Che Non C'E'"));
}

TEST_F(Opzioni, TouchPadRegole)
{
    auto attivo = [](CParametri& f, int id) { return Attiva(f).GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    auto visibile = [](CParametri& f, int id) { return Attiva(f).GetDlgItem(id)->IsWindowVisible() != FALSE; };
    Mostra(INPUT, [&](CParametri& f) {
        // The preview starts hidden, because the touch pad options are off in an empty profile.
        EXPECT_FALSE(visibile(f, 1049));
        for (int id : {1103, 1104, 1110, 1084}) EXPECT_FALSE(attivo(f, id)) << id;
        // The order matters: 1103 is disabled until 1102 is on, and the preview with its slider
        // appears only once 1103 is on as well.
        Digita(f, 1102, "1");
        Digita(f, 1103, "1");
        EXPECT_TRUE(visibile(f, 1049));
        EXPECT_TRUE(visibile(f, 1315));
        EXPECT_TRUE(visibile(f, 1996)); // its label
        Digita(f, 1103, "0");
        EXPECT_FALSE(visibile(f, 1315));
        EXPECT_FALSE(visibile(f, 1996));
        Digita(f, 1103, "1");
        SalvaImmagineFinestra(f, "opzioni_input_touchpad.png");
        CliccaControllo(f, IDCANCEL);
    });
}

// Follows the values to the code that uses them: typed in the sheet, stored in the profile and
// read from there by the command engine.
TEST_F(Opzioni, TolleranzeLetteDalMotore)
{
    Mostra(TOLLERANZE, [](CParametri& f) {
        Digita(f, 1047, "0.05");
        Digita(f, 1005, "90");
        CliccaControllo(f, IDOK);
    });
    CGestoreComandi motore;
    motore.LeggiTolleranze();
    EXPECT_DOUBLE_EQ(motore.DistMin, 0.05);
    EXPECT_DOUBLE_EQ(motore.AlfaMax, 90);
    EXPECT_DOUBLE_EQ(motore.AlfaMin, 0.001); // written as shown: the engine's own default
}

TEST_F(Opzioni, GruppiConTitoliColoratiAttornoAiLoroCampi)
{
    struct Caso
    {
        int pagina;
        int gruppo;
        std::vector<int> campi;
    };
    const Caso casi[] = {
        {GENERALI, 1338, {1101, 1109}},
        {GENERALI, 1339, {1008, 1103, 1105, 1106, 1107, 1108}},
        {GENERALI, 1031, {1102, 1012, 1013, 1007, 1014}},
        {GENERALI, 1342, {1009}},
        {TOLLERANZE, 1338, {1047, 1004}},
        {TOLLERANZE, 1339, {1048, 1005}},
        {TOLLERANZE, 1031, {1049, 1006}},
        {SFONDO, 1338, {1297, 1298, 1139, 1138, 1140}},
        {SFONDO, 1339, {1101, 1102, 1103, 1342, 1137, 1031, 1315, 1104}},
        {SFONDO, 1034, {1110, 1006, 1084}},
    };
    auto rettangolo = [](CWnd* w) {
        // GetWindowRect gives screen coordinates, so a group and its fields can be compared
        // without conversion.
        CRect r;
        w->GetWindowRect(&r);
        return r;
    };
    for (int pagina : {GENERALI, TOLLERANZE, SFONDO})
        Mostra(pagina, [&](CParametri& f) {
            CPaginaOpzioni& p = Attiva(f);
            for (const Caso& c : casi) {
                if (c.pagina != pagina) continue;
                CWnd* gruppo = p.GetDlgItem(c.gruppo);
                ASSERT_NE(gruppo, nullptr) << pagina << " " << c.gruppo;
                // The button type is a number in the low style bits and not a flag, hence the mask
                // and the comparison for equality.
                EXPECT_EQ(gruppo->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_GROUPBOX)) << c.gruppo;
                const CRect r = rettangolo(gruppo);
                for (int id : c.campi) {
                    CWnd* campo = p.GetDlgItem(id);
                    ASSERT_NE(campo, nullptr) << id;
                    const CRect suo = rettangolo(campo);
                    CRect dentro;
                    dentro.IntersectRect(&r, &suo);
                    // If the intersection equals the field's own rectangle, the field lies wholly
                    // inside the group.
                    EXPECT_EQ(dentro, suo) << pagina << ": " << id << " outside " << c.gruppo;
                }
                // Its title in the titles' colour; an ordinary control keeps the page's.
                for (const auto& [controllo, colore] :
                     {std::pair{gruppo, COLORE_TITOLI_GRUPPO}, std::pair{p.GetDlgItem(c.campi[0]), RGB(1, 2, 3)}}) {
                    CDC dc;
                    dc.CreateCompatibleDC(nullptr);
                    // The context starts with an odd colour, so finding it unchanged afterwards
                    // shows that the page left that control alone.
                    dc.SetTextColor(RGB(1, 2, 3));
                    // Sent by hand in the way Windows asks a parent for colours before painting a
                    // static control; the page answers by setting the text colour in the context.
                    p.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                  reinterpret_cast<LPARAM>(controllo->m_hWnd));
                    // A field whose own id is among the coloured titles is not a valid
                    // counterexample and is skipped.
                    if (controllo == gruppo || !TitoloGruppoColorato(controllo->GetDlgCtrlID())) {
                        EXPECT_EQ(dc.GetTextColor(), colore) << c.gruppo;
                    }
                }
            }
            CliccaControllo(f, IDCANCEL);
        });
}

// The Geometria fields say what they set (the labels had lost "dell'ellisse ottimizzato", "per la
// spline conica..." and "nelle misure"), each label clear of its field.
TEST_F(Opzioni, EtichetteIntereDellaGeometria)
{
    // The literals are split after \xF7 because a hex escape swallows all the hex digits that
    // follow: joined to "32" it would be read as one oversized character.
    const char* testi[] = {"N\xB0 di archi per quadrante dell'ellisse ottimizzato (3\xF7" "32)",
                           "N\xB0 di poli per la spline conica e per l'ellisse standard (1\xF7" "1000)",
                           "N\xB0 divisioni per le curve (2\xF7" "100)", "N\xB0 decimali nelle misure lineari: (0\xF7" "8)",
                           "N\xB0 decimali nelle misure angolari: (0\xF7" "8)",
                           "N\xB0 decimali nelle propriet\xE0: (0\xF7" "8)"};
    // Paired by position with the texts above, so both arrays must keep the same order.
    const int campi[] = {1009, 1003, 1008, 1006, 1005, 1007};
    Mostra(GEOMETRIA, [&](CParametri& f) {
        CPaginaOpzioni& p = Attiva(f);
        for (size_t i = 0; i < std::size(testi); ++i) {
            CWnd* etichetta = nullptr;
            // The labels are found by comparing the full text of the page's child windows, so a
            // shortened label leaves etichetta null and fails.
            for (CWnd* w = p.GetWindow(GW_CHILD); w; w = w->GetNextWindow()) {
                CString t;
                w->GetWindowText(t);
                if (t == testi[i]) etichetta = w;
            }
            ASSERT_NE(etichetta, nullptr) << testi[i];
            CRect r, campo, comune;
            etichetta->GetWindowRect(&r);
            p.GetDlgItem(campi[i])->GetWindowRect(&campo);
            // IntersectRect returns zero when the rectangles share no area, which is what a label
            // clear of its field needs.
            EXPECT_FALSE(comune.IntersectRect(&r, &campo)) << testi[i];
        }
        CliccaControllo(f, IDCANCEL);
    });
}

TEST_F(Opzioni, FormatiDelloSfondoDalFiltroDelleImmagini)
{
    Mostra(SFONDO, [&](CParametri& f) {
        auto* combo = static_cast<CComboBox*>(Attiva(f).GetDlgItem(1137));
        // Collected into a vector so that a single comparison checks the number of formats, their
        // names and their order.
        std::vector<CString> voci;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString t;
            combo->GetLBText(i, t);
            voci.push_back(t);
        }
        const std::vector<CString> attese = {"Bitmap Windows", "Bitmap Jpeg", "Bitmap TIFF", "Portable Network Graphcis",
                                             "Bitmap TARGA"};
        EXPECT_EQ(voci, attese);
        // The quality and its label only for "Bitmap Jpeg".
        for (const auto& [formato, qualita] : {std::pair{"Bitmap TIFF", false}, std::pair{"Bitmap Jpeg", true}}) {
            // TIFF comes first because the page opens on Jpeg: the quality has to be seen
            // switching off and then on again.
            Digita(f, 1137, formato);
            EXPECT_EQ(Attiva(f).GetDlgItem(1315)->IsWindowEnabled() != FALSE, qualita) << formato;
            EXPECT_EQ(Attiva(f).GetDlgItem(1031)->IsWindowEnabled() != FALSE, qualita) << formato;
        }
        CliccaControllo(f, IDCANCEL);
    });
}

namespace {
// Pixels of a colour in a picture of the window.
int PixelDiColore(CWnd& finestra, const char* nome, COLORREF colore)
{
    // A picture that cannot be saved or loaded gives -1, which satisfies neither the checks for
    // zero nor those for a minimum.
    if (!SalvaImmagineFinestra(finestra, nome)) return -1;
    CxImageZev immagine;
    if (!immagine.Carica(nome)) return -1;
    // With the tolerance below, pure green accepts red and blue up to 59 and green from 196. The
    // bytes are promoted to int, so their differences can be negative before std::abs.
    int n = 0;
    for (DWORD y = 0; y < immagine.GetHeight(); ++y)
        for (DWORD x = 0; x < immagine.GetWidth(); ++x) {
            const RGBQUAD c = immagine.GetPixelColor(static_cast<long>(x), static_cast<long>(y));
            // Near the colour: smoothed edges and the preview's stretching blend a little.
            n += std::abs(c.rgbRed - GetRValue(colore)) < 60 && std::abs(c.rgbGreen - GetGValue(colore)) < 60 &&
                 std::abs(c.rgbBlue - GetBValue(colore)) < 60;
        }
    return n;
}
} // namespace

TEST_F(Opzioni, TouchPadAnteprimaEProva)
{
    // A layout whose keypad picture is green, and one naming a picture that is not there.
    const CString cartella = PercorsoTest("opzioni_touchpad");
    ::CreateDirectory(cartella, nullptr);
    CxImageZev verde;
    ASSERT_TRUE(verde.Create(40, 20, 24));
    // RGBQUAD lists blue, green, red and a reserved byte, so the second value makes the picture
    // green.
    for (long y = 0; y < 20; ++y)
        for (long x = 0; x < 40; ++x) verde.SetPixelColor(x, y, RGBQUAD{0, 255, 0, 0});
    ASSERT_TRUE(verde.Save(cartella + "/verde.png", CXIMAGE_FORMAT_PNG));
    // Writes a one-line layout and returns its full path. The file is closed before the return so
    // that the page can read it.
    auto scrivi = [&](const char* nome, const char* riga) {
        std::FILE* f = std::fopen(cartella + "/" + nome, "wb");
        std::fputs(riga, f);
        std::fclose(f);
        return cartella + "/" + nome;
    };
    // The layout gives just a file name, and the picture lies in the same folder as the layout.
    const CString conFigura = scrivi("verde.KeyPad", "NUMPAD=verde.png\n");
    const CString senzaFigura = scrivi("manca.KeyPad", "NUMPAD=manca.png\n");
    constexpr COLORREF VERDE = RGB(0, 255, 0), ROSSO = RGB(255, 0, 0);
    // Stored before the sheet is built: the page loads them, and the trial pad must receive the
    // same beep and opacity.
    app.WriteProfileInt("", "EnableTouchPad", 1);
    app.WriteProfileInt("", "BeepTouchPad", 1);
    app.WriteProfileInt("", "AlphaTouchPad", 200);
    for (const auto& [layout, figura] : {std::pair{conFigura, true}, std::pair{senzaFigura, false}}) {
        app.WriteProfileString("", "TouchPadProfile", layout);
        Mostra(INPUT, [&](CParametri& f) {
            const char* nome = figura ? "opzioni_input_anteprima.png" : "opzioni_input_senza_figura.png";
            const int verdi = PixelDiColore(Attiva(f), nome, VERDE);
            // The window is saved a second time under the same name; both counts concern the same
            // unchanged page.
            const int rossi = PixelDiColore(Attiva(f), nome, ROSSO);
            if (figura) {
                // The source picture has 40 * 20 = 800 pixels, and the threshold leaves room for
                // stretching. With the picture missing the preview shows red instead.
                EXPECT_GT(verdi, 500);
                EXPECT_EQ(rossi, 0);
            } else {
                EXPECT_EQ(verdi, 0);
                EXPECT_GT(rossi, 50);
            }
            // A click on the preview opens the pad as a trial with the page's settings.
            bool aperto = false;
            // Registered before the click, because the pad opens and closes while the click is
            // being handled.
            dialoghi.Registra(IDD_TOUCHPAD, [&](CWnd& w) {
                auto& pad = static_cast<CTouchPad&>(w);
                aperto = true;
                EXPECT_TRUE(pad.m_bBeep);
                EXPECT_FALSE(pad.m_bTrasparente);
                EXPECT_EQ(pad.m_nOpacita, 200);
                // A trial has no window to type into, so the destination stays null.
                EXPECT_EQ(pad.m_pDestinazione, nullptr);
                // Closes the modal pad; the click on the preview returns only after this.
                pad.EndDialog(IDCANCEL);
            });
            CliccaControllo(Attiva(f), 1049);
            EXPECT_TRUE(aperto);
            CliccaControllo(f, IDCANCEL);
        });
    }
}

TEST_F(Opzioni, SuggerimentoDellaQualitaDelloSfondo)
{
    // The quality slider's tip shows its position as a percentage while the thumb is dragged.
    Mostra(SFONDO, [&](CParametri& f) {
        CPaginaOpzioni& p = Attiva(f);
        CWnd* cursore = p.GetDlgItem(1315);
        // A mouse move aimed at the slider; relaying it makes the tip choose its text, and the
        // same message serves again after the drag.
        MSG m{cursore->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {0, 0}};
        p.m_ToolTip.RelayEvent(&m);
        // Nothing is stored yet, so the tip starts from the initial quality of 75.
        EXPECT_EQ(p.m_ToolTip.TestoMostrato(), "75%");
        cursore->SendMessage(TBM_SETPOS, TRUE, 40);
        // Setting the position does not notify the page, so the tracking message is what brings
        // the tip up to date.
        p.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 40), reinterpret_cast<LPARAM>(cursore->m_hWnd));
        p.m_ToolTip.RelayEvent(&m);
        EXPECT_EQ(p.m_ToolTip.TestoMostrato(), "40%");
        // OK packs the new position with the Jpeg format, 1 + 16 * 40 = 641.
        CliccaControllo(f, IDOK);
    });
    // The slider alone does not mark the page; its position is taken at OK.
    EXPECT_EQ(ChiaveIntera("Sfondo", "TipoFile"), 1 + 16 * 40);
}

TEST_F(Opzioni, IconeDelleTolleranze)
{
    // Each tolerance group shows its icon (581, 580, 582) left of its explanatory text.
    Mostra(TOLLERANZE, [&](CParametri& f) {
        CPaginaOpzioni& p = Attiva(f);
        // Pairs an icon control with the group box that must contain it.
        for (const auto& [icona, gruppo] : {std::pair{581, 1338}, std::pair{580, 1339}, std::pair{582, 1031}}) {
            CWnd* s = p.GetDlgItem(icona);
            ASSERT_NE(s, nullptr) << icona;
            EXPECT_NE(s->SendMessage(STM_GETICON), 0) << icona;
            CRect ri, rg;
            s->GetWindowRect(&ri);
            p.GetDlgItem(gruppo)->GetWindowRect(&rg);
            CRect dentro;
            dentro.IntersectRect(&ri, &rg);
            // The intersection equals the icon's rectangle only if no part of the icon sticks out
            // of its group.
            EXPECT_EQ(dentro, ri) << icona;
        }
        CliccaControllo(f, IDCANCEL);
    });
}
