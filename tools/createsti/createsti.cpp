// Writes the texts database the program ships: the parameters component's table layout, its
// version and no text (the program's own Italian texts stand where a text has no translation).
// Usage: createsti <file>. An existing file is left as it is.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: createsti <file>\n");
        return 2;
    }
    const std::filesystem::path file(argv[1]);
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return 0;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside and renamed: a half-made database never stands under the shipped name.
    const std::filesystem::path temporaneo = file.string() + ".nuovo";
    std::filesystem::remove(temporaneo, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open(temporaneo.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "createsti: cannot create %s\n", temporaneo.c_str());
        sqlite3_close(db);
        return 1;
    }
    std::string sql = "BEGIN; CREATE TABLE Testi (Programma TEXT, Progressivo TEXT";
    for (int l = 1; l <= 15; ++l) sql += ", Testo_" + std::string(l < 10 ? "0" : "") + std::to_string(l) + " TEXT";
    sql += ", ModificatoDalCliente INTEGER, DataModifica TEXT, DataCreazione TEXT, Tradotti TEXT, Commento TEXT,"
           " ChiaviRicerca TEXT); CREATE TABLE Versione (Versione TEXT); INSERT INTO Versione VALUES ('6.1.0'); COMMIT;";
    char* errore = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &errore) == SQLITE_OK;
    if (!ok) std::fprintf(stderr, "createsti: %s\n", errore ? errore : "error");
    sqlite3_free(errore);
    if (sqlite3_close(db) != SQLITE_OK || !ok) return 1;
    std::filesystem::rename(temporaneo, file, ec);
    if (ec) {
        std::fprintf(stderr, "createsti: %s\n", ec.message().c_str());
        return 1;
    }
    return 0;
}
