// The colour and layer combos: the colour table, the layer lists and a layer choice applied to
// the drawing as the property bar does it.
#include <gtest/gtest.h>

#include <QImage>

#include "RisorseProva.h"
#include "app/bars/ComboColore.h"
#include "app/bars/ComboLivelli.h"
#include "entities/CEnte.h"
#include "entities/CSegmento.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Livelli.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"

namespace {

// There is no CBS_SORT, so items keep the order in which they are added, and the tests can rely on
// fixed positions.
constexpr DWORD kStile = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;

// Parent window for the combos. The constructor uses EXPECT_TRUE because the fatal ASSERT macros
// cannot be used in a constructor. Tests declare it before their combos, so the combo objects go
// first and the parent last.
struct FinestraCombo
{
    CWnd genitore;
    FinestraCombo() { EXPECT_TRUE(genitore.CreateEx(0, "VantrelProvaCombo", "C", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0)); }
    ~FinestraCombo() { genitore.DestroyWindow(); }
};

// The numbers of the layers a layer list shows, in its order.
std::vector<int> Numeri(const CComboLivelli& combo, CArrayLivelli& livelli)
{
    std::vector<int> n;
    // The item data is an index into the layer array, not a layer number, so livelli must be the
    // array the combo was filled from.
    for (int i = 0; i < combo.GetCount(); ++i) n.push_back(livelli[static_cast<INT_PTR>(combo.GetItemData(i))]->numero);
    return n;
}

// CComboLivelli::documentoAttivo is a plain function pointer, which a lambda with captures cannot
// become; the document is passed through this global instead.
CVantrelDoc* g_documento = nullptr;

} // namespace

