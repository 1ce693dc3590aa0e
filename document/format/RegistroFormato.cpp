/*
 * Keeps the tables through which record codes and file sections reach the functions that read and
 * write them, and prepares record lines before those functions see them. Registration fills the
 * tables; the lookups answer null where nothing is registered, so a caller tests the pointer
 * before calling it. A record line is either accepted as it stands by RigaRecordNormale or
 * rewritten by NormalizzaRigaRecord, and the two must agree on what counts as normal. A dropped
 * member record waits in a per-thread slot until it is taken for the same document.
 */
#include "document/format/RegistroFormato.h"

#include "document/format/Sezioni.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#include "geometry/FormatoNumeri.h"
#include "platform/core/LettoreTesto.h"

namespace {
std::map<int, LettoreRecord>& Lettori()
{
    // Built on the first call, so a registration made during static initialisation finds the map
    // ready whatever the order of the source files.
    static std::map<int, LettoreRecord> tabella;
    return tabella;
}

// The readers of the small codes again, by index: the drawing reader asks for every record's.
constexpr int CODICI_DIRETTI = 128;
std::array<LettoreRecord, CODICI_DIRETTI>& LettoriDiretti()
{
    // The empty braces set each entry to null, which TrovaLettoreRecord hands back as "no reader".
    static std::array<LettoreRecord, CODICI_DIRETTI> tabella{};
    return tabella;
}

struct VoceSezione
{
    const char* nome;
    const char* altroNome;
    LettoreSezione lettore;
    ScrittoreSezione scrittore;
};

// The empty plate-cut section: nothing written, and reading it ends the section loop.
bool LeggiSezioneVuota(CVantrelDoc&, CLettoreTesto*, int&) { return false; }
bool ScriviSezioneVuota(CVantrelDoc&, CScrittoreTesto*) { return true; }

// Rows are reached by the enumerator's value, so their order must stay that of SezioneFile. A row
// with null functions is still recognised by name and waits for RegistraSezione.
VoceSezione* Sezioni()
{
    static VoceSezione tabella[static_cast<int>(SezioneFile::Numero)] = {
        {"[EROSIONE]", nullptr, nullptr, nullptr},
        {"[INTARSIO]", "[MOSAICO]", nullptr, nullptr},
        {"[INCISIONE]", nullptr, LeggiSezioneIncisioneFile, ScriviSezioneIncisioneFile},
        {"[SUOLE]", nullptr, LeggiSezioneSuoleFile, ScriviSezioneSuoleFile},
        {"[SCALINATA]", nullptr, LeggiSezioneScalinataFile, ScriviSezioneScalinataFile},
        {"[TAGLIOLASTRA]", nullptr, LeggiSezioneVuota, ScriviSezioneVuota},
    };
    return tabella;
}
struct RecordScartato
{
    // Null when nothing is pending. The pointer is only compared, never followed, so it keeps no
    // hold on the document.
    const CVantrelDoc* documento = nullptr;
    CString citato;
    int contatore = 0;
};

// Per thread: a preview may read on another thread while the program reads its drawing.
RecordScartato& Scartato()
{
    thread_local RecordScartato scartato;
    return scartato;
}
} // namespace

void SegnalaRecordScartato(const CVantrelDoc& documento, const CString& citato, int contatore)
{
    RecordScartato& s = Scartato();
    // A second drop for the same document leaves the first quotation and counter in place; a drop
    // for another document replaces them.
    if (s.documento == &documento) return;
    s.documento = &documento;
    s.citato = citato;
    TogliFineRiga(s.citato);
    s.contatore = contatore;
}

bool PrendiRecordScartato(const CVantrelDoc& documento, CString& citato, int& contatore)
{
    RecordScartato& s = Scartato();
    if (s.documento != &documento) return false;
    citato = s.citato;
    contatore = s.contatore;
    s = RecordScartato{};
    return true;
}

bool CodiceConTesti(int codice)
{
    switch (codice) {
    case 7:
    case 19:
    case 20:
    // The arrangement's name and library file may hold blanks, which would otherwise be lost.
    case 40:
    case 50:
    case 1106:
    case 1107:
    case 1108:
    case 1109:
    case 1202: return true;
    default: return false;
    }
}

