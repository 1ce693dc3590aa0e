#include "platform/core/FileSystem.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CException.h"
#include "platform/core/CString.h"
#include "platform/core/CTime.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreBinario.h"
#include "platform/core/detail/Percorsi.h"

namespace {

BOOL Fallisci(LONG errore)
{
    SetLastError(static_cast<DWORD>(errore));
    return FALSE;
}

BOOL FallisciErrno(int errore) { return Fallisci(CFileException::ErrnoToOsError(errore)); }

bool SenzaScrittura(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Win32 tells a missing folder from a missing file.
LONG ErroreMancante(const std::string& nativo)
{
    const auto barra = nativo.rfind('/');
    if (barra == std::string::npos) return ERROR_FILE_NOT_FOUND;
    struct stat st;
    const std::string cartella = nativo.substr(0, barra + 1);
    return ::stat(cartella.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

LONG ErroreDaErrno(int errore, const std::string& nativo)
{
    if (errore == ENOENT) return ErroreMancante(nativo);
    return CFileException::ErrnoToOsError(errore);
}

DWORD CopiaInBuffer(const CString& testo, DWORD dimensione, LPSTR buffer)
{
    const auto n = static_cast<DWORD>(testo.GetLength());
    if (!buffer || dimensione <= n) return n + 1;
    std::memcpy(buffer, testo.GetString(), n + 1);
    return n;
}

bool CopiaContenuto(const std::string& da, const std::string& a, bool esclusivo, int& errore)
{
    IgnoraSegnaleLimiteFile();
    const int sorgente = ::open(da.c_str(), O_RDONLY | O_CLOEXEC);
    if (sorgente < 0) {
        errore = errno;
        return false;
    }
    struct stat st;
    if (::fstat(sorgente, &st) != 0 || S_ISDIR(st.st_mode)) {
        errore = S_ISDIR(st.st_mode) ? EACCES : errno;
        ::close(sorgente);
        return false;
    }
    const int destinazione = ::open(a.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (esclusivo ? O_EXCL : O_TRUNC), st.st_mode & 07777);
    if (destinazione < 0) {
        errore = errno;
        ::close(sorgente);
        return false;
    }
    std::vector<char> blocco(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t letti = ::read(sorgente, blocco.data(), blocco.size());
        if (letti < 0 && errno == EINTR) continue;
        if (letti <= 0) {
            if (letti < 0) {
                errore = errno;
                ok = false;
            }
            break;
        }
        ssize_t scritti = 0;
        while (scritti < letti) {
            const ssize_t n = ::write(destinazione, blocco.data() + scritti, static_cast<size_t>(letti - scritti));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                errore = n < 0 ? errno : ENOSPC;
                ok = false;
                break;
            }
            scritti += n;
        }
        if (!ok) break;
    }
    if (ok) {
        ::fchmod(destinazione, st.st_mode & 07777);
        const struct timespec tempi[2] = {st.st_atim, st.st_mtim};
        ::futimens(destinazione, tempi);
    }
    if (::close(destinazione) != 0 && ok) {
        errore = errno;
        ok = false;
    }
    ::close(sorgente);
    if (!ok) ::unlink(a.c_str());
    return ok;
}

// One folder searched with a pattern: all matching names, read at once and sorted.
struct Ricerca
{
    std::string cartella; // native, with trailing separator
    std::vector<std::string> nomi;
    size_t prossimo = 0;
};

bool Compila(const Ricerca& r, const std::string& nome, WIN32_FIND_DATA* dati)
{
    struct stat st;
    const std::string completo = r.cartella + nome;
    if (::stat(completo.c_str(), &st) != 0 && ::lstat(completo.c_str(), &st) != 0) return false;
    std::memset(dati, 0, sizeof *dati);
    DWORD attributi = 0;
    if (S_ISDIR(st.st_mode)) attributi |= FILE_ATTRIBUTE_DIRECTORY;
    if (SenzaScrittura(st)) attributi |= FILE_ATTRIBUTE_READONLY;
    if (nome.size() > 1 && nome[0] == '.' && nome != "..") attributi |= FILE_ATTRIBUTE_HIDDEN;
    dati->dwFileAttributes = attributi ? attributi : FILE_ATTRIBUTE_NORMAL;
    const auto dimensione = S_ISDIR(st.st_mode) ? 0ull : static_cast<ULONGLONG>(st.st_size);
    dati->nFileSizeHigh = static_cast<DWORD>(dimensione >> 32);
    dati->nFileSizeLow = static_cast<DWORD>(dimensione & 0xFFFFFFFFu);
    dati->ftLastWriteTime = FileTimeDaSecondi(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    dati->ftLastAccessTime = FileTimeDaSecondi(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    dati->ftCreationTime = FileTimeDaSecondi(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    const CString nomeTesto = percorsi::DaNativo(nome.c_str());
    std::strncpy(dati->cFileName, nomeTesto, MAX_PATH - 1);
    dati->cFileName[MAX_PATH - 1] = '\0';
    return true;
}

bool PrimaNellOrdine(const std::string& a, const std::string& b)
{
    auto rango = [](const std::string& n) { return n == "." ? 0 : (n == ".." ? 1 : 2); };
    if (rango(a) != rango(b)) return rango(a) < rango(b);
    const CString ta = percorsi::DaNativo(a.c_str());
    const CString tb = percorsi::DaNativo(b.c_str());
    const int c = ta.CompareNoCase(tb);
    return c != 0 ? c < 0 : a < b;
}

bool CaratteriUguali(char a, char b) { return MinuscolaCP1252(a) == MinuscolaCP1252(b); }

bool Corrisponde(const char* n, const char* m)
{
    // Iterative * matching with one backtrack point: linear in practice, never exponential.
    const char* stella = nullptr;
    const char* ripresa = nullptr;
    while (*n) {
        if (*m == '*') {
            stella = m++;
            ripresa = n;
        } else if (*m == '?' || (*m && CaratteriUguali(*m, *n))) {
            ++m;
            ++n;
        } else if (stella) {
            m = stella + 1;
            n = ++ripresa;
        } else {
            return false;
        }
    }
    while (*m == '*') ++m;
    return *m == '\0';
}

} // namespace

bool CorrispondeModello(const char* nome, const char* modello)
{
    if (!nome || !modello) return false;
    if (Corrisponde(nome, modello)) return true;
    // "name.*" also finds "name", as "*.*" finds names without a dot.
    const size_t lunghezza = std::strlen(modello);
    if (lunghezza >= 2 && modello[lunghezza - 2] == '.' && modello[lunghezza - 1] == '*' && !std::strchr(nome, '.')) {
        const std::string senza(modello, lunghezza - 2);
        return Corrisponde(nome, senza.c_str());
    }
    return false;
}

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer)
{
    return CopiaInBuffer(CartellaDiSistema(CartellaSistema::Temporanea), nBufferLength, lpBuffer);
}

UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName)
{
    if (!lpPathName || !lpTempFileName) return Fallisci(ERROR_INVALID_PARAMETER);
    CString base(lpPathName);
    if (base.IsEmpty() || !percorsi::SeparatoreWin(base[base.GetLength() - 1])) base += '/';
    const CString prefisso = CString(lpPrefixString ? lpPrefixString : "").Left(3);

    auto nome = [&](UINT numero) {
        CString n;
        n.Format("%s%s%X.tmp", base.GetString(), prefisso.GetString(), numero);
        return n;
    };
    auto copia = [&](const CString& n) -> bool {
        if (n.GetLength() >= MAX_PATH) return false;
        std::memcpy(lpTempFileName, n.GetString(), static_cast<size_t>(n.GetLength()) + 1);
        return true;
    };
    if (uUnique != 0) { // only a name to make: nothing is looked at
        uUnique &= 0xFFFF;
        if (!copia(nome(uUnique))) return Fallisci(ERROR_BUFFER_OVERFLOW);
        return uUnique;
    }
    const std::string cartella = percorsi::Nativo(base);
    struct stat st;
    if (::stat(cartella.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fallisci(ERROR_DIRECTORY);
    UINT numero = (GetTickCount() ^ static_cast<UINT>(getpid())) & 0xFFFF;
    for (UINT tentativi = 0; tentativi < 0x10000; ++tentativi, numero = (numero + 1) & 0xFFFF) {
        if (numero == 0) continue;
        const CString candidato = nome(numero);
        if (candidato.GetLength() >= MAX_PATH) return Fallisci(ERROR_BUFFER_OVERFLOW);
        const std::string nativo = percorsi::Nativo(candidato);
        const int fd = ::open(nativo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            copia(candidato);
            return numero;
        }
        if (errno != EEXIST) return FallisciErrno(errno);
    }
    return Fallisci(ERROR_FILE_EXISTS);
}

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    if (hModule != nullptr || !lpFilename || nSize == 0) return Fallisci(ERROR_INVALID_PARAMETER);
    char eseguibile[4096];
    const ssize_t n = ::readlink("/proc/self/exe", eseguibile, sizeof eseguibile - 1);
    CString nome = "Vantrel";
    if (n > 0) {
        eseguibile[n] = '\0';
        nome = percorsi::NomeFile(percorsi::DaNativo(eseguibile));
    }
    const CString percorso = CartellaDiSistema(CartellaSistema::Programma) + nome;
    const auto lunghezza = static_cast<DWORD>(percorso.GetLength());
    if (lunghezza < nSize) {
        std::memcpy(lpFilename, percorso.GetString(), lunghezza + 1);
        SetLastError(ERROR_SUCCESS);
        return lunghezza;
    }
    // Cut to fit, as Win32 does.
    std::memcpy(lpFilename, percorso.GetString(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    SetLastError(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    return nSize;
}

DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer)
{
    std::vector<char> cartella(4096);
    if (!::getcwd(cartella.data(), cartella.size())) return FallisciErrno(errno);
    return CopiaInBuffer(percorsi::DaNativo(cartella.data()), nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectory(LPCSTR lpPathName)
{
    const std::string nativo = percorsi::Nativo(lpPathName);
    if (nativo.empty() || ::chdir(nativo.c_str()) != 0) return Fallisci(ErroreDaErrno(errno, nativo));
    return TRUE;
}

DWORD GetFileAttributes(LPCSTR lpFileName)
{
    std::string nativo = percorsi::Nativo(lpFileName);
    while (nativo.size() > 1 && nativo.back() == '/') nativo.pop_back();
    struct stat st;
    if (nativo.empty() || ::stat(nativo.c_str(), &st) != 0) {
        SetLastError(static_cast<DWORD>(ErroreDaErrno(nativo.empty() ? ENOENT : errno, nativo)));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributi = 0;
    if (S_ISDIR(st.st_mode)) attributi |= FILE_ATTRIBUTE_DIRECTORY;
    if (SenzaScrittura(st)) attributi |= FILE_ATTRIBUTE_READONLY;
    const CString nome = percorsi::NomeFile(lpFileName);
    if (nome.GetLength() > 1 && nome[0] == '.' && nome != "..") attributi |= FILE_ATTRIBUTE_HIDDEN;
    return attributi ? attributi : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes)
{
    const std::string nativo = percorsi::Nativo(lpFileName);
    struct stat st;
    if (nativo.empty() || ::stat(nativo.c_str(), &st) != 0) return Fallisci(ErroreDaErrno(errno, nativo));
    mode_t modo = st.st_mode & 07777;
    if (dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        modo &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else if (SenzaScrittura(st))
        modo |= S_IWUSR;
    if (modo != (st.st_mode & 07777) && ::chmod(nativo.c_str(), modo) != 0) return FallisciErrno(errno);
    return TRUE;
}

BOOL DeleteFile(LPCSTR lpFileName)
{
    const std::string nativo = percorsi::Nativo(lpFileName);
    struct stat st;
    if (nativo.empty() || ::lstat(nativo.c_str(), &st) != 0) return Fallisci(ErroreDaErrno(ENOENT, nativo));
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && SenzaScrittura(st))) return Fallisci(ERROR_ACCESS_DENIED);
    if (::unlink(nativo.c_str()) != 0) return Fallisci(ErroreDaErrno(errno, nativo));
    return TRUE;
}

void IgnoraSegnaleLimiteFile()
{
    // Every time: whoever set the signal back since (a child process, a test) is answered too.
    ::signal(SIGXFSZ, SIG_IGN);
}

BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists)
{
    const std::string da = percorsi::Nativo(lpExistingFileName);
    const std::string a = percorsi::Nativo(lpNewFileName);
    struct stat st;
    if (da.empty() || ::stat(da.c_str(), &st) != 0) return Fallisci(ErroreDaErrno(ENOENT, da));
    if (a.empty()) return Fallisci(ERROR_PATH_NOT_FOUND);
    struct stat stA;
    if (::stat(a.c_str(), &stA) == 0) {
        if (bFailIfExists) return Fallisci(ERROR_FILE_EXISTS);
        if (S_ISDIR(stA.st_mode) || SenzaScrittura(stA)) return Fallisci(ERROR_ACCESS_DENIED);
        if (stA.st_dev == st.st_dev && stA.st_ino == st.st_ino) return Fallisci(ERROR_SHARING_VIOLATION);
    }
    int errore = 0;
    if (!CopiaContenuto(da, a, bFailIfExists != FALSE, errore)) {
        if (errore == EEXIST) return Fallisci(ERROR_FILE_EXISTS);
        return Fallisci(ErroreDaErrno(errore, a));
    }
    return TRUE;
}

BOOL CopiaFileIntera(LPCSTR lpExistingFileName, LPCSTR lpNewFileName)
{
    const std::string da = percorsi::Nativo(lpExistingFileName);
    if (da.empty()) return Fallisci(ERROR_FILE_NOT_FOUND);
    const int sorgente = ::open(da.c_str(), O_RDONLY | O_CLOEXEC);
    if (sorgente < 0) return Fallisci(ErroreDaErrno(errno, da));
    struct stat st;
    if (::fstat(sorgente, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(sorgente);
        return Fallisci(ERROR_ACCESS_DENIED);
    }
    CScrittoreBinario copia;
    if (!copia.Apri(lpNewFileName)) {
        ::close(sorgente);
        return Fallisci(ERROR_ACCESS_DENIED);
    }
    std::vector<char> blocco(1 << 16);
    int errore = 0;
    for (;;) {
        const ssize_t letti = ::read(sorgente, blocco.data(), blocco.size());
        if (letti < 0 && errno == EINTR) continue;
        if (letti < 0) errore = errno;
        if (letti <= 0) break;
        if (!copia.Scrivi(blocco.data(), static_cast<size_t>(letti))) {
            errore = ENOSPC;
            break;
        }
    }
    ::close(sorgente);
    if (errore != 0 || !copia.Chiudi()) {
        copia.Annulla();
        return FallisciErrno(errore != 0 ? errore : EIO);
    }
    const struct timespec tempi[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, percorsi::Nativo(lpNewFileName).c_str(), tempi, 0);
    return TRUE;
}

BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags)
{
    const std::string da = percorsi::Nativo(lpExistingFileName);
    const std::string a = percorsi::Nativo(lpNewFileName);
    struct stat st;
    if (da.empty() || ::lstat(da.c_str(), &st) != 0) return Fallisci(ErroreDaErrno(ENOENT, da));
    if (a.empty()) return Fallisci(ERROR_PATH_NOT_FOUND);
    const bool sostituisci = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
    struct stat stA;
    const bool esiste = ::lstat(a.c_str(), &stA) == 0;
    // The same file under another case of its name is a rename, not a clash.
    const bool stessoFile = esiste && stA.st_dev == st.st_dev && stA.st_ino == st.st_ino;
    if (esiste && !stessoFile) {
        if (!sostituisci) return Fallisci(ERROR_ALREADY_EXISTS);
        if (S_ISDIR(stA.st_mode) || SenzaScrittura(stA)) return Fallisci(ERROR_ACCESS_DENIED);
    }
    bool altroDisco = false;
    if (!sostituisci && !stessoFile) {
        if (::renameat2(AT_FDCWD, da.c_str(), AT_FDCWD, a.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
        if (errno == EEXIST) return Fallisci(ERROR_ALREADY_EXISTS);
        altroDisco = errno == EXDEV;
        if (!altroDisco && errno != EINVAL && errno != ENOSYS) return Fallisci(ErroreDaErrno(errno, a));
    }
    if (!altroDisco) {
        if (::rename(da.c_str(), a.c_str()) == 0) return TRUE;
        if (errno != EXDEV) return Fallisci(ErroreDaErrno(errno, a));
    }
    // Another file system: files are copied, then the original removed.
    if (S_ISDIR(st.st_mode)) return Fallisci(ERROR_NOT_SAME_DEVICE);
    int errore = 0;
    if (!CopiaContenuto(da, a, !sostituisci, errore)) return Fallisci(ErroreDaErrno(errore, a));
    ::unlink(da.c_str());
    return TRUE;
}

BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName)
{
    return MoveFileEx(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CreateDirectory(LPCSTR lpPathName, LPVOID)
{
    const std::string nativo = percorsi::Nativo(lpPathName);
    if (nativo.empty()) return Fallisci(ERROR_PATH_NOT_FOUND);
    if (::mkdir(nativo.c_str(), 0777) != 0) {
        if (errno == EEXIST) return Fallisci(ERROR_ALREADY_EXISTS);
        return Fallisci(errno == ENOENT ? ERROR_PATH_NOT_FOUND : CFileException::ErrnoToOsError(errno));
    }
    return TRUE;
}

bool CreaCartelle(LPCSTR percorso)
{
    const std::string nativo = percorsi::Nativo(percorso);
    if (nativo.empty()) return false;
    struct stat st;
    for (size_t fine = nativo.find('/', 1);; fine = nativo.find('/', fine + 1)) {
        const std::string parte = nativo.substr(0, fine);
        if (!parte.empty() && ::stat(parte.c_str(), &st) != 0 && ::mkdir(parte.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (fine == std::string::npos) break;
    }
    return ::stat(nativo.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

BOOL RemoveDirectory(LPCSTR lpPathName)
{
    const std::string nativo = percorsi::Nativo(lpPathName);
    if (nativo.empty() || ::rmdir(nativo.c_str()) != 0) {
        const int errore = nativo.empty() ? ENOENT : errno;
        if (errore == ENOTEMPTY || errore == EEXIST) return Fallisci(ERROR_DIR_NOT_EMPTY);
        if (errore == ENOTDIR) return Fallisci(ERROR_DIRECTORY);
        return Fallisci(ErroreDaErrno(errore, nativo));
    }
    return TRUE;
}

HANDLE FindFirstFile(LPCSTR lpFileName, WIN32_FIND_DATA* lpFindFileData)
{
    if (!lpFileName || !lpFindFileData) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return INVALID_HANDLE_VALUE;
    }
    const std::string nativo = percorsi::Nativo(lpFileName);
    const auto barra = nativo.rfind('/');
    auto ricerca = std::make_unique<Ricerca>();
    ricerca->cartella = barra == std::string::npos ? std::string() : nativo.substr(0, barra + 1);
    const CString modello = percorsi::NomeFile(lpFileName);
    if (modello.IsEmpty()) {
        SetLastError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        return INVALID_HANDLE_VALUE;
    }
    DIR* cartella = ::opendir(ricerca->cartella.empty() ? "." : ricerca->cartella.c_str());
    if (!cartella) {
        SetLastError(static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        return INVALID_HANDLE_VALUE;
    }
    while (const dirent* voce = ::readdir(cartella)) {
        const CString nome = percorsi::DaNativo(voce->d_name);
        if (CorrispondeModello(nome, modello)) ricerca->nomi.emplace_back(voce->d_name);
    }
    ::closedir(cartella);
    std::sort(ricerca->nomi.begin(), ricerca->nomi.end(), PrimaNellOrdine);
    // Names that vanished since the folder was read are skipped.
    while (ricerca->prossimo < ricerca->nomi.size()) {
        if (Compila(*ricerca, ricerca->nomi[ricerca->prossimo++], lpFindFileData)) {
            SetLastError(ERROR_SUCCESS);
            return ricerca.release();
        }
    }
    SetLastError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    return INVALID_HANDLE_VALUE;
}

BOOL FindNextFile(HANDLE hFindFile, WIN32_FIND_DATA* lpFindFileData)
{
    if (!hFindFile || hFindFile == INVALID_HANDLE_VALUE || !lpFindFileData) return Fallisci(ERROR_INVALID_HANDLE);
    auto* ricerca = static_cast<Ricerca*>(hFindFile);
    while (ricerca->prossimo < ricerca->nomi.size())
        if (Compila(*ricerca, ricerca->nomi[ricerca->prossimo++], lpFindFileData)) return TRUE;
    return Fallisci(ERROR_NO_MORE_FILES);
}

BOOL FindClose(HANDLE hFindFile)
{
    if (!hFindFile || hFindFile == INVALID_HANDLE_VALUE) return Fallisci(ERROR_INVALID_HANDLE);
    delete static_cast<Ricerca*>(hFindFile);
    return TRUE;
}

int _access(const char* path, int mode)
{
    const std::string nativo = percorsi::Nativo(path);
    struct stat st;
    if (nativo.empty() || ::stat(nativo.c_str(), &st) != 0) {
        errno = ENOENT;
        return -1;
    }
    // Write access follows the read-only attribute, as on Windows, whoever runs the program.
    if ((mode & 2) && SenzaScrittura(st)) {
        errno = EACCES;
        return -1;
    }
    if ((mode & 4) && ::access(nativo.c_str(), R_OK) != 0) return -1;
    return 0;
}

namespace {

void CopiaParte(char* destinazione, size_t dimensione, const char* inizio, size_t lunghezza)
{
    if (!destinazione || dimensione == 0) return;
    const size_t n = std::min(lunghezza, dimensione - 1);
    std::memcpy(destinazione, inizio, n);
    destinazione[n] = '\0';
}

} // namespace

int _splitpath_s(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize, char* fname,
                 size_t fnameSize, char* ext, size_t extSize)
{
    if (!path) path = "";
    const size_t lunghezza = std::strlen(path);
    size_t inizioNome = 0;
    for (size_t i = 0; i < lunghezza; ++i)
        if (percorsi::SeparatoreWin(path[i])) inizioNome = i + 1;
    size_t punto = lunghezza;
    for (size_t i = lunghezza; i > inizioNome; --i) {
        if (path[i - 1] == '.') {
            punto = i - 1;
            break;
        }
    }
    CopiaParte(drive, driveSize, path, 0);
    CopiaParte(dir, dirSize, path, inizioNome);
    CopiaParte(fname, fnameSize, path + inizioNome, punto - inizioNome);
    CopiaParte(ext, extSize, path + punto, lunghezza - punto);
    return 0;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    _splitpath_s(path, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT);
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext)
{
    if (!path) return;
    std::string risultato;
    if (drive && *drive) risultato += drive;
    if (dir && *dir) {
        risultato += dir;
        if (!percorsi::SeparatoreWin(risultato.back())) risultato += '/';
    }
    if (fname) risultato += fname;
    if (ext && *ext) {
        if (*ext != '.') risultato += '.';
        risultato += ext;
    }
    CopiaParte(path, _MAX_PATH, risultato.data(), risultato.size());
}

char* _fullpath(char* absPath, const char* relPath, size_t maxLength)
{
    const std::string nativo = percorsi::Nativo(relPath && *relPath ? relPath : ".");
    const CString completo = percorsi::DaNativo(percorsi::Assoluto(nativo).c_str());
    const auto n = static_cast<size_t>(completo.GetLength());
    if (!absPath) {
        absPath = static_cast<char*>(std::malloc(n + 1));
        if (!absPath) return nullptr;
        maxLength = n + 1;
    }
    if (n + 1 > maxLength) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(absPath, completo.GetString(), n + 1);
    return absPath;
}
