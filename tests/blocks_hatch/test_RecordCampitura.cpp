// Record 11 through the document's own reader and writer: byte-identical round trips, damaged
// records refused without leaving their lines behind as entities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Supporto.h"
#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "blocks/hatch/RegistraCampiture.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "support/File.h"
#include "support/LocaleVirgola.h"
#include "support/Messaggi.h"

namespace {

// Builds one hatch with many fields set, turns it into text through a document or its own record
// writer, and reads that text back whole, cut or altered. Every test first constructs a
// Registrazione, whose constructor runs the two registration calls before a document is used, and
// then a MessaggiRegistrati that collects the messages shown. The round trip compares files with
// each other, while the damage tests either feed one record straight to LeggiRecordDisegno or load
// a whole drawing with LeggiDisegno. Altered texts are made by searching for literal lines, so
// they depend on the exact values CampituraCompleta sets.
struct Registrazione
{
    Registrazione()
    {
        RegistraBlocchi();
        RegistraCampiture();
    }
};

// A line hatch over a square with a hole, with every header and style field away from its default.
CCampitura* CampituraCompleta()
{
    // The caller receives a raw pointer and must give it an owner, either a smart pointer or a
    // document or block. The values below reappear as literal text in the tests, so changing one
    // means changing the strings searched for there.
    auto* h = new CCampitura;
    h->contorni.Add(Quadrato(0, 0, 100));
    h->contorni.Add(Poligono({{30, 30}, {70, 30}, {50, 70}}));
    CProfilo* tondo = new CProfilo;
    // The arc runs from (85, 80) over the top to (75, 80) and the segment goes back to (85, 80),
    // so the half disc closes on itself and the record holds an arc member as well as straight
    // ones.
    tondo->Add(new CArco(80, 80, 0, 5, 0, 3.14159265358979));
    tondo->Add(new CSegmento(75, 80, 0, 85, 80, 0));
    tondo->Ricalcola(0.0002);
    h->contorni.Add(tondo);
    CStileCampitura& s = h->stileCampitura;
    s.nomeStile = "Stile di prova";
    s.tipoCampitura = CAMPITURA_LINEE;
    s.origineX = 1.25;
    s.origineY = -2.5;
    s.fileMotivo = "motivo prova.qdx";
    s.angoloMotivo = 15;
    s.coloriMotivo = 1;
    s.scalaMotivo = 2;
    s.spaziaturaX = 3;
    s.spaziaturaY = 4;
    s.intera = 1;
    s.simmetriaVerticaleY = 1;
    s.disposizione = 2;
    s.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 1, 1, 0));
    s.angolo1 = 30;
    s.distanza1 = 4;
    s.spessore1 = 2;
    s.stile1 = 1;
    s.tipoLinea2 = 3;
    s.copiaStileLinea1 = 0;
    s.angolo2 = 120;
    s.distanza2 = 6;
    s.spessore2 = 3;
    s.stile2 = 2;
    s.quotaZ = 1.5;
    h->tolleranzaChiusura = 0.001;
    h->rigaMassima = 3;
    h->colonnaMassima = 4;
    h->AnnidaProfili();
    h->ImpostaInInserimento(true);
    h->ImpostaStile(1);
    h->ImpostaSpessore(2);
    h->ImpostaColore(0x0000FF);
    h->ImpostaInInserimento(false);
    // EXPECT is used rather than ASSERT because gtest's fatal assertions can only stand in
    // functions returning void. A failure is reported, yet the hatch is still returned.
    EXPECT_TRUE(h->Calcola());
    h->ImpostaAttributoIntero(5, 42, "Prova");
    return h;
}

CCampitura* PrimaCampitura(CVantrelDoc& doc)
{
    // Looks at entities lying directly on a layer, in layer order, so a hatch inside a block is
    // not found. The result still belongs to the document's layer and the caller must not delete
    // it.
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i)
            if (auto* h = dynamic_cast<CCampitura*>(doc.livelli[l]->enti[i])) return h;
    return nullptr;
}

