// Arrangement records 40 to 45: exact text, round trips through the document's reader and writer,
// damaged records, and the cutting-program lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "Disposizioni.h"
#include "blocks/Registra.h"
#include "entities/CPunto.h"

namespace {
// gtest runs SetUp once, before the first test of the run, so RegistraBlocchi has been called by
// the time any record here is read.
struct Registrazione : ::testing::Environment
{
    void SetUp() override { RegistraBlocchi(); }
};
// The initialiser is what matters: it hands the environment to gtest before main runs the tests.
// gtest takes ownership of the object, so it must not be deleted here.
const auto* registrazione = ::testing::AddGlobalTestEnvironment(new Registrazione);

// The contained block "B" (segment (0,0)-(10,0) on layer 0) as group 42.
const char CONTENUTO_42[] = "42,7,B,0,0,0,0,1,1\n"
                            "42,70,0,1,0,0,0,0,0,0,0,1,10,0,0,0,10,0,0,0,10,0\n"
                            "42,2,0,0,10,0,16,1,1,0\n"
                            "42,8,B\n";

// Almost every number differs from its neighbours, so two fields swapped by the reader or the
// writer show up in the text: accorciaFine 1.5 and accorciaInizio 2.5, for instance, stand side by
// side in record 41. The caller deletes the result.
CDisposizione* Parametrica()
{
    CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(100, 0)});
    d->ImpostaInserimento(5, 6);
    d->angoloIniziale = 30;
    d->orientamentoFisso = true;
    d->accorciaFine = 1.5;
    d->accorciaInizio = 2.5;
    d->lato = -1;
    d->offset = 4;
    d->salvaFine = false;
    d->salvaInizio = true;
    d->modo = DISPOSIZIONE_PASSO;
    d->conteggio = 5;
    d->sovrapposizione = 0.25;
    d->passo = 12;
    d->direzione = -1;
    d->puntoScelta = CPuntoXYZ(7, 8, 0);
    return d;
}

// The record read from the text as a member (not added): the entity, and the error flag.
CEnte* LeggiTesto(CVantrelDoc& doc, const std::string& testo, bool& errore)
{
    const CString p = PercorsoTest("lettura.txt");
    ScriviFile(p, testo);
    CLettoreTesto f;
    // Set before the first early return, so a file that cannot be opened, an empty one or a line
    // without a comma counts as a failure. Only LeggiRecordDisegno can clear it, whatever value
    // the caller passed in.
    errore = true;
    if (!f.Apri(p)) return nullptr;
    char riga[512];
    if (!f.LeggiRiga(riga, sizeof riga)) return nullptr;
    const char* resto = riga;
    // atoi stops at the comma, so "40,Fila" gives 40. The document's reader wants the code apart
    // from the rest of the line, and takes the following lines from the file itself.
    int codice = std::atoi(resto);
    resto = std::strchr(riga, ',');
    if (!resto) return nullptr;
    int contatore = 1;
    CEnte* e = doc.LeggiRecordDisegno(&f, codice, resto + 1, contatore, errore, false, false, false);
    f.Chiudi();
    return e;
}
} // namespace

