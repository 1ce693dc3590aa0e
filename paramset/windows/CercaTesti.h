// The text editor's database work: searches and corrections of the table Testi, every value bound
// and every column name taken from the table's own column list.
#pragma once

#include <vector>

#include "paramset/DatabaseTesti.h"
#include "platform/core/CString.h"

// One entry of the result list: the searched column's value, the Italian text and the translation
// of the row it came from (a null value reads as empty text).
struct VoceTesto
{
    CString valore;
    CString italiano;
    CString traduzione;
};

// The user's search text as a LIKE pattern with '\' as escape: '*' and '?' are the wildcards,
// every other character literal; the text is found anywhere in the column.
CString ModelloRicerca(const CString& testo);

// Rows whose column (a column of the table, found case-insensitively) holds the text, sorted by that
// column; rows with a null value are not listed. An unknown column finds nothing.
std::vector<VoceTesto> EseguiCerca(CDatabaseTesti& db, const CString& testo, const CString& colonna,
                                   const CString& colonnaLingua);

// Writes the translation into every row with that Italian text, marking the rows as changed by the
// customer on that date, when the first such row holds a different (or null) translation. True when
// something was written.
bool AggiornaTraduzione(CDatabaseTesti& db, const CString& colonnaLingua, const CString& italiano,
                        const CString& traduzione, const CString& data);

// Every row marked as changed by the customer, sorted by the Italian text: what the mail sends.
std::vector<VoceTesto> TestiDaInviare(CDatabaseTesti& db, const CString& colonnaLingua);
