#include "geometry/ValutaEspressione.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "geometry/FormatoNumeri.h"

namespace {

constexpr int MAX_VALORI = 10000;
constexpr int MAX_OPERATORI = 10000;
constexpr int MAX_TESTO = 14997;
constexpr int MAX_NUMERO = 31;
constexpr int MAX_NOME = 7;
constexpr double GRADI_A_RADIANTI = 0.017453292519943295;
constexpr double RADIANTI_A_GRADI = 57.29577951308232;

enum Codice {
    OP_PIU = 1, OP_MENO = 2, OP_PER = 3, OP_DIVISO = 4, OP_POTENZA = 5, OP_UGUALE = 6, OP_MINORE = 7,
    OP_MAGGIORE = 8, F_COS = 9, F_SIN = 10, F_TAN = 11, F_DEG = 12, F_RAD = 13, F_SQR = 14, F_ABS = 15,
    F_INT = 16, F_SGN = 17, F_LOG = 18, F_EXP = 19, F_ATN = 20, F_ACOS = 21, F_ASIN = 22, OP_MAGGIORE_UGUALE = 23,
    OP_MINORE_UGUALE = 24, OP_DIVERSO = 25, OP_MOD = 26, OP_DIVISIONE_INTERA = 27, F_MIN = 28, F_MAX = 29,
    F_NOT = 30, F_FIX = 31, F_IIF = 32, F_COTG = 33, F_SINR = 35, F_COSR = 36, F_TANR = 37, F_ASINR = 38,
    F_ACOSR = 39, F_ATNR = 40, F_COTGR = 41, OP_SEPARATORE = 42, F_ATND = 43,
};

struct Voce
{
    const char* testo;
    int codice;
    int priorita;
};

const Voce OPERATORI[] = {
    {";", OP_SEPARATORE, 0}, {"+", OP_PIU, 2}, {"-", OP_MENO, 2}, {"*", OP_PER, 3},
    {"/", OP_DIVISO, 3}, {"\\", OP_DIVISIONE_INTERA, 3}, {"^", OP_POTENZA, 5}, {">=", OP_MAGGIORE_UGUALE, 1},
    {"<=", OP_MINORE_UGUALE, 1}, {"<>", OP_DIVERSO, 1}, {">", OP_MAGGIORE, 1}, {"<", OP_MINORE, 1},
    {"=", OP_UGUALE, 1},
};

const Voce FUNZIONI[] = {
    {"ACOSR", F_ACOSR, 4}, {"ACOS", F_ACOS, 4}, {"COSR", F_COSR, 4}, {"COS", F_COS, 4},
    {"ASINR", F_ASINR, 4}, {"ASIN", F_ASIN, 4}, {"SINR", F_SINR, 4}, {"SIN", F_SIN, 4},
    {"TANR", F_TANR, 4}, {"TAN", F_TAN, 4}, {"COTGR", F_COTGR, 4}, {"COTG", F_COTG, 4},
    {"DEG", F_DEG, 4}, {"RAD", F_RAD, 4}, {"SQR", F_SQR, 4}, {"ABS", F_ABS, 4},
    {"INT", F_INT, 4}, {"FIX", F_FIX, 4}, {"SGN", F_SGN, 4}, {"LOG", F_LOG, 4},
    {"EXP", F_EXP, 4}, {"ATND", F_ATND, 4}, {"ATNR", F_ATNR, 4}, {"ATN", F_ATN, 4},
    {"MOD", OP_MOD, 4}, {"MAX", F_MAX, 4}, {"MIN", F_MIN, 4}, {"NOT", F_NOT, 4},
    {"IIF", F_IIF, 4},
};

// Working state: the evaluator runs on the user-interface thread only.
double g_valori[MAX_VALORI];
int g_numValori = 0;
int g_codici[MAX_OPERATORI];
int g_priorita[MAX_OPERATORI];
int g_numOperatori = 0;
int g_base = 0;
char g_nome[MAX_NOME + 1];
// Whether the run being recognised was closed by "(": MOD then reads as a function of two arguments.
bool g_nomePrimaDiParentesi = false;
bool g_errore = false;
std::string g_ultimoErrore;

int Argomenti(int codice)
{
    switch (codice) {
    case F_MAX: case F_MIN: case F_ATND: return 2;
    case F_IIF: return 3;
    default: return 1;
    }
}

bool Funzione(int codice)
{
    return codice >= F_COS && codice != OP_MAGGIORE_UGUALE && codice != OP_MINORE_UGUALE && codice != OP_DIVERSO &&
           codice != OP_MOD && codice != OP_DIVISIONE_INTERA && codice != OP_SEPARATORE;
}

bool PushValore(double v)
{
    if (g_numValori >= MAX_VALORI) return false;
    g_valori[g_numValori++] = v;
    return true;
}

bool PushOperatore(int codice, int priorita)
{
    if (g_numOperatori >= MAX_OPERATORI) return false;
    g_codici[g_numOperatori] = codice;
    g_priorita[g_numOperatori] = priorita;
    ++g_numOperatori;
    return true;
}

void TogliValori(int da, int quanti)
{
    for (int i = da; i + quanti < g_numValori; ++i) g_valori[i] = g_valori[i + quanti];
    g_numValori -= quanti;
}

void TogliOperatori(int da, int quanti)
{
    for (int i = da; i + quanti < g_numOperatori; ++i) {
        g_codici[i] = g_codici[i + quanti];
        g_priorita[i] = g_priorita[i + quanti];
    }
    g_numOperatori -= quanti;
}

bool InteroRappresentabile(double v) { return std::isfinite(v) && v > -2147483649.0 && v < 2147483648.0; }

} // namespace

