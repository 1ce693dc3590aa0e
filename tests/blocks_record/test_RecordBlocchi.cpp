// Block records 7, 15 and 50: exact text, round trips through the document's reader and writer,
// damaged groups, and the punching lines of cutting programs.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "Disegni.h"
#include "blocks/RecordBlocchi.h"
#include "blocks/Registra.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "platform/core/LettoreTesto.h"
#include "platform/registry/ProfiloApplicazione.h"

// Builds blocks in memory, turns them into record text or drawing files, and checks the text, the
// fields or the geometry that come out. Some tests take the text of a single block from
// TestoRecord; others write a whole document with ScriviDisegno, often edit the resulting string,
// and load it into a fresh CVantrelDoc. A global environment registers blocks and their records
// before the first test runs. MessaggiRegistrati collects the reader's questions and supplies
// queued answers, so it is created before the read it observes. File names are reused between
// tests, so a test writes its file before reading it.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
// The cast names the same type that CreaApplicazioneTest allocated; deleting through a void
// pointer would be undefined.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

namespace {
// The registration sits in SetUp, which GoogleTest calls once before the first test, and not in a
// static initialiser, where the order against statics of other source files is not fixed.
struct Registrazione : ::testing::Environment
{
    void SetUp() override
    {
        RegistraBlocchi();
        RegistraRecordBlocchi();
    }
};
// The variable exists so that the call happens during static initialisation, before the tests are
// started. GoogleTest takes ownership of the environment and deletes it, so it must not be deleted
// here.
const auto* registrazione = ::testing::AddGlobalTestEnvironment(new Registrazione);


// The 70 line of a block with the one segment (0,0)-(10,0), not in profile mode.
const char RIGA_70[] = "70,0,1,0,0,0,0,0,0,0,1,10,0,0,0,10,0,0,0,10,0\n";
} // namespace

// Compares the complete text of a block, so an extra, missing or reordered line fails as surely as
// a wrong field. The expected strings use a bare line feed.
TEST(RecordBlocchi, TestoDeiRecord)
{
    struct Caso
    {
        const char* descrizione;
        // A function and not a ready block, so that the block is made inside its own traced
        // iteration, which then owns and deletes it.
        std::function<CBlocco*()> crea;
        int livello;
        // -1 writes plain records; another value, such as 42, is put in front of the lines as a
        // prefix.
        int gruppo;
        std::string atteso;
    };
    const Caso casi[] = {
        {"nome con virgola, profilo, file di libreria",
         [] {
             // The name goes into the line unquoted, comma included, so the text alone does not
             // show where it ends: the fields after it have to be counted from the right.
             CBlocco* b = NuovoBlocco("a,b", 5, 6);
             b->numeroLivello = 2;
             // Record 7 holds the angle in radians, 0.5 here, while the 50 record two cases below
             // turns π/2 into 90 degrees.
             b->ImpostaAngolo(0.5);
             b->ImpostaScala(2, 3);
             // A library file adds two fields to the header, the time and the quoted path. Without
             // a file the header stops after the two scales, as in the next case.
             b->fileLibreria = "lib/pezzi, uno.qdx";
             b->tempoLibreria = CTime(static_cast<std::time_t>(1700000000));
             return b;
         },
         2, -1,
         "7,a,b,2,5,6,0.5,2,3,1700000000,\"lib/pezzi, uno.qdx\"\n" + std::string(RIGA_70) +
             "2,0,0,10,0,16,1,1,2\n8,a,b\n"},
        {"tipo e nome del tipo in 71 e 8",
         [] {
             CBlocco* b = NuovoBlocco("V", 0, 0);
             b->numeroLivello = 1;
             // The type and its name are written twice, in the 71 line after the 70 and again in
             // the closing 8 line. The first case has neither, so its 8 line holds just the name.
             b->tipoBlocco = BLOCCO_VENTOSA;
             b->nomeTipo = "Ventosa";
             return b;
         },
         1, -1,
         "7,V,1,0,0,0,1,1\n" + std::string(RIGA_70) + "71,-2,\"Ventosa\"\n2,0,0,10,0,16,1,1,1\n8,V,-2,\"Ventosa\"\n"},
        {"codice su un livello normale: solo 50, specchio in x",
         [] {
             CBlocco* b = NuovoBlocco("istanza, 1", 5, 6);
             b->numeroLivello = 1;
             // A code makes the block a reference: its segment is not written, because the
             // definition supplies the members when the line is read.
             b->codice = "COD,1";
             b->ImpostaAngolo(PI_GRECO / 2);
             // The sign of the scale is split off. -2 and 3 become the sizes 2,3 followed by the
             // mirror flags 1,0, so the line reads 90,2,3,1,0.
             b->ImpostaScala(-2, 3);
             b->stile = 2;
             b->spessore = 3;
             // The colour is written as an index: 0x0000FF gives the 4 that stands before style 2
             // and thickness 3, where blocks with no colour set show 16.
             b->colore = 0x0000FF;
             return b;
         },
         1, -1, "50,COD,1,5,6,90,2,3,1,0,4,2,3,1,\"istanza, 1\"\n"},
        {"codice sul livello dei blocchi: il gruppo intero",
         [] {
             CBlocco* b = NuovoBlocco("D", 0, 0);
             b->numeroLivello = LIVELLO_BLOCCHI;
             // On the block table's layer the block is the definition itself. Shortening it to a
             // 50 line here would lose the members that references are built from.
             b->codice = "COD";
             return b;
         },
         LIVELLO_BLOCCHI, -1, "7,D,-3,0,0,0,1,1\n" + std::string(RIGA_70) + "2,0,0,10,0,16,1,1,-3\n8,D\n"},
        {"ellisse: una riga 15 senza attributi",
         [] {
             CBlocco* b = NuovoBlocco("Ellisse", 1, 2);
             b->numeroLivello = 4;
             b->stile = 1;
             // With the five ellipse attributes set, neither the segment nor any attribute line is
             // written. The single line holds the centre 1,2, the axes 4,2, the rotation 30, the
             // range 0 to 360, then colour, style, thickness and layer.
             b->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X, 4);
             b->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_Y, 2);
             b->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ROTAZIONE, 30);
             b->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_INIZIO, 0);
             b->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_FINE, 360);
             return b;
         },
         4, -1, "15,1,2,4,2,30,0,360,16,1,1,4\n"},
        {"attributi del blocco attorno al gruppo",
         [] {
             CBlocco* b = NuovoBlocco("A", 0, 0);
             b->numeroLivello = 1;
             // The count comes before the group and the values after it: 98,1 announces one
             // attribute, and 99,5,1,7 after the 8 line gives id 5, kind 1 for an integer, and the
             // value 7.
             b->ImpostaAttributoIntero(5, 7);
             return b;
         },
         1, -1, "98,1\n7,A,1,0,0,0,1,1\n" + std::string(RIGA_70) + "2,0,0,10,0,16,1,1,1\n8,A\n99,5,1,7\n"},
        {"gruppo 42: prefisso su ogni riga, nessun attributo, annidato senza prefisso dentro",
         [] {
             CBlocco* b = NuovoBlocco("P", 0, 0);
             b->numeroLivello = 1;
             b->tipoBlocco = 3;
             b->nomeTipo = "Utente";
             // This attribute, the member's and the nested block's are set to show that a prefixed
             // group writes none of them: no 98 or 99 line appears in the expected text.
             b->ImpostaAttributoIntero(5, 7);
             b->enti[0]->ImpostaAttributoReale(6, 1.5);
             CBlocco* dentro = NuovoBlocco("I", 0, 0);
             dentro->numeroLivello = 1;
             dentro->ImpostaAttributoIntero(8, 9);
             // The nested block counts as one member, so the outer 70 line says 2. Its own 7 line
             // takes the prefix, but the lines after it, down to 8,I, do not.
             b->AggiungiEnte(dentro);
             b->Ricalcola();
             return b;
         },
         1, 42,
         "42,7,P,1,0,0,0,1,1\n42,70,0,1,0,0,0,0,0,0,0,2,10,0,0,0,10,0,0,0,10,0\n42,71,3,\"Utente\"\n"
         "42,2,0,0,10,0,16,1,1,1\n42,7,I,1,0,0,0,1,1\n" +
             std::string(RIGA_70) + "2,0,0,10,0,16,1,1,1\n8,I\n42,8,P,3,\"Utente\"\n"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.descrizione);
        CBlocco* b = c.crea();
        // A non-fatal check, so a mismatch still reaches the delete below and the remaining cases
        // still run.
        EXPECT_EQ(TestoRecord(*b, c.livello, c.gruppo), c.atteso);
        delete b;
    }
}

