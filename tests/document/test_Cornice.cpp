// The document inside the window framework: the property-bar combos of the main frame reach it
// through command routing, and provisional entities draw at once in the view given.
#include <QApplication>

#include <gtest/gtest.h>

#include "SupportoDocumento.h"
#include "geometry/CScala.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"

// The void pointer spares the caller any Qt type. argc is taken by reference because QApplication
// keeps referring to it, so it must live as long as the application.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
// The cast back is needed: deleting through a void pointer would not run the destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

// A main frame with the three combos of the property bar, filled as the bar fills them.
struct Cornice
{
    CWinApp app{"Prova"};
    CFrameWnd& cornice = *new CFrameWnd; // deletes itself when destroyed
    // As members, the combos outlive the destructor's body, so their windows are destroyed with
    // the frame while the objects still exist.
    CComboBox colore, stile, spessore;

    Cornice()
    {
        EXPECT_TRUE(cornice.Create(nullptr, "Prova", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        // The document is given no frame; the application's main window is its way to the combos.
        app.m_pMainWnd = &cornice;
        const DWORD s = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST;
        EXPECT_TRUE(colore.Create(s, CRect(0, 0, 100, 200), &cornice, ID_COMBO_COLORE));
        EXPECT_TRUE(stile.Create(s, CRect(100, 0, 200, 200), &cornice, ID_COMBO_STILE));
        EXPECT_TRUE(spessore.Create(s, CRect(200, 0, 300, 200), &cornice, ID_COMBO_SPESSORE));
        // A colour travels as the entry's data. Style is the entry's index and thickness the index
        // plus 1, since those entries start at 1.
        for (int i = 0; i < 16; ++i) colore.SetItemData(colore.AddString("c"), TabellaColori16[i]);
        for (int i = 0; i < 5; ++i) stile.AddString("s");
        for (int i = 1; i <= 20; ++i) spessore.AddString("p");
    }
    ~Cornice()
    {
        // Cleared first, so that nothing can reach the frame through the application while it
        // deletes itself.
        app.m_pMainWnd = nullptr;
        cornice.DestroyWindow();
    }
};

// SetCurSel sends no CBN_SELCHANGE, so the tests send it themselves. The result tells whether the
// document handled the command.
BOOL Notifica(CVantrelDoc& doc, int id) { return doc.OnCmdMsg(id, CBN_SELCHANGE, nullptr, nullptr); }

} // namespace

TEST(Cornice, LeSceltteDellaBarraVannoAlLivelloCorrenteEAllaSelezione)
{
    Cornice f;
    CVantrelDoc doc;
    PreparaLivelli(doc, 2);
    auto* scelto = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0));
    auto* altro = new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(10, 5));
    ASSERT_TRUE(doc.AggiungiEnte(scelto));
    ASSERT_TRUE(doc.AggiungiEnte(altro));
    scelto->Evidenzia(true);
    // The two additions marked the document as modified; clearing the flag lets the next check see
    // only the notification's effect.
    doc.SetModifiedFlag(FALSE);

    // No entry chosen: nothing changes, and the notification is still taken by the document.
    EXPECT_TRUE(Notifica(doc, ID_COMBO_COLORE));
    EXPECT_EQ(doc.livelloCorrente->colore, TabellaColori16[0]);
    EXPECT_FALSE(doc.IsModified());

    f.colore.SetCurSel(12);
    f.stile.SetCurSel(3);
    f.spessore.SetCurSel(4);
    // Each notification edits the copy left by the one before, so the last copy carries all three
    // choices: colour 12, style 3 and thickness 4 + 1 = 5.
    EXPECT_TRUE(Notifica(doc, ID_COMBO_COLORE));
    EXPECT_TRUE(Notifica(doc, ID_COMBO_STILE));
    EXPECT_TRUE(Notifica(doc, ID_COMBO_SPESSORE));
    EXPECT_EQ(doc.livelloCorrente->colore, TabellaColori16[12]);
    EXPECT_EQ(doc.livelloCorrente->stile, 3);
    EXPECT_EQ(doc.livelloCorrente->spessore, 5);
    // The chosen entity was replaced by its edited copy, the other one left alone.
    EXPECT_TRUE(scelto->Cancellato());
    CEnte* nuovo = nullptr;
    // Replaced entities stay in the array marked as erased, so the live copy is the one that is
    // highlighted and not erased.
    for (INT_PTR i = 0; i < doc.livelli[0]->enti.GetSize(); ++i) {
        CEnte* e = doc.livelli[0]->enti[i];
        if (!e->Cancellato() && e->Evidenziato()) nuovo = e;
    }
    ASSERT_NE(nuovo, nullptr);
    EXPECT_EQ(nuovo->Colore(), TabellaColori16[12]);
    EXPECT_EQ(nuovo->Stile(), 3);
    EXPECT_EQ(nuovo->Spessore(), 5);
    EXPECT_FALSE(altro->Cancellato());
    EXPECT_EQ(altro->Colore(), TabellaColori16[0]);
    EXPECT_TRUE(doc.IsModified());

    // Each choice is its own undo step.
    ASSERT_TRUE(doc.Annulla());
    ASSERT_TRUE(doc.Annulla());
    ASSERT_TRUE(doc.Annulla());
    EXPECT_FALSE(scelto->Cancellato());
    EXPECT_EQ(scelto->Colore(), TabellaColori16[0]);
}

