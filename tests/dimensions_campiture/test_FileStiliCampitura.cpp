// Hatch-style files: the archive form, older schemas, damaged files and the file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Campiture.h"
#include "entities/CSegmento.h"
#include "integration/ServiziSistema.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"

namespace {

// A folder inside the test's own, with its trailing separator.
CString Sottocartella(const char* nome)
{
    // Adds a slash to the test folder only when it has none, so the result ends in exactly one
    // separator however CartellaTest() returns it. An empty folder gets no slash, which would
    // otherwise turn the path into one at the root.
    CString c = CartellaTest();
    if (!c.IsEmpty() && c[c.GetLength() - 1] != '/') c += '/';
    return c + nome + "/";
}

// A pattern style with a picture file and a block of two strokes, so that every field is written.
void RiempiStileCompleto(CStileCampitura& s, const char* nome)
{
    // The name is set after this call because RiempiStileMotivo gives the style a name of its own,
    // and the name decides which file is written.
    RiempiStileMotivo(s);
    s.nomeStile = nome;
    s.fileImmagine = "foto.png";
    s.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 4, 0, 0));
    s.bloccoMotivo.AggiungiEnte(new CSegmento(4, 0, 0, 4, 3, 0));
}

// Gives each test a folder for style files and points the registry at it, so saving and loading by
// name meet in the same place.
class FileStili : public ::testing::Test
{
protected:
    // A fatal failure in here makes the framework skip the test body, so no test runs against a
    // folder that was not set.
    void SetUp() override { ImpostaCartella(Sottocartella("Stili")); }

    void ImpostaCartella(const CString& cartella)
    {
        // The folder must exist before a style is saved in it. The ASSERT below leaves only this
        // helper: a test that calls it directly goes on afterwards.
        QDirCrea(cartella);
        ASSERT_TRUE(ScriviRegistroStringa(RadiceRegistro(), cartella, "PercorsoCampiture", ""));
    }
    static void QDirCrea(const CString& cartella)
    {
        std::string comando = static_cast<const char*>(cartella);
        // Creates missing parent folders too and accepts a folder that is already there, which
        // matters because SetUp runs again for each test.
        std::filesystem::create_directories(comando);
    }
};

// The archive of one style object written with the given schema word and fields.
template <class Campi>
std::string Archivio(WORD schema, Campi scriviCampi)
{
    // Declared outside the inner block so that it outlives the archive that writes into it.
    CMemFile memoria;
    {
        CArchive ar(&memoria, CArchive::store);
        // Builds by hand the header of a new class: the tag 0xFFFF, the schema, the name length
        // and then the name without a terminator. That is 2 + 2 + 2 + 15 = 21 bytes, and it lets a
        // test claim any schema, even one the current writer no longer produces.
        ar << static_cast<WORD>(0xFFFF) << schema << static_cast<WORD>(15);
        ar.Write("CStileCampitura", 15);
        scriviCampi(ar);
        // Close flushes what the archive still buffers. Copying the memory file before this could
        // miss the last fields.
        ar.Close();
    }
    const std::vector<BYTE> b = memoria.CopiaContenuto();
    // Built from a byte range, not from a C string, because the content is full of zero bytes.
    return std::string(b.begin(), b.end());
}

// Fields 1 to 20, the same in every schema.
void CampiComuni(CArchive& ar)
{
    // The C++ type of each value sets its width in the archive: 15.0 takes eight bytes and 0 takes
    // four. Changing a literal's type shifts every field after it.
    ar << 15.0 << 0 << CString("vecchio.qdx");
    ar << 30.0 << static_cast<UINT>(0x0000FF) << 2.5 << 2 << 1;
    ar << 60.0 << static_cast<UINT>(0x00FF00) << 0 << 4.0 << 3 << 2 << 1;
    // The name differs from the one the tests ask for, to show which of the two wins. The closing
    // 7.0 is the pattern spacing that schema 0 uses in both directions.
    ar << CString("Nel file") << 1.0 << 2.0 << 0.5 << 7.0;
}