// A prefixed group leaves the attributes of its members out of the text. This checks that they are
// left out for that one writing and are still on the members afterwards.
TEST(RecordBlocchi, IlGruppoPrefissatoNonTogliePerSempreGliAttributiDeiMembri)
{
    CBlocco* b = NuovoBlocco("P", 0, 0);
    b->enti[0]->ImpostaAttributoReale(6, 1.5);
    b->enti[0]->ImpostaAttributoStringa(7, "nota");
    // The text is thrown away; what matters is the state in which the call leaves the member.
    TestoRecord(*b, 1, 11);
    double r = 0;
    CString s;
    // The attribute readers return a negative value when they find nothing, so the return value is
    // checked as well as the value read.
    EXPECT_GE(b->enti[0]->LeggiAttributoReale(6, r), 0);
    EXPECT_EQ(r, 1.5);
    EXPECT_GE(b->enti[0]->LeggiAttributoStringa(7, s), 0);
    EXPECT_STREQ(s, "nota");
    // Written without a group, the member's attributes follow it.
    EXPECT_NE(TestoRecord(*b, 1, -1).find("2,0,0,10,0,16,1,1,0\n99,6,2,1.5\n"), std::string::npos);
    delete b;
}

namespace {
// Block table, pieces linked to it, references placed from it, nested blocks, an ellipse and
// attributes of every kind.
void CreaDisegnoBlocchi(Disegno& d)
{
    CBlocco* pezzo = NuovoBlocco("PEZZO", 0, 0);
    pezzo->tipoBlocco = BLOCCO_PEZZO;
    pezzo->nomeTipo = "Pezzo";
    // The quantity already has the name that the reader's table rules give to a zero quantity, so
    // reading the file back has nothing to change on this block.
    pezzo->ImpostaAttributoIntero(ATTRIBUTO_QUANTITA, 0, TraduciTesto("Quantit{a}"));
    d.Metti(pezzo, LIVELLO_BLOCCHI);
    CBlocco* quantita = NuovoBlocco("Q", 1, 1);
    quantita->tipoBlocco = BLOCCO_PEZZO_QUANTITA;
    quantita->ImpostaAttributoIntero(ATTRIBUTO_QUANTITA, 3, "Quantit");
    d.Metti(quantita, LIVELLO_BLOCCHI);
    CBlocco* definizione = new CBlocco("COD,1", 2, 3);
    definizione->AggiungiEnte(new CArco(2, 3, 0, 4, 0, 1.5));
    definizione->AggiungiEnte(new CSegmento(2, 3, 0, 6, 3, 0));
    definizione->Ricalcola();
    d.Metti(definizione, LIVELLO_BLOCCHI);

    // The clone has the definition's members in memory, but once the code is set only the code,
    // the placement and the look go to the file.
    CBlocco* istanza = static_cast<CBlocco*>(definizione->Clona());
    istanza->codice = "COD,1";
    // The quotes inside the name are written as they are, without escaping, so the line ends in
    // two quotes and the name must be taken up to the last one.
    istanza->nome = "istanza, \"prima\"";
    istanza->stile = 2;
    istanza->spessore = 2;
    istanza->colore = 0x0000FF;
    istanza->tipoBlocco = BLOCCO_RIFERIMENTO;
    istanza->ImpostaAttributoStringa(12, "attributo, con virgola");
    istanza->Ricalcola();
    d.Metti(istanza, 1);

    // Differs from the table's PEZZO in case only. The test below expects the link between them
    // all the same.
    CBlocco* legato = NuovoBlocco("pezzo", 3, 3);
    legato->tipoBlocco = BLOCCO_PEZZO;
    d.Metti(legato, 1);

    CBlocco* esterno = NuovoBlocco("Esterno", 1, 2);
    esterno->modoProfilo = true;
    esterno->enti.NumeroProfilo = 4;
    esterno->enti.Ausiliari[0] = 0.25;
    esterno->enti.AngoloIngombroMinimo = 0.125;
    esterno->geometria.raggio = 7.5;
    CBlocco* interno = new CBlocco("Interno, 2", 0, 0);
    interno->AggiungiEnte(new CCerchio(5, 5, 0, 2.5));
    CBlocco* piuDentro = NuovoBlocco("Fondo", 0, 0);
    piuDentro->ImpostaAttributoReale(9, 0.5, "nome \"vero\"");
    interno->AggiungiEnte(piuDentro);
    // A reference two blocks deep, so the definition also has to be found while a nested group is
    // being read.
    CBlocco* riferimentoDentro = static_cast<CBlocco*>(definizione->Clona());
    riferimentoDentro->codice = "COD,1";
    riferimentoDentro->nome = "dentro";
    interno->AggiungiEnte(riferimentoDentro);
    interno->Ricalcola();
    esterno->AggiungiEnte(interno);
    esterno->ImpostaAttributoIntero(3, 4);
    esterno->Ricalcola();
    d.Metti(esterno, 2);

    // Inside the drawing's extents, so that its chords read back change nothing else.
    CBlocco* ellisse = NuovoBlocco(TraduciTesto("Ellisse"), 5, 3);
    ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X, 4);
    ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_Y, 2);
    ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ROTAZIONE, 30);
    ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_INIZIO, 0);
    ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_FINE, 360);
    d.Metti(ellisse, 2);
    d.Livello(2).Aggiungi(new CPunto(1, 1), true);
    d.doc.OrdinaLivelli();
}
} // namespace

