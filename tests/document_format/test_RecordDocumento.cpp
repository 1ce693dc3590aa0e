// Document, extent and layer records read one by one: the decoding rules of each.
#include <gtest/gtest.h>

#include <functional>

#include "Disegni.h"

namespace {
// letto is what LeggiDisegno returned; errori counts every message shown during that read. The two
// are independent: a drawing can be read to its end and still have raised questions about single
// records.
struct Lettura
{
    bool letto;
    size_t errori;
};

// Puts the heading line in front of the given records, writes them to a file and reads that file
// into the caller's document. The document comes from outside so that a test can set its options
// before the read and examine the contents after it.
Lettura Leggi(CVantrelDoc& doc, const std::string& righe)
{
    MessaggiRegistrati messaggi;
    // The answers are queued before the read, since the questions come up while LeggiDisegno runs.
    // Eight is more than a case of the table needs: none there expects over one.
    for (int i = 0; i < 8; ++i) messaggi.Rispondi(IDNO);
    CString percorso = PercorsoTest("record.qdx");
    ScriviFile(percorso, "*** MIRKOL v 2.0/1998 ***\n" + righe);
    const bool letto = doc.LeggiDisegno(percorso);
    return {letto, messaggi.Mostrati().size()};
}

// Gives the first layer with that number, or nullptr when the drawing has none. The layer still
// belongs to the document, so the pointer is good only while doc lives.
const CLivello* Primo(const CVantrelDoc& doc, int numero)
{
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (doc.livelli[i]->numero == numero) return doc.livelli[i];
    return nullptr;
}
} // namespace

