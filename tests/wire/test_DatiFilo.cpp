// The wire tables: lines, files, current names, faults of damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/core/LettoreTesto.h"
#include "AmbienteFilo.h"
#include "geometry/Percorsi.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "platform/core/Hooks.h"
#include "support/File.h"
#include "support/LocaleVirgola.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"
#include "wire/DatiFilo.h"

namespace {
// Only valore1 and valore2 depend on v: with v = 0 they are 0 and 0.1. The other fields are equal
// in all the machines built here, apart from the name.
CMacchinaFilo MacchinaProva(const char* nome, double v)
{
    CMacchinaFilo m(nome);
    m.programma = "/opt/post/wire pp";
    m.opzione1 = true;
    m.opzione3 = true;
    m.valore1 = v / 3;
    m.valore2 = 0.1 + v;
    // Small enough to be written with an exponent, as -1e-09, so the reader must take that form
    // too.
    m.valore3 = -1e-9;
    m.lunghezzaMinima = 0.01;
    m.tolleranzaCorda = 0.002;
    m.formato = 3;
    return m;
}

// The passes are held by unique_ptr, so the result is moved out to the caller, never copied. Zero
// passes is a valid request and leaves the list empty.
CLavorazioneFilo LavorazioneProva(const char* nome, int passate)
{
    CLavorazioneFilo l;
    l.nome = nome;
    l.numero = 4;
    l.lunghezzaAttacco = 2.0 / 3;
    l.lunghezzaStub = 1.25;
    l.booleanoRiserva = true;
    l.lato = 2;
    l.sovrapposizione = 0.3;
    l.interoRiserva = 7;
    l.tipoConicita = 1;
    l.rinfilaOgniFinitura = 1;
    l.ritornoAlForo = 1;
    l.angoloConicita = 1.5;
    l.spessore = 40.123456789012;
    l.valoreIntestazione = 9;
    for (int i = 0; i < passate; ++i) {
        auto p = std::make_unique<CDatiPassata>();
        // Pass 0 is "P0", type 1, with no message; pass 1 is "P1", type 3, with a comma in its
        // message, and a value of 0.2 / 3.
        p->nome.Format("P%i", i);
        p->impostazione = i;
        p->valore = 0.1 * (i + 1) / 3;
        p->tipo = i % 2 ? 3 : 1;
        p->messaggio = i ? "filo, nuovo" : "";
        l.passate.push_back(std::move(p));
    }
    return l;
}

// The tables are one shared object for the whole test program, so the lists are emptied first and
// a case does not see the entries of the one before. The current names are not reset here.
// Afterwards there are three machines, two technologies and two machinings, with three passes and
// none.
void RiempiTabelle()
{
    TabelleFilo& t = Tabelle();
    t.macchine.clear();
    t.tecnologie.clear();
    t.lavorazioni.clear();
    for (int i = 0; i < 3; ++i) {
        CString nome;
        nome.Format("Macchina %i", i);
        t.macchine.push_back(std::make_unique<CMacchinaFilo>(MacchinaProva(nome, i * 1.1)));
    }
    // A pass left at its defaults; its line is the one RigheEsatte expects, with the name "Vuota"
    // and an empty message.
    t.tecnologie.push_back(std::make_unique<CDatiPassata>());
    auto tec = std::make_unique<CDatiPassata>();
    tec->nome = "Finitura 1";
    tec->valore = 0.123456789012345;
    tec->tipo = 3;
    tec->messaggio = "acqua, alta";
    t.tecnologie.push_back(std::move(tec));
    t.lavorazioni.push_back(std::make_unique<CLavorazioneFilo>(LavorazioneProva("Pezzo", 3)));
    t.lavorazioni.push_back(std::make_unique<CLavorazioneFilo>(LavorazioneProva("Vuota", 0)));
}

// A void function because ASSERT_TRUE needs one. A failed assert leaves this helper only, and the
// calling case goes on.
void SalvaTutto(const char* suffisso)
{
    ASSERT_TRUE(SalvaMacchineFilo(PercorsoTest(CString("M") + suffisso)));
    ASSERT_TRUE(SalvaTecnologieFilo(PercorsoTest(CString("P") + suffisso)));
    ASSERT_TRUE(SalvaLavorazioniFilo(PercorsoTest(CString("L") + suffisso)));
}

void CaricaTutto(const char* suffisso)
{
    CaricaMacchineFilo(PercorsoTest(CString("M") + suffisso));
    CaricaTecnologieFilo(PercorsoTest(CString("P") + suffisso));
    CaricaLavorazioniFilo(PercorsoTest(CString("L") + suffisso));
}
} // namespace

