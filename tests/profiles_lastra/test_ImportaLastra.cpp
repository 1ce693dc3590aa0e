// Slab files through a stand-in table library: record decoding, placement of the slab and the
// icons, trims equal to the outline, missing pieces, and the photograph copied without ever
// overwriting or removing a file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/format/Dff.h"
#include "profiles/slab/ServiziLastra.h"
#include "support/File.h"
#include "support/Messaggi.h"

namespace {

// Packs one entity into the raw layout of a record: the type in byte 12, the coordinates as
// doubles from byte 16 for a segment and from byte 48 for other types, then layer and pen as four
// bytes each, low byte first, at 112 and 116. Starting at 48 leaves room for eight doubles before
// the layer.
RecordEntitaDff Record(short tipo, std::initializer_list<double> valori, int livello, int penna = 1)
{
    RecordEntitaDff r;
    r.dati[12] = static_cast<unsigned char>(tipo);
    size_t i = tipo == RecordEntitaDff::ENTE_SEGMENTO ? 16 : 48;
    for (double v : valori) {
        std::memcpy(r.dati + i, &v, 8);
        i += 8;
    }
    for (int k = 0; k < 4; ++k) {
        r.dati[112 + k] = static_cast<unsigned char>(livello >> (8 * k));
        r.dati[116 + k] = static_cast<unsigned char>(penna >> (8 * k));
    }
    return r;
}

void Quadrato(std::vector<RecordEntitaDff>& v, double a, double b, int livello)
{
    v.push_back(Record(2, {a, a, b, a}, livello));
    v.push_back(Record(2, {b, a, b, b}, livello));
    v.push_back(Record(2, {b, b, a, b}, livello));
    v.push_back(Record(2, {a, b, a, a}, livello));
}

// One row of the icon table. The name is the path of a piece file, or "***" for the row that gives
// the position of the slab itself.
struct Icona
{
    std::string nome;
    double x, y, angolo;
};

// What the stand-in library holds: the slab file's records, icons, photograph and length, and
// the entity records of the icon files by path.
struct LibreriaLastra
{
    std::vector<RecordEntitaDff> lastra;
    std::vector<Icona> icone;
    std::string foto;
    double lunghezza = 0;
    std::map<std::string, std::vector<RecordEntitaDff>> file;
    std::string aperto;
    size_t cursore = 0;
};
// The library functions below are plain functions with no context argument, so they find their
// data through this pointer. The fixture sets it in its constructor and clears it in its
// destructor.
LibreriaLastra* libreria = nullptr;

LONG NuovaTabella(const char*) { return 1; }
void ChiudiTabella(LONG) {}
void LeggiParametri(const char*, int r, char* t1, char* t2, int* i, double* a, double* b, char* t3)
{
    t1[0] = t2[0] = t3[0] = '\0';
    *i = 0;
    *a = 0;
    *b = r == 3 ? libreria->lunghezza : 0;
}
// Here pos is the index returned last, and the search resumes after it. With the fixture's nine
// records, layer 2 asked from -1 gives 4, 5, 6, 7 and 8 in turn, then -1 for the end.
int CaricaEnteLivello(int pos, LONG, LONG, unsigned char* r, int livello)
{
    const auto& v = libreria->lastra;
    for (size_t i = pos < 0 ? 0 : size_t(pos) + 1; i < v.size(); ++i)
        if (v[i].Livello() == livello) {
            std::memcpy(r, v[i].dati, 172);
            return int(i);
        }
    return -1;
}
// Unlike CaricaEnteLivello, this returns the position to ask for next, not the one just read:
// three icons give 1, 2 and 3, then -1. Both -1 and 0 start at the first icon.
int CaricaIcona(int pos, LONG, char* nome, double* x, double* y, double* a)
{
    const size_t i = pos < 0 ? 0 : size_t(pos);
    if (i >= libreria->icone.size()) return -1;
    std::strcpy(nome, libreria->icone[i].nome.c_str());
    *x = libreria->icone[i].x;
    *y = libreria->icone[i].y;
    *a = libreria->icone[i].angolo;
    return int(i) + 1;
}
int ImmagineSfondo(const char*, char* nome, int scrivi)
{
    if (scrivi) return 1;
    std::strcpy(nome, libreria->foto.c_str());
    return 0;
}
int ApriDFF(const char* p)
{
    libreria->aperto = p;
    libreria->cursore = 0;
    return 1;
}
// Reading does not advance: the same record comes back until EnteSuccessivoDFF is called. The
// result is the 1-based index, and past the end it stays at the record count with r untouched, so
// five records give 1, 2, 3, 4, 5 and then 5 again. A path with no entry acts as an empty file and
// returns 0.
int CaricaEnteDFF(unsigned char* r)
{
    const auto& v = libreria->file[libreria->aperto];
    if (libreria->cursore >= v.size()) return int(v.size());
    std::memcpy(r, v[libreria->cursore].dati, 172);
    return int(libreria->cursore) + 1;
}
void EnteSuccessivoDFF() { ++libreria->cursore; }
void ColoriDFF2(DWORD* t, int)
{
    t[0] = 0x0000FF;
    t[1] = 0x00FF00;
}
void ChiudiDFF() {}

// Replaces the lookup of the library's functions by name; an unknown name gives null. The casts to
// void* erase the signatures, so each function must keep exactly the parameters its caller casts
// back to.
void* RisolviLastra(const char* nome)
{
    static const std::map<std::string, void*> tabella = {
        {"NuovaTabellaIcone", reinterpret_cast<void*>(&NuovaTabella)},
        {"NuovaTabellaProfili", reinterpret_cast<void*>(&NuovaTabella)},
        {"NuovaTabellaEnti", reinterpret_cast<void*>(&NuovaTabella)},
        {"NuovaTabellaPenne", reinterpret_cast<void*>(&NuovaTabella)},
        {"ChiudiTabellaAperta", reinterpret_cast<void*>(&ChiudiTabella)},
        {"LeggiParametriLastra", reinterpret_cast<void*>(&LeggiParametri)},
        {"CaricaEnteLivello", reinterpret_cast<void*>(&CaricaEnteLivello)},
        {"CaricaIcona", reinterpret_cast<void*>(&CaricaIcona)},
        {"ImmagineSfondo", reinterpret_cast<void*>(&ImmagineSfondo)},
        {"ApriDFF", reinterpret_cast<void*>(&ApriDFF)},
        {"CaricaEnteDFF", reinterpret_cast<void*>(&CaricaEnteDFF)},
        {"EnteSuccessivoDFF", reinterpret_cast<void*>(&EnteSuccessivoDFF)},
        {"ColoriDFF2", reinterpret_cast<void*>(&ColoriDFF2)},
        {"ChiudiDFF", reinterpret_cast<void*>(&ChiudiDFF)},
    };
    auto it = tabella.find(nome);
    return it == tabella.end() ? nullptr : it->second;
}

// Each test starts with a slab outline from 0 to 100, a trim from 10 to 90 and one piece file.
// Changes to dati must come before Importa, because the library functions read it while the import
// runs.
class ImportaLastra : public ::testing::Test
{
protected:
    ImportaLastra()
    {
        libreria = &dati;
        CTabelleDff::sostitutoLibreria = RisolviLastra;
        RegistraBlocchi();
        doc.disegnoModello = false;
        Quadrato(dati.lastra, 0, 100, 1);
        Quadrato(dati.lastra, 10, 90, 2);
        dati.lastra.push_back(Record(7, {1, 2, 3}, 2)); // no entity of the program: skipped
        pezzo = std::string(PercorsoTest("pezzo.dff"));
        ScriviFile(pezzo.c_str(), "DFF");
        // The key must equal the path handed to ApriDFF, or the piece reads as empty. The piece is
        // a 10 × 10 square centred on the origin in pen 2, plus one entity of another type in pen
        // 1.
        dati.file[pezzo] = {Record(2, {-5, -5, 5, -5}, 0, 2), Record(2, {5, -5, 5, 5}, 0, 2),
                            Record(2, {5, 5, -5, 5}, 0, 2), Record(2, {-5, 5, -5, -5}, 0, 2),
                            Record(3, {0, 0, 2, 0, 3.14159}, 0, 1)};
    }
    ~ImportaLastra() override
    {
        // These hooks are global and outlive the fixture. They are reset before dati is destroyed,
        // so that a later test neither reaches a dead object nor inherits this one's services.
        CTabelleDff::sostitutoLibreria = nullptr;
        libreria = nullptr;
        EntiComposti() = ServiziEntiComposti();
        Lastra() = ServiziLastra();
    }

