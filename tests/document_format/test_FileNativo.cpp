// The native drawing file as a whole: round trips, the exact text of its records, and the
// reader's rules for headers, ends, errors and ESC.
#include <QApplication>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdint>
#include <string>

#include <QGuiApplication>

#include "Disegni.h"
#include "document/format/RegistroFormato.h"
#include "document/format/ScritturaParallela.h"
#include "support/LocaleVirgola.h"
#include "platform/registry/ProfiloApplicazione.h"

// The save tests open dialogs: a widget application.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {
class FileNativo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaFileNativo");
        // PNG survives a decode and encode unchanged, so written pictures compare byte for byte.
        profilo.WriteProfileInt("Sfondo", "TipoFile", 3);
        ImpostaMisuraTesto(MisuraFissa);
    }
    void TearDown() override
    {
        ImpostaMisuraTesto(nullptr);
        profilo.WriteProfileString("Sfondo", nullptr, nullptr);
    }
    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
};

// Reads text written as a file; the count of questions asked is the count of bad records.
bool LeggiTesto(CVantrelDoc& doc, const std::string& testo, const char* nome = "prova.qdx")
{
    CString percorso = PercorsoTest(nome);
    ScriviFile(percorso, testo);
    return doc.LeggiDisegno(percorso);
}

// The text without its image records (1200, 1201).
std::string SenzaImmagini(const std::string& testo)
{
    std::string risultato;
    size_t inizio = 0;
    while (inizio < testo.size()) {
        size_t fine = testo.find('\n', inizio);
        fine = fine == std::string::npos ? testo.size() : fine + 1;
        const std::string riga = testo.substr(inizio, fine - inizio);
        if (riga.rfind("1200,", 0) != 0 && riga.rfind("1201,", 0) != 0) risultato += riga;
        inizio = fine;
    }
    return risultato;
}

int ContaEnti(const CVantrelDoc& doc, int numero)
{
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (doc.livelli[i]->numero == numero) return static_cast<int>(doc.livelli[i]->enti.GetSize());
    return -1;
}
} // namespace

TEST_F(FileNativo, GiroCompletoIdenticoAlByte)
{
    CVantrelDoc a;
    CreaDisegnoCompleto(a);
    const CString p1 = PercorsoTest("uno.qdx"), p2 = PercorsoTest("due.qdx"), p3 = PercorsoTest("tre.qdx");
    ASSERT_TRUE(a.ScriviDisegno(p1, 0, true));
    CVantrelDoc b;
    ASSERT_TRUE(b.LeggiDisegno(p1));
    EXPECT_TRUE(messaggi.Mostrati().empty()) << messaggi.Mostrati()[0].testo.GetString();
    ASSERT_TRUE(b.ScriviDisegno(p2, 0, true));
    const std::string uno = LeggiFile(p1), due = LeggiFile(p2);
    // The first writing pictures the drawing before the file's colour table rounded it; the
    // records are the same, and from the second writing on the pictures are too.
    EXPECT_EQ(SenzaImmagini(uno), SenzaImmagini(due));
    EXPECT_NE(uno.find("\r\n1201,"), std::string::npos);

    // What the file brings back, beyond its bytes.
    EXPECT_EQ(b.versioneFile, 9999);
    EXPECT_EQ(b.nota, a.nota);
    EXPECT_EQ(b.testiDocumento[15], a.testiDocumento[15]);
    ASSERT_EQ(b.ingombri.GetSize(), 2);
    EXPECT_EQ(b.ingombri[1].nome, a.ingombri[1].nome);
    EXPECT_EQ(b.ingombroCorrente, 1);
    EXPECT_TRUE(b.griglia.aggancia);
    EXPECT_DOUBLE_EQ(b.griglia.passo1, 2.5);
    EXPECT_EQ(b.coloriSfondo.sfondo0, 0x102030u);
    EXPECT_EQ(b.valore1108, 7);
    EXPECT_FALSE(b.fileSfondo);
    ASSERT_TRUE(b.sfondo.HaImmagine());
    EXPECT_EQ(b.sfondo.Immagine.GetWidth(), 8u);
    EXPECT_EQ(b.sfondo.NomeDispositivo, CString("Pelle"));
    EXPECT_EQ(ContaEnti(b, 24), 0);  // its entities are not written
    EXPECT_EQ(ContaEnti(b, 23), -1); // a suspended layer is not written
    EXPECT_EQ(ContaEnti(b, 3), 2);   // the erased point is not written
    EXPECT_EQ(b.livelloCorrente ? b.livelloCorrente->numero : 0, 13);
    const CLivello* posto = b.TrovaLivello(25);
    ASSERT_NE(posto, nullptr);
    EXPECT_DOUBLE_EQ(posto->posizione[6], -1);
    const CLivello* dueParole = b.TrovaLivello(20);
    ASSERT_NE(dueParole, nullptr);
    EXPECT_EQ(dueParole->nome, CString("Due parole"));

    // Once more: the file is stable.
    CVantrelDoc c;
    ASSERT_TRUE(c.LeggiDisegno(p2));
    ASSERT_TRUE(c.ScriviDisegno(p3, 0, true));
    EXPECT_EQ(LeggiFile(p3), due);

    // And on a desktop whose decimal mark is the comma: every number, attribute reals included.
    LocaleVirgola virgola;
    SALTA_SENZA_LOCALE_VIRGOLA(virgola);
    CVantrelDoc conVirgola;
    conVirgola.avvisaErroriLettura = true;
    ASSERT_TRUE(conVirgola.LeggiDisegno(p2));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    double peso = 0;
    ASSERT_NE(conVirgola.TrovaLivello(3), nullptr);
    EXPECT_GE(conVirgola.TrovaLivello(3)->enti[0]->LeggiAttributoReale(4, peso), 0);
    EXPECT_EQ(peso, 2.5);
    ASSERT_TRUE(conVirgola.ScriviDisegno(p3, 0, true));
    EXPECT_EQ(LeggiFile(p3), due);
}