TEST(RecordDisposizione, TestoDeiRecord)
{
    struct Caso
    {
        const char* descrizione;
        std::function<void(CDisposizione&)> prepara;
        int gruppo;
        std::string atteso;
    };
    const std::string riga41 = "41,30,1,1.5,2.5,-1,4,0,1,2,5,0.25,12,-1\n";
    const std::string coda = std::string(CONTENUTO_42) + "43,7,8,1\n44,2,0,0,100,0,16,1,1,1\n";
    const Caso casi[] = {
        {"file di libreria, tipo in 45", [](CDisposizione& d) {
             d.fileLibreria = "lib/a b.qdx";
             d.tempoLibreria = CTime(static_cast<std::time_t>(1700000000));
             d.tipoBlocco = 3;
             d.nomeTipo = "Tre";
         },
         -1, "40,Fila,1,5,6,0,1,1,1700000000,\"lib/a b.qdx\"\n" + riga41 + coda + "45,Fila,3,\"Tre\"\n"},
        {"nome vuoto: 45 col nome tradotto, tipo negativo non scritto", [](CDisposizione& d) {
             d.nome = "";
             d.tipoBlocco = -2;
         },
         -1, "40,,1,5,6,0,1,1\n" + riga41 + coda + "45,Disposizione\n"},
        {"gruppo: 41 e 43 senza prefisso", [](CDisposizione&) {}, 5,
         "5,40,Fila,1,5,6,0,1,1\n" + riga41 + coda + "5,45,Fila\n"},
        {"attributi della disposizione e di un ente del percorso", [](CDisposizione& d) {
             d.ImpostaAttributoIntero(7, 3, "sette");
             d.percorso[0]->ImpostaAttributoIntero(9, 1, "nove");
         },
         -1, "98,1\n40,Fila,1,5,6,0,1,1\n" + riga41 + coda + "45,Fila\n"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.descrizione);
        CDisposizione* d = Parametrica();
        c.prepara(*d);
        const std::string testo = TestoRecord(*d, 1, c.gruppo);
        if (d->NumeroAttributi() > 0) {
            // The attribute lines close the record; the path entity keeps its table.
            ASSERT_EQ(testo.compare(0, c.atteso.size(), c.atteso), 0) << testo;
            EXPECT_EQ(d->percorso[0]->NumeroAttributi(), 1u);
        } else {
            EXPECT_EQ(testo, c.atteso);
        }
        delete d;
    }
}

