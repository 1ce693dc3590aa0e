// The layer editor: rows of layer copies, their marks, the refusals, and the dialog driven by clicks.
#include <gtest/gtest.h>

#include "entities/CSegmento.h"
#include "imaging/image/CxImageZev.h"
#include "options/EditLivelli.h"
#include "platform/gdi/GdiApi.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

// Layers -1 (system), 0 with a segment, 1 empty, 2 suspended, -3.
struct DisegnoLivelli
{
    // Tests pick layers by position in the array, which is not the layer number: position 1 holds
    // number 0. The segment from (0, 0) to (100, 50) gives the drawing its extents.
    DisegnoLivelli()
    {
        livelli.Add(new CLivello(-1, "Sistema", 0xFF, 1, 0, LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE));
        auto* pieno = new CLivello(0, "Pieno", 0x00FF00, 2, 1, LIVELLO_STANDARD);
        pieno->Aggiungi(new CSegmento(0, 0, 0, 100, 50, 0), true);
        livelli.Add(pieno);
        livelli.Add(new CLivello(1, "Vuoto", 0x123456, 1, 0, LIVELLO_STANDARD));
        livelli.Add(new CLivello(2, "Sospeso", 0, 1, 0, LIVELLO_STANDARD | LIVELLO_SOSPESO));
        livelli.Add(new CLivello(-3, "Blocchi", 0, 1, 0, LIVELLO_STANDARD));
    }
    ~DisegnoLivelli()
    {
        // The array holds plain pointers, so the layers are deleted here. The editor hands out
        // copies, which are freed separately.
        for (INT_PTR i = 0; i < livelli.GetSize(); ++i) delete livelli[i];
    }
    CArrayLivelli livelli;
};

// The registry is emptied before each test because the dialog reads settings from the profile as
// it is built. The drawing is a member, so its layers outlive the dialogs and rows that point to
// them or copy them.
class EditLivelli : public ::testing::Test
{
protected:
    EditLivelli()
    {
        SvuotaRegistroSoftware();
        app.SetRegistryKey("Fendra");
    }
    CProfiloApplicazione app{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
    DisegnoLivelli disegno;
};

} // namespace

TEST_F(EditLivelli, RigheCopiateConMarcheEIngombri)
{
    RigheLivelli righe;
    // The result is the row of the layer passed as selected. Rows -1, 0 and 1 are kept, so the
    // layer numbered 1 lands in row 2.
    EXPECT_EQ(righe.Carica(disegno.livelli, disegno.livelli[2]), 2);
    ASSERT_EQ(righe.Conta(), 3); // suspended and -3 left out
    EXPECT_EQ(righe.Riga(0)->numero, -1);
    // The copies carry no entities, so this flag is what remembers that the source layer had some;
    // deletion of unused rows depends on it.
    EXPECT_TRUE(righe.Riga(1)->flag & LIVELLO_CON_ENTI);
    EXPECT_FALSE(righe.Riga(2)->flag & LIVELLO_CON_ENTI);
    EXPECT_EQ(righe.Riga(1)->enti.GetSize(), 0); // copies without entities
    // The extents have to come from the source layers, since the copied rows hold nothing to
    // measure.
    EXPECT_DOUBLE_EQ(righe.EstensioneTotale().xmax, 100);
    EXPECT_DOUBLE_EQ(righe.EstensioneTotale().ymax, 50);
}

TEST_F(EditLivelli, DoppioClicTabellaDiVerita)
{
    // A double click switches both flags off only when both were on; in the other three
    // combinations it switches both on.
    const struct
    {
        WORD prima, dopo;
    } casi[] = {
        {LIVELLO_VISIBILE, LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE},
        {LIVELLO_SELEZIONABILE, LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE},
        {0, LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE},
        {LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE, 0},
    };
    for (const auto& c : casi) {
        // Fresh rows for each case, so that LIVELLO_CAMBIATO cannot be left over from the case
        // before.
        RigheLivelli righe;
        righe.Carica(disegno.livelli, nullptr);
        CLivello* l = righe.Riga(2);
        // Replaces just the two flags under test and leaves the others as loaded, which is why the
        // check below masks the result.
        l->flag = static_cast<WORD>((l->flag & ~(LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE)) | c.prima);
        righe.DoppioClic(2);
        EXPECT_EQ(l->flag & (LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE), c.dopo) << c.prima;
        EXPECT_TRUE(l->flag & LIVELLO_CAMBIATO);
    }
}