TEST(CComboColore, PositionsOfTheTableAndTheSelection)
{
    FinestraCombo f;
    CComboColore combo;
    ASSERT_TRUE(combo.Create(kStile, CRect(0, 0, 120, 200), &f.genitore, 33145));
    ASSERT_EQ(combo.GetCount(), 16);
    EXPECT_EQ(combo.GetCurSel(), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(combo.GetItemData(i), TabellaColori16[i]) << i;
    struct Caso
    {
        int prima;
        COLORREF colore;
        int risposta;
        int dopo;
    };
    // A COLORREF is laid out as 0x00BBGGRR, so 0xFF0000 is blue, at position 9. The match is
    // exact: 0x0000FE, one step away from red, gives -1 and clears the selection whatever it was
    // before.
    const Caso casi[] = {
        {0, 0xFF0000, 9, 9},  {9, 0x123456, -1, -1}, {-1, 0x000000, 0, 0},
        {3, 0x808000, 3, 3},  {5, 0xFFFFFF, 15, 15}, {15, 0x0000FE, -1, -1},
    };
    for (const Caso& c : casi) {
        combo.SetCurSel(c.prima);
        EXPECT_EQ(combo.ImpostaColore(c.colore), c.risposta) << std::hex << c.colore;
        EXPECT_EQ(combo.GetCurSel(), c.dopo) << std::hex << c.colore;
    }
    // Selecting a colour outside the table keeps the selection.
    combo.SetCurSel(12);
    // Unlike ImpostaColore, which clears the selection for an unknown colour, this call leaves
    // item 12, red, selected.
    combo.SelezionaColore(0x123456);
    EXPECT_EQ(combo.GetCurSel(), 12);
    EXPECT_EQ(combo.Colore(), 0x0000FFu);
    combo.SelezionaColore(0x00FFFF);
    EXPECT_EQ(combo.GetCurSel(), 14);
}

TEST(CComboColore, TheSeventeenthNamelessItemIsReplaced)
{
    FinestraCombo f;
    CComboColore combo;
    ASSERT_TRUE(combo.Create(kStile, CRect(0, 0, 120, 200), &f.genitore, 33145));
    // The first colour adds item 16; the second takes its place, so the count stays 17 instead of
    // growing to 18.
    for (COLORREF c : {COLORREF(0x123456), COLORREF(0x654321)}) {
        combo.MostraColore(c);
        EXPECT_EQ(combo.GetCount(), 17);
        EXPECT_EQ(combo.GetCurSel(), 16);
        EXPECT_EQ(combo.Colore(), c);
    }
    combo.MostraColore(0xFF0000);
    // A colour of the table selects its own item, 9, and the extra item stays in the list.
    EXPECT_EQ(combo.GetCount(), 17);
    EXPECT_EQ(combo.GetCurSel(), 9);
    // The picture of the open list: sixteen named swatches and the cross-hatched one.
    InstallaRisorse("STRINGTABLE\nBEGIN\n 61460 \"Nero\"\n 61461 \"Blu scuro\"\n 61462 \"Verde\"\n"
                    " 61463 \"Verde acqua\"\n 61464 \"Bordeaux\"\n 61465 \"Viola\"\n 61466 \"Verde oliva\"\n"
                    " 61467 \"Grigio chiaro\"\n 61468 \"Grigio\"\n 61469 \"Blu\"\n 61470 \"Verde limone\"\n"
                    " 61471 \"Azzurro\"\n 61533 \"Rosso\"\n 61534 \"Fucsia\"\n 61535 \"Giallo\"\n"
                    " 61536 \"Bianco\"\nEND\n",
                    {});
    // Room for 17 rows of 16 pixels: the sixteen table colours and the extra one.
    QImage img(160, 17 * 16, QImage::Format_RGB32);
    CDC dc;
    ASSERT_TRUE(dc.CreaSuImmagine(&img));
    DisegnaVociSuDC(combo, dc.GetSafeHdc(), 160);
    EXPECT_TRUE(img.save(Artefatto("combo_colore").GetString()));
    // Puts the usual resources back, so that the colour names installed above do not reach later
    // tests.
    RipristinaRisorse();
}

// The smaller sum of the three components comes first; on equal sums more blue wins, then more
// green. For 0x010203 against 0x030201 both sums are 6, the blue parts are 1 and 3, so the first
// colour goes after the second and the result is 1.
TEST(CComboColore, SortOrderOfTwoColours)
{
    struct Caso
    {
        COLORREF a, b;
        int atteso;
    };
    const Caso casi[] = {
        {0x000000, 0x000000, 0},   // the same
        {0x000000, 0x000001, -1},  // smaller sum first
        {0x0000FF, 0x000080, 1},
        {0xFF0000, 0x0000FF, -1},  // same sum: more blue first
        {0x0000FF, 0xFF0000, 1},
        {0x00FF00, 0x0000FF, -1},  // then more green
        {0x0000FF, 0x00FF00, 1},
        {0x008000, 0x800000, 1},   // blue decides before green
        {0x000080, 0x008000, 1},   // and green before red
        {0x010203, 0x030201, 1},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(CComboColore::ConfrontaColori(c.a, c.b), c.atteso) << std::hex << c.a << " " << c.b;
        // Swapping the colours must flip the sign, or a sort using this comparison would have no
        // consistent order.
        if (c.atteso) {
            EXPECT_EQ(CComboColore::ConfrontaColori(c.b, c.a), -c.atteso);
        }
    }
}

TEST(CComboLivelli, ListsOnlySelectableNumberedLayersAndKeepsAnUnchangedArray)
{
    FinestraCombo f;
    CVantrelDoc doc;
    PreparaLivelli(doc, 5);
    // Each of the next lines prepares a reason to leave a layer out: number 1 is not selectable,
    // the added one has a negative number, and number 4 will hold nothing but a deleted entity.
    doc.livelli[1]->flag &= ~LIVELLO_SELEZIONABILE;
    doc.livelli.Add(new CLivello(-3, "sistema", 0, 1, 0, LIVELLO_STANDARD));
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, 0, 0, 1, 1, 0), 3, false));
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, 0, 0, 2, 1, 0), 4, false));
    doc.livelli[4]->enti[0]->Cancella(true);
    CComboLivelli combo;
    ASSERT_TRUE(combo.Create(kStile, CRect(0, 0, 150, 200), &f.genitore, 32148));

    combo.Riempi(&doc.livelli, 3, false, false);
    EXPECT_EQ(Numeri(combo, doc.livelli), (std::vector<int>{0, 2, 3, 4}));
    // The second argument is a layer number: 3 selects that layer, which is the third item in the
    // list because number 1 is missing.
    EXPECT_EQ(combo.LivelloScelto(), doc.livelli[3]);
    // The same array without force: list and selection untouched.
    combo.SetCurSel(0);
    // With the same array and no force the call changes nothing: neither the request for number 4
    // nor the filter for filled layers takes effect.
    combo.Riempi(&doc.livelli, 4, false, true);
    EXPECT_EQ(Numeri(combo, doc.livelli), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(combo.GetCurSel(), 0);
    // Forced, only layers holding an entity that is not deleted; a missing number picks the first.
    combo.Riempi(&doc.livelli, 9, true, true);
    // Numbers 0 and 2 are empty and the entity on 4 is deleted, so 3 alone remains. The requested
    // 9 is not in the list, so position 0 is selected.
    EXPECT_EQ(Numeri(combo, doc.livelli), (std::vector<int>{3}));
    EXPECT_EQ(combo.GetCurSel(), 0);
    // Takes the layer itself instead of its number. Without the filter, the empty layer 2 can be
    // listed and selected again.
    combo.RiempiDaLivello(&doc.livelli, doc.livelli[2], true, false);
    EXPECT_EQ(combo.LivelloScelto(), doc.livelli[2]);
    // A null array empties the list, and LivelloScelto then gives null.
    combo.Riempi(nullptr, 0, true, false);
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.LivelloScelto(), nullptr);
}

