// The texts database (user copy, shipped copy, merge) and the translation members.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cctype>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>

#include "paramset/Parametri.h"
#include "platform/core/Hooks.h"

namespace {

namespace fs = std::filesystem;

// "a.b.c" compared part by part as numbers.
int ConfrontaVersioni(const CString& a, const CString& b)
{
    int ia = 0, ib = 0;
    for (int parte = 0; parte < 8; ++parte) {
        long va = 0, vb = 0;
        while (ia < a.GetLength() && a[ia] >= '0' && a[ia] <= '9' && va < 100000000) va = va * 10 + (a[ia++] - '0');
        while (ib < b.GetLength() && b[ib] >= '0' && b[ib] <= '9' && vb < 100000000) vb = vb * 10 + (b[ib++] - '0');
        if (va != vb) return va < vb ? -1 : 1;
        while (ia < a.GetLength() && (a[ia] < '0' || a[ia] > '9')) ++ia;
        while (ib < b.GetLength() && (b[ib] < '0' || b[ib] > '9')) ++ib;
        if (ia >= a.GetLength() && ib >= b.GetLength()) return 0;
    }
    return 0;
}

CString OggiTesti()
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    CString r;
    r.Format("%04u%02u%02u", t.wYear, t.wMonth, t.wDay);
    return r;
}

bool Lettera(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == 0xE0 || u == 0xE8 || u == 0xEC || u == 0xF2 || u == 0xF9;
}

CString TogliCaratteri(const CString& testo, const CString& caratteri)
{
    CString r;
    for (int i = 0; i < testo.GetLength(); ++i)
        if (caratteri.Find(testo[i]) < 0) r += testo[i];
    return r;
}

bool Vero(CIstruzione& riga, int colonna)
{
    if (riga.Nulla(colonna)) return false;
    const CString t = riga.Colonna(colonna);
    if (t.CompareNoCase("true") == 0) return true;
    return riga.ColonnaIntera(colonna) != 0;
}

// The fixed indexes of the table, made when a copy lacks them.
void AssicuraIndici(CDatabaseTesti& db)
{
    db.Esegui("CREATE INDEX IF NOT EXISTS TestiK1 ON Testi(Programma COLLATE NOCASE, Progressivo COLLATE NOCASE)");
    db.Esegui("CREATE INDEX IF NOT EXISTS TestiK2 ON Testi(Testo_01 COLLATE NOCASE)");
}

CString Identificatore(const CString& nome) { return "\"" + nome + "\""; }

// Columns both copies have, in the user copy's spelling.
std::vector<CString> ColonneComuni(CDatabaseTesti& u, CDatabaseTesti& s)
{
    std::vector<CString> r;
    for (const CString& c : u.ColonneTesti())
        if (s.HaColonna(c)) r.push_back(c);
    return r;
}

bool LayoutUnibile(CDatabaseTesti& db)
{
    for (const char* c : {"Programma", "Progressivo", "Testo_01", "ModificatoDalCliente", "DataModifica"})
        if (!db.HaColonna(c)) return false;
    return true;
}

bool LinguaColonna(const CString& c)
{
    return c.GetLength() == 8 && c.Left(6).CompareNoCase("Testo_") == 0 && isdigit(static_cast<unsigned char>(c[6]))
        && isdigit(static_cast<unsigned char>(c[7]));
}

