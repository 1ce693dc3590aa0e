// The typed attribute table of an entity, its lines in the native file and the 16-colour table.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "entities/CEnte.h"
#include "geometry/FormatoNumeri.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

// A COLORREF is laid out as 0x00BBGGRR, so entry 9 (0xFF0000) is pure blue and entry 12 (0x0000FF)
// pure red. The order matters: IndiceColore16 returns positions in this table and ColoreDaCodice
// counts them backwards.
const COLORREF TabellaColori16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Finds the nearest table entry by the sum of the differences of red, green and blue. For 0x000090
// the entry 0x000080 is 16 away and 0x0000FF is 111 away, so the result is 4.
int IndiceColore16(COLORREF c)
{
    // Every record written asks for its colour; a drawing has few, mostly in runs.
    thread_local bool ricordato = false;
    // The last colour and its index are kept per thread, so threads don't disturb each other and
    // no lock is needed. The flag ricordato is what tells a remembered black from the initial 0.
    thread_local COLORREF ultimoColore = 0;
    thread_local int ultimoIndice = 0;
    if (ricordato && c == ultimoColore) return ultimoIndice;
    int migliore = 0, distanza = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        COLORREF t = TabellaColori16[i];
        int d = std::abs(int(GetRValue(c)) - int(GetRValue(t))) + std::abs(int(GetGValue(c)) - int(GetGValue(t))) +
                std::abs(int(GetBValue(c)) - int(GetBValue(t)));
        // The strict comparison leaves a tie with the lower index.
        if (d < distanza) {
            distanza = d;
            migliore = i;
        }
    }
    ricordato = true;
    ultimoColore = c;
    ultimoIndice = migliore;
    return migliore;
}

// Codes 1 to 16 walk the table from its end: 1 gives entry 15 (white), 16 gives entry 0 (black).
// Another value is taken as the colour itself.
COLORREF ColoreDaCodice(int codice)
{
    if (codice >= 1 && codice <= 16) return TabellaColori16[16 - codice];
    return static_cast<COLORREF>(codice);
}

// Here n is the size of the destination including the terminator: with n = 4, "abcdef" arrives as
// "abc". A size of zero or less writes nothing, not even the terminator. The source must not be
// null nor overlap the destination, because of strlen and memcpy.
void CopiaTestoLimitato(char* destinazione, const char* sorgente, int n)
{
    if (n <= 0) return;
    size_t l = std::strlen(sorgente);
    if (l >= static_cast<size_t>(n)) l = static_cast<size_t>(n - 1);
    std::memcpy(destinazione, sorgente, l);
    destinazione[l] = '\0';
}

namespace {
constexpr int LUNGHEZZA_NOME = 256;
constexpr int SLOT_PER_CRESCITA = 10;

// Cuts a name to 255 characters plus the terminator; a null name becomes an empty one.
CString NomeLimitato(const char* nome)
{
    char buffer[LUNGHEZZA_NOME];
    CopiaTestoLimitato(buffer, nome ? nome : "", LUNGHEZZA_NOME);
    return CString(buffer);
}

void LiberaSlot(SlotAttributo& s)
{
    s = SlotAttributo();
}

// A slot already equal to a free one (every new slot) is left as it is: no temporary slot built.
void LiberaSlotSeUsato(SlotAttributo& s)
{
    // Negative zero compares equal to 0, so its sign bit is tested apart; without that a slot
    // holding -0.0 would pass for a free one.
    if (s.id != 0 || s.tipo != ATTRIBUTO_LIBERO || !s.nome.IsEmpty() || s.intero != 0 || s.reale != 0 ||
        std::signbit(s.reale) || !s.testo.IsEmpty() || s.haValore)
        LiberaSlot(s);
}

// Position of the scan made by ProssimoAttributo. It belongs to the module and not to an entity,
// so a scan has to end before one on another entity begins.
unsigned CursoreAttributi = 0;
} // namespace

// resize() moves the slots over and must not fail halfway.
static_assert(std::is_nothrow_move_constructible_v<SlotAttributo>);

