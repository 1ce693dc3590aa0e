#include "platform/core/PoolOggetti.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

namespace pool {
namespace {

constexpr std::size_t PASSO = 8;
constexpr std::size_t MASSIMO = 1024;
constexpr std::size_t CLASSI = MASSIMO / PASSO;
constexpr std::size_t REGIONE = std::size_t{64} << 20;
constexpr std::size_t PAGINA_GRANDE = std::size_t{2} << 20;
constexpr int REGIONI = 256;
// A big page stays whole in the system.
constexpr std::size_t PEZZO = BYTE_PAGINA_RESA;
static_assert(PEZZO == PAGINA_GRANDE);
constexpr std::size_t PEZZI = REGIONE / PEZZO;
static_assert(PEZZI == 32);

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ATTIVO_ALL_AVVIO = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ATTIVO_ALL_AVVIO = false;
#else
constexpr bool ATTIVO_ALL_AVVIO = true;
#endif
#else
constexpr bool ATTIVO_ALL_AVVIO = true;
#endif

inline void Pausa() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The lock of a few instructions' hold: a taken-and-given entity costs two of them, and a
// system mutex pair was a fifth of reading a glyph.
class BloccoPool
{
public:
    void lock() noexcept
    {
        if (preso.exchange(true, std::memory_order_acquire)) Attendi();
    }
    void unlock() noexcept { preso.store(false, std::memory_order_release); }

private:
    // Out of line: the free lock, nearly always, then needs no registers saved.
    [[gnu::noinline, gnu::cold]] void Attendi() noexcept
    {
        do {
            int giri = 0;
            while (preso.load(std::memory_order_relaxed)) {
                if (++giri < 64) Pausa();
                else std::this_thread::yield();
            }
        } while (preso.exchange(true, std::memory_order_acquire));
    }
    std::atomic<bool> preso{false};
};

// First in, first out over a ring that doubles when full (malloc: no exception under the lock).
class CodaLiberi
{
public:
    bool Vuota() const noexcept { return quanti == 0; }
    void* Togli() noexcept
    {
        void* p = v[testa];
        testa = (testa + 1) & (capacita - 1);
        --quanti;
        return p;
    }
    // false: no memory to record it.
    bool Metti(void* p) noexcept
    {
        if (quanti == capacita && !Cresci()) return false;
        v[(testa + quanti) & (capacita - 1)] = p;
        ++quanti;
        return true;
    }
    void Svuota() noexcept { testa = quanti = 0; }
    // The blocks for which tieni(p) is false taken out, the others kept in their order.
    template <class F> void Filtra(F tieni) noexcept
    {
        std::size_t k = 0;
        for (std::size_t i = 0; i < quanti; ++i) {
            void* p = v[(testa + i) & (capacita - 1)];
            if (tieni(p)) v[(testa + k++) & (capacita - 1)] = p;
        }
        quanti = k;
    }
    template <class F> void PerOgni(F f) const noexcept
    {
        for (std::size_t i = 0; i < quanti; ++i) f(v[(testa + i) & (capacita - 1)]);
    }
    // Its room cut to what it holds, none when empty: a drawing's million blocks take 8 MB.
    void Stringi() noexcept
    {
        if (quanti == 0) {
            std::free(v);
            v = nullptr;
            capacita = testa = 0;
            return;
        }
        std::size_t nuova = 64;
        while (nuova < quanti) nuova *= 2;
        if (nuova < capacita) (void)Rialloca(nuova);
    }

private:
    [[gnu::noinline]] bool Cresci() noexcept { return Rialloca(capacita ? capacita * 2 : 64); }
    bool Rialloca(std::size_t nuova) noexcept
    {
        auto* w = static_cast<void**>(std::malloc(nuova * sizeof(void*)));
        if (!w) return false;
        for (std::size_t i = 0; i < quanti; ++i) w[i] = v[(testa + i) & (capacita - 1)];
        std::free(v);
        v = w;
        capacita = nuova;
        testa = 0;
        return true;
    }
    void** v = nullptr;
    std::size_t capacita = 0, testa = 0, quanti = 0;
};

struct Stato
{
    BloccoPool chiave;
    // Blocks given back, by class: kept in queues rather than chained through the blocks, so
    // that taking one reads the queue in order instead of waiting on a cold block for the next;
    // first given, first taken, so a drawing freed in order is remade in the same order of
    // addresses (ascending, as the memory prefetch likes it).
    CodaLiberi liberi[CLASSI];
    // New blocks come from one big page at a time, from corrente up to fine: no block spans two,
    // so each big page can go back to the system alone once every block in it is back.
    char* corrente = nullptr;
    char* fine = nullptr;
    // Pool objects alive; when the last goes (every drawing closed) the free blocks are forgotten
    // and the regions are handed out again from their start, in order, as when they were new.
    std::size_t vivi = 0;
    // The big page being filled, -1 none (corrente and fine null).
    int regioneCorrente = -1, pezzoCorrente = -1;
    // By region: its big pages free to fill again from their start (a bit each), and the bytes
    // handed out from each when it was left.
    std::uint32_t pezziLiberi[REGIONI] = {};
    std::uint32_t usati[REGIONI][PEZZI] = {};
    // RendiPagineVuote's count of the bytes given back in each big page.
    std::uint32_t liberiPezzo[REGIONI][PEZZI] = {};
    // Regions in the order made; read without the lock only up to `regioni`, which grows once
    // a region is recorded.
    std::uintptr_t inizi[REGIONI] = {};
    std::atomic<int> regioni{0};
    std::atomic<bool> attivo{ATTIVO_ALL_AVVIO};
};

// Built before any code runs and never destroyed (objects may be given back during exit): no
// guard to test on every call.
constinit Stato g_statoPool;
static_assert(std::is_trivially_destructible_v<Stato>);

Stato& S() { return g_statoPool; }

// A new region, aligned to big pages and marked for them; false when the system gives none.
bool NuovaRegione(Stato& s)
{
    const int regioni = s.regioni.load(std::memory_order_relaxed);
    if (regioni >= REGIONI) return false;
    void* m = ::mmap(nullptr, REGIONE + PAGINA_GRANDE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                     -1, 0);
    if (m == MAP_FAILED) return false;
    const auto base = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t allineato = (base + PAGINA_GRANDE - 1) & ~(PAGINA_GRANDE - 1);
    // The unaligned ends go back to the system.
    if (allineato > base) ::munmap(m, allineato - base);
    const std::uintptr_t coda = allineato + REGIONE;
    if (base + REGIONE + PAGINA_GRANDE > coda) ::munmap(reinterpret_cast<void*>(coda), base + REGIONE + PAGINA_GRANDE - coda);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(allineato), REGIONE, MADV_HUGEPAGE);
#endif
    s.inizi[regioni] = allineato;
    s.pezziLiberi[regioni] = ~std::uint32_t{0};
    s.regioni.store(regioni + 1, std::memory_order_release);
    return true;
}

// The next big page to fill: the first free one, by region in the order made, else one of a new
// region; false when the system gives none.
bool NuovoPezzo(Stato& s)
{
    if (s.regioneCorrente >= 0)
        s.usati[s.regioneCorrente][s.pezzoCorrente] =
            static_cast<std::uint32_t>(s.corrente - reinterpret_cast<char*>(s.inizi[s.regioneCorrente] + s.pezzoCorrente * PEZZO));
    const int regioni = s.regioni.load(std::memory_order_relaxed);
    int i = 0;
    while (i < regioni && s.pezziLiberi[i] == 0) ++i;
    if (i == regioni && !NuovaRegione(s)) return false;
    const int k = std::countr_zero(s.pezziLiberi[i]);
    s.pezziLiberi[i] &= ~(std::uint32_t{1} << k);
    s.regioneCorrente = i;
    s.pezzoCorrente = k;
    s.corrente = reinterpret_cast<char*>(s.inizi[i] + static_cast<std::size_t>(k) * PEZZO);
    s.fine = s.corrente + PEZZO;
    return true;
}

void NessunPezzo(Stato& s)
{
    s.regioneCorrente = s.pezzoCorrente = -1;
    s.corrente = s.fine = nullptr;
}

// Every pooled object is back: the free blocks are forgotten and the regions handed out again.
[[gnu::noinline]] void Ricomincia(Stato& s) noexcept
{
    for (CodaLiberi& l : s.liberi) l.Svuota();
    const int regioni = s.regioni.load(std::memory_order_relaxed);
    for (int i = 0; i < regioni; ++i) s.pezziLiberi[i] = ~std::uint32_t{0};
    NessunPezzo(s);
}

int RegioneDi(const Stato& s, const void* p, int regioni)
{
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    for (int i = regioni - 1; i >= 0; --i)
        if (a - s.inizi[i] < REGIONE) return i;
    return -1;
}

} // namespace

