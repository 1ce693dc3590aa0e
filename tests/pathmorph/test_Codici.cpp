// The result codes of both conversions, and ESC during a long read.
#include <sys/stat.h>

#include <sstream>

#include "Supporto.h"
#include "entities/CSegmento.h"
#include "platform/core/FileSystem.h"

namespace {

// stat answers for a folder as well as for a file, so true means that something stands at the
// path, not that it can be read.
bool Esiste(const char* percorso)
{
    struct stat st{};
    return ::stat(percorso, &st) == 0;
}

// DXF text goes in pairs of lines, a group code and its value: here one POINT on layer 0 at (1,
// 1). The last pair, 0 and EOF, is 6 characters long, and the truncated case cuts off exactly
// these, so the text must go on ending with that pair.
const std::string kMinimo = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n1\n20\n1\n0\nENDSEC\n0\nEOF\n";

TEST(Codici, ImportazioneDaOgniIngresso)
{
    // The code and the written file are expected separately because one does not give the other: a
    // drawing without entities and a recovered one answer something else than PATHMORPH_OK and
    // still leave a native file.
    struct Caso
    {
        const char* nome;
        const char* file; // nullptr: not written
        std::string testo;
        int codice;
        bool nativoScritto;
    };
    // Contents with zero bytes are given with their length, as a plain literal would end at the
    // first zero: 6 characters and 5 zeros make 11, 18 characters with CR, LF, 1A and 0 make 22.
    // The first DWG case holds a good DXF text, so its refusal can come from the name alone.
    const Caso casi[] = {
        {"manca", nullptr, "", PATHMORPH_INGRESSO_MANCANTE, false},
        {"DWG per estensione", "disegno.DWG", kMinimo, PATHMORPH_INGRESSO_ILLEGGIBILE, false},
        {"DWG sotto nome DXF", "finto.dxf", std::string("AC1015\0\0\0\0\0", 11), PATHMORPH_INGRESSO_ILLEGGIBILE, false},
        {"vuoto", "vuoto.dxf", "", PATHMORPH_FORMATO_SBAGLIATO, false},
        {"DXF binario", "binario.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), PATHMORPH_FORMATO_SBAGLIATO, false},
        {"testo qualsiasi", "testo.dxf", "ciao\nmondo\n", PATHMORPH_FORMATO_SBAGLIATO, false},
        {"versione sconosciuta", "versione.dxf",
         "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1099\n0\nENDSEC\n" + kMinimo, PATHMORPH_VERSIONE_NON_GESTITA, false},
        {"codice non numerico", "rotto.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\nxx\n0\n", PATHMORPH_FILE_CORROTTO, false},
        {"senza enti", "senza.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", PATHMORPH_NESSUN_ENTE, true},
        {"troncato", "troncato.dxf", kMinimo.substr(0, kMinimo.size() - 6), PATHMORPH_FILE_RECUPERATO, true},
        {"buono", "buono.dxf", kMinimo, PATHMORPH_OK, true},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const CString sorgente = PercorsoTest(caso.file ? caso.file : "non-esiste.dxf");
        if (caso.file) ScriviFile(sorgente, caso.testo);
        const CString destinazione = PercorsoTest("codici.qdx");
        // The cases share one target: without this the file left by one case would be found after
        // the next.
        std::remove(destinazione);
        EXPECT_EQ(ImportaDXF(sorgente, destinazione, 0, nullptr, nullptr), caso.codice);
        EXPECT_EQ(Esiste(destinazione), caso.nativoScritto);
    }
    // A folder is no file; a target in a missing folder cannot be written; paths past the buffer.
    EXPECT_EQ(ImportaDXF(CartellaTest(), PercorsoTest("x.qdx"), 0, nullptr, nullptr), PATHMORPH_INGRESSO_ILLEGGIBILE);
    // A good input is put in place again, so that the next answer can come from the target alone.
    ScriviFile(PercorsoTest("buono.dxf"), kMinimo);
    EXPECT_EQ(ImportaDXF(PercorsoTest("buono.dxf"), PercorsoTest("manca/x.qdx"), 0, nullptr, nullptr),
              PATHMORPH_USCITA_NON_SCRITTA);
    const CString lungo = PercorsoTest(std::string(300, 'a').c_str());
    EXPECT_EQ(ImportaDXF(lungo, PercorsoTest("x.qdx"), 0, nullptr, nullptr), PATHMORPH_INGRESSO_ILLEGGIBILE);
    EXPECT_EQ(ImportaDXF(nullptr, PercorsoTest("x.qdx"), 0, nullptr, nullptr), PATHMORPH_INGRESSO_MANCANTE);
}

TEST(Codici, EsportazioneVersioniEDestinazioni)
{
    const CString nativo = PercorsoTest("esporta.qdx");
    {
        CVantrelDoc doc(false, false, false, false, false, false);
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1)));
        ASSERT_TRUE(doc.ScriviDisegno(nativo, 0, true));
    }
    struct Caso
    {
        const char* sorgente;
        const char* destinazione;
        int versione;
        int codice;
    };
    // Versions 5 and 7 to 11 are taken, 6 and 0 refused. The DWG name goes with version 8, which
    // is taken elsewhere, so that the extension is what gets refused.
    const Caso casi[] = {
        {"esporta.qdx", "r12.dxf", 5, PATHMORPH_OK},     {"esporta.qdx", "r14.dxf", 7, PATHMORPH_OK},
        {"esporta.qdx", "r2000.dxf", 8, PATHMORPH_OK},   {"esporta.qdx", "r2004.dxf", 9, PATHMORPH_OK},
        {"esporta.qdx", "r2007.dxf", 10, PATHMORPH_OK},  {"esporta.qdx", "r2010.dxf", 11, PATHMORPH_OK},
        {"esporta.qdx", "r2000.dwg", 8, PATHMORPH_FORMATO_SBAGLIATO},
        {"esporta.qdx", "sei.dxf", 6, PATHMORPH_VERSIONE_NON_GESTITA},
        {"esporta.qdx", "zero.dxf", 0, PATHMORPH_VERSIONE_NON_GESTITA},
        {"manca.qdx", "manca.dxf", 8, PATHMORPH_INGRESSO_MANCANTE},
        {"esporta.qdx", "manca/x.dxf", 8, PATHMORPH_USCITA_NON_SCRITTA},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.destinazione);
        const CString destinazione = PercorsoTest(caso.destinazione);
        EXPECT_EQ(EsportaDXF(PercorsoTest(caso.sorgente), destinazione, caso.versione), caso.codice);
        // A target exists exactly when the answer is PATHMORPH_OK: a refused request must not
        // leave an empty or half-written DXF behind.
        EXPECT_EQ(Esiste(destinazione), caso.codice == PATHMORPH_OK);
        if (caso.codice == PATHMORPH_OK) {
            const std::string testo = SenzaCR(LeggiFile(destinazione));
            // Version 5 is written as AC1009 and the others taken here as AC1015, even when a
            // later one is asked for: 11 gives a file marked AC1015.
            EXPECT_NE(testo.find(caso.versione == 5 ? "AC1009" : "AC1015"), std::string::npos);
        }
    }
}