// Each row is a tiny drawing with the number of questions it must raise and, optionally, a look at
// the document it leaves.
TEST(RecordDocumento, TabellaDelleRegole)
{
    struct Caso
    {
        const char* nome;
        const char* righe;
        size_t errori;
        // Null for rows where only the outcome and the number of questions matter.
        std::function<void(CVantrelDoc&)> verifica;
    };
    // In the two palette rows, 16777217 is 0x01000001 and becomes the plain colour 0x000080, while
    // 16777224, 0x01000008, stays as written. In a layer name the outer spaces go first and
    // underscores then turn into spaces, so the two trailing underscores survive as two spaces.
    const Caso casi[] = {
        {"spessore 0", "200,7,3,0,2,255,Sette\n", 0, [](CVantrelDoc& d) {
             const CLivello* l = Primo(d, 7);
             // A failed ASSERT returns from this lambda alone: the loop goes on with the next row.
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->spessore, 1);
             EXPECT_EQ(l->stile, 2);
             EXPECT_EQ(l->colore, 255u);
             EXPECT_EQ(l->flag, 3 | LIVELLO_DEFINITO_DA_FILE | LIVELLO_STAMPATO); // no 1103: an old file
         }},
        {"spessore 35", "1103,(Vantrel) 200 \n200,7,3,35,0,0,Sette\n", 0, [](CVantrelDoc& d) {
             // The width is brought into range without a question: 35 comes back as 20, as 0 came
             // back as 1 above.
             EXPECT_EQ(Primo(d, 7)->spessore, 20);
             // Version 200 keeps the flag as written, without LIVELLO_STAMPATO; the next row shows
             // version 104 still gaining it.
             EXPECT_EQ(Primo(d, 7)->flag, 3 | LIVELLO_DEFINITO_DA_FILE);
             EXPECT_EQ(d.versioneFile, 200);
         }},
        {"build 104", "1103,(Vantrel) 104 \n200,7,3,1,0,0,S\n", 0,
         [](CVantrelDoc& d) { EXPECT_TRUE(Primo(d, 7)->flag & LIVELLO_STAMPATO); }},
        {"colore di tavolozza", "200,7,3,1,0,16777217,S\n", 0,
         [](CVantrelDoc& d) { EXPECT_EQ(Primo(d, 7)->colore, 0x000080u); }},
        {"colore 8 di tavolozza", "200,7,3,1,0,16777224,S\n", 0,
         [](CVantrelDoc& d) { EXPECT_EQ(Primo(d, 7)->colore, 16777224u); }},
        {"nome", "200,7,3,1,0,0,  due_parole__ \n", 0,
         [](CVantrelDoc& d) { EXPECT_EQ(Primo(d, 7)->nome, CString("due parole  ")); }},
        {"verifiche e filo", "200,-4,3,1,0,0,V\n200,-2,3,1,0,0,F\n200,-3,3,1,0,0,B\n", 0, [](CVantrelDoc& d) {
             EXPECT_TRUE(Primo(d, -4)->flag & LIVELLO_NON_SCRITTO);
             EXPECT_TRUE(Primo(d, -2)->flag & LIVELLO_NON_SCRITTO);
             // Compares pointers: livelloBlocchi must be the very layer -3 in the list, not a
             // copy.
             EXPECT_EQ(d.livelloBlocchi, Primo(d, -3));
         }},
        {"livello corto", "200,7,3,1,0\n", 1, [](CVantrelDoc& d) { EXPECT_EQ(Primo(d, 7), nullptr); }},
        {"posizione senza livello", "1001,1,0,0,7\n", 1, nullptr},
        {"posizione", "200,7,3,1,0,0,S\n1000,1,2,3,S,7\n1003,0,0,-1,7\n", 0, [](CVantrelDoc& d) {
             EXPECT_DOUBLE_EQ(Primo(d, 7)->posizione[1], 2);
             // The last field is the layer, the values before it go in threes by record code: the
             // third value of 1003 lands at (1003 - 1000) * 3 + 2 = 11.
             EXPECT_DOUBLE_EQ(Primo(d, 7)->posizione[11], -1);
         }},
        {"ingombro corrente oltre la fine",
         "1104,0,0,1,1,7,1,1,0,0\n1104,0,0,2,2,7,1,1,0,0\n1104,0,0,3,3,7,1,1,0,0\n1105,7\n", 0,
         [](CVantrelDoc& d) {
             EXPECT_EQ(d.ingombri.GetSize(), 3);
             // There are three extents, so 7 points at none of them: the current one becomes -1
             // and no question is raised.
             EXPECT_EQ(d.ingombroCorrente, -1);
         }},
        {"1101 prima degli ingombri", "1101,0,0,1,1,1,1\n1104,0,0,1,1,7,1,1,0,0\n1104,5,5,1,1,7,1,1,0,0\n", 0,
         [](CVantrelDoc& d) {
             // Index 1 is the second 1104. Had the 1101 kept a place ahead of both, the first 1104
             // would be here, with xmin 0.
             EXPECT_EQ(d.ingombroCorrente, 1);
             // The append orders the corners.
             EXPECT_DOUBLE_EQ(d.ingombri[1].rettangolo.xmin, 1);
         }},
        {"1101 vecchia con flag", "1101,0,0,4,3,0\n", 0, [](CVantrelDoc& d) {
             ASSERT_EQ(d.ingombri.GetSize(), 1);
             // With no 1104 in the file, the 1101 itself supplies the one extent and makes it
             // current.
             EXPECT_EQ(d.ingombroCorrente, 0);
             EXPECT_FALSE(d.ingombri[0].IsVisibile());
             EXPECT_EQ(d.ingombri[0].stile, 1);
         }},
        {"1101 sbagliato", "1101,0,0\n", 1, nullptr},
        {"1106 nome con virgolette", "1106,\"A \"\"B\"\", C\", 1 , 2,3,4,15,0,2,255,0\n", 0, [](CVantrelDoc& d) {
             ASSERT_EQ(d.ingombri.GetSize(), 1);
             // Inside quotes a comma does not end the field and a doubled quote stands for one.
             EXPECT_EQ(d.ingombri[0].nome, CString("A \"B\", C"));
             EXPECT_EQ(d.ingombri[0].flag, 15);
         }},
        {"1104 corto", "1104,0,0,1,1,7,1,1,0\n", 1, nullptr},
        {"1102 parziale", "1102,3.5,2\n", 0, [](CVantrelDoc& d) {
             EXPECT_DOUBLE_EQ(d.pesoSpecifico, 3.5);
             EXPECT_DOUBLE_EQ(d.spessoreMateriale, 2);
             // A missing last field is no error here; its value stays 0.
             EXPECT_DOUBLE_EQ(d.valoreMateriale, 0);
         }},
        {"1103 senza parentesi", "1103,Vantrel 300\n", 0, [](CVantrelDoc& d) { EXPECT_EQ(d.versioneFile, 0); }},
        {"1107 completo", "1107,1,1,0,1,5,10.5,20.5,0.5,0.25,1,255,\"C:\\img\\a.jpg<Pelle>\"\n", 0,
         [](CVantrelDoc& d) {
             EXPECT_TRUE(d.sfondo.Presente && d.sfondo.DaDispositivo && d.sfondo.Trasparente && d.sfondo.ColoreChiaveAttivo);
             EXPECT_EQ(d.sfondo.Opacita, 5);
             EXPECT_DOUBLE_EQ(d.sfondo.Immagine.Posizionamento.ymin, 20.5);
             EXPECT_DOUBLE_EQ(d.sfondo.DimensionePixelY, 0.25);
             EXPECT_EQ(d.sfondo.ColoreChiave, 255u);
             EXPECT_EQ(d.sfondo.Percorso, CString("C:\\img\\a.jpg"));
             // The quoted text holds two names: the part in angle brackets is the device, what
             // precedes it the path.
             EXPECT_EQ(d.sfondo.NomeDispositivo, CString("Pelle"));
         }},
        {"1107 otto virgole", "1107,1,0,1,0,0,1,2,0.5,\"a.png\"\n", 0, [](CVantrelDoc& d) {
             // The short form has a single pixel size, 0.5, and no key colour fields, so the key
             // is off and its colour white.
             EXPECT_DOUBLE_EQ(d.sfondo.DimensionePixelY, 0.5);
             EXPECT_FALSE(d.sfondo.ColoreChiaveAttivo);
             EXPECT_EQ(d.sfondo.ColoreChiave, 0xFFFFFFu);
             EXPECT_EQ(d.sfondo.Percorso, CString("a.png"));
         }},
        {"1107 virgola nel nome", "1107,1,1,0,1,5,10.5,20.5,0.5,0.25,1,255,\"a,b.jpg\"\n", 0, [](CVantrelDoc& d) {
             // The comma inside the name does not change the form.
             EXPECT_TRUE(d.sfondo.ColoreChiaveAttivo);
             EXPECT_EQ(d.sfondo.Percorso, CString("a,b.jpg"));
         }},
        {"1108", "1108,0,12\n", 0, [](CVantrelDoc& d) { EXPECT_EQ(d.valore1108, 12); }},
        {"1108 corto", "1108,3\n", 1, nullptr},
        {"1109", "1109,  riga_LF_altra_CR_ \n", 0, [](CVantrelDoc& d) { EXPECT_EQ(d.nota, CString("riga\naltra\r")); }},
        {"1110", "1110,4,\"  a \"b\", c \"\n1110,16,\"x\"\n1110,-1,\"x\"\n", 0,
         [](CVantrelDoc& d) { EXPECT_EQ(d.testiDocumento[4], CString("  a \"b\", c ")); }},
        {"1112", "1112,1,1,1,0,1,1,255,2,3,65280,1,2,1.5,2.5,5,50,10,20,1,1\n", 0, [](CVantrelDoc& d) {
             EXPECT_TRUE(d.griglia.aggancia && d.griglia.stampa && d.griglia.visualizza && d.griglia.tipo1);
             EXPECT_FALSE(d.griglia.abilita);
             EXPECT_EQ(d.griglia.colorePenna1, 255u);
             EXPECT_EQ(d.griglia.spessorePenna1, 3);
             EXPECT_DOUBLE_EQ(d.griglia.passo2, 50);
             EXPECT_EQ(d.griglia.colore2, 20u);
             // Reading the record also creates the pen, beyond storing its colour and width.
             EXPECT_NE(d.griglia.penna1.GetSafeHandle(), nullptr);
         }},
        {"1112 corto", "1112,1,1,1,0,1,1,255,2,3,65280,1,2,1.5,2.5,5,50,10,20,1\n", 1, nullptr},
        {"1113", "1113,256,1,2,3,4\n", 0, [](CVantrelDoc& d) {
             // The low eight bits of 256 are all 0, hence false.
             EXPECT_FALSE(d.coloriSfondo.sfumato); // kept in 8 bits
             EXPECT_EQ(d.coloriSfondo.principale, 4u);
         }},
        {"1111 non esiste", "1111,1\n", 1, nullptr},
        {"1200 corto", "1200,1,2\n", 1, nullptr},
        {"1202 corto", "1202,1,1,1\n", 1, nullptr},
    };
    for (const Caso& c : casi) {
        CVantrelDoc doc;
        const Lettura r = Leggi(doc, c.righe);
        // Holds for the rows with a bad record too: the question is answered IDNO and the drawing
        // still counts as read.
        EXPECT_TRUE(r.letto) << c.nome;
        EXPECT_EQ(r.errori, c.errori) << c.nome;
        if (c.verifica) c.verifica(doc);
    }
}