// Writes, reads and writes again, then compares the two files byte for byte. The checks after that
// look at what the text does not show, such as owner links and members rebuilt from a definition.
TEST(RecordBlocchi, ScrivereLeggereScrivereDaGliStessiByte)
{
    Disegno d;
    CreaDisegnoBlocchi(d);
    const std::string primo = ScriviDisegno(d.doc, "primo.qdx");
    ASSERT_FALSE(primo.empty());
    // Makes sure the reference and the ellipse took their short forms. Had they been written as
    // plain groups, equal files would say nothing about records 50 and 15.
    ASSERT_NE(primo.find("\n50,COD,1,2,3,0,1,1,0,0,4,2,2,1,\"istanza, \"prima\"\"\r\n"), std::string::npos);
    ASSERT_NE(primo.find("\n15,5,3,4,2,30,0,360,16,0,1,2\r\n"), std::string::npos);

    MessaggiRegistrati messaggi;
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(PercorsoTest("primo.qdx")));
    // An intact file must be read without a single message.
    EXPECT_TRUE(messaggi.Mostrati().empty());
    const std::string secondo = ScriviDisegno(letto, "secondo.qdx");
    EXPECT_EQ(primo, secondo);

    // The block table's rules and the links read back.
    const auto tabella = Blocchi(letto.TrovaLivello(LIVELLO_BLOCCHI));
    ASSERT_EQ(tabella.size(), 3u);
    EXPECT_EQ(tabella[0]->tipoBlocco, BLOCCO_PEZZO);
    EXPECT_EQ(tabella[1]->tipoBlocco, BLOCCO_PEZZO_QUANTITA);
    // A block with a quantity in the table is its own owner, unlike a piece on a drawing layer,
    // which points to its table entry.
    EXPECT_EQ(tabella[1]->proprietario, tabella[1]);
    const auto uno = Blocchi(letto.TrovaLivello(1));
    ASSERT_EQ(uno.size(), 2u);
    // The 50 line has no field for the type, so the reader supplies it: a reference lying on a
    // layer becomes BLOCCO_RIFERIMENTO, while the one nested in a block, checked below, is
    // BLOCCO_SEMPLICE.
    EXPECT_EQ(uno[0]->tipoBlocco, BLOCCO_RIFERIMENTO);
    EXPECT_STREQ(uno[0]->nome, "istanza, \"prima\"");
    EXPECT_STREQ(uno[0]->codice, "COD,1");
    EXPECT_EQ(uno[0]->stile, 2);
    // The arc and the segment come from the definition, since the 50 line lists no members.
    EXPECT_EQ(uno[0]->enti.GetSize(), 2);
    // The link is made by name without regard to case: pezzo on layer 1 finds PEZZO in the table.
    EXPECT_EQ(uno[1]->proprietario, tabella[0]);
    const auto due = Blocchi(letto.TrovaLivello(2));
    ASSERT_EQ(due.size(), 2u);
    EXPECT_TRUE(due[0]->modoProfilo);
    EXPECT_EQ(due[0]->enti.NumeroProfilo, 4);
    // Index 1, because NuovoBlocco has already put its segment at index 0.
    CBlocco* interno = dynamic_cast<CBlocco*>(due[0]->enti[1]);
    ASSERT_NE(interno, nullptr);
    EXPECT_STREQ(interno->nome, "Interno, 2");
    ASSERT_EQ(interno->enti.GetSize(), 3);
    CBlocco* riferimentoDentro = dynamic_cast<CBlocco*>(interno->enti[2]);
    ASSERT_NE(riferimentoDentro, nullptr);
    EXPECT_EQ(riferimentoDentro->tipoBlocco, BLOCCO_SEMPLICE);
    EXPECT_TRUE(due[1]->BloccoEllisse());
    // The ellipse was built with one segment and saved as one line; reading expands that line into
    // chords.
    EXPECT_GT(due[1]->enti.GetSize(), 8);
}

TEST(RecordBlocchi, RegoleDellaTabellaDeiBlocchi)
{
    // A definition of type 0 with a quantity becomes -7 (and points to itself), one with 0
    // becomes -1 and gets its named quantity.
    Disegno d;
    for (int q : {0, 3}) {
        CBlocco* b = NuovoBlocco(q ? "Q" : "Z", 0, 0);
        b->ImpostaAttributoIntero(ATTRIBUTO_QUANTITA, q);
        d.Metti(b, LIVELLO_BLOCCHI);
    }
    ScriviDisegno(d.doc, "tabella.qdx");
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(PercorsoTest("tabella.qdx")));
    const auto tabella = Blocchi(letto.TrovaLivello(LIVELLO_BLOCCHI));
    ASSERT_EQ(tabella.size(), 2u);
    EXPECT_EQ(tabella[0]->tipoBlocco, BLOCCO_PEZZO);
    EXPECT_STREQ(tabella[0]->NomeAttributo(ATTRIBUTO_QUANTITA), TraduciTesto("Quantit{a}"));
    EXPECT_EQ(tabella[1]->tipoBlocco, BLOCCO_PEZZO_QUANTITA);
    EXPECT_EQ(tabella[1]->proprietario, tabella[1]);
    // Written again, the rules have nothing more to change.
    const std::string una = ScriviDisegno(letto, "tabella2.qdx");
    CVantrelDoc ancora;
    ASSERT_TRUE(ancora.LeggiDisegno(PercorsoTest("tabella2.qdx")));
    // The second and third files are compared, not the first, because it is the first reading that
    // changes the types.
    EXPECT_EQ(ScriviDisegno(ancora, "tabella3.qdx"), una);
}