bool RegistraLettoreRecord(int codice, LettoreRecord lettore)
{
    if (!lettore) return false;
    // emplace leaves an existing entry alone. The direct table is written only after it succeeds,
    // so both tables name the same reader for a small code.
    if (!Lettori().emplace(codice, lettore).second) return false;
    if (codice >= 0 && codice < CODICI_DIRETTI) LettoriDiretti()[static_cast<size_t>(codice)] = lettore;
    return true;
}

LettoreRecord TrovaLettoreRecord(int codice)
{
    // Codes 0 to 127 are answered here even when the entry is null; negative and larger ones go to
    // the map.
    if (codice >= 0 && codice < CODICI_DIRETTI) return LettoriDiretti()[static_cast<size_t>(codice)];
    const auto& t = Lettori();
    auto it = t.find(codice);
    return it == t.end() ? nullptr : it->second;
}

void RegistraSezione(SezioneFile sezione, LettoreSezione lettore, ScrittoreSezione scrittore)
{
    // Numero is the row count, so as an index it would fall just past the table.
    if (sezione == SezioneFile::Numero) return;
    VoceSezione& v = Sezioni()[static_cast<int>(sezione)];
    // Unlike a record reader, a section's functions are replaced by a later registration, and a
    // null clears them.
    v.lettore = lettore;
    v.scrittore = scrittore;
}

LettoreSezione TrovaLettoreSezione(SezioneFile sezione)
{
    return sezione == SezioneFile::Numero ? nullptr : Sezioni()[static_cast<int>(sezione)].lettore;
}

ScrittoreSezione TrovaScrittoreSezione(SezioneFile sezione)
{
    return sezione == SezioneFile::Numero ? nullptr : Sezioni()[static_cast<int>(sezione)].scrittore;
}

SezioneFile SezioneNellaRiga(const char* riga, SezioneFile da)
{
    if (!riga) return SezioneFile::Numero;
    for (int i = static_cast<int>(da); i < static_cast<int>(SezioneFile::Numero); ++i) {
        const VoceSezione& v = Sezioni()[i];
        // The name may stand anywhere in the line. If a line held two names, the earlier row from
        // da onwards would win.
        if (std::strstr(riga, v.nome) || (v.altroNome && std::strstr(riga, v.altroNome)))
            return static_cast<SezioneFile>(i);
    }
    return SezioneFile::Numero;
}

CString TestoSuUnaRiga(const CString& testo)
{
    CString t = testo;
    t.Replace('\r', ' ');
    t.Replace('\n', ' ');
    return t;
}

void TogliFineRiga(CString& riga)
{
    int n = riga.GetLength();
    while (n > 0 && (riga[n - 1] == '\n' || riga[n - 1] == '\r')) --n;
    riga.Truncate(n);
}

bool LeggiRigaTestoRecord(CLettoreTesto* file, size_t massimo, std::string& testo)
{
    testo.clear();
    if (!file) return false;
    char pezzo[512];
    bool letta = false;
    // A line longer than the buffer arrives in pieces, and only a piece ending in a line feed
    // closes it. With massimo 10 and pieces of 7 and 5 characters, the second gives 3; later
    // pieces are read but not stored.
    while (file->LeggiRiga(pezzo, sizeof pezzo)) {
        letta = true;
        size_t n = std::strlen(pezzo);
        const bool fine = n > 0 && pezzo[n - 1] == '\n';
        if (fine) --n;
        if (testo.size() < massimo) testo.append(pezzo, std::min(n, massimo - testo.size()));
        if (fine) break;
    }
    while (!testo.empty() && (testo.back() == '\n' || testo.back() == '\r')) testo.pop_back();
    // True for a blank line too, so an empty testo alone does not mean the end of the file.
    return letta;
}

