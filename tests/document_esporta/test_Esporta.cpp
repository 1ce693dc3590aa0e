// Exports and saves for DFF use: default names, the point list, the DFF save that leaves the
// drawing as it was, the checks layer, and the corner rounding of the written file.
#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CCurva.h"
#include "entities/CSegmento.h"
#include "integration/ServiziParametri.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/filedialogs/DialogoFile.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "profiles/RaccordaDFF.h"
#include "support/Messaggi.h"

// QApplication keeps a reference to argc for as long as it lives, so argc is taken by reference
// here; a by-value copy would be gone once this function returned.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
// The cast back to QApplication matters: deleting through a void pointer would not run the
// destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

// Creates the test folder on each call, which does nothing if it already exists, so a test can
// write to the returned path at once. Folders named inside nome are not created.
CString Percorso(const char* nome)
{
    QDir().mkpath(InQString(CartellaTest()));
    return CartellaTest() + "/" + nome;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so a comparison
// with expected text fails in both cases. The file is not opened in text mode, so line ends are
// compared byte for byte.
QByteArray Contenuto(const CString& percorso)
{
    QFile f(InQString(percorso));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Conta
{
    int segmenti = 0, archi = 0, curve = 0, altri = 0;
};

// Layer none: every drawing layer (number 0 or more).
constexpr int DISEGNO = -100;

// Counts live entities by type; null slots and entities marked as deleted are passed over. With
// DISEGNO the layers with a negative number, such as the checks layer, stay out; any other value
// selects the layers with exactly that number.
Conta ContaEnti(CVantrelDoc& doc, int livello = DISEGNO)
{
    Conta c;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        if (livello == DISEGNO ? l->numero < 0 : l->numero != livello) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (!e || e->Cancellato()) continue;
            if (e->Tipo() == ENTE_SEGMENTO) ++c.segmenti;
            else if (e->Tipo() == ENTE_ARCO) ++c.archi;
            else if (e->Tipo() == ENTE_CURVA) ++c.curve;
            else ++c.altri;
        }
    }
    return c;
}

// Reads into a fresh document, so the counts come from the file and not from the drawing in
// memory. A failed read is reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value, and the count then goes on with what was loaded.
Conta ContaNelFile(const CString& percorso, int livello = DISEGNO)
{
    CVantrelDoc letto(false, false, false, false, true, false);
    EXPECT_TRUE(letto.LeggiDisegno(percorso));
    return ContaEnti(letto, livello);
}

// Four separate segments, corner to corner; the modulo joins the last corner to the first. With
// lato 20 and origine 40 the sides run between 40 and 60 on both axes.
void Quadrato(CVantrelDoc& doc, double lato, double origine = 0)
{
    const double a = origine, b = origine + lato;
    const CPuntoXYZ v[4] = {CPuntoXYZ(a, a), CPuntoXYZ(b, a), CPuntoXYZ(b, b), CPuntoXYZ(a, b)};
    for (int i = 0; i < 4; ++i) doc.AggiungiEnte(new CSegmento(v[i], v[(i + 1) % 4]));
}

class Esporta : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaEsporta");
        doc.OnNewDocument();
    }
    // The hooks belong to a shared object that outlives the test, and some tests install lambdas
    // that capture their own local variables. Clearing them here, which also happens after a
    // failed ASSERT, keeps the next test from calling into variables that are gone.
    void TearDown() override
    {
        for (const char* k : {"DFFraggio", "DFFangolo", "CreaDffAutomatico"}) profilo.WriteProfileString("", k, nullptr);
        EntiComposti().creaIngombro = nullptr;
        EntiComposti().raccordaSpigoliDFF = nullptr;
    }
    // Declared before doc, so the profile exists before the document is built and is destroyed
    // after it.
    CProfiloApplicazione profilo{"Vantrel"};
    CVantrelDoc doc{false, true, true, false, false, false};
    MessaggiRegistrati messaggi;
};

} // namespace

