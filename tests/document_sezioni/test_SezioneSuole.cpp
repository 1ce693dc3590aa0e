// The [SUOLE] section and the section loop through the real reader and writer.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/LocaleVirgola.h"

// The application object is made here and returned untyped. QApplication refers to argc as long as
// it lives, hence the reference parameter.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
// The pointer must be the one CreaApplicazioneTest returned, since the cast is unchecked.
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {
// Takes the text from the heading to the end of the file, so sections written after this one are
// in it too; empty if the heading is missing.
std::string Sezione(const std::string& file)
{
    const size_t i = file.find("[SUOLE]");
    return i == std::string::npos ? std::string() : SenzaCR(file.substr(i));
}

struct Documento
{
    Documento()
    {
        doc.disegnoModello = false;
        doc.OnNewDocument();
        doc.avvisaErroriLettura = false;
    }
    CVantrelDoc doc;
};

void RiempiSuole(CVantrelDoc& d)
{
    CDatiSuole& s = d.datiSuole;
    s.livelloProfilo = 3;
    s.livelloProfiloY = 4;
    s.livelloGrezzo = 5;
    s.livelloScalate = 120;
    s.altezzaGrezzo = 12.5;
    s.larghezza = 140.25;
    s.profiloGrezzo = true;
    s.scalaGrezzo = false;
    s.cliente = "Rossi & figli";
    s.descrizione = "Suola, estate";
    s.prodotto = "S-1";
    s.riferimento = 7;
    s.tolleranza = 0.05;
    s.sovra = 2.5;
    s.distanzaAttacco = 3;
    s.attaccoSuPezzo = true;
    s.svuota = 1.5;
    s.aYmax = 2100;
    s.aYmin = 900;
    s.distX = 110;
    s.distY = 12;
    s.lavorazione = 4;
    s.nomeMisura = "Europa";
    CEnte* primo = new CSegmento(0, 0, 0, 10, 0, 0);
    // One entity with an attribute, so the round trip also covers the attributes of the profile's
    // records.
    primo->ImpostaAttributoReale(4, 2.5, "peso");
    s.profili->profilo.Add(primo);
    s.profili->profilo.Add(new CArco(10, 5, 0, 5, -1.5707963267949, 1.5707963267949));
    s.profili->grezzo.Add(new CSegmento(-1, -1, 0, 11, -1, 0));
    // The values vary with the index so that swapped rows or columns show up. Row 5, for example,
    // is not selected, has side level 205, blank level -1, type 5, value 37.5, is in inches and is
    // called M40.
    for (int i = 0; i < NUMERO_SCALATE; ++i) {
        RigaScalata& r = s.scalate[i];
        r.selezionata = i % 3 == 0;
        r.livelloLato = 200 + i;
        r.livelloGrezzo = i % 2 ? -1 : 300 + i;
        r.valoreIntero = i;
        r.tipo = i % NUMERO_TIPI_SCALATA;
        r.valore = 35 + i * 0.5;
        r.pollici = i == 5;
        // The names run from M35 to M58; the remainder keeps the number to two digits, so the text
        // fits the field.
        std::snprintf(r.nome, sizeof r.nome, "M%i", (35 + i) % 100);
    }
}

// The drawing written, its [SUOLE] section as text without CR.
std::string ScriviSezione(CVantrelDoc& d, const char* nome)
{
    const CString p = PercorsoTest(nome);
    EXPECT_TRUE(d.ScriviDisegno(p, 0, false));
    return Sezione(LeggiFile(p));
}

// A drawing with no records and the given section text after the end record.
void LeggiTesto(CVantrelDoc& d, const std::string& sezioni)
{
    const CString p = PercorsoTest("letto.qdx");
    ScriviFile(p, "*** MIRKOL v 2.0/1998 ***\n0\n" + sezioni);
    // The drawing is expected to be read even when its sections are damaged; such errors show up
    // as messages or missing values.
    EXPECT_TRUE(d.LeggiDisegno(p));
}
} // namespace

