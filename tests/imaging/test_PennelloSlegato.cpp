// The brush wrapper made unbound and bound later.
#include <gtest/gtest.h>

#include "geometry/CPenna.h"
#include "platform/gdi/CDC.h"

TEST(PennelloSlegato, NonToccaIlDCFinoAlLegame)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    const HGDIOBJ prima = dc.GetCurrentObject(OBJ_BRUSH);
    {
        CPennello p;
        EXPECT_EQ(p.GetSafeHandle(), nullptr);
    }
    EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), prima);
    // Bound without a DC: the brush exists, selected nowhere, and dies with the wrapper.
    HGDIOBJ fatto = nullptr;
    {
        CPennello p;
        ASSERT_EQ(p.Crea(nullptr, RGB(1, 2, 3)), 1);
        fatto = p.GetSafeHandle();
        LOGBRUSH lb{};
        ASSERT_NE(p.GetLogBrush(&lb), 0);
        EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
        EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), prima);
    }
    EXPECT_EQ(GetObjectType(fatto), 0u);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), prima);
    // Bound to a DC: selected there, and the previous brush is back afterwards.
    {
        CPennello p;
        ASSERT_EQ(p.Crea(&dc, RGB(4, 5, 6)), 1);
        EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), p.GetSafeHandle());
    }
    EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), prima);
}
