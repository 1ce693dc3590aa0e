// The inline codes of a formatted text: parsing into formatted characters, composing from the
// rich-edit form, and text replacement.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/entity/CTestoDWG.h"
#include "text/entity/GlifiTesto.h"

namespace {
// The no-break space of the Windows code pages: LeggiCodici emits it as a plain space, so the
// layout and SostituisciTesto meet one kind of blank.
constexpr unsigned char SPAZIO_UNIFICATO = 0xA0;

// The value of a code up to its ";" (or the end); i is left after the ";".
std::string ValoreCodice(const CString& t, int& i)
{
    std::string v;
    const int n = t.GetLength();
    while (i < n && t[i] != ';') v += t[i++];
    // Without a ";" the value runs to the end of the text and i stays at n, which also ends the
    // caller's loop.
    if (i < n) ++i;
    return v;
}

double RealeCodice(const std::string& v) { return std::strtod(v.c_str(), nullptr); }

COLORREF ColoreStandard(COLORREF c) { return TabellaColori16[IndiceColore16(c)]; }

// Twips of a height, bounded to what the format's field holds.
LONG Twips(double v)
{
    const double t = v * 20;
    // The test is negated so that NaN, which fails every comparison, enters here and gives 0;
    // values too low are bounded, since casting an out-of-range double to LONG is undefined.
    if (!(t > -2e9)) return t != t ? 0 : -2000000000;
    if (t > 2e9) return 2000000000;
    return static_cast<LONG>(t);
}

// Compares raw bytes, padding and the unused end of the face name included, so both formats must
// come from cleared memory, as FormatoCarattere provides; otherwise equal looks could be taken as
// different.
bool StessoFormato(const CHARFORMAT& a, const CHARFORMAT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Characters that would start a code are written as codes.
void AggiungiCarattereCodificato(CString& t, unsigned char c)
{
    // LeggiCodici reads a backslash before one of these three through its default case, which
    // emits the second character itself, so "\{" comes back as "{".
    if (c == '\\' || c == '{' || c == '}') t += '\\';
    t += static_cast<char>(c);
}
} // namespace

CHARFORMAT FormatoCarattere(const CCarattereTesto& c, double altezzaTesto)
{
    CHARFORMAT f;
    std::memset(&f, 0, sizeof f);
    f.cbSize = sizeof f;
    f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_COLOR | CFM_FACE;
    if (c.rialzato) f.dwMask |= CFM_OFFSET;
    f.dwEffects = (c.grassetto ? CFE_BOLD : 0) | (c.corsivo ? CFE_ITALIC : 0) | (c.sottolineato ? CFE_UNDERLINE : 0);
    f.yHeight = Twips(c.altezza);
    // Subtracted in 64 bits because two bounded heights can differ by more than a LONG holds. In a
    // text of height 2.5 a character of height 1 gets 50 − 20 = 30 twips.
    f.yOffset = static_cast<LONG>(static_cast<long long>(Twips(altezzaTesto)) - f.yHeight);
    f.crTextColor = c.colore;
    CopiaTestoLimitato(f.szFaceName, c.nomeFont, LF_FACESIZE);
    return f;
}

// Walks the coded text once. Codes change the running state in corrente, and emetti copies that
// state into each character it records, so a code acts on what follows it. Braces are skipped
// without saving or restoring the state. The results of an earlier parse are dropped first, glyph
// indices included, so GeneraGeometria has to run again before the text has a geometry.
void CTestoDWG::LeggiCodici()
{
    formati.clear();
    caratteriEdit.clear();
    caratteri.clear();
    testoSemplice.Empty();
    geometriaValida = false;

    CCarattereTesto corrente;
    corrente.nomeFont = nomeFont.IsEmpty() ? CString("Courier New") : nomeFont;
    corrente.altezza = altezzaTesto;
    corrente.colore = ColoreStandard(colore);
    corrente.fattoreLarghezza = 1.0;
    corrente.chiaveAngolo = AngoloGradi();
    corrente.scalaOrizzontale = scalaOrizzontale;
    corrente.scalaVerticale = scalaVerticale;
    corrente.realeRiportato = realeRiportato;
    corrente.segno = segnoDirezione;
    int paragrafo = 0;

    const CString& t = testoCodificato;
    const int n = t.GetLength();
    std::string semplice;
    auto emetti = [&](unsigned char ch, int inizio, int lunghezza) {
        corrente.riga = paragrafo;
        const CHARFORMAT f = FormatoCarattere(corrente, altezzaTesto);
        int indice = -1;
        for (size_t k = 0; k < formati.size() && indice < 0; ++k)
            if (StessoFormato(formati[k], f)) indice = static_cast<int>(k);
        if (indice < 0) {
            formati.push_back(f);
            indice = static_cast<int>(formati.size()) - 1;
        }
        CCarattereEdit e;
        e.carattere = ch;
        e.altezza = corrente.altezza;
        e.formato = indice;
        caratteriEdit.push_back(e);
        // A line break is kept in the rich-edit form alone; in caratteri the line shows through
        // riga.
        if (ch == '\n') return;
        CCarattereTesto c = corrente;
        c.carattere = ch;
        // SostituisciTesto edits the coded text through this span, so it must cover the bytes that
        // produced the character: one for a plain letter, two for an escaped one.
        c.posizioneCodice = inizio;
        c.lunghezzaCodice = lunghezza;
        caratteri.push_back(c);
        semplice += static_cast<char>(ch);
        // Puts the style in the process-wide list, where GeneraGeometria can later leave the
        // glyph's index for other texts to find.
        RegistraStile(c);
    };

    int i = 0;
    while (i < n) {
        const unsigned char ch = static_cast<unsigned char>(t[i]);
        if (ch == '{' || ch == '}') {
            ++i;
            continue;
        }
        if (ch != '\\') {
            emetti(ch == SPAZIO_UNIFICATO ? ' ' : ch, i, 1);
            ++i;
            continue;
        }
        const int inizio = i;
        if (i + 1 >= n) break;
        const char codice = t[i + 1];
        i += 2;
        switch (codice) {
        case 'F':
        case 'f': {
            int j = i;
            while (j < n && t[j] != '|' && t[j] != ';') ++j;
            // A font code without its ";" uses up the rest of the text and leaves the current font
            // as it was.
            if (j >= n) {
                i = n;
                break;
            }
            CString nome = t.Mid(i, j - i);
            bool grassetto = corrente.grassetto, corsivo = corrente.corsivo;
            while (j < n && t[j] == '|') {
                ++j;
                const char lettera = j < n ? t[j] : '\0';
                const char cifra = j + 1 < n ? t[j + 1] : '\0';
                // For "\fArial|b1|i0|c0|p0;" this sets bold on and italic off and steps over the c
                // and p parts. A missing b or i part keeps the value in force.
                if (lettera == 'b') grassetto = cifra == '1';
                else if (lettera == 'i') corsivo = cifra == '1';
                while (j < n && t[j] != '|' && t[j] != ';') ++j;
            }
            if (j >= n) {
                i = n;
                break;
            }
            corrente.nomeFont = nome;
            corrente.grassetto = grassetto;
            corrente.corsivo = corsivo;
            i = j + 1;
            break;
        }
        case 'H':
        case 'h': {
            std::string v = ValoreCodice(t, i);
            // A trailing x makes the value a factor of altezzaTesto, not of the current height: in
            // a text of height 2.5, "\H0.5x;" gives 1.25 however often it is repeated, while
            // "\H3;" gives 3.
            if (!v.empty() && (v.back() == 'x' || v.back() == 'X')) {
                v.pop_back();
                corrente.altezza = altezzaTesto * RealeCodice(v);
            } else {
                corrente.altezza = RealeCodice(v);
            }
            break;
        }
        case 'C':
        case 'c': corrente.colore = ColoreStandard(static_cast<COLORREF>(std::strtoul(ValoreCodice(t, i).c_str(), nullptr, 10))); break;
        case 'W':
        case 'w': corrente.fattoreLarghezza = RealeCodice(ValoreCodice(t, i)); break;
        case 'Q':
        case 'q': corrente.chiaveAngolo = RealeCodice(ValoreCodice(t, i)); break;
        case 'A':
        case 'a': corrente.rialzato = std::atoi(ValoreCodice(t, i).c_str()) == 2; break;
        case 'T':
        case 't': ValoreCodice(t, i); break;
        case 'L': corrente.sottolineato = true; break;
        case 'l': corrente.sottolineato = false; break;
        case 'O': corrente.sopralineato = true; break;
        case 'o': corrente.sopralineato = false; break;
        case 'P':
        case 'p':
            ++paragrafo;
            emetti('\n', inizio, 2);
            break;
        case 'S':
            while (i < n && t[i] != ';') {
                const unsigned char s = static_cast<unsigned char>(t[i]);
                // Stacked parts are laid out in a row with their separators blanked, except "/",
                // which stays: "\S1#2;" gives "1 2" and a closing blank taken from the ";".
                emetti(s == '^' || s == '\\' || s == '#' ? ' ' : s, i, 1);
                ++i;
            }
            if (i < n) {
                emetti(' ', i, 1);
                ++i;
            }
            break;
        case '~': emetti(' ', inizio, 2); break;
        default: emetti(static_cast<unsigned char>(codice), inizio, 2); break;
        }
    }
    testoSemplice = semplice.c_str();
}

// Rebuilds testoCodificato from caratteriEdit and formati, writing a code where a character's
// format differs from that of the one before. Characters with a format index outside formati are
// left out.
void CTestoDWG::ComponiCodici()
{
    CString t;
    int riga = 0;
    bool primo = true;
    CHARFORMAT precedente{};
    double altezzaPrecedente = altezzaTesto;
    int righeScritte = 0;
    for (const CCarattereEdit& e : caratteriEdit) {
        if (e.carattere == '\n') {
            ++riga;
            // Breaks are counted here and written just before the next character, so breaks after
            // the last character produce no code.
            continue;
        }
        if (e.carattere == 0 || e.carattere == '\r') continue;
        if (e.formato < 0 || e.formato >= static_cast<int>(formati.size())) continue;
        const CHARFORMAT& f = formati[static_cast<size_t>(e.formato)];
        while (righeScritte < riga) {
            t += "\\P";
            ++righeScritte;
        }
        const bool grassetto = (f.dwEffects & CFE_BOLD) != 0, corsivo = (f.dwEffects & CFE_ITALIC) != 0;
        const bool sottolineato = (f.dwEffects & CFE_UNDERLINE) != 0;
        if (primo || std::strcmp(f.szFaceName, precedente.szFaceName) != 0 ||
            grassetto != ((precedente.dwEffects & CFE_BOLD) != 0) || corsivo != ((precedente.dwEffects & CFE_ITALIC) != 0)) {
            CString codice;
            codice.Format("\\f%s%s%s|c0|p0;", f.szFaceName, grassetto ? "|b1" : "|b0", corsivo ? "|i1" : "|i0");
            t += codice;
        }
        if (primo ? sottolineato : sottolineato != ((precedente.dwEffects & CFE_UNDERLINE) != 0))
            t += sottolineato ? "\\L" : "\\l";
        if (!primo && e.altezza != altezzaPrecedente) {
            CString codice;
            codice.Format("\\H%.15g;", e.altezza);
            t += codice;
        }
        if (!primo && f.crTextColor != precedente.crTextColor) {
            CString codice;
            codice.Format("\\C%d;", static_cast<int>(f.crTextColor));
            t += codice;
        }
        // The first character gets no height or colour code: its values become those of the whole
        // text, from which LeggiCodici starts its running state.
        if (primo) {
            colore = f.crTextColor;
            altezzaTesto = e.altezza;
        }
        AggiungiCarattereCodificato(t, e.carattere);
        precedente = f;
        altezzaPrecedente = e.altezza;
        primo = false;
    }
    testoCodificato = t;
    // LeggiCodici clears and refills both lists. The copies are put back afterwards, so the
    // caller's format indices stay valid while caratteri and testoSemplice follow the new code.
    std::vector<CHARFORMAT> tieniFormati = formati;
    std::vector<CCarattereEdit> tieniEdit = caratteriEdit;
    LeggiCodici();
    formati = std::move(tieniFormati);
    caratteriEdit = std::move(tieniEdit);
}

int CTestoDWG::SostituisciTesto(const char* vecchio, const char* nuovo)
{
    const std::string v = vecchio ? vecchio : "", w = nuovo ? nuovo : "";
    if (v.empty()) return 0;
    if (caratteri.empty() && !testoCodificato.IsEmpty()) LeggiCodici();
    // Matches over the formatted characters, left to right, not overlapping.
    std::vector<size_t> inizi;
    for (size_t k = 0; k + v.size() <= caratteri.size();) {
        bool uguale = true;
        for (size_t j = 0; j < v.size() && uguale; ++j)
            uguale = caratteri[k + j].carattere == static_cast<unsigned char>(v[j]);
        if (uguale) {
            inizi.push_back(k);
            k += v.size();
        } else {
            ++k;
        }
    }
    if (inizi.empty()) return 0;
    // The coded text changes where the characters came from, from the last match back, so that
    // each new character keeps the codes in force at the one it replaces and the text is saved.
    std::string codice(testoCodificato.GetString(), static_cast<size_t>(testoCodificato.GetLength()));
    for (auto it = inizi.rbegin(); it != inizi.rend(); ++it) {
        const size_t k = *it;
        std::string aggiunta;
        // Characters beyond the old length go in behind the last replaced one, and before the
        // replacements below, while its recorded position still holds.
        for (size_t j = v.size(); j < w.size(); ++j) {
            std::string uno(1, w[j]);
            if (w[j] == '\\' || w[j] == '{' || w[j] == '}') uno = "\\" + uno;
            aggiunta += uno;
        }
        const CCarattereTesto& ultimo = caratteri[k + v.size() - 1];
        if (!aggiunta.empty() && ultimo.posizioneCodice >= 0)
            codice.insert(static_cast<size_t>(ultimo.posizioneCodice + ultimo.lunghezzaCodice), aggiunta);
        // Each character is replaced within its own span, last to first, so codes standing between
        // them survive. Changing "abc" to "xy" removes c, then writes y over b and x over a.
        for (size_t j = v.size(); j-- > 0;) {
            const CCarattereTesto& c = caratteri[k + j];
            if (c.posizioneCodice < 0) continue;
            std::string nuovoCarattere;
            if (j < w.size()) {
                nuovoCarattere = std::string(1, w[j]);
                if (w[j] == '\\' || w[j] == '{' || w[j] == '}') nuovoCarattere = "\\" + nuovoCarattere;
            }
            codice.replace(static_cast<size_t>(c.posizioneCodice), static_cast<size_t>(c.lunghezzaCodice), nuovoCarattere);
        }
    }
    // From here the positions in caratteri describe the old string, until LeggiCodici runs again.
    testoCodificato = codice.c_str();
    Ricalcola();
    // Zero means no match. With an empty new text the result is the length of the old one;
    // otherwise it is the number of matches.
    return w.empty() ? static_cast<int>(v.size()) : static_cast<int>(inizi.size());
}