TEST(SezioneSuole, TestoEsatto)
{
    Documento a;
    RiempiSuole(a.doc);
    // Row 1 would get type 1, the same as its valoreIntero. With 0 the two last numbers of its
    // line differ and their order is checked.
    a.doc.datiSuole.scalate[1].tipo = 0;
    // Sovramateriale appears twice because the writer puts it out twice, and this text holds it to
    // that. Several keys differ from the field names, such as LunghezzaAttacco for
    // distanzaAttacco.
    std::string atteso =
        "[SUOLE]\nLivelloProfilo = 3\nLivelloProfiloY = 4\nLivelloGrezzo = 5\nLivelloScalate = 120\n"
        "AltezzaGrezzo = 12.5\nLarghezzaGrezzo = 140.25\nProfiloGrezzo = 1\nScalaGrezzo = 0\n"
        "Cliente = Rossi & figli\nDescrizione = Suola, estate\nProdotto = S-1\nRiferimento = 7\n"
        "Tolleranza = 0.05\nSovramateriale = 2.5\nLunghezzaAttacco = 3\nAttaccoSuPezzo = 1\nSovramateriale = 2.5\n"
        "Svuotatura = 1.5\nAvanzamentoYmax = 2100\nAvanzamentoYmin = 900\nDistSicurezzaX = 110\n"
        "DistSicurezzaY = 12\nLavorazione = 4\nNomeMisura = Europa\nProfilo = 2\n";
    const std::string testo = ScriviSezione(a.doc, "esatto.qdx");
    // An assertion, because the position p used below counts on this beginning being exact.
    ASSERT_EQ(testo.substr(0, atteso.size()), atteso);
    // The records are on no layer (they are no part of the user's layers); the empty Y profile
    // writes its count alone.
    size_t p = atteso.size();
    EXPECT_EQ(testo.compare(p, 3, "98,"), 0);
    EXPECT_NE(testo.find(",-1\n", p), std::string::npos);
    EXPECT_NE(testo.find("ProfiloY = 0\nGrezzo = 1\n2,"), std::string::npos);
    const size_t g = testo.find("Grezzo = 1\n");
    // A scale row takes two lines: selected, side level, blank level, integer and type, then
    // value, inches and name. Row 0 gives 1,200,300,0,0 and 35,0,M35.
    EXPECT_NE(testo.find(",-1\nScalate = 24\n1,200,300,0,0\n35,0,M35\n0,201,-1,1,0\n35.5,0,M36\n", g),
              std::string::npos);
    EXPECT_NE(testo.find("\n0,205,-1,5,5\n37.5,1,M40\n"), std::string::npos);
    // Row 23 is the last: 35 + 23 * 0.5 = 46.5. The closing mark follows it directly, so the scale
    // rows end the section.
    EXPECT_NE(testo.find("\n46.5,0,M58\n[FINE]\n"), std::string::npos);
    EXPECT_EQ(testo.find("[SCALINATA]"), std::string::npos);
    EXPECT_EQ(testo.find("[TAGLIOLASTRA]"), std::string::npos);

    // Without a sole profile layer nothing is written; without a Y layer its line is left out.
    Documento b;
    RiempiSuole(b.doc);
    b.doc.datiSuole.livelloProfiloY = -1;
    const std::string senzaY = ScriviSezione(b.doc, "senzaY.qdx");
    EXPECT_EQ(senzaY.find("LivelloProfiloY"), std::string::npos);
    EXPECT_NE(senzaY.find("LivelloProfilo = 3\nLivelloGrezzo = 5\n"), std::string::npos);
    // A negative profile level suppresses the whole section, although the profiles still hold
    // entities.
    b.doc.datiSuole.livelloProfilo = -1;
    EXPECT_EQ(ScriviSezione(b.doc, "nessuna.qdx"), "");

    // A line end inside a text stays on its line.
    Documento c;
    RiempiSuole(c.doc);
    // The carriage return and the line feed each become one space, hence the two spaces expected;
    // a raw line end would break the text into a second, unknown key.
    c.doc.datiSuole.cliente = "a\r\nb";
    // Texts are cut to 254 characters when written.
    c.doc.datiSuole.nomeMisura = CString('x', 300);
    const std::string righe = ScriviSezione(c.doc, "righe.qdx");
    EXPECT_NE(righe.find("Cliente = a  b\n"), std::string::npos);
    EXPECT_NE(righe.find("NomeMisura = " + std::string(254, 'x') + "\n"), std::string::npos);
}

