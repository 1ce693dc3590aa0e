// Formatted text to geometry: glyph sources (3-D stroke fonts, SHX-named stroke fonts, TrueType
// outlines), the process-wide glyph cache and style list, and the layout in lines.
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "entities/CSegmento.h"
#include "geometry/CPuntoXYZ.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziParametri.h"
#include "platform/core/CFileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/PoolOggetti.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/ContorniGlifi.h"
#include "text/entity/CTestoDWG.h"
#include "text/entity/GlifiTesto.h"
#include "text/fonts/CFileFont.h"
#include "text/fonts/ContornoGlifo.h"
#include "platform/core/RegistriVettoriali.h"

namespace {
constexpr double GRADI_IN_RADIANTI = 0.017453292519943295;
// The glyph builders measure this letter, and its height stands for the nominal text height: if
// "i" measures 50 units, a character of height 2.5 is drawn at scale 0.05.
constexpr int CODICE_MISURA = 105; // "i"
// In font units, taken off each piece before the glyph is scaled.
constexpr double ABBASSAMENTO_SHX = 0.33;
constexpr double ALLARGAMENTO_AVANZAMENTO = 1.035;
// In units of the unscaled outline, since contours are closed before the glyph is brought to size.
constexpr double CHIUSURA_CONTORNO = 0.001;
// The advance of a character for which no glyph could be built, as a part of its height.
constexpr double AVANZAMENTO_SENZA_GLIFO = 0.6;

CString Maiuscolo(const CString& s)
{
    CString r = s;
    r.MakeUpper();
    return r;
}

CString CartellaConSeparatore(CString c)
{
    while (!c.IsEmpty() && (c.Right(1) == "/" || c.Right(1) == "\\")) c.Truncate(c.GetLength() - 1);
    // Trailing separators of both kinds are stripped first, so exactly one ends the path.
    return c + "/";
}

bool TerminaCon(const CString& s, const char* fine)
{
    const int n = static_cast<int>(std::strlen(fine));
    return s.GetLength() >= n && s.Right(n).CompareNoCase(fine) == 0;
}

CQuadrotto EstensioneEnti(const CArrayEnti& enti)
{
    CQuadrotto q;
    bool primo = true;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        // Entities of type 0 count as void and must not stretch the box. The first real box is
        // taken whole, because joining it to the default one could pull the result towards that.
        if (!e || e->Tipo() == 0) continue;
        const CQuadrotto r = e->Estensione();
        if (primo) {
            q = r;
            primo = false;
        } else {
            q.xmin = std::min(q.xmin, r.xmin);
            q.ymin = std::min(q.ymin, r.ymin);
            q.xmax = std::max(q.xmax, r.xmax);
            q.ymax = std::max(q.ymax, r.ymax);
        }
    }
    return q;
}

void UnisciQuadrotto(CQuadrotto& q, const CQuadrotto& r, bool& vuoto)
{
    // The flag belongs to the caller and says that q holds nothing yet; the first box replaces q
    // instead of being joined to it.
    if (vuoto) {
        q = r;
        vuoto = false;
        return;
    }
    q.xmin = std::min(q.xmin, r.xmin);
    q.ymin = std::min(q.ymin, r.ymin);
    q.xmax = std::max(q.xmax, r.xmax);
    q.ymax = std::max(q.ymax, r.ymax);
}

// Scales (sx, sy) about the origin, moves by (0, dy), turns by θ about the origin and mirrors x by
// the direction sign: a glyph piece to its place relative to the character's origin.
bool PortaAlPosto(CEnte* e, double sx, double sy, double dy, double teta, int segno)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaScalaTrasformazione(&t, sx, sy);
    // A failure at one of the steps leaves the piece partly moved, so the caller deletes it and
    // does not place it.
    if (!e->Trasforma(t)) return false;
    if (dy != 0) {
        Trasformazione m = TraslazioneTrasformazione(0, 0, 0, dy);
        if (!e->Trasforma(m)) return false;
    }
    if (teta != 0) {
        Trasformazione r;
        InizializzaTrasformazione(&r);
        ImpostaAngoloTrasformazione(&r, teta);
        if (!e->Trasforma(r)) return false;
    }
    // The mirror comes last, after the turn; QuadrottoAlPosto follows the same order, and the two
    // must agree or the box would not fit the pieces.
    if (segno < 0) {
        Trasformazione s;
        InizializzaTrasformazione(&s);
        ImpostaSpecchioTrasformazione(&s, -1, 1);
        if (!e->Trasforma(s)) return false;
    }
    return true;
}

// Carries the four corners along and boxes them again, so the result stays parallel to the axes: a
// box 2 wide and 1 high at the origin, turned by 90°, spans −1 to 0 in x and 0 to 2 in y. The sign
// is multiplied in, so it has to be 1 or −1.
void QuadrottoAlPosto(CQuadrotto& q, double sx, double sy, double dy, double teta, int segno)
{
    double xs[4] = {q.xmin * sx, q.xmax * sx, q.xmax * sx, q.xmin * sx};
    double ys[4] = {q.ymin * sy + dy, q.ymin * sy + dy, q.ymax * sy + dy, q.ymax * sy + dy};
    CQuadrotto r;
    bool vuoto = true;
    for (int k = 0; k < 4; ++k) {
        const double x = (xs[k] * std::cos(teta) - ys[k] * std::sin(teta)) * segno;
        const double y = xs[k] * std::sin(teta) + ys[k] * std::cos(teta);
        UnisciQuadrotto(r, CQuadrotto(x, y, x, y), vuoto);
    }
    q = r;
}
} // namespace

CCarattereFont::CCarattereFont(const CCarattereFont& altro)
    : dimensioniContorni(altro.dimensioniContorni), nomeFont(altro.nomeFont), altezza(altro.altezza),
      avanzamento(altro.avanzamento), ingombro(altro.ingombro), flag(altro.flag)
{
    // The glyph owns its pieces, so a copy needs clones; a piece that yields no clone is left out.
    for (INT_PTR i = 0; i < altro.enti.GetSize(); ++i)
        if (CEnte* c = altro.enti[i] ? altro.enti[i]->Clona() : nullptr) enti.Add(c);
}

