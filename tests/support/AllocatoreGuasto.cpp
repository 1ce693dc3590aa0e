#include "support/AllocatoreGuasto.h"

#include <cstdlib>
#include <new>

#include "platform/core/PoolOggetti.h"

std::atomic<int> allocazioniPrimaDelGuasto{0};
std::atomic<long long> allocazioniContate{0};

// Entities too must come from this allocator, with or without the sanitizer: the object pool
// stays off in the programs that link it.
namespace {
const bool poolSpento = (pool::ImpostaAttivo(false), true);
} // namespace

namespace {
void* Alloca(std::size_t n)
{
    allocazioniContate.fetch_add(1, std::memory_order_relaxed);
    if (allocazioniPrimaDelGuasto > 0 && --allocazioniPrimaDelGuasto == 0) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t n) { return Alloca(n); }
void* operator new[](std::size_t n) { return Alloca(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Alloca(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Alloca(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