TEST(SezioneSuole, AndataERitornoIdentici)
{
    const CString p1 = PercorsoTest("giro1.qdx");
    const CString p2 = PercorsoTest("giro2.qdx");
    {
        Documento a;
        RiempiSuole(a.doc);
        ASSERT_TRUE(a.doc.ScriviDisegno(p1, 0, false));
    }
    // Read as the opener does, into a document that holds nothing yet.
    struct
    {
        // OnNewDocument is not called here, unlike in Documento, so the contents come from the
        // file alone.
        CVantrelDoc doc;
    } b, c;
    ASSERT_TRUE(b.doc.LeggiDisegno(p1));
    const CDatiSuole& s = b.doc.datiSuole;
    EXPECT_EQ(s.livelloProfilo, 3);
    EXPECT_EQ(s.livelloProfiloY, 4);
    EXPECT_STREQ(s.cliente, "Rossi & figli");
    EXPECT_STREQ(s.nomeMisura, "Europa");
    EXPECT_TRUE(s.attaccoSuPezzo);
    EXPECT_DOUBLE_EQ(s.aYmin, 900);
    ASSERT_EQ(s.profili->profilo.GetSize(), 2);
    EXPECT_EQ(s.profili->profiloY.GetSize(), 0);
    ASSERT_EQ(s.profili->grezzo.GetSize(), 1);
    EXPECT_EQ(s.profili->profilo[0]->Tipo(), ENTE_SEGMENTO);
    double peso = 0;
    // An answer of zero or more means the attribute was found.
    EXPECT_GE(s.profili->profilo[0]->LeggiAttributoReale(4, peso), 0);
    EXPECT_DOUBLE_EQ(peso, 2.5);
    // Level -1 marks an entity that lies on no layer; it is the same -1 that ends its record in
    // the file.
    EXPECT_EQ(s.profili->grezzo[0]->numeroLivello, -1);
    EXPECT_STREQ(s.scalate[23].nome, "M58");
    EXPECT_EQ(s.scalate[5].tipo, 5);
    EXPECT_TRUE(s.scalate[5].pollici);
    // The section's entities are the soles data's own, not the drawing's.
    for (INT_PTR i = 0; i < b.doc.livelli.GetSize(); ++i) {
        // Layers with a negative number are left out of this check.
        if (b.doc.livelli[i]->numero >= 0) {
            EXPECT_EQ(b.doc.livelli[i]->enti.GetSize(), 0);
        }
    }
    ASSERT_TRUE(b.doc.ScriviDisegno(p2, 0, false));
    // Just the section is compared at this point: the rest of the file may still change on its
    // first pass through the reader.
    EXPECT_EQ(Sezione(LeggiFile(p1)), Sezione(LeggiFile(p2)));
    // Once through the reader the whole file is stable byte for byte.
    ASSERT_TRUE(c.doc.LeggiDisegno(p2));
    const CString p3 = PercorsoTest("giro3.qdx");
    ASSERT_TRUE(c.doc.ScriviDisegno(p3, 0, false));
    EXPECT_EQ(LeggiFile(p2), LeggiFile(p3));

    // The same on a desktop whose decimal mark is the comma.
    LocaleVirgola virgola;
    // This can skip the remainder of the test, so it stands after the checks that need no special
    // locale.
    SALTA_SENZA_LOCALE_VIRGOLA(virgola);
    CVantrelDoc d;
    ASSERT_TRUE(d.LeggiDisegno(p2));
    ASSERT_TRUE(d.ScriviDisegno(p3, 0, false));
    // p3 has been written again under the comma locale. Being equal to p2, it still has decimal
    // points and no number was cut at the point when read.
    EXPECT_EQ(LeggiFile(p2), LeggiFile(p3));
}