TEST(DatiFilo, RigheEsatte)
{
    // The file's order is not the order of the members: valore2 and valore3 are the fourth and
    // fifth fields, valore1 only the seventh, here 0 because v is 0.
    EXPECT_STREQ(RigaMacchina(MacchinaProva("A", 0)),
                 "\"A\",0,1,0.1,-1e-09,1,0,3,0.002,0.01,\"/opt/post/wire pp\"\n");
    CDatiPassata p;
    EXPECT_STREQ(RigaPassata(p), "\"Vuota\",0,0,0,\n");
    const CLavorazioneFilo l = LavorazioneProva("L", 1);
    // The twelfth field is the number of passes, here 1; the passes themselves are not part of
    // this line. 2 / 3 comes out rounded to 15 digits.
    EXPECT_STREQ(RigaLavorazione(l),
                 "\"L\",4,0.666666666666667,1.25,1,2,0.3,7,1,1,1,1,1.5,40.123456789012,9\n");
}

TEST(DatiFilo, FileAndataERitornoIdentici)
{
    RiempiTabelle();
    SalvaTutto("1.dat");
    CaricaTutto("1.dat");
    const TabelleFilo& t = Tabelle();
    ASSERT_EQ(t.macchine.size(), 3u);
    // The file holds a rounded decimal, not the double itself, hence a comparison with tolerance.
    // The value is that of i = 2, from v = 2.2.
    EXPECT_DOUBLE_EQ(t.macchine[2]->valore1, 2.2 / 3);
    EXPECT_EQ(t.macchine[1]->programma, CString("/opt/post/wire pp"));
    ASSERT_EQ(t.tecnologie.size(), 2u);
    EXPECT_DOUBLE_EQ(t.tecnologie[1]->valore, 0.123456789012345);
    // A text with commas comes back whole.
    EXPECT_EQ(t.tecnologie[1]->messaggio, CString("acqua, alta"));
    ASSERT_EQ(t.lavorazioni.size(), 2u);
    ASSERT_EQ(t.lavorazioni[0]->passate.size(), 3u);
    EXPECT_EQ(t.lavorazioni[0]->passate[1]->messaggio, CString("filo, nuovo"));
    EXPECT_DOUBLE_EQ(t.lavorazioni[0]->spessore, 40.123456789012);
    EXPECT_TRUE(t.lavorazioni[0]->booleanoRiserva);
    EXPECT_EQ(t.lavorazioni[1]->passate.size(), 0u);
    // Saving what was just loaded must give the same bytes, so a field lost or rounded again on
    // the way shows up here even if no check above names it.
    SalvaTutto("2.dat");
    for (const char* f : {"M", "P", "L"})
        EXPECT_EQ(LeggiFile(PercorsoTest(CString(f) + "1.dat")), LeggiFile(PercorsoTest(CString(f) + "2.dat"))) << f;

    // The numbers do not follow the desktop's decimal mark.
    LocaleVirgola virgola;
    // Placed after the checks that need no special locale, so that those have run even where a
    // comma locale is not installed.
    SALTA_SENZA_LOCALE_VIRGOLA(virgola);
    // With a decimal comma in force, a reader that followed the locale would stop at the dot and
    // give 0, and a writer would put "0,123", adding a field to the line.
    CaricaTutto("2.dat");
    EXPECT_DOUBLE_EQ(Tabelle().tecnologie[1]->valore, 0.123456789012345);
    SalvaTutto("3.dat");
    for (const char* f : {"M", "P", "L"})
        EXPECT_EQ(LeggiFile(PercorsoTest(CString(f) + "1.dat")), LeggiFile(PercorsoTest(CString(f) + "3.dat"))) << f;
}

