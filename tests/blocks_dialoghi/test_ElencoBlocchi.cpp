/*
 * Drives the block list dialog with no user present and checks what it leaves in the document.
 * Each test builds a document in memory, registers a handler under the dialog's id and then calls
 * Esegui, which runs the handler against the open dialog. The handler works the tree and the
 * buttons, stores what it sees in locals captured by reference, and ends by clicking OK or Cancel,
 * so the results are compared after Esegui returns. Registration has to come before Esegui. The
 * tests separate edits that wait for OK (delete, rename) from those that stay after Cancel
 * (library code, block type).
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include "blocks/CBlocco.h"
#include "blocks/ElencoBlocchi.h"
#include "blocks/Registra.h"
#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

namespace {
// The insertion point and the segment's start coincide at (x, 0), so x = 20 gives a block inserted
// at 20 with a member running to (30, 5). Ricalcola comes after the member is added so that the
// derived data includes it. The caller receives a new object and must hand it to a document.
CBlocco* Blocco(const char* nome, double x)
{
    auto* b = new CBlocco(nome, x, 0);
    b->AggiungiEnte(new CSegmento(CPuntoXYZ(x, 0), CPuntoXYZ(x + 10, 5)));
    b->Ricalcola();
    return b;
}

// Looks only at the direct children of padre and returns the first whose text matches exactly, or
// null when none does.
HTREEITEM Figlio(const CTreeCtrl& albero, HTREEITEM padre, const char* testo)
{
    for (HTREEITEM h = albero.GetChildItem(padre); h; h = albero.GetNextSiblingItem(h))
        if (albero.GetItemText(h) == testo) return h;
    return nullptr;
}
} // namespace

TEST(ElencoBlocchi, EliminaERinominaSoloConOK)
{
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    CBlocco* a = Blocco("A", 0);
    CBlocco* b = Blocco("B", 20);
    CBlocco* c = Blocco("C", 40);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(a, 1));
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(b, 1));
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(c, 1));

    // Both rounds share one document, so Cancel must come first: it has to leave B and C as they
    // were for the OK round to find three children again.
    for (int risultato : {IDCANCEL, IDOK}) {
        MessaggiRegistrati messaggi;
        DialoghiRegistrati dialoghi;
        CString radice, selezionato;
        int figli = 0;
        dialoghi.Registra(IDD_ELENCO_BLOCCHI, [&](CWnd& w) {
            auto& d = dynamic_cast<CDialogoElencoBlocchi&>(w);
            HTREEITEM disegno = d.m_Albero.GetRootItem();
            radice = d.m_Albero.GetItemText(disegno);
            for (HTREEITEM h = d.m_Albero.GetChildItem(disegno); h; h = d.m_Albero.GetNextSiblingItem(h)) ++figli;
            HTREEITEM hb = Figlio(d.m_Albero, disegno, "B");
            ASSERT_NE(hb, nullptr);
            d.m_Albero.SelectItem(hb);
            selezionato = TestoControllo(d, IDC_ELENCO_X);
            // The answer is registered before the click because the confirmation is raised while
            // the click is being handled.
            messaggi.Rispondi(IDYES);
            CliccaControllo(d, IDC_ELENCO_ELIMINA);
            // Renames through the tree item alone; the block's nome takes the new text only if the
            // dialog ends with OK.
            d.m_Albero.SetItemText(Figlio(d.m_Albero, disegno, "C"), "D");
            CliccaControllo(d, risultato == IDOK ? IDC_ELENCO_OK : IDCANCEL);
        });
        CDialogoElencoBlocchi dialogo(&doc);
        EXPECT_EQ(dialogo.Esegui(nullptr), risultato);
        EXPECT_STREQ(radice, "Disegno");
        EXPECT_EQ(figli, 3);
        EXPECT_STREQ(selezionato, "20");
        EXPECT_EQ(b->Cancellato(), risultato == IDOK);
        EXPECT_STREQ(c->nome, risultato == IDOK ? "D" : "C");
        // The dialog must leave marca at zero on the blocks that remain, whichever way it is
        // closed.
        EXPECT_EQ(a->marca, 0);
        EXPECT_EQ(c->marca, 0);
    }
}

TEST(ElencoBlocchi, EsportaUnDisegnoPerBloccoNellaCartella)
{
    RegistraBlocchi();
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(Blocco("A", 0), 1));
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(Blocco("A", 20), 1));
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(Blocco("..\\fuori", 40), 1));
    const QString cartella = QDir(InQString(CartellaTest())).filePath("export");
    ASSERT_TRUE(QDir().mkpath(cartella));
    {
        QFile esistente(cartella + "/A.qdx");
        ASSERT_TRUE(esistente.open(QIODevice::WriteOnly));
        esistente.write("x");
    }
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    // Starts at -1 so that a handler that never ran can't be mistaken for an export of zero files.
    int scritti = -1;
    dialoghi.Registra(IDD_ELENCO_BLOCCHI, [&](CWnd& w) {
        auto& d = dynamic_cast<CDialogoElencoBlocchi&>(w);
        scritti = d.SalvaBloccoSuFile(DaQString(QDir::toNativeSeparators(cartella)));
        CliccaControllo(d, IDCANCEL);
    });
    CDialogoElencoBlocchi dialogo(&doc);
    dialogo.Esegui(nullptr);
    EXPECT_EQ(scritti, 3);
    QStringList nomi = QDir(cartella).entryList(QDir::Files, QDir::Name);
    // Three files are written beside the existing one. A.qdx is taken, so the two A blocks get (1)
    // and (2), and the leading "..\" of the third name becomes a single underscore.
    EXPECT_EQ(nomi, (QStringList{"A (1).qdx", "A (2).qdx", "A.qdx", "_fuori.qdx"}));
    EXPECT_FALSE(QFile::exists(QDir(cartella).filePath("../fuori.qdx")));
    // Each file is a drawing holding the block.
    CVantrelDoc letto;
    letto.disegnoModello = false;
    ASSERT_TRUE(letto.LeggiDisegno(DaQString(cartella + "/A (1).qdx")));
    // Counts blocks over all layers, so the check doesn't depend on which layer the export puts
    // the block in.
    int blocchi = 0;
    for (INT_PTR l = 0; l < letto.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < letto.livelli[l]->enti.GetSize(); ++i)
            if (letto.livelli[l]->enti[i]->Tipo() == ENTE_BLOCCO) ++blocchi;
    EXPECT_EQ(blocchi, 1);
}

TEST(ElencoBlocchi, LibreriaLocaleEGlobaleSubito)
{
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    CBlocco* a = Blocco("A", 0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(a, 1));
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CString locale, figlioLocale;
    int immagine = -1, scelta = -1;
    dialoghi.Registra(IDD_ELENCO_BLOCCHI, [&](CWnd& w) {
        auto& d = dynamic_cast<CDialogoElencoBlocchi&>(w);
        HTREEITEM disegno = d.m_Albero.GetRootItem();
        d.m_Albero.SelectItem(Figlio(d.m_Albero, disegno, "A"));
        CliccaControllo(d, IDC_ELENCO_LOCALE);
        // The root is read again because the local library now comes first in the tree; the handle
        // in disegno still refers to the drawing's branch and is used again below.
        HTREEITEM radice = d.m_Albero.GetRootItem();
        locale = d.m_Albero.GetItemText(radice);
        HTREEITEM h = d.m_Albero.GetChildItem(radice);
        if (h) {
            figlioLocale = d.m_Albero.GetItemText(h);
            d.m_Albero.GetItemImage(h, immagine, scelta);
        }
        // The block has no library file and the drawing no name: the global library refuses it.
        d.m_Albero.SelectItem(Figlio(d.m_Albero, disegno, "A"));
        CliccaControllo(d, IDC_ELENCO_GLOBALE);
        CliccaControllo(d, IDCANCEL);
    });
    CDialogoElencoBlocchi dialogo(&doc);
    EXPECT_EQ(dialogo.Esegui(nullptr), IDCANCEL);
    EXPECT_STREQ(locale, "Locale");
    EXPECT_STREQ(figlioLocale, "A");
    EXPECT_EQ(immagine, 2);
    EXPECT_STREQ(a->codice, "A"); // kept even on cancel
    EXPECT_EQ(a->marca, 0);
    // One message for two clicks: adding to the local library raises none, and the global refusal
    // raises one.
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_STREQ(messaggi.Testi()[0], "Blocco senza file di riferimento");
}

TEST(ElencoBlocchi, BattutaPrendeIlCentroDelPrimoCerchioSubito)
{
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    CBlocco* senza = Blocco("Senza", 0);
    CBlocco* con = Blocco("Con", 50);
    // This circle comes first but has stile 2, so it must be passed over. The next one, centred at
    // (55, 4) with radius -2, supplies the insertion point and, as a positive value, the radius 2.
    auto* tratteggiato = new CCerchio(1, 1, 0, 9);
    tratteggiato->stile = 2;
    con->AggiungiEnte(tratteggiato);
    con->AggiungiEnte(new CCerchio(55, 4, 0, -2));
    con->Ricalcola();
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(senza, 1));
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(con, 1));
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_ELENCO_BLOCCHI, [&](CWnd& w) {
        auto& d = dynamic_cast<CDialogoElencoBlocchi&>(w);
        HTREEITEM disegno = d.m_Albero.GetRootItem();
        // Senza has only a segment and no circle to take a centre from, yet its type still
        // changes; one message is expected for the pair.
        for (const char* nome : {"Senza", "Con"}) {
            d.m_Albero.SelectItem(Figlio(d.m_Albero, disegno, nome));
            ScegliVoce(d, IDC_ELENCO_TIPO, "Battuta");
        }
        CliccaControllo(d, IDCANCEL);
    });
    CDialogoElencoBlocchi dialogo(&doc);
    dialogo.Esegui(nullptr);
    EXPECT_EQ(senza->tipoBlocco, BLOCCO_BATTUTA);
    EXPECT_EQ(con->tipoBlocco, BLOCCO_BATTUTA);
    EXPECT_DOUBLE_EQ(con->Inserimento().x, 55);
    EXPECT_DOUBLE_EQ(con->Inserimento().y, 4);
    EXPECT_DOUBLE_EQ(con->geometria.raggio, 2);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("battuta/morsetto"), -1);
}

TEST(ElencoBlocchi, AnnullaDopoEliminaLasciaIlBloccoLocaleElencabile)
{
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    ASSERT_NE(doc.TrovaLivello(-3), nullptr);
    CBlocco* l = Blocco("L", 60);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(l, -3));
    // The second round repeats the first on the same document: a mark left on the block by the
    // cancelled delete would show up here.
    for (int giro = 0; giro < 2; ++giro) {
        MessaggiRegistrati messaggi;
        DialoghiRegistrati dialoghi;
        CString radice;
        dialoghi.Registra(IDD_ELENCO_BLOCCHI, [&](CWnd& w) {
            auto& d = dynamic_cast<CDialogoElencoBlocchi&>(w);
            HTREEITEM locale = d.m_Albero.GetRootItem();
            radice = d.m_Albero.GetItemText(locale);
            d.m_Albero.SelectItem(Figlio(d.m_Albero, locale, "L"));
            messaggi.Rispondi(IDYES);
            CliccaControllo(d, IDC_ELENCO_ELIMINA);
            CliccaControllo(d, IDCANCEL);
        });
        CDialogoElencoBlocchi dialogo(&doc);
        dialogo.Esegui(nullptr);
        EXPECT_STREQ(radice, "Locale") << giro;
        EXPECT_EQ(l->marca, 0);
        EXPECT_FALSE(l->Cancellato());
    }
}

// The selected block's preview shows in the dialog's window where the frame lies (it was drawn
// into the frame itself and painted over); without the preview the frame is the button face.
TEST(ElencoBlocchi, AnteprimaVisibileNellaCornice)
{
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(Blocco("A", 0), 1));
    int colorati[2] = {-1, -1};
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_ELENCO_BLOCCHI, [&](CWnd& w) {
        auto& d = dynamic_cast<CDialogoElencoBlocchi&>(w);
        d.m_Albero.SelectItem(Figlio(d.m_Albero, d.m_Albero.GetRootItem(), "A"));
        for (int k = 0; k < 2; ++k) {
            if (k == 1) CliccaControllo(d, IDC_ELENCO_ABILITA);
            d.Widget()->repaint();
            ElaboraMessaggiInCoda();
            CRect r;
            d.GetDlgItem(IDC_ELENCO_ANTEPRIMA)->GetWindowRect(&r);
            // GetWindowRect gives screen coordinates, while the grabbed image starts at the
            // dialog's client corner, so the rectangle is converted before it indexes pixels.
            d.ScreenToClient(&r);
            const QImage immagine = d.Widget()->grab().toImage();
            const COLORREF faccia = ::GetSysColor(COLOR_BTNFACE);
            const QColor f(GetRValue(faccia), GetGValue(faccia), GetBValue(faccia));
            int n = 0;
            // Samples every second pixel, three in from each edge to keep the frame's border out
            // of the count, and counts those that differ from the button face.
            for (int y = r.top + 3; y < r.bottom - 3; y += 2)
                for (int x = r.left + 3; x < r.right - 3; x += 2) n += immagine.pixelColor(x, y) != f;
            colorati[k] = n;
        }
        CliccaControllo(d, IDCANCEL);
    });
    CDialogoElencoBlocchi dialogo(&doc);
    dialogo.Esegui(nullptr);
    // The first pass has the preview on and must show clearly more than stray pixels; the second,
    // after the toggle, must show none.
    EXPECT_GT(colorati[0], 100);
    EXPECT_EQ(colorati[1], 0);
}