const char* UltimoErroreEspressione() { return g_ultimoErrore.c_str(); }

int LeggiOperatore(int n)
{
    if (n <= 0 || n > MAX_NOME) return 0;
    const char* run = g_nome;
    int resto = n;
    for (const Voce& v : OPERATORI) {
        const int l = static_cast<int>(std::strlen(v.testo));
        if (l <= resto && std::strncmp(run, v.testo, static_cast<size_t>(l)) == 0) {
            if (!PushOperatore(v.codice, g_base + v.priorita)) return 0;
            if (resto <= l) return 1;
            run += l;
            resto -= l;
            break;
        }
    }
    for (const Voce& v : FUNZIONI) {
        const int l = static_cast<int>(std::strlen(v.testo));
        if (l <= resto && std::strncmp(run, v.testo, static_cast<size_t>(l)) == 0) {
            if (v.codice == OP_MOD && !g_nomePrimaDiParentesi) return PushOperatore(OP_MOD, g_base + 4) ? 1 : 0;
            // A function, and MOD(a;b), takes a placeholder value in front of its arguments.
            if (!PushOperatore(v.codice == OP_MOD ? -OP_MOD : v.codice, g_base + v.priorita)) return 0;
            return PushValore(0) ? 1 : 0;
        }
    }
    return 0;
}

