// The object pool: objects of every class size are distinct, aligned and reused only once given
// back; objects taken with the pool off or too large go to the heap and come back the right way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/Parallelo.h"
#include "platform/core/PoolOggetti.h"

namespace {

struct PoolAcceso
{
    PoolAcceso() : prima(pool::Attivo()) { pool::ImpostaAttivo(true); }
    ~PoolAcceso() { pool::ImpostaAttivo(prima); }
    bool prima;
};

struct Preso
{
    unsigned char* p;
    size_t byte;
    unsigned char segno;
};

} // namespace

// Random takes and gives of sizes 1 to 1,100 bytes, each filled with its own mark: no two live
// objects overlap (a mark would be overwritten), each is 8-byte aligned, a block given back is
// taken again first given, first taken within its 8-byte class, and once every object is back
// the regions are handed out again from their start. (Nothing else in this program uses the pool.)
TEST(PoolOggetti, OggettiDistintiRiusatiPerDimensione)
{
    PoolAcceso acceso;
    std::mt19937 caso(7);
    for (int giro = 0; giro < 2; ++giro) {
        std::vector<Preso> vivi;
        std::map<size_t, std::deque<void*>> resi;
        void* primo = nullptr;
        for (int passo = 0; passo < 40000; ++passo) {
            if (vivi.empty() || caso() % 3 != 0) {
                const size_t byte = 1 + caso() % 1100;
                auto* p = static_cast<unsigned char*>(pool::Prendi(byte));
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
                EXPECT_EQ(pool::DelPool(p), byte <= 1024);
                if (!primo && byte <= 1024) primo = p;
                std::deque<void*>& coda = resi[(byte - 1) / 8];
                if (byte <= 1024 && !coda.empty()) {
                    EXPECT_EQ(p, coda.front()) << passo;
                    coda.pop_front();
                }
                const auto segno = static_cast<unsigned char>(caso());
                std::memset(p, segno, byte);
                vivi.push_back({p, byte, segno});
            } else {
                const size_t i = caso() % vivi.size();
                const Preso v = vivi[i];
                for (size_t k = 0; k < v.byte; ++k) ASSERT_EQ(v.p[k], v.segno) << passo;
                pool::Rendi(v.p, v.byte);
                vivi[i] = vivi.back();
                vivi.pop_back();
                if (v.byte <= 1024) {
                    resi[(v.byte - 1) / 8].push_back(v.p);
                    // The last pool object back: the pool starts over and forgets its free blocks.
                    if (std::none_of(vivi.begin(), vivi.end(), [](const Preso& x) { return x.byte <= 1024; })) resi.clear();
                }
            }
        }
        for (const Preso& v : vivi) {
            for (size_t k = 0; k < v.byte; ++k) ASSERT_EQ(v.p[k], v.segno);
            pool::Rendi(v.p, v.byte);
        }
        // Everything is back: the next object starts the first region again.
        void* dopo = pool::Prendi(32);
        EXPECT_EQ(dopo, primo);
        pool::Rendi(dopo, 32);
    }
}

// A class's queue of given-back blocks keeps its order while it grows with its start inside
// it: blocks come back first given, first taken across the growth.
TEST(PoolOggetti, CodaCresceNellOrdine)
{
    PoolAcceso acceso;
    // More blocks than the earlier tests left room for in this class's queue, so that it grows
    // while its start lies inside it.
    constexpr size_t BYTE = 1008, N = 4000;
    std::vector<void*> b(2 * N);
    for (void*& p : b) p = pool::Prendi(BYTE);
    for (size_t i = 0; i < N; ++i) pool::Rendi(b[i], BYTE);
    for (size_t i = 0; i < N / 2; ++i) ASSERT_EQ(pool::Prendi(BYTE), b[i]) << i;
    for (size_t i = N; i < 2 * N; ++i) pool::Rendi(b[i], BYTE);
    std::vector<void*> atteso(b.begin() + N / 2, b.begin() + N);
    atteso.insert(atteso.end(), b.begin() + N, b.end());
    for (size_t i = 0; i < atteso.size(); ++i) ASSERT_EQ(pool::Prendi(BYTE), atteso[i]) << i;
    for (void* p : b) pool::Rendi(p, BYTE);
}

// An object taken while the pool is off is a heap object whatever the state when it goes back
// (the sanitizer would report a wrong free), and one taken while on stays a pool object.
TEST(PoolOggetti, OrigineRicordataAlCambioDiStato)
{
    const bool prima = pool::Attivo();
    pool::ImpostaAttivo(false);
    void* heap = pool::Prendi(64);
    EXPECT_FALSE(pool::DelPool(heap));
    pool::ImpostaAttivo(true);
    void* dalPool = pool::Prendi(64);
    EXPECT_TRUE(pool::DelPool(dalPool));
    pool::Rendi(heap, 64);
    pool::ImpostaAttivo(false);
    pool::Rendi(dalPool, 64);
    pool::ImpostaAttivo(prima);
}

