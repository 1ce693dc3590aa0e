#include <gtest/gtest.h>

#include "platform/core/CRect.h"

TEST(CRect, WidthHeightAndNormalize)
{
    CRect r(10, 20, 4, 8);
    EXPECT_EQ(r.Width(), -6);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(4, 8, 10, 20));
    EXPECT_EQ(r.CenterPoint(), CPoint(7, 14));
    EXPECT_EQ(r.Size(), CSize(6, 12));
    r.TopLeft() = CPoint(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 10, 20));
}

TEST(CRect, RightAndBottomAreOutside)
{
    const CRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(9, 9)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(5, 10)));
}

TEST(CRect, IntersectAndUnion)
{
    CRect r;
    EXPECT_TRUE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(r, CRect(5, 5, 10, 10));
    // Touching rectangles do not intersect, and the result is emptied.
    EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(r.IsRectNull());
    // An empty rectangle takes no part in a union.
    EXPECT_TRUE(r.UnionRect(CRect(0, 0, 0, 0), CRect(3, 3, 4, 4)));
    EXPECT_EQ(r, CRect(3, 3, 4, 4));
    EXPECT_TRUE(r.UnionRect(CRect(0, 0, 1, 1), CRect(3, 3, 4, 4)));
    EXPECT_EQ(r, CRect(0, 0, 4, 4));
    EXPECT_FALSE(r.UnionRect(CRect(5, 5, 5, 9), CRect(1, 1, 0, 0)));
    EXPECT_TRUE(r.IsRectNull());
}

TEST(CRect, InflateOffsetAndOperators)
{
    CRect r(0, 0, 10, 10);
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(-2, -3, 12, 13));
    r.DeflateRect(1, 1, 2, 2);
    EXPECT_EQ(r, CRect(-1, -2, 10, 11));
    r.OffsetRect(CPoint(1, 2));
    EXPECT_EQ(r, CRect(0, 0, 11, 13));
    EXPECT_EQ(r & CRect(5, 5, 50, 50), CRect(5, 5, 11, 13));
    EXPECT_EQ(r | CRect(5, 5, 50, 50), CRect(0, 0, 50, 50));
    CRect sottratto;
    EXPECT_TRUE(sottratto.SubtractRect(CRect(0, 0, 10, 10), CRect(0, 0, 4, 10)));
    EXPECT_EQ(sottratto, CRect(4, 0, 10, 10));
    EXPECT_TRUE(sottratto.SubtractRect(CRect(0, 0, 10, 10), CRect(2, 2, 4, 4)));
    EXPECT_EQ(sottratto, CRect(0, 0, 10, 10));
    EXPECT_EQ(CPoint(3, 4) - CPoint(1, 1), CSize(2, 3));
    EXPECT_EQ(CPoint(MAKELPARAM(static_cast<WORD>(-5), 7)), CPoint(-5, 7));
}
