// regcomp [-u] <library>: registers (or with -u unregisters) a component library.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/com/Com.h"

int main(int argc, char** argv)
{
    bool annulla = false;
    const char* libreria = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0) annulla = true;
        else if (!libreria) libreria = argv[i];
        else libreria = nullptr, i = argc;
    }
    if (!libreria) {
        std::fprintf(stderr, "usage: regcomp [-u] <component library>\n");
        return 2;
    }
    char assoluto[PATH_MAX];
    if (!realpath(libreria, assoluto)) {
        std::fprintf(stderr, "regcomp: cannot find %s\n", libreria);
        return 1;
    }
    CoInitialize(nullptr);
    const HRESULT hr = RegistraLibreriaComponente(assoluto, annulla);
    CoUninitialize();
    if (FAILED(hr)) {
        std::fprintf(stderr, "regcomp: %s of %s failed: 0x%08X\n", annulla ? "DllUnregisterServer" : "DllRegisterServer",
                     assoluto, static_cast<unsigned>(hr));
        return 1;
    }
    std::printf("regcomp: %s %s\n", assoluto, annulla ? "unregistered" : "registered");
    return 0;
}
