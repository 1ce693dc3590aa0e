#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/CFileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "support/Messaggi.h"

namespace {

void CreaFileSystem(const CString& percorso, const std::string& testo = "x")
{
    std::ofstream f(percorso.GetString(), std::ios::binary | std::ios::trunc);
    f << testo;
}

bool Esiste(const CString& percorso) { return GetFileAttributes(percorso) != INVALID_FILE_ATTRIBUTES; }

// A folder of its own for each test, with a few files.
CString CartellaRicerca()
{
    const CString cartella = CartellaTest() + "ricerca/";
    CreateDirectory(cartella, nullptr);
    CreaFileSystem(cartella + "a.qdx", "12345");
    CreaFileSystem(cartella + "B.QDX");
    CreaFileSystem(cartella + "c.qdx.bak");
    CreaFileSystem(cartella + "leggimi");
    CreaFileSystem(cartella + ".nascosto");
    CreateDirectory(cartella + "sotto", nullptr);
    return cartella;
}

std::vector<std::string> Trova(const CString& modello)
{
    std::vector<std::string> nomi;
    CFileFind f;
    BOOL continua = f.FindFile(modello);
    while (continua) {
        continua = f.FindNextFile();
        nomi.emplace_back(f.GetFileName().GetString());
    }
    return nomi;
}

} // namespace

TEST(CFileFind, PatternsMatchWithoutRegardToCase)
{
    const CString c = CartellaRicerca();
    struct Caso { const char* modello; std::vector<std::string> nomi; };
    const Caso casi[] = {
        {"*.qdx", {"a.qdx", "B.QDX"}},
        {"*.QDX", {"a.qdx", "B.QDX"}},
        {"?.qdx", {"a.qdx", "B.QDX"}},
        {"*.*", {".", "..", ".nascosto", "a.qdx", "B.QDX", "c.qdx.bak", "leggimi", "sotto"}},
        {"leggimi.*", {"leggimi"}},
        {"LEGGIMI", {"leggimi"}},
        {"*.bak", {"c.qdx.bak"}},
        {"*.dxf", {}},
    };
    for (const auto& caso : casi) EXPECT_EQ(Trova(c + caso.modello), caso.nomi) << caso.modello;
    EXPECT_TRUE(Trova(CartellaTest() + "manca/*.*").empty());
}

TEST(CFileFind, AttributesPathsAndTimes)
{
    const CString c = CartellaRicerca();
    CFileFind f;
    ASSERT_TRUE(f.FindFile(c + "*.*"));
    int visti = 0;
    BOOL continua = TRUE;
    while (continua) {
        continua = f.FindNextFile();
        const CString nome = f.GetFileName();
        EXPECT_EQ(f.GetRoot(), c);
        EXPECT_EQ(f.GetFilePath(), c + nome);
        if (nome == "." || nome == "..") {
            EXPECT_TRUE(f.IsDots());
            continue;
        }
        EXPECT_FALSE(f.IsDots());
        ++visti;
        if (nome == "sotto") {
            EXPECT_TRUE(f.IsDirectory());
        }
        if (nome == ".nascosto") {
            EXPECT_TRUE(f.IsHidden());
        }
        if (nome == "a.qdx") {
            EXPECT_EQ(f.GetLength(), 5u);
            EXPECT_STREQ(f.GetFileTitle(), "a");
            EXPECT_FALSE(f.IsDirectory());
            EXPECT_FALSE(f.IsReadOnly());
            std::time_t t = 0;
            EXPECT_TRUE(f.GetLastWriteTime(t));
            EXPECT_LT(std::abs(static_cast<long>(t - std::time(nullptr))), 3600);
        }
    }
    EXPECT_EQ(visti, 6);
}