CCarattereFont::CCarattereFont(CCarattereFont&& altro)
    : dimensioniContorni(std::move(altro.dimensioniContorni)), nomeFont(altro.nomeFont), altezza(altro.altezza),
      avanzamento(altro.avanzamento), ingombro(altro.ingombro), flag(altro.flag)
{
    // The pointers change owner: the source list is emptied without deleting, or its destructor
    // would destroy the pieces this glyph now holds.
    enti.Append(altro.enti);
    altro.enti.RemoveAll();
}

CCarattereFont& CCarattereFont::operator=(const CCarattereFont& altro)
{
    if (this == &altro) return *this;
    // The clones are made before the old pieces are deleted, so a failure by exception while
    // copying leaves this glyph as it was.
    CCarattereFont copia(altro);
    EliminaTuttiEnti(enti);
    for (INT_PTR i = 0; i < copia.enti.GetSize(); ++i) enti.Add(copia.enti[i]);
    // The pieces were handed over above; emptying the list keeps the destructor of copia from
    // deleting them.
    copia.enti.RemoveAll();
    dimensioniContorni = copia.dimensioniContorni;
    nomeFont = copia.nomeFont;
    altezza = copia.altezza;
    avanzamento = copia.avanzamento;
    ingombro = copia.ingombro;
    flag = copia.flag;
    return *this;
}

CCarattereFont::~CCarattereFont() { EliminaTuttiEnti(enti); }

// Characters and styles refer to glyphs by their index here, so entries may be appended but not
// removed or reordered. The deque is allocated once and is not destroyed at exit.
std::deque<CCarattereFont>& CacheGlifi()
{
    static auto* cache = new std::deque<CCarattereFont>();
    return *cache;
}

// Appending can move the elements, so a pointer from TrovaStile holds just until the next
// RegistraStile.
std::vector<CCarattereTesto>& ListaStili()
{
    static auto* stili = new std::vector<CCarattereTesto>();
    return *stili;
}

// Compares what shapes the glyph, with exact equality of the reals. Line, position and raising are
// left out because they move a glyph without changing it.
bool CCarattereTesto::StessoStile(const CCarattereTesto& a) const
{
    return carattere == a.carattere && altezza == a.altezza && grassetto == a.grassetto && corsivo == a.corsivo &&
           sottolineato == a.sottolineato && colore == a.colore && nomeFont == a.nomeFont &&
           fattoreLarghezza == a.fattoreLarghezza &&
           scalaOrizzontale == a.scalaOrizzontale && scalaVerticale == a.scalaVerticale && font3D == a.font3D &&
           segno == a.segno;
}

namespace {
// Hash of the fields StessoStile compares (zeros of either sign hash alike, as they compare equal).
size_t HashStile(const CCarattereTesto& c)
{
    // A field mixed in here must also be compared by StessoStile; otherwise two equal styles could
    // hash apart and the lookup would miss one.
    size_t h = 1469598103934665603ull;
    auto mescola = [&h](size_t v) { h = (h ^ v) * 1099511628211ull + (h >> 29); };
    auto reale = [&mescola](double d) { mescola(std::hash<double>()(d == 0 ? 0.0 : d)); };
    mescola(c.carattere);
    reale(c.altezza);
    mescola((c.grassetto ? 1u : 0u) | (c.corsivo ? 2u : 0u) | (c.sottolineato ? 4u : 0u) | (c.font3D ? 8u : 0u));
    mescola(c.colore);
    // Hashes the characters of the name and not its address, without making a copy.
    mescola(std::hash<std::string_view>()(std::string_view(c.nomeFont, static_cast<size_t>(c.nomeFont.GetLength()))));
    reale(c.fattoreLarghezza);
    reale(c.scalaOrizzontale);
    reale(c.scalaVerticale);
    mescola(static_cast<size_t>(c.segno));
    return h;
}

// Hash of a style to its places in the style list: the lookup per character stays constant
// however many styles (angles, heights, fonts) the drawing holds.
std::unordered_multimap<size_t, size_t>& IndiceStili()
{
    // Different styles may share a hash, hence a multimap and the full comparison in TrovaStile.
    static auto* indice = new std::unordered_multimap<size_t, size_t>();
    return *indice;
}

// Brings the index up to the list (the list is only appended to).
void AggiornaIndiceStili()
{
    const std::vector<CCarattereTesto>& stili = ListaStili();
    std::unordered_multimap<size_t, size_t>& indice = IndiceStili();
    // There is one entry per style, so the size of the index is also the first place in the list
    // not yet indexed. An index longer than the list is stale and is built anew.
    if (indice.size() > stili.size()) indice.clear();
    for (size_t k = indice.size(); k < stili.size(); ++k) indice.emplace(HashStile(stili[k]), k);
}
} // namespace

// The hash narrows the search and StessoStile decides. The pointer leads into the list itself, so
// that GeneraGeometria can write the glyph index through it.
CCarattereTesto* TrovaStile(const CCarattereTesto& c)
{
    AggiornaIndiceStili();
    auto [da, a] = IndiceStili().equal_range(HashStile(c));
    for (auto it = da; it != a; ++it) {
        CCarattereTesto& s = ListaStili()[it->second];
        if (s.StessoStile(c)) return &s;
    }
    return nullptr;
}

// A mirrored glyph turned by −θ is the unmirrored one turned by θ and then mirrored.
CQuadrotto IngombroGlifoAlPosto(const CCarattereFont& g, double teta, int segno)
{
    if (teta == 0) return g.ingombro;
    // Cached glyphs are already mirrored, so the angle changes sign instead: for a mirrored text
    // at 30° the stored box is turned by −30°.
    const double a = segno < 0 ? -teta : teta;
    const CQuadrotto& q = g.ingombro;
    const double xs[4] = {q.xmin, q.xmax, q.xmax, q.xmin};
    const double ys[4] = {q.ymin, q.ymin, q.ymax, q.ymax};
    CQuadrotto r;
    bool vuoto = true;
    for (int k = 0; k < 4; ++k) {
        const double x = xs[k] * std::cos(a) - ys[k] * std::sin(a);
        const double y = xs[k] * std::sin(a) + ys[k] * std::cos(a);
        UnisciQuadrotto(r, CQuadrotto(x, y, x, y), vuoto);
    }
    return r;
}

