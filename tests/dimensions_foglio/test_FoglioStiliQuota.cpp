// The dimension-style sheet run as a modal sheet driven by the test hook.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dimensions/FoglioStiliQuota.h"
#include "blocks/Registra.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/SupportoDocumento.h"
#include "entities/CSegmento.h"
#include "integration/Sfondo.h"
#include "platform/ui/Messaggi.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

namespace {

constexpr WORD kUsabileFoglio = LIVELLO_SELEZIONABILE | LIVELLO_VISIBILE | LIVELLO_MODIFICABILE;

// Owns the layers in possesso and lends raw pointers to the sheet through livelli, so it must
// outlive the sheet. The numbers 0, 2 and 4 differ from their list positions, so index 2 means
// layer 4.
struct Documento
{
    Documento()
    {
        for (int n : {0, 2, 4}) {
            possesso.push_back(std::make_unique<CLivello>(n, "Livello", 0, 0, 0, kUsabileFoglio));
            livelli.Add(possesso.back().get());
        }
    }
    std::vector<std::unique_ptr<CLivello>> possesso;
    CArrayLivelli livelli;
};

// Each call builds an equal style, so AnnullaLasciaLoStile can use a second call as its reference.
// Zero decimals is a defined count, and 127 is the highest code the spin control can step to.
CStileQuota StileDiProva()
{
    CStileQuota s("Prova");
    s.fileFont.Empty();
    s.fileSimboli.Empty();
    s.fileFreccia.Empty();
    s.livelloUnico = 1;
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        s.usaLivello[r] = 1;
        s.livello[r] = 2;
    }
    s.livello[0] = 7;
    s.decimali = 0;
    s.codiceGradi = 127;
    s.raddrizza = STILE_FLAG_NON_DEFINITO;
    s.modificato = 0;
    return s;
}

// The page is activated first: a property sheet creates a page's window only when the page is
// first shown, and the control helpers need that window.
CPropertyPage* Pagina(CLibreriaQuote& foglio, int indice)
{
    foglio.SetActivePage(indice);
    return foglio.GetActivePage();
}

// Edits on every page, as the user would make them.
void Modifica(CLibreriaQuote& foglio)
{
    CPropertyPage* livelli = Pagina(foglio, 0);
    // A failed ASSERT returns from Modifica only, so Esegui still presses the button and the modal
    // sheet closes.
    ASSERT_NE(livelli, nullptr);
    // Layer 7 is not in the document: row 0 opens unchecked, and "Uguale per tutti" unticks all.
    EXPECT_EQ(livelli->IsDlgButtonChecked(IDC_LQ_USA_LINEARE), BST_UNCHECKED);
    EXPECT_EQ(TestoControllo(*livelli, IDC_LQ_LIVELLO_LINEARE), CString("0 Livello"));
    CliccaControllo(*livelli, IDC_LQ_USA_ANGOLARE);
    for (int id = IDC_LQ_USA_LINEARE; id <= IDC_LQ_USA_ETICHETTA; ++id)
        EXPECT_EQ(livelli->IsDlgButtonChecked(id), BST_CHECKED) << id;
    // Index 2 in the list 0, 2, 4 is layer 4. Chosen on one row, it reaches every row, as
    // ConfermaApplicaLeModifiche checks.
    EXPECT_TRUE(ScegliVoce(*livelli, IDC_LQ_LIVELLO_CATENA, 2));

    CPropertyPage* caratteri = Pagina(foglio, 1);
    ASSERT_NE(caratteri, nullptr);
    EXPECT_EQ(TestoControllo(*caratteri, IDC_CQ_DECIMALI), CString("0"));
    ImpostaTestoControllo(*caratteri, IDC_CQ_ALTEZZA, "");
    ImpostaTestoControllo(*caratteri, IDC_CQ_DECIMALI, " 2 ");

    CPropertyPage* frecce = Pagina(foglio, 2);
    ASSERT_NE(frecce, nullptr);
    EXPECT_EQ(TestoControllo(*frecce, IDC_FS_GRADI), CString("127"));
    // Hand-made copy of the notice an up-down control sends its parent before it changes position.
    // SendMessage returns only after the page has handled it, so a local structure is enough.
    NMUPDOWN su{};
    su.hdr.hwndFrom = frecce->GetDlgItem(IDC_FS_SPIN_GRADI)->m_hWnd;
    su.hdr.idFrom = IDC_FS_SPIN_GRADI;
    su.hdr.code = UDN_DELTAPOS;
    su.iDelta = -1;
    frecce->SendMessage(WM_NOTIFY, IDC_FS_SPIN_GRADI, reinterpret_cast<LPARAM>(&su));
    EXPECT_EQ(TestoControllo(*frecce, IDC_FS_GRADI), CString("127"));
    ImpostaTestoControllo(*frecce, IDC_FS_DIAMETRO, "");

    CPropertyPage* allineamento = Pagina(foglio, 3);
    ASSERT_NE(allineamento, nullptr);
    EXPECT_EQ(allineamento->IsDlgButtonChecked(IDC_AQ_RADDRIZZA), BST_INDETERMINATE);
    // A click takes the three-state box from indeterminate to unchecked, so it turns the not-set
    // value into 0.
    CliccaControllo(*allineamento, IDC_AQ_RADDRIZZA);
    EXPECT_EQ(allineamento->IsDlgButtonChecked(IDC_AQ_RADDRIZZA), BST_UNCHECKED);
    EXPECT_EQ(TestoControllo(*allineamento, IDC_AQ_DISTANZA_ACCORCIA), CString("5"));
    EXPECT_TRUE(ScegliVoce(*allineamento, IDC_AQ_VERTICALE, 1));
}

