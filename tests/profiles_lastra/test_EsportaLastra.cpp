// Slab export through a stand-in table library and a stand-in icon writer: the setting, the
// icons written once and loaded where the blocks stand, a failure that leaves nothing, and a
// drawing that the export never changes.
#include <gtest/gtest.h>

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
#include "profiles/slab/ServiziLastra.h"
#include "support/File.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

// Checks what a slab export writes, loads and leaves behind, without the real table library. The
// fixture installs RisolviEsporta as the source of library functions and a small lambda as icon
// writer; both record their calls in LibreriaEsporta through the global pointer esporta, which is
// valid only while the fixture lives. A test builds a drawing, calls Esporta() and then compares
// the recorded calls, the files on disk and the messages shown. Impronta, taken before and after,
// tells whether the drawing itself was changed.
struct Caricata
{
    std::string file, nome;
    int tipo;
    double x, y;
};

struct LibreriaEsporta
{
    // Kept in call order, which the tests rely on: the outline is at 0, the trims at 1 and the
    // icons follow.
    std::vector<Caricata> caricate;
    std::vector<std::string> scritti; // icon files written, by name
    std::string fallisce;             // the icon file name whose writing fails
};
LibreriaEsporta* esporta = nullptr;

// Creates a real file, because the tests judge success and failure by whether the destination
// exists. A path that cannot be opened gives 1, success gives 0.
int CreaFile(const char* p)
{
    std::FILE* f = std::fopen(p, "wb");
    if (!f) return 1;
    std::fputs("DFF6.0", f);
    std::fclose(f);
    return 0;
}
int CreaTabella(const char*) { return 0; }
LONG Nuova(const char*) { return 1; }
void Chiudi(LONG) {}
void CreaLastra(LONG, LONG, LONG, double, double, double, double, double, double, double) {}
void Parametri(const char*, int, const char*, const char*, double, double, double, double) {}
int CaricaDFF(const char* file, const char* nome, Trasformazione* t, LONG, LONG, LONG, LONG, int livello, int, int,
              int, int, int)
{
    // The folder is dropped since icons are loaded from a work folder whose path the tests do not
    // fix; the level and the destination point are kept for the checks.
    esporta->caricate.push_back({std::filesystem::path(file).filename().string(), nome, livello, t->destinazioneX,
                                 t->destinazioneY});
    return 1;
}

void* RisolviEsporta(const char* nome)
{
    static const std::map<std::string, void*> tabella = {
        {"CreaDataBase", reinterpret_cast<void*>(&CreaFile)},
        {"CreaTabellaIcone", reinterpret_cast<void*>(&CreaTabella)},
        {"CreaTabellaProfili", reinterpret_cast<void*>(&CreaTabella)},
        {"CreaTabellaEnti", reinterpret_cast<void*>(&CreaTabella)},
        {"CreaTabellaPenne", reinterpret_cast<void*>(&CreaTabella)},
        {"CreaTabellaLastra", reinterpret_cast<void*>(&CreaTabella)},
        {"NuovaTabellaIcone", reinterpret_cast<void*>(&Nuova)},
        {"NuovaTabellaProfili", reinterpret_cast<void*>(&Nuova)},
        {"NuovaTabellaEnti", reinterpret_cast<void*>(&Nuova)},
        {"NuovaTabellaPenne", reinterpret_cast<void*>(&Nuova)},
        {"ChiudiTabellaAperta", reinterpret_cast<void*>(&Chiudi)},
        {"CreaLastra", reinterpret_cast<void*>(&CreaLastra)},
        {"ScriviParametriLastra", reinterpret_cast<void*>(&Parametri)},
        {"CaricaDFF", reinterpret_cast<void*>(&CaricaDFF)},
    };
    // A name missing from the table gives a null pointer. Only functions the export uses are
    // listed, since nothing is read back here.
    auto it = tabella.find(nome);
    return it == tabella.end() ? nullptr : it->second;
}

// The centre is the middle of a and b on both axes: 10 and 110 give (60, 60). The tests derive the
// expected icon positions from this centre.
CBlocco* Quadrato(const char* nome, double a, double b)
{
    auto* blocco = new CBlocco(nome, (a + b) / 2, (a + b) / 2);
    blocco->AggiungiEnte(new CSegmento(a, a, 0, b, a, 0));
    blocco->AggiungiEnte(new CSegmento(b, a, 0, b, b, 0));
    blocco->AggiungiEnte(new CSegmento(b, b, 0, a, b, 0));
    blocco->AggiungiEnte(new CSegmento(a, b, 0, a, a, 0));
    blocco->Ricalcola();
    return blocco;
}