TEST(SezioneSuole, ChiaviEValori)
{
    MessaggiRegistrati messaggi;
    Documento d;
    // Two values the text does not validly replace: there is no line for the Y level, and type 12
    // in the scale row is out of range. Both must survive the reading.
    d.doc.datiSuole.livelloProfiloY = 9;
    d.doc.datiSuole.scalate[0].tipo = 4;
    // The heading is found in lower case, while keys must match in case, as SezioniDanneggiate
    // shows. Blanks around a key and its value are dropped.
    LeggiTesto(d.doc, "[suole]\n  LivelloProfilo=  6 \n\nSovramateriale = 1\nSovramateriale = 2\n"
                      "AttaccoSuPezzo = 2\nProfiloGrezzo = 5\nNomeMisura = " +
                          std::string(300, 'n') +
                          "\nScalate = 1\n1,2,3,4,12\n7.5,1,NOMELUNGHISSIMO\n[FINE]\n");
    const CDatiSuole& s = d.doc.datiSuole;
    EXPECT_EQ(s.livelloProfilo, 6);
    EXPECT_EQ(s.livelloProfiloY, 9);
    // The key occurs twice and the last value wins, which also suits the writer's repeated line.
    EXPECT_DOUBLE_EQ(s.sovra, 2);
    // The switches do not read numbers alike: 2 leaves AttaccoSuPezzo off, while 5 turns
    // ProfiloGrezzo on.
    EXPECT_FALSE(s.attaccoSuPezzo);
    EXPECT_TRUE(s.profiloGrezzo);
    EXPECT_EQ(s.nomeMisura.GetLength(), 254);
    EXPECT_TRUE(s.scalate[0].selezionata);
    EXPECT_EQ(s.scalate[0].livelloLato, 2);
    // Type 12 is refused without an error and the row's other values are still taken.
    EXPECT_EQ(s.scalate[0].tipo, 4);
    EXPECT_DOUBLE_EQ(s.scalate[0].valore, 7.5);
    // Names are cut to 8 characters.
    EXPECT_STREQ(s.scalate[0].nome, "NOMELUNG");
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST(SezioneSuole, SezioniDanneggiate)
{
    struct Caso
    {
        const char* nome;
        std::string testo;
        const char* messaggio;
        // Tolleranza = 9 serves as a marker placed after the damage in most cases: if it arrives,
        // reading went on past that point.
        bool tolleranzaLetta;
    };
    // There is room for 24 rows. The reader stops taking rows there, so the 25th is looked up as a
    // key and ends the section before Tolleranza is reached.
    std::string trenta = "[SUOLE]\nScalate = 30\n";
    for (int i = 0; i < 30; ++i) trenta += "1,2,3,4,5\n1,0,A\n";
    trenta += "Tolleranza = 9\n[FINE]\n";
    const Caso casi[] = {
        {"chiave sconosciuta", "[SUOLE]\nCosa = 1\nTolleranza = 9\n[FINE]\n", "Error reading [SUOLE], unknow Cosa",
         false},
        {"maiuscole contano", "[SUOLE]\ntolleranza = 9\n[FINE]\n", "Error reading [SUOLE], unknow tolleranza", false},
        {"riga di scala", "[SUOLE]\nScalate = 2\n1,2,x,4,5\n", "Error reading [SUOLE], bad line 5 1,2,x,4,5\n", false},
        {"trenta righe", trenta, "Error reading [SUOLE], unknow 1,2,3,4,5", false},
        {"senza fine", "[SUOLE]\nTolleranza = 9\n", nullptr, true},
        {"scala troncata", "[SUOLE]\nScalate = 3\n1,2,3,4,5\n", nullptr, false},
        {"record errato", "[SUOLE]\nProfilo = 3\n2,0,0,1,1,16,1,0,3\n8,1,2\n2,0,0,1,1,16,1,0,3\nTolleranza = 9\n[FINE]\n",
         "Error reading [SUOLE], unknow 2,0,0,1,1,16,1,0,3", false},
        {"record di documento", "[SUOLE]\nGrezzo = 1\n200,1,x\nTolleranza = 9\n[FINE]\n", nullptr, true},
        {"conteggio enorme", "[SUOLE]\nProfilo = 2147483647\n2,0,0,1,1,16,1,0,3\n", nullptr, false},
        {"conteggio negativo", "[SUOLE]\nProfilo = -5\nScalate = -3\nTolleranza = 9\n[FINE]\n", nullptr, true},
        {"scalinata prima", "[SCALINATA]\n[SUOLE]\nTolleranza = 9\n[FINE]\n", nullptr, false},
        {"sezione sconosciuta", "[EROSIONE]\n1,2,3\nqualsiasi = 1\n[FINE]\n[SUOLE]\nTolleranza = 9\n[FINE]\n",
         nullptr, true},
    };
    for (const Caso& c : casi) {
        MessaggiRegistrati messaggi;
        // A fresh document for each case, so a tolerance of 9 from one case cannot pass for a
        // result of the next.
        Documento d;
        LeggiTesto(d.doc, c.testo);
        const auto testi = messaggi.Testi();
        if (c.messaggio) {
            ASSERT_EQ(testi.size(), 1u) << c.nome;
            EXPECT_STREQ(testi[0], c.messaggio) << c.nome;
            EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP)) << c.nome;
        } else {
            EXPECT_TRUE(testi.empty()) << c.nome;
        }
        EXPECT_EQ(d.doc.datiSuole.tolleranza == 9, c.tolleranzaLetta) << c.nome;
    }
    // The record in error is dropped with the rest of its profile; the one before it is kept.
    MessaggiRegistrati messaggi;
    Documento d;
    LeggiTesto(d.doc, "[SUOLE]\nProfilo = 3\n2,0,0,1,1,16,1,0,3\n8,1,2\n[FINE]\n");
    // Of the three records announced, the first is valid and stays; the second ends the profile.
    EXPECT_EQ(d.doc.datiSuole.profili->profilo.GetSize(), 1);
}

