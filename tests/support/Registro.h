// A clean registry for the tests that declare components and settings.
#pragma once

#include "platform/registry/Registry.h"

// Empties SOFTWARE under the user and machine roots, so every case starts from no settings.
inline void SvuotaRegistroSoftware()
{
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY h = nullptr;
        if (RegCreateKeyEx(hive, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS) continue;
        RegDeleteTree(h, nullptr);
        RegCloseKey(h);
    }
}
