// The library import dialog driven as the user drives it, with the main window's commands caught.
#include <gtest/gtest.h>

#include "SupportoLibrerie.h"
#include "blocks/LibrerieDialogo.h"
#include "platform/core/FileSystem.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

// One command received from the dialog. Only one of blocco and testo is filled, depending on the
// id.
struct Comando
{
    UINT id;
    std::unique_ptr<CBlocco> blocco;
    CString testo;
};

// Catches what the dialog hands the main window.
struct ComandiCatturati
{
    ComandiCatturati()
    {
        // The handler takes ownership of the object it receives. It captures this, so the catcher
        // must stay where it is while installed, and its destructor removes the handler.
        GestoreComandiBlocchi() = [this](UINT id, void* oggetto, bool) {
            Comando c{id, nullptr, {}};
            // The pointer is untyped and the id alone tells what it holds: a CString for this
            // command, a CBlocco for the others. The wrong cast would delete the object as the
            // wrong type.
            if (id == ID_APRI_DISEGNO_RICHIESTA) {
                std::unique_ptr<CString> testo(static_cast<CString*>(oggetto));
                c.testo = *testo;
            } else
                c.blocco.reset(static_cast<CBlocco*>(oggetto));
            comandi.push_back(std::move(c));
            return true;
        };
    }
    ~ComandiCatturati() { GestoreComandiBlocchi() = nullptr; }
    std::vector<Comando> comandi;
};

// Looks at direct children only; a null parent means the top level of the tree. Returns null when
// no text matches exactly.
HTREEITEM Figlio(CTreeCtrl& albero, HTREEITEM genitore, const char* testo)
{
    for (HTREEITEM f = genitore ? albero.GetChildItem(genitore) : albero.GetRootItem(); f; f = albero.GetNextSiblingItem(f))
        if (albero.GetItemText(f) == testo) return f;
    return nullptr;
}

} // namespace