int ApplicaOperatore(int i, bool mostraErrori)
{
    if (i < 0 || i >= g_numOperatori) return 0;
    const int codice = g_codici[i];
    if (codice == OP_SEPARATORE) {
        g_priorita[i] = 0;
        return 1;
    }
    const bool funzione = codice == -OP_MOD || Funzione(codice);
    const int argomenti = codice == -OP_MOD ? 2 : (funzione ? Argomenti(codice) : 1);
    // Operator i lies between value i and value i + 1; a function's arguments follow it,
    // separated by applied separators.
    if (i + argomenti >= g_numValori) return 0;
    for (int k = 1; k < argomenti; ++k)
        if (i + k >= g_numOperatori || g_codici[i + k] != OP_SEPARATORE || g_priorita[i + k] != 0) return 0;
    const double L = g_valori[i], R = g_valori[i + 1];
    const double S = argomenti >= 2 ? g_valori[i + 2] : 0;
    const double T = argomenti >= 3 ? g_valori[i + 3] : 0;
    double v;
    switch (codice) {
    case OP_PIU: v = L + R; break;
    case OP_MENO: v = L - R; break;
    case OP_PER: v = L * R; break;
    case OP_DIVISO:
        if (R == 0) return 0;
        v = L / R;
        break;
    case OP_DIVISIONE_INTERA:
        if (R == 0) return 0;
        v = std::trunc(L / R);
        break;
    case OP_POTENZA: v = std::pow(L, R); break;
    case OP_MAGGIORE_UGUALE: v = L >= R ? -1 : 0; break;
    case OP_MINORE_UGUALE: v = L <= R ? -1 : 0; break;
    case OP_DIVERSO: v = L != R ? -1 : 0; break;
    case OP_MAGGIORE: v = L > R ? -1 : 0; break;
    case OP_MINORE: v = L < R ? -1 : 0; break;
    case OP_UGUALE: v = L == R ? -1 : 0; break;
    case OP_MOD: v = std::fmod(L, R); break;
    case -OP_MOD: v = std::fmod(R, S); break;
    case F_ACOSR:
    case F_ACOS:
        if (std::fabs(R) > 1) return 0;
        v = std::acos(R) * (codice == F_ACOS ? RADIANTI_A_GRADI : 1);
        break;
    case F_ASINR:
    case F_ASIN:
        if (std::fabs(R) > 1) return 0;
        v = std::asin(R) * (codice == F_ASIN ? RADIANTI_A_GRADI : 1);
        break;
    case F_COSR: v = std::cos(R); break;
    case F_COS: v = std::cos(R * GRADI_A_RADIANTI); break;
    case F_SINR: v = std::sin(R); break;
    case F_SIN: v = std::sin(R * GRADI_A_RADIANTI); break;
    case F_TANR: v = std::tan(R); break;
    case F_TAN: v = std::tan(R * GRADI_A_RADIANTI); break;
    case F_COTGR: v = 1 / std::tan(R); break;
    case F_COTG: v = 1 / std::tan(R * GRADI_A_RADIANTI); break;
    case F_DEG: v = R * RADIANTI_A_GRADI; break;
    case F_RAD: v = R * GRADI_A_RADIANTI; break;
    case F_SQR:
        if (R < 0) return 0;
        v = std::sqrt(R);
        break;
    case F_ABS: v = std::fabs(R); break;
    case F_INT: {
        const double w = R >= 0 ? R + 1e-10 : R - 0.99999999001;
        if (!InteroRappresentabile(w)) return 0;
        v = static_cast<int>(w);
        break;
    }
    case F_FIX:
        if (!InteroRappresentabile(R)) return 0;
        v = static_cast<int>(R);
        break;
    case F_SGN: v = R > 0 ? 1 : (R < 0 ? -1 : 0); break;
    case F_LOG:
        if (R < 0) return 0;
        v = std::log(R);
        break;
    case F_EXP: v = std::exp(R); break;
    case F_ATND: v = std::atan2(R, S) * RADIANTI_A_GRADI; break;
    case F_ATNR: v = std::atan(R); break;
    case F_ATN: v = std::atan(R) * RADIANTI_A_GRADI; break;
    case F_MAX: v = R >= S ? R : S; break;
    case F_MIN: v = R <= S ? R : S; break;
    case F_NOT: v = R == 0 ? -1 : 0; break;
    case F_IIF: v = R != 0 ? S : T; break;
    default: return 0;
    }
    (void)mostraErrori;
    g_valori[i] = v;
    TogliValori(i + 1, argomenti);
    TogliOperatori(i, argomenti);
    return 1;
}