TEST(FindFirstFile, Win32FormAndErrors)
{
    const CString c = CartellaRicerca();
    WIN32_FIND_DATA dati;
    HANDLE h = FindFirstFile(c + "*.qdx", &dati);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::set<std::string> nomi{dati.cFileName};
    while (FindNextFile(h, &dati)) nomi.insert(dati.cFileName);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    EXPECT_EQ(nomi, (std::set<std::string>{"a.qdx", "B.QDX"}));
    EXPECT_EQ(FindFirstFile(c + "*.nulla", &dati), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFile(c + "manca/*.*", &dati), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(CorrispondeModello("abcabcabd", "*abc*abd"));
    EXPECT_FALSE(CorrispondeModello("abc", "a?c?"));
    EXPECT_TRUE(CorrispondeModello("\xC8" "lite.txt", "\xE8*.TXT")); // accented letters too
}

TEST(FileSystem, TempPathAndTempFileNames)
{
    char cartella[MAX_PATH];
    const DWORD n = GetTempPath(MAX_PATH, cartella);
    EXPECT_EQ(n, std::strlen(cartella));
    EXPECT_EQ(CString(cartella), CartellaDiSistema(CartellaSistema::Temporanea));
    EXPECT_EQ(cartella[n - 1], '/');
    char piccolo[2];
    EXPECT_EQ(GetTempPath(2, piccolo), n + 1);

    char nome[MAX_PATH];
    const UINT numero = GetTempFileName(cartella, "QDXTEMP", 0, nome);
    ASSERT_NE(numero, 0u);
    CString atteso;
    atteso.Format("%sQDX%X.tmp", cartella, numero);
    EXPECT_STREQ(nome, atteso);
    EXPECT_TRUE(Esiste(nome)); // created, so a second call gives another name
    char secondo[MAX_PATH];
    EXPECT_NE(GetTempFileName(cartella, "QDX", 0, secondo), 0u);
    EXPECT_STRNE(nome, secondo);
    EXPECT_EQ(GetTempFileName(CartellaTest() + "ricerca2", "ab", 0x1A2B, nome), 0x1A2Bu);
    EXPECT_EQ(CString(nome), CartellaTest() + "ricerca2/ab1A2B.tmp");
    EXPECT_FALSE(Esiste(nome)); // with a number given nothing is created
    EXPECT_EQ(GetTempFileName(CartellaTest() + "manca", "ab", 0, nome), 0u);
}

TEST(FileSystem, ModuleFileNameIsTheProgramsPath)
{
    char percorso[MAX_PATH];
    const DWORD n = GetModuleFileName(nullptr, percorso, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(CString(percorso).Find(CartellaDiSistema(CartellaSistema::Programma)), 0);
    EXPECT_STREQ(percorso + n - std::strlen("test_platform_core"), "test_platform_core");
    char corto[5];
    EXPECT_EQ(GetModuleFileName(nullptr, corto, 5), 5u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::strlen(corto), 4u);
}

TEST(FileSystem, AttributesDeleteCopyMoveAndFolders)
{
    const CString c = CartellaTest() + "file/";
    ASSERT_TRUE(CreateDirectory(c, nullptr));
    EXPECT_FALSE(CreateDirectory(c, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileAttributes(c), FILE_ATTRIBUTE_DIRECTORY);
    CreaFileSystem(c + "a.txt", "contenuto");
    EXPECT_EQ(GetFileAttributes(c + "a.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributes(c + "manca.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributes(c + "manca/a.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    // Read-only, as Windows has it, even for root.
    ASSERT_TRUE(SetFileAttributes(c + "a.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(c + "a.txt"), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(_access(c + "a.txt", 2), -1);
    EXPECT_EQ(_access(c + "a.txt", 4), 0);
    EXPECT_FALSE(DeleteFile(c + "a.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(SetFileAttributes(c + "a.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(_access(c + "a.txt", 6), 0);
    EXPECT_EQ(_taccess(c + "manca.txt", 0), -1);

    EXPECT_TRUE(CopyFile(c + "a.txt", c + "b.txt", TRUE));
    EXPECT_FALSE(CopyFile(c + "a.txt", c + "b.txt", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    CreaFileSystem(c + "a.txt", "nuovo");
    EXPECT_TRUE(CopyFile(c + "a.txt", c + "b.txt", FALSE));
    EXPECT_FALSE(MoveFile(c + "a.txt", c + "b.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileEx(c + "a.txt", c + "b.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(Esiste(c + "a.txt"));
    EXPECT_TRUE(MoveFile(c + "b.txt", c + "c.txt"));
    EXPECT_FALSE(RemoveDirectory(c));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFile(c));
    EXPECT_TRUE(DeleteFile(c + "c.txt"));
    EXPECT_FALSE(DeleteFile(c + "c.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(RemoveDirectory(c));
    // Windows separators are accepted.
    EXPECT_TRUE(CreateDirectory(CartellaTest() + "rovescia\\", nullptr));
    EXPECT_EQ(GetFileAttributes(CartellaTest() + "rovescia"), FILE_ATTRIBUTE_DIRECTORY);
    // Nothing left for a run after this one.
    EXPECT_TRUE(RemoveDirectory(CartellaTest() + "rovescia\\"));
}

TEST(FileSystem, SplitAndMakePaths)
{
    struct Caso { const char* percorso; const char* dir; const char* nome; const char* ext; };
    const Caso casi[] = {
        {"/dati/disegni/pezzo.qdx", "/dati/disegni/", "pezzo", ".qdx"},
        {"C:\\Vantrel\\Disegni\\pezzo.tar.gz", "C:\\Vantrel\\Disegni\\", "pezzo.tar", ".gz"},
        {"senza_estensione", "", "senza_estensione", ""},
        {"/cartella.con.punti/file", "/cartella.con.punti/", "file", ""},
        {".nascosto", "", "", ".nascosto"},
        {"", "", "", ""},
    };
    for (const auto& c : casi) {
        char drive[_MAX_DRIVE] = "?", dir[_MAX_DIR], nome[_MAX_FNAME], ext[_MAX_EXT];
        _splitpath(c.percorso, drive, dir, nome, ext);
        EXPECT_STREQ(drive, "") << c.percorso;
        EXPECT_STREQ(dir, c.dir) << c.percorso;
        EXPECT_STREQ(nome, c.nome) << c.percorso;
        EXPECT_STREQ(ext, c.ext) << c.percorso;
        char rifatto[_MAX_PATH];
        _makepath(rifatto, drive, dir, nome, ext);
        EXPECT_STREQ(rifatto, c.percorso);
    }
    char nome[_MAX_FNAME];
    _splitpath("/x/y", nullptr, nullptr, nome, nullptr); // parts not wanted may be null
    EXPECT_STREQ(nome, "y");
    const std::string lungo = "/" + std::string(400, 'n') + ".e";
    char corto[8];
    _splitpath_s(lungo.c_str(), nullptr, 0, nullptr, 0, corto, sizeof corto, nullptr, 0);
    EXPECT_STREQ(corto, "nnnnnnn");
    char fatto[_MAX_PATH];
    _makepath(fatto, "", "/dati", "file", "txt");
    EXPECT_STREQ(fatto, "/dati/file.txt");

    char completo[_MAX_PATH];
    ASSERT_NE(_fullpath(completo, "/a/b/../c/./d", sizeof completo), nullptr);
    EXPECT_STREQ(completo, "/a/c/d");
    EXPECT_EQ(_fullpath(completo, "/a/b", 3), nullptr);
    char* allocato = _fullpath(nullptr, "relativo", 0);
    ASSERT_NE(allocato, nullptr);
    EXPECT_EQ(allocato[0], '/');
    std::free(allocato);
}

TEST(FileSystem, CreaCartelleMakesTheMissingParents)
{
    const CString base = CartellaTest() + "creacartelle/";
    EXPECT_TRUE(CreaCartelle(base + "a/b/c/"));
    EXPECT_EQ(GetFileAttributes(base + "a/b/c"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(CreaCartelle(base + "a\\b")); // already there, in Windows form
    // A file standing in the way: nothing is made.
    std::ofstream(std::string(base + "file")) << "x";
    EXPECT_FALSE(CreaCartelle(base + "file"));
    EXPECT_FALSE(CreaCartelle(base + "file/sotto"));
    EXPECT_FALSE(CreaCartelle(""));
}

// A copy killed (kill -9) at any moment leaves its target as it was or whole, never cut and never
// gone: ten rounds of a child copying a large file over and over, killed after a growing wait.
// Before, the target was cut short in some rounds.
TEST(FileSystem, UnaCopiaUccisaLasciaIlFileDiPrimaOQuelloIntero)
{
    const CString c = CartellaTest() + "copia_intera/";
    CreateDirectory(c, nullptr);
    std::string nuovo(4 << 20, 'n');
    for (size_t i = 0; i < nuovo.size(); i += 97) nuovo[i] = '\n';
    CreaFileSystem(c + "disegno.qdx", nuovo);
    const std::string vecchio = "la copia di prima\n";
    for (int giro = 0; giro < 10; ++giro) {
        CreaFileSystem(c + "disegno.bak", vecchio);
        const pid_t figlio = fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            for (;;) CopiaFileIntera(c + "disegno.qdx", c + "disegno.bak");
        }
        usleep(static_cast<useconds_t>(2000 + 3000 * giro));
        kill(figlio, SIGKILL);
        ASSERT_EQ(waitpid(figlio, nullptr, 0), figlio);
        std::ifstream f((c + "disegno.bak").GetString(), std::ios::binary);
        const std::string dopo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(dopo == vecchio || dopo == nuovo) << "round " << giro << ": " << dopo.size() << " bytes";
    }
    EXPECT_TRUE(CopiaFileIntera(c + "disegno.qdx", c + "disegno.bak"));
    EXPECT_FALSE(CopiaFileIntera(c + "manca.qdx", c + "disegno.bak"));
}
