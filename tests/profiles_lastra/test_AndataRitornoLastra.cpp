// A slab exported and read back through one stand-in table library that keeps what the export
// gives it: the outline, the trims and two icon pieces come back as blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/format/Dff.h"
#include "entities/CSegmento.h"
#include "geometry/Trasformazione.h"
#include "integration/ServiziSistema.h"
#include "profiles/CProfilo.h"
#include "profiles/slab/ServiziLastra.h"
#include "support/File.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

// Exports a slab drawing and imports it again, with both directions served by functions that keep
// their data in one BancaLastra. The program gets these functions by name from RisolviBanca; they
// are plain functions without a context argument, so they reach the data through the global
// pointer banca, which must be set before the first call. On export the icon writer stores the
// lines of each block under its file name, and CaricaDFFBanca turns them into slab records or
// placed icons. On import the reading functions hand back those records and positions, and the
// test counts the blocks rebuilt from them.
struct IconaSalvata
{
    std::string file;
    double x, y, angolo;
};

// The slab database of the stand-in: icon files by name, outline and trims records, icons.
struct BancaLastra
{
    // Keyed by file name without folder, because the export and the import refer to the same icon
    // through different folders.
    std::map<std::string, std::vector<RecordEntitaDff>> icone;
    // Outline and trims share this list and are told apart by the level byte of each record, 1 or
    // 2.
    std::vector<RecordEntitaDff> lastra;
    std::vector<IconaSalvata> posate;
    std::string aperto;
    // Position in the icon file named by aperto; ApriDFFBanca sets it to zero and SuccessivoBanca
    // moves it on.
    size_t cursore = 0;
};
BancaLastra* banca = nullptr;

std::string NomeBanca(const char* p) { return std::filesystem::path(p).filename().string(); }

// Fills the parts of a record these tests need: the entity type at byte 12, the four coordinates
// as doubles in bytes 16 to 47 and the level at byte 112. The level is stored in a single byte, so
// it must lie between 0 and 255.
RecordEntitaDff RecordSegmento(const ElementoGeometrico& g, int livello)
{
    RecordEntitaDff r;
    r.dati[12] = RecordEntitaDff::ENTE_SEGMENTO;
    const double v[] = {g.x1, g.y1, g.x2, g.y2};
    std::memcpy(r.dati + 16, v, sizeof v);
    r.dati[112] = static_cast<unsigned char>(livello);
    r.dati[116] = 1;
    return r;
}

int CreaBanca(const char* p)
{
    ScriviFile(p, "DFF6.0");
    return 0;
}
int CreaTabellaBanca(const char*) { return 0; }
// Each table gets the same handle, which does no harm here because the functions that receive
// handles ignore them.
LONG NuovaBanca(const char*) { return 1; }
void ChiudiBanca(LONG) {}
void CreaLastraBanca(LONG, LONG, LONG, double, double, double, double, double, double, double) {}
void ScriviParametriBanca(const char*, int, const char*, const char*, double, double, double, double) {}
void LeggiParametriBanca(const char*, int, char* a, char* b, int* i, double* x, double* y, char* c)
{
    // The outputs are cleared even though no parameters were kept, so the caller never reads
    // uninitialised values.
    a[0] = b[0] = c[0] = '\0';
    *i = 0;
    *x = *y = 0;
}
// The level decides what a load means. Levels 1 and 2 copy the lines of the file into the slab
// records; with another value the call places an icon, of which only file name, position and angle
// are kept.
int CaricaDFFBanca(const char* file, const char*, Trasformazione* t, LONG, LONG, LONG, LONG, int livello, int, int,
                   int, int, int)
{
    const auto& r = banca->icone[NomeBanca(file)];
    if (livello == 1 || livello == 2) {
        // The loop variable is a copy on purpose: the level is changed in the slab's record while
        // the one stored under the file name keeps its own.
        for (RecordEntitaDff x : r) {
            x.dati[112] = static_cast<unsigned char>(livello);
            banca->lastra.push_back(x);
        }
        return 1;
    }
    banca->posate.push_back({NomeBanca(file), t->destinazioneX, t->destinazioneY, t->angolo});
    return 1;
}
int CaricaEnteLivelloBanca(int pos, LONG, LONG, unsigned char* r, int livello)
{
    // The search starts after the record returned last, or at the beginning for a negative
    // position. With outline records at 0 to 3 and trims at 4 to 7, asking for level 2 from -1
    // gives 4, asking from 4 gives 5, and asking from 7 gives -1.
    for (size_t i = pos < 0 ? 0 : size_t(pos) + 1; i < banca->lastra.size(); ++i)
        if (banca->lastra[i].Livello() == livello) {
            std::memcpy(r, banca->lastra[i].dati, 172);
            return int(i);
        }
    return -1;
}
int CaricaIconaBanca(int pos, LONG, char* nome, double* x, double* y, double* a)
{
    // Here the position is the index to read, and the result is the next one, unlike in
    // CaricaEnteLivelloBanca. With two icons, -1 and 0 both read the first and return 1, 1 reads
    // the second and returns 2, and 2 ends with -1.
    const size_t i = pos < 0 ? 0 : size_t(pos);
    if (i >= banca->posate.size()) return -1;
    // The stored name has no folder, so the path is built in the test folder, where the icon
    // writer has left a file of that name.
    std::strcpy(nome, PercorsoTest(banca->posate[i].file.c_str()));
    *x = banca->posate[i].x;
    *y = banca->posate[i].y;
    *a = banca->posate[i].angolo;
    return int(i) + 1;
}
int ImmagineSfondoBanca(const char*, char* nome, int)
{
    nome[0] = '\0';
    return -1;
}
int ApriDFFBanca(const char* p)
{
    banca->aperto = NomeBanca(p);
    banca->cursore = 0;
    return 1;
}
int CaricaEnteDFFBanca(unsigned char* r)
{
    // Reading does not move the cursor; that is left to SuccessivoBanca. With four records, cursor
    // 0 returns 1 and cursor 3 returns 4; at cursor 4 the result is 4 again and the buffer stays
    // untouched.
    const auto& v = banca->icone[banca->aperto];
    if (banca->cursore >= v.size()) return int(v.size());
    std::memcpy(r, v[banca->cursore].dati, 172);
    return int(banca->cursore) + 1;
}
void SuccessivoBanca() { ++banca->cursore; }
void ColoriBanca(DWORD* t, int) { t[0] = 0xFF; }
void ChiudiDFFBanca() {}