    bool Importa() { return doc.ImportaLastra(PercorsoTest("lastra.sht"), 0, 0); }

    // The layer number is tested in the inner loop's condition, so a layer with another number is
    // passed over at once. Blocks come back in layer and entity order, which the tests rely on
    // when they index the result.
    std::vector<CBlocco*> Blocchi(int livello)
    {
        std::vector<CBlocco*> r;
        for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
            for (INT_PTR i = 0; doc.livelli[l]->numero == livello && i < doc.livelli[l]->enti.GetSize(); ++i)
                if (auto* b = dynamic_cast<CBlocco*>(doc.livelli[l]->enti[i])) r.push_back(b);
        return r;
    }

    LibreriaLastra dati;
    CVantrelDoc doc;
    MessaggiRegistrati messaggi;
    std::string pezzo;
};

void AttesaEstensione(CEnte* e, double x0, double y0, double x1, double y1)
{
    const CQuadrotto q = e->Estensione();
    EXPECT_NEAR(q.xmin, x0, 1e-6);
    EXPECT_NEAR(q.ymin, y0, 1e-6);
    EXPECT_NEAR(q.xmax, x1, 1e-6);
    EXPECT_NEAR(q.ymax, y1, 1e-6);
}

} // namespace

TEST_F(ImportaLastra, LastraRifiliEPezziPostiSullaLastra)
{
    // The piece before the slab is placed from the slab's insertion point before it moved.
    dati.icone = {{pezzo, 10, 20, 0}, {"***", 500, 500, 0}, {pezzo, 10, 20, 0}};
    dati.lunghezza = 0;
    ASSERT_TRUE(Importa());
    const auto zero = Blocchi(0);
    ASSERT_EQ(zero.size(), 2u);
    EXPECT_EQ(zero[0]->nome, CString("Lastra"));
    EXPECT_EQ(zero[0]->enti.GetSize(), 4);
    // The slab's centre moves from (50, 50) to (500, 500), a shift of 450 on both axes. The trim
    // takes the same shift: 10 to 90 becomes 460 to 540.
    AttesaEstensione(zero[0], 450, 450, 550, 550);
    EXPECT_EQ(zero[1]->nome, CString("Min"));
    AttesaEstensione(zero[1], 460, 460, 540, 540);
    CLivello* l0 = doc.TrovaLivello(0);
    ASSERT_NE(l0, nullptr);
    EXPECT_EQ(l0->nome, CString("Bordo lastra"));

    const int corrente = doc.livelloCorrente->numero;
    const auto pezzi = Blocchi(corrente);
    ASSERT_EQ(pezzi.size(), 2u);
    for (CBlocco* b : pezzi) {
        EXPECT_EQ(b->nome, CString("pezzo"));
        EXPECT_EQ(b->tipoBlocco, BLOCCO_PEZZO_QUANTITA);
        EXPECT_EQ(b->fileLibreria, CString(pezzo.c_str()));
        EXPECT_EQ(b->numeroLivello, corrente);
    }
    // The first piece is measured from (50, 50), hence 50 + 10 and 50 + 20; the second from (500,
    // 500), hence 510 and 520. The order of the icon rows therefore changes the result.
    EXPECT_NEAR(pezzi[0]->Inserimento().x, 60, 1e-6);
    EXPECT_NEAR(pezzi[0]->Inserimento().y, 70, 1e-6);
    EXPECT_NEAR(pezzi[1]->Inserimento().x, 510, 1e-6);
    EXPECT_NEAR(pezzi[1]->Inserimento().y, 520, 1e-6);
    EXPECT_EQ(doc.GetTitle(), CString("lastra"));
    EXPECT_TRUE(doc.annulla.Abilitato());
}