// Threads taking and giving at once never get the same block twice.
TEST(PoolOggetti, ThreadInsieme)
{
    PoolAcceso acceso;
    constexpr int THREAD = 4, OGGETTI = 5000;
    std::vector<std::vector<std::pair<void*, size_t>>> presi(THREAD);
    std::vector<std::thread> lavori;
    for (int t = 0; t < THREAD; ++t)
        lavori.emplace_back([t, &presi] {
            for (int i = 0; i < OGGETTI; ++i) {
                const size_t byte = 48 + 16 * static_cast<size_t>(i % 3);
                void* p = pool::Prendi(byte);
                if (i % 4 == 3) pool::Rendi(p, byte);
                else presi[static_cast<size_t>(t)].push_back({p, byte});
            }
        });
    for (std::thread& l : lavori) l.join();
    std::set<void*> tutti;
    size_t n = 0;
    for (const auto& v : presi) {
        n += v.size();
        for (const auto& [p, byte] : v) tutti.insert(p);
    }
    EXPECT_EQ(tutti.size(), n);
    for (const auto& v : presi)
        for (const auto& [p, byte] : v) pool::Rendi(p, byte);
}

// Blocks on four threads, each taking from its own stock: no block handed out twice, each
// given back once; the stocks' unused blocks go back at the end of the call, so once every
// object is back the pool starts over (the same first block as before).
TEST(PoolOggetti, ScorteDeiFiliRese)
{
    PoolAcceso acceso;
    struct Fili
    {
        int prima = parallelo::FiliMassimi();
        ~Fili() { parallelo::ImpostaFiliMassimi(prima); }
    } fili;
    void* primo = pool::Prendi(32);
    pool::Rendi(primo, 32);
    parallelo::ImpostaFiliMassimi(4);
    constexpr int BLOCCHI = 64, OGGETTI = 700;
    std::vector<std::vector<std::pair<void*, size_t>>> presi(BLOCCHI);
    for (int giro = 0; giro < 2; ++giro) {
        parallelo::PerBlocchi(BLOCCHI, 4, [&](int b, int) {
            for (int i = 0; i < OGGETTI; ++i) {
                const size_t byte = 16 + 16 * static_cast<size_t>((b + i) % 40);
                void* p = pool::Prendi(byte);
                std::memset(p, b, byte);
                // Some given back at once, from the thread that took them.
                if (i % 5 == 4) pool::Rendi(p, byte);
                else presi[static_cast<size_t>(b)].push_back({p, byte});
            }
        });
        std::set<void*> tutti;
        size_t n = 0;
        for (int b = 0; b < BLOCCHI; ++b)
            for (const auto& [p, byte] : presi[static_cast<size_t>(b)]) {
                ++n;
                tutti.insert(p);
                for (size_t k = 0; k < byte; ++k) ASSERT_EQ(static_cast<unsigned char*>(p)[k], b);
            }
        EXPECT_EQ(tutti.size(), n);
        // The first round's objects given back on the caller, the second's on the threads.
        if (giro == 0) {
            for (auto& v : presi)
                for (const auto& [p, byte] : v) pool::Rendi(p, byte);
        } else {
            parallelo::PerBlocchi(BLOCCHI, 4, [&](int b, int) {
                for (const auto& [p, byte] : presi[static_cast<size_t>(b)]) pool::Rendi(p, byte);
            });
        }
        for (auto& v : presi) v.clear();
        void* dopo = pool::Prendi(32);
        EXPECT_EQ(dopo, primo) << giro;
        pool::Rendi(dopo, 32);
    }
}

// Asked to, the pool gives back to the system every big page with no object alive in it and keeps
// those with one (their content untouched); a block given back in a big page still held is taken
// again first, then the emptied big pages are filled again from the first; with every object back
// the pool holds no memory.
TEST(PoolOggetti, PagineVuoteRese)
{
    PoolAcceso acceso;
    constexpr size_t BYTE = 1024, PER_PAGINA = pool::BYTE_PAGINA_RESA / BYTE;
    pool::RendiPagineVuote();
    ASSERT_EQ(pool::ByteTenuti(), 0u);
    // Eight big pages and a little of a ninth, each block written; alive at the end: one in the
    // first page, one in the fifth, filled with a mark.
    std::vector<unsigned char*> b(8 * PER_PAGINA + 10);
    const size_t vivi[] = {5, 4 * PER_PAGINA + PER_PAGINA / 2};
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<unsigned char*>(pool::Prendi(BYTE));
        b[i][0] = 1;
    }
    for (size_t i : vivi) std::memset(b[i], static_cast<int>(i % 251), BYTE);
    EXPECT_GE(pool::ByteTenuti(), 8 * pool::BYTE_PAGINA_RESA);
    for (size_t i = 0; i < b.size(); ++i)
        if (i != vivi[0] && i != vivi[1]) pool::Rendi(b[i], BYTE);
    pool::RendiPagineVuote();
    EXPECT_GT(pool::ByteTenuti(), 0u);
    EXPECT_LE(pool::ByteTenuti(), 2 * pool::BYTE_PAGINA_RESA);
    for (size_t i : vivi)
        EXPECT_TRUE(std::all_of(b[i], b[i] + BYTE, [&](unsigned char c) { return c == i % 251; })) << i;
    void* dato = pool::Prendi(BYTE);
    EXPECT_EQ(dato, b[0]);
    void* nuovo = pool::Prendi(BYTE / 2);
    EXPECT_EQ(nuovo, b[PER_PAGINA]);
    pool::Rendi(dato, BYTE);
    pool::Rendi(nuovo, BYTE / 2);
    for (size_t i : vivi) pool::Rendi(b[i], BYTE);
    pool::RendiPagineVuote();
    EXPECT_EQ(pool::ByteTenuti(), 0u);
}