void* RisolviBanca(const char* nome)
{
    // The pointers lose their type here, so each function must have exactly the signature that the
    // program expects under its name. A name that is not listed gives a null pointer.
    static const std::map<std::string, void*> tabella = {
        {"CreaDataBase", reinterpret_cast<void*>(&CreaBanca)},
        {"CreaTabellaIcone", reinterpret_cast<void*>(&CreaTabellaBanca)},
        {"CreaTabellaProfili", reinterpret_cast<void*>(&CreaTabellaBanca)},
        {"CreaTabellaEnti", reinterpret_cast<void*>(&CreaTabellaBanca)},
        {"CreaTabellaPenne", reinterpret_cast<void*>(&CreaTabellaBanca)},
        {"CreaTabellaLastra", reinterpret_cast<void*>(&CreaTabellaBanca)},
        {"NuovaTabellaIcone", reinterpret_cast<void*>(&NuovaBanca)},
        {"NuovaTabellaProfili", reinterpret_cast<void*>(&NuovaBanca)},
        {"NuovaTabellaEnti", reinterpret_cast<void*>(&NuovaBanca)},
        {"NuovaTabellaPenne", reinterpret_cast<void*>(&NuovaBanca)},
        {"ChiudiTabellaAperta", reinterpret_cast<void*>(&ChiudiBanca)},
        {"CreaLastra", reinterpret_cast<void*>(&CreaLastraBanca)},
        {"ScriviParametriLastra", reinterpret_cast<void*>(&ScriviParametriBanca)},
        {"LeggiParametriLastra", reinterpret_cast<void*>(&LeggiParametriBanca)},
        {"CaricaDFF", reinterpret_cast<void*>(&CaricaDFFBanca)},
        {"CaricaEnteLivello", reinterpret_cast<void*>(&CaricaEnteLivelloBanca)},
        {"CaricaIcona", reinterpret_cast<void*>(&CaricaIconaBanca)},
        {"ImmagineSfondo", reinterpret_cast<void*>(&ImmagineSfondoBanca)},
        {"ApriDFF", reinterpret_cast<void*>(&ApriDFFBanca)},
        {"CaricaEnteDFF", reinterpret_cast<void*>(&CaricaEnteDFFBanca)},
        {"EnteSuccessivoDFF", reinterpret_cast<void*>(&SuccessivoBanca)},
        {"ColoriDFF2", reinterpret_cast<void*>(&ColoriBanca)},
        {"ChiudiDFF", reinterpret_cast<void*>(&ChiudiDFFBanca)},
    };
    auto it = tabella.find(nome);
    return it == tabella.end() ? nullptr : it->second;
}

// Builds a closed square from a to b on both axes, its four sides joined end to end. Ricalcola
// comes after the last side so that it sees the complete outline.
CBlocco* QuadratoBanca(const char* nome, double a, double b)
{
    auto* blocco = new CBlocco(nome, (a + b) / 2, (a + b) / 2);
    blocco->AggiungiEnte(new CSegmento(a, a, 0, b, a, 0));
    blocco->AggiungiEnte(new CSegmento(b, a, 0, b, b, 0));
    blocco->AggiungiEnte(new CSegmento(b, b, 0, a, b, 0));
    blocco->AggiungiEnte(new CSegmento(a, b, 0, a, a, 0));
    blocco->Ricalcola();
    return blocco;
}

