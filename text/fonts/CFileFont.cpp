/*
 * Reads and writes vector font files, turning coded glyph items into drawing entities and back.
 * The new layout is a magic, an optional step, an index of 6-byte entries (offset, item count) and
 * the glyphs; a file without a known magic is scanned as fixed-length records. A read goes from
 * the index to a window of bytes, then item by item to the caller's lists, reusing geometry kept
 * per path when the bytes compare equal. Writing appends a glyph and repoints its entry, so
 * replaced glyphs leave dead bytes that closing squeezes out through Riscrivi. The writing methods
 * drop the cached index and kept glyphs on the way out.
 */
#include "text/fonts/CFileFont.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/Percorsi.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/RegistriVettoriali.h"

// One glyph's items as a read built them: the geometry of each item's entity (kind -1 where the
// item built none) and the glyph's bytes up to where that read stopped.
struct GlifoLettoFont
{
    std::vector<uint8_t> byte;
    // Position i belongs to item i of the glyph, advance and list markers included, so that a read
    // can look geometry up by its item number. Once published through a pointer to const, a glyph
    // is replaced as a whole and not edited, which lets a reader use it after the registry's lock
    // is released.
    std::vector<ElementoGeometrico> geometrie;
    size_t Peso() const { return sizeof(*this) + byte.size() + geometrie.size() * sizeof(ElementoGeometrico); }
};

// The kept glyphs of one path, shared by the openings of that path. An opening holds its own
// pointer, so the block outlives its removal from the registry.
struct FontGlifiLetti
{
    // One slot per character code, null until a read of that code has kept something.
    std::array<std::shared_ptr<const GlifoLettoFont>, FONT_CODICI> glifi;
    // Sum of Peso() over the filled slots; the registry's total is lowered by this amount when the
    // font is let go, so the two must change together.
    size_t peso = 0;
    // Value of the registry's counter at the last look-up; the smallest one marks the font to let
    // go first.
    unsigned long long uso = 0;
    // Set, under the registry's lock, when the registry lets it go: a reading that found it keeps
    // nothing more in it.
    bool dimenticato = false;
};

const char* const TESTO_FORMATO_ERRATO = "Formato file errato";
const char* const TESTO_VECCHIO_FORMATO = "Non {e} possibile scrivere su un file vecchio formato.";
const char* const TESTO_CONVERTI_FORMATO =
    "Volete convertire il file nel formato nuovo?\n\nN.B. In questo modo la lettura dei caratteri\nsar{a} pi{u} "
    "veloce.";

namespace {
constexpr char MAGIA_VARIABILE[] = "ZEVFNT0";
constexpr char MAGIA_FISSA[] = "ZEVFIX0";
// A step counts as fixed only above this size: 0.0002 itself or 0.0 gives a variable-step file.
constexpr double PASSO_MINIMO_FONT = 0.0002;
// Item codes as they stand in the file, one byte before the item's fields. Changing a value, or
// the length of the fields behind it, makes existing fonts unreadable, since items carry no length
// of their own.
constexpr uint8_t VOCE_AVANZAMENTO = 0;
constexpr uint8_t VOCE_PUNTO = 1;
constexpr uint8_t VOCE_SEGMENTO = 2;
constexpr uint8_t VOCE_ARCO = 3;
constexpr uint8_t VOCE_CERCHIO = 4;
constexpr uint8_t VOCE_TABELLA = 254;
constexpr uint8_t VOCE_SECONDA_LISTA = 255;

// Stored as the kind of an item for which no geometry was kept, so the item still takes its place
// and the numbering holds.
constexpr int GEOMETRIA_NON_FATTA = -1;
// The most bytes of a font one read takes ahead.
constexpr size_t FINESTRA_MASSIMA = size_t{64} << 10;
// Above this the fonts used least long ago are forgotten.
constexpr size_t PESO_MASSIMO_GLIFI_LETTI = size_t{48} << 20;

// The kept glyphs of every font file, by path; a path stands for its bytes only through the
// comparison each read makes, so a file changed by anyone is never answered from old geometry.
struct RegistroGlifiLettiFont
{
    // Guards the map, both weights, the use counters, the slots and the forgotten marks. The two
    // atomics below are read and written without it.
    std::mutex blocco;
    std::unordered_map<std::string, std::shared_ptr<FontGlifiLetti>> font;
    size_t peso = 0;
    unsigned long long uso = 0;
    std::atomic<bool> attivo{true};
    // Counts entities made from kept geometry instead of from the file's numbers.
    std::atomic<unsigned long long> enti{0};
};
// Never destroyed: a font closed by another static's destructor at exit still finds it.
RegistroGlifiLettiFont& RegistroGlifiLetti()
{
    static RegistroGlifiLettiFont* const registro = new RegistroGlifiLettiFont;
    return *registro;
}

// One block copy: field by field the element took twice as long.
inline void CopiaGeometriaFont(ElementoGeometrico& a, const ElementoGeometrico& da)
{
    // memcpy is defined only for trivially copyable types: a member with its own copy constructor
    // stops the build here instead of corrupting the copy.
    static_assert(std::is_trivially_copyable_v<ElementoGeometrico>);
    std::memcpy(static_cast<void*>(&a), &da, sizeof(ElementoGeometrico));
}

// Makes an entity from geometry that was already computed, so no recalculation follows: extents
// and length come with the copy. The auxiliary flag is applied later by Aggiungi from the item's
// own bytes.
template <class Tipo>
std::unique_ptr<CEnte> EnteDaGeometriaFont(const ElementoGeometrico& g)
{
    std::unique_ptr<Tipo> e(new Tipo);
    e->geometria = g;
    return e;
}

void MostraFormatoErrato() { AfxMessageBox(TraduciTesto(TESTO_FORMATO_ERRATO), MB_OK | MB_ICONEXCLAMATION); }

// Little-endian fields into a glyph's bytes.
struct ScrittoreVoci
{
    std::vector<uint8_t> byte;
    void Codice(uint8_t c) { byte.push_back(c); }
    void Reale(double v)
    {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        // Shifting the bit pattern puts the lowest byte first on a host of either byte order;
        // Intero does the same, so 258 is stored as 2, 1, 0, 0.
        for (int i = 0; i < 8; ++i) byte.push_back(static_cast<uint8_t>(b >> (8 * i)));
    }
    void Intero(int32_t v)
    {
        const uint32_t b = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) byte.push_back(static_cast<uint8_t>(b >> (8 * i)));
    }
};

