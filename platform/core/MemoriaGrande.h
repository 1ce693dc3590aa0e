// Large arrays of plain data on the system's big pages where it offers them: fewer address
// translations for arrays read all over, as the engine's records.
#pragma once

#include <cstddef>

namespace memoria {

// At least `byte` bytes (aligned to 64 at least), null when memory runs out; give back with
// RendiGrande. From 2 MiB up the block starts on a big page and asks for big pages.
void* PrendiGrande(std::size_t byte) noexcept;
void RendiGrande(void* p) noexcept;

} // namespace memoria
