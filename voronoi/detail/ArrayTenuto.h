// An array given back by one run and taken again by the next when it is big enough, so that runs of
// few sites allocate nothing; a larger array is freed when given back. Large ones lie on big pages.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/core/MemoriaGrande.h"

namespace detail
{
template <class T>
class ArrayTenuto
{
    // Used as allocated, never constructed.
    static_assert(std::is_trivial_v<T>);

public:
    ArrayTenuto() = default;
    ArrayTenuto(const ArrayTenuto&) = delete;
    ArrayTenuto& operator=(const ArrayTenuto&) = delete;
    ~ArrayTenuto() { memoria::RendiGrande(tenuto); }

    // An array of at least n elements, its real size in allocati; null when memory runs out.
    // A kept array is handed over as it was left: the caller initialises what it reads.
    T* Prendi(int64_t n, int64_t& allocati)
    {
        T* p = nullptr;
        if (tenuto && dimensione >= n) {
            p = tenuto;
            allocati = dimensione;
            tenuto = nullptr;
            dimensione = 0;
        } else {
            // A kept array too small goes first: never two at once.
            memoria::RendiGrande(tenuto);
            tenuto = nullptr;
            dimensione = 0;
            if (n >= 0 && static_cast<uint64_t>(n) <= SIZE_MAX / sizeof(T))
                p = static_cast<T*>(memoria::PrendiGrande(static_cast<size_t>(n) * sizeof(T)));
            allocati = p ? n : 0;
        }
        return p;
    }

    // Takes p back (null afterwards): kept when it holds at most massimo elements, else freed.
    void Rendi(T*& p, int64_t& allocati, int64_t massimo)
    {
        if (p && allocati <= massimo) {
            memoria::RendiGrande(tenuto);
            tenuto = p;
            dimensione = allocati;
        } else {
            memoria::RendiGrande(p);
        }
        p = nullptr;
        allocati = 0;
    }

private:
    T* tenuto = nullptr;
    int64_t dimensione = 0;
};
} // namespace detail