TEST_F(FileStili, IntestazioneERitornoIdentico)
{
    CStileCampitura s;
    RiempiStileCompleto(s, "Completo");
    ASSERT_TRUE(SalvaStileCampitura(s));
    const CString percorso = PercorsoStileCampitura("Completo");
    EXPECT_EQ(percorso, Sottocartella("Stili") + "Completo.lcp");
    const std::string byte = LeggiFile(percorso);
    ASSERT_GT(byte.size(), 21u);
    // The length 6 is given because the literal holds zero bytes and would otherwise end at the
    // first one. Words are stored low byte first, so 05 00 is schema 5 and 0F 00 is the name
    // length 15.
    EXPECT_EQ(byte.substr(0, 21), std::string("\xFF\xFF\x05\x00\x0F\x00", 6) + "CStileCampitura");

    // Only the name is set: it is all the loader needs to find the file, and the other values must
    // come from there.
    CStileCampitura letto("Completo");
    ASSERT_EQ(CaricaStileCampituraEsito(letto), EsitoFileStile::Letto);
    EXPECT_TRUE(letto.caricato);
    EXPECT_EQ(letto.tipoCampitura, CAMPITURA_MOTIVO);
    EXPECT_DOUBLE_EQ(letto.quotaZ, -3);
    EXPECT_DOUBLE_EQ(letto.distanzaBordo, 0.75);
    EXPECT_EQ(letto.coloreRiempimento, 0x123456u);
    EXPECT_EQ(letto.fileImmagine, "foto.png");
    EXPECT_EQ(letto.disposizione, 2);
    ASSERT_EQ(letto.bloccoMotivo.enti.GetSize(), 2);
    // Written again: the same bytes.
    ASSERT_TRUE(SalvaStileCampitura(letto));
    // Comparing whole files also covers the fields that have no check of their own above.
    EXPECT_EQ(LeggiFile(percorso), byte);
}

TEST_F(FileStili, SchemiVecchi)
{
    struct Caso
    {
        WORD schema;
        // Writes the fields from 21 on, the part that differs between schemas.
        std::function<void(CArchive&)> resto;
        std::function<void(const CStileCampitura&)> verifica;
    };
    const Caso casi[] = {
        {0,
         [](CArchive& ar) { ar << 5 << 0; }, // type as an int, no pattern options, no members
         [](const CStileCampitura& s) {
             // The type was written as 5 and is expected to come out as a line fill.
             EXPECT_EQ(s.tipoCampitura, CAMPITURA_LINEE);
             // Schema 0 has no second spacing, so the 7.0 from the common fields serves here. The
             // later schemas bring their own, the 9.0 in the next cases.
             EXPECT_DOUBLE_EQ(s.spaziaturaY, 7.0);
             EXPECT_EQ(s.disposizione, 0);
             EXPECT_EQ(s.intera, 0);
             EXPECT_EQ(s.coloreRiempimento, 0xFFFFFFu);
         }},
        {1,
         [](CArchive& ar) { ar << 9.0 << 0 << 1 << 1 << 0 << 0 << 0 << 0 << 2 << 0; },
         [](const CStileCampitura& s) {
             // After the spacing 9.0 come the type 0, six flags, the arrangement 2 and a member
             // count of 0. The type is still a four-byte int here.
             EXPECT_EQ(s.tipoCampitura, CAMPITURA_MOTIVO);
             EXPECT_DOUBLE_EQ(s.spaziaturaY, 9.0);
             EXPECT_EQ(s.intera, 1);
             EXPECT_EQ(s.disposizione, 2);
         }},
        {4,
         [](CArchive& ar) {
             // The type is now a two-byte short. Written as an int it would push the flags, the
             // arrangement and the member count two bytes out of place.
             ar << 9.0 << static_cast<short>(3) << 0 << 0 << 0 << 0 << 0 << 0 << 1 << 0;
             ar << static_cast<UINT>(0x0000FF) << 1.5 << CString("");
         },
         [](const CStileCampitura& s) {
             EXPECT_EQ(s.tipoCampitura, CAMPITURA_PIENA);
             EXPECT_EQ(s.coloreRiempimento, 0x0000FFu);
             EXPECT_DOUBLE_EQ(s.distanzaBordo, 1.5);
             // No height is written in this case, so the default must survive.
             EXPECT_DOUBLE_EQ(s.quotaZ, 0);
         }},
    };
    for (const Caso& c : casi) {
        // The same file is overwritten for each schema. Capturing by reference is fine because
        // Archivio calls the function before it returns.
        ScriviFile(PercorsoStileCampitura("Vecchio"), Archivio(c.schema, [&](CArchive& ar) {
                       CampiComuni(ar);
                       c.resto(ar);
                   }));
        CStileCampitura s("Vecchio");
        ASSERT_EQ(CaricaStileCampituraEsito(s), EsitoFileStile::Letto) << c.schema;
        // The name stored in the file never replaces the one asked for.
        EXPECT_EQ(s.nomeStile, "Vecchio");
        EXPECT_DOUBLE_EQ(s.angoloMotivo, 15.0);
        EXPECT_EQ(s.colore1, 0x0000FFu);
        EXPECT_EQ(s.tipoLinea2, 1);
        c.verifica(s);
    }
}