void Unisci(CDatabaseTesti& u, CDatabaseTesti& s)
{
    const std::vector<CString> comuni = ColonneComuni(u, s);
    std::vector<CString> aggiornate;
    for (const CString& c : comuni)
        if (LinguaColonna(c) || c.CompareNoCase("DataModifica") == 0) aggiornate.push_back(c);
    CString elenco;
    for (size_t i = 0; i < comuni.size(); ++i) elenco += (i ? "," : "") + Identificatore(comuni[i]);

    auto indiceDi = [&](const char* nome) {
        for (size_t i = 0; i < comuni.size(); ++i)
            if (comuni[i].CompareNoCase(nome) == 0) return static_cast<int>(i);
        return -1;
    };
    const int cTesto = indiceDi("Testo_01");
    const int cProgramma = indiceDi("Programma");
    const int cProgressivo = indiceDi("Progressivo");
    const int cData = indiceDi("DataModifica");

    CString setTutte, setAggiornate, segnaposti;
    for (size_t i = 0; i < comuni.size(); ++i) {
        CString a;
        a.Format("%s%s=?%d", i ? "," : "", Identificatore(comuni[i]).GetString(), static_cast<int>(i) + 1);
        setTutte += a;
        segnaposti.AppendFormat("%s?%d", i ? "," : "", static_cast<int>(i) + 1);
    }
    for (size_t i = 0; i < aggiornate.size(); ++i) {
        for (size_t j = 0; j < comuni.size(); ++j)
            if (comuni[j] == aggiornate[i])
                setAggiornate.AppendFormat("%s%s=?%d", i ? "," : "", Identificatore(aggiornate[i]).GetString(), static_cast<int>(j) + 1);
    }
    const int rowid = static_cast<int>(comuni.size()) + 1;

    u.Esegui("BEGIN");
    try {
        CIstruzione righeS(s.Handle(), "SELECT " + elenco + " FROM Testi ORDER BY rowid");
        CIstruzione perTesto(u.Handle(), "SELECT rowid, Testo_01, ModificatoDalCliente, DataModifica FROM Testi "
                                         "WHERE Testo_01 = ?1 COLLATE NOCASE ORDER BY Testo_01 COLLATE NOCASE, rowid");
        CIstruzione perChiave(u.Handle(), "SELECT rowid FROM Testi WHERE Programma = ?1 COLLATE NOCASE AND "
                                          "Progressivo = ?2 COLLATE NOCASE ORDER BY rowid LIMIT 1");
        const CString dove = " WHERE rowid = ?" + CString(std::to_string(rowid));
        CIstruzione aggiornaTutte(u.Handle(), "UPDATE Testi SET " + setTutte + dove);
        CIstruzione aggiungi(u.Handle(), "INSERT INTO Testi (" + elenco + ") VALUES (" + segnaposti + ")");
        std::unique_ptr<CIstruzione> aggiornaLingue;
        if (!setAggiornate.IsEmpty())
            aggiornaLingue = std::make_unique<CIstruzione>(u.Handle(), "UPDATE Testi SET " + setAggiornate + dove);
        auto lega = [&](CIstruzione& st) {
            st.Reimposta();
            for (size_t i = 0; i < comuni.size(); ++i) {
                if (righeS.Nulla(static_cast<int>(i))) st.Nullo(static_cast<int>(i) + 1);
                else st.Testo(static_cast<int>(i) + 1, righeS.Colonna(static_cast<int>(i)));
            }
        };
        while (righeS.Passo()) {
            const CString testo = righeS.Colonna(cTesto);
            const CString dataS = righeS.Colonna(cData);
            std::vector<long long> daAggiornare;
            bool trovato = false;
            if (!righeS.Nulla(cTesto)) {
                perTesto.Reimposta();
                perTesto.Testo(1, testo);
                // From the first row found, in index order, while the text is exactly the same.
                while (perTesto.Passo()) {
                    trovato = true;
                    if (perTesto.Colonna(1) != testo) break;
                    if (!Vero(perTesto, 2) && perTesto.Colonna(3) != dataS) daAggiornare.push_back(perTesto.ColonnaIntera(0));
                }
                perTesto.Reimposta();
            }
            if (!trovato) {
                perChiave.Reimposta();
                perChiave.Testo(1, righeS.Colonna(cProgramma)).Testo(2, righeS.Colonna(cProgressivo));
                const bool esiste = perChiave.Passo();
                const long long id = esiste ? perChiave.ColonnaIntera(0) : 0;
                perChiave.Reimposta();
                if (esiste) {
                    lega(aggiornaTutte);
                    aggiornaTutte.Intero(rowid, id).Esegui();
                } else {
                    lega(aggiungi);
                    aggiungi.Esegui();
                }
                continue;
            }
            for (long long id : daAggiornare) {
                if (!aggiornaLingue) break;
                lega(*aggiornaLingue);
                aggiornaLingue->Intero(rowid, id).Esegui();
            }
        }
        u.Esegui("COMMIT");
    } catch (...) {
        try { u.Esegui("ROLLBACK"); } catch (...) {}
        throw;
    }
}