// The view's key hides the picture; the next save still keeps it with the same records (only
// the preview, which shows what is visible, differs).
TEST_F(FileNativo, SfondoNascostoRestaNelFile)
{
    CVantrelDoc a;
    CreaDisegnoCompleto(a);
    const CString visibile = PercorsoTest("visibile.qdx"), nascosto = PercorsoTest("nascosto.qdx");
    ASSERT_TRUE(a.ScriviDisegno(visibile, 0, true));
    a.sfondo.Visibile = false;
    EXPECT_FALSE(a.sfondo.HaImmagine());
    ASSERT_TRUE(a.ScriviDisegno(nascosto, 0, true));
    const std::string conImmagine = LeggiFile(visibile), senza = LeggiFile(nascosto);
    EXPECT_EQ(SenzaImmagini(senza), SenzaImmagini(conImmagine));
    const size_t sfondo = senza.find("\r\n1202,");
    ASSERT_NE(sfondo, std::string::npos);
    EXPECT_EQ(senza.substr(sfondo), conImmagine.substr(conImmagine.find("\r\n1202,")));
    CVantrelDoc b;
    ASSERT_TRUE(b.LeggiDisegno(nascosto));
    EXPECT_TRUE(b.sfondo.Presente);
    EXPECT_TRUE(b.sfondo.Visibile);
    EXPECT_EQ(b.sfondo.Immagine.GetWidth(), 8u);
}

// A drawing whose picture came inside it, saved with the pictures beside the drawings: the
// picture is written beside it under the name the drawing gives, and read from there again.
TEST_F(FileNativo, SfondoVenutoDentroSalvatoAccanto)
{
    CVantrelDoc a;
    CreaDisegnoCompleto(a);
    const CString dentro = PercorsoTest("dentro.qdx"), accanto = PercorsoTest("accanto.qdx");
    ASSERT_TRUE(a.ScriviDisegno(dentro, 0, true));
    CVantrelDoc b;
    ASSERT_TRUE(b.LeggiDisegno(dentro));
    ASSERT_EQ(b.sfondo.Immagine.GetWidth(), 8u);
    std::remove(PercorsoTest("accanto.png"));
    profilo.WriteProfileInt("Sfondo", "SalvaBitmap", 0);
    const bool scritto = b.ScriviDisegno(accanto, 0, true);
    profilo.WriteProfileInt("Sfondo", "SalvaBitmap", 1);
    ASSERT_TRUE(scritto);
    EXPECT_NE(LeggiFile(accanto).find("\r\n1107,"), std::string::npos);
    ASSERT_FALSE(LeggiFile(PercorsoTest("accanto.png")).empty());
    CVantrelDoc c;
    ASSERT_TRUE(c.LeggiDisegno(accanto));
    c.CaricaSfondo(accanto);
    EXPECT_TRUE(c.sfondo.Presente);
    EXPECT_EQ(c.sfondo.Immagine.GetWidth(), 8u);
    EXPECT_EQ(c.sfondo.Immagine.GetHeight(), b.sfondo.Immagine.GetHeight());
}

TEST_F(FileNativo, TestoEsattoDeiRecord)
{
    CVantrelDoc d;
    CreaDisegnoCompleto(d);
    const CString percorso = PercorsoTest("righe.qdx");
    ASSERT_TRUE(d.ScriviDisegno(percorso, 0, false));
    const std::string testo = LeggiFile(percorso);
    const char* righe[] = {
        "*** MIRKOL v 2.0/1998 ***\r\n",
        "\r\n1101,-5.00000000,-5.00000000,5.00000000,5.00000000,1,1\r\n",
        "\r\n1102,2.70000000,20.00000000,-1.00000000,",
        "\r\n1103,(Vantrel) 9999 \r\n",
        "\r\n1104,0.00000000,0.00000000,100.00000000,50.00000000,7,1,1,0,16777215\r\n",
        "\r\n1106,\"Lastra \"\"A\"\", 3\",-5.00000000,-5.00000000,5.00000000,5.00000000,9,0,2,255,65280\r\n",
        "\r\n1105,1\r\n",
        "\r\n1108,0,7\r\n",
        "\r\n1109,prima riga_CR__LF_seconda riga\r\n",
        "\r\n1110,0,\"cliente\"\r\n",
        "\r\n1110,15,\"  con \"virgolette\", e spazi \"\r\n",
        "\r\n1112,1,0,0,1,0,0,7500402,0,1,9474192,0,1,0.00000000,0.00000000,2.50000000,100.00000000,7500402,4478310,0,0\r\n",
        "\r\n1113,0,1056816,0,8388608,16777215\r\n",
        "\r\n200,20,2731,1,0,2113652,Due_parole\r\n1000,0,0,0,Due_parole,20\r\n1001,1,0,0,20\r\n"
        "1002,0,1,0,20\r\n1003,0,0,1,20\r\n",
        "\r\n200,25,171,1,0,2113657,Posto\r\n1000,10,20,0.5,Posto,25\r\n1001,0,1,0,25\r\n1002,-1,0,0,25\r\n"
        "1003,0,0,1,25\r\n",
        "\r\n0\r\n",
    };
    for (const char* r : righe) EXPECT_NE(testo.find(r), std::string::npos) << r;
    EXPECT_EQ(testo.rfind("*** MIRKOL", 0), 0u);
    // Without the full file: no preview and no background.
    EXPECT_EQ(testo.find("\r\n1200,"), std::string::npos);
    EXPECT_EQ(testo.find("\r\n1202,"), std::string::npos);
    // The end record closes the records; no section is written without a writer.
    EXPECT_EQ(testo.substr(testo.size() - 3), "0\r\n");
}