std::vector<CBlocco*> BlocchiBanca(CVantrelDoc& doc)
{
    std::vector<CBlocco*> r;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i)
            if (auto* b = dynamic_cast<CBlocco*>(doc.livelli[l]->enti[i])) r.push_back(b);
    return r;
}

} // namespace

TEST(AndataRitornoLastra, DueIconeTornanoComePezzi)
{
    BancaLastra dati;
    banca = &dati;
    CTabelleDff::sostitutoLibreria = RisolviBanca;
    CTabelleDff::versioneLibreria = [] { return 66; };
    RegistraBlocchi();
    SvuotaRegistroSoftware();
    // The export runs only with this setting on, and it is written after the registry has been
    // emptied, which would otherwise erase it.
    ScriviRegistroIntero(RadiceRegistro() + "\\Vantrel", 1, "EsportaLastraDFF", "TaglioLastra");
    // The icon writer keeps the block's lines in the database and leaves a file where the import
    // will look for it.
    Lastra().esportaDffBlocco = [](CEnte* b, const char* file) {
        std::vector<RecordEntitaDff>& r = banca->icone[NomeBanca(file)];
        // Writing the same name again replaces the earlier lines; without this a second export of
        // an icon would double its outline.
        r.clear();
        CProfilo* p = Lastra().profiloBlocco(b);
        // Level 0 is provisional: CaricaDFFBanca puts 1 or 2 in the copies that become outline or
        // trims. Without a profile the list stays empty.
        for (INT_PTR i = 0; p && i < p->GetSize(); ++i) r.push_back(RecordSegmento((*p)[i]->geometria, 0));
        ScriviFile(file, "icona");
        ScriviFile(PercorsoTest(NomeBanca(file).c_str()), "icona");
        return true;
    };
    MessaggiRegistrati messaggi;
    {
        // The exported drawing lives only in this inner scope, so the blocks counted later come
        // from the stored data and not from the original objects.
        CVantrelDoc doc;
        PreparaLivelli(doc, 2);
        doc.AggiungiEnteAlLivello(QuadratoBanca("Lastra", 0, 200), 0);
        doc.AggiungiEnteAlLivello(QuadratoBanca("Min", 10, 190), 0);
        // The owner of both icons is not added to the drawing; it is kept alive here because the
        // icons hold only a plain pointer to it.
        std::unique_ptr<CBlocco> pezzo(QuadratoBanca("tassello", -10, 10));
        for (double x : {50.0, 120.0}) {
            CBlocco* icona = QuadratoBanca("tassello", x - 10, x + 10);
            icona->tipoBlocco = BLOCCO_PEZZO_QUANTITA;
            icona->proprietario = pezzo.get();
            doc.AggiungiEnteAlLivello(icona, 1);
        }
        ASSERT_TRUE(EntiComposti().esportaDFF(&doc, PercorsoTest("andata.sht"), false));
    }
    // Only the two icons are counted as placed; outline and trims went into the slab records.
    ASSERT_EQ(dati.posate.size(), 2u);

    CVantrelDoc letto;
    letto.disegnoModello = false;
    ASSERT_TRUE(letto.ImportaLastra(PercorsoTest("andata.sht"), 0, 0));
    int lastre = 0, minimi = 0, pezzi = 0;
    for (CBlocco* b : BlocchiBanca(letto)) {
        if (b->nome == "Lastra") {
            ++lastre;
            EXPECT_EQ(b->enti.GetSize(), 4);
            EXPECT_NEAR(b->Estensione().Larghezza(), 200, 1e-9);
        } else if (b->nome == "Min") {
            ++minimi;
            // The trims run from 10 to 190, so a width of 180 shows that they did not take the
            // outline's 200.
            EXPECT_NEAR(b->Estensione().Larghezza(), 180, 1e-9);
        } else if (b->nome == "tassello") {
            ++pezzi;
            EXPECT_EQ(b->tipoBlocco, BLOCCO_PEZZO_QUANTITA);
            EXPECT_NEAR(b->Estensione().Larghezza(), 20, 1e-9);
        }
    }
    EXPECT_EQ(lastre, 1);
    EXPECT_EQ(minimi, 1);
    EXPECT_EQ(pezzi, 2);

    // These hooks and services are global and would outlast the test, so they go back to their
    // defaults; banca is cleared last because the replaced functions depend on it.
    CTabelleDff::sostitutoLibreria = nullptr;
    CTabelleDff::versioneLibreria = nullptr;
    EntiComposti() = ServiziEntiComposti();
    Lastra() = ServiziLastra();
    SvuotaRegistroSoftware();
    banca = nullptr;
}