// Follows the same sign rule as IngombroGlifoAlPosto, so a turned piece stays in step with the
// turned box.
bool GiraPezzoGlifo(CEnte* e, double teta, int segno)
{
    if (teta == 0) return true;
    Trasformazione r;
    InizializzaTrasformazione(&r);
    ImpostaAngoloTrasformazione(&r, segno < 0 ? -teta : teta);
    return e->Trasforma(r);
}

void RegistraStile(const CCarattereTesto& c)
{
    // Keeps the list free of duplicates. The lookup also brings the index up to date, which makes
    // the place entered for the new style below the right one.
    if (TrovaStile(c)) return;
    CCarattereTesto nuovo = c;
    // The character passed in may carry a glyph of its own; a newly listed style starts without
    // one.
    nuovo.indiceGlifo = -1;
    ListaStili().push_back(nuovo);
    IndiceStili().emplace(HashStile(nuovo), ListaStili().size() - 1);
}

namespace {
CString& CartellaFontImposta()
{
    static auto* cartella = new CString();
    return *cartella;
}
} // namespace

// Null or an empty string removes the override, and LeggiPercorsoFont goes back to the configured
// path.
void ImpostaCartellaFont(const char* cartella) { CartellaFontImposta() = cartella ? cartella : ""; }

CString CartellaFontImpostata() { return CartellaFontImposta(); }

// The styles lose their glyphs but the cache keeps them, so indices already held by texts remain
// valid. The next GeneraGeometria builds new glyphs and appends them.
void DimenticaGlifi()
{
    for (CCarattereTesto& s : ListaStili()) s.indiceGlifo = -1;
}

CString LeggiPercorsoFont()
{
    return CartellaFontImposta().IsEmpty() ? LeggiPercorso("Font") : CartellaFontImposta();
}

namespace {
// The stroke fonts one text's geometry reads, kept open while it is made, and the files its font
// names were found as: a text no longer opens a font, reads its index and searches its folder for
// every glyph. Only while one text is made: a font changed between two texts is read afresh.
struct FontApertiTesto
{
    // Held by pointer, so a font stays at its address when the list grows.
    std::vector<std::pair<CString, std::unique_ptr<CFileFont>>> aperti;
    std::vector<std::pair<CString, CString>> trovati;
};
// Null means that nothing is kept: TrovaFileFont then searches at each call and LeggiGlifoTratto
// opens the font for one glyph.
thread_local FontApertiTesto* g_fontApertiTesto = nullptr;

// Keeps the fonts of the texts made while it lives (the outermost one, when nested).
class TieniFontTesto
{
public:
    TieniFontTesto()
    {
        // An outer holder or a SessioneTesti is already keeping fonts; this object then joins it,
        // and its destructor leaves the pointer alone.
        if (g_fontApertiTesto) return;
        g_fontApertiTesto = &m_font;
        m_mio = true;
    }
    ~TieniFontTesto()
    {
        if (m_mio) g_fontApertiTesto = nullptr;
    }
    TieniFontTesto(const TieniFontTesto&) = delete;
    TieniFontTesto& operator=(const TieniFontTesto&) = delete;

private:
    FontApertiTesto m_font;
    bool m_mio = false;
};

CString CercaFileFont(const char* cartella, const char* nome);
} // namespace

CString TrovaFileFont(const char* cartella, const char* nome)
{
    if (!g_fontApertiTesto) return CercaFileFont(cartella, nome);
    // The line break separates folder and name, so that two different pairs cannot run together
    // into one key.
    const CString chiave = CString(cartella ? cartella : "") + "\n" + (nome ? nome : "");
    for (const auto& [c, trovato] : g_fontApertiTesto->trovati)
        if (c == chiave) return trovato;
    // An empty result is kept too, so a missing font costs one folder search and not one for each
    // character.
    const CString trovato = CercaFileFont(cartella, nome);
    g_fontApertiTesto->trovati.emplace_back(chiave, trovato);
    return trovato;
}

namespace {
CString CercaFileFont(const char* cartella, const char* nome)
{
    const CString c = CartellaConSeparatore(cartella ? cartella : "");
    const CString esatto = c + nome;
    // The name as given is tried first; the folder is scanned without regard to case just when
    // that fails, as it can on a case-sensitive file system.
    if (GetFileAttributes(esatto) != INVALID_FILE_ATTRIBUTES) return esatto;
    CFileFind ricerca;
    BOOL altro = ricerca.FindFile(c + "*");
    while (altro) {
        // CFileFind needs this call before the entry can be read. Its result says whether more
        // entries follow, so the last one is still examined when it is false.
        altro = ricerca.FindNextFile();
        if (!ricerca.IsDirectory() && ricerca.GetFileName().CompareNoCase(nome) == 0) return ricerca.GetFilePath();
    }
    return CString();
}
} // namespace

