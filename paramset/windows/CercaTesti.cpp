/*
 * Searches and corrects the table Testi with prepared statements. A column name cannot be bound as
 * a parameter, so a requested one is first matched against the table's own column list and then
 * quoted, while user text goes in through bound parameters. With a closed database or a missing
 * key column the searches return an empty list and the update returns false. A missing language
 * column only empties the translations of the two searches.
 */
#include "paramset/windows/CercaTesti.h"

namespace {
// The table's own spelling of a column, empty when the table has no such column.
CString ColonnaDellaTabella(CDatabaseTesti& db, const CString& nome)
{
    for (const CString& c : db.ColonneTesti())
        if (c.CompareNoCase(nome) == 0) return c;
    return CString();
}

CString Citata(const CString& colonna) { return "\"" + colonna + "\""; }
} // namespace

// "a*b_" becomes "%a%b\_%". An empty text gives "%%", which matches every value that is not null.
CString ModelloRicerca(const CString& testo)
{
    CString modello = "%";
    for (int i = 0; i < testo.GetLength(); ++i) {
        const char c = testo[i];
        if (c == '*') modello += '%';
        else if (c == '?') modello += '_';
        else {
            // The backslash needs escaping too, because the query names it as its ESCAPE
            // character.
            if (c == '%' || c == '_' || c == '\\') modello += '\\';
            modello += c;
        }
    }
    modello += '%';
    return modello;
}

std::vector<VoceTesto> EseguiCerca(CDatabaseTesti& db, const CString& testo, const CString& colonna,
                                   const CString& colonnaLingua)
{
    std::vector<VoceTesto> voci;
    if (!db.Aperto()) return voci;
    const CString cercata = ColonnaDellaTabella(db, colonna);
    const CString italiano = ColonnaDellaTabella(db, "Testo_01");
    const CString lingua = ColonnaDellaTabella(db, colonnaLingua);
    if (cercata.IsEmpty() || italiano.IsEmpty()) return voci;
    // The literal NULL keeps the result three columns wide, so the reads by position below still
    // fit.
    const CString traduzione = lingua.IsEmpty() ? CString("NULL") : Citata(lingua);
    CIstruzione q(db.Handle(), "SELECT " + Citata(cercata) + ", " + Citata(italiano) + ", " + traduzione
                                   + " FROM Testi WHERE " + Citata(cercata) + " LIKE ?1 ESCAPE '\\' ORDER BY "
                                   + Citata(cercata) + " ASC");
    q.Testo(1, ModelloRicerca(testo));
    while (q.Passo()) voci.push_back({q.Colonna(0), q.Colonna(1), q.Colonna(2)});
    return voci;
}

bool AggiornaTraduzione(CDatabaseTesti& db, const CString& colonnaLingua, const CString& italiano,
                        const CString& traduzione, const CString& data)
{
    if (!db.Aperto()) return false;
    const CString lingua = ColonnaDellaTabella(db, colonnaLingua);
    if (lingua.IsEmpty()) return false;
    {
        // The first row by rowid speaks for its duplicates: when it already holds the translation,
        // none is updated. The enclosing block destroys this statement before the UPDATE is built.
        CIstruzione prima(db.Handle(), "SELECT " + Citata(lingua) + " FROM Testi WHERE Testo_01 = ?1 ORDER BY rowid LIMIT 1");
        prima.Testo(1, italiano);
        if (!prima.Passo()) return false;
        // A null translation counts as different, so its row can be corrected.
        if (!prima.Nulla(0) && prima.Colonna(0) == traduzione) return false;
    }
    CIstruzione aggiorna(db.Handle(), "UPDATE Testi SET " + Citata(lingua)
                                          + " = ?1, ModificatoDalCliente = 1, DataModifica = ?2 WHERE Testo_01 = ?3");
    aggiorna.Testo(1, traduzione).Testo(2, data).Testo(3, italiano).Esegui();
    return true;
}

std::vector<VoceTesto> TestiDaInviare(CDatabaseTesti& db, const CString& colonnaLingua)
{
    std::vector<VoceTesto> voci;
    if (!db.Aperto()) return voci;
    const CString italiano = ColonnaDellaTabella(db, "Testo_01");
    const CString lingua = ColonnaDellaTabella(db, colonnaLingua);
    const CString segno = ColonnaDellaTabella(db, "ModificatoDalCliente");
    if (italiano.IsEmpty() || segno.IsEmpty()) return voci;
    const CString traduzione = lingua.IsEmpty() ? CString("NULL") : Citata(lingua);
    // A null mark fails "<> 0", so its row is left out. The translation fills both valore and
    // traduzione of an entry.
    CIstruzione q(db.Handle(), "SELECT " + Citata(italiano) + ", " + traduzione + " FROM Testi WHERE " + Citata(segno)
                                   + " <> 0 ORDER BY " + Citata(italiano) + " ASC");
    while (q.Passo()) voci.push_back({q.Colonna(1), q.Colonna(0), q.Colonna(1)});
    return voci;
}
