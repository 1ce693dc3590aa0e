#include "paramset/DatabaseTesti.h"

#include <sqlite3.h>

namespace {
[[noreturn]] void Fallisci(sqlite3* db, int codice)
{
    throw ErroreDatabase(codice, db ? CString(sqlite3_errmsg(db)) : CString(sqlite3_errstr(codice)));
}
} // namespace

CIstruzione::CIstruzione(sqlite3* db, const char* sql) : m_db(db)
{
    if (!db) throw ErroreDatabase(SQLITE_MISUSE, "Database not open");
    const int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK) Fallisci(db, rc);
}

CIstruzione::~CIstruzione() { sqlite3_finalize(m_stmt); }

CIstruzione& CIstruzione::Testo(int indice, const char* valore)
{
    const std::string u = Utf8DaCP1252(valore);
    const int rc = sqlite3_bind_text(m_stmt, indice, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) Fallisci(m_db, rc);
    return *this;
}

CIstruzione& CIstruzione::Intero(int indice, long long valore)
{
    const int rc = sqlite3_bind_int64(m_stmt, indice, valore);
    if (rc != SQLITE_OK) Fallisci(m_db, rc);
    return *this;
}

CIstruzione& CIstruzione::Nullo(int indice)
{
    const int rc = sqlite3_bind_null(m_stmt, indice);
    if (rc != SQLITE_OK) Fallisci(m_db, rc);
    return *this;
}

bool CIstruzione::Passo()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fallisci(m_db, rc);
}

void CIstruzione::Reimposta()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool CIstruzione::Nulla(int colonna) const { return sqlite3_column_type(m_stmt, colonna) == SQLITE_NULL; }

CString CIstruzione::Colonna(int colonna) const
{
    const char* testo = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, colonna));
    return testo ? CP1252DaUtf8(testo) : CString();
}

long long CIstruzione::ColonnaIntera(int colonna) const { return sqlite3_column_int64(m_stmt, colonna); }
int CIstruzione::Colonne() const { return sqlite3_column_count(m_stmt); }
CString CIstruzione::NomeColonna(int colonna) const
{
    const char* nome = sqlite3_column_name(m_stmt, colonna);
    return nome ? CP1252DaUtf8(nome) : CString();
}

void CDatabaseTesti::Apri(const CString& percorso)
{
    Chiudi();
    const std::string u = Utf8DaCP1252(percorso);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(u.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const CString testo = db ? CString(sqlite3_errmsg(db)) : CString(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw ErroreDatabase(rc, testo);
    }
    sqlite3_busy_timeout(db, 2000);
    m_db = db;
}

void CDatabaseTesti::Chiudi()
{
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    m_colonne.clear();
    m_colonneLette = false;
}

void CDatabaseTesti::Esegui(const char* sql)
{
    char* errore = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &errore);
    if (rc != SQLITE_OK) {
        const CString testo = errore ? CString(errore) : CString(sqlite3_errstr(rc));
        sqlite3_free(errore);
        throw ErroreDatabase(rc, testo);
    }
}

const std::vector<CString>& CDatabaseTesti::ColonneTesti()
{
    if (!m_colonneLette) {
        CIstruzione info(m_db, "SELECT name FROM pragma_table_info('Testi')");
        while (info.Passo()) m_colonne.push_back(info.Colonna(0));
        m_colonneLette = true;
    }
    return m_colonne;
}

bool CDatabaseTesti::HaColonna(const CString& nome)
{
    for (const CString& c : ColonneTesti())
        if (c.CompareNoCase(nome) == 0) return true;
    return false;
}

CString CDatabaseTesti::ColonnaLingua(int lingua)
{
    if (lingua < 1 || lingua > 99) return CString();
    CString nome;
    nome.Format("Testo_%02d", lingua);
    return HaColonna(nome) ? nome : CString();
}
