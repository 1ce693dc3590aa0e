#include <gtest/gtest.h>

#include <cmath>

#include "integration/Frecce.h"
#include "platform/gdi/DCRegistratore.h"

namespace {

TEST(DisegnaPuntaFreccia, TipCornersAndFill)
{
    CDCRegistratore dc;
    const HGDIOBJ penna = dc.GetCurrentObject(OBJ_PEN);
    const HGDIOBJ pennello = dc.GetCurrentObject(OBJ_BRUSH);
    // Pointing right, size 20: tip 10 pixels right, corners 20 back at ±2.8 radians (truncated).
    DisegnaPuntaFreccia(&dc, 100, 50, 0, 20, RGB(255, 0, 0), RGB(0, 0, 255), 2);
    ASSERT_EQ(dc.Conta(TipoRecordDC::Poligono), 1);
    const RecordDC& r = dc.Record()[0];
    const int ax = static_cast<int>(110 + 20 * std::cos(2.8));
    const int ay = static_cast<int>(50 - 20 * std::sin(2.8));
    const int by = static_cast<int>(50 - 20 * std::sin(-2.8));
    ASSERT_EQ(r.punti.size(), 4u);
    EXPECT_EQ(r.punti[0], CPoint(110, 50));
    EXPECT_EQ(r.punti[1], CPoint(ax, ay));
    EXPECT_EQ(r.punti[2], CPoint(ax, by));
    EXPECT_EQ(r.punti[3], CPoint(110, 50));
    EXPECT_EQ(ax, 91);
    EXPECT_LT(ay, 50) << "device y grows downwards: the first corner is above";
    EXPECT_EQ(r.colorePenna, RGB(255, 0, 0));
    EXPECT_EQ(r.larghezzaPenna, 2);
    EXPECT_EQ(r.StilePenna(), static_cast<int>(PS_SOLID));
    EXPECT_EQ(r.colorePennello, RGB(0, 0, 255));
    EXPECT_EQ(r.stilePennello, BS_SOLID);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), penna);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), pennello);

    // Equal colours: the outline only; pointing up, the tip is above the point.
    dc.Svuota();
    DisegnaPuntaFreccia(&dc, 100, 50, std::acos(-1.0) / 2, 20, RGB(0, 0, 0), RGB(0, 0, 0), 1);
    ASSERT_EQ(dc.Conta(TipoRecordDC::Poligono), 0);
    ASSERT_EQ(dc.Conta(TipoRecordDC::Polilinea), 1);
    EXPECT_EQ(dc.Record()[0].punti.front(), CPoint(100, 40));
    EXPECT_EQ(dc.Record()[0].punti.back(), CPoint(100, 40));
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), penna);
}

} // namespace