// Damages one group in a valid file in different ways and answers No to the questions. The read
// must still succeed, with the damage confined to what each case lists.
TEST(RecordBlocchi, GruppiGuastiSonoRifiutatiConLaDomanda)
{
    Disegno d;
    CBlocco* b = NuovoBlocco("B", 0, 0);
    b->AggiungiEnte(new CPunto(3, 3));
    b->Ricalcola();
    d.Metti(b, 1);
    d.Livello(1).Aggiungi(new CPunto(9, 9), true);
    const std::string base = ScriviDisegno(d.doc, "base.qdx");
    const size_t inizio7 = base.find("7,B,1,");
    ASSERT_NE(inizio7, std::string::npos);
    // One past the line feed, so that a range between two of these positions covers whole lines.
    const size_t fine7 = base.find('\n', inizio7) + 1;
    const size_t fine70 = base.find('\n', fine7) + 1;
    const size_t inizio8 = base.find("8,B", fine70);
    // Replaces a range in a fresh copy of the base, so the cases do not add up. With equal ends
    // nothing is removed and the text is inserted at that position.
    auto sostituisci = [&](size_t da, size_t a, const std::string& con) {
        std::string s = base;
        s.replace(da, a - da, con);
        return s;
    };
    std::string annidati;
    // Opens 400 groups inside one another and closes none of them, to try the reader's limit on
    // depth.
    for (int i = 0; i < 400; ++i) annidati += "7,N,1,0,0,0,1,1\r\n70,0,1,0,0,0,0,0,0,0,1\r\n";
    struct Caso
    {
        const char* descrizione;
        std::string file;
        bool domanda;
        size_t blocchi;
        // Entities on layer 1 that are not blocks. In the base this is the point (9,9), so 1 means
        // that reading went on correctly after the group and 0 that the point was lost with it.
        size_t altri;
    };
    // The member count in the 70 line does not decide where the group ends: with 2147483647
    // announced, the block is still closed by its 8 line and kept without a question. A group with
    // no members disappears just as quietly, whereas a header that cannot be read raises the
    // question and loses the whole block.
    const Caso casi[] = {
        {"70 con meno di cinque campi", sostituisci(fine7, fine70, "70,1,2\r\n"), true, 0, 1},
        // A bad member is dropped alone: the block keeps its point.
        {"codice sconosciuto nel gruppo", sostituisci(fine70, fine70, "12,1,2\r\n"), true, 1, 1},
        {"riga 7 con cinque campi", sostituisci(inizio7, fine7, "7,B,1,0,0,0,1,x\r\n"), true, 0, 1},
        {"riga 7 senza virgole", sostituisci(inizio7, fine7, "7,B\r\n"), true, 0, 1},
        {"gruppo tagliato prima della fine", base.substr(0, inizio8), true, 0, 0},
        // The groups left open take the rest of the file with them.
        {"annidamento senza fondo", sostituisci(inizio7, inizio8, annidati), true, 0, 0},
        {"numero di membri enorme nel 70", sostituisci(fine7, fine70, "70,0,1,0,0,0,0,0,0,0,2147483647\r\n"), false, 1, 1},
        {"blocco vuoto", sostituisci(fine70, inizio8, ""), false, 0, 1},
        {"riferimento senza definizione",
         sostituisci(inizio7, base.find('\n', inizio8) + 1, "50,NESSUNO,0,0,0,1,1,0,0,16,1,1,1,\"x\"\r\n"), true, 0, 1},
        // The lines after the group are taken as its attribute lines, and are not attribute lines.
        {"attributi annunciati e mancanti", sostituisci(inizio7, inizio7, "98,2\r\n"), true, 0, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.descrizione);
        ScriviFile(PercorsoTest("guasto.qdx"), c.file);
        MessaggiRegistrati messaggi;
        // Damage can raise more than one question, so more answers are queued than a case is
        // expected to need. No skips the bad record and lets the read go on.
        for (int i = 0; i < 20; ++i) messaggi.Rispondi(IDNO);
        CVantrelDoc letto;
        EXPECT_TRUE(letto.LeggiDisegno(PercorsoTest("guasto.qdx")));
        bool domanda = false;
        // Only the reading error counts. A missing definition also shows a warning of its own,
        // which must not be taken for the question.
        for (const CString& t : messaggi.Testi())
            if (CString(t).Find("Errore di lettura") >= 0) domanda = true;
        EXPECT_EQ(domanda, c.domanda);
        CLivello* l = letto.TrovaLivello(1);
        ASSERT_NE(l, nullptr);
        const size_t blocchi = Blocchi(l).size();
        EXPECT_EQ(blocchi, c.blocchi);
        // The members of a refused group never land on the layer one by one.
        EXPECT_EQ(static_cast<size_t>(l->enti.GetSize()) - blocchi, c.altri);
    }
}

// One damaged member record (a coordinate out of range, a line that is no record) loses that
// member only: the block keeps its other members, nested blocks theirs, the records and the
// section after it are read, and the question quotes the member's own line.
TEST(RecordBlocchi, UnMembroGuastoPerdeSoloSeStesso)
{
    Disegno d;
    CBlocco* b = NuovoBlocco("B", 0, 0);
    b->AggiungiEnte(new CPunto(3, 3));
    CBlocco* interno = new CBlocco("N", 0, 0);
    interno->AggiungiEnte(new CPunto(5, 5));
    interno->AggiungiEnte(new CPunto(6, 6));
    interno->Ricalcola();
    b->AggiungiEnte(interno);
    b->Ricalcola();
    d.Metti(b, 1);
    d.Livello(1).Aggiungi(new CPunto(9, 9), true);
    // Fills the section that follows the records. Finding the client again after the read shows
    // that the reader got past the damaged line to the end of the file.
    d.doc.datiSuole.livelloProfilo = 1;
    d.doc.datiSuole.cliente = "Rossi";
    const std::string base = ScriviDisegno(d.doc, "base.qdx");
    // The member lines of the points, by their coordinates.
    auto riga = [&](const char* contenuto) {
        const size_t q = base.find(contenuto);
        // Steps back to the line feed before the match. On the first line rfind returns npos, and
        // npos + 1 wraps to 0, which is the right start there too.
        const size_t inizio = base.rfind('\n', q) + 1;
        return std::pair(inizio, base.find('\n', q) + 1);
    };
    auto sostituisci = [&](std::pair<size_t, size_t> r, const std::string& con) {
        std::string s = base;
        s.replace(r.first, r.second - r.first, con);
        return s;
    };
    const auto punto3 = riga("1,3,3,"), punto5 = riga("1,5,5,");
    // Confirms that the two points were found in the expected order, so that each case damages the
    // member it names.
    ASSERT_LT(punto3.first, punto5.first);
    ASSERT_LT(punto5.second, base.find("[SUOLE]"));
    const std::string lunga(3000, '7');
    struct Caso
    {
        const char* descrizione;
        std::string file;
        // It starts with a bracket because the question shows the line in brackets. Null means
        // that no question is expected.
        const char* citato;  // the start of the line the question quotes
        size_t membriB;      // members of B
        size_t membriN;      // members of the nested block
    };
    // Intact, B has three members, namely its segment, the point (3,3) and N, and N has two
    // points. Losing (3,3) gives 2 and 2; losing (5,5) inside N gives 3 and 1, so the damage does
    // not spread to the outer block.
    const Caso casi[] = {
        {"coordinata infinita", sostituisci(punto3, "1,inf,3,0,16,0,1,1\r\n"), "(1,inf,3", 2, 2},
        {"riga che non e un record", sostituisci(punto3, "x\r\n"), "(x", 2, 2},
        {"riga oltre ogni record", sostituisci(punto3, "1," + lunga + "\r\n"), "(1,777", 2, 2},
        {"membro guasto nel blocco annidato", sostituisci(punto5, "1,nan,5,0,16,0,1,1\r\n"), "(1,nan,5", 3, 1},
        {"file integro", base, nullptr, 3, 2},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.descrizione);
        ScriviFile(PercorsoTest("membro.qdx"), c.file);
        MessaggiRegistrati messaggi;
        CVantrelDoc letto;
        EXPECT_TRUE(letto.LeggiDisegno(PercorsoTest("membro.qdx")));
        std::vector<CString> domande;
        for (const CString& t : messaggi.Testi())
            if (t.Find("Errore di lettura") >= 0) domande.push_back(t);
        // Exactly one question for each damaged file. More would mean that the lines after the bad
        // one were also misread.
        ASSERT_EQ(domande.size(), c.citato ? 1u : 0u);
        if (c.citato) {
            EXPECT_GE(domande[0].Find(c.citato), 0) << domande[0].GetString();
            // The line number is the member's own.
            const int linea = 1 + static_cast<int>(std::count(c.file.begin(),
                                                              c.file.begin() + static_cast<std::ptrdiff_t>(
                                                                                    c.file.find(c.citato + 1)),
                                                              '\n'));
            CString numero;
            numero.Format("linea %i:", linea);
            EXPECT_GE(domande[0].Find(numero), 0) << domande[0].GetString();
        }
        CLivello* l = letto.TrovaLivello(1);
        ASSERT_NE(l, nullptr);
        const std::vector<CBlocco*> blocchi = Blocchi(l);
        ASSERT_EQ(blocchi.size(), 1u);
        EXPECT_EQ(static_cast<size_t>(blocchi[0]->enti.GetSize()), c.membriB);
        const CBlocco* n = nullptr;
        // Searched by type and not by index, because N moves from index 2 to 1 when the point
        // before it is lost.
        for (INT_PTR i = 0; i < blocchi[0]->enti.GetSize(); ++i)
            if (auto* x = dynamic_cast<CBlocco*>(blocchi[0]->enti[i])) n = x;
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(static_cast<size_t>(n->enti.GetSize()), c.membriN);
        // The point after the block and the section after the records are read.
        EXPECT_EQ(l->enti.GetSize(), 2);
        EXPECT_EQ(letto.datiSuole.cliente, CString("Rossi"));
    }

    // Cancel on the question stops the read there; Yes asks nothing more.
    std::string dueGuasti = sostituisci(punto5, "1,nan,5,0,16,0,1,1\r\n");
    // Two damaged lines are needed to tell the answers apart: with only one, Cancel and Yes would
    // both show a single question. Changing one character is enough to make the line no record.
    dueGuasti.replace(dueGuasti.find("1,3,3,"), 1, "x");
    ScriviFile(PercorsoTest("membro.qdx"), dueGuasti);
    {
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(IDCANCEL);
        CVantrelDoc letto;
        // Cancel makes the whole read fail, unlike No, after which LeggiDisegno still returns
        // true.
        EXPECT_FALSE(letto.LeggiDisegno(PercorsoTest("membro.qdx")));
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    }
    {
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(IDYES);
        CVantrelDoc letto;
        // After Yes the second damaged line is skipped without a question, and the section at the
        // end is still read.
        EXPECT_TRUE(letto.LeggiDisegno(PercorsoTest("membro.qdx")));
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_EQ(letto.datiSuole.cliente, CString("Rossi"));
    }
}