TEST_F(ImportaLastra, SenzaIconaLastraRestaDoveDiceIlFile)
{
    dati.icone = {};
    ASSERT_TRUE(Importa());
    const auto zero = Blocchi(0);
    ASSERT_EQ(zero.size(), 2u);
    AttesaEstensione(zero[0], 0, 0, 100, 100);
}

TEST_F(ImportaLastra, RifiliUgualiAlBordoNonAggiunti)
{
    dati.lastra.clear();
    Quadrato(dati.lastra, 0, 100, 1);
    Quadrato(dati.lastra, 0, 100, 2);
    ASSERT_TRUE(Importa());
    const auto zero = Blocchi(0);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0]->nome, CString("Lastra"));
}

TEST_F(ImportaLastra, PezzoMancanteDettoESaltato)
{
    const std::string manca = std::string(PercorsoTest("manca.dff"));
    // The missing piece comes first, so the single block counted at the end shows that the import
    // carries on after the message.
    dati.icone = {{manca, 0, 0, 0}, {pezzo, 0, 0, 0}};
    ASSERT_TRUE(Importa());
    ASSERT_GE(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], CString("Impossibile aprire il file\n") + manca.c_str());
    EXPECT_EQ(Blocchi(doc.livelloCorrente->numero).size(), 1u);
}