TEST(ImportaBlocchi, AlberoSelezioneEComandi)
{
    RegistratiLibrerie registrati;
    MessaggiRegistrati messaggi;
    ComandiCatturati catturati;
    const CString cartella = CartellaTest() + "dialogo";
    ASSERT_TRUE(CreateDirectory(cartella, nullptr));
    ScriviDisegnoLibreria(cartella + "/pezzi.qdx");
    // The path is compared as text, so the separator must be the backslash the dialog adds, not
    // the slash used to write the file.
    const CString file = cartella + "\\pezzi.qdx"; // as the tree builds it
    ScriviDisegnoLibreria(cartella + "/due.v2.qdx");
    CreateDirectory(cartella + "/cartella.qdx", nullptr); // a folder is not a drawing
    CVantrelDoc doc;
    PreparaLivelli(doc, 1);

    CDialogoImportaBlocchi dialogo;
    dialogo.Mostra(&doc);
    ASSERT_TRUE(dialogo.GetSafeHwnd());
    EXPECT_TRUE(dialogo.AggiungiLibreria(cartella + "\\", "Pezzi"));
    // Refused for its title, equal to "Pezzi" but for case, although the folder is a different
    // one.
    EXPECT_FALSE(dialogo.AggiungiLibreria(CartellaTest(), "PEZZI"));
    EXPECT_EQ(dialogo.m_Librerie.percorsi[0], cartella);
    CTreeCtrl& albero = dialogo.m_Albero;
    HTREEITEM libreria = Figlio(albero, nullptr, "Pezzi");
    ASSERT_TRUE(libreria);
    HTREEITEM disegno = Figlio(albero, libreria, "pezzi");
    ASSERT_TRUE(disegno);
    EXPECT_EQ(Figlio(albero, libreria, "cartella"), nullptr);
    // Expanding the node is what loads the drawing's blocks below it, so "a" and "b" can be looked
    // up only after this.
    albero.Expand(disegno, TVE_EXPAND);
    dialogo.CaricaDisegno(disegno); // a second time changes nothing
    HTREEITEM a = Figlio(albero, disegno, "a");
    ASSERT_TRUE(a);
    HTREEITEM b = Figlio(albero, a, "b");
    ASSERT_TRUE(b);
    // The tree shows the name cut at its first dot, and still reads that drawing.
    HTREEITEM due = Figlio(albero, libreria, "due");
    ASSERT_TRUE(due);
    dialogo.CaricaDisegno(due);
    EXPECT_TRUE(Figlio(albero, due, "c"));
    albero.SelectItem(due);
    // For a whole drawing the request is just its path, with the full file name although the tree
    // shows only "due".
    EXPECT_EQ(dialogo.m_Richiesta, cartella + "\\due.v2.qdx");
    int immagine = 0, selezionata = 0;
    albero.GetItemImage(disegno, immagine, selezionata);
    EXPECT_EQ(immagine, 4);
    albero.GetItemImage(a, immagine, selezionata);
    EXPECT_EQ(immagine, 7);

    albero.SelectItem(b);
    ASSERT_NE(dialogo.m_pCorrente, nullptr);
    // The current block carries its whole path as its name, so a nested block can be found again
    // in its drawing.
    EXPECT_EQ(dialogo.m_pCorrente->nome, "a\\b");
    EXPECT_EQ(TestoControllo(dialogo, 1190), "a\\b");
    CString atteso;
    // For a block the request adds its extents after the path: "b" starts at 20 and is 3 long,
    // hence 20,0,23,0. The format must match the dialog's exactly, as the texts are compared
    // whole.
    atteso.Format("%s\\pezzi.qdx<%lf,%lf,%lf,%lf>", static_cast<const char*>(cartella), 20.0, 0.0, 23.0, 0.0);
    EXPECT_EQ(dialogo.m_Richiesta, atteso);

    // Button 1212 sends the block to be placed and button 1210 asks to open its drawing, so the
    // commands are caught in this order.
    CliccaControllo(dialogo, 1212);
    CliccaControllo(dialogo, 1210);
    ASSERT_EQ(catturati.comandi.size(), 2u);
    EXPECT_EQ(catturati.comandi[0].id, ID_PIAZZA_BLOCCO);
    ASSERT_TRUE(catturati.comandi[0].blocco);
    EXPECT_EQ(catturati.comandi[0].blocco->fileLibreria, file);
    EXPECT_EQ(catturati.comandi[1].testo, atteso);

    // The chosen copy keeps its reference only while asked to.
    std::unique_ptr<CBlocco> scelto(dialogo.BloccoScelto());
    EXPECT_EQ(scelto->fileLibreria, file);
    dialogo.m_Librerie.mantieniRiferimento = false;
    scelto.reset(dialogo.BloccoScelto());
    EXPECT_TRUE(scelto->fileLibreria.IsEmpty());

    // A block already listed globally: No leaves the list as it was.
    dialogo.m_bGlobaliLetti = true;
    dialogo.m_Globali.Add("/altro.qdx#A\\B");
    // The answer is queued before the call, because the question about the duplicate comes up
    // inside Globale().
    messaggi.Rispondi(IDNO);
    dialogo.Globale();
    ASSERT_EQ(dialogo.m_Globali.GetSize(), 1);
    EXPECT_EQ(dialogo.m_Globali[0], "/altro.qdx#A\\B");
    dialogo.m_bGlobaliLetti = false;

    // Closing acts on the selected library. Its slot stays with an empty path, its node leaves the
    // tree, and the current block is cleared since it came from that library.
    albero.SelectItem(libreria);
    dialogo.ChiudiLibreria();
    EXPECT_TRUE(dialogo.m_Librerie.percorsi[0].IsEmpty());
    EXPECT_EQ(Figlio(albero, nullptr, "Pezzi"), nullptr);
    EXPECT_EQ(dialogo.m_pCorrente, nullptr);
}

TEST(ImportaBlocchi, ImportaPerNomeCercaEChiedeDiNuovo)
{
    RegistratiLibrerie registrati;
    MessaggiRegistrati messaggi;
    ComandiCatturati catturati;
    CVantrelDoc doc;
    PreparaLivelli(doc, 1);
    doc.livelli.Add(new CLivello(-3, "Blocchi", 0, 1, 0, LIVELLO_STANDARD));
    doc.AggiungiEnteAlLivello(BloccoSegmento("Def", 0, 1), -3);

    CDialogoImportaBlocchi dialogo;
    dialogo.m_bGlobaliLetti = true; // no global list file here
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(528, [](CWnd& w) {
        EXPECT_TRUE(ScegliVoce(w, 1137, "Def"));
        CliccaControllo(w, IDOK);
    });
    // The chosen name matches a definition in the document, so a block is sent to the main window
    // without any library being open.
    EXPECT_EQ(dialogo.ImportaPerNome(&doc), IDOK);
    ASSERT_EQ(catturati.comandi.size(), 1u);
    EXPECT_EQ(catturati.comandi[0].blocco->nome, "Def");

    // The two handlers are used up in the order of registration. The unknown name brings one
    // message and the chooser again, and the second handler cancels it. Without that handler the
    // reopened dialog would have no scripted answer.
    dialoghi.Registra(528, [](CWnd& w) {
        ImpostaTestoControllo(w, 1137, "nessuno");
        CliccaControllo(w, IDOK);
    });
    dialoghi.Registra(528, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    EXPECT_EQ(dialogo.ImportaPerNome(&doc), IDCANCEL);
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    // Still only the command from the first import: neither the failed search nor the cancel sends
    // anything.
    EXPECT_EQ(catturati.comandi.size(), 1u);
    dialogo.m_bGlobaliLetti = false;
}
