// Large arrays of plain data on the system's big pages where it offers them: fewer address
// translations for arrays read all over, as the engine's records.
#pragma once

#include <cstddef>

namespace memoria {

// At least `byte` bytes (aligned to 64 at least), null when memory runs out; give back with
// RendiGrande. From 2 MiB up the block starts on a big page and asks for big pages.
void* PrendiGrande(std::size_t byte) noexcept;
void RendiGrande(void* p) noexcept;

// Called once at the program's start: freed memory stays with the process for its next use
// instead of going back to the system at once. A fresh page costs a fault at its first touch (far
// more in a virtual machine), and repeated work (an engine per offset, a document per open) would
// otherwise fault its whole room in again each time. Blocks up to 128 MiB come from the heap; up to
// 512 MiB free at its top is kept.
void TieniMemoriaLiberata() noexcept;

// The freed memory kept so far given back to the system at once, the object pool's empty pages
// with it: after a drawing closes, what it held is no longer the program's. The heaps that ended
// helper threads used (a large import's or save's) give back their free top too, which malloc_trim
// leaves to them and they, with the memory kept as above, never give back by themselves: some
// 25 MB after a 1,000,000-entity DXF closed.
void RendiMemoriaLiberata() noexcept;

} // namespace memoria