TEST_F(ImportaLastra, SenzaLibreriaFalso)
{
    // No function can be resolved, as when the library is absent. The import has to report failure
    // and still leave undo enabled.
    CTabelleDff::sostitutoLibreria = [](const char*) -> void* { return nullptr; };
    EXPECT_FALSE(Importa());
    EXPECT_TRUE(doc.annulla.Abilitato());
}

TEST_F(ImportaLastra, FotoCopiataSenzaSovrascrivereNeCancellare)
{
    struct Caso
    {
        const char* foto;
        std::vector<const char*> esistenti;
        const char* copia;
    };
    // The copy takes the photograph's name without a trailing _sht, in capitals or not. If that
    // name is taken, by another file or by the photograph itself, a number is added: B12.jpg
    // exists, so B12 (1).jpg; foto and foto (1) both exist, so foto (2).
    const Caso casi[] = {
        {"A12_SHT.jpg", {}, "A12.jpg"},
        {"B12_sht.jpg", {"B12.jpg"}, "B12 (1).jpg"},
        {"C12.jpg", {}, "C12 (1).jpg"},   // never onto its source
        {"foto", {"foto (1)"}, "foto (2)"}, // no extension: still not onto the source
    };
    for (const Caso& c : casi) {
        const std::string sorgente = std::string(PercorsoTest(c.foto));
        ScriviFile(sorgente.c_str(), "immagine");
        for (const char* e : c.esistenti) ScriviFile(PercorsoTest(e), "dell'utente");
        dati.foto = sorgente;
        ASSERT_TRUE(Importa()) << c.foto;
        const std::string copia = std::string(PercorsoTest(c.copia));
        EXPECT_EQ(std::filesystem::path(std::string(doc.sfondo.Percorso)).lexically_normal(),
                  std::filesystem::path(copia).lexically_normal())
            << c.foto;
        EXPECT_EQ(LeggiFile(copia.c_str()), "immagine") << c.foto;
        EXPECT_EQ(LeggiFile(sorgente.c_str()), "immagine") << c.foto;
        for (const char* e : c.esistenti) EXPECT_EQ(LeggiFile(PercorsoTest(e)), "dell'utente") << c.foto;
        std::remove(copia.c_str());
    }
}