TEST(RecordBlocchi, RiferimentoSenzaDefinizioneNeDiceIlCodice)
{
    Disegno d;
    const std::string base = ScriviDisegno(d.doc, "vuoto.qdx");
    std::string s = base;
    // Searching from the end puts the reference after everything else the empty drawing writes
    // before its last 0 line.
    s.insert(s.rfind("0\r\n"), "50,MANCA,0,0,0,1,1,0,0,16,1,1,1,\"x\"\r\n");
    ScriviFile(PercorsoTest("manca.qdx"), s);
    MessaggiRegistrati messaggi;
    // The answers are used in the order of the messages: first the warning that names the missing
    // code, then the question about the record that could not be read.
    messaggi.Rispondi(IDOK);
    messaggi.Rispondi(IDNO);
    CVantrelDoc letto;
    EXPECT_TRUE(letto.LeggiDisegno(PercorsoTest("manca.qdx")));
    const auto testi = messaggi.Testi();
    ASSERT_GE(testi.size(), 2u);
    EXPECT_GE(CString(testi[0]).Find("MANCA"), 0);
    EXPECT_GE(CString(testi[0]).Find("ATTENZIONE"), 0);
}

// Sizes at which a reader that searches or copies the whole list for every member or piece would
// become very slow. No time is asserted; the counts and the last link are.
TEST(RecordBlocchi, MoltiMembriEMoltiPezziLetti)
{
    Disegno d;
    CBlocco* b = new CBlocco("Grande", 0, 0);
    for (int i = 0; i < 100000; ++i) b->AggiungiEnte(new CPunto(i, i % 7));
    b->Ricalcola();
    d.Metti(b, 1);
    for (int i = 0; i < 20000; ++i) {
        CBlocco* p = NuovoBlocco("pezzo", i, 0);
        p->tipoBlocco = BLOCCO_PEZZO;
        d.Metti(p, 1);
    }
    // Made after the pieces but placed on the table's layer. The link of the last piece is checked
    // against it below.
    CBlocco* def = NuovoBlocco("PEZZO", 0, 0);
    def->tipoBlocco = BLOCCO_PEZZO;
    d.Metti(def, LIVELLO_BLOCCHI);
    ScriviDisegno(d.doc, "grande.qdx");
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(PercorsoTest("grande.qdx")));
    const auto blocchi = Blocchi(letto.TrovaLivello(1));
    // The large block and the 20000 pieces.
    ASSERT_EQ(blocchi.size(), 20001u);
    EXPECT_EQ(blocchi[0]->enti.GetSize(), 100000);
    EXPECT_EQ(blocchi.back()->proprietario, Blocchi(letto.TrovaLivello(LIVELLO_BLOCCHI))[0]);
}

// Runs ScriviPunzonatura over block types and both modes, checking the returned flag and the exact
// text. In marking-only mode just the marking block writes; in the other mode just the marking
// block is left out.
TEST(RecordBlocchi, Punzonatura)
{
    struct Caso
    {
        const char* descrizione;
        int tipo;
        bool soloMarcatura;
        const char* richiesta;
        bool scrive;
        // In the first case -4 is the block type, 10,20 the insertion point and 90 the angle in
        // degrees, while the attribute 5 with value 7 ends the line. The macro line names the
        // block and carries the value 7 without the id.
        const char* atteso;
    };
    const Caso casi[] = {
        {"morsetto", BLOCCO_MORSETTO, false, nullptr, true, "21,PUNCH,-4,10,20,90,1,5,7\n"},
        {"tipo utente 5", 5, false, nullptr, true, "21,PUNCH,5,10,20,90,1,5,7\n"},
        {"marcatura senza solo marcature", BLOCCO_MARCATURA, false, nullptr, false, ""},
        {"solo marcature, altro tipo", BLOCCO_MORSETTO, true, nullptr, false, ""},
        {"marcatura", BLOCCO_MARCATURA, true, "disegna", true,
         "1,GOTO RAP,10,20\n105,DRAW\n106,MACRO,Segno,90,1,7\n"},
        {"marcatura senza richiesta", BLOCCO_MARCATURA, true, "", true, "1,GOTO RAP,10,20\n106,MACRO,Segno,90,1,7\n"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.descrizione);
        CBlocco* b = NuovoBlocco("Segno", 10, 20);
        b->tipoBlocco = c.tipo;
        b->ImpostaAngolo(PI_GRECO / 2);
        b->ImpostaAttributoIntero(5, 7);
        const CString p = PercorsoTest("clf.txt");
        bool scritto = false;
        {
            // The writer has its own scope and is closed before the file is read back, so that
            // nothing is left in a buffer.
            CScrittoreTesto f;
            ASSERT_TRUE(f.Apri(p));
            scritto = b->ScriviPunzonatura(&f, c.soloMarcatura, c.richiesta);
            f.Chiudi();
        }
        // When the call returns false the file exists but is empty, so both the flag and the text
        // show that nothing was written.
        EXPECT_EQ(scritto, c.scrive);
        EXPECT_EQ(SenzaCR(LeggiFile(p)), c.atteso);
        delete b;
    }
}