TEST(DatiFilo, FileDanneggiati)
{
    struct Caso
    {
        const char* nome;
        const char* macchine;
        size_t numero;
        const char* ultimoProgramma;
        double ultimoValore1;
    };
    // valore1 is the seventh field, so 1 and 2 tell the two machines apart. An empty line is
    // skipped, but one without a quoted name ends the reading, and "B" after it is not loaded. A
    // program text with no closing quote comes back empty while the numbers before it stay; the
    // fields a short line lacks are 0 or empty.
    const Caso casi[] = {
        {"riga vuota saltata", "\"A\",0,0,0,0,0,1,0,0,0,\"p\"\n\n\"B\",0,0,0,0,0,2,0,0,0,\"q\"\n", 2, "q", 2},
        {"senza nome finisce", "\"A\",0,0,0,0,0,1,0,0,0,\"p\"\nA,0\n\"B\",0,0,0,0,0,2,0,0,0,\"q\"\n", 1, "p", 1},
        {"programma senza chiusura", "\"A\",0,0,0,0,0,1,0,0,0,\"p\n", 1, "", 1},
        {"riga corta", "\"A\",1,0,5\n", 1, "", 0},
        {"righe CRLF", "\"A\",0,0,0,0,0,1.5,0,0,0,\"p\"\r\n", 1, "p", 1.5},
    };
    for (const Caso& c : casi) {
        const CString p = PercorsoTest("danneggiato.dat");
        ScriviFile(p, c.macchine);
        CaricaMacchineFilo(p);
        // An assert, since back() on an empty list is undefined. The sizes also show that each
        // load replaces the table: two machines, then one.
        ASSERT_EQ(Tabelle().macchine.size(), c.numero) << c.nome;
        EXPECT_EQ(Tabelle().macchine.back()->programma, CString(c.ultimoProgramma)) << c.nome;
        EXPECT_DOUBLE_EQ(Tabelle().macchine.back()->valore1, c.ultimoValore1) << c.nome;
    }
    // A machining that promises three passes and has two: the line after them is the next machining.
    const CString l = PercorsoTest("lav.dat");
    // The twelfth field of "L1" promises 3 passes; the empty line stands where the third would be.
    ScriviFile(l, "\"L1\",1,0,0,0,0,0,0,0,0,0,3,0,0,0\n\"a\",0,0,1,x\n\"b\",0,0,3,y\n\n"
                  "\"L2\",2,0,0,0,0,0,0,0,0,0,0,0,0,0\n");
    CaricaLavorazioniFilo(l);
    ASSERT_EQ(Tabelle().lavorazioni.size(), 2u);
    EXPECT_EQ(Tabelle().lavorazioni[0]->passate.size(), 2u);
    EXPECT_EQ(Tabelle().lavorazioni[1]->nome, CString("L2"));
}

TEST(DatiFilo, NomiCorrenti)
{
    RiempiTabelle();
    SalvaTutto("c.dat");
    // Written before the load, because it is the load that takes the current names from the
    // profile. The profile is shared, so the values stay for later cases.
    ProfiloFilo().WriteProfileString("Filo", "Macchina", "Macchina 2");
    ProfiloFilo().WriteProfileString("Filo", "Lavorazione", "Vuota");
    CaricaTutto("c.dat");
    EXPECT_EQ(Tabelle().macchinaCorrente, CString("Macchina 2"));
    EXPECT_EQ(Tabelle().lavorazioneCorrente, CString("Vuota"));
    // No machine has this name, so the load falls back to the first of the table.
    ProfiloFilo().WriteProfileString("Filo", "Macchina", "nessuna");
    CaricaTutto("c.dat");
    EXPECT_EQ(Tabelle().macchinaCorrente, CString("Macchina 0"));
    CMacchinaFilo m;
    EXPECT_TRUE(CopiaMacchinaCorrente("Macchina 1", m));
    EXPECT_EQ(m.formato, 3);
    // Names are matched with their case.
    EXPECT_FALSE(CopiaMacchinaCorrente("macchina 1", m));
    CLavorazioneFilo trovata;
    EXPECT_TRUE(ScegliLavorazionePredefinita(1, 2, trovata));
    EXPECT_EQ(trovata.nome, CString("Pezzo"));
    EXPECT_FALSE(ScegliLavorazionePredefinita(2, 2, trovata));
    // The copy is deep: the table's passes stay its own.
    trovata.passate[0]->nome = "cambiata";
    EXPECT_EQ(Tabelle().lavorazioni[0]->passate[0]->nome, CString("P0"));
}

// A data folder not made yet (a fresh install's) is made; one that cannot be (under a file) is
// reported and the tables stay.
TEST(DatiFilo, SalvataggioFallitoSegnalato)
{
    MessaggiRegistrati messaggi;
    RiempiTabelle();
    const CString p = PercorsoTest("m.dat");
    ASSERT_TRUE(SalvaMacchineFilo(p));
    const std::string prima = LeggiFile(p);
    // Two levels, manca and dati, may have to be made for one save.
    EXPECT_TRUE(SalvaMacchineFilo(PercorsoTest("manca/dati/m.dat")));
    EXPECT_EQ(LeggiFile(PercorsoTest("manca/dati/m.dat")), prima);
    EXPECT_TRUE(messaggi.Testi().empty());
    // m.dat was saved as a file above, so no folder can be made beneath it. The failure gives one
    // message and leaves both the table and the earlier file as they were.
    EXPECT_FALSE(SalvaMacchineFilo(PercorsoTest("m.dat/dati/m.dat")));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(Tabelle().macchine.size(), 3u);
    EXPECT_EQ(LeggiFile(p), prima);
    // A quote inside a name would close the quoted field early; a comma is allowed because it
    // stands between the quotes.
    EXPECT_FALSE(NomeFiloValido("a\"b"));
    EXPECT_TRUE(NomeFiloValido("a, b"));
}