// Inline in Rendi: every entity deleted asks it.
static inline bool NelleRegioni(const void* p)
{
    const Stato& s = S();
    return RegioneDi(s, p, s.regioni.load(std::memory_order_acquire)) >= 0;
}

bool DelPool(const void* p) { return NelleRegioni(p); }

namespace {

// A thread's stock: per class, blocks [primo, quanti) not yet handed out (first taken first).
constexpr int SCORTA = 16;
struct Scorta
{
    unsigned char primo[CLASSI] = {}, quanti[CLASSI] = {};
    void* blocchi[CLASSI][SCORTA];
};
// Made at a thread's first block, freed when the thread ends (empty then: every call gives it back).
thread_local std::unique_ptr<Scorta> t_scorta;
thread_local bool t_scortaAttiva = false;
thread_local bool t_fuoriDalPool = false;

// Up to SCORTA blocks of one class into the thread's stock under one lock, given-back blocks
// first; the blocks in a stock count as alive.
[[gnu::noinline]] void Rifornisci(Stato& s, Scorta& sc, std::size_t classe, std::size_t dimensione)
{
    int n = 0;
    std::lock_guard<BloccoPool> blocco(s.chiave);
    CodaLiberi& l = s.liberi[classe];
    while (n < SCORTA && !l.Vuota()) sc.blocchi[classe][n++] = l.Togli();
    while (n < SCORTA && (static_cast<std::size_t>(s.fine - s.corrente) >= dimensione || NuovoPezzo(s))) {
        sc.blocchi[classe][n++] = s.corrente;
        s.corrente += dimensione;
    }
    s.vivi += static_cast<std::size_t>(n);
    sc.primo[classe] = 0;
    sc.quanti[classe] = static_cast<unsigned char>(n);
}

} // namespace