// A clamp mirrored across the vertical, across the horizontal or both, is punched with its tool
// turned as the clamp's own x axis lies on the sheet: the mirror keeps the mirror in the scale and
// turns the placement back by its angle, the tool cannot be mirrored.
TEST(RecordBlocchi, PunzonaturaDiUnBloccoSpecchiato)
{
    struct Caso
    {
        short specchioX, specchioY;
        // The expected angle for a block placed at 30 degrees: a mirror in x gives 180 - 30 = 150,
        // a mirror in y gives -30, that is 330, and both together give 30 + 180 = 210.
        double gradi;
    } casi[] = {{1, 1, 30}, {-1, 1, 150}, {1, -1, 330}, {-1, -1, 210}};
    for (const Caso& c : casi) {
        // Held by a smart pointer because a failed ASSERT below leaves the function at once.
        std::unique_ptr<CBlocco> b(NuovoBlocco("Morsetto", 10, 20));
        b->tipoBlocco = BLOCCO_MORSETTO;
        b->ImpostaAngolo(PI_GRECO / 6);
        Trasformazione t;
        InizializzaTrasformazione(&t);
        // The pivot is the block's own insertion point, so the mirror changes its orientation and
        // leaves it at 10,20.
        ImpostaPernoTrasformazione(&t, 10, 20);
        ImpostaSpecchioTrasformazione(&t, c.specchioX, c.specchioY);
        b->Trasforma(t);
        const CString p = PercorsoTest("specchiato.clf");
        {
            CScrittoreTesto f;
            ASSERT_TRUE(f.Apri(p));
            ASSERT_TRUE(b->ScriviPunzonatura(&f, false, nullptr));
            f.Chiudi();
        }
        const std::string riga = SenzaCR(LeggiFile(p));
        double x = 0, y = 0, gradi = 0;
        int tipo = 0;
        ASSERT_EQ(std::sscanf(riga.c_str(), "21,PUNCH,%d,%lf,%lf,%lf", &tipo, &x, &y, &gradi), 4) << riga;
        // The remainder compares angles modulo a full turn: -30 and 330 are equal here, whichever
        // of them the writer chooses.
        EXPECT_NEAR(std::remainder(gradi - c.gradi, 360), 0, 1e-9) << riga;
    }
}

// Adds a reference by hand to a file that holds only the definition, then checks the placed
// geometry and that the same line is written again.
TEST(RecordBlocchi, IlRiferimentoPosaLaDefinizioneSulPuntoRegistrato)
{
    // Mirrored, scaled and turned: the definition's insertion point lands on the recorded point,
    // a member keeps its distance from it in the scaled frame, and the line reads back the same.
    Disegno d;
    CBlocco* definizione = new CBlocco("DEF", 2, 3);
    definizione->AggiungiEnte(new CSegmento(2, 3, 0, 6, 3, 0));
    definizione->Ricalcola();
    d.Metti(definizione, LIVELLO_BLOCCHI);
    std::string s = ScriviDisegno(d.doc, "def.qdx");
    // The 200 line declares layer 1 before the 50 line uses it. The fields after DEF are the point
    // 50,60, the angle 90, the sizes 2 and 1.5, and the mirror flags 1,0.
    s.insert(s.rfind("0\r\n"), "200,1,139,1,0,0,Uno\r\n50,DEF,50,60,90,2,1.5,1,0,16,1,1,1,\"copia\"\r\n");
    ScriviFile(PercorsoTest("rif.qdx"), s);
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(PercorsoTest("rif.qdx")));
    const auto blocchi = Blocchi(letto.TrovaLivello(1));
    ASSERT_EQ(blocchi.size(), 1u);
    CBlocco* b = blocchi[0];
    // The size 2 and the x mirror flag 1 are joined again into a signed scale.
    EXPECT_EQ(b->ScalaX(), -2);
    EXPECT_EQ(b->ScalaY(), 1.5);
    ASSERT_EQ(b->enti.GetSize(), 1);
    const GeometriaEnte& g = b->enti[0]->geometria;
    // (4, 0) from the insertion point, mirrored in x and doubled: (-8, 0); turned by 90°: (0, -8).
    EXPECT_NEAR(g.x1, 50, 1e-9);
    EXPECT_NEAR(g.y1, 60, 1e-9);
    EXPECT_NEAR(g.x2, 50, 1e-9);
    // The offset (0,-8) from the insertion point at y = 60 gives 52.
    EXPECT_NEAR(g.y2, 52, 1e-9);
    const std::string una = ScriviDisegno(letto, "rif2.qdx");
    EXPECT_NE(una.find("\n50,DEF,50,60,90,2,1.5,1,0,16,1,1,1,\"copia\"\r\n"), std::string::npos);
    CVantrelDoc ancora;
    ASSERT_TRUE(ancora.LeggiDisegno(PercorsoTest("rif2.qdx")));
    EXPECT_EQ(ScriviDisegno(ancora, "rif3.qdx"), una);
}

