#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/resources/LettoreRisorse.h"
#include "platform/resources/detail/Lessico.h"

namespace risorse {

namespace {

constexpr int MAX_INCLUDE = 32;
constexpr int MAX_ESPANSIONE = 64;
constexpr size_t MAX_CONDIZIONI = 256;
constexpr size_t MAX_TOKEN = 5'000'000;
constexpr size_t MAX_TOKEN_MACRO = 10'000; // from one use of a macro

bool Spazio(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool Lettera(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool Cifra(char c) { return std::isdigit(static_cast<unsigned char>(c)); }
bool Alfanumerico(char c) { return Lettera(c) || Cifra(c); }

int ValoreCifra(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Headers of the Win32 and class-library SDKs: their names are built into the reader.
bool IncludeDiSistema(const std::string& nome)
{
    static const char* const noti[] = {
        "windows.h", "winres.h", "winresrc.h", "afxres.h", "afxres.rc", "afxprint.rc", "afxolecl.rc",
        "afxolesv.rc", "afxdb.rc", "afxctl.rc", "commctrl.h", "richedit.h", "winuser.h", "winver.h",
        "verrsrc.h", "dlgs.h", "winnt.h", "prsht.h", "winuser.rh", "commctrl.rh", "afxribbon.rc",
        "targetver.h", "sdkddkver.h", "ntverp.h", "common.ver",
    };
    std::string base = nome.substr(nome.find_last_of('/') == std::string::npos ? 0 : nome.find_last_of('/') + 1);
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* n : noti)
        if (base == n) return true;
    return false;
}

void LeggiStringa(std::string_view s, size_t& i, int file, int& riga, Token& t)
{
    const int inizio = riga;
    const size_t n = s.size();
    if (s[i] == 'L') ++i;
    ++i; // the opening quote
    t.tipo = Token::Tipo::Stringa;
    for (;;) {
        if (i >= n || s[i] == '\n') throw ErroreSintassi(file, inizio, "unterminated string");
        const char c = s[i];
        if (c == '"') {
            if (i + 1 < n && s[i + 1] == '"') {
                t.testo += '"';
                i += 2;
                continue;
            }
            ++i;
            return;
        }
        if (c != '\\' || i + 1 >= n) {
            t.testo += c;
            ++i;
            continue;
        }
        const char e = s[i + 1];
        i += 2;
        switch (e) {
        case 'n': t.testo += '\n'; break;
        case 't': t.testo += '\t'; break;
        case 'r': t.testo += '\r'; break;
        case 'a': t.testo += '\a'; break;
        case 'b': t.testo += '\b'; break;
        case 'f': t.testo += '\f'; break;
        case 'v': t.testo += '\v'; break;
        case '\\': t.testo += '\\'; break;
        case '"': t.testo += '"'; break;
        case '\'': t.testo += '\''; break;
        case '\n': ++riga; break; // continued on the next line
        case 'x': case 'X': {
            unsigned v = 0;
            int cifre = 0;
            while (cifre < 2 && i < n && ValoreCifra(s[i]) < 16) v = v * 16 + static_cast<unsigned>(ValoreCifra(s[i++])), ++cifre;
            if (cifre == 0) throw ErroreSintassi(file, riga, "\\x without hex digits");
            t.testo += static_cast<char>(v);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned v = static_cast<unsigned>(e - '0');
                int cifre = 1;
                while (cifre < 3 && i < n && s[i] >= '0' && s[i] <= '7') v = v * 8 + static_cast<unsigned>(s[i++] - '0'), ++cifre;
                t.testo += static_cast<char>(v & 0xFF);
            } else {
                t.testo += '\\';
                t.testo += e;
            }
        }
    }
}

void LeggiNumero(std::string_view s, size_t& i, int file, int riga, Token& t)
{
    const size_t inizio = i;
    while (i < s.size() && Alfanumerico(s[i])) ++i;
    t.tipo = Token::Tipo::Numero;
    t.testo.assign(s.substr(inizio, i - inizio));
    std::string_view cifre = t.testo;
    while (!cifre.empty() && std::strchr("uUlL", cifre.back())) cifre.remove_suffix(1);
    unsigned base = 10;
    if (cifre.size() > 2 && cifre[0] == '0' && (cifre[1] == 'x' || cifre[1] == 'X')) {
        base = 16;
        cifre.remove_prefix(2);
    } else if (cifre.size() > 1 && cifre[0] == '0') {
        base = 8;
        cifre.remove_prefix(1);
    }
    if (cifre.empty()) throw ErroreSintassi(file, riga, "invalid number '" + t.testo + "'");
    std::uint64_t v = 0;
    for (char c : cifre) {
        const int d = ValoreCifra(c);
        if (d >= static_cast<int>(base)) throw ErroreSintassi(file, riga, "invalid number '" + t.testo + "'");
        v = v * base + static_cast<unsigned>(d);
        if (v > 0xFFFFFFFFu) throw ErroreSintassi(file, riga, "number too large '" + t.testo + "'");
    }
    t.valore = static_cast<std::uint32_t>(v);
}

} // namespace

bool Token::Parola(const char* parola) const
{
    if (tipo != Tipo::Identificatore || testo.size() != std::strlen(parola)) return false;
    for (size_t k = 0; k < testo.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(testo[k])) != parola[k]) return false;
    return true;
}

std::string Token::Descrizione() const
{
    switch (tipo) {
    case Tipo::Fine: return "end of file";
    case Tipo::Stringa: return "string \"" + testo.substr(0, 40) + (testo.size() > 40 ? "...\"" : "\"");
    case Tipo::Numero: return origine.empty() ? "'" + testo + "'" : "'" + origine + "'";
    default: return "'" + (origine.empty() ? testo : origine) + "'";
    }
}

bool LeggiToken(std::string_view s, size_t& i, int file, int& riga, Token& t)
{
    const size_t n = s.size();
    for (;;) {
        if (i >= n || s[i] == '\n') return false;
        if (Spazio(s[i])) {
            ++i;
            continue;
        }
        if (s[i] == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
            return false;
        }
        if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
            const int inizio = riga;
            i += 2;
            while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) {
                if (s[i] == '\n') ++riga;
                ++i;
            }
            if (i + 1 >= n) throw ErroreSintassi(file, inizio, "unterminated comment");
            i += 2;
            continue;
        }
        break;
    }
    t = Token();
    t.file = file;
    t.riga = riga;
    const char c = s[i];
    if (c == '"' || (c == 'L' && i + 1 < n && s[i + 1] == '"')) {
        LeggiStringa(s, i, file, riga, t);
        return true;
    }
    if (Cifra(c)) {
        LeggiNumero(s, i, file, riga, t);
        return true;
    }
    if (Lettera(c)) {
        const size_t inizio = i;
        while (i < n && Alfanumerico(s[i])) ++i;
        t.tipo = Token::Tipo::Identificatore;
        t.testo.assign(s.substr(inizio, i - inizio));
        return true;
    }
    if (c == '\'') {
        if (i + 2 < n && s[i + 1] != '\\' && s[i + 1] != '\n' && s[i + 2] == '\'') {
            t.tipo = Token::Tipo::Numero;
            t.valore = static_cast<unsigned char>(s[i + 1]);
            t.testo.assign(s.substr(i, 3));
            i += 3;
            return true;
        }
        throw ErroreSintassi(file, riga, "bad character constant");
    }
    static const char* const doppi[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
    if (i + 1 < n) {
        for (const char* d : doppi) {
            if (c == d[0] && s[i + 1] == d[1]) {
                t.tipo = Token::Tipo::Simbolo;
                t.testo = d;
                i += 2;
                return true;
            }
        }
    }
    if (std::strchr("(),|&^~!+-*/%<>?:{}=", c) && c != '\0') {
        t.tipo = Token::Tipo::Simbolo;
        t.testo.assign(1, c);
        ++i;
        return true;
    }
    const auto u = static_cast<unsigned char>(c);
    char testo[64];
    if (u >= 0x20 && u < 0x7F)
        std::snprintf(testo, sizeof testo, "unexpected character '%c'", c);
    else
        std::snprintf(testo, sizeof testo, "unexpected character 0x%02X", u);
    throw ErroreSintassi(file, riga, testo);
}

void Preprocessore::Elabora(const std::string& chiaveScript)
{
    std::string_view testo;
    if (!m_sorgente.LeggiTesto(chiaveScript, testo)) {
        chiaviFile.push_back(chiaveScript);
        throw ErroreSintassi(0, 0, "cannot open the script");
    }
    ElaboraFile(chiaveScript, testo, 0);
}

void Preprocessore::ElaboraFile(const std::string& chiave, std::string_view grezzo, int profondita)
{
    const int file = static_cast<int>(chiaviFile.size());
    chiaviFile.push_back(chiave);
    const std::string testo = TestoCP1252(grezzo);
    const size_t base = m_base;
    m_base = m_condizioni.size();

    const size_t n = testo.size();
    size_t i = 0;
    int riga = 1;
    bool inizioRiga = true;
    while (i < n) {
        const char c = testo[i];
        if (c == '\n') {
            ++riga;
            inizioRiga = true;
            ++i;
            continue;
        }
        if (Spazio(c)) {
            ++i;
            continue;
        }
        if (c == '#' && inizioRiga) {
            const int rigaDirettiva = riga;
            std::string linea;
            ++i;
            while (i < n && testo[i] != '\n') {
                if (testo[i] == '\\' && (i + 1 < n && testo[i + 1] == '\n')) {
                    i += 2;
                    ++riga;
                } else if (testo[i] == '\\' && i + 2 < n && testo[i + 1] == '\r' && testo[i + 2] == '\n') {
                    i += 3;
                    ++riga;
                } else {
                    linea += testo[i++];
                }
            }
            Direttiva(file, rigaDirettiva, linea, profondita);
            continue;
        }
        if (!Attivo()) {
            while (i < n && testo[i] != '\n') ++i;
            continue;
        }
        inizioRiga = false;
        Token t;
        if (LeggiToken(testo, i, file, riga, t)) Emetti(t, token, 0);
    }
    if (m_condizioni.size() > m_base) throw ErroreSintassi(file, m_condizioni.back().riga, "#if without #endif");
    m_base = base;
    if (file == 0) {
        Token fine;
        fine.file = 0;
        fine.riga = riga;
        token.push_back(fine);
    }
}

void Preprocessore::Emetti(const Token& t, std::vector<Token>& uscita, int profondita)
{
    if (t.tipo == Token::Tipo::Identificatore) {
        auto it = m_macro.find(t.testo);
        if (it != m_macro.end() &&
            std::find(m_inEspansione.begin(), m_inEspansione.end(), &it->first) == m_inEspansione.end()) {
            if (profondita >= MAX_ESPANSIONE) throw ErroreSintassi(t.file, t.riga, "macro '" + t.testo + "' expands too deeply");
            if (profondita == 0) m_prodotti = 0;
            m_prodotti += it->second.corpo.size();
            if (m_prodotti > MAX_TOKEN_MACRO)
                throw ErroreSintassi(t.file, t.riga, "macro '" + (t.origine.empty() ? t.testo : t.origine) + "' expands too far");
            m_inEspansione.push_back(&it->first);
            for (const Token& r : it->second.corpo) {
                Token c = r;
                c.file = t.file;
                c.riga = t.riga;
                c.origine = t.origine.empty() ? t.testo : t.origine;
                Emetti(c, uscita, profondita + 1);
            }
            m_inEspansione.pop_back();
            return;
        }
    }
    if (uscita.size() >= MAX_TOKEN) throw ErroreSintassi(t.file, t.riga, "script too large");
    uscita.push_back(t);
}

bool Preprocessore::ValutaCondizione(int file, int riga, std::vector<Token> linea)
{
    std::vector<Token> espansi;
    for (size_t k = 0; k < linea.size(); ++k) {
        const Token& t = linea[k];
        if (t.tipo == Token::Tipo::Identificatore && t.testo == "defined") {
            const bool parentesi = k + 1 < linea.size() && linea[k + 1].E("(");
            const size_t posNome = k + (parentesi ? 2 : 1);
            if (posNome >= linea.size() || linea[posNome].tipo != Token::Tipo::Identificatore)
                throw ErroreSintassi(file, riga, "'defined' without a name");
            if (parentesi && (posNome + 1 >= linea.size() || !linea[posNome + 1].E(")")))
                throw ErroreSintassi(file, riga, "missing ')' after 'defined'");
            Token v = t;
            v.tipo = Token::Tipo::Numero;
            v.valore = m_macro.count(linea[posNome].testo) ? 1 : 0;
            espansi.push_back(v);
            k = posNome + (parentesi ? 1 : 0);
            continue;
        }
        Emetti(t, espansi, 0);
    }
    if (espansi.empty()) throw ErroreSintassi(file, riga, "#if without an expression");
    size_t pos = 0;
    const ValoreStile v = ValutaEspressione(espansi, pos, [](const Token&, std::uint32_t& valore) {
        valore = 0;
        return true;
    }, true);
    if (pos != espansi.size()) throw ErroreSintassi(file, riga, "unexpected " + espansi[pos].Descrizione() + " in #if");
    return v.Valore() != 0;
}

void Preprocessore::Direttiva(int file, int riga, std::string_view linea, int profondita)
{
    size_t i = 0;
    while (i < linea.size() && Spazio(linea[i])) ++i;
    const size_t inizioNome = i;
    while (i < linea.size() && Alfanumerico(linea[i])) ++i;
    const std::string nome(linea.substr(inizioNome, i - inizioNome));
    const std::string_view resto = linea.substr(i);

    auto Token_ = [&]() {
        std::vector<Token> t;
        size_t j = 0;
        int r = riga;
        Token tok;
        while (LeggiToken(resto, j, file, r, tok)) t.push_back(tok);
        return t;
    };

    if (nome == "if" || nome == "ifdef" || nome == "ifndef") {
        if (m_condizioni.size() >= MAX_CONDIZIONI) throw ErroreSintassi(file, riga, "#if nested too deeply");
        if (!Attivo()) {
            m_condizioni.push_back({false, true, false, riga});
            return;
        }
        bool vero;
        if (nome == "if") {
            vero = ValutaCondizione(file, riga, Token_());
        } else {
            const std::vector<Token> t = Token_();
            if (t.empty() || t[0].tipo != Token::Tipo::Identificatore) throw ErroreSintassi(file, riga, "#" + nome + " without a name");
            vero = m_macro.count(t[0].testo) != 0;
            if (nome == "ifndef") vero = !vero;
        }
        m_condizioni.push_back({vero, vero, false, riga});
        return;
    }
    if (nome == "elif" || nome == "else" || nome == "endif") {
        if (m_condizioni.size() <= m_base) throw ErroreSintassi(file, riga, "#" + nome + " without #if");
        if (nome == "endif") {
            m_condizioni.pop_back();
            return;
        }
        Condizione& c = m_condizioni.back();
        if (c.elseVisto) throw ErroreSintassi(file, riga, "#" + nome + " after #else");
        const bool padreAttivo = m_condizioni.size() < 2 || m_condizioni[m_condizioni.size() - 2].attiva;
        if (nome == "else") {
            c.elseVisto = true;
            c.attiva = padreAttivo && !c.presa;
            c.presa = true;
        } else if (c.presa || !padreAttivo) {
            c.attiva = false;
        } else {
            c.attiva = ValutaCondizione(file, riga, Token_());
            c.presa = c.attiva;
        }
        return;
    }
    if (!Attivo()) return;

    if (nome == "define") {
        size_t j = 0;
        while (j < resto.size() && Spazio(resto[j])) ++j;
        const size_t inizio = j;
        while (j < resto.size() && Alfanumerico(resto[j])) ++j;
        if (j == inizio || !Lettera(resto[inizio])) throw ErroreSintassi(file, riga, "#define without a name");
        const std::string nomeMacro(resto.substr(inizio, j - inizio));
        if (j < resto.size() && resto[j] == '(') throw ErroreSintassi(file, riga, "macros with parameters are not supported");
        Macro m;
        int r = riga;
        Token tok;
        while (LeggiToken(resto, j, file, r, tok)) m.corpo.push_back(tok);
        m_macro[nomeMacro] = std::move(m);
    } else if (nome == "undef") {
        const std::vector<Token> t = Token_();
        if (t.empty() || t[0].tipo != Token::Tipo::Identificatore) throw ErroreSintassi(file, riga, "#undef without a name");
        m_macro.erase(t[0].testo);
    } else if (nome == "include") {
        size_t j = 0;
        while (j < resto.size() && Spazio(resto[j])) ++j;
        if (j >= resto.size() || (resto[j] != '"' && resto[j] != '<')) throw ErroreSintassi(file, riga, "#include expects \"file\" or <file>");
        const char chiusura = resto[j] == '"' ? '"' : '>';
        const size_t fine = resto.find(chiusura, j + 1);
        if (fine == std::string_view::npos) throw ErroreSintassi(file, riga, "unterminated file name in #include");
        const std::string incluso(resto.substr(j + 1, fine - j - 1));
        if (incluso.empty()) throw ErroreSintassi(file, riga, "empty file name in #include");
        std::string chiave;
        std::string_view testo;
        if (!m_sorgente.TrovaInclude(chiaviFile[static_cast<size_t>(file)], incluso, chiave, testo)) {
            if (chiusura == '>' || IncludeDiSistema(SorgenteRisorse::NormalizzaPercorso(incluso))) return;
            throw ErroreSintassi(file, riga, "cannot open include file '" + incluso + "'");
        }
        if (profondita + 1 >= MAX_INCLUDE) throw ErroreSintassi(file, riga, "#include nested too deeply");
        ElaboraFile(chiave, testo, profondita + 1);
    } else if (nome == "error") {
        std::string messaggio(resto);
        while (!messaggio.empty() && Spazio(messaggio.front())) messaggio.erase(0, 1);
        throw ErroreSintassi(file, riga, "#error " + messaggio);
    } else if (nome != "pragma" && nome != "line" && !nome.empty()) {
        throw ErroreSintassi(file, riga, "unknown directive #" + nome);
    } else if (nome.empty() && i < linea.size() && !Spazio(linea[i]) && linea[i] != '/') {
        throw ErroreSintassi(file, riga, "bad directive");
    }
}

} // namespace risorse
