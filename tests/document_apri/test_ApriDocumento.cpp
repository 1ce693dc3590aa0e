// Opening drawings: native files, the checks of the file, the markers appended to the path,
// DWG/DXF through the converter, foreign files, ESC, and the converter's progress.
#include <QApplication>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CSegmento.h"
#include "platform/core/CFile.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/VirtualKeys.h"
#include "support/File.h"
#include "support/Messaggi.h"

// QApplication keeps the reference to argc for its whole life, so the caller's variable must
// outlive the object. The void pointer lets the caller hold the application without naming a Qt
// type.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
// The cast must name the type created above: deleting through a void pointer would not run the
// destructor.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

// Any failure of stat counts as absent, so a file in a folder that cannot be searched reads as
// missing too.
bool Esiste(const char* percorso)
{
    struct stat st{};
    return ::stat(percorso, &st) == 0;
}

// Layers with a negative number are left out of the sum. Erased entities still in a layer's array
// are counted, since nothing here looks at their state.
int ContaEnti(const CVantrelDoc& doc)
{
    int n = 0;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (doc.livelli[i]->numero >= 0) n += static_cast<int>(doc.livelli[i]->enti.GetSize());
    return n;
}

// A native drawing of `segmenti` segments written by the program's own writer.
void ScriviDisegnoProva(const char* percorso, int segmenti = 1)
{
    CVantrelDoc doc(false, true, false, false, false, false);
    // A failed ASSERT returns from this helper only. The test that called it runs on and then
    // meets a missing or incomplete file.
    ASSERT_TRUE(doc.OnNewDocument());
    // Segment i runs from (0, i) to (10, i), so no two coincide and the number read back can be
    // compared with `segmenti`.
    for (int i = 0; i < segmenti; ++i) doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, i), CPuntoXYZ(10, i)));
    ASSERT_TRUE(doc.ScriviDisegno(percorso, 0, true));
}

// A document of the user's windows (warns, no status bar) or of a preview (silent).
struct Documento
{
    explicit Documento(bool avvisa = true) : doc(false, avvisa, false, true, false, false) {}
    CVantrelDoc doc;
};

// The tests change state that outlives a document: the opener's hooks, the pressed keys and the
// profile. What TearDown does not put back, such as CVantrelDoc's static flags and the "Assi"
// section, the test that changes it must reset itself.
class ApriDocumento : public ::testing::Test
{
protected:
    void SetUp() override { profilo.SetRegistryKey("ProvaApriDocumento"); }
    void TearDown() override
    {
        // The hooks are shared by all documents and the lambdas put in them capture a test's
        // locals by reference. Left in place they would point at dead variables in the next test.
        CVantrelDoc::Apertura() = {};
        EntiComposti().aggiornaBlocchi = nullptr;
        // An ESC still held would stop the next test's open.
        AzzeraStatoTasti();
        // A null value deletes the entry, so the next test starts from the default and not from a
        // stored zero.
        profilo.WriteProfileString("", "AggiornaBlocchi", nullptr);
        profilo.WriteProfileString("", "RichiediParametriDWGDXF", nullptr);
    }
    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
};

// The plain case the other tests depart from: every segment comes back, no message appears, and
// the document is neither modified, protected nor marked as coming from DWG/DXF.
TEST_F(ApriDocumento, UnFileNativoSiApreNonModificatoConIlLivelloPreferito)
{
    const CString file = PercorsoTest("nativo.qdx");
    ScriviDisegnoProva(file, 3);
    Documento d;
    ASSERT_TRUE(d.doc.OnOpenDocument(file));
    EXPECT_EQ(ContaEnti(d.doc), 3);
    EXPECT_FALSE(d.doc.IsModified());
    EXPECT_FALSE(d.doc.scritturaProtetta);
    EXPECT_FALSE(d.doc.origineDWGDXF);
    ASSERT_NE(d.doc.livelloCorrente, nullptr);
    EXPECT_EQ(d.doc.livelloCorrente->numero, d.doc.LivelloPreferito());
    EXPECT_TRUE(messaggi.Mostrati().empty());
    // The read is no undo step.
    EXPECT_FALSE(d.doc.Annulla());
    EXPECT_TRUE(Esiste(file));
}