TEST_F(ImportaLastra, FotoAdattataETagliataAllaLastraInUnFileNuovo)
{
    // The slab's centre is already (50, 50), so this row leaves it at 0 to 100. The photograph,
    // 200 × 100 and centred there, spans -50 to 150 in x, and the cut keeps pixel columns 50 to
    // 149.
    dati.icone = {{"***", 50, 50, 0}};
    for (const char* nome : {"A12_SHT.jpg", "b12_sht.jpg"}) {
        CxImage img;
        ASSERT_NE(img.Create(200, 100, 24), nullptr);
        for (long x = 0; x < 200; ++x)
            for (long y = 0; y < 100; ++y) img.SetPixelColor(x, y, x < 50 || x >= 150 ? RGB(255, 0, 0) : RGB(0, 0, 255));
        const std::string sorgente = std::string(PercorsoTest(nome));
        ASSERT_TRUE(img.Save(sorgente.c_str(), CXIMAGE_FORMAT_JPG));
        const std::string originale = LeggiFile(sorgente.c_str());
        dati.foto = sorgente;
        ASSERT_TRUE(Importa());
        // Loaded at one unit a pixel, centred on the slab, then cut to the slab's 100 × 100.
        const CxImageZev& sfondo = doc.sfondo.Immagine;
        ASSERT_TRUE(sfondo.IsValid()) << nome;
        EXPECT_EQ(sfondo.GetWidth(), 100u) << nome;
        EXPECT_EQ(sfondo.GetHeight(), 100u) << nome;
        AttesaEstensione(Blocchi(0).at(0), 0, 0, 100, 100);
        EXPECT_NEAR(sfondo.Posizionamento.xmin, 0, 1e-9);
        EXPECT_NEAR(sfondo.Posizionamento.xmax, 100, 1e-9);
        // The cut part is the blue middle.
        const RGBQUAD c = const_cast<CxImageZev&>(sfondo).GetPixelColor(50, 50);
        // JPEG compression shifts colours slightly, so the test uses thresholds instead of exact
        // values.
        EXPECT_GT(c.rgbBlue, 200) << nome;
        EXPECT_LT(c.rgbRed, 60) << nome;
        // The photograph itself is never written over, even when the cut one would take its name.
        EXPECT_EQ(LeggiFile(sorgente.c_str()), originale) << nome;
    }
    // The cut image is named with a lower-case _sht. The second photograph already has that very
    // name, so its cut version gets a number.
    EXPECT_TRUE(std::filesystem::exists(std::string(PercorsoTest("A12_sht.jpg"))));
    EXPECT_TRUE(std::filesystem::exists(std::string(PercorsoTest("b12_sht (1).jpg"))));
}

TEST_F(ImportaLastra, ApertaComeDocumentoPerEstensione)
{
    dati.icone = {{"***", 500, 500, 0}};
    // The mixed-case extension checks that the choice of importer ignores case. The slab itself
    // still comes from dati, not from the text written here.
    const CString p = PercorsoTest("aperta.Sht");
    ScriviFile(p, "lastra");
    ASSERT_TRUE(doc.OnOpenDocument(p));
    const auto zero = Blocchi(0);
    ASSERT_EQ(zero.size(), 2u);
    AttesaEstensione(zero[0], 450, 450, 550, 550);
    // Without the registered importer the open fails.
    EntiComposti().importaLastra = nullptr;
    CVantrelDoc altro;
    altro.disegnoModello = false;
    EXPECT_FALSE(altro.OnOpenDocument(p));
}