// Entities of the drawing other than its construction lines.
int ContaEnti(CVantrelDoc& doc)
{
    // A block counts as one entity whatever it holds, and so does a hatch with all its boundaries
    // and fill lines. Boundary members left loose on a layer by a failed read would raise the
    // number.
    int n = 0;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i)
            n += doc.livelli[l]->enti[i]->Tipo() != ENTE_RETTA ? 1 : 0;
    return n;
}

// The record lines of the hatch as its writer gives them.
std::string RecordDi(CCampitura& h, int livello)
{
    // The file has to be closed before it is read back. Carriage returns are then stripped, so
    // callers can search and cut on '\n' alone.
    const CString p = PercorsoTest("record.txt");
    CScrittoreTesto file;
    EXPECT_TRUE(file.Apri(p));
    h.ScriviRecord(&file, livello, 0);
    EXPECT_TRUE(file.Chiudi());
    return SenzaCR(LeggiFile(p));
}

// The full hatch's record on layer 5, without attributes, as the dispatcher hands it over: the header
// line past its code, and the lines after it.
struct RecordDiviso
{
    std::string intestazione, corpo;
};

RecordDiviso RecordCompletoDiviso()
{
    std::unique_ptr<CCampitura> modello(CampituraCompleta());
    // With the attributes gone the text starts directly with "11,", which the fixed offset of 3
    // below relies on.
    modello->SvuotaAttributi(false);
    const std::string buono = RecordDi(*modello, 5);
    const size_t finePrima = buono.find('\n');
    // Skips the three characters "11,", so the header becomes "5,255,1,2,0.001,3,4,0" without its
    // line end. The body starts at the line after it and keeps its last newline.
    return {buono.substr(3, finePrima - 3), buono.substr(finePrima + 1)};
}

} // namespace

