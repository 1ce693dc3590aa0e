// Block libraries: the global list file, finding a block in a library drawing, the folder list
// and the search by name.
#include <gtest/gtest.h>

#include <cstdio>

#include "SupportoLibrerie.h"
#include "blocks/Librerie.h"
#include "platform/core/FileSystem.h"

namespace {

// Binary mode keeps the bytes as given, so "\r\n" reaches the reader unchanged on any platform. A
// file of the same name is overwritten, which lets the cases below share one.
CString ScriviTesto(const char* nome, const char* testo)
{
    const CString percorso = CartellaTest() + nome;
    FILE* f = std::fopen(percorso, "wb");
    EXPECT_NE(f, nullptr);
    std::fputs(testo, f);
    std::fclose(f);
    return percorso;
}

} // namespace

TEST(LibrerieGlobali, GiroCompletoEStranezzeDelFile)
{
    CStringArray lista;
    lista.Add("/lib/uno.qdx#Pezzo");
    lista.Add("/lib/due.qdx#a\\b");
    const CString percorso = CartellaTest() + "GloLib.txt";
    ASSERT_TRUE(ScriviLibrerieGlobaliIn(percorso, lista));
    CStringArray letta;
    ASSERT_TRUE(LeggiLibrerieGlobaliDa(percorso, letta));
    ASSERT_EQ(letta.GetSize(), 2);
    EXPECT_EQ(letta[0], lista[0]);
    EXPECT_EQ(letta[1], lista[1]);
    // An entry is the file path, then '#', then the block path. The backslash of a nested block
    // belongs to the name and survives the round trip.
    EXPECT_EQ(NomeVoceGlobale(letta[1]), "a\\b");
    EXPECT_EQ(FileVoceGlobale(letta[0]), "/lib/uno.qdx");
    EXPECT_EQ(TrovaVoceGlobale(letta, "PEZZO"), 0);

    // The first line holds the count. In the first case it says 2 but one line follows: entry 0 is
    // "x#a" with its blanks and line end trimmed, entry 1 is empty. A huge count is cut to
    // MASSIMO_VOCI_GLOBALI.
    const struct
    {
        const char* testo;
        int conta;
        const char* primo;
    } casi[] = {
        {"2\n  x#a \r\n", 2, "x#a"},   // count beyond the lines: the rest empty
        {"-5\nx#a\n", 0, ""},          // a negative count lists nothing
        {"999999999\n", MASSIMO_VOCI_GLOBALI, ""},
        {"", 0, ""},
    };
    // The same array is reused, so each read must replace the old contents: the second case has to
    // bring it from two entries down to none.
    for (const auto& c : casi) {
        ASSERT_TRUE(LeggiLibrerieGlobaliDa(ScriviTesto("glo.txt", c.testo), letta)) << c.testo;
        ASSERT_EQ(letta.GetSize(), c.conta) << c.testo;
        if (c.conta > 0) {
            EXPECT_EQ(letta[0], c.primo);
        }
        if (c.conta > 1) {
            EXPECT_TRUE(letta[1].IsEmpty());
        }
    }
    // A missing list file counts as an empty list, not as a failure.
    EXPECT_TRUE(LeggiLibrerieGlobaliDa(CartellaTest() + "manca.txt", letta));
    EXPECT_EQ(letta.GetSize(), 0);
}

TEST(LibrerieGlobali, CartellaMancanteNonScrive)
{
    CStringArray lista;
    // The parent folders do not exist and are not created, so the write reports failure.
    EXPECT_FALSE(ScriviLibrerieGlobaliIn(CartellaTest() + "manca/dentro/GloLib.txt", lista));
}

TEST(Librerie, CercaBloccoInFileTrovaIlBloccoAnnidato)
{
    RegistratiLibrerie registrati;
    const CString percorso = ScriviDisegnoLibreria(CartellaTest() + "annidati.qdx");
    CBlocco* copia = nullptr;
    // The block path is matched without regard to case, one level per backslash: "A\B" finds "b"
    // inside "a". The copy handed back belongs to the caller.
    ASSERT_TRUE(CercaBloccoInFile(percorso, "A\\B", &copia));
    std::unique_ptr<CBlocco> tieni(copia);
    ASSERT_NE(copia, nullptr);
    EXPECT_EQ(copia->nome, "b");
    EXPECT_EQ(copia->fileLibreria, percorso);
    EXPECT_EQ(copia->tempoLibreria.GetTime(), OraFileTest(percorso).GetTime());
    EXPECT_EQ(copia->marca, 1);
    // Without an output pointer the call only tells whether the block exists.
    EXPECT_TRUE(CercaBloccoInFile(percorso, "c", nullptr));
    // A failed search sets the pointer to null. The earlier copy is not lost, since tieni owns it.
    EXPECT_FALSE(CercaBloccoInFile(percorso, "b", &copia)); // only by its path
    EXPECT_EQ(copia, nullptr);
    EXPECT_FALSE(CercaBloccoInFile(CartellaTest() + "manca.qdx", "a", &copia));
}