TEST_F(FileNativo, FormaRidottaEMaschera)
{
    CVantrelDoc d;
    CreaDisegnoCompleto(d);
    d.indiceTipoFile = 14;
    messaggi.Rispondi(IDOK);
    const CString percorso = PercorsoTest("ridotto.qdx");
    ASSERT_TRUE(d.ScriviDisegno(percorso, 0, true));
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    const std::string testo = LeggiFile(percorso);
    EXPECT_EQ(testo.find("\r\n200,"), std::string::npos);
    EXPECT_EQ(testo.find("\r\n11"), std::string::npos);
    EXPECT_EQ(testo.find("\r\n6,"), std::string::npos); // no infinite lines
    EXPECT_NE(testo.find("\r\n3,1,2,3,0,85.9436692696235,4,1,1,25\r\n"), std::string::npos); // radius without sign

    // A mask that matches no layer still writes the axes.
    d.indiceTipoFile = 1;
    ASSERT_TRUE(d.ScriviDisegno(percorso, 0x4000, false));
    const std::string mascherato = LeggiFile(percorso);
    EXPECT_NE(mascherato.find("\r\n200,-1,"), std::string::npos);
    EXPECT_EQ(mascherato.find("\r\n200,3,"), std::string::npos);
}

TEST_F(FileNativo, ErroreDiScritturaTieneIlFilePrecedente)
{
    CVantrelDoc d;
    CreaDisegnoCompleto(d);
    const CString percorso = PercorsoTest("tenuto.qdx");
    ScriviFile(percorso, "precedente");
    EXPECT_FALSE(d.ScriviDisegno(CartellaTest() + "/manca/x.qdx", 0, true));
    // Without a work field size and with one, when the first records wait for the layers.
    for (const double lato : {0.0, 5.0}) {
        d.larghezzaLavoro = d.altezzaLavoro = lato;
        // A file size limit makes the writes fail half way, as a full disk does.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit vecchio{};
        getrlimit(RLIMIT_FSIZE, &vecchio);
        rlimit limite = vecchio;
        limite.rlim_cur = 2000;
        setrlimit(RLIMIT_FSIZE, &limite);
        const bool scritto = d.ScriviDisegno(percorso, 0, true);
        setrlimit(RLIMIT_FSIZE, &vecchio);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_FALSE(scritto);
    }
    EXPECT_EQ(LeggiFile(percorso), "precedente");
    // A background picture that cannot be written beside the drawing (a folder holds its name)
    // fails the save: the drawing would name a picture that is not there.
    profilo.WriteProfileInt("Sfondo", "SalvaBitmap", 0);
    d.fileSfondo = true;
    ASSERT_EQ(mkdir(PercorsoTest("tenuto.png"), 0700), 0);
    for (const double lato : {0.0, 5.0}) {
        d.larghezzaLavoro = d.altezzaLavoro = lato;
        EXPECT_FALSE(d.ScriviDisegno(percorso, 0, true));
    }
    EXPECT_EQ(LeggiFile(percorso), "precedente");
    profilo.WriteProfileInt("Sfondo", "SalvaBitmap", 1);

    // The backup copy waits for a change, and tries again after a failed write.
    d.copiaModificato = true;
    d.SalvaCopia(CartellaTest() + "/manca/copia.qdx");
    EXPECT_TRUE(d.copiaModificato);
    d.SalvaCopia(PercorsoTest("copia.qdx"));
    EXPECT_FALSE(d.copiaModificato);
    EXPECT_FALSE(LeggiFile(PercorsoTest("copia.qdx")).empty());
}

