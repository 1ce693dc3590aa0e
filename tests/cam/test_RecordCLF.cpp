// The single CLF records: exact lines per argument set, the colour codes, the header.
#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "blocks/CBlocco.h"
#include "profiles/CProfilo.h"
#include "profiles/RecordTaglio.h"
#include "support/LocaleVirgola.h"

#include <vector>

namespace {

// Runs the CLF writers of CRapidiAutomatici and compares their text with exact expected strings,
// so a changed field, order or number format fails. Single records are captured as a string
// through ScrittoCam, while the header is written to a file, closed and read back. The piece
// definition is driven by a table, and its writer leaves offsetAttivo behind for the end-of-cut
// writer to consume. The colour classes and the text field cleaners are checked directly, without
// a writer. The header tests take their sizes from the fixture's drawing and from its block
// definitions.
struct CasoDefinizione
{
    const char* nome;
    int latoCam, attacchi;
    bool taglio;
    // Positive gives LFT and negative gives RGT. Zero hands the choice to latoCam, so latoCam -1
    // with lato 0 writes RGT, and zero in both writes no offset lines.
    int lato, flag;
    // Bits tested here: 2 gives probing field 1, and wins when 4 is set too; 4 alone gives 2. Bits
    // 8, 16 and 32 fill the next three fields, 0x400 fills the sixth for type 5 but not for type
    // 1, and 0x800 keeps the first field at 0 despite a kerf.
    double angolo;
    // Zero means no lead-in: the definition becomes NULL and the offset and ATTACCO IN lines
    // disappear, but CHANFER stays. The sign is not written: -2 appears as 2.
    int attacco;
    int tipo;
    double kerf;
    const char* atteso;
    // Expected offsetAttivo after the definition. It is true just in the rows whose text holds a
    // 4,OFFSET line; 68,OFFSETCAM alone does not set it.
    bool offsetDopo;
};

// The first field after DEF,ON and the 4,OFFSET line depend on the kerf. Kerf 0.4 with no flags
// gives 1 and no 4,OFFSET; kerf 0, or 0.4 with 0x800, gives 0 and 4,OFFSET. The two probing rows
// have angle 15 and get neither, whatever their kerf.
const CasoDefinizione kCasiDefinizione[] = {
    {"senza attacco: NULL, niente offset ne' attacco, sempre CHANFER", 1, 1, true, 1, 0, 0, 0, 0, 0,
     "5,CUTTING\n13,DEF,NULL,0,0,0,0,0,0,0.500000\n32,CHANFER,0.000000,0,0,2,8.000000,9.000000\n", false},
    {"lato sinistro, kerf 0: la macchina compensa", 0, 1, false, 1, 0, 0, 1, 0, 0,
     "13,DEF,ON,0,0,0,0,0,0,0.500000\n4,OFFSET,LFT\n68,OFFSETCAM,LFT\n"
     "30,ATTACCO IN,1,0.000000,1,3.000000,0,0,2,7.000000,8.000000,9.000000\n32,CHANFER,0.000000,0,0,2,8.000000,9.000000\n",
     true},
    {"kerf maggiore di zero: nessun 4,OFFSET", 0, 2, false, -1, 0, 0, -2, 0, 0.4,
     "13,DEF,ON,1,0,0,0,0,0,0.500000\n68,OFFSETCAM,RGT\n"
     "30,ATTACCO IN,2,0.000000,2,3.000000,0,0,2,7.000000,8.000000,9.000000\n32,CHANFER,0.000000,0,0,2,8.000000,9.000000\n",
     false},
    {"bit 11: nessuna compensazione del sistema, 4,OFFSET anche con kerf", 0, 1, false, 1, 0x800, 0, 1, 0, 0.4,
     "13,DEF,ON,0,0,0,0,0,0,0.500000\n4,OFFSET,LFT\n68,OFFSETCAM,LFT\n"
     "30,ATTACCO IN,1,0.000000,1,3.000000,0,0,2,7.000000,8.000000,9.000000\n32,CHANFER,0.000000,0,0,2,8.000000,9.000000\n",
     true},
    {"tastatura e bit 3,4,5; bit 10 tolto per il tipo 1", 0, 1, false, 1, 2 | 4 | 8 | 16 | 32 | 0x400, 15, 1, 1, 0.4,
     "13,DEF,ON,0,1,1,1,1,0,0.500000\n68,OFFSETCAM,LFT\n"
     "30,ATTACCO IN,1,15.000000,1,3.000000,0,1,2,7.000000,8.000000,9.000000\n"
     "32,CHANFER,15.000000,0,1,2,8.000000,9.000000\n",
     false},
    {"tastatura sequenziale, bit 10 tenuto per il tipo 5", 0, 1, false, 1, 4 | 0x400, 15, 1, 5, 0,
     "13,DEF,ON,0,2,0,0,0,1,0.500000\n68,OFFSETCAM,LFT\n"
     "30,ATTACCO IN,1,15.000000,1,3.000000,0,5,2,7.000000,8.000000,9.000000\n"
     "32,CHANFER,15.000000,0,5,2,8.000000,9.000000\n",
     false},
    {"senza lato: la forma corta; il lato del sistema decide l'offset", -1, 1, false, 0, 0, 0, 1, 0, 0,
     "13,DEF,ON,0,0,0,0,0,0,0.500000\n4,OFFSET,RGT\n68,OFFSETCAM,RGT\n"
     "30,ATTACCO IN,1,0.000000,1,3.000000,0,0,2,7.000000,8.000000,9.000000\n32,CHANFER,0.000000,0,0,2,8.000000,9.000000\n",
     true},
    {"senza lato ne' lato del sistema: nessun offset", 0, 1, false, 0, 0, 0, 1, 0, 0,
     "13,DEF,ON,0,0,0,0,0,0,0.500000\n"
     "30,ATTACCO IN,1,0.000000,1,3.000000,0,0,2,7.000000,8.000000,9.000000\n32,CHANFER,0.000000,0,0,2,8.000000,9.000000\n",
     false},
};

TEST(RecordCLF, ScriviDefinizionePezzoScriveLeRigheDelCaso)
{
    for (const CasoDefinizione& c : kCasiDefinizione) {
        SCOPED_TRACE(c.nome);
        // A new object per row, so that neither the kerf nor an open compensation carries over
        // from the row before.
        CRapidiAutomatici r;
        r.kerf = c.kerf;
        const std::string testo = ScrittoCam([&](CScrittoreTesto* f) {
            // The fixed arguments can be followed in the text: 0.5 ends the 13,DEF line, 7, 8 and
            // 9 end the lead-in line, and the chamfer line repeats just 8 and 9.
            r.ScriviDefinizionePezzo(f, 11, 12, c.latoCam, c.attacchi, c.taglio, c.lato, c.flag, c.angolo, c.attacco,
                                     3, 0, c.tipo, 2, 7, 8, 9, 0.5);
        });
        EXPECT_EQ(testo, c.atteso);
        EXPECT_EQ(r.offsetAttivo, c.offsetDopo);
        // The end of the cut closes the compensation only when one was opened.
        const std::string fine = ScrittoCam([&](CScrittoreTesto* f) { r.ScriviFineLavorazione(f); });
        EXPECT_EQ(fine, std::string(c.offsetDopo ? "4,OFFSET,OFF\n" : "") + "69,OFFSETCAM,OFF\n13,DEF,OFF,1\n");
        // Closing must also reset the state, even where no 4,OFFSET,OFF was needed.
        EXPECT_FALSE(r.offsetAttivo);
    }
}

TEST(RecordCLF, RecordSingoliNelleLoroForme)
{
    // Must outlive the writes below: the expected numbers keep a point as decimal separator.
    LocaleVirgola virgola;
    CRapidiAutomatici r;
    const std::string testo = ScrittoCam([&](CScrittoreTesto* f) {
        r.ScriviRapido(f, 1.5, -2);
        r.ScriviSegmento(f, 3, 4.25, 1, 2, 0.5, -1);
        r.ScriviArco(f, 5, 6, 7, 8, -2.5, 1, 3, 0, 2);
        r.ScriviRapido3D(f, 1, 2, 90);
        r.ScriviSegmento3D(f, 1, 2, 45.5, 0, 1);
        // True puts 6,DRAW before the definition line; false writes the definition line alone.
        r.ScriviInizioTracciatura(f, true);
        r.ScriviInizioTracciatura(f, false);
        r.ScriviFineDefinizione(f);
        r.ScriviAttaccoUscita(f, 2);
        // One call gives two lines: 30 and 40 go to DATIICONA, while 10, 20, 1.5 and 2.5 go to
        // ICONA, in short form and not with six decimals. The comma and the line break inside the
        // texts become spaces, since they would split the record.
        r.ScriviIcona(f, "ab,c", "x\ny", "z", 4, 10, 20, 1.5, 2.5, 30, 40);
        // The two offset lines can disagree here: 4,OFFSET says LFT while the last argument, -1,
        // makes 68,OFFSETCAM say RGT.
        r.ScriviDefinizionePezzo3D(f, -5, 1, 2, true, 1, 3, 0, 0.25, -1);
        r.ScriviFineMacro(f);
    });
    EXPECT_EQ(testo, "1,GOTO RAP,1.500000,-2.000000\n"
                     "2,LINE,3.000000,4.250000,1,2,0.500000,-1\n"
                     "3,CIRCLE,5.000000,6.000000,7.000000,8.000000,-2.500000,1,3,0.000000,2\n"
                     "1,GOTO RAP,1.000000,2.000000,90.000000\n"
                     "2,LINE,1.000000,2.000000,45.500000,0,1\n"
                     "6,DRAW\n13,DEF,ON,0\n13,DEF,ON,0\n13,DEF,OFF,1\n31,ATTACCO OUT,2\n"
                     "32,DATIICONA,ab c,x y,z,0,0,30,40,4\n"
                     "17,ICONA,4,10,20,0,4,1.5,2.5,0,0\n"
                     "5,CUTTING\n13,DEF,ON,1,-5.000000,1,3,0,0.250000\n4,OFFSET,LFT\n68,OFFSETCAM,RGT\n"
                     "30,ATTACCO IN,2\n18,END MACRO\n");
    // The last motion was the 3D segment to 1, 2. The icon and the definition written after it
    // leave the stored position alone.
    EXPECT_EQ(r.ultimoX, 1);
    EXPECT_EQ(r.ultimoY, 2);
}

TEST(RecordCLF, CodiciColoreDellaTabella)
{
    const int primo[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0};
    const int secondo[16] = {0, 0, 0, 0, 0, 3, 2, 1, 0, 1, 0, 3, 2, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(CProfilo::PrimaClasseColore(i), primo[i]) << i;
        EXPECT_EQ(CProfilo::SecondaClasseColore(i), secondo[i]) << i;
    }
    // Indexes outside 0 to 15 must fall back to class 0 and not read past the table.
    for (int i : {-1, 16, 1000}) {
        EXPECT_EQ(CProfilo::PrimaClasseColore(i), 0);
        EXPECT_EQ(CProfilo::SecondaClasseColore(i), 0);
    }
    // The explicit index attribute stands for the colour.
    CSegmento s(CPuntoXYZ(0, 0), CPuntoXYZ(1, 0));
    s.colore = 0x0000FF;
    // Without attribute -17 the index is derived from the colour itself.
    EXPECT_EQ(IndiceColoreCLF(&s), 12);
    s.ImpostaAttributoIntero(-17, 9);
    EXPECT_EQ(IndiceColoreCLF(&s), 9);
}

TEST(RecordCLF, CampiDiTestoSenzaSeparatori)
{
    // Carriage return and line feed are replaced one by one, hence the two spaces before c.
    EXPECT_STREQ(CampoCLF("a,b\r\nc"), "a b  c");
    // A quoted field may keep its comma, but double quotes turn into single ones so that they
    // cannot end the field early.
    EXPECT_STREQ(CampoCitatoCLF("di \"x\",\ny"), "di 'x', y");
}

TEST_F(DisegnoCam, IntestazioneConLastraEConIngombro)
{
    Segmento(0, 0, 100, 50, CAM_TAGLIO);
    // The extension is dropped and the comma becomes a space, which with the space after it gives
    // the double space in the expected name.
    doc.SetTitle("Pezzo, uno.dff");
    CRapidiAutomatici r;
    const CString percorso = CartellaTest() + "/testa.clf";
    {
        CScrittoreTesto f;
        ASSERT_TRUE(r.ScriviCLFIntestazione(f, percorso, &doc, 12.5, "MACCHINA", "MATERIALE", 0.25, 1200));
        // Written without a line break, and the text read back ends without one, so Scrivi adds
        // none.
        f.Scrivi("11,RWD");
        ASSERT_TRUE(f.Chiudi());
    }
    EXPECT_EQ(LeggiTestoCam(percorso), "15,PROGRAM,Pezzo  uno,100,50,1,1,VANTREL,100,50,0\n"
                                       "16,THICKNESS,12.500000,MACCHINA,MATERIALE,0\n14,KERF,0.25\n8,FEED,1200\n11,RWD");

    // A folder that does not exist: the message, no file.
    CRapidiAutomatici r2;
    CScrittoreTesto f;
    EXPECT_FALSE(r2.ScriviCLFIntestazione(f, CartellaTest() + "/manca/x.clf", &doc, 0, "A", "B", 0, 0));
    // A count of one also shows that the successful header above raised no message.
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
}

// The slab size of the header comes from the first live block definition whose name holds "LASTRA"
// in any case (its extent); the drawing's size follows it. Without one, both are the drawing's.
TEST_F(DisegnoCam, IntestazioneConLaLastraDelBloccoChiamatoLastra)
{
    struct Caso
    {
        const char* nome;
        bool cancellato;
        bool altraLastraDopo;
        const char* atteso;
    };
    // "Lastrone" and "Piastra" come close but do not contain "lastra". The search then goes on to
    // the second slab (20 x 10) if there is one, or falls back to the drawing's 100 x 50. A
    // deleted slab is passed over in the same way.
    const Caso casi[] = {
        {"LASTRA", false, true, "15,PROGRAM,Pezzo,300,200,1,1,VANTREL,100,50,0\n"},
        {"lastra grande", false, true, "15,PROGRAM,Pezzo,300,200,1,1,VANTREL,100,50,0\n"},
        {"Nuova_Lastra_3", false, false, "15,PROGRAM,Pezzo,300,200,1,1,VANTREL,100,50,0\n"},
        {"Piastra", false, false, "15,PROGRAM,Pezzo,100,50,1,1,VANTREL,100,50,0\n"},
        {"Lastrone", false, true, "15,PROGRAM,Pezzo,20,10,1,1,VANTREL,100,50,0\n"},
        {"LASTRA", true, false, "15,PROGRAM,Pezzo,100,50,1,1,VANTREL,100,50,0\n"},
        {"LASTRA", true, true, "15,PROGRAM,Pezzo,20,10,1,1,VANTREL,100,50,0\n"},
    };
    Segmento(0, 0, 100, 50, CAM_TAGLIO);
    doc.SetTitle("Pezzo.qdx");
    doc.CreaLivelliSistema();
    ASSERT_TRUE(doc.livelloBlocchi);
    std::vector<CBlocco*> definizioni;
    // Builds a definition whose extent comes from one diagonal segment. The layer number has to be
    // set before the block is added, because the add files it by that number.
    const auto blocco = [&](const char* nome, double x0, double y0, double x1, double y1) {
        auto* b = new CBlocco(nome, x0, y0);
        b->AggiungiEnte(new CSegmento(CPuntoXYZ(x0, y0), CPuntoXYZ(x1, y1)));
        b->Ricalcola();
        b->numeroLivello = LIVELLO_BLOCCHI;
        EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(b));
        definizioni.push_back(b);
        return b;
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.nome << (c.cancellato ? " deleted" : ""));
        // Another block first, then the block named (300 x 200), then perhaps a second slab (20 x 10).
        blocco("Vite", 0, 0, 7, 7);
        // Corners away from the origin show that the size is a difference: 290 - (-10) = 300 and
        // 180 - (-20) = 200.
        blocco(c.nome, -10, -20, 290, 180)->Cancella(c.cancellato);
        if (c.altraLastraDopo) blocco("LASTRA piccola", 0, 0, 20, 10);
        const CString percorso = CartellaTest() + "/lastra.clf";
        {
            CRapidiAutomatici r;
            CScrittoreTesto f;
            ASSERT_TRUE(r.ScriviCLFIntestazione(f, percorso, &doc, 0, "M", "N", 0, 0));
            ASSERT_TRUE(f.Chiudi());
        }
        const std::string testo = LeggiTestoCam(percorso);
        // Keeps just the PROGRAM line, line break included.
        EXPECT_EQ(testo.substr(0, testo.find('\n') + 1), c.atteso);
        // The case's blocks leave: deleted, as a delete leaves them in the drawing.
        for (CBlocco* b : definizioni) b->Cancella(true);
        definizioni.clear();
    }
}

} // namespace
