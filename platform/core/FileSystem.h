// The Win32 and C runtime file functions the program calls, on the Linux file system.
// Paths are Windows-1252 text; both separators are accepted. Failures set GetLastError.
#pragma once

#include "platform/core/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;

constexpr int _MAX_PATH = 260;
constexpr int _MAX_DRIVE = 3;
constexpr int _MAX_DIR = 256;
constexpr int _MAX_FNAME = 256;
constexpr int _MAX_EXT = 256;

struct WIN32_FIND_DATA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};
using WIN32_FIND_DATAA = WIN32_FIND_DATA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;

// The temporary folder, with its trailing separator. Returns the length written, or the size
// needed (terminator included) when the buffer is too small.
DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer);
// "<path>/<first 3 of prefix><hex>.tmp". With uUnique 0 a new empty file is created and its
// number returned; otherwise only the name is made. 0 on failure.
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
// The program's path (only the program's own module exists: hModule must be NULL).
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectory(LPCSTR lpPathName);

// Read-only is a file without write permission; hidden is a name starting with a dot.
DWORD GetFileAttributes(LPCSTR lpFileName);
// Only the read-only attribute changes anything.
BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes);

// A write past the file-size limit (ulimit -f) fails with EFBIG, as one on a full disk does,
// instead of ending the program by SIGXFSZ. Every writer calls it before writing.
void IgnoraSegnaleLimiteFile();

// As on Windows a read-only file is not deleted.
BOOL DeleteFile(LPCSTR lpFileName);
// Copies contents, permissions and modification time.
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// A copy that is whole or not there at all: written beside the target through the save helper and
// renamed over it once complete, so that an interrupted copy leaves the target as it was. Keeps
// the modification time.
BOOL CopiaFileIntera(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
// Fails when the target exists; moves across file systems by copying.
BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
BOOL CreateDirectory(LPCSTR lpPathName, LPVOID lpSecurityAttributes);
BOOL RemoveDirectory(LPCSTR lpPathName);
// The folder with any missing parents; true when a folder stands there afterwards.
bool CreaCartelle(LPCSTR percorso);

// Searches of one folder with a name pattern (* and ?, without regard to case).
HANDLE FindFirstFile(LPCSTR lpFileName, WIN32_FIND_DATA* lpFindFileData);
BOOL FindNextFile(HANDLE hFindFile, WIN32_FIND_DATA* lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// Windows file-name pattern match: * and ?, case-insensitive, "name.*" also matching "name".
bool CorrispondeModello(const char* nome, const char* modello);

// Mode 0 exists, 2 writable, 4 readable, 6 both; 0 or -1 with errno.
int _access(const char* path, int mode);
inline int _taccess(const char* path, int mode) { return _access(path, mode); }

// The drive is always empty; dir keeps its trailing separator; ext keeps its dot.
// Each part is cut to its _MAX_ size. Any output may be null.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
int _splitpath_s(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize, char* fname,
                 size_t fnameSize, char* ext, size_t extSize);
// path must hold _MAX_PATH characters; a separator and a dot are added where missing.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
// Absolute path with "." and ".." folded; a null absPath is malloc'd. Null when too long.
char* _fullpath(char* absPath, const char* relPath, size_t maxLength);
