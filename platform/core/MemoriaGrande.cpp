#include "platform/core/MemoriaGrande.h"

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/PoolOggetti.h"

namespace memoria {
namespace {
constexpr std::size_t PAGINA_GRANDE = std::size_t{2} << 20;
constexpr std::size_t ALLINEAMENTO = 64;
constexpr int SOGLIA_TENUTA = 512 << 20;
// The helper threads' heaps looked at: as many as the program's helpers run at once.
constexpr int FILI_RESTITUZIONE = 8;
std::atomic<bool> memoriaTenuta{false};
std::mutex restituzione;

// A thread's heap shrinks only when a block of 64 KiB or more is freed in it and its free top then
// passes the threshold. A new thread takes a heap no running thread holds: several at once, each
// freeing such a block with the threshold at glibc's usual value, reach the heaps that ended
// helpers left. One that finds none makes a small heap of its own, used again by the next.
void RestituisciCimeDeiFili() noexcept
{
    std::lock_guard<std::mutex> blocco(restituzione);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    std::latch tutti(FILI_RESTITUZIONE);
    std::vector<std::thread> fili;
    try {
        fili.reserve(FILI_RESTITUZIONE);
        for (int i = 0; i < FILI_RESTITUZIONE; ++i)
            fili.emplace_back([&tutti] {
                if (void* p = std::malloc(std::size_t{96} << 10)) {
                    static_cast<volatile char*>(p)[0] = 0;
                    std::free(p);
                }
                // Each keeps its heap until all have freed: none takes another's.
                tutti.arrive_and_wait();
            });
    } catch (...) {
        // Fewer threads: the latch is let go for those that did not start.
        tutti.count_down(FILI_RESTITUZIONE - static_cast<std::ptrdiff_t>(fili.size()));
    }
    for (std::thread& f : fili) f.join();
    mallopt(M_TRIM_THRESHOLD, SOGLIA_TENUTA);
}
} // namespace

void* PrendiGrande(std::size_t byte) noexcept
{
    if (byte == 0) byte = 1;
    if (byte < PAGINA_GRANDE) {
        const std::size_t misura = (byte + ALLINEAMENTO - 1) & ~(ALLINEAMENTO - 1);
        return misura < byte ? nullptr : std::aligned_alloc(ALLINEAMENTO, misura);
    }
    if (byte > SIZE_MAX - PAGINA_GRANDE) return nullptr;
    const std::size_t misura = (byte + PAGINA_GRANDE - 1) & ~(PAGINA_GRANDE - 1);
    void* p = std::aligned_alloc(PAGINA_GRANDE, misura);
#ifdef MADV_HUGEPAGE
    // Only advice: the block is usable whatever the answer.
    if (p) ::madvise(p, misura, MADV_HUGEPAGE);
#endif
    return p;
}

void RendiGrande(void* p) noexcept { std::free(p); }

void TieniMemoriaLiberata() noexcept
{
#ifdef __GLIBC__
    // Fixed values also end glibc's own raising of the mapping threshold as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 128 << 20);
    mallopt(M_TRIM_THRESHOLD, SOGLIA_TENUTA);
    memoriaTenuta = true;
#endif
}

void RendiMemoriaLiberata() noexcept
{
    pool::RendiPagineVuote();
#ifdef __GLIBC__
    // Without TieniMemoriaLiberata glibc's own threshold already shrinks every heap.
    if (memoriaTenuta) RestituisciCimeDeiFili();
    malloc_trim(0);
#endif
}

} // namespace memoria