TEST_F(ApriDocumento, FileMancanteDiceIlPercorsoSoloAiDocumentiDellUtente)
{
    const CString file = PercorsoTest("manca.qdx");
    {
        Documento d;
        EXPECT_FALSE(d.doc.OnOpenDocument(file));
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        // Find gives -1 when the text is absent, so this asks only that the message contain the
        // sentence followed by the full path.
        EXPECT_NE(messaggi.Mostrati()[0].testo.Find("Impossibile aprire il file in lettura!\n" + file), -1);
        EXPECT_TRUE(messaggi.Mostrati()[0].tipo & MB_ICONERROR);
    }
    messaggi.Svuota();
    // The same missing file still fails for a silent document; only the message is left out.
    Documento anteprima(false);
    EXPECT_FALSE(anteprima.doc.OnOpenDocument(file));
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

// A point file that is a folder, a pipe (a reader would wait on it for ever), or lies in a missing
// folder, is told as unreadable before any importer runs: the importers themselves give an empty
// drawing for a file they cannot open.
TEST_F(ApriDocumento, FileDiPuntiIlleggibileDiceIlPercorsoSenzaImportare)
{
    const CString cartella = PercorsoTest("cartella.dat");
    ::rmdir(cartella);
    ASSERT_EQ(::mkdir(cartella, 0755), 0);
    const CString tubo = PercorsoTest("tubo.dat");
    ::unlink(tubo);
    ASSERT_EQ(::mkfifo(tubo, 0600), 0);
    int importazioni = 0;
    // The importer would report success, so if the opener reached it both the FALSE result and the
    // zero count below would break.
    CVantrelDoc::Apertura().importa = [&](CVantrelDoc&, const char*, const char*) {
        ++importazioni;
        return TRUE;
    };
    // The folder and the pipe exist but are no regular files. The other four lie in a folder that
    // does not exist, one for each extension tried.
    const CString percorsi[] = {cartella, tubo, PercorsoTest("manca/punti.dat"), PercorsoTest("manca/punti.shp"),
                                PercorsoTest("manca/punti.csv"), PercorsoTest("manca/punti.pnt")};
    for (const CString& percorso : percorsi) {
        SCOPED_TRACE(static_cast<const char*>(percorso));
        // Without this the messages of the earlier paths would add up and the count of one would
        // hold only in the first round.
        messaggi.Svuota();
        Documento d;
        EXPECT_FALSE(d.doc.OnOpenDocument(percorso));
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_NE(messaggi.Mostrati()[0].testo.Find("Impossibile aprire il file in lettura!\n" + percorso), -1);
        EXPECT_TRUE(messaggi.Mostrati()[0].tipo & MB_ICONERROR);
        EXPECT_EQ(ContaEnti(d.doc), 0);
    }
    EXPECT_EQ(importazioni, 0);
    ::rmdir(cartella);
    ::unlink(tubo);
}

TEST_F(ApriDocumento, FileProtettoDallaScritturaChiedeESegnaLaProtezione)
{
    const CString file = PercorsoTest("protetto.qdx");
    ScriviDisegnoProva(file);
    // The bytes are kept to compare at the end, after a refused, an accepted and a silent open.
    const std::string prima = LeggiFile(file);
    ASSERT_FALSE(prima.empty());
    ASSERT_EQ(::chmod(file, 0444), 0);
    {
        Documento d;
        // The answer is queued before the open because the question is put and answered inside
        // that call.
        messaggi.Rispondi(IDNO);
        EXPECT_FALSE(d.doc.OnOpenDocument(file));
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_NE(messaggi.Mostrati()[0].testo.Find("protetto dalla scrittura"), -1);
        EXPECT_NE(messaggi.Mostrati()[0].testo.Find(file), -1);
        // Masking lets the box carry an icon as well: MB_YESNO is 4, and a type of 0x34 masked
        // with it still gives 4.
        EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_YESNO, static_cast<UINT>(MB_YESNO));
    }
    {
        Documento d;
        messaggi.Rispondi(IDYES);
        EXPECT_TRUE(d.doc.OnOpenDocument(file));
        // Accepting opens the drawing but leaves it marked as protected; answering no, above,
        // opens nothing.
        EXPECT_TRUE(d.doc.scritturaProtetta);
        EXPECT_EQ(ContaEnti(d.doc), 1);
    }
    messaggi.Svuota();
    // Previews ask nothing.
    Documento anteprima(false);
    EXPECT_TRUE(anteprima.doc.OnOpenDocument(file));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    ::chmod(file, 0644);
    // The check never truncated the file.
    EXPECT_EQ(LeggiFile(file), prima);
}

