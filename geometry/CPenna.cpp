#include "geometry/CPenna.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/ProfiloApplicazione.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/OggettiPermanenti.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/registry/Registry.h"

namespace {

// Widths beyond this come only from damaged settings; dash lengths of such pens would not fit.
constexpr int SPESSORE_MASSIMO = 1000;

struct Tratti
{
    std::array<DWORD, 6> lunghezze{};
    DWORD conta = 0;
};

// Dash pattern of a style at width w (on, off, on, off … in device units); count 0 for solid.
Tratti TrattiDiStile(int stile, DWORD w)
{
    Tratti t;
    auto imposta = [&t](std::initializer_list<DWORD> l) {
        std::copy(l.begin(), l.end(), t.lunghezze.begin());
        t.conta = static_cast<DWORD>(l.size());
    };
    switch (stile) {
    case STILE_TRATTEGGIATO: imposta({6 * w, 3 * w}); break;
    case STILE_PUNTINATO: imposta({w, w + 3}); break;
    case STILE_TRATTO_PUNTO: imposta({6 * w, 3 * w, w, 3 * w}); break;
    case STILE_TRATTO_PUNTO_PUNTO: imposta({6 * w, 3 * w, w, 3 * w, w, 3 * w}); break;
    case STILE_PUNTI_RADI: imposta({w, 3 * w + 10}); break;
    default: break;
    }
    return t;
}

HPEN PennaGeometrica(int stile, int spessore, COLORREF colore, DWORD estremiContinua)
{
    const LOGBRUSH pennello{BS_SOLID, colore, 0};
    const DWORD w = static_cast<DWORD>(spessore);
    const Tratti t = TrattiDiStile(stile, w);
    if (t.conta == 0) return ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | estremiContinua, w, &pennello, 0, nullptr);
    return ::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, w, &pennello, t.conta, t.lunghezze.data());
}

HPEN PennaNulla(COLORREF colore) { return ::CreatePen(PS_NULL, 0, colore); }

// The pattern a style's bits choose, as the pens of the entities read them.
int StileDaBit(int s)
{
    if ((s & 10) == 10) return STILE_PUNTI_RADI;
    if (s & 4) return STILE_TRATTO_PUNTO_PUNTO;
    if ((s & 3) == 3) return STILE_TRATTO_PUNTO;
    if (s & 2) return STILE_PUNTINATO;
    if (s & 1) return STILE_TRATTEGGIATO;
    return STILE_CONTINUO;
}

// Cosmetic pens exist for the Win32 styles only; other styles draw solid.
HPEN PennaCosmetica(int stile, COLORREF colore)
{
    const int s = stile >= 0 && stile <= static_cast<int>(PS_INSIDEFRAME) ? stile : static_cast<int>(PS_SOLID);
    return ::CreatePen(s, 1, colore);
}

struct PennaConfigurata
{
    const char* sezione;
    int stile;
    int spessore;
    COLORREF colore;
    COLORREF sfondo;
};

constexpr PennaConfigurata PENNE_CONFIGURATE[] = {
    {"Selezione", 2, 2, 0xFFFFFF, 0xFF0000},
    {"Verifiche", 0, 2, 0x00FFFF, 0x00FFFF},
    {"Composti", 2, 2, 0xFFFFFF, 0x0000FF},
};

// Pens of the entities' styles, made once per thread and lent: a drawing repainted pen by pen
// allocates nothing once its styles are known. Bounded; beyond it each pen is made and deleted.
constexpr size_t PENNE_IN_CACHE = 1 << 16;

HPEN PennaEntitaNuova(int stile, int spessore, COLORREF colore)
{
    if (spessore == 1 && stile != STILE_PUNTI_RADI) return PennaCosmetica(stile, colore);
    if (spessore <= 0) return PennaNulla(colore);
    return PennaGeometrica(StileDaBit(stile), std::min(spessore, SPESSORE_MASSIMO), colore, PS_ENDCAP_ROUND);
}