TEST_F(Esporta, ProssimoNomeNumeraLeEsportazioni)
{
    doc.SetTitle("Pezzo.qdx");
    EXPECT_EQ(doc.ProssimoNomeEsportazione(), CString("Pezzo (1)"));
    // The cases: a number in brackets goes up by one; brackets without a number have their content
    // replaced by 1; brackets in the wrong order count as none, so " (1)" is appended; text after
    // the brackets is kept, also when 9 grows to 10.
    const struct
    {
        const char* ultimo;
        const char* atteso;
    } casi[] = {{"Pezzo (1)", "Pezzo (2)"}, {"Lotto (b)", "Lotto (1)"}, {"A)x(", "A)x( (1)"}, {"P (9) fine", "P (10) fine"}};
    for (const auto& c : casi) {
        doc.ImpostaNomeEsportazione(c.ultimo);
        EXPECT_EQ(doc.ProssimoNomeEsportazione(), CString(c.atteso)) << c.ultimo;
    }
}

TEST_F(Esporta, PuntiDiSegmentiConcatenatiUnaVoltaOrdinatiPerX)
{
    // The two segments share (2, 3), which must appear once in the list. They run from high X to
    // low X, so the expected order -1, 2, 5 can only come from sorting.
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(5, 1), CPuntoXYZ(2, 3)));
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(2, 3), CPuntoXYZ(-1, 0.5)));
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(50, 50), CPuntoXYZ(60, 60))); // not selected
    for (int i = 0; i < 2; ++i) doc.livelloCorrente->enti[i]->Evidenzia(true);
    const CString pnt = Percorso("punti.pnt");
    ASSERT_TRUE(doc.EsportaPunti(pnt));
    EXPECT_EQ(Contenuto(pnt), QByteArray("-1.00000000,0.50000000\n2.00000000,3.00000000\n5.00000000,1.00000000\n"));
    EXPECT_FALSE(doc.EsportaPunti(CartellaTest() + "/manca/punti.pnt"));
    // One message in all: the failed export gave it, and the successful one before it gave none.
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    // A disk that cannot take the list (a full device): told too, not passed off as written.
    if (QFile::exists("/dev/full")) {
        // On Linux /dev/full opens normally and refuses the data with a "no space" error, so this
        // reaches the failure at writing, where the missing folder above already fails at opening.
        EXPECT_FALSE(doc.EsportaPunti("/dev/full"));
        ASSERT_EQ(messaggi.Testi().size(), 2u);
        EXPECT_NE(messaggi.Testi()[1].Find("/dev/full"), -1);
    }
}

// The point list under a name with accents is written under that name and read back from it.
TEST_F(Esporta, PuntiSottoUnNomeConAccenti)
{
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(5, 1), CPuntoXYZ(2, 3)));
    doc.livelloCorrente->enti[0]->Evidenzia(true);
    // The accented letter is one byte in the Windows Latin code page. The dot ends the hex escape;
    // a hex digit in that place would be read as part of it.
    const CString pnt = Percorso("punti \xE0.pnt");
    ASSERT_TRUE(doc.EsportaPunti(pnt));
    EXPECT_EQ(Contenuto(pnt), QByteArray("2.00000000,3.00000000\n5.00000000,1.00000000\n"));
    CVantrelDoc letto(false, true, true, false, false, false);
    ASSERT_TRUE(letto.OnOpenDocument(pnt));
    int punti = 0;
    for (INT_PTR i = 0; i < letto.livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < letto.livelli[i]->enti.GetSize(); ++j)
            punti += letto.livelli[i]->numero >= 0 && letto.livelli[i]->enti[j]->Tipo() == ENTE_PUNTO;
    EXPECT_EQ(punti, 2);
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST_F(Esporta, SalvataggioDFFLasciaLaCurvaNelDisegnoEScriveIPezzi)
{
    const CPuntoXYZ nodi[4] = {CPuntoXYZ(0, 0), CPuntoXYZ(10, 3), CPuntoXYZ(20, 0), CPuntoXYZ(30, 5)};
    auto* curva = new CCurva(nodi, 4, 1, false, 0.01, 0.1, 8, true);
    // Taken before the save, as the number the file must match. The pieces may be of any type, so
    // the check below adds up all the counts other than curves.
    const int pezzi = curva->ContaEnti();
    ASSERT_GT(pezzi, 1);
    ASSERT_TRUE(doc.AggiungiEnte(curva));
    // Cleared after the curve is added, so that a modified flag found later could only come from
    // the save.
    doc.SetModifiedFlag(FALSE);
    const CString prima = doc.GetPathName();
    const CString dff = Percorso("dff.qdx");
    doc.esportazioneDFF = true;
    ASSERT_TRUE(doc.OnSaveDocument(dff));
    doc.esportazioneDFF = false;

    const Conta nelFile = ContaNelFile(dff);
    EXPECT_EQ(nelFile.curve, 0);
    EXPECT_EQ(nelFile.segmenti + nelFile.archi + nelFile.altri, pezzi);
    const Conta nelDisegno = ContaEnti(doc);
    EXPECT_EQ(nelDisegno.curve, 1);
    EXPECT_EQ(nelDisegno.segmenti, 0);
    EXPECT_FALSE(curva->Cancellato());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), prima);
    EXPECT_TRUE(doc.livelloVerifiche->flag & 0x400);
    // The explosion was the save's own: nothing is left for redo to put into the drawing.
    EXPECT_FALSE(doc.annulla.CanRedo());
    // Redo is also called outright: with nothing to redo it must leave one curve and no loose
    // segments.
    doc.Ripristina();
    EXPECT_EQ(ContaEnti(doc).curve, 1);
    EXPECT_EQ(ContaEnti(doc).segmenti, 0);
}