// Names are the program's Windows-1252 text: a drawing whose folder and name carry accents and a
// blank opens like any other, writable or protected, and its file state is taken for the watch.
TEST_F(ApriDocumento, NomiConAccentiSiAprono)
{
    // A hex escape takes in every hex digit that follows it. Here and in the file name each is
    // followed by a blank, an s, a dot or the closing quote, so it stays one byte; a letter from a
    // to f there would be swallowed.
    const CString cartella = PercorsoTest("Citt\xE0 \xE8");
    CreateDirectory(cartella, nullptr);
    const CString file = cartella + "/Pi\xE0stra \xE8.qdx";
    ScriviDisegnoProva(file, 2);
    // The writable round must come first: the read-only attribute set in the second stays on the
    // file until the end of the test.
    for (const bool protetto : {false, true}) {
        SCOPED_TRACE(protetto ? "protected" : "writable");
        CFileStatus stato;
        ASSERT_TRUE(CFile::GetStatus(file, stato));
        if (protetto) {
            ASSERT_TRUE(SetFileAttributes(file, FILE_ATTRIBUTE_READONLY));
        }
        messaggi.Svuota();
        // Only the protected round asks a question, so only that round queues an answer; the
        // message count below checks the same.
        if (protetto) messaggi.Rispondi(IDYES);
        Documento d;
        ASSERT_TRUE(d.doc.OnOpenDocument(file));
        EXPECT_EQ(ContaEnti(d.doc), 2);
        EXPECT_EQ(d.doc.scritturaProtetta, protetto);
        EXPECT_EQ(messaggi.Mostrati().size(), protetto ? 1u : 0u);
        EXPECT_EQ(d.doc.percorsoFile, file);
        // The size the document remembers must be the one the file system gave before the open.
        EXPECT_EQ(d.doc.dimensioneCollegato, static_cast<long long>(stato.m_size));
    }
    SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ApriDocumento, MarcatoriDelPercorso)
{
    const CString file = PercorsoTest("marcatori.qdx");
    ScriviDisegnoProva(file);

    {
        Documento d;
        // The four numbers after the marker are xmin, ymin, xmax and ymax, with a point for the
        // decimals.
        ASSERT_TRUE(d.doc.OnOpenDocument(file + "<1.5,2,30,40.25"));
        EXPECT_DOUBLE_EQ(d.doc.finestraIniziale.xmin, 1.5);
        EXPECT_DOUBLE_EQ(d.doc.finestraIniziale.ymin, 2);
        EXPECT_DOUBLE_EQ(d.doc.finestraIniziale.xmax, 30);
        EXPECT_DOUBLE_EQ(d.doc.finestraIniziale.ymax, 40.25);
        // The template names the document with the path it passed: the name has no marker.
        d.doc.SetPathName(file + "<1.5,2,30,40.25", FALSE);
        EXPECT_EQ(d.doc.GetPathName(), file);
    }
    {
        // The mode is static and shared by all documents, so it is set to a known value first and
        // cleared again at the end of the block.
        CVantrelDoc::modoFullEdit = 0;
        Documento d;
        ASSERT_TRUE(d.doc.OnOpenDocument(file + "@FULLEDIT2"));
        EXPECT_EQ(CVantrelDoc::modoFullEdit, 2);
        Documento minuscolo;
        ASSERT_TRUE(minuscolo.doc.OnOpenDocument(file + "@fulledit3"));
        // Case matters for this marker: the lower-case form is still cut from the path, since the
        // file opens, but its 3 is not taken and the 2 from before stays.
        EXPECT_EQ(CVantrelDoc::modoFullEdit, 2);
        CVantrelDoc::modoFullEdit = 0;
    }
    {
        CVantrelDoc::avviatoDaGestionale = false;
        Documento d;
        ASSERT_TRUE(d.doc.OnOpenDocument(file + "@TORNEX"));
        EXPECT_TRUE(CVantrelDoc::avviatoDaGestionale);
        CString atteso = file;
        atteso.MakeUpper();
        // The path is kept without its marker and in upper case, so it cannot be compared directly
        // with the name on disk.
        EXPECT_EQ(d.doc.percorsoGestionale, atteso);
        CVantrelDoc::avviatoDaGestionale = false;
    }
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(ApriDocumento, NuovoCreaIlFileMancanteMaNonSostituisceQuelloEsistente)
{
    const CString nuovo = PercorsoTest("nuovo.qdx");
    {
        Documento d;
        // The file does not exist yet, so the open succeeds only because the marker makes the
        // opener create it.
        ASSERT_TRUE(d.doc.OnOpenDocument(nuovo + "@NEW"));
        EXPECT_TRUE(Esiste(nuovo));
        EXPECT_EQ(ContaEnti(d.doc), 0);
        EXPECT_EQ(d.doc.GetPathName(), nuovo);
        d.doc.SetPathName(nuovo + "@NEW", FALSE);
        EXPECT_EQ(d.doc.GetPathName(), nuovo);
    }
    const CString esistente = PercorsoTest("esistente.qdx");
    ScriviDisegnoProva(esistente, 2);
    Documento d;
    // No file has the name with the marker in it, so success shows that the lower-case form is cut
    // off too. The two entities show that the existing drawing was read and not replaced by an
    // empty one.
    ASSERT_TRUE(d.doc.OnOpenDocument(esistente + "@new"));
    EXPECT_EQ(ContaEnti(d.doc), 2);
}

TEST_F(ApriDocumento, ListaDiFileEFileColNomeConChiocciola)
{
    const CString lista = PercorsoTest("lista.txt");
    // The list has a path wrapped in blanks and a line holding only a backspace, both ended by CR
    // LF. Nothing in this test creates a.qdx.
    ScriviFile(lista, "  " + std::string(PercorsoTest("a.qdx")) + " \r\n\b\r\n");
    CVantrelDoc::affiancaFinestreAllAvvio = false;
    {
        Documento d;
        // FALSE is the right result for a list that was read: this document itself opens nothing.
        // The flag and the absence of messages tell it from a failure.
        EXPECT_FALSE(d.doc.OnOpenDocument(CString("qualcosa@") + lista));
        EXPECT_TRUE(CVantrelDoc::affiancaFinestreAllAvvio);
        EXPECT_TRUE(messaggi.Mostrati().empty());
    }
    CVantrelDoc::affiancaFinestreAllAvvio = false;
    {
        // An unreadable list: its name is shown and the whole path is tried.
        Documento d;
        EXPECT_FALSE(d.doc.OnOpenDocument(PercorsoTest("x.qdx@nessuna.lst")));
        ASSERT_EQ(messaggi.Mostrati().size(), 2u);
        EXPECT_EQ(messaggi.Mostrati()[0].testo, CString("nessuna.lst"));
        EXPECT_TRUE(messaggi.Mostrati()[0].tipo & MB_ICONINFORMATION);
        EXPECT_FALSE(CVantrelDoc::affiancaFinestreAllAvvio);
    }
    messaggi.Svuota();
    // A real file whose name holds markers is that file.
    const CString strano = PercorsoTest("Lavori@New<1.qdx");
    ScriviDisegnoProva(strano, 4);
    Documento d;
    ASSERT_TRUE(d.doc.OnOpenDocument(strano));
    EXPECT_EQ(ContaEnti(d.doc), 4);
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(ApriDocumento, EscDuranteLaLetturaAnnullaLApertura)
{
    const CString file = PercorsoTest("esc.qdx");
    ScriviDisegnoProva(file, 200);
    // The key is down before the open begins and stays down, unlike the short tap of the next
    // test.
    ImpostaStatoTasto(VK_ESCAPE, true);
    Documento d;
    EXPECT_FALSE(d.doc.OnOpenDocument(file));
    EXPECT_FALSE(d.doc.IsModified());
    // The progress must be closed on the interrupted path as well as on the normal one.
    EXPECT_FALSE(d.doc.avanzamento.Aperto());
    AzzeraStatoTasti();
    // Undo recording works again.
    EXPECT_TRUE(d.doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1))));
}