namespace {
// The stroke glyph of a code (the four remapped codes taken from their glyphs); none when the
// font has no such code.
bool LeggiGlifoTratto(const CString& percorso, int codice, double& avanzamento, CArrayEnti& enti)
{
    if (percorso.IsEmpty()) return false;
    std::unique_ptr<CFileFont> proprio;
    CFileFont* aperto = nullptr;
    if (g_fontApertiTesto) {
        // Fonts that failed to open stay in the list as well, so they are not opened again for the
        // next glyph; Aperto tells them apart below.
        for (const auto& [p, f] : g_fontApertiTesto->aperti)
            if (p == percorso) aperto = f.get();
        if (!aperto) {
            g_fontApertiTesto->aperti.emplace_back(percorso, std::make_unique<CFileFont>(percorso, false));
            aperto = g_fontApertiTesto->aperti.back().second.get();
        }
    } else {
        proprio = std::make_unique<CFileFont>(percorso, false);
        aperto = proprio.get();
    }
    CFileFont& font = *aperto;
    if (!font.Aperto()) return false;
    // The signed view gives one set of cases for bytes from 128 up: byte 203 is seen as −53 and
    // its strokes are taken from glyph 249.
    switch (static_cast<signed char>(codice)) {
    case -53: codice = 249; break;
    case -55: codice = 232; break;
    case -56: codice = 224; break;
    case -79: codice = 177; break;
    default: break;
    }
    return font.LeggiCarattere(codice & 0xFF, &avanzamento, &enti, nullptr, nullptr);
}

// Builds or measures one stroke glyph: with scala < 0 the height of "i", else the character's
// glyph appended to the cache.
double GlifoTratto(CTestoDWG& testo, const CString& percorso, int indice, double scala, double misura, bool shx)
{
    const CCarattereTesto& c = testo.caratteri[static_cast<size_t>(indice)];
    if (c.carattere == '\n') return 0;
    CArrayEnti enti;
    double avanzamento = 0;
    // Measuring replaces the character by "i", yet the font still comes from the caller's path, so
    // the measure belongs to the same font as the glyph.
    const int codice = scala < 0 ? CODICE_MISURA : c.carattere;
    // Pieces already read are freed. GeneraGeometria takes a measure of 0 as no glyph, and when
    // building it notices that the cache has not grown.
    if (!LeggiGlifoTratto(percorso, codice, avanzamento, enti)) {
        EliminaTuttiEnti(enti);
        return 0;
    }
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        e->colore = c.colore;
        e->numeroLivello = testo.numeroLivello;
        if (shx) {
            Trasformazione giu = TraslazioneTrasformazione(0, 0, 0, -ABBASSAMENTO_SHX);
            e->Trasforma(giu);
        }
    }
    CQuadrotto estensione = EstensioneEnti(enti);
    if (scala < 0) {
        EliminaTuttiEnti(enti);
        return estensione.Altezza();
    }
    avanzamento *= ALLARGAMENTO_AVANZAMENTO;
    // The glyph's box reaches from the origin to its advance.
    CQuadrotto box = estensione;
    // A blank has no pieces; it gets a box as high as the measure and as wide as its advance, so
    // that it still takes up room.
    if (enti.GetSize() == 0) box.Imposta(0, -misura, avanzamento, 0);
    box.xmin = std::min(box.xmin, 0.0);
    box.xmax = std::max(box.xmax, avanzamento);
    double stiramento = 1.0;
    // scala already contains the vertical scale, so the horizontal one enters as a ratio to it:
    // width factor 0.8 with scales 2 and 1 gives 1.6. A vertical scale of 0 leaves the ratio at 1.
    if (c.scalaOrizzontale != c.scalaVerticale || c.fattoreLarghezza != 1.0)
        stiramento = c.fattoreLarghezza * (c.scalaVerticale != 0 ? c.scalaOrizzontale / c.scalaVerticale : 1.0);
    CCarattereFont glifo;
    glifo.nomeFont = c.nomeFont;
    // Glyphs are cached unturned: the text's angle is applied where they are placed.
    const double teta = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        // Lowering by the scaled measure puts the glyph's origin at the top of the letter: with
        // measure 50 and scale 0.05, what stood at height 0 goes to −2.5.
        if (!PortaAlPosto(e, scala * stiramento, scala, -misura * scala, teta, testo.segnoDirezione)) {
            delete e;
            continue;
        }
        glifo.enti.Add(e);
    }
    // Each piece now belongs to the glyph or has been deleted, so the list just lets go of the
    // pointers.
    enti.RemoveAll();
    glifo.altezza = box.Altezza() * scala;
    // The part left of the origin is taken off again, so the advance runs from the origin to the
    // right edge: a box from −1 to 9 is 10 wide and advances 9, before scaling.
    glifo.avanzamento = (box.Larghezza() + (box.xmin < 0 ? box.xmin : 0)) * scala * stiramento;
    CQuadrotto posto = box;
    QuadrottoAlPosto(posto, scala * stiramento, scala, -misura * scala, teta, testo.segnoDirezione);
    glifo.ingombro = posto;
    CacheGlifi().push_back(std::move(glifo));
    // Still readable after the move, because the move constructor copies the height and leaves the
    // source's value in place.
    return glifo.altezza;
}
} // namespace

double CTestoDWG::GeometriaDaFontF3D(const char* nome, int indice, double scala, double* misura)
{
    // A missing file gives an empty path, which GlifoTratto answers with 0.
    const CString percorso = TrovaFileFont(LeggiPercorsoFont(), CString(nome) + ".f3d");
    return GlifoTratto(*this, percorso, indice, scala, misura ? *misura : 0, false);
}

double CTestoDWG::GeometriaDaFontSHX(const char* nome, int indice, double scala, double* misura)
{
    CString n = Maiuscolo(nome);
    if (TerminaCon(n, ".SHX")) n.Truncate(n.GetLength() - 4);
    if (n.IsEmpty()) n = "TXT";
    const CString cartella = LeggiPercorsoFont();
    const CString sotto = CartellaConSeparatore(cartella) + "dwgdxf";
    // "romans.shx" is looked for as ROMANS.f2d in the dwgdxf subfolder, regardless of case.
    // Failing that, txt.f2d there is tried, then Quote.f2d in the font folder itself.
    CString percorso = TrovaFileFont(sotto, n + ".f2d");
    if (percorso.IsEmpty()) percorso = TrovaFileFont(sotto, "txt.f2d");
    if (percorso.IsEmpty()) percorso = TrovaFileFont(cartella, "Quote.f2d");
    return GlifoTratto(*this, percorso, indice, scala, misura ? *misura : 0, true);
}