double RealeLE(const uint8_t* p)
{
    double v;
    if constexpr (std::endian::native == std::endian::little) {
        // One load where the host's order is the file's: the byte loop was a tenth of a glyph's read.
        std::memcpy(&v, p, 8);
    } else {
        uint64_t b = 0;
        for (int i = 7; i >= 0; --i) b = (b << 8) | p[i];
        std::memcpy(&v, &b, 8);
    }
    return v;
}
float RealeCortoLE(const uint8_t* p)
{
    // The bytes are widened to unsigned before the shift: as a plain int, a top byte of 128 or
    // more shifted by 24 would run into the sign bit.
    uint32_t b = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
    float v;
    std::memcpy(&v, &b, 4);
    return v;
}
uint32_t Intero32LE(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Intero16LE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Writes one entity as its item; false for kinds the format has no item for.
bool ScriviVoceEnte(ScrittoreVoci& s, CEnte* e, double ox)
{
    const GeometriaEnte& g = e->geometria;
    const int32_t flag = g.flag == FLAG_AUSILIARIO ? 1 : 0;
    switch (e->Tipo()) {
    case ENTE_PUNTO:
        s.Codice(VOCE_PUNTO);
        s.Reale(g.xc - ox);
        s.Reale(g.yc);
        s.Reale(g.Zc());
        s.Intero(0);
        return true;
    case ENTE_SEGMENTO:
        s.Codice(VOCE_SEGMENTO);
        s.Reale(g.x1 - ox);
        s.Reale(g.y1);
        s.Reale(g.Z1());
        s.Reale(g.x2 - ox);
        s.Reale(g.y2);
        s.Reale(g.Z2());
        s.Intero(flag);
        return true;
    case ENTE_ARCO:
        s.Codice(VOCE_ARCO);
        s.Reale(g.xc - ox);
        s.Reale(g.yc);
        s.Reale(g.Z1());
        s.Reale(g.Z2());
        s.Reale(g.raggio);
        s.Reale(g.angolo1);
        s.Reale(g.angolo2);
        s.Intero(flag);
        return true;
    case ENTE_CERCHIO:
        s.Codice(VOCE_CERCHIO);
        s.Reale(g.xc - ox);
        s.Reale(g.yc);
        s.Reale(g.Zc());
        s.Reale(g.raggio);
        s.Intero(0);
        return true;
    default: return false;
    }
}

// An arc of a glyph item. Angles the file holds inside one turn (what the writer stores) are
// taken as they are: reducing them again would give the same values at a tenth of the read's time.
std::unique_ptr<CEnte> ArcoGlifoFont(double x, double y, double z1, double z2, double raggio, double a, double b)
{
    // The upper bound leaves out values within 1e-10 of a full turn as well: 0 and 1.57 pass,
    // while -0.5, 7.0 and a hair under two pi go to the constructor.
    auto inUnGiro = [](double v) { return v >= 0 && v < DUE_PI && !(std::fabs(v - DUE_PI) < 1e-10); };
    // Written as a negated comparison so that a NaN radius also takes the constructor's way.
    if (!(std::fabs(raggio) <= 5e8) || !inUnGiro(a) || !inUnGiro(b))
        return std::make_unique<CArco>(x, y, z1, z2, raggio, a, b);
    // Default-initialised: make_unique would zero the whole entity before its constructor sets every field.
    std::unique_ptr<CArco> arco(new CArco);
    GeometriaEnte& g = arco->geometria;
    g.xc = x;
    g.yc = y;
    g.ImpostaZ(z1, z2, 0);
    g.raggio = raggio;
    g.angolo1 = a;
    g.angolo2 = b;
    // Needed because the fields were set by hand: the values that depend on them are computed
    // here.
    arco->Ricalcola();
    return arco;
}

// The element a segment item's CSegmento gets, made by the geometry's own recomputation without
// the entity's (its checks, kind, extents and their ordering, through virtual calls); false where
// the entity would come out invalid: the constructor then makes it, with its own marks.
bool GeometriaSegmentoFont(const uint8_t* p, ElementoGeometrico& g)
{
    g.x1 = RealeLE(p);
    g.y1 = RealeLE(p + 8);
    g.z1 = RealeLE(p + 16);
    g.x2 = RealeLE(p + 24);
    g.y2 = RealeLE(p + 32);
    g.z2 = RealeLE(p + 40);
    // Negated so that NaN fails too: any comparison with NaN is false, and the item is then left
    // to the constructor.
    if (!(std::fabs(g.x1) <= 1e9 && std::fabs(g.y1) <= 1e9 && std::fabs(g.x2) <= 1e9 && std::fabs(g.y2) <= 1e9))
        return false;
    g.tipo = ELEMENTO_SEGMENTO;
    RicalcolaElemento(&g);
    LunghezzaElemento(&g);
    // The entity would put its extents in order: one whose extents are not is left to it.
    return g.lunghezza >= 0.00001 && g.xmin <= g.xmax && g.ymin <= g.ymax;
}

// The same for an arc item whose angles lie inside one turn (what the writer stores), which the
// arc's constructor keeps as they are.
bool GeometriaArcoFont(const uint8_t* p, ElementoGeometrico& g)
{
    g.xc = RealeLE(p);
    g.yc = RealeLE(p + 8);
    g.z1 = RealeLE(p + 16);
    g.z2 = RealeLE(p + 24);
    g.raggio = RealeLE(p + 32);
    g.angolo1 = RealeLE(p + 40);
    g.angolo2 = RealeLE(p + 48);
    auto inUnGiro = [](double v) { return v >= 0 && v < DUE_PI && !(std::fabs(v - DUE_PI) < 1e-10); };
    const double r = std::fabs(g.raggio);
    if (!(inUnGiro(g.angolo1) && inUnGiro(g.angolo2) && r <= 5e8 && r >= 0.0002 && std::fabs(g.xc) <= 1e9 &&
          std::fabs(g.yc) <= 1e9 && std::fabs(g.z1) <= 1e9 && std::fabs(g.z2) <= 1e9))
        return false;
    g.tipo = ELEMENTO_ARCO;
    RicalcolaElemento(&g);
    LunghezzaElemento(&g);
    return g.lunghezza >= 0.00001 && g.xmin <= g.xmax && g.ymin <= g.ymax;
}

// The entity of an item with its element made in place by the given maker; none where the maker
// leaves the item to the entity's constructor.
template <class Tipo, bool (*Geometria)(const uint8_t*, ElementoGeometrico&)>
std::unique_ptr<CEnte> EnteInPostoFont(const uint8_t* p)
{
    ElementoGeometrico g;
    if (!Geometria(p, g)) return nullptr;
    std::unique_ptr<Tipo> e(new Tipo);
    e->geometria = g;
    return e;
}

// The entities of a glyph's list, gathered and handed to the list at once: the list grows once
// per glyph instead of once per entity. Those not handed over are freed with the gatherer.
class EntiGlifoFont
{
public:
    explicit EntiGlifoFont(std::vector<CEnte*>& posti, CArrayEnti* lista) : m_posti(posti), m_lista(lista)
    {
        m_posti.clear();
    }
    ~EntiGlifoFont()
    {
        // Reached with entities still here only when an exception cut the read short before
        // Consegna; the caller's list never saw them.
        for (CEnte* e : m_posti) delete e;
        m_posti.clear();
    }
    EntiGlifoFont(const EntiGlifoFont&) = delete;
    EntiGlifoFont& operator=(const EntiGlifoFont&) = delete;
    bool Attiva() const { return m_lista != nullptr; }
    void Aggiungi(std::unique_ptr<CEnte> e, int32_t flag)
    {
        // With no list the entity is freed here, as its unique_ptr goes out of scope.
        if (!m_lista) return;
        if (flag & 1) e->geometria.flag = FLAG_AUSILIARIO;
        // Ownership is given up only after push_back has succeeded: if it throws for lack of
        // memory, the unique_ptr still frees the entity.
        m_posti.push_back(e.get());
        e.release();
    }
    // Hands what was gathered to the list and goes on with the next one.
    void Consegna(CArrayEnti* prossima)
    {
        if (!m_posti.empty()) {
            const INT_PTR prima = m_lista->GetSize();
            // The list is grown before any pointer moves, so if this throws the entities are still
            // the gatherer's and its destructor frees them once. Clearing the vector after the
            // loop is what passes ownership to the list.
            m_lista->SetSize(prima + static_cast<INT_PTR>(m_posti.size()));
            for (size_t i = 0; i < m_posti.size(); ++i) m_lista->SetAt(prima + static_cast<INT_PTR>(i), m_posti[i]);
            m_posti.clear();
        }
        m_lista = prossima;
    }

private:
    std::vector<CEnte*>& m_posti;
    CArrayEnti* m_lista;
};
} // namespace