// Writes a drawing, reads it, writes it again, then repeats once more. Fields are checked on the
// first reading, and the texts of the successive files are compared with each other.
TEST(RecordDisposizione, GiroCompletoNelDocumento)
{
    // Declared outside the block because the first document is gone before the file is read back:
    // nothing that the second one holds can come from the first.
    std::string primo;
    {
        Disegno dd;
        // Two path entities (sub-arrangements) and an arc; attributes and a type to keep.
        CDisposizione* a = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(100, 0), CPuntoXYZ(100, 50)});
        a->modo = DISPOSIZIONE_CONTEGGIO;
        a->conteggio = 3;
        a->tipoBlocco = 4;
        a->nomeTipo = "Quattro";
        a->ImpostaAttributoReale(11, 2.5, "peso");
        a->fileLibreria = "libreria.qdx";
        a->tempoLibreria = CTime(static_cast<std::time_t>(1234567890));
        LavoroDisposizione lavoro;
        // The count applies to each path entity: two segments with 3 copies each make 6.
        ASSERT_EQ(CalcolaDisposizione(*a, lavoro), 6);
        a->numeroLivello = 1;
        ASSERT_TRUE(dd.doc.AggiungiEnteAlLivello(a, 1));

        CDisposizione* b = new CDisposizione;
        b->nome = "Arco";
        CBlocco* barra = BloccoBarra("C", 4);
        // barra is deleted straight after this, so the contained block must own copies of its
        // entities rather than point to them.
        b->bloccoContenuto.Copia(*barra);
        delete barra;
        // A quarter circle of radius 20 is about 31.4 long, so a step of 5 leaves room for well
        // over two copies.
        b->percorso.Add(new CArco(0, 0, 0, 20, 0, PI_GRECO / 2));
        b->percorso.Ricalcola(0.001);
        b->lato = 1;
        b->offset = 2;
        b->modo = DISPOSIZIONE_PASSO;
        b->passo = 5;
        LavoroDisposizione lavoroB;
        ASSERT_GT(CalcolaDisposizione(*b, lavoroB), 2);
        ASSERT_TRUE(dd.doc.AggiungiEnteAlLivello(b, 1));
        primo = ScriviDisegno(dd.doc, "giro1.qdx");
        ASSERT_FALSE(primo.empty());
        ASSERT_NE(primo.find("45,Fila,4,\"Quattro\""), std::string::npos);
    }
    // The first file is written from computed values, the later ones from values read back.
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(PercorsoTest("giro1.qdx")));
    const std::string secondo = ScriviDisegno(letto, "giro2.qdx");
    const auto d = Disposizioni(letto.TrovaLivello(1));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]->nome, CString("Fila"));
    EXPECT_EQ(d[0]->tipoBlocco, 4);
    EXPECT_EQ(d[0]->nomeTipo, CString("Quattro"));
    EXPECT_EQ(d[0]->fileLibreria, CString("libreria.qdx"));
    EXPECT_EQ(d[0]->tempoLibreria.GetTime(), 1234567890);
    EXPECT_EQ(d[0]->NumeroAttributi(), 1u);
    EXPECT_EQ(d[0]->percorso.GetSize(), 2);
    ASSERT_EQ(d[0]->enti.GetSize(), 2);
    // A path of several entities holds one sub-arrangement for each of them. The copies are in the
    // sub-arrangements, each with a path of a single entity.
    for (int i = 0; i < 2; ++i) {
        CDisposizione* sotto = ComeDisposizione(d[0]->enti[i]);
        ASSERT_NE(sotto, nullptr);
        EXPECT_EQ(sotto->enti.GetSize(), 3);
        EXPECT_EQ(sotto->percorso.GetSize(), 1);
    }
    EXPECT_EQ(d[1]->lato, 1);
    EXPECT_DOUBLE_EQ(d[1]->offset, 2);
    EXPECT_EQ(d[1]->bloccoContenuto.nome, CString("C"));
    // The arrangements are the same text as the first time up to the widths of turned copies,
    // which the first time came from unrounded coordinates.
    auto disposizioni = [](const std::string& s) {
        // Cuts out the text from the attribute line that opens "Fila" up to the closing line of
        // "Arco". It gives an empty string if either is missing.
        const size_t a = s.find("98,1\n40,Fila"), b = s.find("45,Arco\n");
        return a == std::string::npos || b == std::string::npos ? std::string() : s.substr(a, b - a);
    };
    // Without this check two failed searches would compare empty with empty and pass.
    ASSERT_FALSE(disposizioni(secondo).empty());
    // The comparison stops before the first block line that begins with 7,C,0,17. because from
    // there on rounding may change the widths. Should that line not be found, substr gets npos and
    // the whole text is compared.
    EXPECT_EQ(disposizioni(secondo).substr(0, disposizioni(secondo).find("7,C,0,17.")),
              disposizioni(primo).substr(0, disposizioni(primo).find("7,C,0,17.")));

    CVantrelDoc ancora;
    ASSERT_TRUE(ancora.LeggiDisegno(PercorsoTest("giro2.qdx")));
    // Once the values have been through a file, writing them again must change nothing, so here
    // the entire files are compared.
    EXPECT_EQ(ScriviDisegno(ancora, "giro3.qdx"), secondo);
}

TEST(RecordDisposizione, BloccoContenutoVuotoSiRilegge)
{
    Disegno dd;
    CDisposizione* d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)});
    // With no entities in the contained block, its group 42 must still be written in a form that
    // the reader accepts, and the path after it must not be lost.
    d->bloccoContenuto.SvuotaEnti();
    bool errore = false;
    CEnte* e = LeggiTesto(dd.doc, TestoRecord(*d, 1, -1), errore);
    delete d;
    EXPECT_FALSE(errore);
    CDisposizione* r = ComeDisposizione(e);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bloccoContenuto.enti.GetSize(), 0);
    EXPECT_EQ(r->percorso.GetSize(), 1);
    delete e;
}