// ModificaStileQuota blocks until the sheet closes, so the edits and the final button press are
// registered beforehand and run from the hook while the sheet is open. titolo may be null when the
// caller does not need the title.
INT_PTR Esegui(CStileQuota& stile, CArrayLivelli* livelli, int pulsante, CString* titolo)
{
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(0, [&](CWnd& w) {
        auto* foglio = dynamic_cast<CLibreriaQuote*>(&w);
        ASSERT_NE(foglio, nullptr);
        if (titolo) w.GetWindowText(*titolo);
        Modifica(*foglio);
        CliccaControllo(w, pulsante);
    });
    const INT_PTR r = ModificaStileQuota(stile, livelli);
    EXPECT_EQ(dialoghi.Aperti().size(), 1u);
    return r;
}

} // namespace

TEST(FoglioStiliQuota, ConfermaApplicaLeModifiche)
{
    MessaggiRegistrati messaggi;
    Documento doc;
    CStileQuota stile = StileDiProva();
    CString titolo;
    EXPECT_EQ(Esegui(stile, &doc.livelli, IDOK, &titolo), IDOK);
    EXPECT_NE(titolo.Find(" (Prova)"), -1) << titolo.GetString();
    EXPECT_EQ(stile.modificato, 1);
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        EXPECT_EQ(stile.usaLivello[r], 1) << r;
        EXPECT_EQ(stile.livello[r], 4) << r;
    }
    EXPECT_DOUBLE_EQ(stile.altezzaCaratteri, STILE_REALE_NON_DEFINITO);
    EXPECT_EQ(stile.decimali, 2);
    EXPECT_EQ(stile.codiceGradi, 127);
    EXPECT_EQ(stile.codiceDiametro, STILE_FLAG_NON_DEFINITO);
    EXPECT_EQ(stile.raddrizza, 0);
    EXPECT_EQ(stile.allineamentoVerticale, 2);
    EXPECT_EQ(stile.nome, CString("Prova"));
}

TEST(FoglioStiliQuota, AnnullaLasciaLoStile)
{
    MessaggiRegistrati messaggi;
    Documento doc;
    CStileQuota stile = StileDiProva();
    const CStileQuota prima = StileDiProva();
    // The edits are the same as in the confirming test, so unchanged fields show that a cancelled
    // sheet leaves the caller's style alone.
    EXPECT_EQ(Esegui(stile, &doc.livelli, IDCANCEL, nullptr), IDCANCEL);
    EXPECT_EQ(stile.modificato, 0);
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        EXPECT_EQ(stile.usaLivello[r], prima.usaLivello[r]);
        EXPECT_EQ(stile.livello[r], prima.livello[r]);
    }
    EXPECT_DOUBLE_EQ(stile.altezzaCaratteri, prima.altezzaCaratteri);
    EXPECT_EQ(stile.decimali, 0);
    EXPECT_EQ(stile.raddrizza, STILE_FLAG_NON_DEFINITO);
    EXPECT_EQ(stile.codiceDiametro, prima.codiceDiametro);
}

TEST(FoglioStiliQuota, DisegnareLeFrecceNonCambiaLoStile)
{
    MessaggiRegistrati messaggi;
    RegistraBlocchi();
    constexpr COLORREF kColore = RGB(255, 0, 0);
    const CString freccia = CartellaTest() + "freccia.qdx";
    {
        // The document lives only in this block, so the sheet can get the arrow only from the file
        // written here.
        CVantrelDoc doc;
        PreparaLivelli(doc, 1);
        auto* s = new CSegmento(0, 0, 0, 5, 1, 0);
        s->ImpostaColore(kColore);
        doc.AggiungiEnteAlLivello(s, 0);
        ASSERT_TRUE(doc.ScriviDisegno(freccia, 0xFFFF, true));
    }
    CStileQuota stile = StileDiProva();
    stile.fileFreccia = freccia;
    DialoghiRegistrati dialoghi;
    int membri = -1;
    COLORREF prima = 0, dopo = 0;
    dialoghi.Registra(0, [&](CWnd& w) {
        auto* foglio = dynamic_cast<CLibreriaQuote*>(&w);
        ASSERT_NE(foglio, nullptr);
        CPropertyPage* frecce = Pagina(*foglio, 2);
        ASSERT_NE(frecce, nullptr);
        ASSERT_EQ(foglio->m_stile.bloccoFreccia.enti.GetSize(), 1);
        prima = foglio->m_stile.bloccoFreccia.enti[0]->Colore();
        // Saving an image makes the page draw itself, the moment at which the arrow's entity could
        // be replaced or recoloured; hence the readings on either side.
        EXPECT_TRUE(SalvaImmagineFinestra(*frecce, CartellaTest() + "frecce.png"));
        membri = static_cast<int>(foglio->m_stile.bloccoFreccia.enti.GetSize());
        if (membri > 0) dopo = foglio->m_stile.bloccoFreccia.enti[0]->Colore();
        CliccaControllo(w, IDOK);
    });
    // With no layer list, layer 7 is compared with nothing and row 0 keeps its tick, so opening
    // the sheet leaves the style as it was.
    EXPECT_EQ(ModificaStileQuota(stile, nullptr), IDOK);
    EXPECT_EQ(membri, 1);
    // If the arrow already had the main colour, a drawing that recoloured it would go unnoticed.
    EXPECT_NE(prima, ColorePrincipale());
    EXPECT_EQ(dopo, prima);
    // Showing the page is not an edit.
    EXPECT_EQ(stile.modificato, 0);
    // This object is shared across tests; putting back a default-built value keeps the services
    // used here from reaching the tests that run later.
    EntiComposti() = ServiziEntiComposti();
}