TEST(RecordCampitura, AndataERitornoIdentici)
{
    Registrazione registra;
    MessaggiRegistrati messaggi;
    const CString primo = PercorsoTest("campitura1.qdx"), secondo = PercorsoTest("campitura2.qdx");
    CCampitura* originale = CampituraCompleta();
    // A boundary member's attributes are left out of the file but kept in memory.
    originale->contorni[0]->GetAt(0)->ImpostaAttributoIntero(7, 3);
    // Taken now because the hatch goes to a document that ends with the inner block, after which
    // originale is not used again.
    const INT_PTR pezzi = originale->riempimento.GetSize();
    ASSERT_GT(pezzi, 0);
    {
        CVantrelDoc doc;
        doc.disegnoModello = false;
        doc.OnNewDocument();
        // The layer number must match the 5 passed to AggiungiEnteAlLivello below, and it comes
        // back as the first field of the hatch's header line.
        doc.livelli.Add(new CLivello(5, "Campiture", 0x00FF00, 1, 0, LIVELLO_STANDARD | LIVELLO_DEFINITO_DA_FILE));
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(originale, 5));
        ASSERT_TRUE(doc.ScriviDisegno(primo, 0, false));
        int v = 0;
        EXPECT_GE(originale->contorni[0]->GetAt(0)->LeggiAttributoIntero(7, v), 0);
    }
    const std::string testo = LeggiFile(primo);
    // After the code 11 come layer 5, colour 0x0000FF as decimal 255, style 1, thickness 2,
    // closing tolerance 0.001, and the highest row 3 and column 4.
    EXPECT_NE(testo.find("11,5,255,1,2,0.001,3,4,0\r\n"), std::string::npos);
    EXPECT_NE(testo.find("11,Profilo 3\r\n12,"), std::string::npos);
    // The Z height from the style travels on the closing line, not among the style lines.
    EXPECT_NE(testo.find("13,Fine Campitura,1.5\r\n"), std::string::npos);

    CVantrelDoc letto;
    letto.avvisaErroriLettura = true;
    ASSERT_TRUE(letto.LeggiDisegno(primo));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    CCampitura* h = PrimaCampitura(letto);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->numeroLivello, 5);
    EXPECT_EQ(h->Colore(), 0x0000FFu);
    EXPECT_EQ(h->stile, 1);
    EXPECT_EQ(h->spessore, 2);
    EXPECT_DOUBLE_EQ(h->tolleranzaChiusura, 0.001);
    EXPECT_EQ(h->rigaMassima, 3);
    EXPECT_EQ(h->colonnaMassima, 4);
    EXPECT_EQ(h->contorni.GetSize(), 3);
    EXPECT_EQ(h->riempimento.GetSize(), pezzi);
    EXPECT_EQ(h->stileCampitura.nomeStile, CString("Stile di prova"));
    EXPECT_EQ(h->stileCampitura.disposizione, 2);
    EXPECT_DOUBLE_EQ(h->stileCampitura.quotaZ, 1.5);
    EXPECT_EQ(h->stileCampitura.tipoLinea2, 3);
    EXPECT_FALSE(h->InInserimento());
    int valore = 0;
    EXPECT_GE(h->LeggiAttributoIntero(5, valore), 0);
    EXPECT_EQ(valore, 42);
    EXPECT_EQ(ContaEnti(letto), 1);

    // The hatch's lines, from its attribute header to its attribute lines, come back as they were;
    // and the drawing as the reader left it is written the same again and again.
    auto righeCampitura = [](const std::string& t) {
        // Cuts from the attribute header up to, but not including, the line of attribute 5, whose
        // value 42 is checked separately above. If either mark is absent the result is empty.
        const size_t inizio = t.find("98,1\r\n11,");
        const size_t fine = t.find("97,5,", inizio);
        return inizio == std::string::npos || fine == std::string::npos ? std::string() : t.substr(inizio, fine - inizio);
    };
    ASSERT_TRUE(letto.ScriviDisegno(secondo, 0, false));
    const std::string riscritto = LeggiFile(secondo);
    // Two failed searches would both give an empty string and compare equal, so the first slice
    // must be shown to hold something.
    ASSERT_FALSE(righeCampitura(testo).empty());
    EXPECT_EQ(righeCampitura(riscritto), righeCampitura(testo));
    CVantrelDoc ancora;
    ASSERT_TRUE(ancora.LeggiDisegno(secondo));
    const CString terzo = PercorsoTest("campitura3.qdx");
    ASSERT_TRUE(ancora.ScriviDisegno(terzo, 0, false));
    // From the second file on the whole text must match, not just the hatch's lines, so riscritto
    // rather than testo is the reference.
    EXPECT_EQ(LeggiFile(terzo), riscritto);

    // The same on a desktop whose decimal mark is the comma.
    LocaleVirgola virgola;
    // Stands after the checks that work in any locale, so those have already run whatever happens
    // here.
    SALTA_SENZA_LOCALE_VIRGOLA(virgola);
    CVantrelDoc conVirgola;
    conVirgola.avvisaErroriLettura = true;
    ASSERT_TRUE(conVirgola.LeggiDisegno(secondo));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    ASSERT_TRUE(PrimaCampitura(conVirgola));
    // A conversion that followed the comma locale would stop at the point and read "1.5" as 1, and
    // a writer following it would put out "1,5", which is two fields.
    EXPECT_DOUBLE_EQ(PrimaCampitura(conVirgola)->stileCampitura.quotaZ, 1.5);
    ASSERT_TRUE(conVirgola.ScriviDisegno(terzo, 0, false));
    EXPECT_EQ(LeggiFile(terzo), riscritto);
}