// The paths are the program's Windows-1252 text: a drawing in a folder with accents is written
// out as DXF beside it and read back, no file left under a misspelt name.
TEST(Codici, PercorsiConAccenti)
{
    const CString cartella = PercorsoTest("Citt\xE0 \xE8");
    ASSERT_TRUE(CreaCartelle(cartella));
    const CString nativo = cartella + "/Pi\xE0stra.qdx", dxf = cartella + "/Pi\xE0stra.dxf", ritorno = cartella + "/ritorno.qdx";
    {
        CVantrelDoc doc(false, false, false, false, false, false);
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1)));
        ASSERT_TRUE(doc.ScriviDisegno(nativo, 0, true));
    }
    EXPECT_EQ(EsportaDXF(nativo, dxf, 8), PATHMORPH_OK);
    // Asked through GetFileAttributes, which takes the program's paths, and not through Esiste,
    // which hands the bytes to stat as they are.
    EXPECT_NE(GetFileAttributes(dxf), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ImportaDXF(dxf, ritorno, 0, nullptr, nullptr), PATHMORPH_OK);
    EXPECT_EQ(DiTipo(Enti(*LeggiNativo(ritorno)), ENTE_SEGMENTO).size(), 1u);
    // Only the three files: no temporary nor misspelt one.
    int file = 0;
    // Folders are left out of the count, among them the entries for the folder itself and its
    // parent. When nothing can be listed the loop does not run, the count stays 0 and the check
    // for 3 fails.
    WIN32_FIND_DATA trovato;
    HANDLE h = FindFirstFile(cartella + "/*", &trovato);
    for (BOOL altro = h != INVALID_HANDLE_VALUE; altro; altro = FindNextFile(h, &trovato))
        if (!(trovato.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++file;
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    EXPECT_EQ(file, 3);
}

// From 2000 on, the dimension style names its text style by handle (340): the text style's own
// (5), not whatever the writer's memory held.
TEST(Codici, StileQuotaNominaLoStileDiTesto)
{
    const CString nativo = PercorsoTest("stili.qdx"), dxf = PercorsoTest("stili.dxf");
    {
        CVantrelDoc doc(false, false, false, false, false, false);
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 1)));
        ASSERT_TRUE(doc.ScriviDisegno(nativo, 0, true));
    }
    ASSERT_EQ(EsportaDXF(nativo, dxf, 8), PATHMORPH_OK);
    std::istringstream righe(SenzaCR(LeggiFile(dxf)));
    std::vector<std::pair<int, std::string>> coppie;
    // Two lines make one pair, so code and value must be read together: one line too many or too
    // few would shift all that follows, and stoi throws on a code that is no number.
    for (std::string codice, valore; std::getline(righe, codice) && std::getline(righe, valore);)
        coppie.emplace_back(std::stoi(codice), valore);
    std::string record, stileTesto, nominato;
    int stiliQuota = 0;
    for (const auto& [codice, valore] : coppie) {
        // Code 0 opens a record and the pairs after it belong to that record until the next 0. The
        // handle of the STYLE table itself is not taken, since its record is TABLE and not STYLE.
        if (codice == 0) record = valore;
        if (record == "STYLE" && codice == 5) stileTesto = valore;
        if (record == "DIMSTYLE" && codice == 340) nominato = valore, ++stiliQuota;
    }
    EXPECT_EQ(stiliQuota, 1);
    EXPECT_FALSE(stileTesto.empty());
    EXPECT_EQ(nominato, stileTesto);
}