TEST_F(Esporta, IngombroScrittoSoloConQuestoSalvataggio)
{
    // The footprint: one segment on the checks layer.
    EntiComposti().creaIngombro = [](CVantrelDoc* d, double) {
        d->AggiungiEnteAlLivello(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1)), LIVELLO_VERIFICHE);
        return 1;
    };
    Quadrato(doc, 20);
    ASSERT_TRUE(doc.livelloVerifiche);
    const WORD flagPrima = doc.livelloVerifiche->flag;
    ASSERT_TRUE(flagPrima & 0x400);
    profilo.WriteProfileInt("", "CreaDffAutomatico", 1);
    // Twice in a row: each save writes its footprint, the layer keeps its flag between saves.
    for (int volta = 0; volta < 2; ++volta) {
        // Both rounds write the same file, so the second count shows that the second save wrote a
        // footprint of its own.
        const CString p = Percorso("auto.qdx");
        ASSERT_TRUE(doc.OnSaveDocument(p));
        EXPECT_GE(ContaNelFile(p, LIVELLO_VERIFICHE).segmenti, 1) << volta;
        EXPECT_EQ(doc.livelloVerifiche->flag, flagPrima) << volta;
    }
}

TEST_F(Esporta, DFFSenzaIngombroNonScritto)
{
    // The footprint could not be traced (the person was told): the DFF export fails and writes
    // nothing; a native save with the automatic footprint still keeps the drawing.
    int chiamate = 0;
    // A negative result reports that the footprint failed; the previous test's hook returns 1 for
    // success.
    EntiComposti().creaIngombro = [&](CVantrelDoc*, double) {
        ++chiamate;
        return -1;
    };
    Quadrato(doc, 20);
    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc.livelloVerifiche);
    const WORD flag = doc.livelloVerifiche->flag;
    const CString dff = Percorso("senza_ingombro.qdx");
    // A file left by an earlier run would make the check that nothing was written fail.
    QFile::remove(InQString(dff));
    doc.esportazioneDFF = true;
    EXPECT_FALSE(doc.OnSaveDocument(dff));
    doc.esportazioneDFF = false;
    EXPECT_EQ(chiamate, 1);
    EXPECT_FALSE(QFile::exists(InQString(dff)));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.livelloVerifiche->flag, flag | 0x400);

    profilo.WriteProfileInt("", "CreaDffAutomatico", 1);
    const CString nativo = Percorso("nativo_senza_ingombro.qdx");
    // The hook fails again, as the count of 2 shows, but without esportazioneDFF that does not
    // stop the save.
    EXPECT_TRUE(doc.OnSaveDocument(nativo));
    EXPECT_EQ(chiamate, 2);
    EXPECT_TRUE(QFile::exists(InQString(nativo)));
}