// A placed definition mirrored across the vertical (a left sole made from the right one), saved
// and opened again: it stays mirrored where the drawing showed it. The mirror left it the angle
// π − a, so the insertion record put it back turned half round.
TEST(RecordBlocchi, UnRiferimentoSpecchiatoSiRileggeComEra)
{
    for (double gradi : {0.0, 30.0}) {
        Disegno d;
        CBlocco* definizione = new CBlocco("SUOLA", 2, 3);
        definizione->AggiungiEnte(new CSegmento(2, 3, 0, 12, 3, 0));
        // This segment is what tells a mirror from a half turn. From the insertion point, (10,0)
        // goes to (-10,0) either way, but (10,5) goes to (-10,5) when mirrored and to (-10,-5)
        // when turned.
        definizione->AggiungiEnte(new CSegmento(12, 3, 0, 12, 8, 0));
        definizione->Ricalcola();
        d.Metti(definizione, LIVELLO_BLOCCHI);
        std::string s = ScriviDisegno(d.doc, "suola.qdx");
        CString riga;
        riga.Format("200,1,139,1,0,0,Uno\r\n50,SUOLA,50,60,%g,1,1,0,0,16,1,1,1,\"destra\"\r\n", gradi);
        s.insert(s.rfind("0\r\n"), riga.GetString());
        ScriviFile(PercorsoTest("suola1.qdx"), s);
        CVantrelDoc letto;
        ASSERT_TRUE(letto.LeggiDisegno(PercorsoTest("suola1.qdx")));
        auto blocchi = Blocchi(letto.TrovaLivello(1));
        ASSERT_EQ(blocchi.size(), 1u);
        Trasformazione t;
        InizializzaTrasformazione(&t);
        // The mirror line is x = 70, away from the block, so the insertion point moves too: x = 50
        // becomes 2 * 70 - 50 = 90.
        ImpostaPernoTrasformazione(&t, 70, 0);
        ImpostaSpecchioTrasformazione(&t, -1, 1);
        ASSERT_TRUE(blocchi[0]->Trasforma(t));
        // The end points are copied as numbers, because the variable blocchi is later pointed at
        // the blocks of the reread document.
        struct Estremi
        {
            double x1, y1, x2, y2;
        };
        std::vector<Estremi> specchiati;
        for (INT_PTR i = 0; i < blocchi[0]->enti.GetSize(); ++i) {
            const GeometriaEnte& g = blocchi[0]->enti[i]->geometria;
            specchiati.push_back({g.x1, g.y1, g.x2, g.y2});
        }
        ScriviDisegno(letto, "suola2.qdx");
        CVantrelDoc riletto;
        ASSERT_TRUE(riletto.LeggiDisegno(PercorsoTest("suola2.qdx")));
        blocchi = Blocchi(riletto.TrovaLivello(1));
        ASSERT_EQ(blocchi.size(), 1u);
        ASSERT_EQ(blocchi[0]->enti.GetSize(), static_cast<INT_PTR>(specchiati.size()));
        // Members are compared index by index, which also requires the reread block to keep them
        // in the same order.
        for (size_t i = 0; i < specchiati.size(); ++i) {
            const GeometriaEnte& g = blocchi[0]->enti[static_cast<INT_PTR>(i)]->geometria;
            EXPECT_NEAR(g.x1, specchiati[i].x1, 1e-9) << gradi << " member " << i;
            EXPECT_NEAR(g.y1, specchiati[i].y1, 1e-9) << gradi << " member " << i;
            EXPECT_NEAR(g.x2, specchiati[i].x2, 1e-9) << gradi << " member " << i;
            EXPECT_NEAR(g.y2, specchiati[i].y2, 1e-9) << gradi << " member " << i;
        }
    }
}

namespace {
// Adds a closed square from (a,a) to (c,c). Each segment starts where the one before it ends, and
// the last returns to the start, so the four can be joined into one outline.
void Quadrato(CBlocco& b, double a, double c)
{
    b.AggiungiEnte(new CSegmento(a, a, 0, c, a, 0));
    b.AggiungiEnte(new CSegmento(c, a, 0, c, c, 0));
    b.AggiungiEnte(new CSegmento(c, c, 0, a, c, 0));
    b.AggiungiEnte(new CSegmento(a, c, 0, a, a, 0));
}
} // namespace

// Rebuilds a piece from loose segments: the outer square becomes the outline, the inner one a hole
// nested in it, and the text P7 the code of the piece.
TEST(RecordBlocchi, RicostruisciPezzoConForoEScritta)
{
    CBlocco b("Lastra", 0, 0);
    Quadrato(b, 0, 10);
    Quadrato(b, 3, 7);
    b.AggiungiEnte(new CTesto(1, 1, "P7", "Arial", 400, 0, 0.5));
    b.Ricalcola();
    ASSERT_TRUE(b.RicostruisciPezzo(1.0, nullptr, nullptr, false, false, 0.01, 0.001, true, 0));
    // The nine loose members are replaced by a single block that contains the rest.
    ASSERT_EQ(b.enti.GetSize(), 1);
    CBlocco* esterno = dynamic_cast<CBlocco*>(b.enti[0]);
    ASSERT_NE(esterno, nullptr);
    EXPECT_TRUE(esterno->modoProfilo);
    EXPECT_STREQ(esterno->codice, "P7");
    CBlocco* foro = nullptr;
    for (INT_PTR i = 0; i < esterno->enti.GetSize(); ++i)
        if (CBlocco* x = dynamic_cast<CBlocco*>(esterno->enti[i])) foro = x;
    ASSERT_NE(foro, nullptr);
    // Nesting turns a hole against its outline and the distance is negated for it: both move the
    // same way, by 2 across.
    const double fuori = esterno->enti.Ingombro.Larghezza() - 10, dentro = foro->Estensione().Larghezza() - 4;
    // The distance 1.0 acts on both sides, so the width changes by 2. The absolute value leaves
    // the direction open; the next check requires the hole to change by the same signed amount.
    EXPECT_NEAR(std::fabs(fuori), 2, 1e-6);
    EXPECT_NEAR(fuori, dentro, 1e-6);
}

TEST(RecordBlocchi, RicostruisciPezzoSenzaProfiliLasciaIlBlocco)
{
    CBlocco b("Solo testo", 0, 0);
    b.AggiungiEnte(new CTesto(1, 1, "P7", "Arial", 400, 0, 0.5));
    b.AggiungiEnte(new CPunto(2, 2));
    b.Ricalcola();
    MessaggiRegistrati messaggi;
    // With no segment to make an outline from, the call fails after one message, and the two
    // members must still be there.
    EXPECT_FALSE(b.RicostruisciPezzo(1.0, nullptr, nullptr, false, false, 0.01, 0.001, true, 0));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_STREQ(messaggi.Testi()[0], TraduciTesto("Nessun profilo"));
    EXPECT_EQ(b.enti.GetSize(), 2);
}

TEST(RecordBlocchi, GruppoPrefissatoLettoEScrittoUguale)
{
    // As the arrangement reads its contained block: every line after the first carries the prefix.
    CBlocco* b = NuovoBlocco("Contenuto, 1", 1, 2);
    b->numeroLivello = 1;
    b->tipoBlocco = BLOCCO_VENTOSA;
    b->nomeTipo = "Ventosa";
    CBlocco* dentro = NuovoBlocco("I", 0, 0);
    dentro->AggiungiEnte(new CCerchio(1, 1, 0, 2));
    b->AggiungiEnte(dentro);
    b->Ricalcola();
    // This text is both the input of the read below and the result expected from writing the
    // reread block.
    const std::string testo = TestoRecord(*b, 1, 42);
    delete b;
    ASSERT_EQ(testo.rfind("42,7,", 0), 0u);
    // Removes the five characters "42,7,", since the caller of the reader has already taken the
    // prefix and the record number. The number 7 is passed as an argument instead, and the later
    // lines keep their prefix.
    ScriviFile(PercorsoTest("gruppo.txt"), testo.substr(5));
    Disegno d;
    CLettoreTesto file;
    ASSERT_TRUE(file.Apri(PercorsoTest("gruppo.txt")));
    CString prima;
    ASSERT_TRUE(file.LeggiRiga(prima));
    int contatore = 0;
    bool errore = false;
    CEnte* letto = d.doc.LeggiRecordDisegno(&file, 7, prima, contatore, errore, false, false, true);
    ASSERT_FALSE(errore);
    CBlocco* riletto = dynamic_cast<CBlocco*>(letto);
    ASSERT_NE(riletto, nullptr);
    EXPECT_EQ(TestoRecord(*riletto, 1, 42), testo);
    // The entity read here was not put on a layer, so the test has to delete it.
    delete riletto;
}

