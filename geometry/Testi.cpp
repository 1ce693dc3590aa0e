#include "geometry/Testi.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "geometry/FormatoNumeri.h"

CString& TogliSpazi(CString& t)
{
    t.Trim(" \b\r\n");
    return t;
}

int ContaCaratteri(const char* testo, char c)
{
    if (!testo) return 0;
    int n = 0;
    for (; *testo; ++testo)
        if (*testo == c) ++n;
    return n;
}

CString& SostituisciCarattere(CString& t, char c, char d)
{
    if (c != d && !t.IsEmpty()) t.Replace(c, d);
    return t;
}

CString& MaiuscoleIniziali(CString& t)
{
    std::string s = t.str();
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        s[i] = static_cast<char>((i == 0 || s[i - 1] == ' ') ? std::toupper(c) : std::tolower(c));
    }
    t = CString(s);
    return t;
}

CString DopoUltimoACapo(const CString& t)
{
    const int p = t.ReverseFind('\n');
    return p > 0 ? t.Mid(p + 1) : t;
}

CString NomeDaChiave(const char* chiave)
{
    if (!chiave) return CString();
    const char* fine = std::strchr(chiave, '<');
    return fine ? CString(chiave, static_cast<int>(fine - chiave)) : CString(chiave);
}

CString PrimaDelACapo(const CString& t)
{
    const int p = t.Find('\n');
    return p > 0 ? t.Left(p) : t;
}

const char* ProssimoToken(CString& token, const char* s, const char* delim)
{
    if (!s || !delim) return s;
    const char* f = std::strpbrk(s, delim);
    if (!f) return s;
    if (f == s) {
        const char* p = f;
        while (p[1] && std::strchr(delim, p[1]) && p[1] != *p) ++p;
        const char* inizio = p + 1;
        const char* g = *inizio ? std::strpbrk(inizio, delim) : nullptr;
        if (!g) {
            token = CString(inizio);
            return nullptr;
        }
        token = CString(inizio, static_cast<int>(g - inizio));
        return g + 1;
    }
    token = CString(s, static_cast<int>(f - s));
    return f + 1;
}

const char* ProssimoTokenDouble(double& v, const char* s, const char* delim)
{
    CString t;
    const char* r = ProssimoToken(t, s, delim);
    v = LeggiNumeroC(t.GetString());
    return r;
}

static long LeggiInteroC(const char* s)
{
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n' || *s == '\v' || *s == '\f') ++s;
    bool negativo = false;
    if (*s == '+' || *s == '-') negativo = *s++ == '-';
    long long v = 0;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        // Saturate instead of overflowing on long digit runs.
        if (v > 2147483648LL) v = 2147483648LL;
    }
    if (negativo) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<long>(v);
}

const char* ProssimoTokenIntero(int& v, const char* s, const char* delim)
{
    CString t;
    const char* r = ProssimoToken(t, s, delim);
    v = static_cast<int>(LeggiInteroC(t.GetString()));
    return r;
}

const char* ProssimoTokenBool(bool& v, const char* s, const char* delim)
{
    int i = 0;
    const char* r = ProssimoTokenIntero(i, s, delim);
    v = i != 0;
    return r;
}

CString EstraiTestoTraVirgolette(CString& riga)
{
    const std::string& s = riga.str();
    const size_t apre = s.find('"');
    if (apre == std::string::npos) return CString();
    size_t chiude = std::string::npos;
    for (size_t i = apre + 1; i < s.size(); ++i) {
        if (s[i] != '"') continue;
        if (i + 1 < s.size() && s[i + 1] == '"') {
            ++i;
            continue;
        }
        chiude = i;
        break;
    }
    if (chiude == std::string::npos) return CString();
    CString campo(s.substr(apre + 1, chiude - apre - 1));
    campo.Replace("\"\"", "\"");
    std::string resto = s.substr(0, apre);
    if (chiude + 2 <= s.size()) resto += s.substr(chiude + 2);
    riga = CString(resto);
    return campo;
}

CString RaddoppiaVirgolette(const CString& t)
{
    CString r(t);
    r.Replace("\"", "\"\"");
    return r;
}

CString ComponiNomeChiaveIndice(int indice, const char* nome, const char* chiave)
{
    CString r;
    if (indice != 0) r.Format("%s<%s><%i>", nome, chiave, indice);
    else if (!chiave || !*chiave) r = nome;
    else r.Format("%s<%s>", nome, chiave);
    return r;
}

CString ComponiNomeChiave(const char* terza, const char* nome, const char* chiave)
{
    CString r;
    if (terza && *terza) r.Format("%s<%s><%s>", nome, chiave, terza);
    else if (!chiave || !*chiave) r = nome;
    else r.Format("%s<%s>", nome, chiave);
    return r;
}

static const char* SPAZI = " \t\r\n\v\f";