TEST_F(FileNativo, IntestazioniEFileSenzaIntestazione)
{
    const std::string corpo = "200,1,43,1,0,0,Uno\n1,1,2,16,1\n1,3,4,16,1\n0\n";
    struct Caso
    {
        const char* intestazione;
        bool versione20;
    };
    const Caso casi[] = {
        {"*** MIRKOL v 2.0/1998 ***\n", true},
        {"*** MIRKOL v 1.3/1991 ***\r\n", false},
        {"", false},
    };
    for (const Caso& c : casi) {
        CVantrelDoc doc;
        Azzera(doc);
        doc.avvisaErroriLettura = true;
        const INT_PTR prima = doc.livelli.GetSize();
        ASSERT_TRUE(LeggiTesto(doc, c.intestazione + corpo)) << c.intestazione;
        EXPECT_EQ(ContaEnti(doc, 1), 2) << c.intestazione;
        // Only a version-2.0 file drops the empty default layers it did not define.
        EXPECT_EQ(ContaEnti(doc, 7), c.versione20 ? -1 : 0) << c.intestazione;
        EXPECT_EQ(doc.livelli.GetSize() < prima, c.versione20) << c.intestazione;
        // Another program's trailer after the records ends the read, which succeeds without a question.
        const std::string senzaFine = corpo.substr(0, corpo.size() - 2);
        CVantrelDoc conCoda;
        conCoda.avvisaErroriLettura = true;
        ASSERT_TRUE(LeggiTesto(conCoda, c.intestazione + senzaFine + "EOF scritto da altri\n1,5,6,16,1\n")) << c.intestazione;
        EXPECT_EQ(ContaEnti(conCoda, 1), 2) << c.intestazione;
    }
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(FileNativo, RegoleDelLettore)
{
    const std::string h = "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,0,Uno\n";
    {
        CVantrelDoc doc;
        ASSERT_TRUE(LeggiTesto(doc, h + "1,1.5D+2,-2.5D-1,16,1\n1,2E+1,3,16,1\n"));
        ASSERT_EQ(ContaEnti(doc, 1), 2);
        CLivello* l = doc.TrovaLivello(1);
        EXPECT_DOUBLE_EQ(l->enti[0]->geometria.xc, 150);
        EXPECT_DOUBLE_EQ(l->enti[1]->geometria.xc, 20);
    }
    {
        // After "0" only section names are looked for.
        CVantrelDoc doc;
        ASSERT_TRUE(LeggiTesto(doc, h + "1,1,1,16,1\n0\n1,2,2,16,1\n"));
        EXPECT_EQ(ContaEnti(doc, 1), 1);
    }
    {
        // A top-level code 8 (the end of a block) is an error; the rest is read.
        CVantrelDoc doc;
        messaggi.Rispondi(IDNO);
        ASSERT_TRUE(LeggiTesto(doc, h + "8,\n1,1,1,16,1\n"));
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_NE(messaggi.Mostrati()[0].testo.Find("Errore di lettura alla linea 3:\n\n(8,  ...)"), -1)
            << messaggi.Mostrati()[0].testo.GetString();
        EXPECT_EQ(messaggi.Mostrati()[0].tipo, MB_YESNOCANCEL | MB_ICONSTOP);
        EXPECT_EQ(ContaEnti(doc, 1), 1);
    }
    messaggi.Svuota();
    {
        // Blank lines pass; a line longer than any record is one error, not several records.
        CVantrelDoc doc;
        messaggi.Rispondi(IDNO);
        ASSERT_TRUE(LeggiTesto(doc, h + "\n   \n1," + std::string(600, '1') + "\n1,1,1,16,1\n"));
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_EQ(ContaEnti(doc, 1), 1);
    }
    messaggi.Svuota();
    {
        CVantrelDoc doc;
        doc.avvisaErroriLettura = false;
        EXPECT_FALSE(doc.LeggiDisegno(PercorsoTest("non_esiste.qdx")));
        EXPECT_TRUE(messaggi.Mostrati().empty());
        doc.avvisaErroriLettura = true;
        EXPECT_FALSE(doc.LeggiDisegno(PercorsoTest("non_esiste.qdx")));
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_EQ(messaggi.Mostrati()[0].testo.Find("Impossibile aprire il file in lettura!\n\n"), 0);
    }
}

TEST_F(FileNativo, RisposteAgliErroriDiLettura)
{
    const std::string testo =
        "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,0,Uno\n8,\n1,1,1,16,1\n1111,2\n1,2,2,16,1\n12,3\n1,3,3,16,1\n";
    struct Caso
    {
        int risposta;
        bool letto;
        size_t domande;
        int enti;
        bool avvisa;
    };
    const Caso casi[] = {
        {IDYES, true, 1, 3, false},
        {IDNO, true, 3, 3, true},
        {IDCANCEL, false, 1, 0, true},
    };
    for (const Caso& c : casi) {
        MessaggiRegistrati messaggi;
        for (int i = 0; i < 3; ++i) messaggi.Rispondi(c.risposta);
        CVantrelDoc doc;
        EXPECT_EQ(LeggiTesto(doc, testo), c.letto) << c.risposta;
        EXPECT_EQ(messaggi.Mostrati().size(), c.domande) << c.risposta;
        if (c.letto) {
            EXPECT_EQ(ContaEnti(doc, 1), c.enti) << c.risposta;
        }
        EXPECT_EQ(doc.avvisaErroriLettura, c.avvisa) << c.risposta;
    }
    // A line that is no record ends the records, and the read, without a question.
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDCANCEL);
    CVantrelDoc doc;
    EXPECT_TRUE(LeggiTesto(doc, "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,0,Uno\n1,1,1,16,1\nxyz\n1,2,2,16,1\n"));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    EXPECT_EQ(ContaEnti(doc, 1), 1);
}

// A line holding a NUL is a damaged record: that record alone is lost, with one question that
// names its line, the records after it are read, and a save over the file asks first. Before,
// the line ended at the NUL and the next line was read as its rest, without a question.
TEST_F(FileNativo, UnaRigaConNulPerdeSoloIlSuoRecord)
{
    using namespace std::string_literals;
    const std::string h = "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,0,Uno\n";
    const struct
    {
        const char* nome;
        std::string righe;
        const char* citata;
        int linea = 3;
    } casi[] = {
        {"layer name", "200,2,43,1,0,0,Du\0e\n1,1,1,16,1\n0\n"s, "(200,2,43,1,0,0,Du ...)"},
        {"segment", "2,0,0\0,10,0,16,1,1,1\n1,1,1,16,1\n0\n"s, "(2,0,0 ...)"},
        {"nothing before it", "\0\n1,1,1,16,1\n0\n"s, "( ...)"},
        {"the end's code", "0\0fine\n1,1,1,16,1\n0\n"s, "(0 ...)"},
        {"longer than a record", "1,"s + std::string(300, '1') + "\0"s + std::string(400, '2') + "\n1,1,1,16,1\n0\n",
         nullptr},
        {"last line", "1,1,1,16,1\n1,2\0,2,16,1"s, "(1,2 ...)", 4},
        // A picture's data lines go with its damaged record line.
        {"picture", "1200,2\0,4,2,0,0,1,1,0,3\n1201,0000\n1201,0000\n1,1,1,16,1\n0\n"s, "(1200,2 ...)"},
        {"background", "1202,\"s\0f\",0,0,1,1,0,0,0,0,0,0,0\n1200,1,4,2,0,0,1,1,0,3\n1201,0000\n1,1,1,16,1\n0\n"s,
         "(1202,\"s ...)"},
        // A NUL before the code: the record is known by the code after it, its lines go with it.
        {"before a text's code", "\0"s + "14,1,2,3,0,0,1,7,16,16,1,7\nNota A\n1,1,1,16,1\n0\n",
         "(14,1,2,3,0,0,1,7,16,16,1,7 ...)"},
        {"before a picture's code", "\0"s + "1200,2,4,2,0,0,1,1,0,3\n1201,0000\n1201,0000\n1,1,1,16,1\n0\n",
         "(1200,2,4,2,0,0,1,1,0,3 ...)"},
        {"before a record after attributes", "98,1\n\0"s + "14,1,2,3,0,0,1,7,16,16,1,7\nNota A\n97,5,1,\"peso\",7\n1,1,1,16,1\n0\n",
         "(98, 1 ...)"},
        // A line of a section after the records.
        {"in a section", "1,1,1,16,1\n0\n[SUOLE]\nCliente=Ro\0ssi\n[FINE]\n"s, "(Cliente=Rossi ...)", 6},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        MessaggiRegistrati domande;
        for (int i = 0; i < 3; ++i) domande.Rispondi(IDNO);
        CVantrelDoc doc;
        doc.avvisaErroriLettura = true;
        const CString percorso = PercorsoTest("nul.qdx");
        ASSERT_TRUE(LeggiTesto(doc, h + c.righe, "nul.qdx"));
        ASSERT_EQ(domande.Mostrati().size(), 1u);
        const CString testo = domande.Mostrati()[0].testo;
        CString linea;
        linea.Format("Errore di lettura alla linea %i:", c.linea);
        EXPECT_EQ(testo.Find(linea), 0) << testo.GetString();
        if (c.citata) {
            EXPECT_NE(testo.Find(c.citata), -1) << testo.GetString();
        }
        EXPECT_EQ(ContaEnti(doc, 1), 1);
        EXPECT_EQ(doc.TrovaLivello(2), nullptr);
        EXPECT_TRUE(doc.lettoConErrori);
        // Ctrl+S asks before writing over the damaged file; No keeps it as it was.
        const std::string prima = LeggiFile(percorso);
        domande.Svuota();
        domande.Rispondi(IDNO);
        EXPECT_FALSE(doc.OnSaveDocument(percorso));
        ASSERT_EQ(domande.Mostrati().size(), 1u);
        EXPECT_NE(domande.Mostrati()[0].testo.Find("letto con errori"), -1);
        EXPECT_EQ(LeggiFile(percorso), prima);
    }
}