CFileFont::CFileFont(const char* percorso, bool chiediConversione) { Apri(percorso, chiediConversione); }

// The step given here counts only for a file that Apri creates; an existing file's header replaces
// it.
CFileFont::CFileFont(const char* percorso, double passo)
{
    if (std::fabs(passo) > PASSO_MINIMO_FONT) {
        m_passoFisso = true;
        m_passo = passo;
    }
    Apri(percorso, false);
}

CFileFont::~CFileFont()
{
    // A pending rewrite is done before closing. Riscrivi leaves the font open again when it
    // succeeds, hence the second check of IsOpen before Abort.
    if (IsOpen() && m_daRiscrivere) Riscrivi(false);
    if (IsOpen()) Abort();
}

// Safe to call on a font that is not open: it then just forgets the index. Otherwise it rewrites
// the file first if glyphs were replaced or deleted, and closes what Riscrivi leaves open.
void CFileFont::Chiudi()
{
    DimenticaIndice();
    if (!IsOpen()) return;
    if (m_daRiscrivere) Riscrivi(false);
    Abort();
}

CString CFileFont::NomeCopia(const char* percorso)
{
    CString p = percorso ? percorso : "";
    const int punto = p.ReverseFind('.');
    const int barra = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
    CString base = p, estensione;
    // A dot counts as the start of an extension only after the last separator: "dir.x/font" has
    // none and becomes "dir.x/font.bak", while "font.F2D" becomes "font.bk2".
    if (punto > barra) {
        base = p.Left(punto);
        estensione = p.Mid(punto);
    }
    if (estensione.CompareNoCase(".f2d") == 0) return base + ".bk2";
    if (estensione.CompareNoCase(".f3d") == 0) return base + ".bk3";
    return base + ".bak";
}

// Uses m_solaLettura to choose the mode, so that field must be set before an existing file is
// opened. Other programs may read the file meanwhile but not write it.
bool CFileFont::ApriFile(const char* percorso, bool creare)
{
    CFileException errore;
    UINT modo = typeBinary | shareDenyWrite;
    if (creare) modo |= modeCreate | modeReadWrite;
    else modo |= m_solaLettura ? modeRead : modeReadWrite;
    return Open(percorso, modo, &errore) != FALSE;
}

// Opens an existing file and tells its format from the first bytes, or creates an empty font where
// there is none. The fixed step is not reset at the start, because the constructor sets it before
// calling here and a new file's header is made from it.
bool CFileFont::Apri(const char* percorso, bool chiediConversione)
{
    Chiudi();
    DimenticaIndice();
    m_vecchioFormato = false;
    m_daRiscrivere = false;
    m_solaLettura = false;
    if (!percorso || !*percorso) return false;
    const DWORD attributi = GetFileAttributes(percorso);
    try {
        if (attributi != INVALID_FILE_ATTRIBUTES) {
            m_solaLettura = (attributi & FILE_ATTRIBUTE_READONLY) != 0;
            if (!ApriFile(percorso, false)) {
                MostraUltimoErrore();
                return false;
            }
            char magia[FONT_LUNGHEZZA_MAGIA] = {};
            const UINT letti = Read(magia, FONT_LUNGHEZZA_MAGIA);
            uint8_t passo[8];
            // The step is part of the test: a fixed-step magic with fewer than 8 bytes behind it
            // matches neither magic and is taken for the old format.
            if (letti == FONT_LUNGHEZZA_MAGIA && std::memcmp(magia, MAGIA_FISSA, 7) == 0 && Read(passo, 8) == 8) {
                m_passoFisso = true;
                m_passo = RealeLE(passo);
            } else if (letti == FONT_LUNGHEZZA_MAGIA && std::memcmp(magia, MAGIA_VARIABILE, 7) == 0) {
                m_passoFisso = false;
                m_passo = 0.0;
            } else {
                // Whatever has no known magic counts as old format. It can be read as it is, but
                // ScriviCarattere and EliminaCarattere refuse it until it is converted.
                m_vecchioFormato = true;
                m_passoFisso = false;
                m_passo = 0.0;
                if (!m_solaLettura && chiediConversione &&
                    AfxMessageBox(TraduciTesto(TESTO_CONVERTI_FORMATO), MB_YESNO | MB_ICONQUESTION) == IDYES)
                    Riscrivi(true);
            }
            // Not simply true: the conversion closes and reopens the file and may fail to get it
            // back. Declining the conversion leaves the old file open and gives true.
            return IsOpen();
        }
        if (!ApriFile(percorso, true)) {
            MostraUltimoErrore();
            return false;
        }
        ScrittoreVoci s;
        const char* magia = m_passoFisso ? MAGIA_FISSA : MAGIA_VARIABILE;
        s.byte.assign(magia, magia + FONT_LUNGHEZZA_MAGIA);
        if (m_passoFisso) s.Reale(m_passo);
        // The index starts as zeros, and a zero offset means that the code has no glyph.
        s.byte.resize(s.byte.size() + FONT_DIMENSIONE_INDICE, 0);
        Write(s.byte.data(), static_cast<UINT>(s.byte.size()));
        return true;
    } catch (CException* e) {
        // The framework throws its exceptions as pointers, and the handler that ends one must call
        // Delete on it.
        e->Delete();
        if (IsOpen()) Abort();
        MostraUltimoErrore();
        return false;
    }
}