void* Prendi(std::size_t byte)
{
    Stato& s = S();
    if (byte == 0) byte = 1;
    if (byte > MASSIMO || !s.attivo.load(std::memory_order_relaxed) || t_fuoriDalPool) return ::operator new(byte);
    const std::size_t classe = (byte - 1) / PASSO;
    const std::size_t dimensione = (classe + 1) * PASSO;
    if (t_scortaAttiva) {
        Scorta& sc = *t_scorta;
        if (sc.primo[classe] == sc.quanti[classe]) Rifornisci(s, sc, classe, dimensione);
        if (sc.primo[classe] < sc.quanti[classe]) return sc.blocchi[classe][sc.primo[classe]++];
        return ::operator new(byte);
    }
    {
        std::lock_guard<BloccoPool> blocco(s.chiave);
        if (CodaLiberi& l = s.liberi[classe]; !l.Vuota()) {
            ++s.vivi;
            return l.Togli();
        }
        if (static_cast<std::size_t>(s.fine - s.corrente) >= dimensione || NuovoPezzo(s)) {
            void* p = s.corrente;
            s.corrente += dimensione;
            ++s.vivi;
            return p;
        }
    }
    return ::operator new(byte);
}

void Rendi(void* p, std::size_t byte) noexcept
{
    if (!p) return;
    if (byte == 0) byte = 1;
    if (byte > MASSIMO || !NelleRegioni(p)) {
        ::operator delete(p);
        return;
    }
    Stato& s = S();
    const std::size_t classe = (byte - 1) / PASSO;
    std::lock_guard<BloccoPool> blocco(s.chiave);
    if (--s.vivi == 0) {
        Ricomincia(s);
        return;
    }
    // No room to record it: the block stays unused.
    (void)s.liberi[classe].Metti(p);
}

FuoriDalPool::FuoriDalPool() noexcept : m_prima(t_fuoriDalPool) { t_fuoriDalPool = true; }

FuoriDalPool::~FuoriDalPool() { t_fuoriDalPool = m_prima; }