namespace {
// Whether a blank, a tab or a 'D' comes before the first NUL of the n characters at s (strpbrk's
// answer), eight characters at a time: the lowest byte flagged by the zero-byte test is exact.
bool BiancoODPrimaDelNul(const char* s, size_t n)
{
    static_assert(std::endian::native == std::endian::little, "the first character in the lowest byte");
    constexpr uint64_t uni = 0x0101010101010101ULL, alti = 0x8080808080808080ULL;
    // Sets the top bit of each zero byte. A borrow can also flag a byte above a real zero, never
    // one below it.
    const auto zeri = [](uint64_t v) { return (v - uni) & ~v & alti; };
    for (size_t i = 0; i < n; i += 8) {
        uint64_t w = 0;
        if (n - i >= 8) std::memcpy(&w, s + i, 8);
        else std::memcpy(&w, s + i, n - i); // a short tail is followed by zeros
        // XOR with a repeated character turns its matches into zero bytes, so one test serves the
        // NUL and the three characters sought.
        const uint64_t trovati = zeri(w) | zeri(w ^ (uni * ' ')) | zeri(w ^ (uni * '\t')) | zeri(w ^ (uni * 'D'));
        if (trovati) {
            // The flag is bit 7 of its byte: a match at character 2 sets bit 23, and 23 / 8 gives
            // 2 again.
            const size_t k = i + static_cast<size_t>(__builtin_ctzll(trovati)) / 8;
            // For a tail of 3 characters without a match, the zero filling is flagged at k = n;
            // the bound rejects it before s[k] is read.
            return k < n && s[k] != '\0';
        }
    }
    return false;
}
} // namespace

bool RigaRecordNormale(int codice, const char* riga, size_t& lunghezza)
{
    size_t n = std::strlen(riga);
    while (n > 0 && (riga[n - 1] == '\n' || riga[n - 1] == '\r')) --n;
    // Set before the tests, so the caller has the length even when the answer is false.
    lunghezza = n;
    if (codice != 7 && n > 0 && riga[0] == ',') return false;
    // No NUL before n here: whole words need only the three tests, the tail one by one.
    constexpr uint64_t uni = 0x0101010101010101ULL, alti = 0x8080808080808080ULL;
    // Only whether a flag exists matters here, so a false one above a real match does no harm.
    const auto zeri = [](uint64_t v) { return (v - uni) & ~v & alti; };
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, riga + i, 8);
        if (zeri(w ^ (uni * ' ')) | zeri(w ^ (uni * '\t')) | zeri(w ^ (uni * 'D'))) return false;
    }
    for (; i < n; ++i)
        if (riga[i] == ' ' || riga[i] == '\t' || riga[i] == 'D') return false;
    return true;
}

namespace {
bool letturaVeloce = true;
} // namespace

void ImpostaLetturaVeloce(bool veloce) { letturaVeloce = veloce; }
bool LetturaVeloce() { return letturaVeloce; }

void NormalizzaRigaRecord(int codice, CString& riga)
{
    TogliFineRiga(riga);
    // One look at the line: most records hold no blank and no 'D'.
    bool bianchi = false, esponenteD = false;
    if (BiancoODPrimaDelNul(riga.GetString(), static_cast<size_t>(riga.GetLength()))) {
        bianchi = riga.FindOneOf(" \t") >= 0;
        esponenteD = riga.Find('D') >= 0;
    }
    if (bianchi && !CodiceConTesti(codice)) {
        riga.Remove(' ');
        riga.Remove('\t');
    }
    // Done after the blanks are gone, so " ,5" loses its comma as well. Only one goes: ",,5"
    // becomes ",5" and keeps its empty first field.
    if (codice != 7 && !riga.IsEmpty() && riga[0] == ',') riga.Delete(0, 1);
    if (esponenteD) {
        // The sign is part of the match: "1.5D+02" becomes "1.5E+02", while a 'D' with no sign
        // after it stays.
        riga.Replace("D+", "E+");
        riga.Replace("D-", "E-");
    }
}

namespace {
DisegnatoreAnteprima& DisegnatoreCorrente()
{
    // Null until a drawing function is registered; a later registration replaces the earlier one.
    static DisegnatoreAnteprima d = nullptr;
    return d;
}
} // namespace

void RegistraDisegnoAnteprima(DisegnatoreAnteprima disegnatore) { DisegnatoreCorrente() = disegnatore; }
DisegnatoreAnteprima DisegnoAnteprima() { return DisegnatoreCorrente(); }