TEST(CComboLivelli, AChoiceMovesTheSelectionAsOneUndoStepAndShowsTheLayer)
{
    FinestraCombo f;
    CVantrelDoc doc;
    PreparaLivelli(doc, 3);
    // A colour outside the table of sixteen, so that showing this layer has to use the extra item
    // of the colour combo.
    doc.livelli[2]->colore = 0x123456;
    doc.livelli[2]->stile = 2;
    doc.livelli[2]->spessore = 4;
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, 0, 0, 1, 1, 0), 0, false));
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, 0, 0, 5, 1, 0), 0, false));
    CEnte* scelto = doc.livelli[0]->enti[0];
    scelto->Evidenzia(true);
    // The count is set by hand to match the one highlighted entity; the test later changes it to
    // make the combo act as if nothing were selected.
    doc.contaSelezionati = 1;

    g_documento = &doc;
    // The pointer is static and shared with other tests, so the old value is kept and put back at
    // the end, before doc goes out of scope.
    auto* prima = CComboLivelli::documentoAttivo;
    CComboLivelli::documentoAttivo = [] { return g_documento; };
    CComboColore colore;
    CComboStile stile;
    CComboSpessore spessore;
    CComboLivelli combo;
    combo.applicaAlDocumento = true;
    combo.aggiornaListe = true;
    combo.ImpostaListeAttributi(&colore, &stile, &spessore);
    ASSERT_TRUE(colore.Create(kStile, CRect(0, 0, 120, 200), &f.genitore, 33145));
    ASSERT_TRUE(stile.Create(kStile, CRect(0, 0, 75, 200), &f.genitore, 33146));
    ASSERT_TRUE(spessore.Create(kStile, CRect(0, 0, 50, 200), &f.genitore, 33147));
    ASSERT_TRUE(combo.Create(kStile, CRect(0, 0, 150, 200), &f.genitore, 32148));
    // Filling applies the first choice; with nothing selected it opens no step.
    doc.contaSelezionati = 0;
    combo.Riempi(&doc.livelli, 0, false, false);
    doc.contaSelezionati = 1;
    // Read after the fill, so that the step counted below can come only from the user's choice.
    const int passi = doc.annulla.NumeroPassi();

    ASSERT_TRUE(ScegliVoce(f.genitore, 32148, 2));
    EXPECT_EQ(doc.livelloCorrente, doc.livelli[2]);
    EXPECT_EQ(doc.annulla.NumeroPassi(), passi + 1);
    ASSERT_EQ(doc.livelli[2]->enti.GetSize(), 1);
    // The move marks the original as deleted and puts a new entity on layer 2, so the pointer to
    // the original stays valid for the undo check.
    EXPECT_TRUE(scelto->Cancellato());
    EXPECT_EQ(colore.GetCount(), 17);
    EXPECT_EQ(colore.Colore(), 0x123456u);
    EXPECT_EQ(stile.Stile(), 2);
    // The layer's thickness of 4 is at position 3 of the list.
    EXPECT_EQ(spessore.GetCurSel(), 3);

    ASSERT_TRUE(doc.Annulla());
    EXPECT_FALSE(scelto->Cancellato());
    // After the undo the new entity may be gone from the layer or still be there marked as
    // deleted; both are accepted.
    EXPECT_TRUE(doc.livelli[2]->enti.GetSize() == 0 || doc.livelli[2]->enti[0]->Cancellato());

    // A standard colour takes the table's item; nothing selected: no step.
    doc.livelli[1]->colore = 0x0000FF;
    // With a count of 0 the choice still changes the current layer and the attribute lists, but
    // records no undo step.
    doc.contaSelezionati = 0;
    ASSERT_TRUE(ScegliVoce(f.genitore, 32148, 1));
    EXPECT_EQ(colore.GetCurSel(), 12);
    EXPECT_EQ(doc.livelloCorrente, doc.livelli[1]);
    EXPECT_EQ(doc.annulla.NumeroPassi(), passi + 1);
    CComboLivelli::documentoAttivo = prima;
    g_documento = nullptr;
}