static bool Scomponi(const char* testo, CString& terza, bool& haTerza, CString& nome, CString& chiave)
{
    nome.Empty();
    chiave.Empty();
    terza.Empty();
    haTerza = false;
    const std::string s = testo ? testo : "";
    const size_t a = s.find('<');
    if (a == std::string::npos) {
        nome = CString(s);
        nome.Trim(SPAZI);
        return true;
    }
    const size_t b = s.find('>', a + 1);
    if (b == std::string::npos) return false;
    nome = CString(s.substr(0, a));
    chiave = CString(s.substr(a + 1, b - a - 1));
    const size_t c = s.find('<', b + 1);
    if (c != std::string::npos) {
        const size_t d = s.find('>', c + 1);
        if (d == std::string::npos) return false;
        terza = CString(s.substr(c + 1, d - c - 1));
        terza.Trim(SPAZI);
        haTerza = true;
    }
    nome.Trim(SPAZI);
    chiave.Trim(SPAZI);
    return true;
}

bool ScomponiNomeChiaveIndice(const char* testo, int& indice, CString& nome, CString& chiave)
{
    indice = 0;
    CString terza;
    bool haTerza;
    if (!Scomponi(testo, terza, haTerza, nome, chiave)) return false;
    if (haTerza) indice = static_cast<int>(LeggiInteroC(terza.GetString()));
    return true;
}

bool ScomponiNomeChiaveTesto(const char* testo, CString& terza, CString& nome, CString& chiave)
{
    bool haTerza;
    return Scomponi(testo, terza, haTerza, nome, chiave);
}

int BinarioInEsadecimale(const unsigned char* b, int c, char* o, int l)
{
    if (c < 0) return -1;
    const int serve = 2 * c + 1;
    if (!o) return serve;
    if (l < serve) return -1;
    for (int i = 0; i < c; ++i) {
        o[2 * i] = CifraInEsadecimale(b[i] >> 4);
        o[2 * i + 1] = CifraInEsadecimale(b[i] & 15);
    }
    o[2 * c] = 0;
    return serve;
}

static bool CifraValida(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

int EsadecimaleInBinario(const char* x, int c, unsigned char* o, int l)
{
    if (c < 0 || c % 2 != 0) return -1;
    if (!o) return c / 2;
    if (l < c / 2) return -1;
    for (int i = 0; i < c; ++i)
        if (!CifraValida(x[i])) return -1;
    for (int i = 0; i < c / 2; ++i)
        o[i] = static_cast<unsigned char>(16 * CifraEsadecimale(x[2 * i]) + CifraEsadecimale(x[2 * i + 1]));
    return c / 2;
}

int CifraEsadecimale(char c)
{
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - '0';
}

char CifraInEsadecimale(int v) { return static_cast<char>(v < 10 ? '0' + v : 'A' + v - 10); }

int EsadecimaleInIntero(CString& t)
{
    t.MakeUpper();
    unsigned int v = 0;
    for (int i = 0; i < t.GetLength(); ++i) v = v * 16 + static_cast<unsigned int>(CifraEsadecimale(t[i]));
    return static_cast<int>(v);
}

static bool ScriviRiga(FILE* f, const CString& riga)
{
    if (!f) return false;
    return std::fputs(riga.GetString(), f) >= 0;
}

bool ScriviChiaveTesto(FILE* f, const char* k, const char* v)
{
    CString r;
    r.Format("%s=%s\n", k, v ? v : "");
    return ScriviRiga(f, r);
}

bool ScriviChiaveDouble(FILE* f, const char* k, double v)
{
    CString r;
    r.Format("%s=%f\n", k, v);
    return ScriviRiga(f, r);
}

bool ScriviChiaveIntero(FILE* f, const char* k, int v)
{
    CString r;
    r.Format("%s=%i\n", k, v);
    return ScriviRiga(f, r);
}

bool ScriviChiaveLong(FILE* f, const char* k, long v)
{
    CString r;
    r.Format("%s=%i\n", k, static_cast<int>(v));
    return ScriviRiga(f, r);
}

// The text after "key=" where the key is not the tail of a longer word; nullptr when absent.
static const char* ValoreChiave(const char* riga, const char* chiave)
{
    if (!riga || !chiave || !*chiave) return nullptr;
    const size_t l = std::strlen(chiave);
    for (const char* p = std::strstr(riga, chiave); p; p = std::strstr(p + 1, chiave)) {
        if (p[l] != '=') continue;
        if (p > riga) {
            const unsigned char prima = static_cast<unsigned char>(p[-1]);
            if (std::isalnum(prima) || prima == '_') continue;
        }
        return p + l + 1;
    }
    return nullptr;
}

bool LeggiChiaveTesto(const char* riga, const char* chiave, CString& valore)
{
    const char* v = ValoreChiave(riga, chiave);
    if (!v) return false;
    CString t(v);
    t.Trim(SPAZI);
    t.Remove('\n');
    valore = t;
    return true;
}

bool LeggiChiaveDouble(const char* riga, const char* chiave, double& valore)
{
    const char* v = ValoreChiave(riga, chiave);
    if (!v) return false;
    valore = LeggiNumeroC(v);
    return true;
}

bool LeggiChiaveIntero(const char* riga, const char* chiave, int& valore)
{
    const char* v = ValoreChiave(riga, chiave);
    if (!v) return false;
    valore = static_cast<int>(LeggiInteroC(v));
    return true;
}

bool LeggiChiaveLong(const char* riga, const char* chiave, long& valore)
{
    const char* v = ValoreChiave(riga, chiave);
    if (!v) return false;
    valore = LeggiInteroC(v);
    return true;
}
