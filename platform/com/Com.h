// Creating objects of registered component libraries, as the system's object layer does.
//
// HKEY_CLASSES_ROOT of the registry store keeps:
//   <ProgID>\CLSID                       (default) = "{clsid}"
//   CLSID\{clsid}\InprocServer32         (default) = absolute path of the library
//   CLSID\{clsid}\ProgID                 (default) = <ProgID>
// Results: an unregistered ProgID gives CO_E_CLASSSTRING, an unregistered class REGDB_E_CLASSNOTREG,
// a library path that is not absolute or names no regular file CO_E_DLLNOTFOUND, a library that
// cannot be loaded or lacks DllGetClassObject CO_E_ERRORINDLL, a call before CoInitialize
// CO_E_NOTINITIALIZED.
#pragma once

#include <cstddef>

#include "platform/com/Unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_MULTITHREADED = 0x0;

HRESULT CoInitialize(LPVOID riservato);
HRESULT CoInitializeEx(LPVOID riservato, DWORD modello);
void CoUninitialize();
HRESULT OleInitialize(LPVOID riservato);
void OleUninitialize();

LPVOID CoTaskMemAlloc(std::size_t byte);
LPVOID CoTaskMemRealloc(LPVOID blocco, std::size_t byte);
void CoTaskMemFree(LPVOID blocco);

HRESULT CoGetClassObject(REFCLSID clsid, DWORD contesto, LPVOID riservato, REFIID iid, LPVOID* oggetto);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* esterno, DWORD contesto, REFIID iid, LPVOID* oggetto);
void CoFreeUnusedLibraries();

// The path registered for a class, empty when none.
CString PercorsoServerRegistrato(REFCLSID clsid);

// What regsvr32 does: loads the library and calls DllRegisterServer, or DllUnregisterServer when
// annulla is set. The library must be named by an absolute path to a regular file.
HRESULT RegistraLibreriaComponente(const char* percorso, bool annulla = false);

// The exports of a component library.
using FunzioneDllGetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using FunzioneDllRegistra = HRESULT (*)();
using FunzioneDllCanUnloadNow = HRESULT (*)();