namespace {

struct SegmentoContato : CSegmento
{
    using CSegmento::CSegmento;
    void Disegna(CDC* dc, const CScala& scala) override
    {
        ++disegni;
        // The address is kept, not a copy, so the test can tell that the view's own scale was
        // used.
        scalaUsata = &scala;
        CSegmento::Disegna(dc, scala);
    }
    int disegni = 0;
    const CScala* scalaUsata = nullptr;
};

// IVistaConScala is how the document gets a scale from a plain view. OnDraw is empty, so a repaint
// cannot add to the drawing count.
class VistaProva : public CView, public IVistaConScala
{
public:
    const CScala& ScalaVista() const override { return scala; }
    void OnDraw(CDC*) override {}
    CScala scala;
};

} // namespace

TEST(Cornice, IlProvvisorioSiDisegnaSubitoNellaVistaSenzaPassoDiAnnulla)
{
    Cornice f;
    CVantrelDoc doc;
    PreparaLivelli(doc, 1);
    // The checks layer is added by hand, without CreaLivelliSistema, so the provisional entity has
    // its destination.
    doc.livelli.Add(new CLivello(LIVELLO_VERIFICHE, "Verifiche", 0, 1, 0, LIVELLO_STANDARD));
    VistaProva& vista = *new VistaProva; // deletes itself when destroyed
    ASSERT_TRUE(vista.Create(nullptr, "Vista", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &f.cornice, AFX_IDW_PANE_FIRST));

    auto* e = new SegmentoContato(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0));
    ASSERT_TRUE(doc.AggiungiProvvisorio(e, &vista));
    EXPECT_EQ(e->disegni, 1);
    EXPECT_EQ(e->scalaUsata, &vista.scala);
    EXPECT_EQ(e->numeroLivello, LIVELLO_VERIFICHE);
    // The document holds no other step, so a false result proves that the addition was not
    // recorded.
    EXPECT_FALSE(doc.Annulla());
    EXPECT_FALSE(e->Cancellato());

    // Without a view it is only added.
    auto* senza = new SegmentoContato(CPuntoXYZ(0, 0), CPuntoXYZ(0, 10));
    ASSERT_TRUE(doc.AggiungiProvvisorio(senza, nullptr));
    EXPECT_EQ(senza->disegni, 0);
    vista.DestroyWindow();
}

namespace {

struct FinestraFilo : CObject
{
    explicit FinestraFilo(int& chiuse) : chiuse(chiuse) {}
    // The destructor counts itself, which shows from outside that the document deleted the object.
    // The counter must outlive it.
    ~FinestraFilo() override { ++chiuse; }
    int& chiuse;
};

} // namespace

TEST(Cornice, IlDocumentoCheSeNeVaStaccaIComandiEChiudeLaSequenzaFilo)
{
    std::vector<CVantrelDoc*> staccati;
    // The hook is static and captures a local vector, so it must be cleared before the test ends.
    CVantrelDoc::staccaComandi = [&](CVantrelDoc* d) { staccati.push_back(d); };
    int chiuse = 0;
    {
        // No main frame yet: nothing to detach from.
        CVantrelDoc doc;
        doc.sequenzaFilo = new FinestraFilo(chiuse);
    }
    EXPECT_TRUE(staccati.empty());
    EXPECT_EQ(chiuse, 1);
    {
        Cornice f;
        auto* utente = new CVantrelDoc;
        // A document built with these six flags false goes away without calling the hook, even
        // with a main frame present.
        auto* provvisorio = new CVantrelDoc(false, false, false, false, false, false);
        delete provvisorio;
        EXPECT_TRUE(staccati.empty());
        delete utente;
        // The pointer is already deleted here and is compared only as a value.
        EXPECT_EQ(staccati, std::vector<CVantrelDoc*>{utente});
    }
    CVantrelDoc::staccaComandi = nullptr;
}