double CTestoDWG::GeometriaDaTrueType(int indice, CDC* dc, double scala, double* misura)
{
    const CCarattereTesto& c = caratteri[static_cast<size_t>(indice)];
    if (c.carattere == '\n') return 0;
    const UINT codice = scala < 0 ? CODICE_MISURA : c.carattere;
    MAT2 identita{};
    identita.eM11.value = 1;
    identita.eM22.value = 1;
    GLYPHMETRICS gm{};
    // With no buffer the call returns the size needed and fills the metrics. A blank needs 0
    // bytes, which is no error: it goes on without points and keeps its cell width.
    const DWORD dimensione = GetGlyphOutline(dc, codice, GGO_NATIVE, &gm, 0, nullptr, &identita);
    if (dimensione == GDI_ERROR) return 0;
    std::vector<unsigned char> buffer(dimensione);
    if (dimensione > 0 && GetGlyphOutline(dc, codice, GGO_NATIVE, &gm, dimensione, buffer.data(), &identita) == GDI_ERROR)
        return 0;
    std::vector<PuntoGlifo> punti;
    if (dimensione > 0 && !LeggiContornoNativo(buffer.data(), dimensione, punti)) return 0;
    CArrayEnti enti;
    auto segmento = [&](double x1, double y1, double x2, double y2) {
        auto s = std::make_unique<CSegmento>(x1, y1, 0.0, x2, y2, 0.0);
        if (s->Tipo() == ENTE_SEGMENTO) AggiungiAllaLista(enti, std::move(s));
    };
    const double passo = passoContorno > 0 ? passoContorno : 0.1;
    auto tratto = [&](const std::vector<double>& controllo) {
        std::vector<double> tabulati;
        // Points come as x, y pairs, so fewer than 4 values make no segment; the curve is then
        // replaced by the straight line between its first and last control points.
        if (!TabulaTratto(controllo, passo, tabulati) || tabulati.size() < 4) {
            const size_t n = controllo.size();
            segmento(controllo[0], controllo[1], controllo[n - 2], controllo[n - 1]);
            return;
        }
        // Joins each point to the one before: 6 values are three points and give two segments.
        for (size_t k = 2; k + 1 < tabulati.size(); k += 2)
            segmento(tabulati[k - 2], tabulati[k - 1], tabulati[k], tabulati[k + 1]);
    };
    PercorriContorno(punti, segmento, tratto);
    CCarattereFont glifo;
    glifo.nomeFont = c.nomeFont;
    // Closed contours, by the return to their first point.
    int nelContorno = 0;
    double x0 = 0, y0 = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        const GeometriaEnte& g = enti[i]->geometria;
        if (nelContorno == 0) {
            x0 = g.x1;
            y0 = g.y1;
        }
        ++nelContorno;
        // The count of segments is stored when an end point comes back to the contour's start: two
        // separate four-sided shapes give 4 and 4.
        if (std::fabs(g.x2 - x0) <= CHIUSURA_CONTORNO && std::fabs(g.y2 - y0) <= CHIUSURA_CONTORNO) {
            glifo.dimensioniContorni.push_back(nelContorno);
            nelContorno = 0;
        }
    }
    CQuadrotto estensione = EstensioneEnti(enti);
    // Measuring stops before the underline is added, so an underlined text keeps the same scale as
    // a plain one.
    if (scala < 0) {
        EliminaTuttiEnti(enti);
        return estensione.Altezza();
    }
    if (c.sottolineato) {
        OUTLINETEXTMETRIC otm{};
        if (GetOutlineTextMetrics(dc, sizeof otm, &otm)) {
            // The native outline has no underline, so it is added as a closed rectangle at least
            // one unit thick: position −10 and size 5 give a bar from −10 to −15. It spans the
            // cell width, so the bars of neighbouring characters meet.
            const double a = otm.otmsUnderscorePosition, b = a - std::max(1, otm.otmsUnderscoreSize);
            const double w = gm.gmCellIncX;
            segmento(0, a, w, a);
            segmento(w, a, w, b);
            segmento(w, b, 0, b);
            segmento(0, b, 0, a);
            // Contours were counted before the bar was added, so its four segments are entered by
            // hand.
            glifo.dimensioniContorni.push_back(4);
            estensione = EstensioneEnti(enti);
        }
    }
    CQuadrotto box;
    if (enti.GetSize() == 0) box.Imposta(0, gm.gmptGlyphOrigin.y - static_cast<double>(gm.gmBlackBoxY), gm.gmCellIncX,
                                         gm.gmptGlyphOrigin.y);
    else box.Imposta(0, estensione.ymin, std::max<double>(gm.gmCellIncX, estensione.xmax), estensione.ymax);
    double stiramento = 1.0;
    if (c.scalaOrizzontale != c.scalaVerticale || c.fattoreLarghezza != 1.0)
        stiramento = c.fattoreLarghezza * (c.scalaVerticale != 0 ? c.scalaOrizzontale / c.scalaVerticale : 1.0);
    const double m = misura ? *misura : 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (PortaAlPosto(e, scala * stiramento, scala, -m * scala, 0, segnoDirezione)) {
            e->colore = c.colore;
            e->numeroLivello = numeroLivello;
            glifo.enti.Add(e);
        } else {
            delete e;
        }
    }
    enti.RemoveAll();
    glifo.altezza = box.Altezza() * scala;
    // The advance is the font's own cell width, without the widening that stroke glyphs get, so a
    // glyph may reach beyond it.
    glifo.avanzamento = gm.gmCellIncX * scala * stiramento;
    CQuadrotto posto = box;
    QuadrottoAlPosto(posto, scala * stiramento, scala, -m * scala, 0, segnoDirezione);
    glifo.ingombro = posto;
    // GlifoTratto leaves this at its default, so in this code it marks a glyph made from TrueType
    // contours.
    glifo.flag = true;
    CacheGlifi().push_back(std::move(glifo));
    return glifo.altezza;
}