// Gives the offset and item count of a code, which the caller must have checked to be in range. An
// empty m_indice means the index is not loaded yet. Entries are 6 bytes, so code 65 starts 390
// bytes after Base(), with four bytes of offset and two of count.
bool CFileFont::LeggiIndice(int codice, uint32_t& offset, uint16_t& conta)
{
    if (m_indice.empty()) {
        // The whole index once; a file too short for it is read entry by entry as before.
        std::vector<uint8_t> indice(FONT_DIMENSIONE_INDICE);
        Seek(static_cast<LONGLONG>(Base()), begin);
        if (Read(indice.data(), FONT_DIMENSIONE_INDICE) == FONT_DIMENSIONE_INDICE) m_indice = std::move(indice);
    }
    if (!m_indice.empty()) {
        const uint8_t* voce = m_indice.data() + 6 * static_cast<unsigned>(codice);
        offset = Intero32LE(voce);
        conta = Intero16LE(voce + 4);
        return true;
    }
    uint8_t voce[6];
    Seek(static_cast<LONGLONG>(Base() + 6ull * static_cast<unsigned>(codice)), begin);
    if (Read(voce, 6) != 6) return false;
    offset = Intero32LE(voce);
    conta = Intero16LE(voce + 4);
    return true;
}

// The bytes [offset, offset + quanti) of the file, from the window this opening read or from a new
// one; none when the file holds fewer. Each new window is twice the last, up to FINESTRA_MASSIMA:
// reading a font through takes a few reads instead of two calls per glyph, and an opening that
// reads one glyph reads no more than that glyph's bytes.
const uint8_t* CFileFont::BytesGlifo(ULONGLONG offset, size_t quanti, ULONGLONG lunghezza)
{
    if (offset >= m_inizioFinestra && offset - m_inizioFinestra + quanti <= m_bytesFinestra)
        return m_finestra.data() + (offset - m_inizioFinestra);
    // With no window yet, a glyph of 300 bytes reads 300; a later miss asking for 200 reads 600. A
    // glyph larger than the maximum window is still read whole, since the window never goes below
    // what was asked.
    size_t voluti = std::max(quanti, std::min(2 * m_bytesFinestra, FINESTRA_MASSIMA));
    voluti = static_cast<size_t>(std::min<ULONGLONG>(voluti, std::max<ULONGLONG>(lunghezza - offset, quanti)));
    // Emptied before the read: should it throw or come up short, no later call takes the
    // overwritten bytes for valid ones.
    m_bytesFinestra = 0;
    // Read over, never zeroed first.
    if (m_finestra.size() < voluti) m_finestra.resize(voluti);
    Seek(static_cast<LONGLONG>(offset), begin);
    const UINT letti = Read(m_finestra.data(), static_cast<UINT>(voluti));
    if (letti < quanti) return nullptr;
    m_inizioFinestra = offset;
    m_bytesFinestra = letti;
    return m_finestra.data();
}

bool CFileFont::LeggiCarattere(int codice, double* avanzamento, CArrayEnti* primo, CArrayEnti* secondo,
                               double* tabella)
{
    // The outputs are cleared before anything can fail, so a false result leaves an advance of
    // zero and a table of zeros. Entities already handed to the lists stay there and are the
    // caller's to free.
    if (avanzamento) *avanzamento = 0.0;
    if (tabella)
        for (int i = 0; i < FONT_CODICI; ++i) tabella[i] = 0.0;
    if (!IsOpen() || codice < 0 || codice >= FONT_CODICI) return false;
    try {
        return m_vecchioFormato ? LeggiVecchio(codice, avanzamento, primo, secondo)
                                : LeggiNuovo(codice, avanzamento, primo, secondo, tabella);
    } catch (CException* e) {
        e->Delete();
        MostraFormatoErrato();
        // A damaged size can ask for more memory than there is, so running out is reported like
        // any other format error.
        return false;
    } catch (const std::bad_alloc&) {
        MostraFormatoErrato();
        return false;
    }
}

// Switching off stops the look-ups but frees nothing: what is kept stays until it is forgotten or
// pushed out.
void CFileFont::UsaGlifiLetti(bool usa) { RegistroGlifiLetti().attivo = usa; }

void CFileFont::DimenticaGlifiLetti()
{
    RegistroGlifiLettiFont& r = RegistroGlifiLetti();
    const std::lock_guard<std::mutex> tieni(r.blocco);
    // Openings may still hold these blocks. The mark tells them to add nothing more, which would
    // otherwise be weighed in a registry that no longer lists the block.
    for (auto& [percorso, font] : r.font) font->dimenticato = true;
    r.font.clear();
    r.peso = 0;
}

unsigned long long CFileFont::EntiDaGlifiLetti() { return RegistroGlifiLetti().enti.load(); }

// Drops this file's glyphs for the other openings of the path too, and clears m_glifiCercati so
// that the next read starts a fresh block. The path is known only while the file is open, so a
// closed font just lets go of its own pointer.
void CFileFont::DimenticaGlifiDelFile()
{
    m_glifiLetti.reset();
    m_glifiCercati = false;
    if (!IsOpen()) return;
    const CString percorso = GetFilePath();
    RegistroGlifiLettiFont& r = RegistroGlifiLetti();
    const std::lock_guard<std::mutex> tieni(r.blocco);
    const auto trovato = r.font.find(std::string(static_cast<const char*>(percorso)));
    if (trovato == r.font.end()) return;
    r.peso -= trovato->second->peso;
    trovato->second->dimenticato = true;
    r.font.erase(trovato);
}

