// Folders of the dimension styles inside the test's own folder: fonts, images and styles.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "geometry/Percorsi.h"
#include "integration/ServiziSistema.h"
#include "platform/registry/Registry.h"
#include "support/File.h"
#include "support/Messaggi.h"

inline CString CartellaQuote(const char* nome)
{
    const CString c = NormalizzaPercorso(CartellaTest() + "/quote/" + nome + "/");
    std::filesystem::create_directories(c.GetString());
    return c;
}

// Declares the fonts, images and styles folders (as the installation does) under the test folder.
inline void ImpostaCartelleQuote()
{
    const CString radice = RadiceRegistro();
    ScriviRegistroStringa(radice, CartellaQuote("font"), "PercorsoFont", "");
    ScriviRegistroStringa(radice, CartellaQuote("stili"), "PercorsoStili", "");
    HKEY chiave = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, radice, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &chiave, nullptr) ==
        ERROR_SUCCESS) {
        const CString immagini = CartellaQuote("immagini");
        RegSetValueEx(chiave, "PercorsoImmagini", 0, REG_SZ, reinterpret_cast<const BYTE*>(immagini.GetString()),
                      static_cast<DWORD>(immagini.GetLength() + 1));
        RegCloseKey(chiave);
    }
}