TEST(RecordCampitura, RecordDanneggiatiRifiutatiSenzaLasciareEnti)
{
    Registrazione registra;
    MessaggiRegistrati messaggi;
    // The header line is handed over by the dispatcher; the rest is read from the file.
    const RecordDiviso record = RecordCompletoDiviso();
    const std::string& intestazione = record.intestazione;
    const std::string& corpo = record.corpo;
    // Replaces the first occurrence only. The expectation matters: if the searched text were no
    // longer in the record, the case would otherwise run on intact data.
    auto sostituisci = [](std::string s, const std::string& da, const std::string& a) {
        const size_t p = s.find(da);
        EXPECT_NE(p, std::string::npos) << da;
        if (p != std::string::npos) s.replace(p, da.size(), a);
        return s;
    };
    const size_t primoMembro = corpo.find("12,");
    const size_t fineMembro = corpo.find('\n', primoMembro);
    // The line is taken without its newline, so replacing it keeps the number of lines in the
    // record.
    const std::string membro = corpo.substr(primoMembro, fineMembro - primoMembro);
    const size_t fineRecord = corpo.find("13,Fine");

    struct Caso
    {
        const char* nome;
        std::string intestazione, corpo;
        bool errore;
    };
    // The full header has 7 commas; the short form with 4 is accepted too, but 5 is refused. In
    // the style line case, 15,1,2,3,4,1 and the final 2 are the pattern values set in
    // CampituraCompleta, and the commas are counted after the code 11.
    const Caso casi[] = {
        {"intact", intestazione, corpo, false},
        {"old header with 4 commas", "5,255,1,2,0.001", corpo, false},
        {"header with 5 commas", "5,255,1,2,0.001,3", corpo, true},
        {"header with letters", "5,255,uno,2,0.001,3,4,0", corpo, true},
        {"member that is not a record", intestazione, sostituisci(corpo, membro, "12,2,abc"), true},
        {"member without a profile", intestazione, sostituisci(corpo, "11,Profilo 1\n", ""), true},
        {"fill line that is not a record", intestazione, sostituisci(corpo, "13,Fine", "2,x\n13,Fine"), true},
        {"cut before its end", intestazione, corpo.substr(0, fineRecord), true},
        {"pattern block line 70 too short", intestazione, sostituisci(corpo, "11,70,0,1,0,0,0,0,0,0,0,1,1,1,0,0,1,1,0,0,1,1\n", "11,70,0,1,0\n"), true},
        {"style line 3 with 7 commas", intestazione, sostituisci(corpo, "11,15,1,2,3,4,1,0,0,0,0,1,2\n", "11,15,1,2,3,4,1,0,0\n"), true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const CString p = PercorsoTest("danneggiato.txt");
        ScriviFile(p, c.corpo + "1,7,7,16,5\n");
        CVantrelDoc doc;
        doc.disegnoModello = false;
        doc.OnNewDocument();
        // Counted before the read, so that whatever a new document already holds does not disturb
        // the comparison.
        const int prima = ContaEnti(doc);
        CLettoreTesto file;
        ASSERT_TRUE(file.Apri(p));
        int contatore = 0;
        bool errore = false;
        CEnte* e = doc.LeggiRecordDisegno(&file, 11, c.intestazione.c_str(), contatore, errore, false, true, false);
        EXPECT_EQ(errore, c.errore);
        EXPECT_EQ(e == nullptr, c.errore);
        // An accepted record adds exactly one entity and a refused one adds none, so boundary and
        // fill lines already read must not stay on a layer.
        EXPECT_EQ(ContaEnti(doc), prima + (c.errore ? 0 : 1));
        // Whatever happened, the reader stops after the record: the next line is the point.
        char riga[512] = {};
        // The record cut before its end may use up the rest of the file, so the position is
        // checked only if a line is left.
        if (file.LeggiRiga(riga, sizeof riga)) {
            EXPECT_EQ(std::string(riga).substr(0, 6), "1,7,7,");
        }
    }
    // Even the refused records show no message: at this level the refusal is told through errore
    // and the null pointer alone.
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST(RecordCampitura, LettoreResisteARecordRovinati)
{
    Registrazione registra;
    MessaggiRegistrati messaggi;
    const RecordDiviso record = RecordCompletoDiviso();
    const std::string& intestazione = record.intestazione;
    const std::string& corpo = record.corpo;
    // Offsets at which the lines of the body start. A newline ending the text opens no further
    // line, so the last entry always has something after it.
    std::vector<size_t> inizi{0};
    for (size_t i = 0; i < corpo.size(); ++i)
        if (corpo[i] == '\n' && i + 1 < corpo.size()) inizi.push_back(i + 1);

    auto leggi = [&](const std::string& testo) {
        const CString p = PercorsoTest("rovinato.txt");
        ScriviFile(p, testo);
        CVantrelDoc doc;
        doc.disegnoModello = false;
        doc.OnNewDocument();
        CLettoreTesto file;
        // Inside the lambda a failed ASSERT leaves only the lambda, and the loops that call it go
        // on.
        ASSERT_TRUE(file.Apri(p));
        int contatore = 0;
        bool errore = false;
        CEnte* e = doc.LeggiRecordDisegno(&file, 11, intestazione.c_str(), contatore, errore, false, true, false);
        // A hatch comes with no error, a refusal with one, and nothing else is added.
        EXPECT_EQ(e == nullptr, errore);
        EXPECT_EQ(ContaEnti(doc), e ? 1 : 0);
        // The line counter starts at 0 and may not pass the lines present; the extra one allows
        // for a last line without a newline.
        EXPECT_LE(contatore, static_cast<int>(std::count(testo.begin(), testo.end(), '\n')) + 1);
    };
    // Every line left out in turn, and the record cut after every line.
    for (size_t i = 0; i < inizi.size(); ++i) {
        // The last line ends at the end of the body, so the final round drops the closing line and
        // then reads the body uncut.
        const size_t fine = i + 1 < inizi.size() ? inizi[i + 1] : corpo.size();
        leggi(corpo.substr(0, inizi[i]) + corpo.substr(fine));
        leggi(corpo.substr(0, fine));
    }
    // Bytes changed at random, from a fixed seed.
    unsigned seme = 12345;
    auto casuale = [&seme] {
        // The unsigned product wraps by definition, so the sequence repeats on every run. The
        // upper bits are used because the low ones of such a generator have short periods.
        seme = seme * 1103515245u + 12345u;
        return (seme >> 16) & 0x7FFF;
    };
    const char sostituti[] = "0123456789,-.eE\n \"x9";
    for (int prova = 0; prova < 300; ++prova) {
        std::string testo = corpo;
        // Newlines are among the substitutes and may also be overwritten, so lines get split and
        // joined as well as altered. The -1 leaves out the string's terminating zero.
        for (int k = 0; k < 3; ++k)
            testo[casuale() % testo.size()] = sostituti[casuale() % (sizeof sostituti - 1)];
        leggi(testo);
    }
    // Hatches nested in hatch members are refused past a small depth, without exhausting the stack.
    std::string annidato;
    // Each round opens a boundary whose first member is again a hatch, with its header after
    // "12,11," and its style lines, and never closes it, giving 200 open levels.
    for (int i = 0; i < 200; ++i) annidato += "11,Profilo 1\n12,11," + intestazione + "\n" + corpo.substr(0, corpo.find("11,Profilo 1\n"));
    leggi(corpo.substr(0, corpo.find("11,Profilo 1\n")) + annidato);
}

TEST(RecordCampitura, CampitureRifiutateNonRestanoNeSonoLiberateDueVolte)
{
    Registrazione registra;
    MessaggiRegistrati messaggi;
    // A block holding the full hatch, and the full hatch by itself, on layer 5.
    std::string testo;
    {
        CVantrelDoc doc;
        doc.disegnoModello = false;
        doc.OnNewDocument();
        doc.livelli.Add(new CLivello(5, "Campiture", 0, 1, 0, LIVELLO_STANDARD | LIVELLO_DEFINITO_DA_FILE));
        auto* blocco = new CBlocco("B", 0, 0);
        // The block is added before the single hatch, so a replacement of the first match is meant
        // to hit the nested one.
        blocco->AggiungiEnte(CampituraCompleta());
        blocco->Ricalcola();
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(blocco, 5));
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(CampituraCompleta(), 5));
        const CString p = PercorsoTest("campiture.qdx");
        ASSERT_TRUE(doc.ScriviDisegno(p, 0, false));
        testo = SenzaCR(LeggiFile(p));
    }
    auto sostituisci = [](std::string s, const std::string& da, const std::string& a) {
        const size_t p = s.find(da);
        EXPECT_NE(p, std::string::npos) << da;
        if (p != std::string::npos) s.replace(p, da.size(), a);
        return s;
    };
    // Every layer of the file suspended: no hatch finds a layer to go to.
    std::string sospesi;
    for (size_t inizio = 0; inizio < testo.size();) {
        size_t fine = testo.find('\n', inizio);
        fine = fine == std::string::npos ? testo.size() : fine + 1;
        std::string riga = testo.substr(inizio, fine - inizio);
        if (riga.rfind("200,", 0) == 0) {
            // The search starts just past "200,", so a is the comma ending the second field and b
            // the one ending the third. The text between them becomes 4: "200,5,1,..." turns into
            // "200,5,4,...".
            const size_t a = riga.find(',', 4), b = riga.find(',', a + 1);
            riga.replace(a + 1, b - a - 1, "4");
        }
        sospesi += riga;
        inizio = fine;
    }
    struct Caso
    {
        const char* nome;
        std::string testo;
        int campiture; // hatches in the drawing after the read
    };
    // Expected counts include the hatch in the block and the one beside it, hence 2 when both
    // survive. An end line without a number, or with 1e999, which is beyond the range of a double,
    // does not cost the hatch.
    const Caso casi[] = {
        {"intact", testo, 2},
        {"every layer suspended", sospesi, 0},
        // The missing line is taken from the block, which is spoilt and takes the rest of the file.
        {"nested hatch with an attribute line too few", sostituisci(testo, "98,1\n11,", "98,2\n11,"), 0},
        {"nested hatch whose end line has no number", sostituisci(testo, "13,Fine Campitura,1.5", "13"), 2},
        {"nested hatch whose end line is not a record", sostituisci(testo, "13,Fine Campitura,1.5", "x13,Fine"), 0},
        {"nested hatch whose end line holds a huge Z", sostituisci(testo, "13,Fine Campitura,1.5", "13,Fine Campitura,1e999"), 2},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const CString p = PercorsoTest("letto.qdx");
        ScriviFile(p, c.testo);
        CVantrelDoc doc;
        doc.avvisaErroriLettura = true;
        // Answers are queued beforehand because reading with warnings on may ask questions, and a
        // test has nobody to reply.
        for (int i = 0; i < 8; ++i) messaggi.Rispondi(IDNO);
        ASSERT_TRUE(doc.LeggiDisegno(p));
        // Counts hatches on the layers and those directly inside a block, one level deep, which is
        // as far as this drawing nests them.
        int campiture = 0;
        for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
            for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i) {
                CEnte* e = doc.livelli[l]->enti[i];
                if (dynamic_cast<CCampitura*>(e)) ++campiture;
                if (auto* b = dynamic_cast<CBlocco*>(e))
                    for (INT_PTR k = 0; k < b->enti.GetSize(); ++k) campiture += dynamic_cast<CCampitura*>(b->enti[k]) ? 1 : 0;
            }
        EXPECT_EQ(campiture, c.campiture);
        // What was read is saved again.
        EXPECT_TRUE(doc.ScriviDisegno(PercorsoTest("riscritto.qdx"), 0, false));
        // The recorder is shared by all the cases, so it is emptied before the next one.
        messaggi.Svuota();
    }
}