// Random damage to a written section never crashes and leaves no entity behind.
TEST(SezioneSuole, Mutazioni)
{
    std::string base;
    {
        Documento a;
        RiempiSuole(a.doc);
        const CString p = PercorsoTest("base.qdx");
        ASSERT_TRUE(a.doc.ScriviDisegno(p, 0, false));
        base = LeggiFile(p);
    }
    // Damage starts at the heading, so the lines before it stay whole and the drawing itself can
    // still be read.
    const size_t inizio = base.find("[SUOLE]");
    ASSERT_NE(inizio, std::string::npos);
    // Separators, digits and signs the reader looks for, plus a zero byte, which would end a C
    // string early.
    const char pezzi[] = {'\n', ',', '=', '-', '9', ' ', 'E', '[', '\0', 'x'};
    // The fixed seed lets a failing round be repeated.
    std::mt19937 caso(1234);
    MessaggiRegistrati messaggi;
    for (int giro = 0; giro < 300; ++giro) {
        std::string t = base;
        const int n = 1 + static_cast<int>(caso() % 6);
        for (int k = 0; k < n; ++k) {
            // The position lies between the heading and the last character. The text must be
            // longer than inizio, or the remainder would divide by zero.
            const size_t pos = inizio + caso() % (t.size() - inizio);
            switch (caso() % 4) {
            case 0: t[pos] = pezzi[caso() % sizeof pezzi]; break;
            // The length may run past the end of the text; erase stops there.
            case 1: t.erase(pos, 1 + caso() % 40); break;
            case 2: t.insert(pos, std::string(1 + caso() % 3, pezzi[caso() % sizeof pezzi])); break;
            default: t.resize(pos); break;
            }
            // Cutting at the heading itself leaves nothing to damage, so the next step starts
            // again from the whole file.
            if (t.size() <= inizio) t = base;
        }
        Documento d;
        const CString p = PercorsoTest("mutato.qdx");
        ScriviFile(p, t);
        EXPECT_TRUE(d.doc.LeggiDisegno(p));
        // Whatever the damage, the limits on stored values must hold: texts up to 254 characters,
        // types within their range and names closed by a zero inside their array.
        EXPECT_LE(d.doc.datiSuole.nomeMisura.GetLength(), 254);
        for (const RigaScalata& r : d.doc.datiSuole.scalate) {
            EXPECT_GE(r.tipo, 0);
            EXPECT_LT(r.tipo, NUMERO_TIPI_SCALATA);
            EXPECT_LT(std::strlen(r.nome), sizeof r.nome);
        }
        messaggi.Svuota();
    }
}