// The registry is searched by path once per opening; later calls go straight to the block found.
// The result shares ownership, so a glyph replaced or pushed out by another thread stays valid for
// this read. Null means nothing is kept for the code, or keeping is off.
std::shared_ptr<const GlifoLettoFont> CFileFont::GlifoLetto(int codice)
{
    RegistroGlifiLettiFont& r = RegistroGlifiLetti();
    if (!r.attivo) return {};
    const std::lock_guard<std::mutex> tieni(r.blocco);
    if (!m_glifiCercati) {
        m_glifiCercati = true;
        const CString percorso = GetFilePath();
        if (!percorso.IsEmpty()) {
            // The entry is made at the first look-up, even before a glyph is kept, so that
            // openings of the same path meet in one block.
            std::shared_ptr<FontGlifiLetti>& f = r.font[std::string(static_cast<const char*>(percorso))];
            if (!f) f = std::make_shared<FontGlifiLetti>();
            m_glifiLetti = f;
        }
    }
    if (!m_glifiLetti) return {};
    m_glifiLetti->uso = ++r.uso;
    return m_glifiLetti->glifi[static_cast<size_t>(codice)];
}

// Joins what this read built with what was already known of the glyph and puts the result in its
// slot. The first usabili geometries come from the kept glyph, with remade ones laid over them,
// and the new ones follow in item order. A read that built nothing new returns at once without
// taking the lock.
void CFileFont::ConservaGlifo(int codice, const GlifoLettoFont* noto, size_t usabili, const uint8_t* dati, size_t fine)
{
    if (!m_glifiLetti || (m_geometrieNuove.empty() && m_geometrieRifatte.empty())) return;
    auto glifo = std::make_shared<GlifoLettoFont>();
    // The bytes the kept items were compared with are this file's too.
    if (noto && usabili) fine = std::max(fine, noto->byte.size());
    glifo->byte.assign(dati, dati + fine);
    if (usabili == 0) {
        // A glyph read the first time: its geometry moves over, nothing to join.
        glifo->geometrie = std::move(m_geometrieNuove);
        m_geometrieNuove = {};
    } else {
        glifo->geometrie.reserve(usabili + m_geometrieNuove.size());
        glifo->geometrie.assign(noto->geometrie.begin(),
                                noto->geometrie.begin() + static_cast<std::ptrdiff_t>(usabili));
        for (const auto& [voce, g] : m_geometrieRifatte) glifo->geometrie[voce] = g;
        glifo->geometrie.insert(glifo->geometrie.end(), m_geometrieNuove.begin(), m_geometrieNuove.end());
    }
    RegistroGlifiLettiFont& r = RegistroGlifiLetti();
    const std::lock_guard<std::mutex> tieni(r.blocco);
    // A font forgotten since this opening found it keeps nothing more.
    if (m_glifiLetti->dimenticato) return;
    std::shared_ptr<const GlifoLettoFont>& posto = m_glifiLetti->glifi[static_cast<size_t>(codice)];
    const size_t prima = posto ? posto->Peso() : 0;
    // The slot's old weight is taken off before the new one is added, in the font and in the
    // registry alike, so a replaced glyph is not counted twice.
    m_glifiLetti->peso = m_glifiLetti->peso - prima + glifo->Peso();
    r.peso = r.peso - prima + glifo->Peso();
    posto = std::move(glifo);
    // This font is never the one let go, so a single font may exceed the limit alone. Since it is
    // still listed, a size above 1 guarantees that the search finds another and that vecchio is a
    // real entry.
    while (r.peso > PESO_MASSIMO_GLIFI_LETTI && r.font.size() > 1) {
        auto vecchio = r.font.end();
        for (auto i = r.font.begin(); i != r.font.end(); ++i)
            if (i->second != m_glifiLetti && (vecchio == r.font.end() || i->second->uso < vecchio->second->uso))
                vecchio = i;
        r.peso -= vecchio->second->peso;
        vecchio->second->dimenticato = true;
        r.font.erase(vecchio);
    }
}

