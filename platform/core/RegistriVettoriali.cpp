/*
 * Runs vzeroupper where the processor reports AVX, and does nothing in builds for other compilers
 * or architectures.
 */
#include "platform/core/RegistriVettoriali.h"

#if defined(__x86_64__) && defined(__GNUC__)
namespace {
[[gnu::target("avx")]] void PulisciRegistriVettorialiAVX() { __builtin_ia32_vzeroupper(); }
} // namespace

void PulisciRegistriVettoriali()
{
    // Asked once, on the first call.
    static const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (avx) PulisciRegistriVettorialiAVX();
}
#else
void PulisciRegistriVettoriali() {}
#endif