// The entities lie on layers 0 and 1 while layer 2 is current. A refill that treated its own
// selection of layer 2 as a user's choice would move both entities there, and the checks in the
// loop would show it.
TEST(CComboLivelli, ARefillLeavesTheSelectionOnItsLayersAndTheDrawingUnchanged)
{
    FinestraCombo f;
    CVantrelDoc doc;
    PreparaLivelli(doc, 3);
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, 0, 0, 1, 1, 0), 0, false));
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(new CSegmento(0, 0, 0, 5, 1, 0), 1, false));
    // Everything selected on a drawing just opened, as "Seleziona tutto" leaves it; layer 2 current.
    CEnte* primo = doc.livelli[0]->enti[0];
    CEnte* secondo = doc.livelli[1]->enti[0];
    primo->Evidenzia(true);
    secondo->Evidenzia(true);
    doc.AggiornaSelezione(false);
    ASSERT_EQ(doc.contaSelezionati, 2);
    doc.livelloCorrente = doc.livelli[2];
    // Starts from an unmodified drawing, so that a change made by the refill would show in
    // IsModified.
    doc.SetModifiedFlag(FALSE);

    g_documento = &doc;
    auto* prima = CComboLivelli::documentoAttivo;
    CComboLivelli::documentoAttivo = [] { return g_documento; };
    CComboLivelli combo;
    combo.applicaAlDocumento = true;
    ASSERT_TRUE(combo.Create(kStile, CRect(0, 0, 150, 200), &f.genitore, 32148));
    const int passi = doc.annulla.NumeroPassi();

    // The view coming to the front again (a dialog closed) refills the list, forced, twice.
    for (int volta = 0; volta < 2; ++volta) {
        // Forced, so the list is really rebuilt although the array is the same as in the previous
        // round.
        combo.RiempiDaLivello(&doc.livelli, doc.livelloCorrente, true, false);
        EXPECT_EQ(combo.LivelloScelto(), doc.livelli[2]);
        EXPECT_EQ(doc.livelloCorrente, doc.livelli[2]);
        EXPECT_FALSE(primo->Cancellato());
        EXPECT_FALSE(secondo->Cancellato());
        EXPECT_EQ(doc.livelli[2]->enti.GetSize(), 0);
        EXPECT_EQ(doc.contaSelezionati, 2);
        EXPECT_EQ(doc.annulla.NumeroPassi(), passi);
        EXPECT_FALSE(doc.IsModified());
    }

    // The user's choice of a layer still takes the selection there.
    ASSERT_TRUE(ScegliVoce(f.genitore, 32148, 1));
    EXPECT_TRUE(primo->Cancellato());
    // The second entity was already on layer 1, so it is left as it is; only the first, from layer
    // 0, is replaced by one on the chosen layer.
    EXPECT_FALSE(secondo->Cancellato());
    EXPECT_EQ(doc.annulla.NumeroPassi(), passi + 1);
    EXPECT_TRUE(doc.IsModified());
    CComboLivelli::documentoAttivo = prima;
    g_documento = nullptr;
}