TEST_F(Esporta, RaccordoDFFSoloConRaggioEAngolo)
{
    RegistraRaccordaDFF();
    // A slab with a square hole: the hole's corners are the ones rounded.
    Quadrato(doc, 100);
    // The hole spans 40 to 60 inside the slab's 0 to 100.
    Quadrato(doc, 20, 40);
    const CString p = Percorso("raccordo.qdx");
    ASSERT_TRUE(doc.ScriviDisegno(p, 0, false));
    const QByteArray scritto = Contenuto(p);

    profilo.WriteProfileString("", "DFFraggio", "5");
    // With a radius but a zero angle the file must stay identical byte for byte; both values are
    // needed before anything is rounded.
    profilo.WriteProfileString("", "DFFangolo", "0");
    doc.RaccordaSpigoliDFF(p);
    EXPECT_EQ(Contenuto(p), scritto);

    profilo.WriteProfileString("", "DFFangolo", "10");
    doc.RaccordaSpigoliDFF(p);
    const Conta c = ContaNelFile(p);
    // One arc for each corner of the hole. Radius 5 takes 5 from both ends of a 20 side and leaves
    // 10, so no side disappears: 4 hole sides and 4 slab sides make 8 segments.
    EXPECT_EQ(c.archi, 4);
    EXPECT_EQ(c.segmenti, 8);
    // The document itself keeps its sharp corners.
    EXPECT_EQ(ContaEnti(doc).archi, 0);
}

TEST_F(Esporta, EsportazioneDXFDellaSelezioneLasciaIlDocumentoComEra)
{
    doc.SetTitle("Pezzo.qdx");
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)));
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(10, 5)));
    doc.livelloCorrente->enti[0]->Evidenzia(true);
    doc.SetModifiedFlag(TRUE);
    const CString destinazione = Percorso("Pezzo (1).dxf");
    int codice = 0;
    Conta convertiti;
    CString bersaglio;
    // Stands in for the real converter and writes no file. The source is counted inside the call,
    // so the test does not rely on it being there afterwards. Returning 0 lets the export
    // complete.
    CVantrelDoc::convertiQDX_DWGDXF = [&](const char* sorgente, const char* verso, int versione, int, int) {
        codice = versione;
        bersaglio = verso;
        convertiti = ContaNelFile(sorgente);
        return 0;
    };
    for (int volta = 0; volta < 2; ++volta) {
        DialoghiRegistrati dialoghi;
        DWORD aperto = 0;
        CString nome;
        // The answer must be registered before EsportaDisegno, which opens the dialog and waits
        // for it.
        dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
            auto& d = dynamic_cast<CDialogoFile&>(w);
            aperto = d.m_ofn.nFilterIndex;
            nome = d.m_ofn.lpstrFile ? d.m_ofn.lpstrFile : "";
            d.ScegliFiltro(4); // "Autocad 2004 (R) (*.dxf)"
            d.ScegliFile(destinazione);
            EXPECT_TRUE(d.Conferma());
        });
        doc.EsportaDisegno();
        // The first round opens on the first filter; the second finds filter 4 remembered from the
        // first, and the proposed name has moved on to (2).
        EXPECT_EQ(aperto, volta == 0 ? 1u : 4u);
        EXPECT_EQ(nome, CString(volta == 0 ? "Pezzo (1)" : "Pezzo (2)"));
    }
    // The converter is a static member and the lambda refers to local variables, so it must not
    // outlast the test.
    CVantrelDoc::convertiQDX_DWGDXF = nullptr;
    EXPECT_EQ(profilo.GetProfileInt("", "FileExportExt", 0), 4u);
    EXPECT_EQ(codice, 9);
    EXPECT_EQ(bersaglio, destinazione);
    EXPECT_EQ(convertiti.segmenti, 1);
    EXPECT_EQ(doc.GetTitle(), CString("Pezzo.qdx"));
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_EQ(doc.indiceTipoFile, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.scriviSoloSelezionati);
    // Both rounds were saved as "Pezzo (1)", whatever name was proposed, so the next one is still
    // (2).
    EXPECT_EQ(doc.ProssimoNomeEsportazione(), CString("Pezzo (2)"));
    // TearDown does not remove this entry, so the test does it.
    profilo.WriteProfileString("", "FileExportExt", nullptr);
}