TEST_F(FileNativo, EscInterrompeLaLettura)
{
    CVantrelDoc a;
    CreaDisegnoCompleto(a);
    const CString percorso = PercorsoTest("esc.qdx");
    ASSERT_TRUE(a.ScriviDisegno(percorso, 0, true));
    ImpostaStatoTasto(0x1B, true);
    CVantrelDoc b;
    EXPECT_FALSE(b.LeggiDisegno(percorso));
    ImpostaStatoTasto(0x1B, false);
    CVantrelDoc c;
    EXPECT_TRUE(c.LeggiDisegno(percorso));
}

TEST_F(FileNativo, LivelliDellaVersione20ELivelloPreferito)
{
    profilo.WriteProfileInt("Livelli", "Livello", 5);
    {
        // The file defines layer 1 and 5: the empty default layers go, 5 becomes current.
        CVantrelDoc doc;
        Azzera(doc);
        doc.TrovaLivello(9)->Aggiungi(new CPunto(1, 1), false);
        ASSERT_TRUE(LeggiTesto(doc, "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,0,Uno\n200,5,43,1,0,0,Cinque\n"));
        EXPECT_EQ(ContaEnti(doc, 2), -1);
        EXPECT_EQ(ContaEnti(doc, 9), 1); // holds an entity
        ASSERT_NE(doc.livelloCorrente, nullptr);
        EXPECT_EQ(doc.livelloCorrente->numero, 5);
        for (INT_PTR i = 1; i < doc.livelli.GetSize(); ++i) EXPECT_LE(doc.livelli[i - 1]->numero, doc.livelli[i]->numero);
        EXPECT_NE(doc.TrovaLivello(-1), nullptr); // system layers completed
    }
    {
        // A defined layer that is not selectable removes nothing.
        CVantrelDoc doc;
        Azzera(doc);
        ASSERT_TRUE(LeggiTesto(doc, "*** MIRKOL v 2.0/1998 ***\n200,1,2,1,0,0,Uno\n"));
        EXPECT_EQ(ContaEnti(doc, 2), 0);
    }
    profilo.WriteProfileString("Livelli", nullptr, nullptr);
}

TEST_F(FileNativo, AnteprimaComeSfondo)
{
    CVantrelDoc a;
    CreaDisegnoCompleto(a);
    const CString percorso = PercorsoTest("anteprima.qdx");
    ASSERT_TRUE(a.ScriviDisegno(percorso, 0, true));
    CVantrelDoc b;
    b.anteprimaGrafica = true;
    ASSERT_TRUE(b.LeggiDisegno(percorso));
    ASSERT_TRUE(b.sfondo.HaImmagine());
    EXPECT_EQ(b.sfondo.Immagine.GetWidth(), 373u);
    EXPECT_EQ(b.sfondo.Immagine.GetHeight(), 280u);
    EXPECT_TRUE(b.sfondo.Presente);
    // Nothing after the picture is read.
    EXPECT_EQ(b.ingombri.GetSize(), 2);
    EXPECT_EQ(ContaEnti(b, 20), -1);
}

