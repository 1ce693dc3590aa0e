// DFF files: the text part split out and written back, and the table library driven through a
// stand-in that records the calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/Mutazioni.h"
#include "document/format/Dff.h"
#include "geometry/Trasformazione.h"
#include "support/File.h"
#include "support/Messaggi.h"

namespace {

// Opening for reading never creates the file, so this check leaves nothing behind that a later
// check could mistake for output.
bool Esiste(const char* percorso)
{
    std::FILE* f = std::fopen(percorso, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// A DFF file: the header, the start field at its place, library bytes, then the text part.
std::string FileDff(const char* versione, uint32_t inizio, const std::string& testo)
{
    // The start field counts from 1, so the text begins at byte inizio - 1: a start of 1000 puts
    // 999 filler bytes before it. The filler must reach past the start field, so inizio has to be
    // at least 443 for the versions whose field is at 438.
    std::string s(inizio - 1, '\x01');
    // Six characters are copied without the closing zero, because the tag sits directly against
    // the bytes that follow it.
    std::memcpy(s.data(), versione, 6);
    const size_t campo = std::strcmp(versione, "DFF4.0") == 0 ? 434 : 438;
    // Low byte first: 1000 is 0x3E8 and is stored as E8 03 00 00.
    for (int i = 0; i < 4; ++i) s[campo + i] = char(inizio >> (8 * i));
    return s + testo;
}

} // namespace

// Covers both places of the start field: DFF4.0 keeps it at byte 434, while DFF5.0 and DFF6.0 keep
// it at 438. Each ScriviFile replaces the whole drawing, so the cases don't build on each other.
TEST(Dff, DividiPerVersione)
{
    const CString dff = PercorsoTest("lastra.dff"), testo = PercorsoTest("lastra.qdx");
    const std::string parte = "1,VANTREL\n2,0,0\n";
    ScriviFile(dff, FileDff("DFF4.0", 1000, parte));
    ASSERT_TRUE(DividiDff(dff, testo));
    EXPECT_EQ(LeggiFile(testo), parte);
    // Splitting only reads the drawing: its text part is still at byte 999, which is start 1000
    // counted from 1.
    EXPECT_EQ(LeggiFile(dff).substr(999), parte);

    ScriviFile(dff, FileDff("DFF6.0", 600, parte));
    ASSERT_TRUE(DividiDff(dff, testo));
    EXPECT_EQ(LeggiFile(testo), parte);

    // Ten bytes or fewer are no drawing.
    ScriviFile(dff, FileDff("DFF5.0", 500, "0123456789"));
    // Exactly ten bytes of text, the longest part that is still refused.
    EXPECT_FALSE(DividiDff(dff, testo));

    // Another version, or a start outside the file: false, and no target is made.
    const CString nuovo = PercorsoTest("nuovo.qdx");
    // In order: an unknown version, a file cut at 440 bytes so that only two of the four start
    // bytes at 438 remain, a bare version tag, and an empty file.
    for (const std::string& file : {FileDff("DFF3.0", 1000, parte), FileDff("DFF5.0", 500, parte).substr(0, 440),
                                    std::string("DFF4.0"), std::string()}) {
        ScriviFile(dff, file);
        EXPECT_FALSE(DividiDff(dff, nuovo));
        EXPECT_FALSE(Esiste(nuovo));
    }
    std::string oltre = FileDff("DFF5.0", 500, parte);
    // Start 500 is stored as F4 01 00 00. Changing its first and last byte gives FF 01 00 7F, read
    // as 0x7F0001FF: a positive 32-bit number far past the end of the file, so a check for
    // negative values alone would miss it.
    oltre[438] = char(0xff);
    oltre[441] = char(0x7f);
    ScriviFile(dff, oltre);
    EXPECT_FALSE(DividiDff(dff, nuovo));
    EXPECT_FALSE(Esiste(nuovo));
}

// Joining replaces everything from the start offset onwards. The old text is longer than the new
// one, so a join that only overwrote bytes would leave the old tail behind and the size check
// would fail.
TEST(Dff, UnisciTagliaLaCodaVecchia)
{
    const CString dff = PercorsoTest("u.dff"), testo = PercorsoTest("u.qdx"), uscita = PercorsoTest("u2.qdx");
    ScriviFile(dff, FileDff("DFF5.0", 700, "vecchio testo lungo\nsu piu righe\n"));
    ScriviFile(testo, "1,NUOVO\n");
    ASSERT_TRUE(UnisciDff(dff, testo));
    // 699 library bytes come before start 700, and "1,NUOVO\n" is 8 bytes long.
    EXPECT_EQ(LeggiFile(dff).size(), 699u + 8u);
    // The join itself accepts a short text; it is the split that refuses ten bytes or fewer.
    ASSERT_TRUE(DividiDff(dff, uscita) == false); // 8 bytes only
    ScriviFile(testo, "1,NUOVO TESTO\n2,0,0\n");
    ASSERT_TRUE(UnisciDff(dff, testo));
    ASSERT_TRUE(DividiDff(dff, uscita));
    EXPECT_EQ(LeggiFile(uscita), "1,NUOVO TESTO\n2,0,0\n");
    // The library bytes before the text stay as they were.
    EXPECT_EQ(LeggiFile(dff).substr(0, 699), FileDff("DFF5.0", 700, "").substr(0, 699));
    // A missing text file makes the join fail, and so does a drawing with an unknown version tag,
    // tried next.
    EXPECT_FALSE(UnisciDff(dff, PercorsoTest("manca.qdx")));
    ScriviFile(dff, "DFF7.0 qualcosa");
    EXPECT_FALSE(UnisciDff(dff, testo));
}

// Damages a good drawing in one place per round and runs both directions on it. Each round starts
// again from base, so damage does not pile up and a failing round depends only on the random
// sequence.
TEST(Dff, FileDanneggiati)
{
    const std::string base = FileDff("DFF5.0", 600, "1,VANTREL\n2,0,0\n3,0\n");
    std::mt19937 caso(SemeFuzz(3));
    const CString dff = PercorsoTest("m.dff"), testo = PercorsoTest("m.qdx");
    for (int giro = 0; giro < GiriFuzz(300); ++giro) {
        std::string m = base;
        // Every third round aims at the four bytes of the start field. The base is 619 bytes long,
        // so a purely random position would rarely hit them.
        const size_t pos = giro % 3 == 0 ? 438 + caso() % 4 : caso() % m.size();
        // One byte replaced, the file cut at pos, or 1 to 50 bytes taken out. The last moves all
        // that follows, so the start field no longer agrees with where the text is; erase stops at
        // the end of the string by itself.
        switch (caso() % 3) {
        case 0: m[pos] = char(caso()); break;
        case 1: m.resize(pos); break;
        case 2: m.erase(pos, 1 + caso() % 50); break;
        }
        ScriviFile(dff, m);
        const bool diviso = DividiDff(dff, testo);
        if (diviso) {
            // Damage may move the start and still leave a readable file, so the content is not
            // compared. What must hold is that a successful split gives more than ten bytes.
            EXPECT_GT(LeggiFile(testo).size(), 10u);
        }
        ScriviFile(testo, "1,X\n");
        // The result is ignored on purpose: with a damaged drawing either answer is fine, as long
        // as the call returns.
        UnisciDff(dff, testo);
    }
}

// The stand-in library: records the calls in order and answers as told.
namespace {
struct Finta
{
    // Creating, opening and closing tables, the plate call, parameter writes and ChiudiDFF are
    // logged here. The functions that read entities, icons and colours are not, so a test can't
    // count those calls from this list.
    std::vector<std::string> chiamate;
    // Name of the function that is to fail. It is compared with the logged name, and only the
    // functions made by CREA and NUOVA look at it.
    std::string fallisce;
    int penne = 3;
    // Highest count CaricaEnteDFF reports, and so the number of entities a reader finds.
    int entiDaDare = 3;
    // Zero-based index of the current entity: ApriDFF resets it and EnteSuccessivoDFF moves it on.
    int dato = 0;
    int versione = 66;
};
// The library is reached through plain function addresses, which carry no object, so the functions
// find their state here. The fixture sets it for the length of one test; calling them outside that
// time would follow a null pointer.
Finta* finta = nullptr;

// Here 1 means failure and 0 success. The NUOVA functions work the other way round: they return a
// handle, and 0 is the failure.
int Crea(const char* nome, const char*)
{
    finta->chiamate.push_back(nome);
    return finta->fallisce == nome ? 1 : 0;
}
// The macro turns the function name into the logged text, so the two can't drift apart, and the
// same text is what fallisce must contain.
#define CREA(n) int n(const char* p) { return Crea(#n, p); }
CREA(CreaDataBase)
CREA(CreaTabellaIcone)
CREA(CreaTabellaProfili)
CREA(CreaTabellaEnti)
CREA(CreaTabellaPenne)
CREA(CreaTabellaLastra)
#define NUOVA(n, h) LONG n(const char*) { finta->chiamate.push_back(#n); return finta->fallisce == #n ? 0 : h; }
NUOVA(NuovaTabellaIcone, 11)
NUOVA(NuovaTabellaProfili, 12)
NUOVA(NuovaTabellaEnti, 13)
NUOVA(NuovaTabellaPenne, 14)
void ChiudiTabellaAperta(LONG h) { finta->chiamate.push_back("Chiudi" + std::to_string(h)); }
void CreaLastra(LONG, LONG, LONG, double, double, double, double, double, double, double)
{
    finta->chiamate.push_back("CreaLastra");
}
// Logs the row and the two texts as "Parametri<row>:<a>/<b>", so row 2 with an empty first text
// reads "Parametri2:/ 10450". The four numbers are dropped, so no test can check them through the
// log.
void ScriviParametriLastra(const char*, int r, const char* a, const char* b, double, double, double, double)
{
    finta->chiamate.push_back("Parametri" + std::to_string(r) + ":" + a + "/" + b);
}
int ApriDFF(const char*) { finta->dato = 0; return 1; }
// Fills the record for the current entity without moving on, and returns its number counted from
// 1. After the last entity the number stops growing: with three entities the answers are 1, 2, 3,
// 3, and that repeat is the only sign of the end.
int CaricaEnteDFF(unsigned char* r)
{
    const int n = std::min(finta->dato + 1, finta->entiDaDare);
    std::memset(r, 0, 172);
    r[116] = static_cast<unsigned char>(finta->dato == 1 ? 200 : 1 + finta->dato); // pen 200: past the table
    if (finta->dato == 2) { r[116] = 0xff; r[117] = 0xff; r[118] = 0xff; r[119] = 0xff; } // pen -1
    r[12] = 2;
    return n;
}
void EnteSuccessivoDFF() { ++finta->dato; }
// Fills only the first three entries by default: 0x100, 0x101, 0x102. Pen 1 takes entry 0, which
// is why the first entity is expected to have colour 0x100.
void ColoriDFF2(DWORD* t, int)
{
    for (int i = 0; i < finta->penne; ++i) t[i] = DWORD(0x100 + i);
}
void ChiudiDFF() { finta->chiamate.push_back("ChiudiDFF"); }

// Each row carries at most one useful number: row 0 gives 7.5 in the first, row 3 gives 2.25 in
// the second, and everything else is -1. Reading the wrong row or the wrong argument therefore
// shows up at once.
void LeggiParametriLastra(const char*, int r, char* t1, char* t2, int* i, double* a, double* b, char* t3)
{
    t1[0] = t2[0] = t3[0] = '\0';
    *i = 0;
    *a = r == 0 ? 7.5 : -1;
    *b = r == 3 ? 2.25 : -1;
}
// Layer 1 holds two entities, layer 2 one; a negative position ends a layer.
int CaricaEnteLivello(int pos, LONG, LONG, unsigned char* r, int livello)
{
    std::memset(r, 0, 172);
    r[112] = static_cast<unsigned char>(livello);
    // Starting from -1 the positions run 0, 1, -5: two entities, then the end. The record is
    // filled on the ending call too, so a reader must look at the returned position before keeping
    // it.
    if (livello == 1) return pos == -1 ? 0 : pos == 0 ? 1 : -5;
    if (pos == -5) return 7; // layer 2 starts from the position that ended layer 1
    return -9;
}
// A negative position starts at the first icon, and each call returns the position for the next:
// 1, 2, 3, then -1. The numbers follow the index (0/10/20, 1/11/21, 2/12/22), so a value paired
// with the wrong name is visible. The name buffer must have room for 300 bytes.
int CaricaIconaFinta(int pos, LONG, char* nome, double* a, double* b, double* c)
{
    static const char* nomi[] = {"ICONA1  ", "   ", "ICONA3"};
    const int i = pos < 0 ? 0 : pos;
    if (i >= 3) return -1;
    std::memset(nome, 'Z', 300); // a name that fills the buffer without an end
    std::strcpy(nome, nomi[i]);
    *a = i;
    *b = 10 + i;
    *c = 20 + i;
    return i + 1;
}
// Writing answers 1, reading copies a name and answers 0, so a caller can't treat 1 as success in
// both directions.
int ImmagineSfondoFinta(const char*, char* nome, int scrivi)
{
    if (scrivi) return 1;
    std::strcpy(nome, "sfondo.png");
    return 0;
}

void* Risolvi(const char* nome)
{
    static const std::map<std::string, void*> tabella = {
        {"CreaDataBase", reinterpret_cast<void*>(&CreaDataBase)},
        {"CreaTabellaIcone", reinterpret_cast<void*>(&CreaTabellaIcone)},
        {"CreaTabellaProfili", reinterpret_cast<void*>(&CreaTabellaProfili)},
        {"CreaTabellaEnti", reinterpret_cast<void*>(&CreaTabellaEnti)},
        {"CreaTabellaPenne", reinterpret_cast<void*>(&CreaTabellaPenne)},
        {"CreaTabellaLastra", reinterpret_cast<void*>(&CreaTabellaLastra)},
        {"NuovaTabellaIcone", reinterpret_cast<void*>(&NuovaTabellaIcone)},
        {"NuovaTabellaProfili", reinterpret_cast<void*>(&NuovaTabellaProfili)},
        {"NuovaTabellaEnti", reinterpret_cast<void*>(&NuovaTabellaEnti)},
        {"NuovaTabellaPenne", reinterpret_cast<void*>(&NuovaTabellaPenne)},
        {"ChiudiTabellaAperta", reinterpret_cast<void*>(&ChiudiTabellaAperta)},
        {"CreaLastra", reinterpret_cast<void*>(&CreaLastra)},
        {"ScriviParametriLastra", reinterpret_cast<void*>(&ScriviParametriLastra)},
        {"ApriDFF", reinterpret_cast<void*>(&ApriDFF)},
        {"LeggiParametriLastra", reinterpret_cast<void*>(&LeggiParametriLastra)},
        {"CaricaEnteLivello", reinterpret_cast<void*>(&CaricaEnteLivello)},
        {"CaricaIcona", reinterpret_cast<void*>(&CaricaIconaFinta)},
        {"ImmagineSfondo", reinterpret_cast<void*>(&ImmagineSfondoFinta)},
        {"CaricaEnteDFF", reinterpret_cast<void*>(&CaricaEnteDFF)},
        {"EnteSuccessivoDFF", reinterpret_cast<void*>(&EnteSuccessivoDFF)},
        {"ColoriDFF2", reinterpret_cast<void*>(&ColoriDFF2)},
        {"ChiudiDFF", reinterpret_cast<void*>(&ChiudiDFF)},
    };
    auto it = tabella.find(nome);
    return it == tabella.end() ? nullptr : it->second;
}

class TabelleDff : public ::testing::Test
{
protected:
    void SetUp() override
    {
        finta = &dati;
        CTabelleDff::sostitutoLibreria = Risolvi;
        // The version is read at each call, so a test can change it after the tables are open.
        CTabelleDff::versioneLibreria = [] { return finta->versione; };
    }
    // Runs after the test body, when its local CTabelleDff objects are already gone. Their
    // destructors still call the closing function through finta, so it must not be cleared
    // earlier.
    void TearDown() override
    {
        CTabelleDff::sostitutoLibreria = nullptr;
        CTabelleDff::versioneLibreria = nullptr;
        finta = nullptr;
    }
    Finta dati;
};
} // namespace

// Follows a creation from the first call to the closing of the handles, then breaks it at two
// points, then repeats it with a real size. With a zero size in the first call no CreaLastra is
// expected; with 100 by 100 it is.
TEST_F(TabelleDff, CreaSenzaLastraEFallimenti)
{
    const CString p = PercorsoTest("nuova.dff");
    {
        CTabelleDff t;
        ScriviFile(p, "vecchio");
        ASSERT_TRUE(t.CreaDff(p, 0, 500, 1, 2, 3, 4, 5, "", 6, 7));
        // The order matters as well as the names: all tables are created before the first one is
        // opened, and the parameters come last.
        const std::vector<std::string> attese = {
            "CreaDataBase", "CreaTabellaIcone", "CreaTabellaProfili", "CreaTabellaEnti", "CreaTabellaPenne",
            "CreaTabellaLastra", "NuovaTabellaIcone", "NuovaTabellaProfili", "NuovaTabellaEnti",
            "NuovaTabellaPenne", "Parametri0:VANTREL/", "Parametri2:/ 10450", "Parametri3:/"};
        EXPECT_EQ(dati.chiamate, attese);
        EXPECT_FALSE(Esiste(p)); // the stand-in writes nothing; the old file went first
        EXPECT_TRUE(t.Aperte());
        // Emptied before t goes out of scope, so that the next check sees only what the destructor
        // does: each of the four handles closed once, in opening order.
        dati.chiamate.clear();
    }
    EXPECT_EQ(dati.chiamate, (std::vector<std::string>{"Chiudi11", "Chiudi12", "Chiudi13", "Chiudi14"}));

    // A failing table: the file is removed and no table is left open.
    for (const char* passo : {"CreaTabellaPenne", "NuovaTabellaEnti"}) {
        dati.chiamate.clear();
        dati.fallisce = passo;
        CTabelleDff t;
        ScriviFile(p, "x");
        EXPECT_FALSE(t.CreaDff(p, 100, 100, 0, 0, 0, 0, 0, "", 0, 0));
        EXPECT_FALSE(Esiste(p));
        EXPECT_FALSE(t.Aperte());
        for (const auto& c : dati.chiamate) EXPECT_NE(c, "CreaLastra");
    }
    dati.fallisce.clear();
    dati.chiamate.clear();
    CTabelleDff t;
    ASSERT_TRUE(t.CreaDff(p, 100, 100, 0, 0, 0, 0, 0, "", 0, 0));
    EXPECT_NE(std::find(dati.chiamate.begin(), dati.chiamate.end(), "CreaLastra"), dati.chiamate.end());
}

// The three records carry pens 1, 200 and -1, one inside the colour table and one beyond each end
// of it. Used as an index without a check, the last two would read outside the table.
TEST_F(TabelleDff, LeggiEntitaColoriEPenneFuoriTabella)
{
    CTabelleDff t;
    CArrayRecordDff r;
    ASSERT_EQ(t.LeggiEntita("x.dff", r), 3);
    EXPECT_EQ(r[0].Colore(), 0x100u);
    EXPECT_EQ(r[1].Colore(), 0u); // pen 200 is beyond the library's table: no colour
    EXPECT_EQ(r[2].Colore(), 0u); // pen -1
    EXPECT_EQ(r[0].Tipo(), RecordEntitaDff::ENTE_SEGMENTO);
}

// With no function found, each operation must give its neutral answer (0 or false) instead of
// calling through a null address. TearDown puts the hook back, so replacing it here does not reach
// other tests.
TEST_F(TabelleDff, SenzaLibreriaNienteChiamate)
{
    CTabelleDff::sostitutoLibreria = [](const char*) -> void* { return nullptr; };
    CTabelleDff t;
    CArrayRecordDff r;
    EXPECT_EQ(t.LeggiEntita("x.dff", r), 0);
    EXPECT_FALSE(t.ApriTabelle("x.dff"));
    EXPECT_FALSE(t.CreaDff(PercorsoTest("z.dff"), 1, 1, 0, 0, 0, 0, 0, "", 0, 0));
    EXPECT_EQ(t.ScriviImmagineSfondo("a.png"), 0);
    Trasformazione tr;
    InizializzaTrasformazione(&tr);
    EXPECT_EQ(t.CaricaFile("a.dff", "0", &tr, 1), 0);
    std::vector<CString> nomi;
    std::vector<double> a, b, c;
    double p = 0, q = 0;
    CString img;
    EXPECT_FALSE(t.LeggiLastra(r, nomi, a, b, c, p, q, img));
}

TEST_F(TabelleDff, ImmagineSfondoSoloDallaVersione66)
{
    CTabelleDff t;
    ASSERT_TRUE(t.ApriTabelle("a.dff"));
    EXPECT_EQ(t.ScriviImmagineSfondo("a.png"), 1);
    dati.versione = 65;
    EXPECT_EQ(t.ScriviImmagineSfondo("a.png"), 0);
}

// Reads a whole plate. The third entity is found only if layer 2 starts from the position -5 that
// ended layer 1; starting it again from -1 would give -9 at once and leave two records.
TEST_F(TabelleDff, LeggiLastraDueLivelliEIconeParallele)
{
    CTabelleDff t;
    ASSERT_TRUE(t.ApriTabelle("a.dff"));
    CArrayRecordDff r;
    std::vector<CString> nomi;
    std::vector<double> a, b, c;
    double p = 0, q = 0;
    CString img;
    ASSERT_TRUE(t.LeggiLastra(r, nomi, a, b, c, p, q, img));
    // The two results come from different rows: 2.25 is the second number of row 3 and 7.5 the
    // first number of row 0.
    EXPECT_DOUBLE_EQ(p, 2.25);
    EXPECT_DOUBLE_EQ(q, 7.5);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Livello(), 1);
    EXPECT_EQ(r[1].Livello(), 1);
    EXPECT_EQ(r[2].Livello(), 2);
    // The blank name is left out of all four arrays.
    ASSERT_EQ(nomi.size(), 2u);
    // The library gave "ICONA1  "; the trailing spaces are trimmed.
    EXPECT_EQ(nomi[0], CString("ICONA1"));
    EXPECT_EQ(nomi[1], CString("ICONA3"));
    // Index 1 belongs to the blank name. Its absence here and in b and c shows that the arrays
    // still match entry by entry.
    EXPECT_EQ(a, (std::vector<double>{0, 2}));
    EXPECT_EQ(b, (std::vector<double>{10, 12}));
    EXPECT_EQ(c, (std::vector<double>{20, 22}));
    EXPECT_EQ(img, CString("sfondo.png"));
}