// The case makes no check on the values read: it holds if every loader returns from damaged text
// and what it kept can be saved.
TEST(DatiFilo, LettoriMutati)
{
    RiempiTabelle();
    SalvaTutto("f.dat");
    RegoleMutazione regole;
    // Quotes, commas and line ends shift fields and rows; 99999999999 does not fit a 32-bit
    // integer, 1e308 is close to the largest double, and nan is text that number parsers may
    // accept.
    regole.pezzi = {"\"", ",", "\n", "-1", "99999999999", "1e308", "nan", "\"\"", ",,,,"};
    // One generator serves the three files in turn, so changing the rounds or the order of the
    // files changes the mutations of those that follow.
    std::mt19937 caso(SemeFuzz(4711));
    const int giri = GiriFuzz(40);
    for (const char* f : {"M", "P", "L"}) {
        const std::string base = LeggiFile(PercorsoTest(CString(f) + "f.dat"));
        for (int g = 0; g < giri; ++g) {
            const CString p = PercorsoTest("mutato.dat");
            ScriviFile(p, MutaTesto(base, caso, regole));
            if (*f == 'M') CaricaMacchineFilo(p);
            else if (*f == 'P') CaricaTecnologieFilo(p);
            else CaricaLavorazioniFilo(p);
            // Whatever was read writes back.
            if (g % 8 == 0) {
                // All three tables are saved, though only one was just loaded; the others hold
                // what earlier loads left. With 40 rounds this runs at 0, 8, 16, 24 and 32.
                ASSERT_TRUE(SalvaMacchineFilo(PercorsoTest("r1.dat")) && SalvaTecnologieFilo(PercorsoTest("r2.dat")) &&
                            SalvaLavorazioniFilo(PercorsoTest("r3.dat")));
            }
        }
    }
}

// With no folder declared the installation's folder only gives the defaults: the tables a user
// saves go into the user's own data folder and are read from there; the installation's copy stays.
TEST(DatiFilo, TabelleDellUtenteNellaCartellaDeiDati)
{
    ImpostaPercorsoProgramma();
    const CString programma = PercorsoProgramma();
    ASSERT_FALSE(programma.IsEmpty());
    // Kept to be put back at the end, so that later cases do not use this case's folder.
    const CString primaDati = CartellaDiSistema(CartellaSistema::Dati);
    const CString dati = PercorsoTest("utente_filo/");
    ImpostaCartellaSistema(CartellaSistema::Dati, dati);
    // An empty setting and one naming the program's own folder both count as no folder declared.
    for (const char* valore : {"", programma.GetString()}) {
        SCOPED_TRACE(valore);
        ScriviRegistroStringa(RadiceRegistro(), valore, "PercorsoDBTornex", "");
        // The second round would otherwise find the tables saved by the first.
        for (const char* nome : {"VishelM.dat", "VishelP.dat", "VishelL.dat"}) std::remove(dati + nome);
        RiempiTabelle();
        const CString predefinito = programma + "VishelM.dat";
        ASSERT_TRUE(SalvaMacchineFilo(predefinito));
        for (const char* nome : {"VishelM.dat", "VishelP.dat", "VishelL.dat"})
            EXPECT_EQ(PercorsoTabellaFilo(nome, true), dati + nome);
        // With no user copy there yet, the three machines come from the installation's file.
        CaricaTabelleFilo();
        EXPECT_EQ(Tabelle().macchine.size(), 3u);
        // One machine less makes the two copies differ, so the count tells which file was read: 2
        // for the user's, 3 for the installation's.
        Tabelle().macchine.pop_back();
        ASSERT_TRUE(SalvaMacchineFilo(PercorsoTabellaFilo("VishelM.dat", true)));
        CaricaTabelleFilo();
        EXPECT_EQ(Tabelle().macchine.size(), 2u);
        CaricaMacchineFilo(predefinito);
        EXPECT_EQ(Tabelle().macchine.size(), 3u);
        // The program's folder is not a test folder, so the file put there is taken away again.
        std::remove(predefinito);
    }
    // A declared folder holds the tables themselves.
    const CString dichiarata = PercorsoTest("dichiarata/");
    ScriviRegistroStringa(RadiceRegistro(), dichiarata, "PercorsoDBTornex", "");
    EXPECT_EQ(PercorsoTabellaFilo("VishelL.dat", true), NormalizzaPercorso(dichiarata) + "VishelL.dat");
    // With a declared folder the second argument makes no difference to the path.
    EXPECT_EQ(PercorsoTabellaFilo("VishelL.dat"), NormalizzaPercorso(dichiarata) + "VishelL.dat");
    // The empty value again means no declared folder for the cases that follow.
    ScriviRegistroStringa(RadiceRegistro(), "", "PercorsoDBTornex", "");
    ImpostaCartellaSistema(CartellaSistema::Dati, primaDati);
}