TEST(RecordDisposizione, RecordGuastiRifiutati)
{
    Disegno dd;
    CDisposizione* d = Parametrica();
    // The attribute gives the record a 98 line, which the last case of the table needs in order to
    // spoil the count.
    d->ImpostaAttributoIntero(7, 3, "sette");
    LavoroDisposizione lavoro;
    CalcolaDisposizione(*d, lavoro);
    const std::string buono = TestoRecord(*d, 1, -1);
    delete d;
    // The intact record reads: the table below spoils one thing at a time.
    {
        bool errore = true;
        CEnte* e = LeggiTesto(dd.doc, buono, errore);
        EXPECT_FALSE(errore);
        ASSERT_NE(ComeDisposizione(e), nullptr);
        EXPECT_EQ(e->NumeroAttributi(), 1u);
        delete e;
    }
    // Replaces the first occurrence only. When the text to replace is absent it returns an empty
    // string, which the loop rejects, so a change in the record format cannot turn a case into a
    // test of the intact record.
    auto sostituisci = [&](const std::string& da, const std::string& a) {
        std::string s = buono;
        const size_t p = s.find(da);
        if (p == std::string::npos) return std::string();
        return s.replace(p, da.size(), a);
    };
    const struct
    {
        const char* descrizione;
        std::string testo;
    } casi[] = {
        {"nome senza virgola", "40,Fila\n"},
        {"cinque numeri in 40", sostituisci(",1,1\n41,", ",1\n41,")},
        {"41 con tredici valori", sostituisci("41,30,1,1.5,", "41,1,1.5,")},
        {"41 con un altro codice", sostituisci("41,30,", "49,30,")},
        {"dopo 41 non viene 42", sostituisci("42,7,B", "43,7,B")},
        {"42 senza blocco", sostituisci("42,7,B,0,0,0,0,1,1\n", "42,2,0,0,10,0,16,1,1,0\n")},
        {"percorso senza 44", sostituisci("44,2,", "45,2,")},
        {"ente del percorso illeggibile", sostituisci("44,2,0,0,100,0,16,1,1,1", "44,2,x")},
        {"percorso con un ente in piu", sostituisci("43,7,8,1", "43,7,8,2")},
        {"numero di enti negativo", sostituisci("43,7,8,1", "43,7,8,-1")},
        {"senza 45", buono.substr(0, buono.find("45,Fila"))},
        {"conteggio attributi sbagliato", sostituisci("98,1\n", "98,2\n")},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.descrizione);
        ASSERT_FALSE(c.testo.empty());
        bool errore = false;
        CEnte* e = LeggiTesto(dd.doc, c.testo, errore);
        EXPECT_TRUE(errore);
        EXPECT_EQ(e, nullptr);
        // Does nothing on the expected null; it frees the entity when the reader wrongly accepts a
        // record.
        delete e;
    }
}

TEST(RecordDisposizione, FlagVeriSoloPerUno)
{
    Disegno dd;
    CDisposizione* d = Parametrica();
    std::string testo = TestoRecord(*d, 1, -1);
    delete d;
    const std::string riga = "41,30,1,1.5,2.5,-1,4,0,1,2,5,0.25,12,-1";
    // The three flags become 2, 1 and -1: only the one that is exactly 1 may read as true. The
    // other fields keep their values, so the later checks also show that no field has shifted. If
    // riga were not in the text, replace would throw and the test would fail.
    testo.replace(testo.find(riga), riga.size(), "41,30,2,1.5,2.5,-1,4,1,-1,2,5,0.25,12,-1");
    bool errore = false;
    CEnte* e = LeggiTesto(dd.doc, testo, errore);
    CDisposizione* r = ComeDisposizione(e);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->orientamentoFisso);
    EXPECT_TRUE(r->salvaFine);
    EXPECT_FALSE(r->salvaInizio);
    EXPECT_DOUBLE_EQ(r->angoloIniziale, 30);
    EXPECT_EQ(r->direzione, -1);
    EXPECT_EQ(r->modo, DISPOSIZIONE_PASSO);
    EXPECT_DOUBLE_EQ(r->puntoScelta.x, 7);
    delete e;
}