bool ValutaEspressione(const char* testo, double* risultato, bool mostraErrori, char separatore)
{
    g_numValori = 0;
    g_numOperatori = 0;
    g_base = 0;
    g_errore = false;
    g_ultimoErrore.clear();
    if (!testo) return false;
    const size_t lunghezza = std::strlen(testo);
    if (lunghezza > MAX_TESTO) return false;

    std::string s(testo, lunghezza);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int aperte = 0, chiuse = 0;
    for (char c : s) {
        if (c == '(') ++aperte;
        if (c == ')') ++chiuse;
    }
    if (aperte != chiuse) return false;

    char numero[MAX_NUMERO + 1];
    int lunNumero = 0;
    int lunNome = 0;
    int stato = 0;
    // Nothing read since the start or the last "(": a sign starts a number.
    bool lettoDallaParentesi = false;
    bool ok = true;

    auto chiudiNumero = [&]() {
        numero[lunNumero] = 0;
        // A lone sign before a name or a parenthesis negates what follows: −1 × …
        if (lunNumero == 1 && (numero[0] == '-' || numero[0] == '+')) {
            ok = ok && PushValore(numero[0] == '-' ? -1 : 1) && PushOperatore(OP_PER, g_base + 3);
        } else {
            // Correctly rounded, as the C library reads it: "0.3" is the double nearest to 0.3.
            ok = ok && PushValore(LeggiNumeroC(numero));
        }
        lunNumero = 0;
        lettoDallaParentesi = true;
        stato = 0;
    };
    auto chiudiNome = [&](bool primaDiParentesi) {
        g_nome[lunNome] = 0;
        g_nomePrimaDiParentesi = primaDiParentesi;
        if (ok && !LeggiOperatore(lunNome)) {
            ok = false;
            g_errore = true;
            g_ultimoErrore = std::string("MATH ERROR: ") + g_nome + " !!!";
        }
        lunNome = 0;
        lettoDallaParentesi = true;
        stato = 0;
    };
    auto aggiungiNumero = [&](char c) {
        if (lunNumero >= MAX_NUMERO) ok = false;
        else numero[lunNumero++] = c;
        stato = 1;
    };
    auto aggiungiNome = [&](char c) {
        if (lunNome >= MAX_NOME) ok = false;
        else g_nome[lunNome++] = c;
        stato = 2;
    };

    for (size_t k = 0; k < s.size() && ok; ++k) {
        char c = s[k];
        if (c == ' ') continue;
        const bool cifra = c >= '0' && c <= '9';
        if (cifra || c == separatore) {
            if (!cifra) c = '.';
            if (stato == 2) chiudiNome(false);
            aggiungiNumero(c);
        } else if (c == ',' || c == '.') {
            continue;
        } else if (c == '+' || c == '-') {
            if (stato == 0) {
                if (!lettoDallaParentesi) aggiungiNumero(c);
                else aggiungiNome(c);
            } else if (stato == 1) {
                chiudiNumero();
                aggiungiNome(c);
            } else {
                chiudiNome(false);
                aggiungiNumero(c);
            }
        } else if (c == '(') {
            if (stato == 1) chiudiNumero();
            else if (stato == 2) chiudiNome(true);
            g_base += 100;
            lettoDallaParentesi = false;
        } else if (c == ')') {
            if (stato == 1) chiudiNumero();
            else if (stato == 2) {
                aggiungiNome(c);
                if (ok) chiudiNome(false);
            }
            g_base -= 100;
            if (g_base < 0) ok = false;
            lettoDallaParentesi = true;
        } else {
            if (stato == 1) chiudiNumero();
            aggiungiNome(c);
        }
    }
    if (ok && stato == 1) chiudiNumero();
    // A run left at the end names nothing that could be applied.
    if (ok && stato == 2) ok = false;
    if (!ok) return false;

    if (g_numValori == 0) PushValore(0);
    // Every operator stands between two values.
    if (g_numValori != g_numOperatori + 1) return false;

    while (g_numOperatori > 0) {
        int scelto = -1;
        for (int i = 0; i < g_numOperatori; ++i)
            if (scelto < 0 || g_priorita[i] > g_priorita[scelto]) scelto = i;
        if (g_priorita[scelto] <= 0) return false;
        if (!ApplicaOperatore(scelto, mostraErrori)) return false;
    }
    if (g_numValori != 1) return false;
    *risultato = g_valori[0];
    return true;
}