// Decodes one glyph of the new layout. Null lists or table are allowed and shorten the work: with
// neither a first list nor a table the read ends at the advance. Items have no length field, so an
// unknown code or a cut item makes the rest unreadable and ends the read with an error.
bool CFileFont::LeggiNuovo(int codice, double* avanzamento, CArrayEnti* primo, CArrayEnti* secondo, double* tabella)
{
    uint32_t offset = 0;
    uint16_t conta = 0;
    if (!LeggiIndice(codice, offset, conta)) {
        MostraFormatoErrato();
        return false;
    }
    // An empty code is no damage: it gives false without a message.
    if (offset == 0) return false;
    if (m_lunghezza == 0) m_lunghezza = GetLength();
    const ULONGLONG lunghezza = m_lunghezza;
    // A glyph lies after the index and inside the file.
    if (offset < Base() + FONT_DIMENSIONE_INDICE || offset >= lunghezza) {
        MostraFormatoErrato();
        return false;
    }
    // The whole glyph read at once: entity items take at most 61 bytes, and one table may end it.
    const ULONGLONG massimo = std::min<ULONGLONG>(lunghezza - offset, static_cast<ULONGLONG>(conta) * 61ull + 2049ull);
    const size_t letti = static_cast<size_t>(massimo);
    const uint8_t* byteGlifo = BytesGlifo(offset, letti, lunghezza);
    if (!byteGlifo) {
        MostraFormatoErrato();
        return false;
    }
    const std::span<const uint8_t> dati(byteGlifo, letti);
    PulisciRegistriVettoriali();
    // Items are fixed-length, so equal leading bytes are the same items with the same entities.
    const std::shared_ptr<const GlifoLettoFont> noto = GlifoLetto(codice);
    size_t usabili = 0;
    // Kept bytes longer than those just read cannot be compared in full, so they are not used. An
    // earlier read that wanted the advance alone has kept 9 bytes and one item: a full read then
    // reuses that item and builds the others.
    if (noto && noto->byte.size() <= letti && std::memcmp(noto->byte.data(), dati.data(), noto->byte.size()) == 0)
        usabili = noto->geometrie.size();
    m_geometrieNuove.clear();
    m_geometrieRifatte.clear();
    // Room for every item the bytes can hold (a damaged count may claim more).
    if (usabili == 0 && RegistroGlifiLetti().attivo) m_geometrieNuove.reserve(std::min<size_t>(conta, letti / 29 + 4));
    unsigned long long copiati = 0;
    // Gives the kept geometry of an item, or null when the item lies past the kept ones or was
    // kept without geometry; the caller then builds the entity and registers it.
    auto tenuta = [&](unsigned voce) -> const ElementoGeometrico* {
        if (voce >= usabili || noto->geometrie[voce].tipo == GEOMETRIA_NON_FATTA) return nullptr;
        ++copiati;
        return &noto->geometrie[voce];
    };
    // Items past the kept ones must each be registered once and in order, even with null, because
    // their place in the vector is their item number. For a kept item, a null leaves the old entry
    // alone and a geometry goes to the remade ones, to be laid over it.
    auto registra = [&](unsigned voce, const ElementoGeometrico* g) {
        if (voce >= usabili) {
            ElementoGeometrico& nuova = m_geometrieNuove.emplace_back();
            if (g) CopiaGeometriaFont(nuova, *g);
            else nuova.tipo = GEOMETRIA_NON_FATTA;
        } else if (g) {
            m_geometrieRifatte.emplace_back(voce, *g);
        }
    };
    size_t pos = 0;
    // Called only where the read succeeds, so a damaged glyph leaves nothing in the registry. At
    // that moment pos is the number of bytes really decoded, and those are the bytes kept.
    auto riuscito = [&]() {
        ConservaGlifo(codice, noto.get(), usabili, dati.data(), pos);
        if (copiati) RegistroGlifiLetti().enti += copiati;
        return true;
    };
    auto disponibili = [&](size_t n) { return pos + n <= dati.size(); };
    EntiGlifoFont corrente(m_entiGlifo, primo);
    const bool esito = [&]() {
        for (unsigned voce = 0; voce < conta; ++voce) {
            if (!disponibili(1)) {
                MostraFormatoErrato();
                return false;
            }
            const uint8_t tipo = dati[pos++];
            const uint8_t* p = dati.data() + pos;
            // In the cases below, continue means the item was read, while break, taken when its
            // bytes are not all there, drops out of the switch to the error message.
            switch (tipo) {
            case VOCE_AVANZAMENTO:
                if (!disponibili(8)) break;
                if (avanzamento) *avanzamento = RealeLE(p);
                pos += 8;
                registra(voce, nullptr);
                if (!primo && !tabella) return riuscito();
                continue;
            case VOCE_PUNTO:
                if (!disponibili(28)) break;
                corrente.Aggiungi(std::make_unique<CPunto>(RealeLE(p), RealeLE(p + 8), RealeLE(p + 16)),
                                 static_cast<int32_t>(Intero32LE(p + 24)));
                pos += 28;
                // Points are registered without geometry and so are built from the file's numbers
                // at each read.
                registra(voce, nullptr);
                continue;
            case VOCE_SEGMENTO: {
                if (!disponibili(52)) break;
                std::unique_ptr<CEnte> e;
                if (const ElementoGeometrico* g = tenuta(voce)) {
                    e = EnteDaGeometriaFont<CSegmento>(*g);
                } else {
                    e = EnteInPostoFont<CSegmento, GeometriaSegmentoFont>(p);
                    if (!e)
                        e = std::make_unique<CSegmento>(RealeLE(p), RealeLE(p + 8), RealeLE(p + 16), RealeLE(p + 24),
                                                        RealeLE(p + 32), RealeLE(p + 40));
                    // Copied before Aggiungi, which takes the entity away and may set its
                    // auxiliary flag; a reused geometry gets the flag from the bytes again.
                    const ElementoGeometrico fatta = e->geometria;
                    registra(voce, &fatta);
                }
                corrente.Aggiungi(std::move(e), static_cast<int32_t>(Intero32LE(p + 48)));
                pos += 52;
                continue;
            }
            case VOCE_ARCO:
                if (!disponibili(60)) break;
                // Without a list the arc is not built at all and is registered as not made. If a
                // later read does want it, tenuta gives null for it and the arc goes in among the
                // remade ones.
                if (corrente.Attiva()) {
                    std::unique_ptr<CEnte> e;
                    if (const ElementoGeometrico* g = tenuta(voce)) {
                        e = EnteDaGeometriaFont<CArco>(*g);
                    } else {
                        e = EnteInPostoFont<CArco, GeometriaArcoFont>(p);
                        if (!e)
                            e = ArcoGlifoFont(RealeLE(p), RealeLE(p + 8), RealeLE(p + 16), RealeLE(p + 24),
                                              RealeLE(p + 32), RealeLE(p + 40), RealeLE(p + 48));
                        const ElementoGeometrico fatta = e->geometria;
                        registra(voce, &fatta);
                    }
                    corrente.Aggiungi(std::move(e), static_cast<int32_t>(Intero32LE(p + 56)));
                } else {
                    registra(voce, nullptr);
                }
                pos += 60;
                continue;
            case VOCE_CERCHIO: {
                if (!disponibili(36)) break;
                std::unique_ptr<CEnte> e;
                if (const ElementoGeometrico* g = tenuta(voce)) {
                    e = EnteDaGeometriaFont<CCerchio>(*g);
                } else {
                    e = std::make_unique<CCerchio>(RealeLE(p), RealeLE(p + 8), RealeLE(p + 16), RealeLE(p + 24));
                    const ElementoGeometrico fatta = e->geometria;
                    registra(voce, &fatta);
                }
                corrente.Aggiungi(std::move(e), static_cast<int32_t>(Intero32LE(p + 32)));
                pos += 36;
                continue;
            }
            case VOCE_SECONDA_LISTA:
                registra(voce, nullptr);
                // The table after the second list is still read when it is asked for.
                if (!secondo && !tabella) return riuscito();
                // Hands over the first list and gathers for the second from here on. When that is
                // null and only the table is wanted, the following entities are read past and
                // dropped.
                corrente.Consegna(secondo);
                continue;
            case VOCE_TABELLA:
                if (!disponibili(8 * FONT_CODICI)) break;
                registra(voce, nullptr);
                if (tabella)
                    for (int i = 0; i < FONT_CODICI; ++i) tabella[i] = RealeLE(p + 8 * i);
                // The table closes the glyph, whatever the count still says.
                return riuscito();
            default: break;
            }
            MostraFormatoErrato();
            return false;
        }
        return riuscito();
    }();
    // Runs after a damaged item as well: the entities read before it go to the caller's list even
    // though the result is false.
    corrente.Consegna(nullptr);
    return esito;
}