// ESC tapped while the read is well under way (the clock the poll reads presses it): the open
// stops, the half-read drawing is dropped at once and the user is told which file was not opened.
// A DXF stopped in its conversion is told the same way, and its temporary file goes.
TEST_F(ApriDocumento, EscAMetaLetturaNonLasciaNullaEDiceCheNonSiEAperto)
{
    const CString file = PercorsoTest("esc_a_meta.qdx");
    // The drawing must be long enough for the clock to be read a hundred times before its end;
    // with too few segments ESC would never be pressed.
    ScriviDisegnoProva(file, 20000);
    Documento d;
    DWORD ora = 0;
    int letture = 0, entiAllEsc = -1;
    // The handler returned is the one in force before, and it must be put back because this lambda
    // refers to locals of the test.
    const GestoreOrologio prima = ImpostaGestoreTick([&] {
        if (++letture == 100) {
            entiAllEsc = ContaEnti(d.doc);
            // Pressed and released within one clock reading, so the key is already up when the
            // poll goes on. The reading must notice the tap and not just a key held down.
            ImpostaStatoTasto(VK_ESCAPE, true);
            ImpostaStatoTasto(VK_ESCAPE, false);
        }
        // Time advances by 60 at each reading whatever the speed of the machine, so the hundredth
        // always returns 6000.
        return ora += 60;
    });
    const BOOL aperto = d.doc.OnOpenDocument(file);
    // Restored before the checks, since a failed ASSERT below would leave the test with the
    // handler still installed.
    ImpostaGestoreTick(prima);
    EXPECT_FALSE(aperto);
    EXPECT_TRUE(d.doc.letturaInterrotta);
    // More than none and fewer than 20000 proves the tap fell inside the read. Only then does the
    // zero count that follows show that entities already loaded were dropped.
    EXPECT_GT(entiAllEsc, 0);
    EXPECT_LT(entiAllEsc, 20000);
    EXPECT_EQ(ContaEnti(d.doc), 0);
    EXPECT_FALSE(d.doc.IsModified());
    EXPECT_FALSE(d.doc.avanzamento.Aperto());
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_NE(messaggi.Mostrati()[0].testo.Find("Apertura interrotta con ESC"), -1);
    EXPECT_NE(messaggi.Mostrati()[0].testo.Find(file), -1);

    // The same file opens whole afterwards.
    messaggi.Svuota();
    Documento di_nuovo;
    ASSERT_TRUE(di_nuovo.doc.OnOpenDocument(file));
    EXPECT_EQ(ContaEnti(di_nuovo.doc), 20000);
    EXPECT_TRUE(messaggi.Mostrati().empty());

    // Lets the conversion run although no import form is installed in this test.
    profilo.WriteProfileInt("", "RichiediParametriDWGDXF", 0);
    const CString sorgente = PercorsoTest("esc_a_meta.dxf");
    ScriviFile(sorgente, "x");
    CString scritto;
    CVantrelDoc::Apertura().convertiDWGDXF_QDX = [&](const char*, const char* dest, int, int (*progresso)(int, void*),
                                                     void* contesto) {
        scritto = dest;
        // A complete drawing is written before the stop, so its absence afterwards shows that the
        // opener deletes the converter's output.
        ScriviDisegnoProva(dest);
        // A negative value announces a phase and its number of steps, here ten; each later 1
        // reports one step done.
        progresso(-10, contesto);
        for (int i = 0; i < 10; ++i) {
            // ESC is tapped at the fifth step. The callback then returns 0 and the converter
            // leaves with 3. If the callback missed the tap, the loop would end with 0 and the
            // open would wrongly succeed.
            if (i == 4) {
                ImpostaStatoTasto(VK_ESCAPE, true);
                ImpostaStatoTasto(VK_ESCAPE, false);
            }
            if (progresso(1, contesto) == 0) return 3;
        }
        return 0;
    };
    messaggi.Svuota();
    Documento dxf;
    EXPECT_FALSE(dxf.doc.OnOpenDocument(sorgente));
    EXPECT_FALSE(Esiste(scritto));
    EXPECT_EQ(ContaEnti(dxf.doc), 0);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_NE(messaggi.Mostrati()[0].testo.Find("Apertura interrotta con ESC"), -1);
    EXPECT_NE(messaggi.Mostrati()[0].testo.Find(sorgente), -1);
}