void ScortaDelFilo(bool attiva)
{
    if (attiva) {
        if (!t_scorta) t_scorta.reset(new (std::nothrow) Scorta);
        t_scortaAttiva = t_scorta != nullptr;
        return;
    }
    t_scortaAttiva = false;
    Scorta* sc = t_scorta.get();
    if (!sc) return;
    Stato& s = S();
    std::lock_guard<BloccoPool> blocco(s.chiave);
    for (std::size_t classe = 0; classe < CLASSI; ++classe) {
        for (int i = sc->primo[classe]; i < sc->quanti[classe]; ++i) {
            if (--s.vivi == 0) {
                Ricomincia(s);
                break;
            }
            (void)s.liberi[classe].Metti(sc->blocchi[classe][i]);
        }
        sc->primo[classe] = sc->quanti[classe] = 0;
    }
}

void RendiPagineVuote() noexcept
{
    Stato& s = S();
    std::lock_guard<BloccoPool> blocco(s.chiave);
    const int regioni = s.regioni.load(std::memory_order_relaxed);
    if (s.vivi == 0) {
        Ricomincia(s);
    } else {
        // A big page is empty when the blocks given back in it add up to all it handed out; the
        // blocks are not chained through, so its content is nobody's.
        auto& liberi = s.liberiPezzo;
        for (int i = 0; i < regioni; ++i) std::fill(liberi[i], liberi[i] + PEZZI, 0u);
        for (std::size_t classe = 0; classe < CLASSI; ++classe)
            s.liberi[classe].PerOgni([&](void* p) {
                if (const int i = RegioneDi(s, p, regioni); i >= 0)
                    liberi[i][(reinterpret_cast<std::uintptr_t>(p) - s.inizi[i]) / PEZZO] += (classe + 1) * PASSO;
            });
        std::uint32_t svuotati[REGIONI] = {};
        bool alcuno = false;
        for (int i = 0; i < regioni; ++i)
            for (int k = 0; k < static_cast<int>(PEZZI); ++k) {
                const std::uint32_t bit = std::uint32_t{1} << k;
                if (s.pezziLiberi[i] & bit) continue;
                const bool inCorso = i == s.regioneCorrente && k == s.pezzoCorrente;
                const std::size_t usati =
                    inCorso ? static_cast<std::size_t>(s.corrente - reinterpret_cast<char*>(s.inizi[i] + k * PEZZO)) : s.usati[i][k];
                if (liberi[i][k] != usati) continue;
                svuotati[i] |= bit;
                alcuno = true;
                if (inCorso) NessunPezzo(s);
            }
        // The emptied big pages are filled again from their start: their blocks leave the queues.
        if (alcuno)
            for (CodaLiberi& l : s.liberi)
                l.Filtra([&](void* p) {
                    const int i = RegioneDi(s, p, regioni);
                    return i < 0 || !(svuotati[i] >> ((reinterpret_cast<std::uintptr_t>(p) - s.inizi[i]) / PEZZO) & 1);
                });
        for (int i = 0; i < regioni; ++i) s.pezziLiberi[i] |= svuotati[i];
    }
    for (CodaLiberi& l : s.liberi) l.Stringi();
    // The address ranges stay the pool's (read without the lock): only their pages go back, and
    // a big page filled again takes fresh zero pages.
    for (int i = 0; i < regioni; ++i) {
        const std::uint32_t v = s.pezziLiberi[i];
        for (int k = 0; k < static_cast<int>(PEZZI);) {
            if (!(v >> k & 1)) {
                ++k;
                continue;
            }
            int fine = k;
            while (fine < static_cast<int>(PEZZI) && (v >> fine & 1)) ++fine;
            ::madvise(reinterpret_cast<void*>(s.inizi[i] + k * PEZZO), static_cast<std::size_t>(fine - k) * PEZZO, MADV_DONTNEED);
            k = fine;
        }
    }
}

std::size_t ByteTenuti()
{
    const Stato& s = S();
    const int regioni = s.regioni.load(std::memory_order_acquire);
    const auto pagina = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> presenti(REGIONE / pagina);
    std::size_t n = 0;
    for (int i = 0; i < regioni; ++i)
        if (::mincore(reinterpret_cast<void*>(s.inizi[i]), REGIONE, presenti.data()) == 0)
            for (unsigned char c : presenti) n += (c & 1) ? pagina : 0;
    return n;
}

void ImpostaAttivo(bool attivo) { S().attivo.store(attivo, std::memory_order_relaxed); }
bool Attivo() { return S().attivo.load(std::memory_order_relaxed); }

} // namespace pool