// Once the work field has a size, records 1100 to 1102 are written last at their place from the
// extents taken while the layers are written: the file is the one written with the extents taken
// first, whatever layers count, which are written and which entities are.
TEST_F(FileNativo, IngombroPresoScrivendoDaLoStessoFile)
{
    CVantrelDoc d;
    CreaDisegnoCompleto(d);
    d.sfondo.Presente = false;
    // More than one write block, and far entities on every kind of layer and an erased one.
    CLivello* l3 = d.TrovaLivello(3);
    for (int i = 0; i < 3000; ++i) l3->Aggiungi(new CSegmento(i, -i, 0, i + 0.5, 7000 - i, 0), true);
    double lontano = 20000;
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i, lontano += 1000) {
        CLivello* l = d.livelli[i];
        l->Aggiungi(new CCerchio(-lontano, lontano, 0, 3), true);
        l->Aggiungi(new CSemiRetta(CPuntoXYZ(lontano, -lontano), 0.5), true);
    }
    d.TrovaLivello(25)->Aggiungi(new CSegmento(-1e6, -1e6, 0, 1e6, 1e6, 0), true);
    d.TrovaLivello(25)->enti[d.TrovaLivello(25)->enti.GetSize() - 1]->Cancella(true);
    l3->enti[5]->Evidenzia(true);
    d.TrovaLivello(20)->enti[0]->Evidenzia(true);

    const CString percorso = PercorsoTest("ingombro.qdx");
    const struct
    {
        WORD maschera;
        bool soloSelezionati;
        bool completo;
    } casi[] = {{0, false, true}, {0, false, false}, {LIVELLO_SOLO_CORRENTE, false, false}, {0, true, false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.maschera);
        SCOPED_TRACE(c.soloSelezionati);
        d.scriviSoloSelezionati = c.soloSelezionati;
        d.larghezzaLavoro = d.altezzaLavoro = 0;
        ASSERT_TRUE(d.ScriviDisegno(percorso, c.maschera, c.completo));
        const std::string prima = LeggiFile(percorso);
        ASSERT_FALSE(d.larghezzaLavoro == 0 && d.altezzaLavoro == 0);
        ASSERT_TRUE(d.ScriviDisegno(percorso, c.maschera, c.completo));
        EXPECT_EQ(LeggiFile(percorso), prima);
        EXPECT_EQ(prima.find("\r\n1100,"), std::strlen("*** MIRKOL v 2.0/1998 ***"));
    }
    // A work field of its own size is written as it is.
    d.scriviSoloSelezionati = false;
    d.larghezzaLavoro = 5;
    d.altezzaLavoro = 3;
    ASSERT_TRUE(d.ScriviDisegno(percorso, 0, false));
    const std::string testo = LeggiFile(percorso);
    const size_t r1102 = testo.find("\r\n1102,");
    ASSERT_NE(r1102, std::string::npos);
    EXPECT_EQ(testo.substr(testo.find("\r\n", r1102 + 2) - 22, 22), ",5.00000000,3.00000000");
}

// A read file becomes the document's file; a save elsewhere forgets it once it is gone.
TEST_F(FileNativo, FileCollegatoDopoLetturaEScrittura)
{
    CVantrelDoc a;
    CreaDisegnoCompleto(a);
    const CString originale = PercorsoTest("collegato.qdx"), copia = PercorsoTest("collegato_copia.qdx");
    ASSERT_TRUE(a.ScriviDisegno(originale, 0, false));
    CVantrelDoc b;
    ASSERT_TRUE(b.LeggiDisegno(originale));
    EXPECT_STREQ(b.percorsoFile, originale);
    ASSERT_TRUE(b.ScriviDisegno(copia, 0, false));
    EXPECT_STREQ(b.percorsoFile, originale);
    ASSERT_EQ(std::remove(originale), 0);
    ASSERT_TRUE(b.ScriviDisegno(copia, 0, false));
    EXPECT_TRUE(b.percorsoFile.IsEmpty());
}

namespace {
uint64_t ImprontaFnv(const std::string& s)
{
    uint64_t h = 0xCBF29CE484222325ULL;
    for (const unsigned char c : s) h = (h ^ c) * 0x100000001B3ULL;
    return h;
}
} // namespace

namespace {
// The helpers of large saves as a test sets them, put back afterwards.
struct ScritturaConAiutanti
{
    ScritturaConAiutanti(INT_PTR soglia, int aiutanti)
    {
        SogliaScritturaParallela() = soglia;
        ThreadScritturaParallela() = aiutanti;
    }
    ~ScritturaConAiutanti()
    {
        SogliaScritturaParallela() = sogliaPrima;
        ThreadScritturaParallela() = aiutantiPrima;
    }
    INT_PTR sogliaPrima = SogliaScritturaParallela();
    int aiutantiPrima = ThreadScritturaParallela();
};

// A segment of a class of its own: not one of the kinds written beside the picture.
class SegmentoDerivato : public CSegmento
{
public:
    using CSegmento::CSegmento;
};
} // namespace

// Large saves write their layers on helper threads while the picture is drawn: the same bytes as
// one walk, whatever the count of helpers and wherever the parts cut the layers, for whole and
// partial saves, masks, selections only, suspended and unwritten layers, erased entities, first
// saves and later ones; a drawing with another kind of entity is written the usual way.
TEST_F(FileNativo, ScritturaConAiutantiUgualeAQuellaInSerie)
{
    CVantrelDoc d;
    CreaDisegnoCompleto(d);
    d.sfondo.Presente = false;
    for (int i = 0; i < 2500; ++i) {
        CLivello* l = d.livelli[i % d.livelli.GetSize()];
        CEnte* e = nullptr;
        switch (i % 5) {
        case 0: e = new CSegmento(i, -i, 0, i + 0.5, 7000 - i, 0); break;
        case 1: e = new CArco(i * 0.5, 3, 0, 2.25, 0.5, 2.5); break;
        case 2: e = new CPunto(-i, i * 0.25); break;
        case 3: e = new CCerchio(i, i % 17, 0, 1.5); break;
        default: e = new CTesto(i, 2 * i, "Pezzo", "Arial", 400, 0, 0.5 + i % 3); break;
        }
        if (i % 97 == 0) e->ImpostaAttributoIntero(7, i, "pezzo");
        l->Aggiungi(e, true);
        if (i % 41 == 0) e->Cancella(true);
        if (i % 13 == 0) e->Evidenzia(true);
    }
    d.TrovaLivello(25)->Aggiungi(new CSegmento(-1e6, -1e6, 0, 1e6, 1e6, 0), true);
    d.TrovaLivello(25)->Aggiungi(new CSemiRetta(CPuntoXYZ(-30000, 5), 0.5), true);

    const CString percorso = PercorsoTest("aiutanti.qdx");
    const struct
    {
        WORD maschera;
        bool soloSelezionati;
        bool completo;
    } casi[] = {{0, false, true}, {0, false, false}, {LIVELLO_SOLO_CORRENTE, false, true}, {0, true, true}};
    auto salva = [&](const auto& c, bool primo) {
        d.scriviSoloSelezionati = c.soloSelezionati;
        if (primo) d.larghezzaLavoro = d.altezzaLavoro = 0;
        EXPECT_TRUE(d.ScriviDisegno(percorso, c.maschera, c.completo));
        return LeggiFile(percorso);
    };
    for (const bool derivato : {false, true}) {
        if (derivato) d.TrovaLivello(3)->Aggiungi(new SegmentoDerivato(1, 1, 0, 2, 2, 0), true);
        for (const auto& c : casi)
            for (const bool primo : {true, false}) {
                SCOPED_TRACE(testing::Message() << "mask " << c.maschera << " selected " << c.soloSelezionati << " whole "
                                                << c.completo << " first " << primo << " derived " << derivato);
                std::string inSerie;
                {
                    ScritturaConAiutanti serie(1 << 30, 0);
                    inSerie = salva(c, primo);
                }
                ASSERT_GT(inSerie.size(), 5000u);
                for (const int aiutanti : {1, 2, 3, 4, 7}) {
                    ScritturaConAiutanti insieme(1, aiutanti);
                    EXPECT_EQ(salva(c, primo), inSerie) << aiutanti << " helpers";
                }
            }
    }
}

