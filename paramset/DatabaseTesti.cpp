#include "paramset/DatabaseTesti.h"

#include <sqlite3.h>

#include "platform/core/QtTesto.h"

std::string Utf8DaCP1252(const char* testo)
{
    std::string r;
    if (!testo) return r;
    for (const char* p = testo; *p; ++p) {
        const char16_t u = UnicodeDaCP1252(static_cast<unsigned char>(*p));
        if (u < 0x80) {
            r += static_cast<char>(u);
        } else if (u < 0x800) {
            r += static_cast<char>(0xC0 | (u >> 6));
            r += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            r += static_cast<char>(0xE0 | (u >> 12));
            r += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return r;
}

CString CP1252DaUtf8(const char* testo)
{
    std::string r;
    if (!testo) return CString();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(testo);
    while (*p) {
        unsigned long u = 0;
        int seguiti = 0;
        if (*p < 0x80) { u = *p; }
        else if ((*p & 0xE0) == 0xC0) { u = *p & 0x1F; seguiti = 1; }
        else if ((*p & 0xF0) == 0xE0) { u = *p & 0x0F; seguiti = 2; }
        else if ((*p & 0xF8) == 0xF0) { u = *p & 0x07; seguiti = 3; }
        else { r += '?'; ++p; continue; }
        ++p;
        bool valido = true;
        for (int i = 0; i < seguiti; ++i) {
            if ((*p & 0xC0) != 0x80) { valido = false; break; }
            u = (u << 6) | (*p & 0x3F);
            ++p;
        }
        if (!valido || u > 0xFFFF) { r += '?'; continue; }
        const unsigned char c = CP1252DaUnicode(static_cast<char16_t>(u));
        r += (c || u == 0) ? static_cast<char>(c) : '?';
    }
    return CString(std::move(r));
}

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
    return CP1252DaUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, colonna)));
}

long long CIstruzione::ColonnaIntera(int colonna) const { return sqlite3_column_int64(m_stmt, colonna); }
int CIstruzione::Colonne() const { return sqlite3_column_count(m_stmt); }
CString CIstruzione::NomeColonna(int colonna) const { return CP1252DaUtf8(sqlite3_column_name(m_stmt, colonna)); }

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