namespace {
enum class Sorgente { F3D, SHX, TrueType };

// Characters for which one measure and one scale hold; the letter itself does not matter here.
bool StessoGruppo(const CCarattereTesto& a, const CCarattereTesto& b)
{
    return a.riga == b.riga && a.nomeFont == b.nomeFont && a.altezza == b.altezza &&
           a.fattoreLarghezza == b.fattoreLarghezza && a.grassetto == b.grassetto && a.corsivo == b.corsivo &&
           a.sottolineato == b.sottolineato && a.font3D == b.font3D && a.colore == b.colore;
}

// Adds the letter, the scales and the direction sign to the group's fields and leaves out the
// line, so a glyph built on one line serves the others.
bool StessoGlifo(const CCarattereTesto& a, const CCarattereTesto& b)
{
    return a.carattere == b.carattere && a.nomeFont == b.nomeFont && a.altezza == b.altezza &&
           a.fattoreLarghezza == b.fattoreLarghezza && a.grassetto == b.grassetto && a.corsivo == b.corsivo &&
           a.sottolineato == b.sottolineato && a.font3D == b.font3D && a.colore == b.colore &&
           a.scalaOrizzontale == b.scalaOrizzontale && a.scalaVerticale == b.scalaVerticale && a.segno == b.segno;
}

// The TrueType face of a character selected into a memory DC.
struct FaciaTesto
{
    CDC dc;
    CFont font;
    bool pronto = false;
    // The face selected now: asked again (the characters of one text), it is kept.
    CString faccia;
    int peso = 0;
    bool corsivo = false, sottolineato = false;
    bool Prepara(const CCarattereTesto& c, const char* nome)
    {
        const int pesoChiesto = c.grassetto ? 700 : 400;
        if (pronto && faccia == nome && peso == pesoChiesto && corsivo == c.corsivo && sottolineato == c.sottolineato)
            return true;
        // Stays false until the new font is in place, so that after a failure halfway the next
        // request starts again instead of trusting the stored description.
        pronto = false;
        if (!dc.GetSafeHdc() && !dc.CreateCompatibleDC(nullptr)) return false;
        // GDI does not delete a font properly while it is selected into a DC, so a stock font
        // takes its place first.
        dc.SelectStockObject(SYSTEM_FONT);
        font.DeleteObject();
        // A negative height asks for an em of 96 device units. The size does not fix that of the
        // text, since the scale is worked out from the measure of the same face.
        if (!font.CreateFont(-96, 0, 0, 0, pesoChiesto, c.corsivo ? 1 : 0, c.sottolineato ? 1 : 0, 0,
                             DEFAULT_CHARSET, 0, 0, 0, 0, nome))
            return false;
        dc.SelectObject(&font);
        faccia = nome;
        peso = pesoChiesto;
        corsivo = c.corsivo;
        sottolineato = c.sottolineato;
        pronto = true;
        return true;
    }
    // The measure of the face selected now at a contour step: taken once, it depends on nothing
    // else (the measuring glyph is the same for every character but a line end).
    struct MisuraFaccia
    {
        CString faccia;
        int peso;
        bool corsivo, sottolineato;
        double passo, valore;
    };
    // Measures outlive a change of face, so a text that alternates between two fonts measures each
    // one once per step.
    std::vector<MisuraFaccia> misure;
    template <class Misura>
    double MisuraTenuta(double passo, Misura misura)
    {
        for (const MisuraFaccia& m : misure)
            if (m.passo == passo && m.peso == peso && m.corsivo == corsivo && m.sottolineato == sottolineato &&
                m.faccia == faccia)
                return m.valore;
        // The face to be measured must be selected at this point, since the result is stored under
        // the description held in this object. A result of 0 is stored too.
        const double valore = misura();
        misure.push_back(MisuraFaccia{faccia, peso, corsivo, sottolineato, passo, valore});
        return valore;
    }
};

// What the texts made on a thread while a SessioneTesti lives there share.
struct StatoSessioneTesti
{
    FontApertiTesto font;
    FaciaTesto faccia;
    bool fontPropri = false;
};
thread_local StatoSessioneTesti* g_sessioneTesti = nullptr;
} // namespace

// The outermost session on a thread creates the shared state and nested ones join it. While it
// lives, TieniFontTesto finds a font set in place and adds none, so fonts stay open from one text
// to the next.
SessioneTesti::SessioneTesti()
{
    if (g_sessioneTesti) return;
    g_sessioneTesti = new StatoSessioneTesti;
    if (!g_fontApertiTesto) {
        g_fontApertiTesto = &g_sessioneTesti->font;
        g_sessioneTesti->fontPropri = true;
    }
    m_mia = true;
}

SessioneTesti::~SessioneTesti()
{
    if (!m_mia) return;
    // Cleared before the state is deleted, because the pointer leads into it; a font set installed
    // by someone else is left alone. The session must end on the thread where it began, as both
    // pointers are per thread.
    if (g_sessioneTesti->fontPropri) g_fontApertiTesto = nullptr;
    delete g_sessioneTesti;
    g_sessioneTesti = nullptr;
}

