#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/core/CFile.h"
#include "platform/core/CMemFile.h"
#include "platform/core/CStdioFile.h"
#include "platform/core/FileSystem.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "support/Messaggi.h"

namespace {

std::string Contenuto(const CString& percorso)
{
    std::ifstream f(percorso.GetString(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void Crea(const CString& percorso, const std::string& testo)
{
    std::ofstream f(percorso.GetString(), std::ios::binary | std::ios::trunc);
    f << testo;
}

// The reference reader's terminator: where its copy into a '#'-filled buffer ended.
int FineCopiaRiferimento(const char* a, int dimensione)
{
    for (int k = dimensione - 1; k >= 0; --k)
        if (a[k] == '\0') return k;
    return 0;
}

// The same text in two temporary streams, one for the reference reader and one for the reader
// tested, the second with a stream buffer of the given size (0: the default).
struct DueStream
{
    std::FILE* vecchio = std::tmpfile();
    std::FILE* nuovo = std::tmpfile();
    bool pronti = false;
    explicit DueStream(const std::string& testo, size_t buffer = 0)
    {
        if (!vecchio || !nuovo) return;
        if (buffer > 0 && std::setvbuf(nuovo, nullptr, _IOFBF, buffer) != 0) return;
        std::fwrite(testo.data(), 1, testo.size(), vecchio);
        std::fwrite(testo.data(), 1, testo.size(), nuovo);
        std::rewind(vecchio);
        std::rewind(nuovo);
        pronti = true;
    }
    ~DueStream()
    {
        if (vecchio) std::fclose(vecchio);
        if (nuovo) std::fclose(nuovo);
    }
    DueStream(const DueStream&) = delete;
    DueStream& operator=(const DueStream&) = delete;
};

// After one read of each reader into '#'-filled buffers a and b: where the reference copied a line,
// the same bytes up to its terminator and nothing written past the caller's size; the two streams
// at one place either way.
void StessaRigaLetta(const char* a, const char* b, bool copiata, int dimensione, const DueStream& s, int prova, int chiamata)
{
    if (copiata) {
        const int n = FineCopiaRiferimento(a, dimensione);
        ASSERT_EQ(std::memcmp(a, b, static_cast<size_t>(n) + 1), 0) << prova << " " << chiamata;
        ASSERT_EQ(b[dimensione], '#');
    }
    ASSERT_EQ(std::ftell(s.vecchio), std::ftell(s.nuovo)) << prova << " " << chiamata;
}

} // namespace

TEST(CFile, ReadWriteSeekLengthAndNames)
{
    const CString percorso = CartellaTest() + "dati.bin";
    CFile f;
    ASSERT_TRUE(f.Open(percorso, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary | CFile::shareExclusive));
    f.Write("abcdef", 6);
    EXPECT_EQ(f.GetLength(), 6u);
    EXPECT_EQ(f.Seek(-2, CFile::end), 4u);
    char b[8] = {};
    EXPECT_EQ(f.Read(b, 8), 2u);
    EXPECT_STREQ(b, "ef");
    f.SeekToBegin();
    EXPECT_EQ(f.GetPosition(), 0u);
    f.SetLength(3);
    EXPECT_EQ(f.SeekToEnd(), 3u);
    EXPECT_STREQ(f.GetFileName(), "dati.bin");
    EXPECT_STREQ(f.GetFileTitle(), "dati");
    EXPECT_EQ(f.GetFilePath(), percorso);
    try {
        f.Seek(-10, CFile::current);
        ADD_FAILURE();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
    f.Close();
    CFileStatus stato;
    ASSERT_TRUE(CFile::GetStatus(percorso, stato));
    EXPECT_EQ(stato.m_size, 3u);
    EXPECT_STREQ(stato.m_szFullName, percorso);
    EXPECT_EQ(stato.m_attribute, CFile::normal);
    // modeNoTruncate keeps the contents.
    CFile g(percorso, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    EXPECT_EQ(g.GetLength(), 3u);
}

TEST(CFile, OpenFailuresGiveTheCauseOrThrow)
{
    struct Caso { CString percorso; UINT modo; int causa; };
    const Caso casi[] = {
        {CartellaTest() + "manca.txt", CFile::modeRead, CFileException::fileNotFound},
        {CartellaTest() + "cartella/che/manca.txt", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
        {CartellaTest(), CFile::modeRead, CFileException::accessDenied},
    };
    for (const auto& c : casi) {
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.percorso, c.modo, &e));
        EXPECT_EQ(e.m_cause, c.causa) << c.percorso.GetString();
        EXPECT_EQ(e.m_strFileName, c.percorso);
    }
    try {
        CFile f(CartellaTest() + "manca.txt", CFile::modeRead);
        ADD_FAILURE();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_lOsError, ERROR_FILE_NOT_FOUND);
        MessaggiRegistrati messaggi;
        e->ReportError();
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_NE(messaggi.Testi()[0].Find("manca.txt"), -1);
        e->Delete();
    }
    try {
        CFile::Remove(CartellaTest() + "manca.txt");
        ADD_FAILURE();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

TEST(CFile, RenameRefusesToReplace)
{
    const CString a = CartellaTest() + "a.txt", b = CartellaTest() + "b.txt", c = CartellaTest() + "c.txt";
    Crea(a, "A");
    Crea(b, "B");
    try {
        CFile::Rename(a, b);
        ADD_FAILURE();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        e->Delete();
    }
    CFile::Rename(a, c);
    EXPECT_EQ(Contenuto(c), "A");
    EXPECT_EQ(Contenuto(b), "B");
    CFile::Remove(b);
    CFile::Remove(c);
}

TEST(CMemFile, GrowsAttachesAndDetaches)
{
    CMemFile m(1);
    std::string grande(100000, 'x');
    for (int i = 0; i < 10; ++i) m.Write(grande.data(), static_cast<UINT>(grande.size()));
    EXPECT_EQ(m.GetLength(), 1000000u);
    m.Seek(1000010, CFile::begin);
    m.Write("!", 1); // a gap is zero-filled
    EXPECT_EQ(m.CopiaContenuto()[1000005], 0);
    BYTE* dati = m.Detach();
    std::free(dati);
    EXPECT_EQ(m.GetLength(), 0u);

    BYTE fisso[4] = {1, 2, 3, 4};
    CMemFile f(fisso, 4);
    BYTE letti[8];
    EXPECT_EQ(f.Read(letti, 8), 4u);
    f.SeekToBegin();
    f.Write("\x09", 1);
    EXPECT_EQ(fisso[0], 9);
    f.SeekToEnd();
    try {
        f.Write("x", 1); // a fixed buffer cannot grow
        ADD_FAILURE();
    } catch (CMemoryException* e) {
        e->Delete();
    }
}

TEST(CStdioFile, TextModeWritesCrLfAndReadsEitherEnding)
{
    const CString percorso = CartellaTest() + "righe.txt";
    {
        CStdioFile f(percorso, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString("uno\n");
        f.WriteString("due\r\n"); // already Windows
        f.WriteString("tre");
        f.WriteString("\nquattro");
        f.Close();
    }
    EXPECT_EQ(Contenuto(percorso), "uno\r\ndue\r\ntre\r\nquattro");
    // A line holding a NUL ends at it, and the next line is read as its own.
    Crea(percorso, std::string("lf\ncrlf\r\nsolo\rcr\n\nn\0ul\nultima", 29));
    CStdioFile f(percorso, CFile::modeRead);
    CString r;
    const char* attese[] = {"lf", "crlf", "solo\rcr", "", "n", "ultima"};
    for (const char* a : attese) {
        ASSERT_TRUE(f.ReadString(r));
        EXPECT_STREQ(r, a);
    }
    EXPECT_FALSE(f.ReadString(r));
    f.SeekToBegin();
    char buffer[4];
    EXPECT_STREQ(f.ReadString(buffer, 4), "lf\n");
    EXPECT_STREQ(f.ReadString(buffer, 4), "crl");
    EXPECT_STREQ(f.ReadString(buffer, 4), "f\n");

    CStdioFile binario(percorso, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    binario.WriteString("a\nb");
    binario.Close();
    EXPECT_EQ(Contenuto(percorso), "a\nb");
}

TEST(LettoreTesto, FixedBuffersNeverOverrunAndSplitLongLines)
{
    const CString percorso = CartellaTest() + "lettura.txt";
    const std::string lunga(600, 'L');
    Crea(percorso, "breve\r\n" + lunga + "\r\nfine");
    CLettoreTesto l;
    ASSERT_TRUE(l.Apri(percorso));
    char buffer[256];
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_NE(l.LeggiRiga(buffer, 255), nullptr);
    EXPECT_STREQ(buffer, "breve\n");
    std::string ricomposta;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(l.LeggiRiga(buffer, 255), nullptr);
        EXPECT_LE(std::strlen(buffer), 254u);
        EXPECT_EQ(buffer[255], '#'); // past the size given nothing is touched
        ricomposta += buffer;
    }
    EXPECT_EQ(ricomposta, lunga + "\n");
    ASSERT_NE(l.LeggiRiga(buffer, 255), nullptr);
    EXPECT_STREQ(buffer, "fine");
    EXPECT_EQ(l.LeggiRiga(buffer, 255), nullptr);
    l.Chiudi();
    CString riga;
    ASSERT_TRUE(l.Apri(percorso));
    ASSERT_TRUE(l.LeggiRiga(riga));
    ASSERT_TRUE(l.LeggiRiga(riga));
    EXPECT_EQ(riga.GetLength(), 600);
    EXPECT_FALSE(l.Apri(CartellaTest() + "manca.txt"));
}

// A NUL is no character of a text line: the drawing reader's line ends there as a whole line, the
// rest of it dropped however long, the next line read as it stands, and the damage counted.
// Before, the line seemed cut at the NUL and the next line was read as its rest.
TEST(LettoreTesto, ALineWithANulEndsThereAndIsCounted)
{
    using namespace std::string_literals;
    const CString percorso = CartellaTest() + "nul.txt";
    Crea(percorso, "uno\r\nd\0ue\r\n"s + std::string(700, 'x') + "\0"s + std::string(700, 'y') + "\r\ntre\r\nq\0"s);
    const struct
    {
        std::string riga;
        unsigned danneggiate;
    } attese[] = {
        {"uno\n", 0}, {"d\n", 1}, {std::string(511, 'x'), 1}, {std::string(189, 'x') + "\n", 2}, {"tre\n", 2}, {"q\n", 3},
    };
    for (const bool dalBuffer : {true, false}) {
        ImpostaRigheDalBuffer(dalBuffer);
        CLettoreTesto l;
        ASSERT_TRUE(l.Apri(percorso));
        char buffer[512];
        for (const auto& a : attese) {
            int n = -1;
            ASSERT_NE(l.LeggiRiga(buffer, sizeof buffer, n), nullptr) << a.riga;
            EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), a.riga);
            EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
            EXPECT_EQ(l.RigheDanneggiate(), a.danneggiate) << a.riga;
        }
        EXPECT_EQ(l.LeggiRiga(buffer, sizeof buffer), nullptr);
    }
    ImpostaRigheDalBuffer(true);
}

// The character-by-character reader the line reader replaced, kept as the reference.
char* LeggiRigaCarattere(char* buffer, int dimensione, std::FILE* file)
{
    if (!buffer || dimensione <= 0 || !file) return nullptr;
    int n = 0;
    bool letto = false;
    while (n < dimensione - 1) {
        int c = getc_unlocked(file);
        if (c == EOF) break;
        letto = true;
        if (c == '\r') {
            const int dopo = getc_unlocked(file);
            if (dopo == '\n')
                c = '\n';
            else if (dopo != EOF)
                std::ungetc(dopo, file);
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return letto || dimensione == 1 ? buffer : nullptr;
}

// Random streams of CR, LF, NUL and letters read with random buffer sizes: every call returns the
// same bytes up to the terminator as the reference, and both end at the same place.
TEST(LettoreTesto, ReadsEveryStreamAsTheCharacterReader)
{
    unsigned seme = 12345;
    auto caso = [&seme](unsigned n) {
        seme = seme * 1103515245u + 12345u;
        return (seme >> 8) % n;
    };
    const char alfabeto[] = {'a', 'b', '\r', '\n', '\0', '\r'};
    for (int prova = 0; prova < 3000; ++prova) {
        std::string testo;
        const unsigned lunghezza = caso(60);
        for (unsigned i = 0; i < lunghezza; ++i) testo.push_back(alfabeto[caso(sizeof alfabeto)]);
        const DueStream s(testo);
        ASSERT_TRUE(s.pronti);
        for (int chiamata = 0; chiamata < 80; ++chiamata) {
            const int dimensione = static_cast<int>(caso(9));
            char a[16], b[16];
            std::memset(a, '#', sizeof a);
            std::memset(b, '#', sizeof b);
            const char* ra = LeggiRigaCarattere(a, dimensione, s.vecchio);
            const char* rb = LeggiRigaTesto(b, dimensione, s.nuovo);
            ASSERT_EQ(ra == nullptr, rb == nullptr) << prova << " " << chiamata;
            ASSERT_NO_FATAL_FAILURE(StessaRigaLetta(a, b, ra && dimensione > 0, dimensione, s, prova, chiamata));
        }
    }
}

// Lines longer than sixteen bytes into buffers of up to 120, from stream buffers of a few dozen
// bytes to the usual size (lines cut by the stream's buffer end, by the caller's size, at and
// next to every multiple of sixteen): the same bytes and places as the character reader, and the
// line's length, NULs in it counted.
TEST(LettoreTesto, ReadsLongLinesAsTheCharacterReader)
{
    unsigned seme = 987654321u;
    auto caso = [&seme](unsigned n) {
        seme = seme * 1103515245u + 12345u;
        return (seme >> 8) % n;
    };
    const char alfabeto[] = {'a', 'b', 'c', 'd', '1', '2', ',', '.', 'a', 'b', '\r', '\n', '\0'};
    const size_t bufferStream[] = {37, 64, 100, 4096};
    int conNul = 0;
    for (int prova = 0; prova < 800; ++prova) {
        std::string testo;
        const unsigned lunghezza = caso(1500);
        // Few line ends in some streams: lines longer than every buffer.
        const unsigned scelte = prova % 3 == 0 ? sizeof alfabeto - 3 : sizeof alfabeto;
        for (unsigned i = 0; i < lunghezza; ++i) testo.push_back(alfabeto[caso(scelte)]);
        if (prova % 3 == 0)
            for (unsigned i = 0; i < lunghezza; i += 1 + caso(200)) testo[i] = caso(2) ? '\n' : '\r';
        const DueStream s(testo, bufferStream[prova % std::size(bufferStream)]);
        ASSERT_TRUE(s.pronti);
        for (int chiamata = 0; chiamata < 400; ++chiamata) {
            const int dimensione = prova % 2 ? 1 + static_cast<int>(caso(120)) : 16 * (1 + static_cast<int>(caso(7))) + static_cast<int>(caso(3)) - 1;
            char a[128], b[128];
            std::memset(a, '#', sizeof a);
            std::memset(b, '#', sizeof b);
            const char* ra = LeggiRigaCarattere(a, dimensione, s.vecchio);
            int lunghezza = -2;
            const char* rb = LeggiRigaTesto(b, dimensione, s.nuovo, lunghezza);
            ASSERT_EQ(ra == nullptr, rb == nullptr) << prova << " " << chiamata;
            if (!ra) break;
            // Every line's own length, NULs counted.
            ASSERT_EQ(lunghezza, FineCopiaRiferimento(a, dimensione)) << prova << " " << chiamata;
            if (std::memchr(b, '\0', static_cast<size_t>(lunghezza))) ++conNul;
            ASSERT_NO_FATAL_FAILURE(StessaRigaLetta(a, b, true, dimensione, s, prova, chiamata));
        }
    }
    EXPECT_GT(conNul, 100);
}

TEST(ScrittoreTesto, WritesCrLfInTheCLocaleAndReplacesOnlyOnSuccess)
{
    const CString percorso = CartellaTest() + "uscita.txt";
    Crea(percorso, "vecchio");
    ImpostaSeparatoriUtente(',', '.');
    {
        CScrittoreTesto s;
        ASSERT_TRUE(s.Apri(percorso));
        EXPECT_TRUE(s.Scrivi("%.15g %i\n", 0.5, 3));
        EXPECT_TRUE(s.ScriviRiga("riga"));
        EXPECT_EQ(Contenuto(percorso), "vecchio"); // nothing visible before the end
        EXPECT_TRUE(s.Chiudi());
    }
    RipristinaSeparatoriUtente();
    EXPECT_EQ(Contenuto(percorso), "0.5 3\r\nriga\r\n");
    {
        CScrittoreTesto s;
        ASSERT_TRUE(s.Apri(percorso));
        s.Scrivi("mezzo file\n");
        s.Annulla();
        EXPECT_FALSE(s.Chiudi());
    }
    {
        CScrittoreTesto s; // abandoned without Chiudi, as after an error
        ASSERT_TRUE(s.Apri(percorso));
        s.Scrivi("%s", std::string(200000, 'x').c_str());
    }
    EXPECT_EQ(Contenuto(percorso), "0.5 3\r\nriga\r\n");
    CScrittoreTesto s;
    EXPECT_FALSE(s.Apri(CartellaTest() + "manca/uscita.txt"));
    EXPECT_FALSE(s.Scrivi("x"));
    EXPECT_FALSE(s.Chiudi());
}

// Parts written apart go in as if written in place, large ones included and into held text; a part
// written after another character than the text ends with, or one that failed, goes in nowhere.
TEST(ScrittoreTesto, PartiInMemoriaAccodateComeScritteSulPosto)
{
    const CString percorso = CartellaTest() + "parti.txt";
    const std::string grande(300000, 'g');
    for (const bool trattenuto : {false, true}) {
        SCOPED_TRACE(trattenuto);
        CScrittoreTesto s, parte, vuota, altra, dopoRitorno;
        ASSERT_TRUE(s.Apri(percorso));
        s.ScriviRiga("testa");
        if (trattenuto) s.Segna();
        ASSERT_TRUE(parte.ApriInMemoria(16, '\n'));
        parte.Scrivi("%i,%s\n%s", 7, grande.c_str(), "\ncoda\r");
        ASSERT_TRUE(vuota.ApriInMemoria(0, '\r'));
        ASSERT_TRUE(altra.ApriInMemoria(0, '\n'));
        altra.ScriviTesto("\nx\n");
        EXPECT_FALSE(altra.Chiudi()) << "a part in memory is never a file";
        ASSERT_TRUE(altra.ApriInMemoria(0, '\n'));
        altra.ScriviTesto("\nx\n");
        EXPECT_TRUE(s.Accoda(parte));
        EXPECT_TRUE(s.Accoda(vuota)) << "an empty part changes nothing";
        EXPECT_FALSE(s.Accoda(altra)) << "written after a line end, the text now ends with \\r";
        s.ScriviTesto("\nfine\n");
        EXPECT_FALSE(s.Accoda(dopoRitorno)) << "not a part in memory";
        if (trattenuto) {
            s.TornaAlSegno();
            s.ScriviRiga("al segno");
            s.RiprendiDopoSegno();
        }
        ASSERT_TRUE(s.Chiudi());
        EXPECT_EQ(Contenuto(percorso), std::string("testa\r\n") + (trattenuto ? "al segno\r\n" : "") + "7," + grande +
                                           "\r\n\r\ncoda\r\nfine\r\n");
    }
}

TEST(ScrittoreTesto, RefusesToReplaceADeviceOrAFolder)
{
    // Saving renames a new file over the target: it must never do that to a device or a folder.
    CScrittoreTesto dispositivo;
    EXPECT_FALSE(dispositivo.Apri("/dev/null"));
    struct stat info{};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    CScrittoreTesto cartella;
    EXPECT_FALSE(cartella.Apri(CartellaTest().GetString()));
}

namespace {
// One record shape: code, reals, integers, as the entity records use them.
struct FormaRecordNumeri
{
    int codice, reali, interi;
};

// The same record through the format pass, and through the C library (its "\r\n" added) into
// atteso, for the comparison.
void ScriviRecordConFormato(CScrittoreTesto& s, std::string& atteso, const FormaRecordNumeri& f, const double* r,
                            const int* n)
{
    std::string formato = std::to_string(f.codice);
    for (int k = 0; k < f.reali; ++k) formato += ",%.15g";
    for (int k = 0; k < f.interi; ++k) formato += ",%i";
    const std::string riga = formato + "\n";
    const char* t = riga.c_str();
    const char* c = formato.c_str();
    switch (f.reali * 10 + f.interi) {
    case 22:
        s.Scrivi(t, r[0], r[1], n[0], n[1]);
        atteso += FormattaC(c, r[0], r[1], n[0], n[1]);
        break;
    case 33:
        s.Scrivi(t, r[0], r[1], r[2], n[0], n[1], n[2]);
        atteso += FormattaC(c, r[0], r[1], r[2], n[0], n[1], n[2]);
        break;
    case 34:
        s.Scrivi(t, r[0], r[1], r[2], n[0], n[1], n[2], n[3]);
        atteso += FormattaC(c, r[0], r[1], r[2], n[0], n[1], n[2], n[3]);
        break;
    case 44:
        s.Scrivi(t, r[0], r[1], r[2], r[3], n[0], n[1], n[2], n[3]);
        atteso += FormattaC(c, r[0], r[1], r[2], r[3], n[0], n[1], n[2], n[3]);
        break;
    case 54:
        s.Scrivi(t, r[0], r[1], r[2], r[3], r[4], n[0], n[1], n[2], n[3]);
        atteso += FormattaC(c, r[0], r[1], r[2], r[3], r[4], n[0], n[1], n[2], n[3]);
        break;
    case 64:
        s.Scrivi(t, r[0], r[1], r[2], r[3], r[4], r[5], n[0], n[1], n[2], n[3]);
        atteso += FormattaC(c, r[0], r[1], r[2], r[3], r[4], r[5], n[0], n[1], n[2], n[3]);
        break;
    case 74:
        s.Scrivi(t, r[0], r[1], r[2], r[3], r[4], r[5], r[6], n[0], n[1], n[2], n[3]);
        atteso += FormattaC(c, r[0], r[1], r[2], r[3], r[4], r[5], r[6], n[0], n[1], n[2], n[3]);
        break;
    case 38:
        s.Scrivi(t, r[0], r[1], r[2], n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
        atteso += FormattaC(c, r[0], r[1], r[2], n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
        break;
    default: FAIL() << "shape " << f.reali << "/" << f.interi;
    }
    atteso += "\r\n";
}

void ScriviRecordDiretto(CScrittoreTesto& s, const FormaRecordNumeri& f, const double* r, const int* n)
{
    switch (f.reali * 10 + f.interi) {
    case 22: s.ScriviRecordNumeri(f.codice, {r[0], r[1]}, {n[0], n[1]}); break;
    case 33: s.ScriviRecordNumeri(f.codice, {r[0], r[1], r[2]}, {n[0], n[1], n[2]}); break;
    case 34: s.ScriviRecordNumeri(f.codice, {r[0], r[1], r[2]}, {n[0], n[1], n[2], n[3]}); break;
    case 44: s.ScriviRecordNumeri(f.codice, {r[0], r[1], r[2], r[3]}, {n[0], n[1], n[2], n[3]}); break;
    case 54: s.ScriviRecordNumeri(f.codice, {r[0], r[1], r[2], r[3], r[4]}, {n[0], n[1], n[2], n[3]}); break;
    case 64: s.ScriviRecordNumeri(f.codice, {r[0], r[1], r[2], r[3], r[4], r[5]}, {n[0], n[1], n[2], n[3]}); break;
    case 74:
        s.ScriviRecordNumeri(f.codice, {r[0], r[1], r[2], r[3], r[4], r[5], r[6]}, {n[0], n[1], n[2], n[3]});
        break;
    case 38: s.ScriviRecordNumeri(f.codice, {r[0], r[1], r[2]}, {n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]}); break;
    default: FAIL() << "shape " << f.reali << "/" << f.interi;
    }
}
} // namespace

// The record of numbers against the format pass it replaces and against the C library: every
// shape the entity records use, 200,000 seeded lines of coordinates, angles, bit patterns (NaN, infinities, subnormals) and
// edge values, between group prefixes and texts whose line ends it must follow.
TEST(ScrittoreTesto, RecordOfNumbersWritesTheBytesOfTheFormat)
{
    static const FormaRecordNumeri forme[] = {{1, 2, 2}, {10, 3, 3}, {4, 3, 4}, {2, 4, 4},
                                              {3, 5, 4}, {2, 6, 4}, {5, 7, 4}, {14, 3, 8}};
    static const double estremi[] = {0.0,     -0.0,    1.0,      -1.0,   0.1,      1e15,     1e16,    999999999999999.0,
                                     1e-4,    1e-5,    0.00001234, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                                     9.9999999999999995, 0.30000000000000004, 123456.78901234567, -2.5e-7};
    ImpostaSeparatoriUtente(',', '.');
    const CString conFormato = CartellaTest() + "record_formato.txt", diretto = CartellaTest() + "record_diretto.txt";
    CScrittoreTesto a, b;
    ASSERT_TRUE(a.Apri(conFormato));
    ASSERT_TRUE(b.Apri(diretto));
    std::string libreriaC;
    uint64_t stato = 0x9E3779B97F4A7C15ULL;
    const auto prossimo = [&] {
        stato ^= stato << 13;
        stato ^= stato >> 7;
        stato ^= stato << 17;
        return stato;
    };
    for (int riga = 0; riga < 200000; ++riga) {
        const FormaRecordNumeri& f = forme[prossimo() % std::size(forme)];
        double r[7];
        int n[8];
        for (double& v : r) {
            const uint64_t scelta = prossimo();
            switch (scelta % 5) {
            case 0: { // any bit pattern
                const uint64_t bit = prossimo();
                std::memcpy(&v, &bit, sizeof v);
                break;
            }
            case 1: v = estremi[(scelta >> 8) % std::size(estremi)]; break;
            case 2: v = static_cast<double>(static_cast<int64_t>(prossimo() % 2000000001) - 1000000000) / 1000.0; break;
            case 3: v = (static_cast<double>(prossimo() >> 11) / 9007199254740992.0 - 0.5) * 720.0; break;
            default: v = std::ldexp(static_cast<double>(prossimo() >> 11), static_cast<int>(scelta >> 40) % 120 - 100);
            }
        }
        for (int& v : n) v = static_cast<int>(static_cast<uint32_t>(prossimo()));
        if (riga % 97 == 0) {
            a.Scrivi("(%i),", n[0]);
            b.Scrivi("(%i),", n[0]);
            libreriaC += "(" + std::to_string(n[0]) + "),";
        }
        ScriviRecordConFormato(a, libreriaC, f, r, n);
        ScriviRecordDiretto(b, f, r, n);
        if (riga % 1013 == 0) {
            a.ScriviTesto("testo\r\nriga\n");
            b.ScriviTesto("testo\r\nriga\n");
            libreriaC += "testo\r\nriga\r\n";
        }
    }
    ASSERT_TRUE(a.Chiudi());
    ASSERT_TRUE(b.Chiudi());
    RipristinaSeparatoriUtente();
    const std::string attesi = Contenuto(conFormato), scritti = Contenuto(diretto);
    ASSERT_GT(attesi.size(), 10000000u);
    for (const std::string* atteso : std::initializer_list<const std::string*>{&attesi, &libreriaC}) {
        if (*atteso == scritti) continue;
        size_t i = 0;
        while (i < atteso->size() && i < scritti.size() && (*atteso)[i] == scritti[i]) ++i;
        const size_t da = i > 60 ? i - 60 : 0;
        ADD_FAILURE() << (atteso == &attesi ? "format pass" : "C library") << ", first difference at byte " << i
                      << ":\n" << atteso->substr(da, 120) << "\n---\n" << scritti.substr(da, 120);
    }
}

// "%.15g" of values at or within a few rounding errors of decimals with up to ten places (the
// short form most coordinates take), against the C library: products and sums as drawings make
// them, neighbours a few units in the last place away, values near the powers of ten and the
// ends of the short form, and values at the distance where the short form must give way.
TEST(ScrittoreTesto, ShortDecimalsWriteAsTheCLibrary)
{
    const CString percorso = CartellaTest() + "decimali_brevi.txt";
    CScrittoreTesto s;
    ASSERT_TRUE(s.Apri(percorso));
    std::string atteso;
    uint64_t stato = 0x2545F4914F6CDD1DULL;
    const auto prossimo = [&] {
        stato ^= stato << 13;
        stato ^= stato >> 7;
        stato ^= stato << 17;
        return stato;
    };
    static const double potenze[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    const auto scrivi = [&](double v) {
        s.Scrivi("%.15g,", v);
        atteso += FormattaC("%.15g,", v);
    };
    for (int i = 0; i < 300000; ++i) {
        const uint64_t scelta = prossimo();
        const int posti = static_cast<int>(scelta % 11);
        const double intero = static_cast<double>(static_cast<int64_t>(prossimo() % 2000000000001ULL) - 1000000000000LL);
        double v = 0;
        switch ((scelta >> 8) % 6) {
        case 0: v = intero / potenze[posti]; break;
        case 1: v = static_cast<double>(static_cast<int64_t>(prossimo() % 20001) - 10000) * 1.37 + 3.25; break;
        case 2: v = (static_cast<double>(prossimo() % 100000) / 100.0) * (static_cast<double>(prossimo() % 1000) / 1000.0); break;
        case 3: v = std::nextafter(potenze[posti], (scelta >> 20) & 1 ? 0.0 : 1e300) / 1e4; break;
        case 4: { // a relative distance from 3e-16 to 5e-16 around the bound of the short form
            const double d = intero / potenze[posti];
            v = d * (1 + ((scelta >> 20) & 1 ? 1 : -1) * (3e-16 + static_cast<double>(prossimo() % 1000) * 2e-19));
            break;
        }
        default: v = static_cast<double>(prossimo() % 100000000000ULL) / 1e8; break;
        }
        // Neighbours up to eight units in the last place away.
        const int passi = static_cast<int>((scelta >> 24) % 17) - 8;
        for (int k = 0; k < std::abs(passi); ++k) v = std::nextafter(v, passi < 0 ? -1e300 : 1e300);
        scrivi(v);
        if (i % 64 == 0) scrivi(-v);
    }
    for (const double v : {1e-4, 9.9999999999999991e-05, 1.0000000000000002e-4, 1e7, 9999999.999999998, 9999999.99999999,
                           9999999.9999999981, 0.1, 0.30000000000000004, 999999.99999999988, 1e-8, 5e-5})
        scrivi(v);
    ASSERT_TRUE(s.Chiudi());
    const std::string scritto = Contenuto(percorso);
    if (scritto != atteso) {
        size_t i = 0;
        while (i < atteso.size() && i < scritto.size() && atteso[i] == scritto[i]) ++i;
        const size_t da = i > 60 ? i - 60 : 0;
        FAIL() << "first difference at byte " << i << ":\n" << atteso.substr(da, 120) << "\n---\n" << scritto.substr(da, 120);
    }
}