// Everything the drawing holds, to tell that the export left it as it was.
std::string Impronta(CVantrelDoc& doc)
{
    std::string s;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i) {
            CEnte* e = doc.livelli[l]->enti[i];
            const CQuadrotto q = e->Estensione();
            char riga[200];
            // One line per entity, in layer and list order, with its layer, type, box and
            // cancelled state, so a moved, added, removed or reordered entity changes the text. %g
            // prints six significant digits; smaller shifts do not show.
            std::snprintf(riga, sizeof riga, "%d %d %g %g %g %g %d\n", doc.livelli[l]->numero, e->Tipo(), q.xmin,
                          q.ymin, q.xmax, q.ymax, e->Cancellato());
            s += riga;
        }
    return s;
}

class EsportaLastra : public ::testing::Test
{
protected:
    EsportaLastra()
    {
        // The members are already constructed when this body runs, so dati can be pointed to
        // although it is declared further down.
        esporta = &dati;
        CTabelleDff::sostitutoLibreria = RisolviEsporta;
        CTabelleDff::versioneLibreria = [] { return 66; };
        RegistraBlocchi();
        SvuotaRegistroSoftware();
        // Switches the export on for each test; it has to follow the emptying of the registry,
        // which would remove it.
        ScriviRegistroIntero(RadiceRegistro() + "\\Vantrel", 1, "EsportaLastraDFF", "TaglioLastra");
        Lastra().esportaDffBlocco = [](CEnte* b, const char* file) {
            const std::string nome = std::filesystem::path(file).filename().string();
            // The name is recorded before the failure check, so scritti also lists an icon whose
            // writing fails. In that case no file is created.
            esporta->scritti.push_back(nome);
            if (nome == esporta->fallisce) return false;
            ScriviFile(file, "icona");
            return true;
        };
        PreparaLivelli(doc, 3);
        doc.percorsoFile = PercorsoTest("disegno.qdx");
        // Output from an earlier run is removed, otherwise the checks that a file does not exist
        // could fail on leftovers.
        std::filesystem::remove_all(std::string(PercorsoTest("uscita")));
    }
    ~EsportaLastra() override
    {
        // This runs while dati and doc still exist, as members are destroyed after the destructor
        // body. The global hooks are reset here so that none of them outlives the data it uses.
        CTabelleDff::sostitutoLibreria = nullptr;
        CTabelleDff::versioneLibreria = nullptr;
        EntiComposti() = ServiziEntiComposti();
        Lastra() = ServiziLastra();
        esporta = nullptr;
        SvuotaRegistroSoftware();
    }

    // The slab from (10, 10) to (110, 110), its trims, and two icons of one owner.
    void Disegno()
    {
        doc.AggiungiEnteAlLivello(Quadrato("Lastra", 10, 110), 0);
        doc.AggiungiEnteAlLivello(Quadrato("Min", 20, 100), 0);
        // The owner is called "pezzo" and the icons "copia", so the tests can see that the export
        // names the icon file after the owner and not after the placed block.
        proprietario.reset(Quadrato("pezzo", 0, 10));
        // The icons are centred on (30, 30) and (60, 60), each ten units wide.
        for (double x : {30.0, 60.0}) {
            CBlocco* icona = Quadrato("copia", x - 5, x + 5);
            icona->tipoBlocco = BLOCCO_PEZZO_QUANTITA;
            icona->proprietario = proprietario.get();
            doc.AggiungiEnteAlLivello(icona, 1);
        }
    }

    std::string Destinazione() { return std::string(PercorsoTest("uscita/lastra.sht")); }

    bool Esporta(bool tieni = false)
    {
        // The folder is created before each export because the constructor has removed it.
        std::filesystem::create_directories(std::string(PercorsoTest("uscita")));
        return EntiComposti().esportaDFF(&doc, Destinazione().c_str(), tieni);
    }

    LibreriaEsporta dati;
    CVantrelDoc doc;
    MessaggiRegistrati messaggi;
    std::unique_ptr<CBlocco> proprietario;
};

bool Esiste(const std::string& p) { return std::filesystem::exists(p); }

} // namespace

TEST_F(EsportaLastra, SpentaPerImpostazioneLoDiceENonScriveNiente)
{
    Disegno();
    // Overrides the value 1 written by the constructor, so it must come before Esporta().
    ScriviRegistroIntero(RadiceRegistro() + "\\Vantrel", 0, "EsportaLastraDFF", "TaglioLastra");
    EXPECT_FALSE(Esporta());
    EXPECT_FALSE(Esiste(Destinazione()));
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_TRUE(dati.scritti.empty());
}