TEST_F(FileStili, FileGuastoRendeLoStileIncompleto)
{
    // Saved first to get real bytes from the current writer, which the first damaged case then
    // cuts in half.
    CStileCampitura buono;
    buono.nomeStile = "Guasto";
    ASSERT_TRUE(SalvaStileCampitura(buono));
    const std::string byte = LeggiFile(PercorsoStileCampitura("Guasto"));
    const std::string guasti[] = {
        byte.substr(0, byte.size() / 2),
        "non un archivio",
        Archivio(5, [](CArchive& ar) { ar << 1.0; }),
        // A member count that the file cannot hold.
        Archivio(2, [](CArchive& ar) {
            // The count is the last value, after six flags and the arrangement. Nothing follows
            // it, so a reader that trusted it would ask for a million members from an exhausted
            // file.
            CampiComuni(ar);
            ar << 9.0 << static_cast<short>(1) << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 1000000;
        }),
        Archivio(2, [](CArchive& ar) {
            CampiComuni(ar);
            ar << 9.0 << static_cast<short>(1) << 0 << 0 << 0 << 0 << 0 << 0 << 0 << -1;
        }),
        // Values no style holds: type 9, arrangement 5.
        Archivio(3, [](CArchive& ar) {
            // Complete apart from the type, with the colour and the border distance that schema 3
            // adds, so the bad value alone must cause the refusal.
            CampiComuni(ar);
            ar << 9.0 << static_cast<short>(9) << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0u << 0.0;
        }),
        Archivio(3, [](CArchive& ar) {
            CampiComuni(ar);
            ar << 9.0 << static_cast<short>(1) << 0 << 0 << 0 << 0 << 0 << 0 << 5 << 0 << 0u << 0.0;
        }),
        // A newer schema.
        Archivio(6, [](CArchive& ar) { CampiComuni(ar); }),
    };
    for (const std::string& contenuto : guasti) {
        ScriviFile(PercorsoStileCampitura("Guasto"), contenuto);
        CStileCampitura s("Guasto");
        // A marker set before loading. A refused file must leave it at 4, while the type becomes
        // not set so that the style cannot pass as complete.
        s.origineX = 4;
        EXPECT_EQ(CaricaStileCampituraEsito(s), EsitoFileStile::Illeggibile) << contenuto.size();
        EXPECT_EQ(s.tipoCampitura, CAMPITURA_NON_IMPOSTATA);
        EXPECT_FALSE(s.Completo(false));
        EXPECT_FALSE(s.caricato);
        EXPECT_EQ(s.nomeStile, "Guasto");
        EXPECT_DOUBLE_EQ(s.origineX, 4);
    }
    // The file still holds the last damaged content, so the plain true-or-false form has to fail
    // as well.
    CStileCampitura s("Guasto");
    EXPECT_FALSE(CaricaStileCampitura(s));
}

TEST_F(FileStili, NomiEFileMancanti)
{
    // A missing file is a milder case than a damaged one: the style keeps its values and its type
    // stays usable.
    CStileCampitura mancante("Non esiste");
    mancante.angolo1 = 10;
    EXPECT_EQ(CaricaStileCampituraEsito(mancante), EsitoFileStile::NonAperto);
    EXPECT_DOUBLE_EQ(mancante.angolo1, 10);
    EXPECT_EQ(mancante.tipoCampitura, CAMPITURA_LINEE);

    // Names that are empty, climb out of the folder, hold a separator or a colon, or contain a
    // line break. Each gives an empty path, so saving and loading stop before touching the disk.
    for (const char* nome : {"", "../fuori", "a/b", "a\\b", "c:x", "..", "riga\nnuova"}) {
        EXPECT_FALSE(NomeStileCampituraValido(nome)) << nome;
        EXPECT_TRUE(PercorsoStileCampitura(nome).IsEmpty()) << nome;
        CStileCampitura s(nome);
        EXPECT_FALSE(SalvaStileCampitura(s)) << nome;
        EXPECT_EQ(CaricaStileCampituraEsito(s), EsitoFileStile::NonAperto) << nome;
    }
    // From the folder "Stili" the name "../fuori" would have landed here, one level up.
    EXPECT_FALSE(std::filesystem::exists(std::string(CartellaTest()) + "/fuori.lcp"));
    EXPECT_TRUE(NomeStileCampituraValido("Mattoni 3, rossi"));
}