// A pen from the cache, made by `crea` on first use; nullptr when the cache is full (the caller
// makes its own). `forma` and `larghezza` are what decide the pen besides its colour.
template <typename F> HPEN PennaInCache(int forma, int larghezza, COLORREF colore, F&& crea)
{
    const uint64_t chiave = (static_cast<uint64_t>(colore) << 32) | (static_cast<uint64_t>(forma) << 16) |
                            static_cast<uint64_t>(larghezza & 0xFFFF);
    // Each pen with the count of deletions at which it was last seen alive: while that count
    // stays, it needs no check.
    struct Prestata
    {
        HPEN penna = nullptr;
        unsigned long long eliminazioni = 0;
    };
    thread_local std::unordered_map<uint64_t, Prestata> cache;
    // In front of the map, the pens asked last by their key's slot: a repaint asks for a few
    // hundred colours in turn.
    struct Recente
    {
        uint64_t chiave = 0;
        Prestata prestata;
    };
    thread_local Recente recenti[1024];
    const unsigned long long eliminazioni = ContaEliminazioni();
    Recente& recente = recenti[(chiave * 0x9E3779B97F4A7C15ull) >> 54];
    if (recente.chiave == chiave && recente.prestata.penna && recente.prestata.eliminazioni == eliminazioni)
        return recente.prestata.penna;
    const auto it = cache.find(chiave);
    if (it != cache.end()) {
        Prestata& p = it->second;
        if (p.eliminazioni != eliminazioni) {
            // Lent pens are permanent; one that is gone all the same is made again.
            const DWORD tipo = ::GetObjectType(p.penna);
            if (tipo != OBJ_PEN && tipo != OBJ_EXTPEN) {
                p.penna = crea();
                RendiPermanente(p.penna);
            }
            p.eliminazioni = eliminazioni;
        }
        recente = Recente{chiave, p};
        return p.penna;
    }
    if (cache.size() >= PENNE_IN_CACHE) return nullptr;
    HPEN penna = crea();
    if (penna) {
        RendiPermanente(penna);
        cache.emplace(chiave, Prestata{penna, eliminazioni});
    }
    return penna;
}

HPEN PennaEntitaInCache(int stile, int spessore, COLORREF colore)
{
    int forma = 0;
    int larghezza = 0;
    if (spessore == 1 && stile != STILE_PUNTI_RADI) {
        forma = stile >= 0 && stile <= static_cast<int>(PS_INSIDEFRAME) ? stile : static_cast<int>(PS_SOLID);
        larghezza = 1;
    } else if (spessore > 0) {
        forma = 100 + StileDaBit(stile);
        larghezza = std::min(spessore, SPESSORE_MASSIMO);
    }
    return PennaInCache(forma, larghezza, colore, [&] { return PennaEntitaNuova(stile, spessore, colore); });
}

} // namespace

HPEN PennaEntitaPrestata(int stile, int spessore, COLORREF colore) { return PennaEntitaInCache(stile, spessore, colore); }

HPEN CreaPennaStile(int stile, int spessore, COLORREF colore)
{
    if (spessore <= 0) return PennaNulla(colore);
    if (spessore == 1 && stile != STILE_PUNTI_RADI) return PennaCosmetica(stile, colore);
    return PennaGeometrica(stile, std::min(spessore, SPESSORE_MASSIMO), colore, PS_ENDCAP_FLAT);
}

HPEN PennaStilePrestata(int stile, int spessore, COLORREF colore)
{
    int forma = 0;
    int larghezza = 0;
    if (spessore == 1 && stile != STILE_PUNTI_RADI) {
        forma = 200 + (stile >= 0 && stile <= static_cast<int>(PS_INSIDEFRAME) ? stile : static_cast<int>(PS_SOLID));
        larghezza = 1;
    } else if (spessore > 0) {
        // Patterns are chosen by value here: other values draw solid.
        forma = 300 + (stile >= 0 && stile <= STILE_PUNTI_RADI ? stile : 0);
        larghezza = std::min(spessore, SPESSORE_MASSIMO);
    }
    return PennaInCache(forma, larghezza, colore, [&] { return CreaPennaStile(stile, spessore, colore); });
}

// --- CPenna ---

CPenna::CPenna(int stile, int spessore, COLORREF colore) { CreaStile(stile, spessore, colore); }

CPenna::CPenna(CDC* dc, int tipo) { CreaPredefinita(dc, tipo); }

CPenna::CPenna(CDC* dc, int stile, int spessore, COLORREF colore) { CreaESeleziona(dc, stile, spessore, colore); }

CPenna::CPenna(CDC* dc, int stile, int spessore, COLORREF colore, COLORREF sfondo)
{
    CreaESelezionaConSfondo(dc, stile, spessore, colore, sfondo);
}

CPenna::CPenna(CDC* dc, HPEN penna)
{
    if (!dc || !penna) return;
    m_hDCSelezione = dc->GetSafeHdc();
    m_precedente = ::SelectObject(m_hDCSelezione, penna);
    if (!m_precedente || m_precedente == HGDI_ERROR) {
        m_hDCSelezione = nullptr;
        m_precedente = nullptr;
    }
}

CPenna::~CPenna() { Rilascia(); }