// The third case declares 2000000000 by 1000000000, a product far beyond 32 bits, against a single
// byte of digits.
TEST(RecordDocumento, ImmaginiIncorporateDanneggiate)
{
    // Digits that do not match the declared sizes, odd lengths and bad digits are consumed and
    // refused: the next record is still read.
    const char* casi[] = {
        "1202,1,0,0,0,0,0,0,0,3,1,1,0,0,1,0,1,1,0,1,\"x<y>\"\n1200,1,4,2,0,0,1,1,0,3\n1201,ZZZZ\n1200,0,0,0\n",
        "1202,1,0,0,0,0,0,0,0,3,1,1,0,0,1,0,1,1,0,1,\"x<y>\"\n1200,1,5,2,0,0,1,1,0,3\n1201,0A0B0\n1200,0,0,0\n",
        "1202,1,0,0,0,0,0,0,0,3,1,1,0,0,1,0,1,1,0,1,\"x<y>\"\n1200,1,2000000000,1000000000,0,0,1,1,0,3\n1201,00\n",
        "1200,1,8,4,0,0,1,1,0,2\n1201,4949\n",
        "1200,3,8,4,0,0,1,1,0,2\n1201,49\n1201,49\n",
        // A line count that would carry the line counter past 32 bits.
        "1200,2147483647,0,0\n",
        "1202,1,0,0,0,0,0,0,0,3,1,1,0,0,1,0,1,1,0,1,\"x<y>\"\n1200,2147483647,0,0,0,0,1,1,0,3\n",
    };
    for (const char* c : casi) {
        CVantrelDoc doc;
        doc.anteprimaGrafica = true;
        const Lettura r = Leggi(doc, std::string(c) + "1104,0,0,1,1,7,1,1,0,0\n");
        EXPECT_TRUE(r.letto) << c;
        // Only the absence of an image is required; the number of questions is not compared.
        EXPECT_FALSE(doc.sfondo.HaImmagine()) << c;
    }
}
