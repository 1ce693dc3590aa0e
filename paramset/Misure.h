// Units of measure and currency: the PARAM rows of the texts database and the rules of the units
// window that edits them (symbols, factors, currency items, defaults, validation).
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "paramset/DatabaseTesti.h"

// Symbol in the first four characters, factor or description from the fifth.
struct ValoreUnita
{
    CString simbolo;
    CString resto;
};
ValoreUnita LeggiValoreUnita(const CString& valore);
// The trimmed symbol padded or cut to four characters, then the trimmed factor as typed.
CString ComponiValoreUnita(const CString& simbolo, const CString& fattore);

struct SistemaUnita
{
    const char* simboli[3];  // linear, area, volume/weight
    const char* fattori[3];
    const char* voceValuta;  // currency item of the list
    const char* simboloValuta;
};
// 0 metric, 1 Anglo-Saxon, anything else USA.
const SistemaUnita& SistemaPredefinito(int indice);

// "SYM = DESCRIPTION" in upper case, the symbol padded to four characters.
CString VoceValuta(const CString& simbolo, const CString& descrizione);
// Characters 1-4 of an item followed by its characters from the seventh.
CString ValoreDaVoceValuta(const CString& voce);

// The currency list from the 02_VAL values of languages 1..15 (absent ones are null), in
// language order and without repeats; valutePerLingua gets 16 entries.
void CaricaValuta(const std::vector<const CString*>& valori, std::vector<CString>& voci, std::vector<CString>& valutePerLingua);

// The leading number of a factor, "." as the only decimal mark, blanks ignored; 0 when none.
double LeggiFattoreZero(const CString& testo);
// The unit system stored in 01_SYS: read as the zero test reads and rounded.
int SistemaDaTesto(const CString& testo);

using Traduttore = std::function<CString(const char*)>;
// The first failing check's message, empty when all pass.
CString ControllaDati(const CString simboli[3], const CString fattori[3], const CString& valuta, const Traduttore& t);

// Number picture "W.D.Z" of the component's formatter; fill is used for a value of exactly 0.
CString FormattaMaschera(double valore, const CString& specifica, const CString* riempimento = nullptr);

// The selection a unit system's defaults make in the currency list: the first item with the
// system's symbol, or its default item put at the top. Returns the index selected.
int SelezionaValutaPredefinita(int indice, std::vector<CString>& voci);
// The four example lines shown with a system's defaults.
std::array<CString, 4> EsempiPredefiniti(int indice, const Traduttore& t);
// A number as the user's regional settings write it: an optional sign, digits and at most one
// regional decimal separator, blanks only around it. False when the text is not such a number.
bool LeggiNumeroRegionale(const CString& testo, double& valore);
// Example lines 1-3 computed from the fields (symbols and factors of linear, area and volume
// units); line 0 is kept. False, and nothing changed, when a factor does not read as a number
// other than 0 by the regional settings.
bool Ricalcola(int sistema, const CString simboli[3], const CString fattori[3], const Traduttore& t,
               std::array<CString, 4>& righe);

// The PARAM rows of a language in Progressivo order.
std::vector<CString> LeggiRigheUnita(CDatabaseTesti& db, int lingua);
// The confirmation: row p of PARAM (in Progressivo order) gets valori[p] in every language column,
// today's DataModifica and a blank Commento and ChiaviRicerca; rows without a value keep theirs.
void ScriviRigheUnita(CDatabaseTesti& db, const std::vector<CString>& valori);
// A new currency in the 02_VAL value of one language.
void ScriviValuta(CDatabaseTesti& db, int lingua, const CString& simbolo, const CString& descrizione);
