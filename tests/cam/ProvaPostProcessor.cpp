// A stand-in post-processor for the launch tests: it writes its arguments and working directory
// into "registro.txt" of that directory and exits with the number in "codice.txt" (0 without).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    char cartella[4096] = {};
    if (!getcwd(cartella, sizeof cartella - 1)) return 90;
    std::FILE* f = std::fopen("registro.txt", "a");
    if (!f) return 91;
    std::fprintf(f, "cwd=%s\n", cartella);
    for (int i = 1; i < argc; ++i) std::fprintf(f, "arg%d=%s\n", i, argv[i]);
    std::fclose(f);
    int codice = 0;
    if (std::FILE* c = std::fopen("codice.txt", "r")) {
        if (std::fscanf(c, "%d", &codice) != 1) codice = 0;
        std::fclose(c);
    }
    if (codice < 0) std::abort();
    return codice;
}
