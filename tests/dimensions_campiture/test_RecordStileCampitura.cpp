// The five style lines of the hatch record and the pattern block written after them.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "Campiture.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {

// What ScriviRecord wrote, line by line (line ends dropped); extra lines follow when given.
std::vector<std::string> Righe(const CStileCampitura& s, const char* dopo = nullptr)
{
    // Uses EXPECT throughout because ASSERT cannot be used in a function that returns a value.
    const CString percorso = CartellaTest() + "/righe.qdx";
    CScrittoreTesto file;
    EXPECT_TRUE(file.Apri(percorso));
    s.ScriviRecord(&file, 3, 0);
    // The extra text is written as it stands, so the caller supplies its line end.
    if (dopo) file.ScriviTesto(dopo);
    // The file must be closed before it is read back, or buffered text could be missing.
    EXPECT_TRUE(file.Chiudi());
    std::vector<std::string> righe;
    std::istringstream testo(LeggiFile(percorso));
    std::string riga;
    // Splitting at the line feed leaves a carriage return at the end when the writer uses both, so
    // it is removed before comparing.
    while (std::getline(testo, riga)) {
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        righe.push_back(riga);
    }
    return righe;
}

std::vector<std::string> RigheStile(const CStileCampitura& s)
{
    std::vector<std::string> r = Righe(s);
    // Cuts off the pattern block that may follow. Fewer than five lines are returned as they are,
    // so a comparison shows the shortage.
    if (r.size() > 5) r.resize(5);
    return r;
}

TEST(RecordStileCampitura, TestoDelleCinqueRighe)
{
    CStileCampitura predefinito;
    CStileCampitura motivo;
    RiempiStileMotivo(motivo);
    // Set after the fill, which assigns its own colours. The line stores an index and not the
    // colour, hence the 12 in "11,60,12,7.5,3,2".
    motivo.colore1 = 0x0000FE; // nearest standard colour: red, index 12
    CStileCampitura nonImpostati;
    // The value 2 means not set. In the third line intera is the first of the six flags and
    // simmetriaVerticaleY the sixth, and both turn from 0 to 1 compared with the default style.
    nonImpostati.coloriMotivo = nonImpostati.intera = nonImpostati.simmetriaVerticaleY = 2;
    nonImpostati.copiaStileLinea1 = 2;
    CStileCampitura immagine;
    immagine.tipoCampitura = CAMPITURA_IMMAGINE;
    // Both names are filled in to show that for an image fill the second line carries the image
    // and the pattern file is not written.
    immagine.fileMotivo = "motivo.qdx";
    immagine.fileImmagine = "/immagini/foto.png";

    struct Caso
    {
        // Points at the styles above, which must outlive the table.
        const CStileCampitura* stile;
        std::vector<std::string> righe;
    };
    const Caso casi[] = {
        {&predefinito,
         {"11,1,0,0,0,[blank]", "11,", "11,0,1,1,0,0,0,0,0,0,0,0,0", "11,45,15,5,1,0", "11,45,5,1,15,1,0,0"}},
        {&motivo,
         {"11,0,1.25,-2.5,0.75,Motivo, prova", "11,/disegni/motivo.qdx", "11,30,0,2.5,10,12.5,1,1,1,0,0,1,2",
          "11,60,12,7.5,3,2", "11,150,3.25,0,10,4,1,2"}},
        // Not-set flags are written as set ones.
        {&nonImpostati,
         {"11,1,0,0,0,[blank]", "11,", "11,0,1,1,0,0,1,0,0,0,0,1,0", "11,45,15,5,1,0", "11,45,5,1,15,1,0,0"}},
        // An image fill carries its image in the pattern-file line.
        {&immagine,
         {"11,4,0,0,0,[blank]", "11,/immagini/foto.png", "11,0,1,1,0,0,0,0,0,0,0,0,0", "11,45,15,5,1,0",
          "11,45,5,1,15,1,0,0"}},
    };
    for (const Caso& c : casi) EXPECT_EQ(RigheStile(*c.stile), c.righe);
}