TEST_F(EsportaLastra, IconeDelloStessoProprietarioScritteUnaVoltaECaricateDueVolte)
{
    Disegno();
    const std::string prima = Impronta(doc);
    // Puts known text where the drawing's own file would be; an export that saved the drawing over
    // it would be noticed below.
    ScriviFile(doc.percorsoFile, "disegno dell'utente");
    ASSERT_TRUE(Esporta());
    EXPECT_TRUE(Esiste(Destinazione()));
    // The order is outline, trims, icons. The two icons share one owner, so "pezzo.dff" is written
    // once, while the four loads below include it twice.
    EXPECT_EQ(dati.scritti, (std::vector<std::string>{"Lastra.dff", "Rifili.dff", "pezzo.dff"}));
    ASSERT_EQ(dati.caricate.size(), 4u);
    EXPECT_EQ(dati.caricate[0].tipo, 1);
    EXPECT_NEAR(dati.caricate[0].x, 50, 1e-9); // the slab moved to the origin: its centre
    EXPECT_EQ(dati.caricate[1].tipo, 2);
    for (int i : {2, 3}) {
        EXPECT_EQ(dati.caricate[size_t(i)].tipo, 128);
        EXPECT_EQ(dati.caricate[size_t(i)].nome, "pezzo");
    }
    // Placed where each block stands, from the slab's lower-left corner.
    EXPECT_NEAR(dati.caricate[2].x, 20, 1e-9);
    // The slab's lower-left corner is at (10, 10), so the centres 30 and 60 become 20 and 50.
    EXPECT_NEAR(dati.caricate[3].x, 50, 1e-9);
    // The drawing is what it was, in memory and on disk; the icon files are not left behind.
    EXPECT_EQ(Impronta(doc), prima);
    EXPECT_EQ(LeggiFile(doc.percorsoFile), "disegno dell'utente");
    EXPECT_FALSE(Esiste(std::string(PercorsoTest("uscita/pezzo.dff"))));
    // Asked to keep them, they are moved beside the slab file.
    dati = LibreriaEsporta();
    // dati was reset by assignment, which keeps its address, so esporta still points to it during
    // this second export.
    ASSERT_TRUE(Esporta(true));
    EXPECT_TRUE(Esiste(std::string(PercorsoTest("uscita/pezzo.dff"))));
}

TEST_F(EsportaLastra, IconaNonScrittaNienteResta)
{
    Disegno();
    // Outline and trims are written before this icon, so the failure comes halfway and the export
    // has work to clear away.
    dati.fallisce = "pezzo.dff";
    EXPECT_FALSE(Esporta());
    EXPECT_FALSE(Esiste(Destinazione()));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    // Only the first 22 characters, exactly the length of this text, are compared; what follows in
    // the message is left open.
    EXPECT_EQ(messaggi.Testi()[0].Left(22), CString("ERRORE:Scrittura icona"));
    // The work folder went with the failure.
    for (const auto& f : std::filesystem::directory_iterator(std::string(CartellaDiSistema(CartellaSistema::Temporanea))))
        EXPECT_EQ(f.path().filename().string().rfind("LastraDff", 0), std::string::npos) << f.path();
}

TEST_F(EsportaLastra, BloccoDaFileDffCaricatoDallaSuaSorgente)
{
    Disegno();
    CBlocco* proprio = Quadrato("proprio", 70, 80);
    proprio->tipoBlocco = BLOCCO_PEZZO;
    proprio->fileLibreria = "/icone/proprio.DFF";
    doc.AggiungiEnteAlLivello(proprio, 1);
    ASSERT_TRUE(Esporta());
    for (const std::string& s : dati.scritti) EXPECT_NE(s, "proprio.dff");
    // The four loads of the usual drawing plus this block, which comes last because it was added
    // last.
    ASSERT_EQ(dati.caricate.size(), 5u);
    EXPECT_EQ(dati.caricate[4].file, "proprio.DFF");
    // The block runs from 70 to 80, so its centre is 75, or 65 from the slab's corner at 10.
    EXPECT_NEAR(dati.caricate[4].x, 65, 1e-9);
}

TEST_F(EsportaLastra, SoloMinLaLastraDaTuttiGliEnti)
{
    doc.AggiungiEnteAlLivello(Quadrato("Min", 20, 100), 0);
    // No block is called "Lastra" here, and this line runs from 0 to 120, beyond the trims at 20
    // to 100. The outline file must still be written, and the drawing must not keep anything made
    // for it.
    doc.AggiungiEnteAlLivello(new CSegmento(0, 0, 0, 120, 0, 0), 1);
    const std::string prima = Impronta(doc);
    ASSERT_TRUE(Esporta());
    EXPECT_EQ(dati.scritti, (std::vector<std::string>{"Lastra.dff", "Rifili.dff"}));
    EXPECT_EQ(Impronta(doc), prima);
}

TEST_F(EsportaLastra, DisegnoVuotoScritturaLastra)
{
    // With no entities there is nothing to take an outline from: the export fails with one message
    // that names the destination, and no file remains there.
    EXPECT_FALSE(Esporta());
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], CString("ERRORE: Scrittura lastra\n") + Destinazione().c_str());
    EXPECT_FALSE(Esiste(Destinazione()));
}