// Allocates the header and n slots as one block, after checking that n fits the unsigned capacity
// and that the byte count cannot overflow. The slots are still raw memory although capacita
// already says n: the caller must construct them before EliminaBlocco may run, or lower capacita
// to the number built.
TabellaAttributi::Testa* TabellaAttributi::NuovoBlocco(std::size_t n)
{
    if (n > std::numeric_limits<unsigned>::max() ||
        n > (std::numeric_limits<std::size_t>::max() - sizeof(Testa)) / sizeof(SlotAttributo))
        throw std::bad_alloc();
    Testa* t = new (::operator new(sizeof(Testa) + n * sizeof(SlotAttributo))) Testa;
    t->capacita = static_cast<unsigned>(n);
    return t;
}

// Undoes the placement new by hand: destroys capacita slots, then the header, then returns the
// memory. A null block is accepted.
void TabellaAttributi::EliminaBlocco(Testa* t) noexcept
{
    if (!t) return;
    SlotAttributo* s = Slot(t);
    for (unsigned i = 0; i < t->capacita; ++i) s[i].~SlotAttributo();
    t->~Testa();
    ::operator delete(t);
}

// The pointer is cleared after the block goes, so a second call does nothing.
void TabellaAttributi::Libera() noexcept
{
    EliminaBlocco(dati);
    dati = nullptr;
}

// Builds the whole copy before letting go of the old block, so when memory runs out the table
// keeps its former contents and the exception goes on to the caller.
TabellaAttributi& TabellaAttributi::operator=(const TabellaAttributi& t)
{
    if (this == &t) return *this;
    if (!t.dati) {
        Libera();
        return *this;
    }
    Testa* nuovo = NuovoBlocco(t.dati->capacita);
    SlotAttributo* d = Slot(nuovo);
    const SlotAttributo* s = Slot(t.dati);
    unsigned fatti = 0;
    try {
        for (; fatti < nuovo->capacita; ++fatti) new (d + fatti) SlotAttributo(s[fatti]);
    } catch (...) {
        // Only the slots already copied exist. If the fourth copy throws, fatti is 3 and capacita
        // drops to 3, so that EliminaBlocco destroys just slots 0 to 2.
        nuovo->capacita = fatti;
        EliminaBlocco(nuovo);
        throw;
    }
    nuovo->numero = t.dati->numero;
    Libera();
    dati = nuovo;
    return *this;
}

// Moves the table into a block of exactly n slots; slots beyond n are lost and new ones start with
// their default values. The count of used slots is carried over unchanged, so whoever shrinks the
// table below it must set it anew.
void TabellaAttributi::resize(std::size_t n)
{
    if (dati && n == dati->capacita) return;
    Testa* nuovo = NuovoBlocco(n);
    SlotAttributo* d = Slot(nuovo);
    std::size_t i = 0;
    if (dati) {
        SlotAttributo* s = Slot(dati);
        for (const std::size_t tenuti = std::min<std::size_t>(dati->capacita, n); i < tenuti; ++i)
            new (d + i) SlotAttributo(std::move(s[i]));
        nuovo->numero = dati->numero;
    }
    // Default-initialised: the members' initialisers, without zeroing the whole slot first.
    for (; i < n; ++i) new (d + i) SlotAttributo;
    // The moved-from slots are still objects, and Libera runs their destructors along with the old
    // header.
    Libera();
    dati = nuovo;
}

// Gives null outside the used part of the table, even when the index falls on a reserved slot. The
// sign is tested first because a negative index would turn into a huge unsigned one.
const SlotAttributo* CEnte::Slot(int indice) const
{
    const TabellaAttributi& attributi = AttributiLetti();
    if (indice < 0 || static_cast<unsigned>(indice) >= attributi.Numero()) return nullptr;
    return &attributi[indice];
}

// Returns the slot of the id, -1 when it is not there and -2 when it is there with another type.
// Id 0 marks a free slot and is therefore not searched for.
int CEnte::TrovaAttributo(int id, int tipo) const
{
    if (id == 0 || !conDatiRari) return -1;
    const TabellaAttributi& attributi = AttributiLetti();
    for (unsigned i = 0; i < attributi.Numero(); ++i) {
        if (attributi[i].id != id) continue;
        if (tipo != ATTRIBUTO_QUALSIASI && attributi[i].tipo != tipo) return -2;
        return static_cast<int>(i);
    }
    return -1;
}