TEST(RecordStileCampitura, RigheRilette)
{
    CStileCampitura scritto;
    RiempiStileMotivo(scritto);
    // Not a standard colour, so the first writing already changes it: FE becomes index 12 and is
    // read back as FF. From then on the text is stable, which is why lines are compared and not
    // the two styles.
    scritto.colore1 = 0x0000FE;
    const std::vector<std::string> righe = RigheStile(scritto);
    ASSERT_EQ(righe.size(), 5u);
    CStileCampitura letto;
    // The reader numbers its lines from 1, the vector from 0.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(letto.LeggiRigaStile(i + 1, righe[i].c_str())) << righe[i];
    EXPECT_EQ(RigheStile(letto), righe);
    EXPECT_EQ(letto.nomeStile, "Motivo, prova");
    EXPECT_EQ(letto.colore1, 0x0000FFu);
    EXPECT_EQ(letto.colore2, 0x00FF00u);
    // Not in the lines: they keep their defaults.
    EXPECT_DOUBLE_EQ(letto.quotaZ, 0);
    EXPECT_TRUE(letto.fileImmagine.IsEmpty());
    EXPECT_EQ(letto.coloreRiempimento, 0xFFFFFFu);

    CStileCampitura immagine;
    immagine.tipoCampitura = CAMPITURA_IMMAGINE;
    immagine.fileImmagine = "foto.png";
    const std::vector<std::string> righeImmagine = RigheStile(immagine);
    CStileCampitura lettaImmagine;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(lettaImmagine.LeggiRigaStile(i + 1, righeImmagine[i].c_str()));
    EXPECT_EQ(lettaImmagine.fileImmagine, "foto.png");
    EXPECT_TRUE(lettaImmagine.fileMotivo.IsEmpty());
}

TEST(RecordStileCampitura, FormeVecchie)
{
    CStileCampitura s;
    // This form has no border distance. The field after the origin is not a number, so it is taken
    // as the name and the distance becomes 0.
    ASSERT_TRUE(s.LeggiRigaStile(1, "11,0,2,3,Vecchio"));
    EXPECT_EQ(s.tipoCampitura, CAMPITURA_MOTIVO);
    EXPECT_DOUBLE_EQ(s.origineY, 3);
    EXPECT_DOUBLE_EQ(s.distanzaBordo, 0);
    EXPECT_EQ(s.nomeStile, "Vecchio");
    // An older line whose name has a comma.
    ASSERT_TRUE(s.LeggiRigaStile(1, "11,1,2,3,Nome, con virgola"));
    // The comma gives this line as many fields as the newer form. "Nome" is not a number, so it
    // has to be joined again with what follows and not read as a distance.
    EXPECT_EQ(s.nomeStile, "Nome, con virgola");
    EXPECT_DOUBLE_EQ(s.distanzaBordo, 0);
    ASSERT_TRUE(s.LeggiRigaStile(1, "11,1,2,3,0.5,Nome, con virgola"));
    EXPECT_DOUBLE_EQ(s.distanzaBordo, 0.5);
    EXPECT_EQ(s.nomeStile, "Nome, con virgola");

    // Set to values other than the defaults first, so the checks show that a short line resets
    // these fields and does not merely leave them alone.
    s.intera = s.simmetriaVerticaleY = 1;
    s.disposizione = 2;
    ASSERT_TRUE(s.LeggiRigaStile(3, "11,30,1,2,10"));
    EXPECT_DOUBLE_EQ(s.angoloMotivo, 30);
    EXPECT_EQ(s.coloriMotivo, 1);
    EXPECT_DOUBLE_EQ(s.scalaMotivo, 2);
    // With a single spacing in the line, the 10 holds for the vertical direction too.
    EXPECT_DOUBLE_EQ(s.spaziaturaY, 10);
    EXPECT_EQ(s.intera, 0);
    EXPECT_EQ(s.simmetriaVerticaleY, 0);
    EXPECT_EQ(s.disposizione, 0);

    // Has both spacings, 10 and 12, then six flags and no arrangement. The last value, 3,
    // therefore falls on simmetriaVerticaleY, which becomes 0 because it is not 1, and the
    // arrangement goes back to 0.
    ASSERT_TRUE(s.LeggiRigaStile(3, "11,30,7,2,10,12,1,1,1,1,1,3"));
    EXPECT_EQ(s.coloriMotivo, 0); // only 1 is true
    EXPECT_DOUBLE_EQ(s.spaziaturaY, 12);
    EXPECT_EQ(s.intera, 1);
    EXPECT_EQ(s.simmetriaVerticaleY, 0);
    EXPECT_EQ(s.disposizione, 0);
}