// Copies a file over another through a temporary name, so a failed copy leaves the target whole.
bool CopiaFile(const CString& da, const CString& a, CString& errore)
{
    std::error_code ec;
    const fs::path temporaneo = fs::path(a.GetString()).concat(".tmp");
    fs::copy_file(da.GetString(), temporaneo, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temporaneo, a.GetString(), ec);
    if (ec) {
        fs::remove(temporaneo);
        errore.Format("%d %s", ec.value(), ec.message().c_str());
        return false;
    }
    return true;
}

// A folder nobody may write in: no write permission for us, or no write bit at all (the way a
// read-only installation is marked, which also holds for the administrator).
bool CartellaSolaLettura(const CString& cartella)
{
    struct stat info{};
    if (stat(cartella, &info) != 0 || !S_ISDIR(info.st_mode)) return true;
    return access(cartella, W_OK) != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool FileUguali(const CString& a, const CString& b)
{
    std::error_code ec;
    if (fs::file_size(a.GetString(), ec) != fs::file_size(b.GetString(), ec) || ec) return false;
    std::ifstream fa(a.GetString(), std::ios::binary), fb(b.GetString(), std::ios::binary);
    if (!fa || !fb) return false;
    char ba[65536], bb[65536];
    while (fa && fb) {
        fa.read(ba, sizeof ba);
        fb.read(bb, sizeof bb);
        if (fa.gcount() != fb.gcount() || std::memcmp(ba, bb, static_cast<size_t>(fa.gcount())) != 0) return false;
    }
    return fa.eof() && fb.eof();
}

bool EsisteFile(const CString& percorso)
{
    std::error_code ec;
    return fs::is_regular_file(percorso.GetString(), ec);
}

// A copy the user may write, whatever the permissions of the installed file.
bool CopiaScrivibile(const CString& da, const CString& a)
{
    CString errore;
    if (!CopiaFile(da, a, errore)) return false;
    std::error_code ec;
    fs::permissions(a.GetString(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    return true;
}

} // namespace

CString Parametri::CartellaTesti()
{
    const CString dichiarata = Percorso("Testi");
    if (!CartellaSolaLettura(dichiarata)) return dichiarata;
    // An installed program folder cannot hold the user copy nor retire the shipped database: both
    // live in the user's own texts folder, and the installed database is brought there whenever
    // it differs from the one last taken over.
    const CString utente = CartellaDiSistema(CartellaSistema::Dati) + "Testi/";
    std::error_code ec;
    fs::create_directories(utente.GetString(), ec);
    if (CartellaSolaLettura(utente)) return dichiarata;
    const CString spedita = dichiarata + "ZevTrad.mdb";
    if (EsisteFile(spedita) && !EsisteFile(utente + "ZevTrad.mdb") && !FileUguali(spedita, utente + "ZevTrad.mdb.old"))
        CopiaScrivibile(spedita, utente + "ZevTrad.mdb");
    // An installation may also ship a ready user copy, taken once.
    if (!EsisteFile(utente + "ZevTradU.mdb") && !EsisteFile(utente + "ZevTrad.mdb") && EsisteFile(dichiarata + "ZevTradU.mdb"))
        CopiaScrivibile(dichiarata + "ZevTradU.mdb", utente + "ZevTradU.mdb");
    return utente;
}

bool Parametri::ControllaFileScrivibile(const CString& percorso, bool segnalaMancante)
{
    struct stat info{};
    if (stat(percorso, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (segnalaMancante) MostraMessaggio("Missing file \n\n" + percorso, kNomeComponente, MB_ICONERROR);
        return false;
    }
    if (access(percorso, W_OK) != 0) {
        MostraMessaggio("This file cannot be Read Only \n\n" + percorso + "\n\nPlease remove ReadOnly check from file properties.",
                        kNomeComponente, MB_ICONERROR);
        return false;
    }
    return true;
}

void Parametri::ControllaValori(const CString& percorsoDb)
{
    CDatabaseTesti db;
    db.Apri(percorsoDb);
    {
        CIstruzione q(db.Handle(), "SELECT 1 FROM Testi WHERE Programma = ?1 LIMIT 1");
        q.Testo(1, "PARAM");
        if (q.Passo()) return;
    }
    static const char* const kRighe[5][2] = {
        {"01_SYS", "0"}, {"02_VAL", "\x80   euro"}, {"03_LIN", "m   1000"}, {"04_SUP", "m\xB2  1000000"}, {"05_VOL", "kg  1000000"},
    };
    CString colonne = "Programma,Progressivo";
    CString valori = "?1,?2";
    for (int l = 1; l <= 15; ++l) {
        colonne.AppendFormat(",Testo_%02d", l);
        valori.AppendFormat(",?%d", l + 2);
    }
    colonne += ",DataCreazione,DataModifica,Tradotti,ModificatoDalCliente,Commento,ChiaviRicerca";
    valori += ",?18,?19,?20,?21,?22,?23";
    const CString oggi = OggiTesti();
    db.Esegui("BEGIN");
    try {
        CIstruzione aggiungi(db.Handle(), "INSERT INTO Testi (" + colonne + ") VALUES (" + valori + ")");
        for (const auto& riga : kRighe) {
            aggiungi.Reimposta();
            aggiungi.Testo(1, "PARAM").Testo(2, riga[0]);
            for (int l = 1; l <= 15; ++l) aggiungi.Testo(l + 2, riga[1]);
            aggiungi.Testo(18, oggi).Testo(19, oggi).Testo(20, "TTTTTTTTTTTTTTT").Intero(21, 0).Testo(22, " ").Testo(23, "020");
            aggiungi.Esegui();
        }
        db.Esegui("COMMIT");
    } catch (...) {
        try { db.Esegui("ROLLBACK"); } catch (...) {}
        throw;
    }
}

void Parametri::ApriTesti(const CString& percorso)
{
    m_testi.Apri(percorso);
    AssicuraIndici(m_testi);
    m_testi.ColonneTesti();
}

bool Parametri::CaricaTesti()
{
    const CString cartella = CartellaTesti();
    const CString s = cartella + "ZevTrad.mdb";
    const CString u = cartella + "ZevTradU.mdb";
    bool copiaRiuscita = true;
    if (ControllaFileScrivibile(s, false)) {
        bool inUso = false;
        if (ControllaFileScrivibile(u, false)) {
            const CString prova = cartella + "test.mdb";
            if (std::rename(u, prova) != 0) inUso = true;
            else if (std::rename(prova, u) != 0) inUso = true;
        }
        if (!inUso) {
            bool sostituisci = true;
            if (ControllaFileScrivibile(u, false)) {
                CDatabaseTesti dbU;
                dbU.Apri(u);
                CIstruzione versione(dbU.Handle(), "SELECT Versione FROM Versione ORDER BY rowid LIMIT 1");
                if (!versione.Passo()) throw ErroreDatabase(3021, "No current record.");
                if (ConfrontaVersioni(Rifilato(versione.Colonna(0)), "6.0.0") >= 0) {
                    if (LayoutUnibile(dbU)) {
                        CDatabaseTesti dbS;
                        dbS.Apri(s);
                        if (LayoutUnibile(dbS)) {
                            sostituisci = false;
                            AssicuraIndici(dbU);
                            Unisci(dbU, dbS);
                        } else {
                            MostraMessaggio("Wrong Fields No. for: \n\n" + s, kNomeComponente, MB_ICONINFORMATION);
                        }
                    } else {
                        MostraMessaggio("Wrong Fields No. for: \n\n" + u, kNomeComponente, MB_ICONINFORMATION);
                    }
                }
            }
            CString errore;
            if (sostituisci) {
                if (ControllaFileScrivibile(u, false) && !CopiaFile(u, u + ".old", errore)) copiaRiuscita = false;
                if (copiaRiuscita && !CopiaFile(s, u, errore)) copiaRiuscita = false;
            }
            if (copiaRiuscita && !CopiaFile(s, s + ".old", errore)) copiaRiuscita = false;
            if (copiaRiuscita && std::remove(s) != 0) {
                errore.Format("%d %s", errno, std::strerror(errno));
                copiaRiuscita = false;
            }
            // A failed copy is shown and the user copy, if any, is still opened below.
            if (!copiaRiuscita)
                MostraMessaggio("Error while copying language files\n" + s + "\n" + errore, kNomeComponente, MB_ICONERROR);
        }
    }
    if (!ControllaFileScrivibile(u, true)) {
        MostraMessaggio("Cannot open language file\n" + u, kNomeComponente, MB_ICONERROR);
        return false;
    }
    try {
        ControllaValori(u);
        ApriTesti(u);
    } catch (const ErroreDatabase& e) {
        m_testi.Chiudi();
        CString m;
        m.Format("Error while opening language files\n%s\n%d %s", u.GetString(), e.Numero(), e.what());
        MostraMessaggio(m, kNomeComponente, MB_ICONERROR);
        return false;
    }
    m_lingua = LeggiIntero16(LeggiStringa("Lingua", "1"));
    if (m_lingua < 1) m_lingua = 2;
    return true;
}

CString Parametri::TestoLingua(CIstruzione& riga, int colonna) const
{
    return riga.Nulla(colonna) ? CString() : riga.Colonna(colonna);
}

CString Parametri::TraduciChiave(const CString& programma, const CString& progressivo, const VARIANT* caratteri)
{
    const CString assente = m_debugTraduzioni ? progressivo : CString("???");
    if (!m_testi.Aperto()) return assente;
    const CString colonna = m_testi.ColonnaLingua(m_lingua);
    CIstruzione q(m_testi.Handle(), "SELECT " + (colonna.IsEmpty() ? CString("NULL") : "\"" + colonna + "\"")
                                        + " FROM Testi WHERE Programma = ?1 COLLATE NOCASE AND Progressivo = ?2 COLLATE NOCASE"
                                          " ORDER BY rowid LIMIT 1");
    q.Testo(1, Maiuscolo(programma)).Testo(2, Maiuscolo(progressivo));
    if (!q.Passo()) return assente;
    const CString testo = TestoLingua(q, 0);
    if (testo.IsEmpty()) return m_debugTraduzioni ? CString("!!!") : CString();
    if (caratteri) return TogliCaratteri(testo, TestoSicuro(*caratteri));
    return testo;
}

CString Parametri::Traduci(const CString& testo, const VARIANT* caratteri)
{
    const CString c = caratteri ? TestoSicuro(*caratteri) : CString();
    CString r = CercaTraduzione(testo, c, false);
    if (r == testo) r = CercaTraduzione(testo, c, true);
    return r;
}

void Parametri::RileggiLingua()
{
    const std::time_t ora = OraCorrente();
    std::tm tm{};
    localtime_r(&ora, &tm);
    const double adesso = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
    if (m_ultimaTraduzione < adesso - 2 || m_ultimaTraduzione > adesso + 1) {
        Push();
        CurrentUser(nullptr);
        Programma("");
        Sezione("");
        CVariant valore;
        LeggiValore("Lingua", CVariant::Testo("1"), &valore);
        SHORT lingua = LeggiIntero16(TestoSicuro(valore));
        if (lingua < 1) lingua = 3;
        Pop();
        Lingua(lingua);
    }
    m_ultimaTraduzione = adesso;
}

CString Parametri::CercaTraduzione(const CString& t, const CString& c, bool secondo)
{
    RileggiLingua();
    if (t.GetLength() > 10 && Maiuscolo(t.Left(10)) == "ATTENZIONE") {
        const CString resto = Rifilato(t.Mid(11));
        return CercaTraduzione("Attenzione", CString(), false) + ": " + CercaTraduzione(resto, c, secondo);
    }
    if (t.GetLength() >= 7 && Maiuscolo(t.Left(6)) == "ERRORE") {
        const CString resto = Rifilato(t.Mid(7));
        return CercaTraduzione("Errore", CString(), false) + ": " + CercaTraduzione(resto, c, secondo);
    }
    CString s = t, prefisso, suffisso;
    if (secondo && t.Find('?') < 0) {
        if (s.GetLength() >= 2 && s[0] == '(' && s[s.GetLength() - 1] == ')') {
            prefisso = "(";
            suffisso = ")";
            s = s.Mid(1, s.GetLength() - 2);
        }
        int primo = 0;
        while (primo < s.GetLength() && !Lettera(s[primo])) ++primo;
        prefisso += s.Left(primo);
        s = s.Mid(primo);
        int ultimo = s.GetLength() - 1;
        while (ultimo >= 0 && !Lettera(s[ultimo])) --ultimo;
        suffisso = s.Mid(ultimo + 1) + suffisso;
        s = s.Left(ultimo + 1);
    }
    enum class Esito { Trovato, NonTradotto, Mancante } esito = Esito::Trovato;
    CString r;
    if (!m_testi.Aperto()) {
        r = s;
    } else {
        const CString colonna = m_testi.ColonnaLingua(m_lingua);
        const CString scelta = colonna.IsEmpty() ? CString("NULL") : "\"" + colonna + "\"";
        CIstruzione q(m_testi.Handle(), "SELECT " + scelta
                                            + " FROM Testi WHERE Testo_01 = ?1 COLLATE NOCASE"
                                              " ORDER BY Testo_01 COLLATE NOCASE, rowid LIMIT 1");
        q.Testo(1, s);
        if (q.Passo()) {
            const CString trovato = TestoLingua(q, 0);
            if (Rifilato(trovato).IsEmpty()) {
                esito = Esito::NonTradotto;
                r = s;
            } else {
                r = c.IsEmpty() ? trovato : TogliCaratteri(trovato, c);
            }
        } else if (!c.IsEmpty() && m_debugTraduzioni) {
            CIstruzione tutte(m_testi.Handle(), "SELECT Progressivo, " + scelta + " FROM Testi ORDER BY Testo_01 COLLATE NOCASE, rowid");
            while (tutte.Passo()) {
                if (TogliCaratteri(tutte.Colonna(0), c).CompareNoCase(s) == 0) return prefisso + TestoLingua(tutte, 1) + suffisso;
            }
            esito = Esito::Mancante;
            r = s;
        } else {
            esito = Esito::Mancante;
            r = s;
        }
    }
    const CString risultato = prefisso + r + suffisso;
    if (m_debugTraduzioni && secondo) {
        if (esito == Esito::Mancante) {
            RegistraTestoMancante("   MANCANTE:" + s);
            return "{" + risultato + "}";
        }
        if (esito == Esito::NonTradotto) {
            RegistraTestoMancante("DA TRADURRE:" + s);
            return "[" + risultato + "]";
        }
    }
    return risultato;
}

void Parametri::DebugTraduzioni(bool valore)
{
    if (valore != m_debugTraduzioni && valore)
        MostraMessaggio("ATTENZIONE! Debug testi abilitato.\n\nI testi mancanti verranno aggiunti al file:\n" + m_percorsoTemp + "testi.txt",
                        kNomeComponente, MB_ICONEXCLAMATION);
    m_debugTraduzioni = valore;
}

void Parametri::RegistraTestoMancante(const CString& riga)
{
    const CString file = m_percorsoTemp + "testi.txt";
    {
        std::ifstream in(file.GetString(), std::ios::binary);
        std::string linea;
        while (in && std::getline(in, linea)) {
            if (!linea.empty() && linea.back() == '\r') linea.pop_back();
            if (linea == riga.str()) return;
        }
    }
    // The log only helps translators: a file that cannot be written does not stop the lookup.
    std::ofstream out(file.GetString(), std::ios::binary | std::ios::app);
    out << riga.str() << "\r\n";
}