void CPenna::Rilascia()
{
    if (m_hDCSelezione && m_precedente) ::SelectObject(m_hDCSelezione, m_precedente);
    if (m_hDCSelezione && m_ripristinaSfondo) {
        ::SetBkMode(m_hDCSelezione, m_modoPrecedente);
        ::SetBkColor(m_hDCSelezione, m_sfondoPrecedente);
    }
    m_hDCSelezione = nullptr;
    m_precedente = nullptr;
    m_ripristinaSfondo = false;
    if (m_prestata && m_hObject == m_prestata)
        Detach();
    else
        DeleteObject();
    m_prestata = nullptr;
}

void CPenna::Seleziona(CDC* dc)
{
    if (!dc || !m_hObject) return;
    const HDC h = dc->GetSafeHdc();
    // The DC itself, not its handle's wrapper: the same state, without the lookup.
    if (!h) return;
    const HGDIOBJ precedente = dc->SelectObject(m_hObject);
    if (!precedente || precedente == HGDI_ERROR) return;
    m_hDCSelezione = h;
    m_precedente = precedente;
}

BOOL CPenna::CreaStile(int stile, int spessore, COLORREF colore)
{
    // A pen still selected somewhere is taken out before it goes.
    Rilascia();
    if (HPEN prestata = PennaEntitaInCache(stile, spessore, colore)) {
        m_hObject = prestata;
        m_prestata = prestata;
        return TRUE;
    }
    HPEN penna = PennaEntitaNuova(stile, spessore, colore);
    return penna ? Attach(penna) : FALSE;
}

BOOL CPenna::CreaESeleziona(CDC* dc, int stile, int spessore, COLORREF colore)
{
    if (!CreaStile(stile, spessore, colore)) return FALSE;
    Seleziona(dc);
    return TRUE;
}

BOOL CPenna::CreaESelezionaConSfondo(CDC* dc, int stile, int spessore, COLORREF colore, COLORREF sfondo)
{
    if (!CreaESeleziona(dc, stile, spessore, colore)) return FALSE;
    if (!dc || !m_hDCSelezione) return TRUE;
    m_modoPrecedente = ::GetBkMode(m_hDCSelezione);
    m_sfondoPrecedente = ::GetBkColor(m_hDCSelezione);
    m_ripristinaSfondo = true;
    if (colore == sfondo) {
        ::SetBkMode(m_hDCSelezione, TRANSPARENT);
    } else {
        ::SetBkMode(m_hDCSelezione, OPAQUE);
        ::SetBkColor(m_hDCSelezione, sfondo);
    }
    return TRUE;
}

namespace {
// A configured pen's four settings, read again only when the registry or the application's
// profile changed: a repaint selects the selection pen once per highlighted entity.
PennaConfigurata PennaLetta(int tipo)
{
    struct Letture
    {
        CProfiloApplicazione* profilo = nullptr;
        std::string chiave, nome;
        unsigned long long generazione = 0;
        bool letta[3] = {};
        PennaConfigurata valori[3] = {};
    };
    thread_local Letture l;
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    const unsigned long long generazione = GenerazioneRegistro();
    const char* chiave = profilo && profilo->m_pszRegistryKey ? profilo->m_pszRegistryKey : "";
    const char* nome = profilo && profilo->m_pszProfileName ? profilo->m_pszProfileName : "";
    if (l.profilo != profilo || l.generazione != generazione || l.chiave != chiave || l.nome != nome) {
        l = Letture{profilo, chiave, nome, generazione};
    }
    if (!l.letta[tipo]) {
        const PennaConfigurata& p = PENNE_CONFIGURATE[tipo];
        PennaConfigurata& v = l.valori[tipo];
        v.sezione = p.sezione;
        v.stile = LeggiProfiloIntero(p.sezione, "Stile", p.stile);
        v.spessore = std::clamp(LeggiProfiloIntero(p.sezione, "Spessore", p.spessore), 0, SPESSORE_MASSIMO);
        v.colore = static_cast<COLORREF>(LeggiProfiloIntero(p.sezione, "Colore1", static_cast<int>(p.colore)));
        v.sfondo = static_cast<COLORREF>(LeggiProfiloIntero(p.sezione, "Colore2", static_cast<int>(p.sfondo)));
        // Taken before the reads: a change made meanwhile is read at the next call.
        l.letta[tipo] = GenerazioneRegistro() == generazione;
    }
    return l.valori[tipo];
}
} // namespace

BOOL CPenna::CreaPredefinita(CDC* dc, int tipo)
{
    if (tipo < PENNA_SELEZIONE || tipo > PENNA_COMPOSTI) return FALSE;
    const PennaConfigurata p = PennaLetta(tipo);
    return CreaESelezionaConSfondo(dc, p.stile, p.spessore, p.colore, p.sfondo);
}