TEST_F(EditLivelli, NuovoEliminaNonUsatiEConferma)
{
    RigheLivelli righe;
    righe.Carica(disegno.livelli, nullptr);
    const int nuovo = righe.Nuovo(-1, "Livello");
    // The loaded rows are numbered -1, 0 and 1, so the new one takes 2 and its name is the given
    // base with that number added.
    EXPECT_EQ(righe.Riga(nuovo)->numero, 2);
    EXPECT_EQ(righe.Riga(nuovo)->nome, CString("Livello 2"));
    EXPECT_EQ(righe.Riga(nuovo)->flag, LIVELLO_STANDARD | LIVELLO_NUOVO | LIVELLO_MODIFICABILE);
    // Unused rows numbered 0 or more go, new ones too; -1 and the layer with entities stay.
    EXPECT_EQ(righe.EliminaNonUsati(), 2);
    ASSERT_EQ(righe.Conta(), 2);
    EXPECT_EQ(righe.Riga(0)->numero, -1);
    EXPECT_EQ(righe.Riga(1)->numero, 0);
    // Only a system layer active: refused.
    righe.ImpostaTutti(LIVELLO_SELEZIONABILE, false);
    // Clearing a flag on all rows passes over the system row, which stays selectable; yet that row
    // does not count as an active layer, so the next check is false.
    EXPECT_TRUE(righe.Riga(0)->flag & LIVELLO_SELEZIONABILE);
    EXPECT_FALSE(righe.HaLivelloAttivo());
    righe.ImpostaTutti(LIVELLO_SELEZIONABILE, true);
    EXPECT_TRUE(righe.HaLivelloAttivo());
    // The caller receives ownership of the delivered layers and must delete them, as the loop
    // below does.
    auto consegnati = righe.Consegna();
    ASSERT_EQ(consegnati.size(), 2u);
    // The entities mark serves the editor alone and is taken off on delivery.
    EXPECT_FALSE(consegnati[1]->flag & LIVELLO_CON_ENTI);
    for (CLivello* l : consegnati) delete l;
}

TEST_F(EditLivelli, DialogoModificaEConsegna)
{
    CEditLivelli dlg;
    // The dialog is given a pointer to the drawing's own array, set before DoModal so that the
    // rows can be loaded from it.
    dlg.m_pLivelli = &disegno.livelli;
    dlg.m_pLivelloSelezionato = disegno.livelli[1];
    dlg.m_bAnteprima = 1; // the picture shows the preview
    dlg.m_bEvidenzia = 1;
    dialoghi.Registra(616, [&](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, 1040), CString("Pieno"));
        // The edits go to the selected row, so the name and colour are looked for in
        // m_aRisultato[1] afterwards.
        ImpostaTestoControllo(w, 1040, "Rinominato");
        ScegliVoce(w, 1310, 12); // red
        SalvaImmagineFinestra(w, "edit_livelli.png");
        // Deleting the layer with entities asks first; No keeps it.
        messaggi.Rispondi(IDNO);
        CliccaControllo(w, 1167);
        EXPECT_EQ(dlg.Righe().Conta(), 3);
        CliccaControllo(w, 3); // new layer, a copy of the selected one
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Three loaded rows, none deleted, plus the new one make four.
    ASSERT_EQ(dlg.m_aRisultato.size(), 4u);
    CLivello* cambiato = dlg.m_aRisultato[1];
    EXPECT_EQ(cambiato->nome, CString("Rinominato"));
    EXPECT_EQ(cambiato->colore, 0x0000FFu);
    EXPECT_TRUE(cambiato->flag & LIVELLO_CAMBIATO);
    // The changed mark belongs to the edited row; its neighbour stays unmarked.
    EXPECT_FALSE(dlg.m_aRisultato[2]->flag & LIVELLO_CAMBIATO);
    EXPECT_EQ(dlg.m_aRisultato[3]->numero, 2);
    EXPECT_TRUE(dlg.m_aRisultato[3]->flag & LIVELLO_NUOVO);
    // Frees the delivered layers, so cambiato must not be used after this call.
    dlg.LiberaRisultato();
    // The deletion question is the only message; adding a layer and confirming ask nothing.
    ASSERT_EQ(messaggi.Testi().size(), 1u);
}

