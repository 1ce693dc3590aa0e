// The registry: predefined keys, handles, values and the Reg* calls with their Win32 sizes and
// result codes. Each hive lives in a text file "<hive>.reg" under the settings folder, loaded on
// first use and saved atomically after every change.
#pragma once

#include "platform/core/WinTypes.h"

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using PLONG = LONG*;
using PFILETIME = FILETIME*;

// Sign-extended like the Win32 values, so a key kept in a LONG and cast back still matches.
#define VANTREL_CHIAVE_PREDEFINITA(valore) (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(valore)))))
#define HKEY_CLASSES_ROOT VANTREL_CHIAVE_PREDEFINITA(0x80000000u)
#define HKEY_CURRENT_USER VANTREL_CHIAVE_PREDEFINITA(0x80000001u)
#define HKEY_LOCAL_MACHINE VANTREL_CHIAVE_PREDEFINITA(0x80000002u)
#define HKEY_USERS VANTREL_CHIAVE_PREDEFINITA(0x80000003u)
#define HKEY_CURRENT_CONFIG VANTREL_CHIAVE_PREDEFINITA(0x80000005u)

// Access rights. The generic and standard rights (GENERIC_READ, DELETE, ...) belong to the
// common types; a mask holding them is understood here by value.
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ 0x20019u
#define KEY_EXECUTE KEY_READ
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

// Options and dispositions.
#define REG_OPTION_RESERVED 0x0u
#define REG_OPTION_NON_VOLATILE 0x0u
#define REG_OPTION_VOLATILE 0x1u
#define REG_OPTION_CREATE_LINK 0x2u
#define REG_OPTION_BACKUP_RESTORE 0x4u
#define REG_OPTION_OPEN_LINK 0x8u
#define REG_CREATED_NEW_KEY 0x1u
#define REG_OPENED_EXISTING_KEY 0x2u

// Value types. REG_NONE stays a plain zero: class-library code passes it where a class name goes.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u
#define REG_QWORD_LITTLE_ENDIAN 11u

// Result codes of the registry not among the common ones.
constexpr LONG ERROR_BAD_PATHNAME = 161;
constexpr LONG ERROR_CHILD_MUST_BE_VOLATILE = 1021;

// The security attributes are accepted as an untyped pointer (the store has no security); the last
// write time given back is zero (the store keeps no write times).
LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                       void* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LSTATUS RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LSTATUS RegCloseKey(HKEY hKey);
LSTATUS RegFlushKey(HKEY hKey);

LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
// The default value of a subkey, as text.
LSTATUS RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData);
LSTATUS RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);
LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName);
// Refused with ERROR_ACCESS_DENIED while the key has subkeys.
LSTATUS RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
// lpSubKey NULL empties hKey itself (subkeys and values) and keeps the key.
LSTATUS RegDeleteTree(HKEY hKey, LPCSTR lpSubKey);

// Subkeys come in name order (case ignored); values in the order they were created.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                     LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
LSTATUS RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                     LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                        LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                        LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                        PFILETIME lpftLastWriteTime);

// A number that changes whenever a key or a value changes in this process or the hives are read
// again (the store never looks at the files between those reloads). A value read while it had
// one number is what the same read gives for as long as it keeps that number.
unsigned long long GenerazioneRegistro();

// Forgets every hive and closes every handle; the next call reads the files again from the
// settings folder as it is now. Changes not yet saved are lost.
void RicaricaRegistro();

// The hive files are saved once at the end of the outermost group instead of after each change
// (many settings written in a row). RegFlushKey saves at once.
class CGruppoScrittureRegistro
{
public:
    CGruppoScrittureRegistro();
    ~CGruppoScrittureRegistro();
    CGruppoScrittureRegistro(const CGruppoScrittureRegistro&) = delete;
    CGruppoScrittureRegistro& operator=(const CGruppoScrittureRegistro&) = delete;
};

// For tests: every save fails halfway, as a full disk would make it.
void SimulaGuastoScritturaRegistro(bool attivo);