TEST_F(ApriDocumento, DwgDxfPassaPerIlConvertitoreERestaModificato)
{
    const CString sorgente = PercorsoTest("disegno.dxf");
    ScriviFile(sorgente, "0\nEOF\n");
    // The converter is never given -1, so finding it later means the converter was not called.
    int opzioni = -1;
    CString destinazione;
    CVantrelDoc::Apertura().convertiDWGDXF_QDX = [&](const char*, const char* dest, int o, int (*cb)(int, void*),
                                                     void* contesto) {
        opzioni = o;
        destinazione = dest;
        cb(-2, contesto);
        cb(1, contesto);
        ScriviDisegnoProva(dest, 2);
        return 0;
    };
    bool dialogo = false;
    CVantrelDoc::Apertura().dialogoImportaDWGDXF = [&] { return dialogo = true; };
    {
        Documento d;
        ASSERT_TRUE(d.doc.OnOpenDocument(sorgente));
        EXPECT_TRUE(dialogo);
        EXPECT_EQ(opzioni, 0x0010);
        // Unlike a native file, a converted drawing counts as modified as soon as it is open.
        EXPECT_TRUE(d.doc.IsModified());
        EXPECT_TRUE(d.doc.origineDWGDXF);
        EXPECT_EQ(ContaEnti(d.doc), 2);
        EXPECT_FALSE(Esiste(destinazione));
        // Two steps were announced and one was reported, so the counter holds the steps done and
        // not the total.
        EXPECT_EQ(d.doc.passiConversione, 1);
    }
    dialogo = false;
    {
        // A preview: no dialog, no block definitions.
        Documento d(false);
        ASSERT_TRUE(d.doc.OnOpenDocument(sorgente));
        EXPECT_FALSE(dialogo);
        EXPECT_EQ(opzioni, 0x0008);
    }
    CVantrelDoc::Apertura().dialogoImportaDWGDXF = [] { return false; };
    {
        Documento d;
        opzioni = -1;
        // Refusing the form ends the open before the converter runs, and without a message.
        EXPECT_FALSE(d.doc.OnOpenDocument(sorgente));
        EXPECT_EQ(opzioni, -1);
    }
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

// The import form of a large DXF is answered with no progress window over it; the window shows
// for the conversion and the read once the form is closed.
TEST_F(ApriDocumento, AvanzamentoDelDxfSoloDopoIlModulo)
{
    const CString sorgente = PercorsoTest("grande.dxf");
    // 40000 bytes is above the 25600 from which the threshold test further down expects a progress
    // range.
    ScriviFile(sorgente, std::string(40000, 'x'));
    // Both start with the value opposite to the one expected, so a hook that is never called fails
    // the test.
    bool avanzamentoColModulo = true, avanzamentoConvertendo = false;
    // An open with its progress window, as the program's.
    CVantrelDoc doc(false, true, true, true, false, false);
    CVantrelDoc::Apertura().dialogoImportaDWGDXF = [&] {
        avanzamentoColModulo = doc.avanzamento.Aperto() != FALSE;
        return true;
    };
    CVantrelDoc::Apertura().convertiDWGDXF_QDX = [&](const char*, const char* dest, int, int (*)(int, void*), void*) {
        avanzamentoConvertendo = doc.avanzamento.Aperto() != FALSE;
        ScriviDisegnoProva(dest, 2);
        return 0;
    };
    ASSERT_TRUE(doc.OnOpenDocument(sorgente));
    EXPECT_FALSE(avanzamentoColModulo);
    EXPECT_TRUE(avanzamentoConvertendo);
    EXPECT_FALSE(doc.avanzamento.Aperto());
}

TEST_F(ApriDocumento, CodiciDelConvertitore)
{
    profilo.WriteProfileInt("", "RichiediParametriDWGDXF", 0);
    const CString sorgente = PercorsoTest("codici.dwg");
    ScriviFile(sorgente, "x");
    struct Caso
    {
        int codice;
        bool riuscito;
        const char* testo; // nullptr: no message
    };
    // The outcome and the message are independent: 0 and 15 open silently, 3 fails silently, 10
    // and 13 open with a warning, 1 has its own error, and the other codes tried share a general
    // one.
    const Caso casi[] = {
        {0, true, nullptr},
        {15, true, nullptr},
        {3, false, nullptr},
        {1, false, "ERROR: cannot read from input file\n"},
        {10, true, "WARNING: file recovered\n"},
        {13, true, "WARNING: no entities found\n"},
        {5, false, "ERROR: Pathmorph.dll error!"},
        {-1, false, "ERROR: Pathmorph.dll error!"},
        {16, false, "ERROR: Pathmorph.dll error!"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice);
        CString scritto;
        CVantrelDoc::Apertura().convertiDWGDXF_QDX = [&](const char*, const char* dest, int, int (*)(int, void*),
                                                         void*) {
            scritto = dest;
            // A good drawing is written whatever the code, so the outcome depends on the code
            // alone and there is a file to delete even when the open fails.
            ScriviDisegnoProva(dest);
            return c.codice;
        };
        messaggi.Svuota();
        Documento d;
        EXPECT_EQ(d.doc.OnOpenDocument(sorgente) != FALSE, c.riuscito);
        EXPECT_FALSE(Esiste(scritto));
        if (!c.testo) {
            EXPECT_TRUE(messaggi.Mostrati().empty());
        } else {
            ASSERT_EQ(messaggi.Mostrati().size(), 1u);
            // Zero, and not merely a value other than -1: the message must begin with this text,
            // though more may follow it.
            EXPECT_EQ(messaggi.Mostrati()[0].testo.Find(c.testo), 0);
            EXPECT_TRUE(messaggi.Mostrati()[0].tipo & (c.riuscito ? MB_ICONEXCLAMATION : MB_ICONERROR));
        }
        // Previews do not look at the code.
        messaggi.Svuota();
        Documento anteprima(false);
        // The result is not checked; only the silence of a preview matters here.
        anteprima.doc.OnOpenDocument(sorgente);
        EXPECT_TRUE(messaggi.Mostrati().empty());
    }
}

TEST_F(ApriDocumento, PercorsoTroppoLungoPerIlConvertitoreVieneRifiutato)
{
    profilo.WriteProfileInt("", "RichiediParametriDWGDXF", 0);
    CString cartella = CartellaTest() + "/";
    while (cartella.GetLength() < 270) cartella += "c";
    // On Linux a single name may have at most 255 bytes. Of the 270 characters the test folder and
    // its slash must therefore fill at least 15, or this step fails.
    ASSERT_EQ(::mkdir(cartella, 0755), 0);
    const CString sorgente = cartella + "/lungo.dxf";
    ScriviFile(sorgente, "x");
    bool chiamato = false;
    CVantrelDoc::Apertura().convertiDWGDXF_QDX = [&](const char*, const char*, int, int (*)(int, void*), void*) {
        chiamato = true;
        return 0;
    };
    Documento d;
    EXPECT_FALSE(d.doc.OnOpenDocument(sorgente));
    EXPECT_FALSE(chiamato);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    // The text is the one shown for converter code 1, but here it comes from the opener, which
    // refuses the path without calling the converter.
    EXPECT_EQ(messaggi.Mostrati()[0].testo.Find("ERROR: cannot read from input file\n"), 0);
}

TEST_F(ApriDocumento, FileStranieriSenzaComponenteDiconoCheNonSiImportano)
{
    // ".EMF" is not the metafile importer's.
    bool importato = false;
    // The assignment binds tighter than the comma: the flag is set, then TRUE is returned.
    CVantrelDoc::Apertura().importa = [&](CVantrelDoc&, const char*, const char*) { return importato = true, TRUE; };
    const CString emf = PercorsoTest("figura.emf");
    ScriviFile(emf, "x");
    Documento d;
    EXPECT_FALSE(d.doc.OnOpenDocument(emf));
    EXPECT_FALSE(importato);
    // Guards the access to the first element below; further messages may follow it.
    ASSERT_FALSE(messaggi.Mostrati().empty());
    EXPECT_EQ(messaggi.Mostrati()[0].testo, CString("impossibile importare il file"));

    // The side formats go to their importers with the upper-case extension.
    const CString dat = PercorsoTest("punti.dat");
    ScriviFile(dat, "1 2\n");
    CString estensione;
    CVantrelDoc::Apertura().importa = [&](CVantrelDoc&, const char* e, const char*) {
        estensione = e;
        return TRUE;
    };
    Documento d2;
    EXPECT_TRUE(d2.doc.OnOpenDocument(dat));
    EXPECT_EQ(estensione, CString(".DAT"));
}

TEST_F(ApriDocumento, AggiornaBlocchiSoloSeRichiesto)
{
    const CString file = PercorsoTest("blocchi.qdx");
    ScriviDisegnoProva(file);
    int chiamate = 0;
    // Counts the call and reports true, which here goes with the drawing being marked as modified
    // at the end.
    EntiComposti().aggiornaBlocchi = [&](CVantrelDoc*) { return ++chiamate, true; };
    {
        Documento d;
        ASSERT_TRUE(d.doc.OnOpenDocument(file));
        // With no setting stored the blocks are left alone; the stored 1 below is what brings the
        // single call.
        EXPECT_EQ(chiamate, 0);
    }
    profilo.WriteProfileInt("", "AggiornaBlocchi", 1);
    Documento d;
    ASSERT_TRUE(d.doc.OnOpenDocument(file));
    EXPECT_EQ(chiamate, 1);
    EXPECT_TRUE(d.doc.IsModified());
}

TEST(ProgressoConversione, FasiPassiEPercentualeMassima)
{
    CVantrelDoc doc(false, false, false, false, false, false);
    EXPECT_EQ(CVantrelDoc::ProgressoConversione(1, &doc), 1); // no phase yet: nothing counted
    EXPECT_EQ(doc.passiConversione, 0);
    CVantrelDoc::ProgressoConversione(-3, &doc);
    EXPECT_EQ(doc.totaleConversione, 3);
    // The highest percentage starts at -1, below any real one, so even 0 per cent would be higher.
    EXPECT_EQ(doc.massimoConversione, -1);
    CVantrelDoc::ProgressoConversione(1, &doc);
    CVantrelDoc::ProgressoConversione(0, &doc);
    CVantrelDoc::ProgressoConversione(1, &doc);
    // The 0 between the two ones counts no step. Two steps out of three give 200 / 3 = 66, cut to
    // a whole number, which is also the position shown.
    EXPECT_EQ(doc.passiConversione, 2);
    EXPECT_EQ(doc.massimoConversione, 66);
    EXPECT_EQ(doc.avanzamento.Posizione(), 66);
    // Without a document there is nothing to count, and the answer is still 1, go on.
    EXPECT_EQ(CVantrelDoc::ProgressoConversione(0, nullptr), 1);
    ImpostaStatoTasto(VK_ESCAPE, true);
    EXPECT_EQ(CVantrelDoc::ProgressoConversione(1, &doc), 0);
    // This test does not use the fixture, so nothing else releases the key for the tests that
    // follow.
    AzzeraStatoTasti();
}

} // namespace