// Gives the slot where a setter may store its value, creating it if needed. It answers -1 for id 0
// or when memory runs out, and -2 when the id already holds another type, whose slot is left
// alone; RimuoviAttributo has to free it before the type can change.
int CEnte::TrovaOAggiungiAttributo(int id, int tipo)
{
    if (id == 0) return -1;
    TabellaAttributi* tabella = nullptr;
    try {
        tabella = &AttributiScritti();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    TabellaAttributi& attributi = *tabella;
    if (attributi.size() == 0) {
        // The first attribute of an entity: the first slot of a new table, already free.
        try {
            attributi.resize(SLOT_PER_CRESCITA);
        } catch (const std::bad_alloc&) {
            // AttributiScritti may just have made the rare data for this attribute; without a
            // table they are given back if nothing else uses them.
            LiberaDatiRariSeVuoti();
            return -1;
        }
        SlotAttributo& s = attributi[0];
        s.id = id;
        s.tipo = tipo;
        // Numbers count as having a value from the start, while a text waits for
        // ImpostaAttributoStringa to decide.
        s.haValore = tipo == ATTRIBUTO_INTERO || tipo == ATTRIBUTO_REALE;
        attributi.ImpostaNumero(1);
        return 0;
    }
    int trovato = TrovaAttributo(id, ATTRIBUTO_QUALSIASI);
    if (trovato >= 0) return attributi[trovato].tipo == tipo ? trovato : -2;
    // The first free slot within the count is reused; failing that, the slot just past the count
    // is taken.
    unsigned slot = attributi.Numero();
    for (unsigned i = 0; i < attributi.Numero(); ++i)
        if (attributi[i].tipo == ATTRIBUTO_LIBERO) {
            slot = i;
            break;
        }
    // The table grows only when no slot is free and the reserve is used up: with 10 slots, all
    // taken, it goes to 20, the new attribute gets slot 10 and the count becomes 11.
    if (slot == attributi.Numero() && slot >= attributi.size()) {
        try {
            attributi.resize(attributi.size() + SLOT_PER_CRESCITA);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    SlotAttributo& s = attributi[slot];
    // A free slot may still carry a name or an id, as LeggiAttributi leaves them for a type it
    // does not know; the new attribute must not inherit them.
    LiberaSlotSeUsato(s);
    s.id = id;
    s.tipo = tipo;
    s.haValore = tipo == ATTRIBUTO_INTERO || tipo == ATTRIBUTO_REALE;
    // A reused slot lies inside the count already, so only a slot taken past it raises the count.
    if (slot == attributi.Numero()) attributi.ImpostaNumero(slot + 1);
    return static_cast<int>(slot);
}

// Creates or overwrites an integer attribute and returns its slot, or the negative code of
// TrovaOAggiungiAttributo. A null or empty name keeps the one already stored.
int CEnte::ImpostaAttributoIntero(int id, int valore, const char* nome)
{
    int i = TrovaOAggiungiAttributo(id, ATTRIBUTO_INTERO);
    if (i < 0) return i;
    TabellaAttributi& attributi = AttributiScritti();
    attributi[i].intero = valore;
    if (nome && *nome) attributi[i].nome = NomeLimitato(nome);
    return i;
}

int CEnte::ImpostaAttributoInteroStringa(int id, int valore, const CString& nome)
{
    return ImpostaAttributoIntero(id, valore, nome);
}

int CEnte::ImpostaAttributoReale(int id, double valore, const char* nome)
{
    int i = TrovaOAggiungiAttributo(id, ATTRIBUTO_REALE);
    if (i < 0) return i;
    TabellaAttributi& attributi = AttributiScritti();
    attributi[i].reale = valore;
    if (nome && *nome) attributi[i].nome = NomeLimitato(nome);
    return i;
}

// A null and an empty text are stored alike: empty, with haValore false.
int CEnte::ImpostaAttributoStringa(int id, const char* testo, const char* nome)
{
    int i = TrovaOAggiungiAttributo(id, ATTRIBUTO_TESTO);
    if (i < 0) return i;
    TabellaAttributi& attributi = AttributiScritti();
    attributi[i].testo = testo ? testo : "";
    attributi[i].haValore = testo && *testo;
    if (nome && *nome) attributi[i].nome = NomeLimitato(nome);
    return i;
}

// Unlike the setters, a null or empty name here erases the stored one. The attribute must exist;
// nothing is created.
int CEnte::ImpostaNomeAttributo(int id, const char* nome)
{
    int i = TrovaAttributo(id, ATTRIBUTO_QUALSIASI);
    if (i < 0) return i;
    TabellaAttributi& attributi = AttributiScritti();
    attributi[i].nome = NomeLimitato(nome);
    return i;
}

// The readers write valore only when the id exists with the right type, so a caller can preset a
// default; the negative result tells a missing id (-1) from one of another type (-2).
int CEnte::LeggiAttributoIntero(int id, int& valore) const
{
    const TabellaAttributi& attributi = AttributiLetti();
    int i = TrovaAttributo(id, ATTRIBUTO_INTERO);
    if (i >= 0) valore = attributi[i].intero;
    return i;
}

int CEnte::LeggiAttributoReale(int id, double& valore) const
{
    const TabellaAttributi& attributi = AttributiLetti();
    int i = TrovaAttributo(id, ATTRIBUTO_REALE);
    if (i >= 0) valore = attributi[i].reale;
    return i;
}

int CEnte::LeggiAttributoStringa(int id, CString& valore) const
{
    const TabellaAttributi& attributi = AttributiLetti();
    int i = TrovaAttributo(id, ATTRIBUTO_TESTO);
    if (i >= 0) valore = attributi[i].haValore ? attributi[i].testo : CString();
    return i;
}

int CEnte::TipoAttributo(int id) const
{
    const TabellaAttributi& attributi = AttributiLetti();
    int i = TrovaAttributo(id, ATTRIBUTO_QUALSIASI);
    return i >= 0 ? attributi[i].tipo : 0;
}

CString CEnte::NomeAttributo(int id) const
{
    const TabellaAttributi& attributi = AttributiLetti();
    int i = TrovaAttributo(id, ATTRIBUTO_QUALSIASI);
    return i >= 0 ? attributi[i].nome : CString();
}

// The slot is freed in place and the count stays, so the indices of the other attributes remain
// valid and the gap is reused by the next addition.
int CEnte::RimuoviAttributo(int id)
{
    int i = TrovaAttributo(id, ATTRIBUTO_QUALSIASI);
    if (i >= 0) LiberaSlot(AttributiScritti()[i]);
    return i;
}

// Steps through the slots one call at a time, from the first when ricomincia is set. Freed slots
// are visited too: they give true with id 0, which the caller has to skip.
bool CEnte::ProssimoAttributo(int& id, bool ricomincia)
{
    if (ricomincia) CursoreAttributi = 0;
    id = 0;
    const TabellaAttributi& attributi = AttributiLetti();
    if (CursoreAttributi >= attributi.Numero()) return false;
    id = attributi[CursoreAttributi++].id;
    return true;
}

// With tieniPropri only the positive ids are freed, in place, and the negative ones keep their
// slots. Otherwise the whole table goes, and the reference to it must not be used after the rare
// data are released.
void CEnte::SvuotaAttributi(bool tieniPropri)
{
    if (!conDatiRari) return;
    TabellaAttributi& attributi = AttributiScritti();
    if (tieniPropri) {
        for (unsigned i = 0; i < attributi.Numero(); ++i)
            if (attributi[i].id > 0) LiberaSlot(attributi[i]);
        return;
    }
    attributi.Libera();
    LiberaDatiRariSeVuoti();
}

// Replaces the table with a copy of the source's. A null source, or one without attributes, leaves
// this entity with none, and so does a lack of memory halfway.
void CEnte::CopiaTabellaAttributi(const CEnte* s, bool arrayNonPropri)
{
    // Either way the table goes (its slots are the entity's own).
    (void)arrayNonPropri;
    SvuotaAttributi(false);
    if (!s || s == this || s->NumeroAttributi() == 0) return;
    const TabellaAttributi& sorgente = s->AttributiLetti();
    TabellaAttributi* tabella = nullptr;
    try {
        tabella = &AttributiScritti();
        *tabella = sorgente;
    } catch (const std::bad_alloc&) {
        SvuotaAttributi(false);
        return;
    }
    TabellaAttributi& attributi = *tabella;
    // Relies on the type constants being consecutive from ATTRIBUTO_LIBERO to ATTRIBUTO_TESTO; a
    // type outside them is not carried over.
    for (unsigned i = 0; i < sorgente.Numero(); ++i)
        if (attributi[i].tipo < ATTRIBUTO_LIBERO || attributi[i].tipo > ATTRIBUTO_TESTO) LiberaSlot(attributi[i]);
    for (size_t i = sorgente.Numero(); i < attributi.size(); ++i) LiberaSlot(attributi[i]);
    attributi.ImpostaNumero(sorgente.Numero());
}

// Compares one attribute of two entities: 0 when the types differ, as when only one has it, 1 when
// the values differ or both lack it, 2 when the values are equal. Names are not compared, and
// reals must match exactly.
int CEnte::ConfrontaTabellaAttributi(const CEnte* o, int id) const
{
    int a = TrovaAttributo(id, ATTRIBUTO_QUALSIASI), b = o->TrovaAttributo(id, ATTRIBUTO_QUALSIASI);
    const TabellaAttributi &attributi = AttributiLetti(), &attributiAltro = o->AttributiLetti();
    int ta = a >= 0 ? attributi[a].tipo : 0, tb = b >= 0 ? attributiAltro[b].tipo : 0;
    if (ta != tb) return 0;
    if (a < 0 || b < 0) return 1;
    const SlotAttributo &x = attributi[a], &y = attributiAltro[b];
    bool uguali = false;
    switch (ta) {
    case ATTRIBUTO_INTERO: uguali = x.intero == y.intero; break;
    case ATTRIBUTO_REALE: uguali = x.reale == y.reale; break;
    case ATTRIBUTO_TESTO: uguali = (x.haValore ? x.testo : CString()) == (y.haValore ? y.testo : CString()); break;
    default: uguali = true;
    }
    return uguali ? 2 : 1;
}

// ---------------------------------------------------------------------------------------------
// Lines of the native file.

namespace {
// Prepares a text for LeggiTraVirgolette, which undoes it: a"b becomes a""b.
CString RaddoppiaVirgolette(const CString& t)
{
    CString r;
    for (int i = 0; i < t.GetLength(); ++i) {
        r += t[i];
        if (t[i] == '"') r += '"';
    }
    return r;
}

// Text between quotes starting at p (which points at the opening quote); doubled quotes stand
// for one. nullptr when the closing quote is missing; otherwise just past it.
const char* LeggiTraVirgolette(const char* p, CString& testo)
{
    if (*p != '"') return nullptr;
    ++p;
    testo.Empty();
    for (;;) {
        // A text must close on its own line; its end or a line break before the closing quote
        // means failure.
        if (*p == '\0' || *p == '\n' || *p == '\r') return nullptr;
        if (*p == '"') {
            // The pair is tested before the closing quote is accepted. From "a""b", the text is
            // a"b and the returned pointer stands on the comma.
            if (p[1] == '"') {
                testo += '"';
                p += 2;
                continue;
            }
            return p + 1;
        }
        testo += *p++;
    }
}

// "%i," at p; nullptr when missing.
const char* LeggiInteroVirgola(const char* p, long& valore)
{
    // Up to nine decimal digits without a leading zero (which would make strtol read octal), or a
    // lone zero, and the comma: what strtol reads there, without its call.
    if (p[0] >= '0' && p[0] <= '9') {
        // Nine digits reach 999999999 at most, which fits a 32-bit long, so no overflow check is
        // needed. A tenth digit is not a comma and sends the number to strtol.
        long v = p[0] - '0';
        const char* q = p + 1;
        if (p[0] != '0')
            for (; q - p < 9 && *q >= '0' && *q <= '9'; ++q) v = v * 10 + (*q - '0');
        if (*q == ',') {
            valore = v;
            return q + 1;
        }
    }
    // Signs, leading blanks, hexadecimal and octal numbers come here. Base 0 makes "010," read as
    // 8.
    char* fine = nullptr;
    valore = std::strtol(p, &fine, 0);
    if (fine == p || *fine != ',') return nullptr;
    return fine + 1;
}
} // namespace

// Writes the "98,count" line that goes before the attribute lines, with a prefix unless it is -1.
// The count includes free slots, so ScriviAttributi must write a line for them too.
bool CEnte::ScriviIntestazioneAttributi(CScrittoreTesto* file, int prefisso)
{
    const TabellaAttributi& attributi = AttributiLetti();
    if (!file || attributi.Numero() == 0) return false;
    if (prefisso != -1) file->Scrivi("%d,", prefisso);
    file->Scrivi("98,%d\n", static_cast<int>(attributi.Numero()));
    return true;
}

// Writes one line per slot: code 97 with the name between quotes, code 99 without, then id, type
// and value. The slot order is kept.
bool CEnte::ScriviAttributi(CScrittoreTesto* file, int prefisso)
{
    const TabellaAttributi& attributi = AttributiLetti();
    if (!file || attributi.Numero() == 0) return false;
    for (unsigned i = 0; i < attributi.Numero(); ++i) {
        const SlotAttributo& s = attributi[i];
        // A reference to an entity in memory means nothing in a file: its slot is written free.
        bool libero = s.id == ATTRIBUTO_RIFERIMENTO_ENTE;
        int id = libero ? 0 : s.id, tipo = libero ? 0 : s.tipo;
        if (prefisso != -1) file->Scrivi("%d,", prefisso);
        if (!libero && !s.nome.IsEmpty())
            file->Scrivi("97,%li,%i,\"%s\",", static_cast<long>(id), tipo,
                         static_cast<const char*>(RaddoppiaVirgolette(s.nome)));
        else
            file->Scrivi("99,%li,%i,", static_cast<long>(id), tipo);
        switch (tipo) {
        case ATTRIBUTO_LIBERO: break;
        case ATTRIBUTO_INTERO: file->Scrivi("%li", static_cast<long>(s.intero)); break;
        case ATTRIBUTO_REALE: file->Scrivi("%.15g", s.reale); break;
        case ATTRIBUTO_TESTO:
            file->Scrivi("\"%s\"", static_cast<const char*>(RaddoppiaVirgolette(s.haValore ? s.testo : CString())));
            break;
        default: return false;
        }
        file->Scrivi("\n");
    }
    return true;
}

// Reads n attribute lines into a fresh table and returns how many were accepted. At the first
// malformed line it stops and returns that line's position: a fault in the third gives 2. The
// slots not reached stay free, while contatore also counts the faulty line.
int CEnte::LeggiAttributi(CLettoreTesto* file, int& contatore, unsigned n, bool prefisso)
{
    SvuotaAttributi(false);
    if (!file || n == 0) return 0;
    // The count comes from the file: past the bound nothing is allocated or read.
    if (n > MAX_ATTRIBUTI_FILE) return 0;
    TabellaAttributi* tabella = nullptr;
    try {
        tabella = &AttributiScritti();
        tabella->resize(n);
    } catch (const std::bad_alloc&) {
        SvuotaAttributi(false);
        return 0;
    }
    TabellaAttributi& attributi = *tabella;
    // The count is set before the lines are read so that TrovaAttributo can see the slots already
    // filled; those still to come have id 0 and match nothing.
    attributi.ImpostaNumero(n);
    char riga[2048];
    for (unsigned k = 0; k < n; ++k) {
        if (!file->LeggiRiga(riga, 2047)) return static_cast<int>(k);
        ++contatore;
        const char* p = riga;
        long codice = 0, valore = 0;
        // The prefix is read only to get past it; its value is not used.
        if (prefisso && !(p = LeggiInteroVirgola(p, valore))) return static_cast<int>(k);
        if (!(p = LeggiInteroVirgola(p, codice)) || (codice != 97 && codice != 99)) return static_cast<int>(k);
        long id = 0, tipo = 0;
        if (!(p = LeggiInteroVirgola(p, id)) || !(p = LeggiInteroVirgola(p, tipo))) return static_cast<int>(k);
        SlotAttributo s;
        if (codice == 97) {
            CString nome;
            if (!(p = LeggiTraVirgolette(p, nome))) return static_cast<int>(k);
            if (*p != ',') return static_cast<int>(k);
            ++p;
            s.nome = NomeLimitato(nome);
        }
        s.id = static_cast<int>(id);
        s.tipo = static_cast<int>(tipo);
        switch (s.tipo) {
        case ATTRIBUTO_INTERO:
            s.intero = static_cast<int>(std::atol(p));
            s.haValore = true;
            break;
        case ATTRIBUTO_REALE:
            s.reale = LeggiNumeroC(p);
            s.haValore = true;
            break;
        case ATTRIBUTO_TESTO:
            if (!LeggiTraVirgolette(p, s.testo)) return static_cast<int>(k);
            s.haValore = true;
            break;
        default: s.tipo = ATTRIBUTO_LIBERO;
        }
        // References to entities and repeated ids never come back from a file.
        if (s.id == ATTRIBUTO_RIFERIMENTO_ENTE || (s.id != 0 && TrovaAttributo(s.id, ATTRIBUTO_QUALSIASI) >= 0))
            s = SlotAttributo();
        // Slot k takes line k even when it was emptied, so positions in the table follow those in
        // the file. Of a repeated id the first line wins.
        attributi[k] = s;
    }
    return static_cast<int>(n);
}