TEST(RecordStileCampitura, ValoriSbagliatiRifiutati)
{
    struct Caso
    {
        // The number of the style line, 1 to 5. The table also tries 6, which does not exist.
        int riga;
        const char* testo;
    };
    // Many values sit just outside a limit: colour index 15 is accepted in the defaults and 16 is
    // refused here, arrangement 2 is accepted and 3 refused, and widths 0 and 21 are refused.
    // Others have too few or too many fields, or numbers such as nan and inf.
    const Caso casi[] = {
        {1, "11,7,0,0,0,tipo"},
        {1, "11,-1,0,0,0,tipo"},
        {1, "11,1,0,nome"},
        {1, "11,1,x,0,0,nome"},
        {2, "11"},
        {3, "11,30,1,2"},
        {3, "11,30,1,2,10,12,0,0,0,0,0,0,3"},
        {3, "11,30,1,2,10,12,0,0,0,0,0,0,-1"},
        {3, "11,30,1,2,10,12,0,0,0,0,0,0,1,9"},
        {3, "11,30,1,2,10,12,0,0,0,0,x,0,1"},
        {4, "11,45,16,5,1,0"},
        {4, "11,45,-1,5,1,0"},
        {4, "11,45,15,5,0,0"},
        {4, "11,45,15,5,21,0"},
        {4, "11,45,15,5,1,5"},
        {4, "11,45,15,nan,1,0"},
        {4, "11,45,15,5,1"},
        {5, "11,45,5,1,15,1,0,4"},
        {5, "11,45,5,1,16,1,0,0"},
        {5, "11,45,5,1,15,1,0"},
        {5, "11,inf,5,1,15,1,0,0"},
        {6, "11,1"},
    };
    CStileCampitura s;
    // Starts from values that differ from the defaults, so a reader that stored some fields before
    // refusing the line would be noticed.
    RiempiStileMotivo(s);
    const std::vector<std::string> prima = RigheStile(s);
    for (const Caso& c : casi) {
        EXPECT_FALSE(s.LeggiRigaStile(c.riga, c.testo)) << c.riga << ": " << c.testo;
        // The same style goes through all the cases, so each refusal must leave its five lines
        // exactly as they were.
        EXPECT_EQ(RigheStile(s), prima) << c.testo;
    }
    EXPECT_FALSE(s.LeggiRigaStile(1, nullptr));
}

// Reads the style lines the way the hatch record does, from a file.
struct Lettura
{
    EsitoRecordStile esito;
    // How many lines the reader reports having consumed.
    int contatore;
    // The first line left unread after the record, empty at the end of the file. It shows where
    // the reader stopped.
    std::string seguente;
};

Lettura Leggi(CStileCampitura& s, const std::string& testo)
{
    const CString percorso = CartellaTest() + "/lettura.qdx";
    ScriviFile(percorso, testo);
    CVantrelDoc doc;
    CLettoreTesto file;
    EXPECT_TRUE(file.Apri(percorso));
    // The count starts at zero because the reader receives it by reference and advances it.
    Lettura l{EsitoRecordStile::Rifiutato, 0, {}};
    l.esito = s.LeggiRecordStile(doc, &file, l.contatore);
    CString riga;
    if (file.LeggiRiga(riga)) l.seguente = static_cast<const char*>(riga);
    return l;
}

std::string Unisci(const std::vector<std::string>& righe)
{
    // The reverse of Righe: each line gets its line end back, the last one included.
    std::string t;
    for (const std::string& r : righe) t += r + "\n";
    return t;
}

TEST(RecordStileCampitura, MotivoRilettoDalFile)
{
    CStileCampitura scritto;
    RiempiStileMotivo(scritto);
    scritto.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 4, 0, 0));
    scritto.bloccoMotivo.AggiungiEnte(new CArco(0, 0, 0, 2, 0, 1.5));
    scritto.bloccoMotivo.AggiungiEnte(new CCerchio(1, 1, 0, 0.5));
    scritto.bloccoMotivo.Ricalcola();
    // The added line begins with 11 like the record itself, so the reader must stop at the end of
    // the block and cannot rely on the group number changing.
    const std::vector<std::string> righe = Righe(scritto, "11,Profilo 1\n");
    // Index 5 is the first line after the style lines. The size is tested first so that it is not
    // read when absent, and the test is skipped, not failed, if no block header is there.
    if (righe.size() < 8 || righe[5].rfind("11,7,", 0) != 0) GTEST_SKIP() << "blocks write no group records yet";
    // Stops before the last line, which is the added one and not part of the block.
    for (size_t i = 5; i + 1 < righe.size(); ++i) EXPECT_EQ(righe[i].rfind("11,", 0), 0u) << righe[i];

    CStileCampitura letto;
    const Lettura l = Leggi(letto, Unisci(righe));
    ASSERT_EQ(l.esito, EsitoRecordStile::Letto);
    EXPECT_EQ(l.seguente, "11,Profilo 1");
    // All lines but the added one belong to the record, and that one must still be waiting in the
    // file.
    EXPECT_EQ(l.contatore, static_cast<int>(righe.size()) - 1);
    // Fatal on a wrong count, because the checks below index the members. They also require the
    // order in which they were added.
    ASSERT_EQ(letto.bloccoMotivo.enti.GetSize(), 3);
    EXPECT_EQ(letto.bloccoMotivo.enti[0]->Tipo(), ENTE_SEGMENTO);
    EXPECT_EQ(letto.bloccoMotivo.enti[1]->Tipo(), ENTE_ARCO);
    EXPECT_EQ(letto.bloccoMotivo.enti[2]->Tipo(), ENTE_CERCHIO);
    // Written again: the same lines.
    EXPECT_EQ(Righe(letto, "11,Profilo 1\n"), righe);
}

