#include "platform/core/MemoriaGrande.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "platform/core/PoolOggetti.h"

namespace memoria {
namespace {
constexpr std::size_t PAGINA_GRANDE = std::size_t{2} << 20;
constexpr std::size_t ALLINEAMENTO = 64;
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
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

void RendiMemoriaLiberata() noexcept
{
    pool::RendiPagineVuote();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace memoria