// ESC: the callback answers 0; the run stops with its code and leaves no native file.
TEST(Codici, EscFermaLaConversioneETogliIlFile)
{
    const CString dxf = PercorsoTest("lungo.dxf");
    std::string corpo;
    for (int i = 0; i < 5000; ++i) corpo += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n11\n1\n21\n1\n";
    ScriviFile(dxf, "0\nSECTION\n2\nENTITIES\n" + corpo + "0\nENDSEC\n0\nEOF\n");
    struct Stato
    {
        int fase = 0, passi = 0, fermaDopo = -1;
    } stato;
    // A negative value announces the number of steps, a positive one counts as a step, and 0
    // changes neither. With fermaDopo at 3 the third positive call brings passi to 3 and answers
    // 0; at -1 the answer stays 1. The lambda captures nothing, so its state has to come through
    // contesto.
    auto progresso = [](int valore, void* contesto) {
        Stato* s = static_cast<Stato*>(contesto);
        if (valore < 0) s->fase = -valore;
        if (valore > 0) ++s->passi;
        return s->fermaDopo >= 0 && s->passi >= s->fermaDopo ? 0 : 1;
    };
    const CString qdx = PercorsoTest("lungo.qdx");
    EXPECT_EQ(ImportaDXF(dxf, qdx, 0, progresso, &stato), PATHMORPH_OK);
    EXPECT_GT(stato.fase, 10);
    EXPECT_GE(stato.passi, 10);
    EXPECT_LE(stato.passi, stato.fase);

    stato = Stato{};
    stato.fermaDopo = 3;
    // An older file stands at the target, so its absence afterwards shows that the stopped run
    // took it away and did not merely write nothing.
    ScriviFile(qdx, "vecchio");
    EXPECT_EQ(ImportaDXF(dxf, qdx, 0, progresso, &stato), PATHMORPH_INTERROTTO);
    EXPECT_EQ(stato.passi, 3);
    EXPECT_FALSE(Esiste(qdx));
}

// Without a graphical application the fonts cannot measure texts (they would abort the
// process): both conversions say so with their code and write nothing.
TEST(Codici, SenzaApplicazioneGraficaNienteENessunArresto)
{
    const CString dxf = PercorsoTest("grafica.dxf"), qdx = PercorsoTest("grafica.qdx"), uscita = PercorsoTest("grafica-uscita.dxf");
    ScriviFile(dxf, "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nTESTI\n10\n1\n20\n2\n40\n3\n1\nabc\n0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(ImportaDXF(dxf, qdx, 0, nullptr, nullptr), PATHMORPH_OK);
    // The check is set for the whole process. The destructor puts the usual one back even when an
    // assertion leaves the test early, so later tests do not inherit the refusal.
    struct Ripristino
    {
        ~Ripristino() { ImpostaVerificaGraficaPathmorph(nullptr); }
    } ripristino;
    ImpostaVerificaGraficaPathmorph([] { return false; });
    const CString altro = PercorsoTest("grafica2.qdx");
    EXPECT_EQ(ImportaDXF(dxf, altro, 0, nullptr, nullptr), PATHMORPH_SERVE_GRAFICA);
    EXPECT_FALSE(Esiste(altro));
    EXPECT_EQ(EsportaDXF(qdx, uscita, 8), PATHMORPH_SERVE_GRAFICA);
    EXPECT_FALSE(Esiste(uscita));
    ImpostaVerificaGraficaPathmorph(nullptr);
    EXPECT_EQ(EsportaDXF(qdx, uscita, 8), PATHMORPH_OK);
}

} // namespace