TEST(RecordBlocchi, EllisseLettaComeBloccoOPezziSciolti)
{
    CProfiloApplicazione profilo("Vantrel");
    // Keeps the settings changed by this test under a key of their own.
    profilo.SetRegistryKey("ProvaBlocchi");
    Disegno d;
    const std::string base = ScriviDisegno(d.doc, "vuoto.qdx");
    std::string s = base;
    // One attribute, id 77 with value 5, is attached to the ellipse line, so the loose pieces can
    // be checked for it too.
    s.insert(s.rfind("0\r\n"), "98,1\r\n15,5,3,4,2,30,0,360,4,1,2,1\r\n99,77,1,5\r\n");
    ScriviFile(PercorsoTest("ellisse.qdx"), s);
    struct Caso
    {
        int sciolti;
        int tipoEllisse;
        bool errore;
    };
    // The ellipse types 0, 1 and 2 are read as a block. The unknown type 7 makes the record fail
    // with one question, and after the answer No the layer stays empty.
    for (const Caso& c : {Caso{0, 0, false}, Caso{0, 1, false}, Caso{0, 2, false}, Caso{1, 0, false}, Caso{0, 7, true}}) {
        // Packs both settings into one number: 10 is the loose case and 7 the refused type.
        SCOPED_TRACE(c.sciolti * 10 + c.tipoEllisse);
        profilo.WriteProfileInt("", "EspBlocchiDWGDXF", c.sciolti);
        profilo.WriteProfileInt("", "TipoEllisse", c.tipoEllisse);
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(IDNO);
        CVantrelDoc letto;
        ASSERT_TRUE(letto.LeggiDisegno(PercorsoTest("ellisse.qdx")));
        EXPECT_EQ(messaggi.Mostrati().size(), c.errore ? 1u : 0u);
        CLivello* l = letto.TrovaLivello(1);
        ASSERT_NE(l, nullptr);
        const auto blocchi = Blocchi(l);
        if (c.errore) {
            EXPECT_EQ(l->enti.GetSize(), 0);
        } else if (c.sciolti) {
            EXPECT_TRUE(blocchi.empty());
            ASSERT_GT(l->enti.GetSize(), 8);
            int v = 0;
            // A loose piece has no block to carry the ellipse's data, so the attribute, the style
            // and the thickness must have been passed on to it.
            EXPECT_GE(l->enti[0]->LeggiAttributoIntero(77, v), 0);
            EXPECT_EQ(l->enti[0]->stile, 1);
            EXPECT_EQ(l->enti[0]->spessore, 2);
        } else {
            ASSERT_EQ(blocchi.size(), 1u);
            EXPECT_TRUE(blocchi[0]->BloccoEllisse());
            EXPECT_GT(blocchi[0]->enti.GetSize(), 8);
            // The chords lie on the ellipse: semi-axes 2 and 1 turned by 30°.
            const CQuadrotto q = blocchi[0]->ingombro;
            EXPECT_NEAR(q.CentroX(), 5, 0.05);
            EXPECT_NEAR(q.CentroY(), 3, 0.05);
            // The half width of the turned ellipse is the square root of 4 * 0.75 + 1 * 0.25,
            // about 1.803. Chords lie inside the curve, so their extent may come close to twice
            // that, about 3.606, but not exceed it.
            EXPECT_LT(q.Larghezza(), 2 * std::sqrt(4 * 0.75 + 0.25) + 1e-6);
            EXPECT_EQ(blocchi[0]->colore, TabellaColori16[12]);
        }
    }
    // The settings are stored outside the test, so they are put back to 0 for whatever reads them
    // next.
    profilo.WriteProfileInt("", "EspBlocchiDWGDXF", 0);
    profilo.WriteProfileInt("", "TipoEllisse", 0);
}

// Puts different 7 headers into an otherwise valid group and checks how each one is split into
// name, placement and file.
TEST(RecordBlocchi, IntestazioniDelSette)
{
    // Without a quoted file the header always has six fields, whatever the last one holds; the
    // older four-field form keeps unit scales.
    struct Caso
    {
        const char* intestazione;
        const char* nome;
        double x, scalaX, scalaY;
        const char* file;
    };
    // Counting from the right, the first header gives 1,5,6,0,1,2 to the fields and leaves "S, 2"
    // as the name. In the second, 1700000000 is taken as the y scale and not as a time, because no
    // quoted file follows it. The last loses the braces and the blanks around its name, and the
    // trailing blanks of its path.
    const Caso casi[] = {
        {"7,S, 2,1,5,6,0,1,2", "S, 2", 5, 1, 2, ""},
        {"7,S,1,5,6,0,3,1700000000", "S", 5, 3, 1700000000, ""},
        {"7,Vecchio, a,1,5,6,0.5", "Vecchio, a", 5, 1, 1, ""},
        {"7,F {++P} ,1,5,6,0,1,1,12,\"c:\\lib\\a,b.qdx  \"", "F", 5, 1, 1, "c:\\lib\\a,b.qdx"},
    };
    Disegno d;
    const std::string base = ScriviDisegno(d.doc, "vuoto.qdx");
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.intestazione);
        std::string s = base;
        // The closing line names x, which matches none of the headers: the 8 line ends the group
        // whatever name it carries. The single point keeps the block from being dropped as empty.
        s.insert(s.rfind("0\r\n"), std::string(c.intestazione) + "\r\n70,0,1,0,0,0,0,0,0,0,1\r\n1,1,1,16,1\r\n8,x\r\n");
        ScriviFile(PercorsoTest("sette.qdx"), s);
        MessaggiRegistrati messaggi;
        CVantrelDoc letto;
        ASSERT_TRUE(letto.LeggiDisegno(PercorsoTest("sette.qdx")));
        EXPECT_TRUE(messaggi.Mostrati().empty());
        const auto blocchi = Blocchi(letto.TrovaLivello(1));
        ASSERT_EQ(blocchi.size(), 1u);
        EXPECT_STREQ(blocchi[0]->nome, c.nome);
        EXPECT_EQ(blocchi[0]->Inserimento().x, c.x);
        EXPECT_EQ(blocchi[0]->ScalaX(), c.scalaX);
        EXPECT_EQ(blocchi[0]->ScalaY(), c.scalaY);
        EXPECT_STREQ(blocchi[0]->fileLibreria, c.file);
    }
}
