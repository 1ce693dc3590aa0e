/*
 * Works on folder paths held as text: keyword filters, trailing separators, macros in angle
 * brackets, and the state of a folder on disk. MacroCartella wraps a name as a macro, Dipendenti
 * finds the default paths that mention it, and SostituisciMacro puts a value in its place. Only
 * VerificaPercorso touches the file system.
 */
#include "paramset/windows/CartellePercorsi.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "paramset/Parametri.h"

namespace {
bool SeparatoreCartella(char c) { return c == '/' || c == '\\'; }
} // namespace

bool FiltroAmmesso(const CString& filtroCartella, const CString& richiesta)
{
    if (filtroCartella.IsEmpty() || richiesta.IsEmpty()) return true;
    int inizio = 0;
    // The added comma ends the last word too, so the loop handles it like the others.
    const CString r = richiesta + ",";
    for (int virgola = r.Find(','); virgola >= 0; virgola = r.Find(',', inizio)) {
        // Only the requested words go through Maiuscolo, so the folder's filter must already be in
        // that form to match.
        const CString parola = Maiuscolo(Rifilato(r.Mid(inizio, virgola - inizio)));
        inizio = virgola + 1;
        if (!parola.IsEmpty() && filtroCartella.Find(parola) >= 0) return true;
    }
    return false;
}

CString TestoNuovoPercorso(const CString& testo)
{
    CString t = testo;
    // Chosen before trimming, because the separators at the end may be the only ones that show the
    // style.
    const char separatore = t.Find('\\') >= 0 && t.Find('/') < 0 ? '\\' : '/';
    while (t.GetLength() >= 2 && SeparatoreCartella(t[t.GetLength() - 1])) t = t.Left(t.GetLength() - 1);
    if (t.IsEmpty() || !SeparatoreCartella(t[t.GetLength() - 1])) t += separatore;
    return t;
}

CString TogliBarraFinale(const CString& testo)
{
    if (!testo.IsEmpty() && SeparatoreCartella(testo[testo.GetLength() - 1])) return testo.Left(testo.GetLength() - 1);
    return testo;
}

const char* TestoStatoCartella(StatoCartella stato)
{
    switch (stato) {
    case StatoCartella::Ok: return "OK";
    case StatoCartella::Lettura: return "LETTURA";
    default: return "MANCA";
    }
}

COLORREF ColoreStatoCartella(StatoCartella stato)
{
    switch (stato) {
    case StatoCartella::Ok: return RGB(0, 128, 0);
    case StatoCartella::Lettura: return RGB(128, 0, 128);
    default: return RGB(128, 0, 0);
    }
}

StatoCartella VerificaPercorso(const CString& cartella)
{
    CString c = cartella;
    c.Replace('\\', '/');
    while (c.GetLength() > 1 && c[c.GetLength() - 1] == '/') c = c.Left(c.GetLength() - 1);
    if (c.IsEmpty()) return StatoCartella::Manca;
    DIR* d = opendir(c);
    // Manca also covers a folder that exists but cannot be opened.
    if (!d) return StatoCartella::Manca;
    closedir(d);
    std::string modello = std::string(c.GetString()) + (c == "/" ? "" : "/") + "zevcheck.XXXXXX";
    // mkstemp writes the real name over the X's in modello, and unlink then uses that name to
    // remove the probe file.
    const int f = mkstemp(modello.data());
    if (f < 0) return StatoCartella::Lettura;
    const bool chiuso = close(f) == 0;
    const bool tolto = unlink(modello.c_str()) == 0;
    return chiuso && tolto ? StatoCartella::Ok : StatoCartella::Lettura;
}

// The brackets delimit the name, so searching for one macro does not match a longer name that
// begins the same way.
CString MacroCartella(const CString& nome) { return "<" + Maiuscolo(nome) + ">"; }

bool ContieneMacro(const CString& valore)
{
    const int aperta = valore.Find('<');
    return aperta >= 0 && valore.Find('>', aperta) > aperta;
}

CString SostituisciMacro(const CString& predefinito, const CString& macro, const CString& valore)
{
    // The position found in the converted copies is used on the original text, so Maiuscolo must
    // not change the length.
    const int dove = Maiuscolo(predefinito).Find(Maiuscolo(macro));
    if (dove < 0) return predefinito;
    int dopo = dove + macro.GetLength();
    // Avoids a doubled separator: a macro followed by /voci, with the value /dati/, gives
    // /dati/voci. An empty value keeps the separator.
    if (dopo < predefinito.GetLength() && SeparatoreCartella(predefinito[dopo]) && !valore.IsEmpty()
        && SeparatoreCartella(valore[valore.GetLength() - 1]))
        ++dopo;
    return predefinito.Left(dove) + valore + predefinito.Mid(dopo);
}

std::vector<size_t> Dipendenti(const std::vector<CString>& predefiniti, const CString& macro)
{
    std::vector<size_t> r;
    const CString m = Maiuscolo(macro);
    for (size_t i = 0; i < predefiniti.size(); ++i)
        if (Maiuscolo(predefiniti[i]).Find(m) >= 0) r.push_back(i);
    return r;
}
