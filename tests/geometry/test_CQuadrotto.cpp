/*
 * Rectangle operations are compared with values worked out by hand: ordering of bounds, union,
 * growth by points, gaps, margins and transformations. An all-zero rectangle counts as empty, and
 * several cases depend on that. The second half writes points and rectangles through an archive
 * into a memory file, compares the bytes with doubles laid out independently, and loads them back.
 * It ends with the run-time class information of the related types.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "geometry/CQuadrotto.h"

#include <cstring>
#include <vector>

#include "geometry/CScala.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CMemFile.h"

namespace {

// The bounds are given as lower corner, then upper corner. EXPECT is used so that one wrong bound
// does not hide the others.
void AtteseBordi(const CQuadrotto& q, double x0, double y0, double x1, double y1)
{
    EXPECT_DOUBLE_EQ(q.xmin, x0);
    EXPECT_DOUBLE_EQ(q.ymin, y0);
    EXPECT_DOUBLE_EQ(q.xmax, x1);
    EXPECT_DOUBLE_EQ(q.ymax, y1);
}

TEST(CQuadrotto, OrderingOfConstructorsCopyAndAssignment)
{
    AtteseBordi(CQuadrotto(5, 7, 1, 2), 1, 2, 5, 7);
    CQuadrotto disordinato;
    // The bounds are set by hand because the constructor would sort them.
    disordinato.xmin = 5;
    disordinato.xmax = 1;
    CQuadrotto assegnato;
    // Must stay a separate statement: written as an initialisation it would call the copy
    // constructor, which orders the bounds.
    assegnato = disordinato;
    EXPECT_EQ(assegnato.xmin, 5) << "assignment copies as it is";
    CQuadrotto copia(disordinato);
    EXPECT_EQ(copia.xmin, 1) << "the copy constructor orders";
    EXPECT_TRUE(CQuadrotto().Vuoto());
    EXPECT_TRUE(CQuadrotto(0, 0, 0, 0).Vuoto());
}

// The second argument of Unisci says whether a rectangle with huge bounds may take part: false
// leaves the union as it was, true takes it in. In the last case ymax stays 2, the larger of 2 and
// 1.
TEST(CQuadrotto, UnionSkipsEmptyAndUnboundedRectangles)
{
    CQuadrotto q;
    q.Unisci(CQuadrotto(1, 1, 2, 2));
    AtteseBordi(q, 1, 1, 2, 2);
    q.Unisci(CQuadrotto());
    AtteseBordi(q, 1, 1, 2, 2);
    q.Unisci(CQuadrotto(-1e300, 0, 1e300, 1), false);
    AtteseBordi(q, 1, 1, 2, 2);
    q.Unisci(CQuadrotto(-1e300, 0, 1e300, 1), true);
    AtteseBordi(q, -1e300, 0, 1e300, 2);
}

TEST(CQuadrotto, ExtendingByPoints)
{
    CQuadrotto q;
    q.EstendiPunto(CPuntoXYZ(3, 4));
    // The first point replaces the empty rectangle; extending from the origin would have given 0,
    // 0, 3, 4.
    AtteseBordi(q, 3, 4, 3, 4);
    q.EstendiPunto(CPuntoXYZ(-1, 10));
    AtteseBordi(q, -1, 4, 3, 10);
    CQuadrotto vuoto;
    vuoto.EstendiPunto(CPuntoXYZ(0, 0));
    // A rectangle reduced to the origin has four zero bounds, the same as an empty one.
    EXPECT_TRUE(vuoto.Vuoto()) << "the origin into an empty rectangle leaves it empty";
}

// Positions follow the number keys with y upwards, so 7 is the upper left corner (0, 20). The key
// 5 and numbers without a position, such as 0 and 42, give the centre.
TEST(CQuadrotto, KeypadPositions)
{
    const CQuadrotto q(0, 0, 10, 20);
    struct Caso { int n; double x, y; };
    const Caso casi[] = {{7, 0, 20}, {8, 5, 20}, {9, 10, 20}, {4, 0, 10}, {6, 10, 10},
                         {1, 0, 0}, {2, 5, 0}, {3, 10, 0}, {5, 5, 10}, {0, 5, 10}, {42, 5, 10}};
    for (const auto& c : casi) {
        const CPuntoXYZ p = q.PuntoTastierino(c.n);
        EXPECT_EQ(p.x, c.x) << c.n;
        EXPECT_EQ(p.y, c.y) << c.n;
    }
}

TEST(CQuadrotto, GapBetweenRectangles)
{
    const CQuadrotto q(0, 0, 1, 1);
    // The gaps are 3 in x and 4 in y, so the distance is 5. Rectangles that overlap or share an
    // edge give 0, and when only one axis has a gap that gap is the result.
    EXPECT_DOUBLE_EQ(q.DistanzaQuadrotto(CQuadrotto(4, 5, 6, 6)), 5);
    EXPECT_DOUBLE_EQ(q.DistanzaQuadrotto(CQuadrotto(0.5, 0.5, 3, 3)), 0);
    EXPECT_DOUBLE_EQ(q.DistanzaQuadrotto(CQuadrotto(1, 0, 2, 1)), 0);
    EXPECT_DOUBLE_EQ(q.DistanzaQuadrotto(CQuadrotto(-3, 0, -2, 1)), 2);
    EXPECT_DOUBLE_EQ(q.DistanzaQuadrotto(CQuadrotto(0, 3, 1, 4)), 2);
    EXPECT_DOUBLE_EQ(q.DistanzaQuadrotto(CQuadrotto(-4, -5, -3, -4)), 5);
}

// The distance is negative inside, zero on the border and positive outside. k is 1 on one side and
// 2 on a corner; it is also 1 for (13, 14), beyond the corner, where the distance is that of 3 and
// 4, that is 5.
TEST(CQuadrotto, DistanceToTheBorderAndTouchedSides)
{
    const CQuadrotto q(0, 0, 10, 10);
    struct Caso { double x, y, d; int k; };
    const Caso casi[] = {{5, 5, -5, 0}, {0, 5, 0, 1}, {0, 0, 0, 2}, {13, 14, 5, 1}, {5, 12, 2, 0}, {-3, 5, 3, 0},
                         {2, 1, -1, 0}};
    for (const auto& c : casi) {
        // A starting value that no case expects shows up if the call fails to write k.
        int k = -1;
        EXPECT_DOUBLE_EQ(q.DistanzaPuntoBordo(CPuntoXYZ(c.x, c.y), &k), c.d) << c.x << "," << c.y;
        EXPECT_EQ(k, c.k) << c.x << "," << c.y;
    }
    EXPECT_DOUBLE_EQ(q.DistanzaPuntoBordo(CPuntoXYZ(5, 12)), 2) << "outside above: the smaller difference, positive";
}

TEST(CQuadrotto, QueriesWithMarginsAndThresholds)
{
    CQuadrotto largo(0, 0, 1e36, 1);
    EXPECT_FALSE(largo.Infinito());
    largo.xmax = 1e37;
    EXPECT_TRUE(largo.Infinito());
    const CQuadrotto q(0, 0, 10, 10);
    EXPECT_EQ(q.LatiAttraversati(CPuntoXYZ(0, 5), 1), 1);
    EXPECT_EQ(q.LatiAttraversati(CPuntoXYZ(20, 5), 1), 0);
    // The result is a set of bits, not a count: the point is 5 from every side, under the
    // threshold of 6, so all four bits are set, 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(q.LatiAttraversati(CPuntoXYZ(5, 5), 6), 15);
    // Here a positive margin narrows the rectangle, limit included: 0.5 is accepted and 0.4 is
    // not. In Interseca the margin works the other way.
    EXPECT_TRUE(q.ContienePunto(CPuntoXYZ(0.5, 0.5), 0.5));
    EXPECT_FALSE(q.ContienePunto(CPuntoXYZ(0.4, 0.5), 0.5));
    EXPECT_TRUE(q.Interseca(CQuadrotto(10.1, 0, 12, 1), 0.2)) << "a positive margin enlarges both";
    EXPECT_FALSE(q.Interseca(CQuadrotto(10.1, 0, 12, 1), 0));
    EXPECT_TRUE(q.ContieneQuadrotto(CQuadrotto(1, 1, 9, 9), 1));
    EXPECT_FALSE(q.ContieneQuadrotto(CQuadrotto(1, 1, 9, 9), 1.5));
    EXPECT_TRUE(CQuadrotto(0, 0, 2, 2.0001).Quadrato(0.001));
    EXPECT_DOUBLE_EQ(CQuadrotto(0, 0, 4, 2).Area(), 8);
}

TEST(CQuadrotto, TurningMovingAndWidening)
{
    CQuadrotto q(0, 0, 2, 1);
    // A quarter turn about the origin takes (2, 0) to (0, 2) and (0, 1) to (-1, 0), so the new
    // bounds are -1 to 0 and 0 to 2. The tolerance allows for rounding in sine and cosine.
    q.Ruota(MEZZO_PI, 0, 0);
    EXPECT_NEAR(q.xmin, -1, 1e-12);
    EXPECT_NEAR(q.xmax, 0, 1e-12);
    EXPECT_NEAR(q.ymin, 0, 1e-12);
    EXPECT_NEAR(q.ymax, 2, 1e-12);
    CQuadrotto r(0, 0, 10, 10);
    r.Trasla(1, -1);
    // The amounts are totals for both sides: after the move to 1, -1, 11, 9, each x bound shifts
    // by 1 and each y bound by 2.
    r.Allarga(2, 4);
    AtteseBordi(r, 0, -3, 12, 11);
    CQuadrotto a(1, 1, 2, 2), b(3, 3, 4, 4);
    ScambiaQuadrotti(&a, &b);
    AtteseBordi(a, 3, 3, 4, 4);
}

} // namespace

namespace {

// Returns the bytes that the archive writes for one value.
template <class T>
std::vector<BYTE> Archivia(const T& valore)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << valore;
        // The archive buffers its output, so it is closed before the file's content is copied.
        ar.Close();
    }
    return file.CopiaContenuto();
}

template <class T>
T Ricarica(const std::vector<BYTE>& byte)
{
    CMemFile file;
    file.Write(byte.data(), static_cast<UINT>(byte.size()));
    // Writing leaves the position at the end of the file; without going back, the load would find
    // nothing to read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    T valore;
    ar >> valore;
    return valore;
}

// Builds the expected bytes without the archive, lowest byte first. Shifting the bits gives that
// order on any machine.
std::vector<BYTE> Doppi(std::initializer_list<double> valori)
{
    std::vector<BYTE> r;
    for (double v : valori) {
        uint64_t bit;
        std::memcpy(&bit, &v, 8);
        for (int i = 0; i < 8; ++i) r.push_back(static_cast<BYTE>(bit >> (8 * i)));
    }
    return r;
}

TEST(ArchivioValori, PointAndRectangleAsPlainDoubles)
{
    const CPuntoXYZ p(1.5, -2, 1e300);
    const auto bp = Archivia(p);
    EXPECT_EQ(bp, Doppi({1.5, -2, 1e300}));
    EXPECT_EQ(bp[0], 0x00);
    EXPECT_EQ(bp[7], 0x3F) << "little-endian 1.5 ends in 0x3FF8";
    EXPECT_EQ(bp[6], 0xF8);
    const CPuntoXYZ q = Ricarica<CPuntoXYZ>(bp);
    // Archiving the loaded point again compares its three coordinates bit by bit.
    EXPECT_EQ(Archivia(q), bp);

    // The bounds go as they are, unordered ones included.
    CQuadrotto r(1, 2, 3, 4);
    // Changed after construction, because the constructor would put the bounds in order.
    r.xmax = -7;
    const auto br = Archivia(r);
    EXPECT_EQ(br, Doppi({1, 2, -7, 4}));
    const CQuadrotto s = Ricarica<CQuadrotto>(br);
    EXPECT_EQ(s.xmax, -7);
    EXPECT_EQ(Archivia(s), br);

    // A record cut short is the archive's end-of-file error.
    std::vector<BYTE> corto(br.begin(), br.begin() + 20);
    // The archive throws a pointer, which has to be released with Delete(). An int is then thrown
    // so that the macro has a plain type to match; if no exception came, or one of another type,
    // the check would fail.
    EXPECT_THROW(
        {
            try {
                Ricarica<CQuadrotto>(corto);
            } catch (CArchiveException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST(ArchivioValori, RunTimeClasses)
{
    // The rectangle is a plain value; the views' area hint carries the run-time class.
    static_assert(!std::is_polymorphic_v<CQuadrotto>);
    const CAreaAggiornata r{CQuadrotto(1, 2, 3, 4)};
    EXPECT_STREQ(r.GetRuntimeClass()->m_lpszClassName, "CAreaAggiornata");
    EXPECT_EQ(r.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_FALSE(r.IsSerializable());
    // The class is not registered for creation at run time, so CreateObject returns null.
    EXPECT_EQ(r.GetRuntimeClass()->CreateObject(), nullptr);
    const CPuntoXYZ p;
    EXPECT_EQ(p.GetRuntimeClass(), RUNTIME_CLASS(CObject)) << "the point has no class of its own";
    const CScala s;
    EXPECT_STREQ(s.GetRuntimeClass()->m_lpszClassName, "CScala");
    EXPECT_TRUE(s.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(s.IsSerializable());
}

} // namespace