TEST_F(EditLivelli, OkRifiutatoSenzaLivelloAttivoEAnnullaNonPerde)
{
    // Written before the dialog is built, because the contrast is already checked before DoModal:
    // a stored 13 is read as 6.
    app.WriteProfileInt("Livelli", "Contrasto", 13);
    CEditLivelli dlg;
    EXPECT_EQ(dlg.m_nContrasto, 6);
    dlg.m_pLivelli = &disegno.livelli;
    dialoghi.Registra(616, [&](CWnd& w) {
        CliccaControllo(w, 1170); // "Disattiva Tutto"
        CliccaControllo(w, IDOK);
        // A refused OK keeps the dialog open, and the cancel that follows ends it.
        EXPECT_TRUE(w.IsWindowVisible());
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Cancelling delivers no layers, so there is nothing to free here.
    EXPECT_TRUE(dlg.m_aRisultato.empty());
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], CString("Deve esserci almeno un livello attivo..."));
}

TEST_F(EditLivelli, RigheDisegnateConIconeECampione)
{
    // Each row: the flag icons on the left, then number and name, and a sample line in the
    // layer's own colour in the right quarter.
    CEditLivelli dlg;
    dlg.m_pLivelli = &disegno.livelli;
    dialoghi.Registra(616, [&](CWnd& w) {
        CWnd* lista = w.GetDlgItem(1308);
        ASSERT_NE(lista, nullptr);
        // Owner-drawn rows are painted by the program, so the test looks at the pixels of a saved
        // picture.
        EXPECT_TRUE(lista->GetStyle() & LBS_OWNERDRAWFIXED);
        ASSERT_TRUE(SalvaImmagineFinestra(*lista, "edit_livelli_righe.png"));
        CxImageZev immagine;
        ASSERT_TRUE(immagine.Carica("edit_livelli_righe.png"));
        const long larghezza = static_cast<long>(immagine.GetWidth()), altezza = static_cast<long>(immagine.GetHeight());
        // Counts exact matches in columns daX up to but not including aX, over the full height.
        auto conta = [&](COLORREF colore, long daX, long aX) {
            int n = 0;
            for (long y = 0; y < altezza; ++y)
                for (long x = daX; x < aX; ++x) {
                    // Turns a row counted from the top into one counted from the bottom. The whole
                    // height is scanned, so the count is the same either way.
                    const RGBQUAD c = immagine.GetPixelColor(x, altezza - 1 - y);
                    n += RGB(c.rgbRed, c.rgbGreen, c.rgbBlue) == colore;
                }
            return n;
        };
        // Multiplying before dividing keeps the integer result close: a width of 203 gives 152,
        // while dividing first would give 150.
        const long quarto = larghezza * 3 / 4;
        EXPECT_GT(conta(0x00FF00, quarto, larghezza), 10); // "Pieno"
        EXPECT_GT(conta(0x123456, quarto, larghezza), 5);  // "Vuoto"
        // The layer's colour must stay out of the icons and text; 8 pixels of slack are allowed at
        // the edge of the sample.
        EXPECT_EQ(conta(0x123456, 0, quarto - 8), 0);
        // Icons: something other than the window colour in the first 64 pixels.
        int icone = 0;
        for (long y = 0; y < altezza; ++y)
            for (long x = 0; x < 64 && x < larghezza; ++x) {
                const RGBQUAD c = immagine.GetPixelColor(x, y);
                const COLORREF p = RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
                // Both the plain and the highlighted background are left out, so a selected row
                // does not pass for an icon.
                icone += p != ::GetSysColor(COLOR_WINDOW) && p != ::GetSysColor(COLOR_HIGHLIGHT);
            }
        EXPECT_GT(icone, 50);
        CliccaControllo(w, IDCANCEL);
    });
    dlg.DoModal();
}