TEST(RecordDisposizione, RigheDelProgrammaDiTaglio)
{
    const CString p = PercorsoTest("clf.txt");
    // Every call writes the same file anew and returns its text without carriage returns, so the
    // expected strings can use a plain newline. The result of ScriviCLF goes out through esito.
    auto scrivi = [&](CDisposizione& d, bool& esito) {
        CScrittoreTesto f;
        EXPECT_TRUE(f.Apri(p));
        esito = d.ScriviCLF(&f);
        f.Chiudi();
        return SenzaCR(LeggiFile(p));
    };
    // One segment: the head line in its own field order, the path, the punching, the end.
    CDisposizione* d = Parametrica();
    d->modo = DISPOSIZIONE_CONTEGGIO;
    d->conteggio = 3;
    d->lato = 0;
    d->tipoBlocco = 2;
    LavoroDisposizione lavoro;
    CalcolaDisposizione(*d, lavoro);
    bool esito = false;
    std::string testo = scrivi(*d, esito);
    EXPECT_TRUE(esito);
    // The shortenings stand here as start 2.5 and then end 1.5, the reverse of record 41. The 48
    // is the computed distance between copies, not the step of 12 set before: 100 - 2.5 - 1.5 =
    // 96, divided by the two gaps between 3 copies.
    EXPECT_EQ(testo.substr(0, testo.find('\n') + 1),
              "22,HATCH_LINE,3,2,1,30,2.5,1.5,1,0,0,4,0,3,48,0\n");
    const std::string via = "2,0,0,100,0,16,1,1,0\n";
    EXPECT_EQ(testo.compare(testo.find('\n') + 1, via.size(), via), 0) << testo;
    // 13 is the length of the closing line with its newline.
    EXPECT_EQ(testo.substr(testo.size() - 13), "23,HATCH_END\n");
    delete d;

    // A curve the machine cannot follow: nothing.
    d = NuovaDisposizione({});
    d->percorso.Add(new CPunto(1, 1));
    testo = scrivi(*d, esito);
    EXPECT_FALSE(esito);
    EXPECT_TRUE(testo.empty());
    delete d;

    // Several entities: only the sub-arrangements write, each with its own entity.
    d = NuovaDisposizione({CPuntoXYZ(0, 0), CPuntoXYZ(50, 0), CPuntoXYZ(50, 50)});
    CalcolaDisposizione(*d, lavoro);
    testo = scrivi(*d, esito);
    EXPECT_TRUE(esito);
    size_t teste = 0, fini = 0;
    // Stepping q past each match keeps find from returning the same one forever.
    for (size_t q = 0; (q = testo.find("22,HATCH_LINE,", q)) != std::string::npos; ++q) ++teste;
    for (size_t q = 0; (q = testo.find("23,HATCH_END", q)) != std::string::npos; ++q) ++fini;
    EXPECT_EQ(teste, 2u);
    EXPECT_EQ(fini, 2u);
    // rfind from position 0 tests that the text starts with "22,": the outer arrangement writes
    // nothing ahead of its first sub-arrangement.
    EXPECT_EQ(testo.rfind("22,", 0), 0u);
    delete d;
}

TEST(RecordDisposizione, SoloLeVereDisposizioniSonoTali)
{
    CDisposizione d;
    CBlocco copia;
    // Copia carries the disposizione flag over, but the object is still a plain CBlocco.
    // ComeDisposizione must therefore not go by the flag alone, or callers would reach fields that
    // the object lacks.
    copia.Copia(d);
    EXPECT_TRUE(copia.disposizione);
    EXPECT_EQ(ComeDisposizione(&copia), nullptr);
    EXPECT_EQ(ComeDisposizione(&d), &d);
    CEnte* clone = d.Clona();
    EXPECT_NE(ComeDisposizione(clone), nullptr);
    delete clone;
}
