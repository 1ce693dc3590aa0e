// Small objects of many sizes (a drawing's entities) from large regions that the system backs
// with big pages where it can: a million entities then take a few hundred page faults instead of
// a hundred thousand, which is most of a first open's time. Each object is given back alone, to a
// free list of its size, and reused by the next object of that size; pages go back to the system
// only when asked (RendiPagineVuote), so that taking and giving back never scan.
// Sizes past the largest class, and everything while the pool is off, go to the heap.
// Blocks are rounded up to 8 bytes and aligned to 8 (no pooled class asks for more).
#pragma once

#include <cstddef>

namespace pool {

void* Prendi(std::size_t byte);
// byte: the size asked for when the object was taken.
void Rendi(void* p, std::size_t byte) noexcept;
// On by default, off under the address sanitizer so that it watches every object; objects taken
// either way are given back the right way whatever the state.
void ImpostaAttivo(bool attivo);
bool Attivo();
// Whether p lies in the pool's regions (tests).
bool DelPool(const void* p);
// Pages go back to the system by big page, whole.
constexpr std::size_t BYTE_PAGINA_RESA = std::size_t{2} << 20;
// Every big page with no object alive in it given back to the system (a drawing closed) and
// filled again from its start, before new regions. Its cost is one pass over the free blocks,
// none when every object is back.
void RendiPagineVuote() noexcept;
// The bytes of the pool's regions in memory (tests).
std::size_t ByteTenuti();
// On for the calling thread (the threads running parallelo's blocks), objects are taken from a
// small stock of the thread's own per size, refilled several blocks at a time under one lock:
// threads making many objects at once then do not queue on the lock for each. Turned off, the
// blocks left in the stock go back to the pool.
void ScortaDelFilo(bool attiva);
// While one lives, the objects the calling thread takes come from the heap: objects kept for the
// whole run (a glyph cache) then hold none of the big pages a closed drawing gives back.
class FuoriDalPool
{
public:
    FuoriDalPool() noexcept;
    ~FuoriDalPool();
    FuoriDalPool(const FuoriDalPool&) = delete;
    FuoriDalPool& operator=(const FuoriDalPool&) = delete;

private:
    bool m_prima;
};

} // namespace pool