BOOL CPenna::CreaTrattoBitmap(int larghezza, int altezza, COLORREF colore)
{
    Rilascia();
    if (larghezza <= 0) return Attach(PennaNulla(colore));
    // Patterns are small tiles; anything bigger is a caller's mistake, not a pen.
    if (altezza <= 0 || larghezza > 4096 || altezza > 4096) return FALSE;

    // An 8-bit grey-palette tile, rows bottom-up padded to 4 bytes, with its diagonal at 255.
    const int riga = (larghezza + 3) & ~3;
    const size_t testa = DimensioneBitmapInfo(256);
    std::vector<BYTE> dib(testa + static_cast<size_t>(riga) * static_cast<size_t>(altezza), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = larghezza;
    info->bmiHeader.biHeight = altezza;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 8;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biClrUsed = 256;
    auto* tavola = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i) {
        const BYTE g = static_cast<BYTE>(i);
        tavola[i] = RGBQUAD{g, g, g, 0};
    }
    // The set pixels take the pen's colour.
    tavola[255] = RGBQUAD{GetBValue(colore), GetGValue(colore), GetRValue(colore), 0};
    BYTE* pixel = dib.data() + testa;
    // Line from (0, 0) to (larghezza, altezza); its points outside the tile are dropped.
    const int passi = std::max(larghezza, altezza);
    for (int k = 0; k <= passi; ++k) {
        const int x = static_cast<int>((static_cast<long long>(larghezza) * k * 2 + passi) / (2LL * passi));
        const int y = static_cast<int>((static_cast<long long>(altezza) * k * 2 + passi) / (2LL * passi));
        if (x < larghezza && y < altezza) pixel[static_cast<size_t>(y) * static_cast<size_t>(riga) + static_cast<size_t>(x)] = 255;
    }

    const LOGBRUSH pennello{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(dib.data())};
    HPEN penna = ::ExtCreatePen(PS_COSMETIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 1, &pennello, 0, nullptr);
    // Cosmetic pens take solid brushes only: the same pen as a geometric one of 1 pixel.
    if (!penna) penna = ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 1, &pennello, 0, nullptr);
    return penna ? Attach(penna) : FALSE;
}

BOOL CPenna::SelezionaTrattoBitmap(CDC* dc, int larghezza, int altezza, COLORREF colore)
{
    if (!CreaTrattoBitmap(larghezza, altezza, colore)) return FALSE;
    Seleziona(dc);
    return TRUE;
}

BOOL CPenna::CreaEstesa(DWORD stile, DWORD spessore, const LOGBRUSH* pennello, DWORD conta, const DWORD* tratti)
{
    Rilascia();
    HPEN penna = ::ExtCreatePen(stile, spessore, pennello, conta, tratti);
    return penna ? Attach(penna) : FALSE;
}

// --- CPennello ---

CPennello::CPennello(CDC* dc, COLORREF colore) { CreaSolido(dc, colore); }

CPennello::CPennello(CDC* dc, int rosso, int verde, int blu) { CreaSolidoRGB(dc, rosso, verde, blu); }

CPennello::~CPennello() { Rilascia(); }

void CPennello::Rilascia()
{
    if (m_hDCSelezione && m_precedente) ::SelectObject(m_hDCSelezione, m_precedente);
    m_hDCSelezione = nullptr;
    m_precedente = nullptr;
    DeleteObject();
}

BOOL CPennello::Seleziona(CDC* dc, BOOL fatto)
{
    if (!fatto) return FALSE;
    if (!dc) return TRUE;
    const HDC h = dc->GetSafeHdc();
    const HGDIOBJ precedente = ::SelectObject(h, m_hObject);
    if (precedente && precedente != HGDI_ERROR) {
        m_hDCSelezione = h;
        m_precedente = precedente;
    }
    return TRUE;
}

BOOL CPennello::CreaSolido(CDC* dc, COLORREF colore)
{
    Rilascia();
    return Seleziona(dc, CreateSolidBrush(colore));
}

BOOL CPennello::CreaSolidoRGB(CDC* dc, int rosso, int verde, int blu)
{
    return CreaSolido(dc, RGB(rosso & 0xFF, verde & 0xFF, blu & 0xFF));
}

BOOL CPennello::CreaTratteggio(CDC* dc, int tratteggio, COLORREF colore)
{
    Rilascia();
    return Seleziona(dc, CreateHatchBrush(tratteggio, colore));
}

BOOL CPennello::CreaDaBitmap(CDC* dc, HBITMAP bitmap)
{
    Rilascia();
    return Seleziona(dc, CreaPattern(CBitmap::FromHandle(bitmap)));
}

BOOL CPennello::CreaPattern(CBitmap* bitmap) { return CreatePatternBrush(bitmap); }