// The export offers the DXF versions only (no DWG writer exists); an entry kept from the longer
// list of before opens the first.
TEST_F(Esporta, LEsportazioneOffreSoloITipiCheSiScrivono)
{
    // 10 lies past the end of the list and 0 before its start, so both open filter 1; 3 is valid
    // and is kept.
    for (const int kept : {10, 0, 3}) {
        SCOPED_TRACE(kept);
        profilo.WriteProfileInt("", "FileExportExt", kept);
        DialoghiRegistrati dialoghi;
        CString filtro;
        DWORD aperto = 0;
        dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
            auto& d = dynamic_cast<CDialogoFile&>(w);
            // Names and patterns are joined into one string, so the search for "dwg" covers both.
            for (const auto& [nome, modello] : d.Filtri()) filtro += nome + "|" + modello + "|";
            aperto = d.m_ofn.nFilterIndex;
            d.EndDialog(IDCANCEL);
        });
        doc.EsportaDisegno();
        EXPECT_EQ(filtro.Find("dwg"), -1) << filtro.GetString();
        EXPECT_NE(filtro.Find("Autocad 2010 (R) (*.dxf)"), -1) << filtro.GetString();
        EXPECT_EQ(aperto, static_cast<DWORD>(kept == 3 ? 3 : 1));
    }
    profilo.WriteProfileString("", "FileExportExt", nullptr);
}

// Before any drawings folder was chosen, the export of a drawing read from a file starts in that
// file's folder, not in the parameters component's own folder; an unsaved drawing in the drawings
// folder as before.
TEST_F(Esporta, LEsportazioneSenzaCartellaDisegniParteDallaCartellaDelDisegno)
{
    profilo.WriteProfileString("Percorsi", "Disegni", nullptr);
    const CString cartella = Percorso("Vantrel plan") + "/";
    struct Caso
    {
        CString percorso, attesa;
    };
    for (const Caso& c : {Caso{cartella + "Vantrel plan.dxf", cartella}, Caso{"", LeggiPercorso("Disegni")}}) {
        SCOPED_TRACE(c.percorso.GetString());
        doc.SetPathName(c.percorso, FALSE);
        DialoghiRegistrati dialoghi;
        // A value no folder would have: if the dialog never opened, the comparison would fail
        // instead of passing on an empty string.
        CString iniziale = "-";
        dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
            auto& d = dynamic_cast<CDialogoFile&>(w);
            iniziale = d.m_ofn.lpstrInitialDir ? d.m_ofn.lpstrInitialDir : "";
            d.EndDialog(IDCANCEL);
        });
        doc.EsportaDisegno();
        EXPECT_EQ(iniziale, c.attesa);
    }
    // Starting in the drawing's folder must not store that folder as the chosen drawings folder.
    EXPECT_EQ(profilo.GetProfileString("Percorsi", "Disegni", ""), CString(""));
}

TEST_F(Esporta, CopiaConSfondoNonSpostaIlDocumento)
{
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)));
    const CString originale = Percorso("originale.qdx");
    ASSERT_TRUE(doc.OnSaveDocument(originale));
    // Set after the save, so the check below shows that writing the copy does not mark the drawing
    // as saved.
    doc.SetModifiedFlag(TRUE);
    const CString titolo = doc.GetTitle();

    CString immagine = "invariata";
    const CString copia = doc.SalvaCopiaConSfondo("", &immagine);
    ASSERT_FALSE(copia.IsEmpty());
    EXPECT_EQ(copia.Right(4), CString(".qdx"));
    EXPECT_EQ(ContaNelFile(copia).segmenti, 1);
    // No background image: no picture name given.
    EXPECT_EQ(immagine, CString("invariata"));
    EXPECT_EQ(doc.GetPathName(), originale);
    EXPECT_EQ(doc.GetTitle(), titolo);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.noRecenti, 0);
    // The document chose where the copy goes, so it is deleted by the name it returned.
    std::remove(copia);
}