TEST_F(FileStili, CartellaSenzaSeparatore)
{
    CString senza = Sottocartella("Senza");
    // Drops the final slash, so the registry holds a folder such as ".../Senza" and the reader has
    // to put the separator back.
    senza = senza.Left(senza.GetLength() - 1);
    ImpostaCartella(senza);
    EXPECT_EQ(LeggiPercorsoCampiture(), Sottocartella("Senza"));
    CStileCampitura s("Dentro");
    ASSERT_TRUE(SalvaStileCampitura(s));
    EXPECT_TRUE(std::filesystem::exists(std::string(Sottocartella("Senza")) + "Dentro.lcp"));
    // Without the separator the two names would run together as "SenzaDentro.lcp", next to the
    // folder instead of inside it.
    EXPECT_FALSE(std::filesystem::exists(std::string(senza) + "Dentro.lcp"));
}

TEST_F(FileStili, StileCorrenteLettoAlPrimoUso)
{
    // The reference stays valid across calls and names one shared object. The checks below hold
    // only if nothing has loaded that object earlier in the process.
    CStileCampitura& corrente = StileCampituraCorrente();
    EXPECT_EQ(&StileCampituraCorrente(), &corrente);
    EXPECT_EQ(corrente.nomeStile, "[blank]");
    EXPECT_FALSE(corrente.caricato); // no file yet: tried again next time
    // A default style is named "[blank]" like the current one, so saving it creates the very file
    // the current style is waiting for.
    CStileCampitura salvato;
    salvato.angolo1 = 33;
    ASSERT_TRUE(SalvaStileCampitura(salvato));
    // This call makes the new attempt to load. The older reference sees the result because both
    // name the same object.
    EXPECT_DOUBLE_EQ(StileCampituraCorrente().angolo1, 33);
    EXPECT_TRUE(corrente.caricato);
}

// Every cut and many changed bytes of a good file: read or refused, never a crash.
TEST_F(FileStili, FuzzDelLettore)
{
    CStileCampitura s;
    RiempiStileCompleto(s, "Fuzz");
    ASSERT_TRUE(SalvaStileCampitura(s));
    const CString percorso = PercorsoStileCampitura("Fuzz");
    const std::string buono = LeggiFile(percorso);
    // Goes from the empty file to one byte short of the whole. The full length is left out because
    // it would be read correctly.
    for (size_t n = 0; n < buono.size(); ++n) {
        ScriviFile(percorso, buono.substr(0, n));
        CStileCampitura letto("Fuzz");
        EXPECT_EQ(CaricaStileCampituraEsito(letto), EsitoFileStile::Illeggibile) << n;
    }
    // A fixed seed repeats the same damage on each run, so a failure can be reproduced.
    uint32_t seme = 12345;
    auto caso = [&] {
        seme = seme * 1664525u + 1013904223u;
        // The multiplication wraps at 32 bits by design. The low eight bits are dropped because in
        // this kind of generator they repeat after short cycles.
        return seme >> 8;
    };
    for (int i = 0; i < 2000; ++i) {
        std::string guasto = buono;
        // Changes one to four bytes: i = 0 gives one, i = 3 gives four. A new byte may equal the
        // old one or fall in a harmless place, so a successful read is accepted too.
        for (int k = 0; k < 1 + i % 4; ++k) guasto[caso() % guasto.size()] = static_cast<char>(caso() & 0xFF);
        ScriviFile(percorso, guasto);
        CStileCampitura letto("Fuzz");
        const EsitoFileStile esito = CaricaStileCampituraEsito(letto);
        EXPECT_NE(esito, EsitoFileStile::NonAperto);
        if (esito == EsitoFileStile::Illeggibile) {
            EXPECT_FALSE(letto.Completo(false));
        }
    }
}

} // namespace