// Works in two passes over the characters LeggiCodici has made: the first finds or builds a glyph
// for each, the second places them line by line and gathers the box. The passes cannot be merged,
// since alignment needs the width of each line and the height of the whole text beforehand.
void CTestoDWG::GeneraGeometria()
{
    for (CCarattereTesto& c : caratteri) c.indiceGlifo = -1;
    if (caratteri.empty() || (caratteri.size() == 1 && caratteri[0].carattere == 0)) return;
    rotazione = NormalizzaAngolo(AngoloGradi() * GRADI_IN_RADIANTI);
    // Glyphs are scaled, turned and placed with sines and cosines.
    PulisciRegistriVettoriali();
    const TieniFontTesto fontTenuti;
    // One face for the text, or the session's for every text made while it lives.
    std::unique_ptr<FaciaTesto> facciaPropria;
    FaciaTesto* faccia = g_sessioneTesti ? &g_sessioneTesti->faccia : nullptr;
    // The font folder is read only where 3-D fonts are looked for in it.
    const CString cartella = preferisci3D ? LeggiPercorsoFont() : CString();
    double misura = 0, scala = 0;
    int ultimoMisurato = -1;
    // Remains 0 for characters with a glyph; for others it holds the height from which a
    // substitute advance and box are made.
    std::vector<double> altezzeSenzaGlifo(caratteri.size(), 0.0);
    for (size_t i = 0; i < caratteri.size(); ++i) {
        CCarattereTesto& c = caratteri[i];
        const CString nome = Maiuscolo(c.nomeFont);
        Sorgente sorgente = Sorgente::TrueType;
        c.font3D = false;
        // A 3-D font wins when it is preferred and its file exists. Otherwise names such as
        // "romans.shx", TXT or an empty one lead to stroke fonts, and the rest, such as Arial, to
        // TrueType.
        if (preferisci3D && !TrovaFileFont(cartella, c.nomeFont + ".f3d").IsEmpty()) {
            sorgente = Sorgente::F3D;
            c.font3D = true;
        } else if (TerminaCon(nome, ".SHX") || nome == "TXT" || nome == "ROMANS" || nome.IsEmpty()) {
            sorgente = Sorgente::SHX;
        }
        // misura and scala carry over from the last measured character, so they may be used again
        // just while the group stays the same.
        const bool riusa = ultimoMisurato >= 0 && misura > 0 && StessoGruppo(caratteri[static_cast<size_t>(ultimoMisurato)], c);
        if (sorgente == Sorgente::TrueType) {
            if (!faccia) {
                facciaPropria = std::make_unique<FaciaTesto>();
                faccia = facciaPropria.get();
            }
            if (!faccia->Prepara(c, c.nomeFont)) continue;
        }
        if (!riusa) {
            misura = 0;
            switch (sorgente) {
            case Sorgente::F3D: misura = GeometriaDaFontF3D(c.nomeFont, static_cast<int>(i), -1.0, nullptr); break;
            case Sorgente::SHX: misura = GeometriaDaFontSHX(c.nomeFont, static_cast<int>(i), -1.0, nullptr); break;
            case Sorgente::TrueType: {
                // A line end measures nothing.
                auto misuraFaccia = [&] {
                    if (c.carattere == '\n') return GeometriaDaTrueType(static_cast<int>(i), &faccia->dc, -1.0, nullptr);
                    return faccia->MisuraTenuta(passoContorno, [&] {
                        return GeometriaDaTrueType(static_cast<int>(i), &faccia->dc, -1.0, nullptr);
                    });
                };
                misura = misuraFaccia();
                // A face whose "i" measures nothing gives way to Arial, which stays selected while
                // this character's glyph is built below.
                if (misura == 0 && faccia->Prepara(c, "Arial")) misura = misuraFaccia();
                break;
            }
                break;
            }
            ultimoMisurato = static_cast<int>(i);
            if (misura <= 0) {
                // No glyph: the character keeps a place so that the text keeps its geometry.
                ultimoMisurato = -1;
                altezzeSenzaGlifo[i] = c.altezza * c.scalaVerticale;
                continue;
            }
            // Brings "i" to the height asked for: height 2.5, vertical scale 1 and measure 50 give
            // 0.05.
            scala = c.altezza * c.scalaVerticale / misura;
        }
        if (c.indiceGlifo >= 0) continue;
        // Looked up after measuring, although the glyph may exist already: later characters of the
        // group depend on the measure and scale left behind here.
        if (const CCarattereTesto* s = TrovaStile(c); s && s->indiceGlifo >= 0) c.indiceGlifo = s->indiceGlifo;
        if (c.indiceGlifo >= 0) continue;
        // A builder appends one glyph when it succeeds and none when it fails, so the size of the
        // cache, not the returned height, tells the outcome.
        const size_t prima = CacheGlifi().size();
        // The glyph stays in the cache for the whole run: its pieces must not hold the pages of
        // the drawing being read once that is closed.
        pool::FuoriDalPool fuori;
        switch (sorgente) {
        case Sorgente::F3D: GeometriaDaFontF3D(c.nomeFont, static_cast<int>(i), scala, &misura); break;
        case Sorgente::SHX: GeometriaDaFontSHX(c.nomeFont, static_cast<int>(i), scala, &misura); break;
        case Sorgente::TrueType: GeometriaDaTrueType(static_cast<int>(i), &faccia->dc, scala, &misura); break;
        }
        if (CacheGlifi().size() == prima) {
            altezzeSenzaGlifo[i] = c.altezza * c.scalaVerticale;
            continue;
        }
        const int indice = static_cast<int>(CacheGlifi().size()) - 1;
        c.indiceGlifo = indice;
        if (CCarattereTesto* s = TrovaStile(c)) s->indiceGlifo = indice;
        // Later equal characters receive the index at once and leave the loop above before they
        // reach the style list.
        for (size_t k = i + 1; k < caratteri.size(); ++k)
            if (caratteri[k].indiceGlifo < 0 && StessoGlifo(caratteri[k], c)) caratteri[k].indiceGlifo = indice;
    }

    // Layout.
    const double teta = rotazione;
    const int dir = segnoDirezione < 0 ? -1 : 1;
    // Serves both the line widths and the pen below; if the two differed, centred and
    // right-aligned lines would be off.
    auto avanzamentoDi = [&](size_t i) {
        const CCarattereTesto& c = caratteri[i];
        if (c.indiceGlifo >= 0) return CacheGlifi()[static_cast<size_t>(c.indiceGlifo)].avanzamento;
        return altezzeSenzaGlifo[i] * AVANZAMENTO_SENZA_GLIFO;
    };
    int righe = 0;
    for (const CCarattereTesto& c : caratteri) righe = std::max(righe, c.riga + 1);
    std::vector<double> altezzaRiga(static_cast<size_t>(righe), 0.0), larghezzaRiga(static_cast<size_t>(righe), 0.0);
    for (size_t i = 0; i < caratteri.size(); ++i) {
        const size_t r = static_cast<size_t>(caratteri[i].riga);
        altezzaRiga[r] = std::max(altezzaRiga[r], caratteri[i].altezza);
        larghezzaRiga[r] += avanzamentoDi(i);
    }
    larghezza = 0;
    altezzaTotale = 0;
    double H = 0;
    for (int r = 0; r < righe; ++r) {
        larghezza = std::max(larghezza, larghezzaRiga[static_cast<size_t>(r)]);
        altezzaTotale += altezzaRiga[static_cast<size_t>(r)];
        // H includes the line spacing and altezzaTotale does not: three lines of height 2 with
        // spacing 1.6 give H = 2 + 3.2 + 3.2 = 8.4 against 6.
        H += altezzaRiga[static_cast<size_t>(r)] * (r == 0 ? 1.0 : interlinea);
    }
    const int a = allineamento >= 1 && allineamento <= 9 ? allineamento : 1;
    // Codes 1 to 9 form a grid of three columns and three rows: 1 gives (0, 0), 5 gives (0.5,
    // 0.5), 6 gives (1, 0.5) and 9 gives (1, 1).
    const double fx = ((a - 1) % 3) * 0.5, fy = ((a - 1) / 3) * 0.5;
    const double sv = scalaVerticale;
    // How far the text is lifted over the insertion point: nothing for codes 1 to 3, half its
    // height for 4 to 6, the whole for 7 to 9. With H = 8.4, code 5 and vertical scale 1 it is
    // 4.2.
    const double d = H * fy * sv;
    double ox = 0, oy = 0, penna = 0;
    int rigaCorrente = 0;
    CQuadrotto estensione;
    bool vuota = true;
    for (size_t i = 0; i < caratteri.size(); ++i) {
        CCarattereTesto& c = caratteri[i];
        // Steps through lines one at a time, each by its own band, so a jump in riga passes over
        // the lines between as well.
        while (rigaCorrente < c.riga) {
            const double k = rigaCorrente == 0 ? 1.0 : interlinea;
            const double banda = k * altezzaRiga[static_cast<size_t>(rigaCorrente)] * sv;
            // Downwards across a line turned by θ is (sin θ, −cos θ); the x part is mirrored here,
            // which is why ox stays outside the factor dir further down.
            ox += banda * std::sin(teta) * dir;
            oy -= banda * std::cos(teta);
            ++rigaCorrente;
            penna = 0;
        }
        const double L = altezzaRiga[static_cast<size_t>(c.riga)];
        const double W = larghezzaRiga[static_cast<size_t>(c.riga)];
        const double k = c.riga == 0 ? 1.0 : interlinea;
        const double u = penna - fx * W;
        // Pushes smaller characters down so that their feet stand on a common line: height 1
        // beside 2.5 on the first line goes down by 1.5. Later lines also contain the spacing: 1.6
        // × 2 − 2 = 1.2.
        const double v = (k * L - c.altezza) * sv;
        // Turns (u, −v) by θ and adds the lift d at right angles to the line. The position is
        // relative to the insertion point, which is added to the box alone, further down.
        c.x = (u * std::cos(teta) + v * std::sin(teta) + d * std::cos(teta + M_PI / 2)) * dir + ox;
        c.y = u * std::sin(teta) - v * std::cos(teta) + d * std::sin(teta + M_PI / 2) + oy;
        // A raised character goes up by the height it lacks: 1.5 for height 1 in a text of 2.5,
        // which at vertical scale 1 brings its top level with a full-height one.
        if (c.rialzato) {
            c.x += (altezzaTesto - c.altezza) * std::cos(teta + M_PI / 2);
            c.y += (altezzaTesto - c.altezza) * std::sin(teta + M_PI / 2);
        }
        penna += avanzamentoDi(i);
        CQuadrotto q;
        if (c.indiceGlifo >= 0) {
            q = IngombroGlifoAlPosto(CacheGlifi()[static_cast<size_t>(c.indiceGlifo)], teta, dir);
        } else {
            q.Imposta(0, -altezzeSenzaGlifo[i], altezzeSenzaGlifo[i] * AVANZAMENTO_SENZA_GLIFO, 0);
            // Unlike a cached box, the substitute is not mirrored yet, so it goes through the full
            // placement, sign included.
            QuadrottoAlPosto(q, 1, 1, 0, teta, dir);
        }
        q.xmin += c.x;
        q.xmax += c.x;
        q.ymin += c.y;
        q.ymax += c.y;
        UnisciQuadrotto(estensione, q, vuota);
    }
    // An insertion point this far out voids the entity through type 0, which EstensioneEnti skips,
    // and the function ends before the box is stored.
    if (std::fabs(InserimentoX()) > 1e9 || std::fabs(InserimentoY()) > 1e9) {
        geometria.tipo = 0;
        return;
    }
    const double primaRiga = altezzaRiga.empty() ? 0 : altezzaRiga[0];
    if (vuota) estensione.Imposta(0, 0, 0, 0);
    // A tenth of the first line's height round the text (half on each side).
    estensione.xmin -= primaRiga / 20;
    estensione.xmax += primaRiga / 20;
    estensione.ymin -= primaRiga / 20;
    estensione.ymax += primaRiga / 20;
    estensione.xmin += InserimentoX();
    estensione.xmax += InserimentoX();
    estensione.ymin += InserimentoY();
    estensione.ymax += InserimentoY();
    // The insertion point is kept inside the box even where alignment or line spacing leaves it
    // away from the characters.
    estensione.xmin = std::min(estensione.xmin, InserimentoX());
    estensione.xmax = std::max(estensione.xmax, InserimentoX());
    estensione.ymin = std::min(estensione.ymin, InserimentoY());
    estensione.ymax = std::max(estensione.ymax, InserimentoY());
    ingombro = estensione;
    // The same box is stored twice, here and in ingombro, and the two have to change together.
    geometria.xmin = estensione.xmin;
    geometria.ymin = estensione.ymin;
    geometria.xmax = estensione.xmax;
    geometria.ymax = estensione.ymax;
    geometria.lunghezza = std::max(estensione.Larghezza(), estensione.Altezza());
    // Set last, so that the early returns above do not mark an unfinished geometry as valid.
    geometriaValida = true;
}