namespace {

// A native file of `lunghezza` bytes that holds no record: its header, then blank lines.
void ScriviDisegnoLungo(const char* percorso, long lunghezza)
{
    const std::string testata = "*** MIRKOL v 2.0/1998 ***\n";
    // `lunghezza` must be at least the 26 bytes of the header, or the unsigned subtraction wraps
    // to a huge count. For 25600 it adds 25574 line ends.
    ScriviFile(percorso, testata + std::string(static_cast<size_t>(lunghezza) - testata.size(), '\n'));
}

TEST_F(ApriDocumento, IlDialogoDiAvanzamentoSoloDaCentoBlocchiInSu)
{
    // One hundred blocks of 256 bytes make 25600, so the two lengths lie on either side of the
    // limit by a single byte.
    const struct
    {
        long lunghezza;
        int range;
    } casi[] = {{25599, 0}, {25600, 200}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.lunghezza);
        const CString file = PercorsoTest("lungo.qdx");
        ScriviDisegnoLungo(file, c.lunghezza);
        CVantrelDoc doc(false, true, true, false, false, false);
        ASSERT_TRUE(doc.OnOpenDocument(file));
        // The range can still be read once the progress is closed, which lets the test tell
        // afterwards whether it was set up at all.
        EXPECT_EQ(doc.avanzamento.Range(), c.range);
        EXPECT_FALSE(doc.avanzamento.Aperto());
        EXPECT_EQ(ContaEnti(doc), 0);
    }
}