// A mixed drawing of 6,000 entities (coordinates with few places, computed ones, negative, tiny
// and large, arc angles, heights, colours, attributes), saved whole with its preview picture: the
// same bytes as the writer gave before its number formatting and record writing were made faster
// (size and FNV-1a of that file). The file stays in the build folder to be looked at.
TEST_F(FileNativo, DisegnoMistoUgualeAlFileDiRiferimento)
{
    CVantrelDoc d;
    Azzera(d);
    for (int l = 0; l < 4; ++l)
        d.livelli.Add(new CLivello(30 + l, "Misto", 0x102030 * (l + 1), 1, 0, LIVELLO_STANDARD | LIVELLO_DEFINITO_DA_FILE));
    for (int i = 0; i < 6000; ++i) {
        const double x = (i % 100) * 1.37 - 40, y = (i / 100) * 2.11 + 0.1 * (i % 7), q = 1e-5 * i;
        CEnte* e = nullptr;
        switch (i % 8) {
        case 0: e = new CPunto(x, y, i % 3 ? 0 : 0.25); break;
        case 1: e = new CSegmento(x, y, 0, x + 3.25, y - 1.125, 0); break;
        case 2: e = new CSegmento(x / 3, y / 7, q, x + 1e-9 * i, y + 5.678901, -q); break;
        case 3: e = new CArco(x, y, 0, 1.75 + i * 1e-3, 0.3 + i * 1e-4, 2.9); break;
        case 4: e = new CCerchio(x, y, 0, 0.625 * (1 + i % 5)); break;
        case 5: e = new CSegmento(-x / 1.1, y * 1e-6, 0.5, x * 0.71, y / 3, 0.25); break;
        case 6: e = new CArco(x, y, 0.125, 0.5, 2.5, -2.5, 1.0 + i * 0.001); break;
        default: {
            // Heights below three pixels of the picture: boxes, no font.
            const std::string t = "T" + std::to_string(i);
            e = new CTesto(x, y, t.c_str(), i % 2 ? "Arial" : "Courier New", 400, i % 3, 0.25 + (i % 4) * 0.125);
        }
        }
        e->colore = RGB(i % 200, (i / 7) % 200, 40);
        // Attribute reals of every size: exponent forms too.
        if (i % 37 == 0) e->ImpostaAttributoReale(4, (i % 2 ? 1.7e13 : 3.1e-9) * i / 7.0, "peso");
        if (i % 53 == 0) e->ImpostaAttributoIntero(7, i, "pezzo");
        d.livelli[d.livelli.GetSize() - 1 - i % 4]->Aggiungi(e, true);
    }
    const CString percorso = PercorsoTest("misto_riferimento.qdx");
    // Written on helper threads too, as large drawings are.
    for (const int aiutanti : {0, 3})
        for (const bool primo : {true, false}) {
            ScritturaConAiutanti scrittura(aiutanti ? 1 : 1 << 30, aiutanti);
            if (primo) d.larghezzaLavoro = d.altezzaLavoro = 0;
            ASSERT_TRUE(d.ScriviDisegno(percorso, 0, true));
            EXPECT_EQ(ImprontaFnv(LeggiFile(percorso)), 0x12EC9B5C7CB594FAULL) << aiutanti << " helpers, first " << primo;
        }
    d.larghezzaLavoro = d.altezzaLavoro = 0;
    ASSERT_TRUE(d.ScriviDisegno(percorso, 0, true));
    // Once more, as a save after the first one writes (the work field sized, records put back).
    ASSERT_TRUE(d.ScriviDisegno(percorso, 0, true));
    const std::string testo = LeggiFile(percorso);
    EXPECT_NE(testo.find("\r\n1201,"), std::string::npos);
    // The records; then the whole file, whose preview picture a deliberate change of the
    // picture would change alone. The axes' lines write their zeros without sign ("6,0,1,0").
    EXPECT_EQ(testo.find(",-0,"), std::string::npos);
    const std::string record = SenzaImmagini(testo);
    EXPECT_EQ(record.size(), 344635u);
    EXPECT_EQ(ImprontaFnv(record), 0x4A1797E9C4E09DC3ULL);
    EXPECT_EQ(testo.size(), 586367u);
    EXPECT_EQ(ImprontaFnv(testo), 0x12EC9B5C7CB594FAULL);
}

