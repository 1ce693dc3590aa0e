// Large blocks: usable over their whole size, aligned as promised, for sizes below and above a
// big page, and none for a size no memory can hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/core/MemoriaGrande.h"

TEST(MemoriaGrande, BlocchiUsabiliEAllineati)
{
    for (std::size_t byte : {std::size_t{0}, std::size_t{1}, std::size_t{100}, (std::size_t{2} << 20) - 1,
                             std::size_t{2} << 20, (std::size_t{5} << 20) + 3}) {
        SCOPED_TRACE(byte);
        void* p = memoria::PrendiGrande(byte);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        if (byte >= (std::size_t{2} << 20)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (std::size_t{2} << 20), 0u);
        }
        std::memset(p, 0xA5, byte);
        if (byte > 0) {
            EXPECT_EQ(static_cast<unsigned char*>(p)[byte - 1], 0xA5);
        }
        memoria::RendiGrande(p);
    }
    EXPECT_EQ(memoria::PrendiGrande(SIZE_MAX - 10), nullptr);
    memoria::RendiGrande(nullptr);
}