TEST_F(ApriDocumento, IlLivelloAssiDiUnDxfConvertitoPrendeLeImpostazioni)
{
    profilo.WriteProfileInt("", "RichiediParametriDWGDXF", 0);
    // The colour is stored as an index: 12 must come back as RGB(255, 0, 0) on the layer and on
    // its entities.
    profilo.WriteProfileInt("Assi", "Colore", 12);
    profilo.WriteProfileInt("Assi", "Stile", 2);
    profilo.WriteProfileInt("Assi", "Spessore", 3);
    profilo.WriteProfileInt("Assi", "Attivo", 0);
    const CString sorgente = PercorsoTest("assi.dxf");
    ScriviFile(sorgente, "x");
    CVantrelDoc::Apertura().convertiDWGDXF_QDX = [&](const char*, const char* dest, int, int (*)(int, void*), void*) {
        CVantrelDoc doc(false, true, false, false, false, false);
        // EXPECT is used because ASSERT returns without a value, which a lambda returning int does
        // not allow.
        EXPECT_TRUE(doc.OnNewDocument());
        // The layer needs an entity of its own so that the test can see the settings reach what is
        // already drawn, not only the layer.
        EXPECT_TRUE(doc.AggiungiEnteAlLivello(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(0, 5)), LIVELLO_ASSI));
        EXPECT_TRUE(doc.ScriviDisegno(dest, 0, true));
        return 0;
    };
    Documento d;
    ASSERT_TRUE(d.doc.OnOpenDocument(sorgente));
    ASSERT_NE(d.doc.livelloAssi, nullptr);
    const CLivello* assi = d.doc.livelloAssi;
    EXPECT_EQ(assi->colore, RGB(255, 0, 0));
    EXPECT_EQ(assi->stile, 2);
    EXPECT_EQ(assi->spessore, 3);
    EXPECT_EQ(assi->flag, 0x82);
    // Without this an empty layer would pass, as the loop below would check nothing.
    ASSERT_GT(assi->enti.GetSize(), 0);
    for (INT_PTR i = 0; i < assi->enti.GetSize(); ++i) {
        EXPECT_EQ(assi->enti[i]->colore, RGB(255, 0, 0));
        EXPECT_EQ(assi->enti[i]->stile, 2);
    }
    // A null entry name deletes the whole section, which the fixture's TearDown does not touch.
    profilo.WriteProfileString("Assi", nullptr, nullptr);
}

} // namespace