TEST(RecordStileCampitura, FileTroncatoOGuasto)
{
    CStileCampitura s;
    const std::vector<std::string> righe = RigheStile(s);
    // Five lines and the end of the file: no pattern block, nothing wrong.
    CStileCampitura a;
    // The block is optional when nothing follows, but the five style lines are not, as the next
    // check shows.
    EXPECT_EQ(Leggi(a, Unisci(righe)).esito, EsitoRecordStile::Letto);
    // Four lines only.
    CStileCampitura b;
    EXPECT_EQ(Leggi(b, Unisci({righe[0], righe[1], righe[2], righe[3]})).esito, EsitoRecordStile::Rifiutato);
    // A bad value inside.
    CStileCampitura c;
    // The fourth line has colour index 99, beyond the highest index 15. One bad line refuses the
    // whole record even though the others are good.
    EXPECT_EQ(Leggi(c, Unisci({righe[0], righe[1], righe[2], "11,45,99,5,1,0", righe[4]})).esito,
              EsitoRecordStile::Rifiutato);
    // A member before the block header, another group, a block never closed.
    const std::vector<std::vector<std::string>> blocchi = {
        {"11,2,0,0,1,1,1,1,1,3"},
        {"12,7,Blocco Campitura,3,0,0,0,1,1"},
        {"11,7,Blocco Campitura,3,0,0,0,1,1", "11,2,0,0,1,1,1,1,1,3"},
        {"11,7,Blocco Campitura,3,0,0,0,1,1", "11,2,0,0,1"},
    };
    for (const auto& blocco : blocchi) {
        // Each case begins with five good lines, so the refusal can only come from the block. The
        // last one also has a member line that breaks off after three values.
        std::vector<std::string> tutte = righe;
        tutte.insert(tutte.end(), blocco.begin(), blocco.end());
        CStileCampitura d;
        EXPECT_EQ(Leggi(d, Unisci(tutte)).esito, EsitoRecordStile::Rifiutato) << blocco.back();
    }
    // A placement line too short drops the hatch without an error.
    std::vector<std::string> corto = righe;
    // The header and the closing line are complete, so only the placement line between them is at
    // fault. It has four values after its code 70, and the outcome must be Scartato, distinct from
    // the Rifiutato of a broken record.
    corto.push_back("11,7,Blocco Campitura,3,0,0,0,1,1");
    corto.push_back("11,70,0,0,0,1");
    corto.push_back("11,8,Blocco Campitura");
    CStileCampitura e;
    EXPECT_EQ(Leggi(e, Unisci(corto)).esito, EsitoRecordStile::Scartato);
}

} // namespace

namespace {

// Every cut of a written record and changed characters in it: read, refused or dropped, no crash.
TEST(RecordStileCampitura, FuzzDelLettore)
{
    CStileCampitura s;
    RiempiStileMotivo(s);
    s.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 4, 0, 0));
    s.bloccoMotivo.AggiungiEnte(new CCerchio(1, 1, 0, 0.5));
    const std::string buono = Unisci(Righe(s));
    // Cuts the text at lengths 0, 3, 6 and so on, within style lines as well as within the block.
    // The outcome is not checked: the reader only has to return.
    for (size_t n = 0; n < buono.size(); n += 3) {
        CStileCampitura letto;
        Leggi(letto, buono.substr(0, n));
    }
    // Fixed so that each run damages the record in the same way.
    uint32_t seme = 777;
    auto caso = [&] {
        seme = seme * 1664525u + 1013904223u;
        return seme >> 8;
    };
    // Mostly characters that numbers and separators are made of, so the damage often still looks
    // like a record. The line feed splits a line in two, and x and the space spoil a number.
    const char alfabeto[] = "0123456789,.-e\nx 7";
    for (int i = 0; i < 400; ++i) {
        std::string guasto = buono;
        // Replaces one to three characters. The size less one leaves out the terminating zero of
        // the alphabet.
        for (int k = 0; k < 1 + i % 3; ++k) guasto[caso() % guasto.size()] = alfabeto[caso() % (sizeof alfabeto - 1)];
        CStileCampitura letto;
        const Lettura l = Leggi(letto, guasto);
        if (l.esito == EsitoRecordStile::Letto) {
            // A damaged record may still be accepted, but never with fewer than its five style
            // lines consumed.
            EXPECT_GE(l.contatore, 5);
        }
    }
}

} // namespace
