// A stand-in post-processor for the tests: writes how it was started into its working folder
// and ends with exit code 3.
#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    std::FILE* f = std::fopen("avvio.txt", "w");
    if (!f) return 1;
    char cartella[4096] = {};
    if (!::getcwd(cartella, sizeof cartella)) cartella[0] = '\0';
    std::fprintf(f, "%i\n%s\n%s\n", argc, argv[0], cartella);
    std::fclose(f);
    return 3;
}