// The old format has no index, so the whole file is read and each record compared with the code. A
// record holds the code in byte 0, a kind in bytes 1 and 2, six floats from byte 3 and a second
// number in bytes 27 and 28. The result is true only if an advance record was found, whatever
// entities were added.
bool CFileFont::LeggiVecchio(int codice, double* avanzamento, CArrayEnti* primo, CArrayEnti* secondo)
{
    const ULONGLONG lunghezza = GetLength();
    std::vector<uint8_t> dati(static_cast<size_t>(lunghezza));
    SeekToBegin();
    const UINT letti = Read(dati.data(), static_cast<UINT>(dati.size()));
    bool trovato = false;
    CEnte* ultimoPrimo = nullptr;
    // A last record cut short is ignored.
    for (size_t pos = 0; pos + FONT_RECORD_VECCHIO <= letti; pos += FONT_RECORD_VECCHIO) {
        const uint8_t* r = dati.data() + pos;
        if (r[0] != codice) continue;
        const int16_t tipo = static_cast<int16_t>(Intero16LE(r + 1));
        double f[6];
        for (int i = 0; i < 6; ++i) f[i] = RealeCortoLE(r + 3 + 4 * i);
        // The second number set to 15 marks the advance record, whose width is the distance
        // between two x values: 2 and 9.5 give 7.5. If a code has several, the last one wins.
        if (static_cast<int16_t>(Intero16LE(r + 27)) == 15) {
            if (avanzamento) *avanzamento = std::fabs(f[2] - f[0]);
            trovato = true;
            continue;
        }
        // Without a first list only the advance is looked for; the second list then receives
        // nothing either.
        if (!primo) continue;
        std::unique_ptr<CEnte> e;
        bool nelSecondo = false;
        switch (tipo) {
        case 1:
        case 11:
        case 22:
        case 3:
        case 2:
            // The heights come last in the record: f[4] goes with the first end and f[5] with the
            // second. Kind 3 is an auxiliary segment; kinds 2, 20, 200 and 2000 go to the second
            // list.
            e = std::make_unique<CSegmento>(f[0], f[1], f[4], f[2], f[3], f[5]);
            if (tipo == 3) e->geometria.flag = FLAG_AUSILIARIO;
            nelSecondo = tipo == 2;
            break;
        case 10:
        case 20:
            e = std::make_unique<CCerchio>(f[0], f[1], 0.0, f[2]);
            nelSecondo = tipo == 20;
            break;
        case 100:
        case 200:
            e = std::make_unique<CPunto>(f[0], f[1], 0.0);
            nelSecondo = tipo == 200;
            break;
        case 1000:
        case 2000:
            e = std::make_unique<CArco>(f[0], f[1], 0.0, f[2], f[3], f[4]);
            nelSecondo = tipo == 2000;
            break;
        case 1001:
            // This record is no entity of its own: it gives the end heights of the last entity put
            // in the first list, even if second-list ones came between. With none before it, it is
            // skipped.
            if (ultimoPrimo) {
                ultimoPrimo->geometria.ImpostaZEstremi(f[0], f[1]);
                ultimoPrimo->Ricalcola();
            }
            continue;
        default: continue;
        }
        if (nelSecondo) {
            // Without a second list the entity is freed with its unique_ptr.
            if (secondo) AggiungiAllaLista(*secondo, std::move(e));
        } else {
            ultimoPrimo = e.get();
            AggiungiAllaLista(*primo, std::move(e));
        }
    }
    return trovato;
}

// Runs when a writing method returns, by whatever path. The index must be forgotten again because
// the method itself loads it, before changing the entry, through LeggiIndice.
CFileFont::DimenticaDopoScrittura::~DimenticaDopoScrittura()
{
    font->DimenticaIndice();
    font->DimenticaGlifiDelFile();
}