// Segments and arcs with heights keep every line style through a save and a read, by either way
// of reading, and an auxiliary piece stays auxiliary: the style that shares the auxiliary mark's
// field value does not turn into it.
TEST_F(FileNativo, EntiConQuoteRileggonoStileEAusiliario)
{
    const struct
    {
        const char* nome;
        CEnte* (*crea)();
    } casi[] = {
        {"segmento", [] { return static_cast<CEnte*>(new CSegmento(0, 0, 1, 10, 5, 2)); }},
        {"arco", [] { return static_cast<CEnte*>(new CArco(1, 2, 1, 2, -3, 0, 1.5)); }},
    };
    const CString percorso = PercorsoTest("stile_quote.qdx");
    for (const auto& c : casi) {
        for (int stile = -1; stile < 10; ++stile) {
            const bool ausiliario = stile < 0;
            CVantrelDoc a;
            Azzera(a);
            CEnte* e = c.crea();
            ASSERT_TRUE(a.AggiungiEnteAlLivello(e, 1));
            e->stile = ausiliario ? 0 : stile;
            if (ausiliario) e->geometria.flag |= FLAG_AUSILIARIO;
            ASSERT_TRUE(a.ScriviDisegno(percorso, 0, false));
            for (bool veloce : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.nome << " " << stile << (veloce ? " veloce" : ""));
                ImpostaLetturaVeloce(veloce);
                CVantrelDoc b;
                ASSERT_TRUE(b.LeggiDisegno(percorso));
                const CLivello* l = b.TrovaLivello(1);
                ASSERT_NE(l, nullptr);
                ASSERT_EQ(l->enti.GetSize(), 1);
                EXPECT_EQ((l->enti[0]->geometria.flag & FLAG_AUSILIARIO) != 0, ausiliario);
                if (!ausiliario) EXPECT_EQ(static_cast<int>(l->enti[0]->stile), stile);
                EXPECT_NE(l->enti[0]->geometria.Z1(), 0);
            }
        }
    }
    ImpostaLetturaVeloce(true);
}

// The plane kinds with their own line style come back from the file with it, by either way of
// reading: the infinite line's record holds the style as it is, the others one more.
TEST_F(FileNativo, GliEntiPianiRileggonoIlLoroStile)
{
    const struct
    {
        const char* nome;
        CEnte* (*crea)();
    } casi[] = {
        {"segmento", [] { return static_cast<CEnte*>(new CSegmento(0, 0, 0, 10, 5, 0)); }},
        {"arco", [] { return static_cast<CEnte*>(new CArco(1, 2, 0, -3, 0, 1.5)); }},
        {"cerchio", [] { return static_cast<CEnte*>(new CCerchio(5, 5, 0, 2.5)); }},
        {"retta", [] { return static_cast<CEnte*>(new CRetta(CPuntoXYZ(0, 0), CPuntoXYZ(3, 4))); }},
        {"semiretta", [] { return static_cast<CEnte*>(new CSemiRetta(CPuntoXYZ(1, 2), 0.75)); }},
    };
    const CString percorso = PercorsoTest("stile.qdx");
    for (const auto& c : casi) {
        for (int stile = 0; stile < 10; ++stile) {
            CVantrelDoc a;
            Azzera(a);
            CEnte* e = c.crea();
            ASSERT_TRUE(a.AggiungiEnteAlLivello(e, 1));
            e->stile = stile;
            ASSERT_TRUE(a.ScriviDisegno(percorso, 0, false));
            for (bool veloce : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.nome << " " << stile << (veloce ? " veloce" : ""));
                ImpostaLetturaVeloce(veloce);
                CVantrelDoc b;
                ASSERT_TRUE(b.LeggiDisegno(percorso));
                const CLivello* l = b.TrovaLivello(1);
                ASSERT_NE(l, nullptr);
                ASSERT_EQ(l->enti.GetSize(), 1);
                EXPECT_EQ(static_cast<int>(l->enti[0]->stile), stile);
                EXPECT_EQ(l->enti[0]->geometria.flag & FLAG_AUSILIARIO, 0);
            }
        }
    }
    ImpostaLetturaVeloce(true);
}

// A file without header and without a record that reads, empty ones too, is not a drawing:
// refused with a message, and nothing is made of it; one whose records read is a drawing all the
// same.
TEST_F(FileNativo, FileCheNonEUnDisegnoRifiutato)
{
    std::string casuale;
    unsigned stato = 12345;
    for (int i = 0; i < 20000; ++i) {
        stato = stato * 1103515245u + 12345u;
        casuale += static_cast<char>((stato >> 16) & 0xFF);
    }
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR\0\0\0\x10", 12);
    struct Caso
    {
        const char* nome;
        std::string testo;
        bool letto;
    };
    const Caso casi[] = {
        {"casuale", casuale, false},
        {"png", png, false},
        // Nothing in it, or only blank lines: no drawing either (a save would replace it).
        {"vuoto", "", false},
        {"righe vuote", "\n\n   \n", false},
        {"testo dopo righe vuote", "\n\nCaro amico\n", false},
        {"record sbagliati dopo righe vuote", "\n8,\n", false},
        {"testo", "Caro amico,\nti scrivo\n", false},
        // Lines that look like records but none reads (the user goes on past each question).
        {"record sbagliati", "8,\n1111,2\n", false},
        {"solo fine", "0\n", false},
        {"record senza intestazione", "200,1,43,1,0,0,Uno\n1,1,2,16,1\n", true},
        {"solo intestazione", "*** MIRKOL v 2.0/1998 ***\n", true},
        {"intestazione vecchia", "*** MIRKOL v 1.3/1991 ***\n0\n", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        for (const bool avvisa : {true, false}) {
            MessaggiRegistrati messaggi;
            for (int i = 0; i < 4; ++i) messaggi.Rispondi(IDNO);
            CVantrelDoc doc;
            doc.avvisaErroriLettura = avvisa;
            const CString percorso = PercorsoTest("non_disegno.qdx");
            ScriviFile(percorso, c.testo);
            EXPECT_EQ(doc.LeggiDisegno(percorso), c.letto);
            const bool rifiuto = !messaggi.Mostrati().empty() &&
                                 messaggi.Mostrati().back().testo.Find("Il file non contiene un disegno.") == 0;
            EXPECT_EQ(rifiuto, avvisa && !c.letto);
            if (rifiuto) {
                EXPECT_NE(messaggi.Mostrati().back().testo.Find(percorso), -1);
                EXPECT_EQ(messaggi.Mostrati().back().tipo, MB_OK | MB_ICONSTOP);
            }
            // A refused file does not become the drawing's file.
            if (!c.letto) {
                EXPECT_TRUE(doc.percorsoFile.IsEmpty());
            }
        }
    }
}
