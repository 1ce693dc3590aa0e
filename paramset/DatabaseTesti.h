// The texts database file (SQLite): a connection, statements with bound values only, and the
// conversion between the program's Windows-1252 text and the database's UTF-8.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Utf8.h"

struct sqlite3;
struct sqlite3_stmt;

// A database error the component does not foresee: it ends the member as an automation error.
class ErroreDatabase : public std::runtime_error
{
public:
    ErroreDatabase(int numero, const CString& descrizione)
        : std::runtime_error(descrizione.GetString()), m_numero(numero) {}
    int Numero() const { return m_numero; }

private:
    int m_numero;
};

class CIstruzione
{
public:
    CIstruzione(sqlite3* db, const char* sql);
    ~CIstruzione();
    CIstruzione(const CIstruzione&) = delete;
    CIstruzione& operator=(const CIstruzione&) = delete;

    CIstruzione& Testo(int indice, const char* valore);
    CIstruzione& Intero(int indice, long long valore);
    CIstruzione& Nullo(int indice);
    // True while a row is there.
    bool Passo();
    // Ready to run again with new values.
    void Reimposta();
    void Esegui() { while (Passo()) {} }
    bool Nulla(int colonna) const;
    CString Colonna(int colonna) const;
    long long ColonnaIntera(int colonna) const;
    int Colonne() const;
    CString NomeColonna(int colonna) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class CDatabaseTesti
{
public:
    CDatabaseTesti() = default;
    ~CDatabaseTesti() { Chiudi(); }
    CDatabaseTesti(const CDatabaseTesti&) = delete;
    CDatabaseTesti& operator=(const CDatabaseTesti&) = delete;

    // Opens an existing file (never creates one); throws ErroreDatabase.
    void Apri(const CString& percorso);
    void Chiudi();
    bool Aperto() const { return m_db != nullptr; }
    sqlite3* Handle() const { return m_db; }
    void Esegui(const char* sql);

    // Columns of the table Testi, in their stored order.
    const std::vector<CString>& ColonneTesti();
    bool HaColonna(const CString& nome);
    // "Testo_NN" of a language, empty when the table has no such column.
    CString ColonnaLingua(int lingua);

private:
    sqlite3* m_db = nullptr;
    std::vector<CString> m_colonne;
    bool m_colonneLette = false;
};