TEST(Librerie, PercorsiConfinatiNellaCartella)
{
    const struct
    {
        const char* nome;
        bool valido;
    } casi[] = {{"pezzi.qdx", true}, {"pezzi", true}, {"", false},          {"..", false},
                {"../x.qdx", false}, {"a\\b.qdx", false}, {"a/b.qdx", false}, {"c:x.qdx", false},
                {"x..qdx", true}};
    for (const auto& c : casi) {
        EXPECT_EQ(NomeFileLibreriaValido(c.nome), c.valido) << c.nome;
        // A refused name gives an empty path, so both functions must agree on each case.
        // Separators, a colon, an empty name and ".." alone are refused; two dots inside a longer
        // name, as in "x..qdx", are accepted.
        EXPECT_EQ(PercorsoInLibreria("/lib\\", c.nome).IsEmpty(), !c.valido) << c.nome;
    }
    // The folder already ends in a backslash, so no second one is added.
    EXPECT_EQ(PercorsoInLibreria("/lib\\", "p.qdx"), "/lib\\p.qdx");
    EXPECT_EQ(TitoloDisegnoLibreria("pezzi.v2.qdx"), "pezzi");
}

TEST(Librerie, ElencoDelleCartelle)
{
    CElencoLibrerie elenco;
    EXPECT_TRUE(elenco.AggiungiLibreria("/lib/uno\\\\", "Uno"));
    EXPECT_EQ(elenco.percorsi[0], "/lib/uno");
    EXPECT_FALSE(elenco.AggiungiLibreria("/lib/altro", "UNO"));
    // Once its trailing backslash is stripped nothing is left of this path, so it is refused.
    EXPECT_FALSE(elenco.AggiungiLibreria("\\", "vuota"));
    // Closing frees the title but keeps the slot, so later indices do not shift: "UNO" can be
    // added again and the size becomes 2, not 1.
    elenco.ChiudiLibreria(0);
    EXPECT_TRUE(elenco.AggiungiLibreria("/lib/altro", "UNO"));
    EXPECT_EQ(elenco.GetSize(), 2);
}

TEST(Librerie, CercaPerNomePrimaLeDefinizioniPoiIFile)
{
    RegistratiLibrerie registrati;
    const CString cartella = CartellaTest() + "libreria";
    ASSERT_TRUE(CreateDirectory(cartella, nullptr));
    ScriviDisegnoLibreria(cartella + "/pezzi.qdx");
    // The global file also holds an "a", so the file name of the block found tells which source
    // was searched first.
    const CString globale = ScriviDisegnoLibreria(CartellaTest() + "globale.qdx", 7);

    CVantrelDoc doc;
    PreparaLivelli(doc, 1);
    // The search takes block definitions from layer -3, so "C" must be put there to be found.
    doc.livelli.Add(new CLivello(-3, "Blocchi", 0, 1, 0, LIVELLO_STANDARD));
    doc.AggiungiEnteAlLivello(BloccoSegmento("C", 0, 1), -3);
    CStringArray globali;
    globali.Add(globale + "#a");
    CStringArray cartelle;
    cartelle.Add(cartella);

    // The document's own definition wins over the "c" in the folder's drawing, and the names match
    // whatever their case.
    BloccoTrovato t = CercaBloccoPerNome(doc, "c", globali, cartelle);
    ASSERT_NE(t.definizione, nullptr);
    EXPECT_EQ(t.definizione->nome, "C");

    // No definition is called "a", so the global list answers next, before the folder.
    t = CercaBloccoPerNome(doc, "A", globali, cartelle);
    ASSERT_TRUE(t.caricato);
    EXPECT_EQ(t.caricato->fileLibreria, globale);

    // The global entry names "a" and does not match the nested path, so the search goes on to the
    // folder's drawings.
    t = CercaBloccoPerNome(doc, "a\\b", globali, cartelle);
    ASSERT_TRUE(t.caricato);
    EXPECT_EQ(t.caricato->nome, "b");
    EXPECT_NE(t.caricato->fileLibreria.Find("pezzi.qdx"), -1);

    EXPECT_EQ(CercaBloccoPerNome(doc, "nessuno", globali, cartelle).Blocco(), nullptr);
}