// Encodes the glyph in memory first, so a refusal for too many items leaves the file untouched.
// The entities stay the caller's, and null entries in the lists are skipped.
bool CFileFont::ScriviCarattere(int codice, double avanzamento, const CArrayEnti* primo, const CArrayEnti* secondo,
                                const double* tabella, double origineX)
{
    DimenticaIndice();
    const DimenticaDopoScrittura dimentica{this};
    if (m_vecchioFormato) {
        AfxMessageBox(TraduciTesto(TESTO_VECCHIO_FORMATO), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!IsOpen() || m_solaLettura || codice < 0 || codice >= FONT_CODICI) return false;
    ScrittoreVoci s;
    // The advance, the list marker and the table count as items too: three entities in the first
    // list and one in the second, without a table, make 1 + 3 + 1 + 1 = 6.
    int voci = 1;
    s.Codice(VOCE_AVANZAMENTO);
    s.Reale(avanzamento);
    if (primo)
        for (INT_PTR i = 0; i < primo->GetSize(); ++i)
            if ((*primo)[i] && ScriviVoceEnte(s, (*primo)[i], origineX)) ++voci;
    if (secondo && secondo->GetSize() > 0) {
        s.Codice(VOCE_SECONDA_LISTA);
        ++voci;
        for (INT_PTR i = 0; i < secondo->GetSize(); ++i)
            if ((*secondo)[i] && ScriviVoceEnte(s, (*secondo)[i], origineX)) ++voci;
    }
    if (tabella) {
        s.Codice(VOCE_TABELLA);
        ++voci;
        for (int i = 0; i < FONT_CODICI; ++i) s.Reale(tabella[i]);
    }
    // The index keeps the count in two bytes, so 65535 items are the most a glyph can have.
    if (voci > 0xFFFF) return false;
    try {
        uint32_t offset = 0;
        uint16_t conta = 0;
        if (!LeggiIndice(codice, offset, conta)) return false;
        // The code already had a glyph, whose bytes stay in the file with nothing pointing to them
        // until the rewrite at closing.
        if (offset != 0) m_daRiscrivere = true;
        const ULONGLONG fine = GetLength();
        // Offsets are 32 bits wide: the glyph must end within that range. The limit is written as
        // a subtraction from the maximum, compared with the present length.
        if (fine > 0xFFFFFFFFull - s.byte.size()) return false;
        ScrittoreVoci voce;
        // The glyph's offset is the present end of the file, where the bytes are appended below.
        // Nothing may be written in between that changes the length.
        voce.Intero(static_cast<int32_t>(static_cast<uint32_t>(fine)));
        voce.byte.push_back(static_cast<uint8_t>(voci & 0xFF));
        voce.byte.push_back(static_cast<uint8_t>(voci >> 8));
        Seek(static_cast<LONGLONG>(Base() + 6ull * static_cast<unsigned>(codice)), begin);
        Write(voce.byte.data(), 6);
        Seek(0, end);
        Write(s.byte.data(), static_cast<UINT>(s.byte.size()));
        return true;
    } catch (CException* e) {
        e->Delete();
        MostraUltimoErrore();
        return false;
    }
}

// Zeroes the index entry and leaves the glyph's bytes for the rewrite at closing. Deleting a code
// that has no glyph writes nothing and gives true.
bool CFileFont::EliminaCarattere(int codice)
{
    DimenticaIndice();
    const DimenticaDopoScrittura dimentica{this};
    if (m_vecchioFormato) {
        AfxMessageBox(TraduciTesto(TESTO_VECCHIO_FORMATO), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!IsOpen() || m_solaLettura || codice < 0 || codice >= FONT_CODICI) return false;
    try {
        uint32_t offset = 0;
        uint16_t conta = 0;
        if (!LeggiIndice(codice, offset, conta)) return false;
        if (offset != 0) {
            m_daRiscrivere = true;
            const uint8_t zero[6] = {};
            Seek(static_cast<LONGLONG>(Base() + 6ull * static_cast<unsigned>(codice)), begin);
            Write(zero, 6);
        }
        return true;
    } catch (CException* e) {
        e->Delete();
        MostraUltimoErrore();
        return false;
    }
}

// Copies the live glyphs into a new file and puts that in place of this one, which drops dead
// bytes and turns an old-format font into the new one. The steps go temporary file, copy beside
// the font, optional backup, close, rename; until the close, a failure leaves this font open and
// unchanged.
bool CFileFont::Riscrivi(bool tieniCopia)
{
    DimenticaIndice();
    const DimenticaDopoScrittura dimentica{this};
    if (!IsOpen() || m_solaLettura) return false;
    const CString percorso = GetFilePath();
    if (percorso.IsEmpty()) return false;
    const CString temporaneo = NomeFileTemporaneo(nullptr, "fnt");
    bool copiati = true;
    {
        // The new font gets each code at most once, so it never has a rewrite pending itself and
        // does not come back into this method.
        CFileFont nuovo(temporaneo, m_passoFisso ? m_passo : 0.0);
        if (!nuovo.Aperto()) return false;
        for (int c = 0; c < FONT_CODICI; ++c) {
            CArrayEnti primo, secondo;
            double avanzamento = 0, tabella[FONT_CODICI];
            const bool letto = LeggiCarattere(c, &avanzamento, &primo, &secondo, tabella);
            // A code that gives no glyph is passed over, and its entry in the new font stays zero.
            if (letto) {
                bool tabellaPiena = false;
                for (double v : tabella) tabellaPiena = tabellaPiena || v != 0.0;
                // A table of zeros is not written: LeggiCarattere clears the caller's table first,
                // so reading the glyph back gives the same zeros.
                if (!nuovo.ScriviCarattere(c, avanzamento, &primo, &secondo, tabellaPiena ? tabella : nullptr, 0.0))
                    copiati = false;
            }
            EliminaTuttiEnti(primo);
            EliminaTuttiEnti(secondo);
        }
        // Closed before the copy below, so that the file is complete and free.
        nuovo.Abort();
    }
    // The old font stays open and as it was until the new one is ready beside it.
    const CString accanto = percorso + ".nuovo~";
    // The copy stands in the font's own folder, so the final step is a rename within one volume
    // even if temporary files live on another.
    bool fatto = copiati && CopyFile(temporaneo, accanto, FALSE);
    DeleteFile(temporaneo);
    if (fatto && tieniCopia) {
        fatto = CopyFile(percorso, NomeCopia(percorso), FALSE) != FALSE;
        if (!fatto) {
            CString testo;
            testo.Format("%s\n%s", static_cast<const char*>(NomeCopia(percorso)),
                         static_cast<const char*>(TraduciTesto("Impossibile creare la copia di sicurezza")));
            AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    if (!fatto) {
        DeleteFile(accanto);
        return false;
    }
    // Windows does not replace a file that is still held open this way, so the font is closed
    // before the rename.
    Abort();
    // A rename over the old file: the font's name never stands without a complete font.
    if (!MoveFileEx(accanto, percorso, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFile(accanto);
        MostraUltimoErrore();
        const bool vecchio = m_vecchioFormato;
        // The old file is still in place after a failed rename; reopening it lets the object go on
        // being used.
        ApriFile(percorso, false);
        m_vecchioFormato = vecchio;
        return false;
    }
    m_vecchioFormato = false;
    m_daRiscrivere = false;
    if (!ApriFile(percorso, false)) {
        MostraUltimoErrore();
        return false;
    }
    return true;
}

// Copies the glyphs to another font with the first list filtered and flattened. With a threshold
// of 0.5 a segment with both heights at 1 is kept and brought to zero, while one with an end at 0
// is dropped. The second list goes over as it is and tables are not copied. The entities changed
// are those just read, so this font's file is not altered.
bool CFileFont::ConvertiInF2D(const char* destinazione, double soglia)
{
    if (!IsOpen()) return false;
    CFileFont bersaglio(destinazione, false);
    // An existing target is accepted, but not an old-format or read-only one, since
    // ScriviCarattere would refuse its glyphs.
    if (!bersaglio.Aperto() || bersaglio.VecchioFormato() || bersaglio.SolaLettura()) return false;
    bool riuscito = true;
    for (int c = 0; c < FONT_CODICI; ++c) {
        CArrayEnti primo, secondo;
        double avanzamento = 0;
        if (LeggiCarattere(c, &avanzamento, &primo, &secondo, nullptr)) {
            CArrayEnti tenuti;
            for (INT_PTR i = 0; i < primo.GetSize(); ++i) {
                CEnte* e = primo[i];
                bool scarta = false;
                if (e->HaPuntoIniziale()) {
                    if (std::fabs(e->geometria.Z1()) < soglia) scarta = true;
                    else e->geometria.ImpostaZ1(0);
                }
                if (!scarta && e->HaPuntoFinale()) {
                    if (std::fabs(e->geometria.Z2()) < soglia) scarta = true;
                    else e->geometria.ImpostaZ2(0);
                }
                if (scarta) {
                    delete e;
                } else {
                    // The heights may just have been changed, so what depends on them is computed
                    // again before writing.
                    e->Ricalcola();
                    tenuti.Add(e);
                }
            }
            // The pointers have been deleted or moved to tenuti. Emptying the list keeps the
            // cleanup below from freeing them again; that cleanup is there for entities left by a
            // read that failed halfway.
            primo.RemoveAll();
            if (!bersaglio.ScriviCarattere(c, avanzamento, &tenuti, &secondo, nullptr, 0.0)) riuscito = false;
            EliminaTuttiEnti(tenuti);
        }
        EliminaTuttiEnti(primo);
        EliminaTuttiEnti(secondo);
    }
    return riuscito;
}
